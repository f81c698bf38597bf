/*
 * Writes Sound Waves demonstrations and chords into the layer parameters, and collects the current
 * parameters into a SoundWaveSettings. Both loaders do nothing while a take is replaying or when
 * an argument is out of range; otherwise they write layer after layer and then post one phase
 * reset. Reading has no such guard and works during a replay too.
 */
#include "processor/SoundWavesPresets.h"

#include "parameters/ParameterIds.h"
#include "processor/Processor.h"

#include <cmath>

namespace kinetara
{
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

namespace
{
    // Duty has no field here because the loader writes 0.25 for all layers.
    struct DemonstrationLayer
    {
        bool on;
        int shape;
        float hz, level, phase;
    };

    // Loaded in full like a sounding layer, so a layer switched on afterwards starts from a 220 Hz
    // sine at level 0.75.
    constexpr DemonstrationLayer off { false, 0, 220.0f, 0.75f, 0.0f };
    // The row number is the index given to loadSoundDemonstration, and the loader picks the window
    // by it, so moving the second row means changing that test too.
    constexpr std::array<std::array<DemonstrationLayer, 5>, 5> demonstrations { {
        { { { true, 0, 220.0f, 0.75f, 0.0f }, off, off, off, off } },
        { { { true, 0, 220.0f, 0.75f, 0.0f }, { true, 0, 223.0f, 0.75f, 0.0f }, off, off, off } },
        { { { true, 0, 220.0f, 0.75f, 0.0f }, { true, 0, 220.0f, 0.75f, 180.0f }, off, off, off } },
        { { { true, 0, 110.0f, 0.9f, 0.0f }, { true, 0, 220.0f, 0.45f, 35.0f }, { true, 0, 330.0f, 0.3f, 75.0f }, off, off } },
        { { { true, 5, 110.0f, 0.55f, 0.0f }, { true, 1, 165.0f, 0.65f, 0.0f }, off, off, off } },
    } };

    // Runs after the parameters are written, so when the command is refused the new values stay in
    // place without the reset.
    void postPhaseReset (Processor& processor)
    {
        UiCommand command;
        command.type = UiCommandType::resetOscillatorPhases;
        processor.postUiCommand (command);   // a refusal is not retried
    }
} // namespace

// The relaxed load is enough for a test of the state alone; it orders no other take data.
bool Processor::replayingTake() const noexcept
{
    return takeStatus.state.load (std::memory_order_relaxed) == TakeStatus::playing;
}

void Processor::loadSoundDemonstration (int index)
{
    if (index < 0 || index >= (int) demonstrations.size() || replayingTake())
        return;
    for (size_t j = 0; j < soundLayerIds.size(); ++j)
    {
        const auto& layer = demonstrations[(size_t) index][j];
        const auto& ids = soundLayerIds[j];
        setParameterById (ids[0], layer.on ? 1.0f : 0.0f);
        setParameterById (ids[1], (float) layer.shape);
        setParameterById (ids[2], layer.hz);
        setParameterById (ids[3], layer.level);
        setParameterById (ids[4], layer.phase);
        setParameterById (ids[5], 0.25f);
    }
    // Index 1 is the 220 and 223 Hz pair, which beats every 333 ms: 24 ms would show a small part
    // of one beat, 750 ms shows more than two.
    setParameterById ("soundWindow", index == 1 ? 750.0f : 24.0f);
    postPhaseReset (*this);
}

// With root 59 and the largest offset, 14, the highest note is 73. Duty is left as it was.
void Processor::loadChord (int index, int root)
{
    if (index < 0 || index >= (int) soundChordTable.size() || root < 48 || root > 59 || replayingTake())
        return;
    for (size_t j = 0; j < soundLayerIds.size(); ++j)
    {
        const int n = soundChordTable[(size_t) index].offsets[j];
        // An offset of -1 must not reach the sum, or the silent layer would be tuned a semitone
        // below the root.
        const int m = n > 0 ? root + n : root;
        const auto& ids = soundLayerIds[j];
        setParameterById (ids[0], n >= 0 ? 1.0f : 0.0f);
        setParameterById (ids[1], 0.0f);
        // Note 69 is 440 Hz and twelve semitones double it: root 57 with offset 7 is note 64, so
        // 440 * 2^(-5/12) = 329.6 Hz.
        setParameterById (ids[2], (float) (440.0 * std::pow (2.0, (m - 69) / 12.0)));
        setParameterById (ids[3], j == 0 ? 0.8f : 0.55f);
        setParameterById (ids[4], 0.0f);
    }
    postPhaseReset (*this);
}

SoundWaveSettings Processor::getSoundWaveSettings() const
{
    // An id that is not registered reads as 0, and so as off for a switch.
    const auto raw = [this] (const char* id)
    {
        const auto* value = parameters.getRawParameterValue (id);
        return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
    };
    const auto on = [&] (const char* id) { return (std::uint8_t) (raw (id) >= 0.5f ? 1 : 0); };

    SoundWaveSettings s;
    const float globalTime = raw ("globalTime");
    // The nextafter bound lets in a global time one rounding step under 0.15, which max then
    // raises to 0.15; anything lower hands over to "time".
    const float scale = globalTime >= std::nextafter (0.15f, 0.0f) ? std::max (globalTime, 0.15f) : raw ("time");
    s.timeScale = scale * (raw ("manualSlow") >= 0.5f ? 0.25f : 1.0f);
    // Until a positive sample rate is known the settings carry 48000, so their rate is above zero.
    s.sampleRate = currentSampleRate > 0.0 ? currentSampleRate : 48000.0;
    s.sumOn = on ("soundSum");
    s.guideOn = on ("soundGuide");
    // The guide has a pitch lock of its own, so guideOn has to be set first.
    s.pitchLock = s.guideOn != 0 ? on ("guidePitchLock") : on ("soundPitchLock");
    s.playKeys = on ("soundPlayKeys");
    s.echoOnly = on ("soundEchoOnly");
    s.multipleReflections = on ("soundMultiReflect");
    s.guideKeys = on ("soundGuideKeys");
    s.reflection = raw ("soundReflect");
    s.source = raw ("soundSourceX");
    s.listeningPoint = raw ("soundMicrophoneX");
    s.obstacleA = raw ("soundObstacleA");
    s.obstacleB = raw ("soundObstacleB");
    s.obstacleMaterialA = (std::int32_t) raw ("soundObstacleMaterialA");
    s.obstacleMaterialB = (std::int32_t) raw ("soundObstacleMaterialB");
    for (size_t j = 0; j < soundLayerIds.size(); ++j)
    {
        const auto& ids = soundLayerIds[j];
        auto& layer = s.layers[j];
        layer.on = on (ids[0]);
        layer.shape = (std::int32_t) raw (ids[1]);
        layer.frequency = raw (ids[2]);
        layer.level = raw (ids[3]);
        layer.phase = raw (ids[4]);
        layer.duty = raw (ids[5]);
    }
    return s;
}
} // namespace kinetara
