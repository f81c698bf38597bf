/*
 * Stores stereo samples in a ring and turns the newest of them into one dB spectrum per channel.
 * Pushing overwrites the oldest frame once the ring is full and keeps a fill count, which the
 * spectrum call checks before it reads anything. Both channels go one after the other through the
 * same work buffer and the same analyser, so a result and an analyser serve one call at a time.
 */
#include "core/ScopeRing.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
void pushScopeFrame (ScopeRing& ring, float left, float right) noexcept
{
    // A position outside the ring lands on its nearest end instead of outside the arrays; after
    // index 8191 the next position is 0.
    const auto at = (size_t) std::clamp (ring.writePosition, 0, ScopeRing::capacity - 1);
    ring.left[at] = left;
    ring.right[at] = right;
    ring.writePosition = (int) ((at + 1) % ScopeRing::capacity);
    ring.fill = std::min (ring.fill + 1, ScopeRing::capacity);
}

namespace
{
int clampedOrder (int order) noexcept { return std::clamp (order, 11, 13); }

void computeChannelSpectrum (std::array<float, ScopeSpectrum::maxBins>& out, std::array<float, 2 * ScopeRing::capacity>& work,
                             const std::array<float, ScopeRing::capacity>& samples, int writePosition, SpectrumAnalyser& analyser)
{
    // Masking also wraps negative indices: with writePosition 100 and n 2048 the oldest sample is
    // at -1948 & 8191 = 6244.
    static_assert ((ScopeRing::capacity & (ScopeRing::capacity - 1)) == 0, "the ring wraps by masking");
    const int n = analyser.size();
    // The last n samples in time order, oldest first.
    for (int i = 0; i < n; ++i)
        work[(size_t) i] = samples[(size_t) ((writePosition - n + i) & (ScopeRing::capacity - 1))];
    // The transform works in 2 * n floats, and the left channel's results are still here when the
    // right one starts.
    std::fill (work.begin() + n, work.end(), 0.0f);

    analyser.window().multiplyWithWindowingTable (work.data(), (size_t) n);
    analyser.fft().performFrequencyOnlyForwardTransform (work.data(), true);

    // Bins 0 and n / 2 have no mirror image to share their energy with.
    const int bins = n / 2 + 1;
    for (int i = 0; i < bins; ++i)
    {
        // A full-scale sine centred on a bin has magnitude n / 2 under the normalised window, so
        // this scales it to 1, or 0 dB.
        float magnitude = work[(size_t) i] * 2.0f / (float) n;
        if (i == 0 || i == n / 2)
            magnitude *= 0.5f;
        const float db = magnitude > 0.0f ? 20.0f * std::log10 (magnitude) : -100.0f;
        out[(size_t) i] = std::max (db, -100.0f);
    }
}
} // namespace

SpectrumAnalyser::SpectrumAnalyser (int order)
    : fftOrder (clampedOrder (order)),
      transform (fftOrder),
      windowing ((size_t) (1 << fftOrder), juce::dsp::WindowingFunction<float>::hann, true)
{
}

void computeScopeSpectrum (ScopeSpectrum& result, const ScopeRing& ring, SpectrumAnalyser& analyser)
{
    const int n = analyser.size();
    result.binWidth = ring.sampleRate / (double) n;
    // Cleared before the early return, so a short ring leaves no count that would expose the
    // previous spectrum's bins.
    result.binCount = 0;
    if (ring.fill < n || ! (result.binWidth > 0.0))
        return;

    result.binCount = n / 2 + 1;
    computeChannelSpectrum (result.left, result.work, ring.left, ring.writePosition, analyser);
    computeChannelSpectrum (result.right, result.work, ring.right, ring.writePosition, analyser);
}
} // namespace kinetara
