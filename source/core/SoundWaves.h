#pragma once

#include <array>
#include <cstdint>

namespace kinetara
{
// The Sound Waves records: what the layers and the guide are set to, the oscillators and keys
// that sound them, and the decimated trace the scope draws. Shared by the engine, which renders
// from them, and the views, which draw from their own copies with the same math.

struct SoundLayer
{
    std::uint8_t on = 0;
    std::int32_t shape = 0;      // 0 Sine, 1 Triangle, 2 Square, 3 Saw up, 4 Saw down, 5 Pulse
    float frequency = 220.0f;    // Hz
    float level = 0.75f;         // 0..1
    float phase = 0.0f;          // degrees, 0..360
    float duty = 0.25f;          // the pulse width of shape 5
};

inline constexpr int soundLayerCount = 5;
inline constexpr int guidePathCount = 13;

// One propagation path from the source to the listening point: length in metres and signed gain.
// A path that does not reach the listening point has both 0.
struct GuidePath
{
    float length = 0.0f;
    float gain = 0.0f;
};

using GuidePaths = std::array<GuidePath, guidePathCount>;

struct GuidePressure
{
    float direct = 0.0f;
    float reflected = 0.0f;   // paths 1 to 12
};

struct SoundWaveSettings
{
    std::array<SoundLayer, soundLayerCount> layers {};
    float timeScale = 1.0f;
    double sampleRate = 48000.0;
    std::int32_t heldKey = -1;           // the most recently pressed held key, -1 when none
    std::uint8_t sumOn = 1;
    std::uint8_t guideOn = 0;
    float obstacleA = 0.0f;              // along the guide, 0 = absent
    float obstacleB = 0.0f;
    float reflection = 0.64f;            // of a "Custom" obstacle, -0.95..0.95
    std::uint8_t playKeys = 1;
    std::uint8_t echoOnly = 0;
    std::array<std::int32_t, soundLayerCount> chordKeys { -1, -1, -1, -1, -1 };   // ascending, -1 empty
    std::array<float, soundLayerCount> chordVelocities {};
    std::int32_t pulseCount = 0;
    float source = 0.04f;                // 0..1 along the guide
    float listeningPoint = 0.18f;
    std::int32_t obstacleMaterialA = 0;
    std::int32_t obstacleMaterialB = 0;
    std::uint8_t multipleReflections = 0;
    std::uint8_t guideKeys = 1;
    std::uint8_t pitchLock = 0;

    // The direct pressure and the sum of the reflected paths (1 to 12) at the listening point, for
    // layer A's waveform.
    static GuidePressure pressureAt (const SoundWaveSettings& settings, const GuidePaths& paths, double phase, double dt,
                                     double sincePulse, float toneLevel) noexcept;
};

// One row of the obstacle materials; row 0 ("Custom") takes its reflection from the settings.
struct ObstacleMaterial
{
    const char* name;
    float reflection;
    float absorption;
};

inline constexpr int obstacleMaterialCount = 6;
extern const std::array<ObstacleMaterial, obstacleMaterialCount> obstacleMaterials;

// The reflection and transmission of a material row (clamped into the table) with the settings'
// custom reflection; transmission is sqrt(max(0, 1 - absorption - reflection^2)).
float obstacleReflection (int material, float customReflection) noexcept;
float obstacleTransmission (int material, float customReflection) noexcept;


struct SoundTracePoint
{
    float minA = 0.0f, maxA = 0.0f;
    float minB = 0.0f, maxB = 0.0f;
    float minDifference = 0.0f, maxDifference = 0.0f;   // of B - A
    float firstA = 0.0f, firstB = 0.0f;
};

struct SoundTrace
{
    static constexpr int capacity = 1024;

    std::array<SoundTracePoint, capacity> points {};
    std::int32_t writeIndex = 0;
    std::int32_t pointCount = capacity;   // the ring length in use, 1..1,024
    float window = 40.0f;                 // milliseconds actually covered
    std::uint8_t frozen = 0;              // a one-shot capture has filled its points

    // A count outside 1..capacity holds nothing usable; readers treat it as an empty trace.
    bool usable() const noexcept { return pointCount >= 1 && pointCount <= capacity; }
};

// One held-key voice: the key it plays (-1 free), its oscillator phase in cycles and its smoothed
// level. The two spare words are kept cleared.
struct SoundKeySlot
{
    std::int32_t note = -1;
    std::int32_t spareA = 0;
    double phase = 0.0;
    float level = 0.0f;
    std::int32_t spareB = 0;
};

// The running state of Sound Waves, in the order the engine keeps and copies it: oscillator phases,
// the keyboard's gate, the held keys, the key voices, the guide's smoothed paths and its pulse.
struct HeldKeys
{
    static constexpr int noteCapacity = 128;

    std::array<double, soundLayerCount> phases {};    // cycles, [0, 1)
    float gateLevel = 0.0f;                           // smoothed; at or below 1e-4 it counts as silent
    std::array<std::int32_t, noteCapacity> notes {};  // held, in the order pressed
    std::int32_t noteCount = 0;
    std::array<float, noteCapacity> velocities {};    // by note number, velocity / 127
    std::array<SoundKeySlot, soundLayerCount> slots {};
    GuidePaths smoothedPaths {};
    std::uint8_t pathsInitialised = 0;
    double pulseClock = -1.0;                         // seconds since the pulse started, -1: none running
    std::int32_t pulseCount = 0;
    float directWeight = 1.0f;                        // smoothed to 0 with echo only, else 1
};

static_assert (sizeof (SoundWaveSettings) == 224 && sizeof (SoundTrace) == 32784 && sizeof (HeldKeys) == 1320,
               "the Sound Waves records keep their stored layouts");

//==============================================================================
// The pure math that turns settings into samples, pitches and guide pressures. The engine and
// the views call the same functions, so what is drawn is what is heard. No state, any thread.

// The guide is 3 m long: positions 0..1 times this give metres.
inline constexpr double guideLengthMetres = 3.0;
inline constexpr double speedOfSound = 343.0;   // m/s, scaled by the time scale

double polyBlepResidual (double t, double dt) noexcept;

struct SoundOscillator
{
    // One sample of a layer at a phase in cycles; dt is the phase step per sample.
    static float sampleAt (const SoundLayer& layer, double phase, double dt) noexcept;
    // The sounding frequency of a layer: a held key transposes layer A to it and the others keep
    // their intervals; pitch lock with a key ignores the time scale. At most 0.45 x sample rate.
    static double effectiveHz (const SoundLayer& layer, const SoundWaveSettings& settings) noexcept;
};

double keyPitchHz (int note, const SoundWaveSettings& settings) noexcept;

// Reflection and transmission of obstacles A and B, in this order.
struct ObstacleCoefficients
{
    float reflectionA = 0.0f, transmissionA = 1.0f;
    float reflectionB = 0.0f, transmissionB = 1.0f;
};

ObstacleCoefficients obstacleCoefficients (const SoundWaveSettings& settings) noexcept;

// The 13 paths from the source to listening point x: 0 direct, odd first bouncing at A, even (2..12)
// first bouncing at B.
void buildGuidePaths (GuidePaths& paths, const SoundWaveSettings& settings, float x, const ObstacleCoefficients& c) noexcept;


// The pressure of one path for layer A's waveform: the steady tone delayed along the path, and the
// onset burst of a pulse for 0.03 s of simulated time after it arrives.
float pathPressure (const GuidePath& path, const SoundWaveSettings& settings, double phase, double dt,
                    double sincePulse, float toneLevel) noexcept;
} // namespace kinetara
