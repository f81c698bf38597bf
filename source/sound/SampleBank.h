#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace kinetara
{

// One voice's reading of the piano recordings: two neighbouring velocity layers of one zone,
// resampled on the fly with linear interpolation and crossfaded. A plain record that copies by
// value; the buffers belong to the bank, which outlives every voice.
struct SamplePlayback
{
    int note = 0;
    float level = 0.0f;
    const float* lower = nullptr;   // null = inactive
    const float* upper = nullptr;
    int lowerLength = 0;
    int upperLength = 0;
    double position = 0.0;          // in source samples
    double rate = 1.0;              // source samples per output sample
    float crossfade = 0.0f;         // 0 = lower layer only, 1 = upper layer only

    bool isActive() const noexcept { return lower != nullptr && upper != nullptr; }

    // One output sample; advances the position.
    float nextSample() noexcept;

    // Output samples until both layers have run out; 0 when inactive.
    int lengthInSamples() const noexcept;
};

// Three velocity layers of one recorded pitch, softest first; an empty layer could not be decoded.
struct SampleZone
{
    std::array<std::vector<float>, 3> layers;
};

// The process-wide piano: 11 zones (MIDI notes 36, 42, ..., 96) x 3 velocity layers of 32 kHz mono
// recordings, decoded once from the embedded WAV resources and read-only afterwards.
class SampleBank
{
public:
    static constexpr int zoneCount = 11;
    static constexpr int layerCount = 3;
    static constexpr int firstZoneNote = 36;
    static constexpr int zoneSpacing = 6;
    static constexpr int lowestNote = 26;
    static constexpr int highestNote = 109;
    static constexpr double recordingSampleRate = 32000.0;
    static constexpr std::array<int, layerCount> layerNumbers { 5, 9, 13 };

    // Finds an embedded resource by name: its data, with its size in bytes, or null and 0.
    using ResourceLookup = std::function<const char* (const char* name, int& size)>;

    // The bank built from the plug-in's embedded resources on first use; decoding happens on the
    // caller's thread, so call it first from the processor's constructor, never the audio thread.
    static const SampleBank& instance();

    SampleBank() = default;                              // silent: every layer empty
    explicit SampleBank (const ResourceLookup& lookup);  // decodes every layer it can find

    // Resource name of one recording, e.g. "note_36_5_wav".
    static std::string resourceName (int zone, int layer);

    static int zoneNote (int zone) noexcept { return firstZoneNote + zoneSpacing * zone; }

    const SampleZone& zone (int index) const noexcept { return zones[static_cast<std::size_t> (index)]; }

    // Chooses the zone and the two layers for a note and a level (0..1) at the output sample rate.
    // The playback stays inactive when either layer it needs is missing.
    SamplePlayback startNote (int note, float level, double sampleRate) const noexcept;

private:
    void load (const ResourceLookup& lookup);

    std::array<SampleZone, zoneCount> zones;
};

// Inline: the pool calls it for every piano voice in every sample.
inline float SamplePlayback::nextSample() noexcept
{
    const double p = position;
    position += rate;

    // The range test also turns away a NaN position, which a restored state could carry.
    if (! isActive() || ! (p >= 0.0 && p < static_cast<double> (std::max (lowerLength, upperLength))))
        return 0.0f;

    const auto i = static_cast<int> (p);
    const auto f = static_cast<float> (p - static_cast<double> (i));

    const auto interpolate = [i, f] (const float* buffer, int length)
    {
        if (i + 1 >= length)
            return 0.0f;
        const float s0 = buffer[i];
        return s0 + (buffer[i + 1] - s0) * f;
    };

    const float a = interpolate (lower, lowerLength);
    const float b = interpolate (upper, upperLength);
    return a + (b - a) * crossfade;
}

} // namespace kinetara
