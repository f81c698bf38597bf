/*
 * Decodes recorded notes into memory and works out how to play one of them at a given pitch, level
 * and sample rate. load() fills a grid of zones by pitch and layers by loudness from named WAV
 * resources. startNote() picks a zone and two neighbouring layers and returns a SamplePlayback
 * that points into the bank, so the bank must outlive it.
 */
#include "sound/SampleBank.h"

#include "BinaryData.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace kinetara
{

namespace
{

// Decodes the first channel of one WAV resource; empty when it is missing or unreadable.
std::vector<float> decodeWav (const char* data, int size)
{
    if (data == nullptr || size <= 0)
        return {};

    juce::WavAudioFormat wav;
    // The reader takes over the stream, which JUCE also deletes if opening fails. The stream reads
    // the resource in place, without a copy of its own.
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (data, static_cast<std::size_t> (size), false), true));

    // A header can claim any length; a resource never holds more samples than bytes.
    if (reader == nullptr || reader->numChannels < 1 || reader->lengthInSamples <= 1
        || reader->lengthInSamples > size)
        return {};

    const auto length = static_cast<int> (reader->lengthInSamples);
    juce::AudioBuffer<float> buffer (1, length);
    if (! reader->read (&buffer, 0, length, 0, true, false))
        return {};

    const auto* samples = buffer.getReadPointer (0);
    return std::vector<float> (samples, samples + length);
}

} // namespace

const SampleBank& SampleBank::instance()
{
    // The first call decodes every resource and allocates; later calls only return the finished
    // bank.
    static const SampleBank bank { BinaryData::getNamedResource };
    return bank;
}

SampleBank::SampleBank (const ResourceLookup& lookup)
{
    load (lookup);
}

std::string SampleBank::resourceName (int zone, int layer)
{
    return "note_" + std::to_string (zoneNote (zone)) + "_"
         + std::to_string (layerNumbers[static_cast<std::size_t> (layer)]) + "_wav";
}

void SampleBank::load (const ResourceLookup& lookup)
{
    for (int z = 0; z < zoneCount; ++z)
    {
        for (int l = 0; l < layerCount; ++l)
        {
            int size = 0;
            // An empty lookup counts as a missing resource. That layer stays empty, and
            // startNote() answers with an inactive playback wherever it needs it.
            const char* data = lookup ? lookup (resourceName (z, l).c_str(), size) : nullptr;
            zones[static_cast<std::size_t> (z)].layers[static_cast<std::size_t> (l)] = decodeWav (data, size);
        }
    }
}

SamplePlayback SampleBank::startNote (int note, float level, double sampleRate) const noexcept
{
    SamplePlayback playback;

    // A NaN level or a rate that is not a positive number cannot be played; stay silent.
    if (! std::isfinite (level) || ! std::isfinite (sampleRate) || sampleRate <= 0.0)
        return playback;

    const int n = std::clamp (note, lowestNote, highestNote);

    // Maps level to a position across three layers: 0.16 or less gives 0, and 0.5 gives about
    // 0.99, almost wholly the second layer.
    const float e = std::clamp ((level - 0.16f) * 2.9f, 0.0f, 2.0f);
    // Capped at 1 because the layer above is read too: at e = 2 the pair is layers 1 and 2 with a
    // crossfade of 1.
    const int lowerLayer = std::min (static_cast<int> (e), 1);

    // Notes below 33 fall into the lowest zone and are pitched down from it.
    const int z = std::clamp ((n - 33) / zoneSpacing, 0, zoneCount - 1);

    const auto& layers = zones[static_cast<std::size_t> (z)].layers;
    const auto& lower = layers[static_cast<std::size_t> (lowerLayer)];
    const auto& upper = layers[static_cast<std::size_t> (lowerLayer + 1)];
    if (lower.empty() || upper.empty())
        return playback;

    playback.note = n;
    playback.level = level;
    playback.lower = lower.data();
    playback.upper = upper.data();
    playback.lowerLength = static_cast<int> (lower.size());
    playback.upperLength = static_cast<int> (upper.size());
    playback.position = 0.0;
    // Source samples per output sample: an octave above the zone's note doubles it, and an output
    // rate twice the recording's halves it.
    playback.rate = std::exp2 ((n - zoneNote (z)) / 12.0) * recordingSampleRate / sampleRate;
    playback.crossfade = e - static_cast<float> (lowerLayer);
    return playback;
}

int SamplePlayback::lengthInSamples() const noexcept
{
    if (! isActive())
        return 0;

    // Counts up to the last index of the longer layer: 1001 source samples at a rate of 0.5 last
    // 2000 output samples.
    const double samples = std::ceil ((std::max (lowerLength, upperLength) - 1) / rate);
    constexpr auto longest = static_cast<double> (std::numeric_limits<int>::max());
    if (! (samples > 0.0))
        return 0;
    // Very slow rates could exceed the int range, where the cast would be undefined, so the length
    // saturates.
    return samples < longest ? static_cast<int> (samples) : std::numeric_limits<int>::max();
}

} // namespace kinetara
