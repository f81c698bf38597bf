#pragma once

#include "rooms/Laboratory.h"
#include "sound/EngineRecords.h"
#include "sound/NoteChoice.h"

#include <cmath>
#include <cstdint>

namespace kinetara
{
// What a room measures for the live-sound tone; the editor prints the same name and unit.
struct LiveSoundMeasurement
{
    const char* name;
    const char* unit;
    std::int32_t mode;   // the tone colour: 0, 1 or 2
};

inline constexpr int liveSoundRoomCount = 44;

// The room's row, or null for a room outside 0..43 or one heard through its own audio.
const LiveSoundMeasurement* liveSoundMeasurement (int room) noexcept;

// The weights of the second and third partials of a measurement mode (no row: mode 0).
struct ToneColour
{
    float second;
    float third;
};

ToneColour toneColour (const LiveSoundMeasurement* row) noexcept;

// The tone gain of a room while experiment cues are "Balanced".
float roomToneGain (int room) noexcept;

struct LiveToneTarget
{
    double value = 0.0;          // the reading, in the row's unit
    float frequency = 110.0f;    // Hz
    float level = 0.0f;
    float brightness = 0.0f;     // 0..1
    float pan = 0.0f;            // -0.82..0.82
};

// A reading with its pitch position p (0..1 spans two octaves above 110 Hz, shifted by `root`
// semitones), loudness a, brightness b and pan m. Any non-finite input gives silence at 110 Hz.
LiveToneTarget makeToneTarget (int root, double value, double p, double a, double b, double m) noexcept;

// The tone target of a room by its rule; a room without a rule gives silence at 110 Hz. The
// active room's is the one heard.
LiveToneTarget liveSoundValue (const Laboratory& laboratory, int room, int root) noexcept;

inline LiveToneTarget liveSoundValue (const Laboratory& laboratory, int root) noexcept
{
    return liveSoundValue (laboratory, laboratory.activeRoom(), root);
}

// The frequency of the nearest allowed note; the note of `previous` stays unless the new one is
// more than 0.15 semitone nearer, so that a reading between two notes does not flip between them.
float snapToneFrequency (float frequency, float previous, PitchClassMask mask) noexcept;

// The tone's running values.
struct LiveToneState
{
    LiveToneTarget target {};
    float level = 0.0f;
    float frequency = 110.0f;
    float pan = 0.0f;
    float secondWeight = 0.0f;
    float thirdWeight = 0.0f;
    double phase = 0.0;   // turns
    int countdown = 0;    // samples to the next evaluation
};

// One continuous three-partial tone that follows the active room's reading. It keeps sounding
// while its level fades after listening stops.
class LiveTone : private LiveToneState
{
public:
    // One sample. `mask` snaps a re-evaluated target to the allowed pitch classes (0: no snap);
    // `smoothing` is the one-pole coefficient of every followed value.
    StereoPair render (const Laboratory& laboratory, const LiveSoundMeasurement* row, bool listening, float gain,
                       int root, PitchClassMask mask, double sampleRate, float smoothing) noexcept
    {
        return follow ([&] { return liveSoundValue (laboratory, root); }, row, listening, gain, mask, sampleRate, smoothing);
    }

    // The same tone for any source of readings: `read()` is asked only when a new target is due.
    template <class Read>
    StereoPair follow (Read&& read, const LiveSoundMeasurement* row, bool listening, float gain,
                       PitchClassMask mask, double sampleRate, float smoothing) noexcept
    {
        float g = 0.0f;
        if (listening && row != nullptr)
        {
            if (countdown <= 0)
                retarget (read(), mask, sampleRate);
            --countdown;
            g = gain * target.level;
        }
        else
        {
            countdown = 0;
        }
        return sound (g, toneColour (row), sampleRate, smoothing);
    }

    // The one-pole coefficient of the render: a 16 ms time constant.
    static float smoothingFor (double sampleRate) noexcept { return (float) -std::expm1 (-1.0 / (0.016 * sampleRate)); }

    // The render skips a tone that is silent and not listened to.
    bool audible() const noexcept { return level > 0.0f; }
    // The next listening sample takes a new target (the render computes the snap mask only then).
    bool evaluatesNext() const noexcept { return countdown <= 0; }

    const LiveToneState& state() const noexcept { return *this; }
    void restore (const LiveToneState& s) noexcept { static_cast<LiveToneState&> (*this) = s; }

private:
    void retarget (const LiveToneTarget& fresh, PitchClassMask mask, double sampleRate) noexcept;
    StereoPair sound (float targetGain, ToneColour colour, double sampleRate, float smoothing) noexcept;

};
} // namespace kinetara
