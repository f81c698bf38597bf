#pragma once

#include "core/SoundEvent.h"
#include "core/TakeBlock.h"
#include "lab/SphereWorld.h"

#include <array>
#include <cstdint>

namespace kinetara
{
struct StereoPair
{
    float left = 0.0f;
    float right = 0.0f;
};

// The sample counter and the rate it counts at: set by prepareToPlay, advanced by the render.
// Every queued event, delayed note, rate limit and MIDI note end is timed against it.
struct SampleClock
{
    double rate = 48000.0;
    double ticksPerSample = 360.0 / 48000.0;
    std::int64_t samplesRendered = 0;
};

// What the block end and the next control step owe: any part raises them; the processor publishes
// the snapshot and the project from the first two, the control step serves the third.
struct ChangeFlags
{
    bool sceneDirty = true;
    bool projectDirty = false;
    bool allNotesOffRequest = false;
};

// Exactly one area runs: Sound Waves, else Experiments, else the Wave Tank, else the Particle Lab.
struct ActiveArea
{
    bool soundWavesActive = false;
    bool experimentsActive = false;
    bool waveTankActive = false;

    bool particleLabActive() const noexcept { return ! soundWavesActive && ! experimentsActive && ! waveTankActive; }
    bool operator== (const ActiveArea&) const noexcept = default;
};

// What the control step settles for one piece of a block and the render follows.
struct SubBlockControls
{
    Transport transport;
    int subBlockStart = 0;
    int resetScene = 0;
    double pace = 360.0 / 48000.0;   // Particle Lab ticks per sample
    float timeScale = 1.0f;
    float liveStrength = 9.81f;
    float liveBounce = 1.0f;
    float gravityAngle = 0.0f;
    float depth = 0.0f;
    int gravitySync = 0;
    int motionMode = 0;
    bool autoSlow = false;
    bool running = true;
    bool midiLive = false;
};

// The host beat grid the events snap to, and the lookahead of the Nearest modes.
struct BeatGrid
{
    float eventGrid = 0.0f;   // beats: 0, 0.25 or 1/3
    int quantizeMode = 0;
    int lookahead = 0;        // samples

    bool nearest() const noexcept { return quantizeMode >= 3; }
};

// Equal-power gains of a pan position -1..1.
inline StereoPair equalPowerPan (float pan) noexcept
{
    return { std::sqrt ((1.0f - pan) * 0.5f), std::sqrt ((1.0f + pan) * 0.5f) };
}

// A sound event held back until its beat-grid point.
struct DelayedEvent
{
    SoundEvent event {};
    std::int64_t due = 0;
};

// A chord or arpeggio note waiting to sound.
struct DelayedNote
{
    SoundEvent event {};
    std::int64_t due = 0;
    std::int32_t note = 0;
    std::int32_t channel = 0;   // 0: no MIDI
    float level = 0.0f;
};

// Fixed-capacity queue kept in arrival order; a full queue refuses.
template <typename Entry, int Capacity>
struct EventQueue
{
    static constexpr int capacity = Capacity;
    std::array<Entry, Capacity> entries {};
    int count = 0;

    bool push (const Entry& entry) noexcept
    {
        if (count >= Capacity)
            return false;
        entries[(size_t) count++] = entry;
        return true;
    }

    void clear() noexcept { count = 0; }

    // Hands every entry due at `now` to `play` in order and closes the gaps in place.
    template <typename Play>
    void releaseDue (std::int64_t now, Play&& play) noexcept
    {
        int kept = 0;
        const int n = count;
        for (int i = 0; i < n; ++i)
        {
            const auto entry = entries[(size_t) i];
            if (entry.due > now)
                entries[(size_t) kept++] = entry;
            else
                play (entry);
        }
        count = kept;
    }
};

// A linear ramp that lands exactly on its target at its last step.
struct LinearRamp
{
    float current = 0.0f;
    float target = 0.0f;
    float increment = 0.0f;
    int left = 0;
    int length = 1;

    float step() noexcept
    {
        if (left > 0)
        {
            current = --left == 0 ? target : current + increment;
        }
        return current;
    }

    void jump (float value) noexcept
    {
        current = target = value;
        increment = 0.0f;
        left = 0;
    }

    // Starts a ramp of `length` steps to a new target; an unchanged target (exactly) keeps its ramp.
    void retarget (float newTarget) noexcept
    {
        if (newTarget == target)
            return;
        target = newTarget;
        left = length;
        increment = (newTarget - current) / (float) length;
    }
};

// One entry of the views' event and note logs.
struct EventLogEntry
{
    float x = 0.0f;
    float y = 0.0f;
    float level = 0.0f;
    std::int32_t kind = -1;
    std::int64_t serial = 0;
    std::int32_t note = -1;
    std::int32_t side = -1;
    std::int32_t source = -1;
};

struct EventLog
{
    std::array<EventLogEntry, 32> entries {};
    std::int64_t serial = 0;

    void add (const EventLogEntry& entry) noexcept
    {
        ++serial;
        auto& slot = entries[(size_t) (serial % 32)];
        slot = entry;
        slot.serial = serial;
    }

    void clear() noexcept { *this = EventLog {}; }
};

// One of the three wind-zone tones of the Particle Lab.
struct WindPad
{
    float activity = 0.0f;
    float frequency = 220.0f;
    float level = 0.0f;
    double phase = 0.0;
    double wobble = 0.0;
};

// What the motion controllers last sent, so that only changes go out.
struct MotionControllerMemory
{
    std::array<int, 5> lastValues { { -1, -1, -1, -1, -1 } };
    int channel = -1;
    int firstController = -1;
    int body = -1;

    void forget() noexcept { lastValues = { { -1, -1, -1, -1, -1 } }; }
};

// The ring of past worlds that rewinding plays backwards.
struct WorldHistory
{
    static constexpr int capacity = 360;
    std::array<SphereWorld, capacity> worlds {};
    std::int32_t writeIndex = 0;
    std::int32_t count = 0;
};

// The tank pickups' listening state.
struct TankListening
{
    std::array<double, 4> pickupStart {};
    double clock = 0.0;
    std::uint8_t resetByte = 0;
    std::array<std::array<float, 4>, 4> filters {};   // per pickup: slow follower, band, smoothed band, activity

    void clearFilters() noexcept { filters = {}; }
};
} // namespace kinetara
