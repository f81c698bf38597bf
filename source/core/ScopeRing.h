#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace kinetara
{
// The last moments of the waveguide's microphone signal, before (left) and after (right) the
// effect unit. The audio thread writes a working ring and publishes a copy 20 times a second.
struct ScopeRing
{
    static constexpr int capacity = 8192;

    std::array<float, capacity> left {};
    std::array<float, capacity> right {};
    double sampleRate = 48000.0;
    std::int64_t version = 0;
    std::int32_t writePosition = 0;
    std::int32_t fill = 0;
    std::int32_t effectType = 0;
};

// Audio thread, once per guide-mode sample.
void pushScopeFrame (ScopeRing& ring, float left, float right) noexcept;

// A Hann-windowed forward transform of 2^order points (order 11, 12 or 13).
class SpectrumAnalyser
{
public:
    explicit SpectrumAnalyser (int order);

    int order() const noexcept { return fftOrder; }
    int size() const noexcept { return 1 << fftOrder; }
    juce::dsp::FFT& fft() noexcept { return transform; }
    juce::dsp::WindowingFunction<float>& window() noexcept { return windowing; }

private:
    int fftOrder;
    juce::dsp::FFT transform;
    juce::dsp::WindowingFunction<float> windowing;
};

// What the waveguide view keeps of a spectrum: magnitudes in dB of both channels.
struct ScopeSpectrum
{
    static constexpr int maxBins = ScopeRing::capacity / 2 + 1;

    std::array<float, 2 * ScopeRing::capacity> work {};
    std::array<float, maxBins> left {};
    std::array<float, maxBins> right {};
    int binCount = 0;
    double binWidth = 0.0;   // Hz
};

// Message thread. An order outside 11..13 is clamped; a ring that holds fewer samples than the
// transform gives no bins.
void computeScopeSpectrum (ScopeSpectrum& result, const ScopeRing& ring, SpectrumAnalyser& analyser);
} // namespace kinetara
