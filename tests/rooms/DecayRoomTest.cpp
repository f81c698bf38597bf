#include "rooms/DecayRoom.h"
#include "state/StateCodec.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

namespace kinetara::test
{
namespace
{
    constexpr float dt = 1.0f / 360.0f;

    DecayRoom::Parameters configured (DecayRoom::Parameters p)
    {
        p.counting = DecayRoom::configure (p);
        return p;
    }

    // Runs `seconds` of ticks from a restart; counts each kind heard.
    std::map<int, int> run (DecayRoom::State& s, const DecayRoom::Parameters& p, double seconds)
    {
        std::map<int, int> heard;
        DecayRoom::restart (s, p);
        for (int i = 0; i < (int) std::lround (seconds * 360.0); ++i)
        {
            const auto batch = DecayRoom::tick (s, p, dt, 0);
            for (int k = 0; k < batch.count; ++k)
                ++heard[batch.events[(size_t) k].kind];
        }
        return heard;
    }

    std::uint32_t inverseOdd (std::uint32_t a)
    {
        std::uint32_t x = a;   // Newton's step doubles the correct low bits
        for (int i = 0; i < 5; ++i)
            x *= 2u - a * x;
        return x;
    }
} // namespace

// What configure derives: half-lives with and without the stretch, the cone and the shields.
TEST (DecayRoom, ConfigureDerivesHalfLivesConeAndShield)
{
    const struct
    {
        const char* what;
        int chain, material;
        bool stretch;
        float thickness;
        double daughterHalfLife, attenuation;
    } cases[] {
        { "Mo-99 as measured", 0, DecayRoom::clearPath, false, 0.0f, 8.0 * 21624.12 / 237418.56, 0.0 },
        { "Cs-137 unstretched", 2, DecayRoom::clearPath, false, 0.0f, 8.0 * 153.27 / 947296036.8, 0.0 },
        { "Cs-137 stretched to 9 %", 2, DecayRoom::clearPath, true, 0.0f, 0.72, 0.0 },
        { "Mo-99 is above the stretch", 0, DecayRoom::clearPath, true, 0.0f, 8.0 * 21624.12 / 237418.56, 0.0 },
        { "clear path ignores a thickness", 2, DecayRoom::clearPath, false, 20.0f, 8.0 * 153.27 / 947296036.8, 0.0 },
        { "10 mm lead at 662 keV", 2, DecayRoom::lead, false, 10.0f, 8.0 * 153.27 / 947296036.8, 1.26122 },
        { "10 mm aluminium at 141 keV", 0, DecayRoom::aluminium, false, 10.0f, 8.0 * 21624.12 / 237418.56, 0.384871 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        DecayRoom::Parameters p;
        p.chain = c.chain;
        p.material = c.material;
        p.stretch = c.stretch;
        p.thickness = c.thickness;
        const auto k = DecayRoom::configure (p);
        EXPECT_NEAR (k.daughterHalfLife / c.daughterHalfLife, 1.0, 1e-9);
        EXPECT_NEAR (k.parentConstant, std::log (2.0) / 8.0, 1e-12);
        EXPECT_NEAR (k.attenuation, c.attenuation, 1e-4);
        // 3.4 cm from a 4.5 cm disk.
        EXPECT_NEAR (k.solidAngle, (1.0 - 3.4 / std::hypot (3.4, 4.5)) / 2.0, 1e-7);
        if (c.attenuation == 0.0)
            EXPECT_EQ (k.transmission, 1.0);
        else
            EXPECT_LT (k.transmission, std::exp (-c.attenuation));   // oblique rays cross more metal
        EXPECT_NEAR (k.detectionFraction, k.solidAngle * k.transmission * 0.9, 1e-7);
    }
}

// The counter's paths: a clear path never shields, lead shields most detected gammas, no dead
// time loses nothing, and an extending counter loses at least what a non-extending one does.
TEST (DecayRoom, DetectorShieldAndDeadTime)
{
    const auto setup = [] (int material, float thickness, float deadTime, int counter)
    {
        DecayRoom::Parameters p;
        p.chain = 2;
        p.stretch = true;
        p.sample = 384;
        p.halfLife = 3.0f;
        p.distance = 0.8f;
        p.aperture = 10.0f;
        p.efficiency = 1.0f;
        p.material = material;
        p.thickness = thickness;
        p.deadTime = deadTime;
        p.counter = counter;
        return configured (p);
    };

    DecayRoom::State s;
    run (s, setup (DecayRoom::clearPath, 0.0f, 24.0f, DecayRoom::nonExtending), 20.0);
    EXPECT_EQ (s.shieldedCount, 0u);
    EXPECT_GT (s.detectedCount, 0u);

    run (s, setup (DecayRoom::lead, 70.0f, 0.0f, DecayRoom::nonExtending), 20.0);
    EXPECT_GT (s.shieldedCount, 20u * s.detectedCount);

    for (const int counter : { DecayRoom::nonExtending, DecayRoom::extending })
    {
        run (s, setup (DecayRoom::clearPath, 0.0f, 0.0f, counter), 20.0);
        EXPECT_EQ (s.busyCount, 0u) << counter;
        EXPECT_GT (s.detectedCount, 100u) << counter;
    }

    DecayRoom::State fixed, extending;
    run (fixed, setup (DecayRoom::clearPath, 0.0f, 280.0f, DecayRoom::nonExtending), 20.0);
    run (extending, setup (DecayRoom::clearPath, 0.0f, 280.0f, DecayRoom::extending), 20.0);
    EXPECT_GT (fixed.busyCount, 0u);
    EXPECT_GE (extending.busyCount + extending.detectedCount, fixed.detectedCount);
    EXPECT_LE (extending.detectedCount, fixed.detectedCount);
}

// The random and expected populations: the chain keeps its nuclei, the expected parents decay by
// the half-life, and the same seed replays the same history while another seed does not.
TEST (DecayRoom, PopulationsAndReplay)
{
    const auto p = configured ({});
    DecayRoom::State a, b;
    const auto heardA = run (a, p, 16.0);
    run (b, p, 16.0);
    EXPECT_EQ (std::memcmp (&a, &b, sizeof a), 0);
    EXPECT_EQ (a.parentCount + a.daughterCount + a.stableCount, 128);
    EXPECT_NEAR (a.expectedParent, 128.0 / 4.0, 1e-5);   // two half-lives
    EXPECT_NEAR (a.expectedParent + a.expectedDaughter + a.expectedStable, 128.0, 1e-6);
    EXPECT_EQ (heardA.at (kindNumber (EventKind::decayParent)), 128 - a.parentCount);
    EXPECT_NEAR (a.labClock, 16.0, 1e-5);

    auto other = p;
    other.seed = 28;
    DecayRoom::State c;
    run (c, other, 16.0);
    EXPECT_NE (std::memcmp (&a, &c, sizeof a), 0);
}

// A seed whose mixed generator state would be 0 starts that generator at 7 (A) or 13 (B).
TEST (DecayRoom, SeedsMixingToZeroUseFixedStates)
{
    const std::uint32_t seedA = 0x428D91D7u * inverseOdd (0x9E3779B9u);
    const std::uint32_t seedB = 0xAD2D34F7u * inverseOdd (0xA7637941u);
    const struct
    {
        std::uint32_t seed;
        bool aIsSeven, bIsThirteen;
    } cases[] { { seedA, true, false }, { seedB, false, true } };
    for (const auto& c : cases)
    {
        DecayRoom::Parameters p;
        p.seed = (std::int32_t) c.seed;
        DecayRoom::State s;
        DecayRoom::restart (s, p);
        std::uint32_t seven = 7;
        xorshift32 (seven);   // the restart drew the first waiting amount from A
        EXPECT_EQ (s.randomA == seven, c.aIsSeven) << c.seed;
        EXPECT_EQ (s.randomB == 13u, c.bIsThirteen) << c.seed;
    }
}

// Loading stops at 384 nuclei; a note loads by velocity and C3 clears only the products.
TEST (DecayRoom, LoadingNotesAndCommands)
{
    DecayRoom::State s;
    s.parentCount = 300;
    s.daughterCount = 50;
    s.stableCount = 20;
    const auto partial = DecayRoom::loadNuclei (s, 24, 0);
    ASSERT_TRUE (partial.engaged);
    EXPECT_EQ (s.parentCount, 314);
    EXPECT_NEAR (partial.event.energy, 0.8f + 6.7f * (14.0f / 64.0f + 0.25f), 1e-5f);
    EXPECT_EQ (partial.event.note, 55);
    EXPECT_FALSE (DecayRoom::loadNuclei (s, 24, 0).engaged);
    EXPECT_FALSE (DecayRoom::loadNuclei (s, -5, 0).engaged);

    RoomFixture room (DecayRoom::index);
    const TimedNote notes[] { { 60, 0.2, 127 }, { 61, 0.4, 1 } };
    const TimedCommand load[] { { 50, 0.6 } };
    const auto heard = room.run (1.0, notes, load);
    int loads = 0;
    for (const auto& e : heard.events)
        loads += e.kind == kindNumber (EventKind::decayLoad);
    EXPECT_EQ (loads, 3);
    const auto& state = room.laboratory().states().of<DecayRoom>();
    // 128 + 24 (full velocity) + round (24 x (0.35 + 0.65 / 127)) + 24.
    EXPECT_EQ (state.parentCount + state.daughterCount + state.stableCount, 128 + 24 + 9 + 24);

    const TimedNote clear[] { { 48, 1.0 } };
    room.run (512.0 / RoomFixture::rate, clear);
    EXPECT_EQ (room.laboratory().states().of<DecayRoom>().stableCount, 0);
    EXPECT_LT (room.laboratory().states().of<DecayRoom>().expectedStable, 0.5);   // one block of new products
}

// The binding restarts a room that never ran even under a restored take, and a new chain.
TEST (DecayRoom, BindingRestarts)
{
    DecayRoom::Parameters stored, next;
    DecayRoom::State s;
    double accumulator = 0.0;
    RoomRefs<DecayRoom> refs { stored, s, accumulator };
    const struct
    {
        const char* what;
        std::int64_t runs;
        int chain;
        BindingCall call;
        bool restart;
    } cases[] {
        { "never run, restored take", 0, 0, { false, true, false }, true },
        { "ran, restored take, new chain", 1, 1, { true, true, false }, false },
        { "ran, same chain", 1, 0, { false, false, false }, false },
        { "ran, new chain", 1, 1, { false, false, false }, true },
        { "ran, entered", 1, 0, { true, false, false }, true },
    };
    for (const auto& c : cases)
    {
        s.runs = c.runs;
        next.chain = c.chain;
        EXPECT_EQ (DecayRoom::bind (refs, next, c.call), c.restart) << c.what;
        EXPECT_GT (next.counting.daughterConstant, 0.0) << c.what;
    }
}

// The snapshot block keeps the sample within 384 nuclei and the counter behind the clock.
TEST (DecayRoom, SnapshotBlockChecks)
{
    DecayRoom::State s;
    run (s, configured ({}), 3.0);
    StateWriter writer;
    ASSERT_TRUE (writer.record (s, stateFormatVersion));
    const auto blob = writer.getData();
    DecayRoom::State read;
    StateReader reader (blob);
    ASSERT_TRUE (reader.record (read, stateFormatVersion));
    EXPECT_EQ (std::memcmp (&read, &s, sizeof s), 0);

    const struct
    {
        const char* what;
        DecayRoom::State state;
    } refused[] {
        { "385 nuclei", [] { DecayRoom::State t; t.parentCount = 200; t.daughterCount = 100; t.stableCount = 85; return t; }() },
        { "a generator at 0", [] { DecayRoom::State t; t.randomB = 0; return t; }() },
        { "dead time past the clock", [] { DecayRoom::State t; t.labClock = 1.0; t.deadEnd = 1.3; return t; }() },
        { "more counts than gammas", [] { DecayRoom::State t; t.detectedCount = 1; return t; }() },
    };
    for (const auto& c : refused)
    {
        auto state = c.state;
        StateWriter w;
        EXPECT_FALSE (w.record (state, stateFormatVersion)) << c.what;
    }
}
} // namespace kinetara::test
