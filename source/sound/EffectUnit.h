#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace kinetara
{
// The effect's running state: the delay memory and everything that carries from sample to sample.
struct EffectUnitState
{
    static constexpr int lineCount = 5;

    std::vector<float> memory;
    std::array<std::int32_t, lineCount> writeIndex {};
    std::array<std::int32_t, lineCount> fill {};
    std::array<float, 4> filterStates {};
    std::array<float, 4> smoothedLengths {};
    std::int32_t currentType = 0;
    // feedbackState: the delay's damped return, the tape's memory, the phaser's feedback, the
    // compressor's envelope, the slew limiter's level, the reducer's anti-alias filter;
    // secondState: the distortion's DC follower, the reducer's smoothing; previousInput: the
    // distortion's ramp start, the reducer's held value.
    float feedbackState = 0.0f, toneState = 0.0f, secondState = 0.0f, previousInput = 0.0f, smoothedMix = 0.0f;
    double lfoPhase = 0.0;
};

// The effect on the waveguide's microphone signal in the Sound Waves area: one of 21 types (the
// `effectTypes` table) with four parameters and a wet mix. Its memory is sized once for the
// sample rate, so processing never allocates; scene snapshots copy its whole running state.
class EffectUnit : private EffectUnitState
{
public:
    using State = EffectUnitState;
    using EffectUnitState::lineCount;

    // The delay lines for a sample rate: one second, then the four reverb combs at their largest
    // room, each with four samples to spare.
    static std::array<int, lineCount> lineLengths (double sampleRate) noexcept;

    // The total memory length for a sample rate: the lines back to back.
    static int memorySize (double sampleRate) noexcept;

    // Sizes and clears everything for this rate. Allocates (prepare only).
    void allocate (double sampleRate);

    // True when every line's write index and fill fit the lengths this rate gives (a stored scene
    // made at another rate does not).
    static bool fitsSampleRate (const State& state, double sampleRate) noexcept;
    static bool fitsSampleRate (const EffectUnit& unit, double sampleRate) noexcept { return fitsSampleRate (unit.state(), sampleRate); }

    // Every sub-block. Identical values a second time do nothing.
    void configure (int type, float wetMix, const std::array<float, 4>& parameters) noexcept;

    float processSample (float x) noexcept;

    // Scene snapshots: the running state whole. A restore from another memory length, or with
    // positions this rate's lines do not hold, starts silent. A destination allocated for the same
    // rate takes the copy without allocating.
    void copyTo (State& other) const;
    void restoreFrom (const State& other) noexcept;
    const State& state() const noexcept { return *this; }

    int type() const noexcept { return currentType; }
    double sampleRate() const noexcept { return rate; }

private:
    float readLine (int line, float delay) const noexcept;
    void writeLine (int line, float value) noexcept;
    void clearRunningState() noexcept;
    void derive() noexcept;
    float distort (float x) noexcept;
    float modulate (float x) noexcept;

    double rate = 0.0;
    std::array<std::int32_t, lineCount> lineLength {};
    std::array<std::int32_t, lineCount> lineStart {};
    std::array<float, 4> parameterValues {};
    std::array<float, 4> targetLengths {};
    std::array<float, 4> combGains {};
    float smoothing = 0.0f, tone = 0.0f, dcBlocker = 0.0f, driveGain = 1.0f, outputGain = 1.0f, wetMixValue = -1.0f;
    // The tape's memory, the crusher's levels, the reducer's anti-alias and smoothing, the
    // low-pass's g and damping, the compressor's attack and release.
    std::array<float, 2> typeCoefficients {};
};
} // namespace kinetara
