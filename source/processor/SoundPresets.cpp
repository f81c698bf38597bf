/*
 * Holds the Sound Waves demonstrations and chords, loads them by writing the layer parameters, and
 * gathers those parameters into one SoundWaveSettings. The two loaders reject a bad index before
 * writing anything and post the phase reset last, after the new layer values. Loading and reading
 * share soundLayerIds, whose entries stand for on, shape, frequency, level, phase and duty in that
 * order, so a change of order has to be made in all three places.
 */
#include "processor/SoundPresets.h"

#include "parameters/ParameterIds.h"
#include "processor/Processor.h"

#include <cmath>

namespace kinetara
{
namespace
{
    // An unused layer is written as well, so these SoundLayer defaults replace its earlier
    // settings.
    constexpr SoundLayer off {};

    constexpr SoundLayer layer (std::int32_t shape, float hz, float level, float phase)
    {
        return { 1, shape, hz, level, phase, 0.25f };
    }

    constexpr std::int32_t sine = 0, triangle = 1, pulse = 5;
}

// 220 and 223 Hz beat three times a second, about every 333 ms, so the 750 ms window holds two
// full beats; 24 ms holds about five cycles of 220 Hz. Two equal sines 180 degrees apart cancel.
const std::array<SoundDemonstration, 5> soundDemonstrations { {
    { "Single sine", { layer (sine, 220.0f, 0.75f, 0.0f), off, off, off, off }, 24.0f },
    { "Slow beats", { layer (sine, 220.0f, 0.75f, 0.0f), layer (sine, 223.0f, 0.75f, 0.0f), off, off, off }, 750.0f },
    { "Phase cancellation", { layer (sine, 220.0f, 0.75f, 0.0f), layer (sine, 220.0f, 0.75f, 180.0f), off, off, off }, 24.0f },
    { "Harmonic stack", { layer (sine, 110.0f, 0.9f, 0.0f), layer (sine, 220.0f, 0.45f, 35.0f), layer (sine, 330.0f, 0.3f, 75.0f), off, off }, 24.0f },
    { "Pulse and triangle", { layer (pulse, 110.0f, 0.55f, 0.0f), layer (triangle, 165.0f, 0.65f, 0.0f), off, off, off }, 24.0f },
} };

const std::array<SoundChord, 8> soundChordTable { {
    { "Major", { 0, 4, 7, -1, -1 } },
    { "Minor", { 0, 3, 7, -1, -1 } },
    { "Suspended 4", { 0, 5, 7, -1, -1 } },
    { "Diminished", { 0, 3, 6, -1, -1 } },
    { "Dominant 7", { 0, 4, 7, 10, -1 } },
    { "Major 9", { 0, 4, 7, 11, 14 } },
    { "Minor 9", { 0, 3, 7, 10, 14 } },
    { "Add 9", { 0, 4, 7, 12, 14 } },
} };

void Processor::loadSoundDemonstration (int index)
{
    if (index < 0 || index >= (int) soundDemonstrations.size())
        return;

    const auto& demonstration = soundDemonstrations[(size_t) index];
    for (size_t i = 0; i < (size_t) soundLayerCount; ++i)
    {
        const auto& ids = soundLayerIds[i];
        const auto& l = demonstration.layers[i];
        setParameterById (ids[0], (float) l.on);
        setParameterById (ids[1], (float) l.shape);
        setParameterById (ids[2], l.frequency);
        setParameterById (ids[3], l.level);
        setParameterById (ids[4], l.phase);
        setParameterById (ids[5], l.duty);
    }
    setParameterById ("soundWindow", demonstration.window);

    // The layers start together.
    UiCommand restart;
    restart.type = UiCommandType::resetOscillatorPhases;
    postUiCommand (restart);
}

// The root must lie in the octave 48..59, otherwise no parameter changes. Duty and the
// oscilloscope window are not part of a chord and keep their values.
void Processor::loadChord (int index, int root)
{
    if (index < 0 || index >= (int) soundChordTable.size() || root < 48 || root > 59)
        return;

    const auto& chord = soundChordTable[(size_t) index];
    for (size_t i = 0; i < (size_t) soundLayerCount; ++i)
    {
        // 0 is a sounding root and -1 a silent layer, so the switch below tests n >= 0 while the
        // tuning tests n > 0.
        const int n = chord.intervals[i];
        // A layer that is switched off is tuned to the root.
        const int note = n > 0 ? root + n : root;
        const auto& ids = soundLayerIds[i];
        setParameterById (ids[0], n >= 0 ? 1.0f : 0.0f);
        setParameterById (ids[1], 0.0f);
        // Equal temperament with note 69 at 440 Hz: root 48 and interval 4 give note 52, 17
        // semitones lower, so 440 * 2^(-17/12) = 164.8 Hz.
        setParameterById (ids[2], (float) (440.0 * std::exp2 ((note - 69) / 12.0)));
        setParameterById (ids[3], i == 0 ? 0.8f : 0.55f);
        setParameterById (ids[4], 0.0f);
    }

    UiCommand restart;
    restart.type = UiCommandType::resetOscillatorPhases;
    postUiCommand (restart);
}

// Exactly 0 is stored as it is, outside the 0.25..0.95 range that other positions are clamped to:
// 0.1 becomes 0.25.
void Processor::setSoundObstacle (int index, float position)
{
    if (index < 0 || index > 1)
        return;
    const float value = position == 0.0f ? 0.0f : std::clamp (position, 0.25f, 0.95f);
    setParameterById (index == 0 ? "soundObstacleA" : "soundObstacleB", value);
}

SoundWaveSettings Processor::getSoundWaveSettings() const
{
    auto value = [this] (const char* id) { return parameters.getRawParameterValue (id)->load(); };
    auto isSet = [&value] (const char* id) { return value (id) >= 0.5f; };

    SoundWaveSettings s;
    const float g = value ("globalTime");
    // A global time from 0.15 up replaces "time". The test begins one float lower to accept a
    // value that rounding left just short, and max lifts that back to 0.15. At 0.1, "time" counts.
    const float scale = g >= std::nextafter (0.15f, 0.0f) ? std::max (g, 0.15f) : value ("time");
    s.timeScale = scale * (isSet ("manualSlow") ? 0.25f : 1.0f);
    s.sampleRate = getSampleRate() > 0.0 ? getSampleRate() : 48000.0;
    s.sumOn = isSet ("soundSum") ? 1 : 0;
    s.guideOn = isSet ("soundGuide") ? 1 : 0;
    // Needs guideOn from the line above, which picks the pitch lock that applies.
    s.pitchLock = isSet (s.guideOn ? "guidePitchLock" : "soundPitchLock") ? 1 : 0;
    s.playKeys = isSet ("soundPlayKeys") ? 1 : 0;
    s.echoOnly = isSet ("soundEchoOnly") ? 1 : 0;
    s.multipleReflections = isSet ("soundMultiReflect") ? 1 : 0;
    s.guideKeys = isSet ("soundGuideKeys") ? 1 : 0;
    s.reflection = value ("soundReflect");
    s.source = value ("soundSourceX");
    s.listeningPoint = value ("soundMicrophoneX");
    s.obstacleA = value ("soundObstacleA");
    s.obstacleB = value ("soundObstacleB");
    s.obstacleMaterialA = (int) value ("soundObstacleMaterialA");
    s.obstacleMaterialB = (int) value ("soundObstacleMaterialB");
    for (size_t i = 0; i < (size_t) soundLayerCount; ++i)
    {
        const auto& ids = soundLayerIds[i];
        auto& l = s.layers[i];
        l.on = value (ids[0]) >= 0.5f ? 1 : 0;
        l.shape = (int) value (ids[1]);
        l.frequency = value (ids[2]);
        l.level = value (ids[3]);
        l.phase = value (ids[4]);
        l.duty = value (ids[5]);
    }
    return s;
}
} // namespace kinetara
