/*
 * Fills a ring of stereo frames one push at a time and checks both its wrap and the spectrum
 * computed from its latest frames. An analyser of a given order sets the transform length, and the
 * spectrum has half that length plus one bins per channel, in decibels. It has no bins while the
 * ring holds fewer frames than one transform or has no sample rate.
 */
#include "core/ScopeRing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <memory>

using namespace kinetara;

namespace
{
void pushSilence (ScopeRing& ring, int frames)
{
    for (int i = 0; i < frames; ++i)
        pushScopeFrame (ring, 0.0f, 0.0f);
}
} // namespace

TEST (ScopeRing, PushWrapsAndFills)
{
    auto ring = std::make_unique<ScopeRing>();
    for (int i = 0; i < ScopeRing::capacity + 3; ++i)
        pushScopeFrame (*ring, (float) i, (float) -i);
    // The last three pushes land in slots 0 to 2, so slot 2 holds the newest value, capacity + 2,
    // while slot 3 still holds frame 3, now the oldest and the next to be overwritten.
    EXPECT_EQ (ring->writePosition, 3);
    EXPECT_EQ (ring->fill, ScopeRing::capacity);
    EXPECT_EQ (ring->left[2], (float) (ScopeRing::capacity + 2));
    EXPECT_EQ (ring->right[3], (float) -3);
}

TEST (ScopeRing, SpectrumNeedsAWholeTransform)
{
    const struct { int captured; int order; int bins; double width; } cases[] = {
        { 3000, 11, 1025, 48000.0 / 2048 },
        { 3000, 12, 0, 48000.0 / 4096 },
        { 3000, 10, 1025, 48000.0 / 2048 },          // as 11
        { ScopeRing::capacity, 14, 4097, 48000.0 / 8192 },   // as 13
        { 8191, 13, 0, 48000.0 / 8192 },
    };
    auto ring = std::make_unique<ScopeRing>();
    auto result = std::make_unique<ScopeSpectrum>();
    // The result is reused, so the second case also shows that the 1,025 bins of the first do not
    // linger. The bin width is set even when there are no bins.
    for (const auto& c : cases)
    {
        *ring = ScopeRing {};
        pushSilence (*ring, c.captured);
        SpectrumAnalyser analyser (c.order);
        computeScopeSpectrum (*result, *ring, analyser);
        EXPECT_EQ (result->binCount, c.bins) << c.captured << " samples, order " << c.order;
        EXPECT_DOUBLE_EQ (result->binWidth, c.width);
    }

    *ring = ScopeRing {};
    ring->sampleRate = 0.0;
    // The ring is full, so only the zero rate can leave the spectrum empty.
    pushSilence (*ring, ScopeRing::capacity);
    SpectrumAnalyser analyser (11);
    computeScopeSpectrum (*result, *ring, analyser);
    EXPECT_EQ (result->binCount, 0);
}

TEST (ScopeRing, SpectrumReadsTheLatestSamples)
{
    // Older samples are a loud DC level; the last 2,048 (across the ring's wrap) are sines at
    // bins 100 and 300, at half and a quarter of full scale, with an eighth at Nyquist on the left
    // and at DC on the right (the two bins that have no mirror).
    auto ring = std::make_unique<ScopeRing>();
    // The extra 1,000 pushes move the write position to slot 1,000, so the latest frames do not
    // begin at slot 0.
    for (int i = 0; i < ScopeRing::capacity + 1000; ++i)
        pushScopeFrame (*ring, 1.0f, 1.0f);
    const int n = 2048;
    for (int i = 0; i < n; ++i)
        pushScopeFrame (*ring, 0.5f * (float) std::sin (2.0 * std::numbers::pi * 100.0 * i / n) + (i % 2 == 0 ? 0.125f : -0.125f),
                        0.25f * (float) std::sin (2.0 * std::numbers::pi * 300.0 * i / n) + 0.125f);

    auto result = std::make_unique<ScopeSpectrum>();
    SpectrumAnalyser analyser (11);
    computeScopeSpectrum (*result, *ring, analyser);
    ASSERT_EQ (result->binCount, n / 2 + 1);
    // A full-scale sine reads 0 dB, so half scale reads about -6.02 dB.
    EXPECT_NEAR (result->left[100], 20.0 * std::log10 (0.5), 0.01);
    EXPECT_NEAR (result->right[300], 20.0 * std::log10 (0.25), 0.01);
    EXPECT_LT (result->left[300], -60.0f);
    EXPECT_LT (result->right[100], -60.0f);
    EXPECT_LT (result->left[0], -60.0f);   // none of the DC before them
    // Doubling this bin like the mirrored ones would give about -12.04 dB instead of -18.06 dB.
    EXPECT_NEAR (result->left[n / 2], 20.0 * std::log10 (0.125), 0.01);
    EXPECT_NEAR (result->right[0], 20.0 * std::log10 (0.125), 0.01);
}

TEST (ScopeRing, SilentFullRingIsTheFloor)
{
    auto ring = std::make_unique<ScopeRing>();
    pushSilence (*ring, ScopeRing::capacity);
    auto result = std::make_unique<ScopeSpectrum>();
    for (int order : { 11, 12, 13 })
    {
        SpectrumAnalyser analyser (order);
        computeScopeSpectrum (*result, *ring, analyser);
        ASSERT_EQ (result->binCount, (1 << order) / 2 + 1);
        for (int i = 0; i < result->binCount; ++i)
        {
            // The logarithm of zero has no finite value, so silence has to read exactly -100 dB.
            ASSERT_EQ (result->left[(size_t) i], -100.0f) << "order " << order << " bin " << i;
            ASSERT_EQ (result->right[(size_t) i], -100.0f) << "order " << order << " bin " << i;
        }
    }
}
