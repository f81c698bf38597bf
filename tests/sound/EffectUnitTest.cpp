#include "parameters/ParameterTables.h"
#include "sound/EffectUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using namespace kinetara;

namespace
{
constexpr double rate = 48000.0;
constexpr int lastType = effectTypeCount - 1;

using Controls = std::array<float, 4>;

Controls defaults (int type)
{
    Controls p {};
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = effectTypes[(size_t) type].controls[i].defaultValue;
    return p;
}

EffectUnit unitFor (int type, float mix, const Controls& p, double sampleRate = rate)
{
    EffectUnit unit;
    unit.allocate (sampleRate);
    unit.configure (type, mix, p);
    return unit;
}

std::vector<float> run (EffectUnit& unit, const std::vector<float>& input)
{
    std::vector<float> out (input.size());
    for (size_t i = 0; i < input.size(); ++i)
        out[i] = unit.processSample (input[i]);
    return out;
}

std::vector<float> sine (int length, double hz, float level)
{
    std::vector<float> x ((size_t) length);
    for (int i = 0; i < length; ++i)
        x[(size_t) i] = level * (float) std::sin (2.0 * std::numbers::pi * hz * i / rate);
    return x;
}

std::vector<float> impulse (int length, int at)
{
    std::vector<float> x ((size_t) length, 0.0f);
    x[(size_t) at] = 1.0f;
    return x;
}

int firstSoundAfter (const std::vector<float>& y, int start)
{
    for (size_t i = (size_t) start; i < y.size(); ++i)
        if (y[i] != 0.0f)
            return (int) i;
    return -1;
}
} // namespace

TEST (EffectUnit, LinesForTheRate)
{
    EXPECT_EQ (EffectUnit::lineLengths (48000.0), (std::array<int, 5> { 48004, 2428, 3032, 3358, 4354 }));
    EXPECT_EQ (EffectUnit::memorySize (48000.0), 61176);

    // A delay that ran past the end of a 44.1 kHz line holds positions only 48 kHz fits.
    auto unit = unitFor (1, 1.0f, defaults (1));
    EXPECT_TRUE (EffectUnit::fitsSampleRate (unit, 44100.0));
    run (unit, std::vector<float> (46000, 0.1f));
    EXPECT_TRUE (EffectUnit::fitsSampleRate (unit, 48000.0));
    EXPECT_FALSE (EffectUnit::fitsSampleRate (unit, 44100.0));
}

TEST (EffectUnit, UnallocatedAndBypassPassThrough)
{
    EffectUnit unallocated;
    unallocated.configure (2, 1.0f, defaults (2));
    EXPECT_EQ (unallocated.processSample (0.37f), 0.37f);

    auto bypass = unitFor (0, 1.0f, {});
    const auto x = sine (512, 220.0, 0.8f);
    EXPECT_EQ (run (bypass, x), x);
}

TEST (EffectUnit, BitsRoundToTheNearestLevelCount)
{
    // A steady input of 0.15 at 0 dB reaches the quantiser as 0.45 and settles at q / (3 L).
    const struct { float bits; float levels; } cases[] = {
        { 1.4f, 2.0f },       // rounds to 1, raised to 2
        { 2.6f, 4.0f },
        { 16.4f, 32768.0f },
        { 16.6f, 32768.0f },  // rounds to 17, held at 16
    };
    for (const auto& c : cases)
    {
        auto unit = unitFor (14, 1.0f, { c.bits, 0.0f, 20000.0f, 0.0f });
        const auto y = run (unit, std::vector<float> (24000, 0.15f));
        const float q = std::min (std::round (0.45f * c.levels), c.levels - 1.0f);
        EXPECT_NEAR (y.back(), q / (3.0f * c.levels), 1e-6f) << "bits " << c.bits;
    }
}

TEST (EffectUnit, ReverbPreDelayReadsTheLineFromHalfAMillisecond)
{
    // The first echo of an impulse comes after the shortest comb, plus the pre-delay when it is read.
    const auto firstEcho = [] (float preDelayMs)
    {
        auto unit = unitFor (2, 1.0f, { 67.0f, 2.9f, 4800.0f, preDelayMs });
        return firstSoundAfter (run (unit, impulse (4000, 0)), 1);
    };
    const int straight = firstEcho (0.0f);
    ASSERT_GT (straight, 1);

    const struct { float ms; int extra; } cases[] = { { 0.4f, 0 }, { 0.5f, 24 }, { 1.0f, 48 }, { 20.0f, 960 } };
    for (const auto& c : cases)
        EXPECT_EQ (firstEcho (c.ms) - straight, c.extra) << c.ms << " ms";
}

TEST (EffectUnit, FlangerNeverReadsCloserThanItsFloor)
{
    // At 8 Hz the sweep's lower half would reach below zero; the read holds at 0.15 ms (7.2 samples),
    // and the wet path, faded in over 18 ms from the first sample, is taken down to 0.76.
    auto unit = unitFor (7, 1.0f, { 8.0f, 8.0f, 0.3f, 0.0f });
    const auto y = run (unit, impulse (5900, 4000));
    const auto wet = [] (int i) { return 0.76 * -std::expm1 (-(i + 1) / (rate * 0.018)); };
    EXPECT_NEAR (y[4007], 0.8 * wet (4007), 1e-5);
    EXPECT_NEAR (y[4008], 0.2 * wet (4008), 1e-5);
    std::vector<int> elsewhere;
    for (int i = 4001; i < 5900; ++i)
        if (i != 4007 && i != 4008 && y[(size_t) i] != 0.0f)
            elsewhere.push_back (i);
    EXPECT_EQ (elsewhere, std::vector<int> {});
}

TEST (EffectUnit, ConfiguresOnlyOnChange)
{
    // While a new delay time glides in, sending the same values again changes nothing.
    auto once = unitFor (1, 1.0f, defaults (1));
    auto repeated = unitFor (1, 1.0f, defaults (1));
    auto longer = defaults (1);
    longer[0] = 300.0f;
    const auto x = sine (30000, 330.0, 0.5f);
    std::vector<float> a, b;
    for (size_t i = 0; i < x.size(); ++i)
    {
        if (i == 1000)
            once.configure (1, 1.0f, longer);
        if (i >= 1000 && i % 64 == 0)
            repeated.configure (1, 1.0f, longer);
        a.push_back (once.processSample (x[i]));
        b.push_back (repeated.processSample (x[i]));
    }
    EXPECT_EQ (a, b);

    // A new mix alone takes effect, and keeps what the line holds: the echo of an impulse at
    // 255 ms comes back at half the level after the mix is halved.
    auto full = unitFor (1, 1.0f, defaults (1));
    auto half = unitFor (1, 1.0f, defaults (1));
    const auto click = impulse (14000, 0);
    std::vector<float> f, h;
    for (size_t i = 0; i < click.size(); ++i)
    {
        if (i == 6000)
            half.configure (1, 0.5f, defaults (1));
        f.push_back (full.processSample (click[i]));
        h.push_back (half.processSample (click[i]));
    }
    const auto echo = (size_t) 12240;
    ASSERT_GT (f[echo] + f[echo + 1], 0.1f);
    EXPECT_NEAR ((h[echo] + h[echo + 1]) / (f[echo] + f[echo + 1]), 0.5f, 0.002f);
}

TEST (EffectUnit, LowpassCutoffStopsBelowNyquist)
{
    const auto x = sine (4000, 5000.0, 0.5f);
    const auto through = [&] (float cutoff)
    {
        auto unit = unitFor (20, 1.0f, { cutoff, 2.2f, 3.0f, -4.0f });
        return run (unit, x);
    };
    const auto limit = through (22080.0f);
    EXPECT_EQ (through (30000.0f), limit);
    EXPECT_NE (through (22000.0f), limit);
}

TEST (EffectUnit, RestoresItsRunningState)
{
    // A unit restored from a snapshot continues exactly as the original, even one that last ran
    // another type with the same values (so only the forced reconfiguration derives the right
    // coefficients).
    const auto x = sine (6000, 220.0, 0.6f);
    const std::vector<float> before (x.begin(), x.begin() + 3000), after (x.begin() + 3000, x.end());
    for (int type = 1; type <= lastType; ++type)
    {
        const auto p = defaults (type);
        auto original = unitFor (type, 0.8f, p);
        run (original, before);
        EffectUnit::State snapshot;
        original.copyTo (snapshot);
        const auto expected = run (original, after);

        auto restored = unitFor (type % lastType + 1, 0.8f, p);
        run (restored, before);
        restored.restoreFrom (snapshot);
        EXPECT_EQ (restored.type(), type);
        restored.configure (type, 0.8f, p);
        EXPECT_EQ (run (restored, after), expected) << effectTypes[(size_t) type].name;
    }

    // From another rate's memory: bypassed, then silent with nothing left in the lines.
    auto other = unitFor (1, 1.0f, defaults (1), 44100.0);
    run (other, impulse (2000, 0));
    auto original = unitFor (1, 1.0f, defaults (1));
    run (original, sine (2000, 220.0, 0.6f));
    EffectUnit::State snapshot;
    original.copyTo (snapshot);
    other.restoreFrom (snapshot);
    EXPECT_EQ (other.type(), 0);
    EXPECT_EQ (other.processSample (0.25f), 0.25f);
    other.configure (1, 1.0f, defaults (1));
    const auto y = run (other, std::vector<float> (48000, 0.0f));
    EXPECT_TRUE (std::all_of (y.begin(), y.end(), [] (float v) { return v == 0.0f; }));
}

TEST (EffectUnit, ExtremeControlsStayFiniteAndBounded)
{
    // Every corner of every type's controls, dry and wet, on a loud noise and on silence.
    std::vector<float> loud (24000);
    std::uint32_t seed = 12345;
    for (auto& v : loud)
    {
        seed = seed * 1664525u + 1013904223u;
        v = (float) (seed >> 8) / (float) (1u << 23) - 1.0f;
    }
    const std::vector<float> silent (loud.size(), 0.0f);
    const std::array<const std::vector<float>*, 2> inputs { &loud, &silent };

    for (int type = 1; type <= lastType; ++type)
    {
        const auto& row = effectTypes[(size_t) type];
        // Only the low-pass amplifies a full-scale input much: +24 dB in, Q 12, +6 dB out.
        const float bound = type == 20 ? 16.0f * 12.0f * 2.0f : 8.0f;
        for (int corner = 0; corner < 16; ++corner)
        {
            Controls p {};
            for (size_t i = 0; i < p.size(); ++i)
                p[i] = (corner >> i) & 1 ? row.controls[i].maximum : row.controls[i].minimum;
            for (float mix : { 0.0f, 1.0f })
                for (const auto* input : inputs)
                {
                    auto unit = unitFor (type, mix, p);
                    float peak = 0.0f;
                    for (float v : run (unit, *input))
                    {
                        ASSERT_TRUE (std::isfinite (v)) << row.name << " corner " << corner;
                        peak = std::max (peak, std::abs (v));
                    }
                    ASSERT_LE (peak, bound) << row.name << " corner " << corner << " mix " << mix;
                }
        }
    }
}

TEST (EffectUnit, EveryTypeColoursATone)
{
    const auto x = sine (48000, 220.0, 0.3f);
    for (int type = 1; type <= lastType; ++type)
    {
        auto unit = unitFor (type, 0.65f, defaults (type));
        const auto y = run (unit, x);
        double difference = 0.0, level = 0.0;
        for (size_t i = x.size() / 2; i < x.size(); ++i)
        {
            difference += (double) (y[i] - x[i]) * (y[i] - x[i]);
            level += (double) x[i] * x[i];
        }
        EXPECT_GT (std::sqrt (difference / level), 0.05) << effectTypes[(size_t) type].name;
    }
}
