// Pickup crest detectors, Chladni grains and the pickup history.
#include "lab/TankGrains.h"
#include "lab/WaveTank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace kinetara
{
namespace
{
// The re-arm level is 0.28 of the crest. The gap between the two levels stops water that trembles
// around the crest from sounding again and again.
constexpr float crest = 0.043f;  // re-arms below 0.01204
// One note for each pickup, in pickup order: A, B, C, D.
const std::array<int, 4> notes { 64, 76, 68, 72 };

// A tank and its grains, both on the heap. The tank is configured but not stepped in these tests,
// so the water holds whatever setWater last wrote.
struct Rig
{
    std::unique_ptr<WaveTank> tank = std::make_unique<WaveTank>();
    std::unique_ptr<TankGrains> grains = std::make_unique<TankGrains>();

    explicit Rig (int geometry = 0)
    {
        tank->configure (2, 2, 0.71f, 0.18f, geometry, 1.0f, 0.0f);
    }

    // Fills each cell alike, so a pickup reads h wherever it stands.
    void setWater (float h) { tank->surface.height.fill (h); }
};

//==============================================================================
struct CrestCase
{
    const char* name;
    std::vector<float> heights;  // the surface, one value per tick
    // Counted from 0, as indices into heights.
    std::vector<int> soundingTicks;
};

// Expands pairs of value and length: { 0.05f, 1 }, { 0.0f, 11 }, { 0.05f, 1 } becomes 13 ticks,
// high at ticks 0 and 12.
std::vector<float> repeat (std::initializer_list<std::pair<float, int>> parts)
{
    std::vector<float> out;
    for (const auto& [h, n] : parts)
        out.insert (out.end(), (std::size_t) n, h);
    return out;
}

class CrestTest : public ::testing::TestWithParam<CrestCase> {};

TEST_P (CrestTest, PickupASoundsOnRisingCrestsOnly)
{
    const auto& c = GetParam();
    Rig rig;
    std::vector<int> sounded;
    for (std::size_t t = 0; t < c.heights.size(); ++t)
    {
        rig.setWater (c.heights[t]);
        const auto batch = rig.grains->update (*rig.tank, false, false, crest, notes);
        // An ASSERT, because the loop below takes the events in pairs and records the tick once
        // for each pair.
        ASSERT_EQ (batch.count % 2, 0);  // A and B read the same flat water
        for (int i = 0; i < batch.count; i += 2)
            sounded.push_back ((int) t);
    }
    EXPECT_EQ (sounded, c.soundingTicks) << c.name;
}

// A crest at tick 0 starts a hold of ten ticks. A new rise at tick 10 sounds, but one at tick 9 is
// swallowed, and staying high after the hold has run out does not bring it back. In the fifth
// sequence the rise at tick 2 is swallowed the same way; only the dip at tick 14 frees the pickup
// for the crest at tick 15. Water at 0.02 is below the crest but above the re-arm level, so it
// frees nothing.
INSTANTIATE_TEST_SUITE_P (Sequences, CrestTest, ::testing::Values (
    CrestCase { "staying above sounds once", repeat ({ { 0.05f, 30 } }), { 0 } },
    CrestCase { "falls back and rises after the hold", repeat ({ { 0.05f, 1 }, { 0.0f, 11 }, { 0.05f, 1 } }), { 0, 12 } },
    CrestCase { "ten ticks after is soon enough", repeat ({ { 0.05f, 1 }, { 0.0f, 9 }, { 0.05f, 1 } }), { 0, 10 } },
    CrestCase { "nine ticks after is consumed", repeat ({ { 0.05f, 1 }, { 0.0f, 8 }, { 0.05f, 6 } }), { 0 } },
    CrestCase { "a consumed crest must fall back first",
                repeat ({ { 0.05f, 1 }, { 0.0f, 1 }, { 0.05f, 12 }, { 0.0f, 1 }, { 0.05f, 1 } }), { 0, 15 } },
    CrestCase { "above the re-arm level stays taken", repeat ({ { 0.05f, 1 }, { 0.02f, 14 }, { 0.05f, 2 } }), { 0 } },
    CrestCase { "exactly at the crest is not above it", repeat ({ { 0.043f, 5 } }), {} }));

TEST (TankPickups, EventsCarryPickupPositionKindNoteAndClampedEnergy)
{
    struct Case
    {
        float height, energy;
    };
    // The lowest and highest water land on the energy limits 1 and 7, and the middle one falls
    // between them at 3. Each height is above the crest of 0.006 passed below, so the pickups
    // sound in all three cases.
    for (const auto c : { Case { 0.01f, 1.0f }, Case { 0.2f, 3.0f }, Case { 0.5f, 7.0f } })
    {
        Rig rig;
        // Mask 15 switches on C and D, which stay silent otherwise.
        rig.tank->setPickups (rig.tank->pickups, 15u);
        rig.setWater (c.height);
        const auto batch = rig.grains->update (*rig.tank, false, false, 0.006f, notes);
        ASSERT_EQ (batch.count, 4);
        // A and B share one kind, while C and D have their own.
        const int kinds[] = { 29, 29, 33, 34 };
        for (int p = 0; p < 4; ++p)
        {
            const auto& e = batch.events[(std::size_t) p];
            EXPECT_EQ (e.kind, kinds[p]);
            EXPECT_EQ (e.note, notes[(std::size_t) p]);
            EXPECT_FLOAT_EQ (e.x, rig.tank->pickups[(std::size_t) p].x);
            EXPECT_FLOAT_EQ (e.y, rig.tank->pickups[(std::size_t) p].y);
            EXPECT_NEAR (e.energy, c.energy, 1e-5f);
            // Speed is the square root of energy, so an energy of 7 gives about 2.646.
            EXPECT_NEAR (e.speed, std::sqrt (c.energy), 1e-5f);
            EXPECT_EQ (e.material, -1);
            EXPECT_FLOAT_EQ (e.radius, 0.31f);
        }
    }
}

TEST (TankPickups, SwitchingAPickupOffForgetsItsCrest)
{
    Rig rig;
    // Bit 2 is pickup C. A and B sound without their bits being set, which makes three events
    // here.
    rig.tank->setPickups (rig.tank->pickups, 4u);
    rig.setWater (0.05f);
    EXPECT_EQ (rig.grains->update (*rig.tank, false, false, crest, notes).count, 3);
    // The flag is true once the pickup has sounded, so it marks a crest as taken, not a pickup
    // that is ready to fire.
    EXPECT_TRUE (rig.grains->armed[2]);
    EXPECT_EQ (rig.grains->hold[2], 10);

    rig.tank->setPickups (rig.tank->pickups, 0u);
    // The water is still high, but A and B have already taken this crest and C is off, so nothing
    // sounds.
    EXPECT_EQ (rig.grains->update (*rig.tank, false, false, crest, notes).count, 0);
    // Both the flag and the hold are cleared, so a pickup switched on again starts afresh. A,
    // which stayed on, keeps its state.
    EXPECT_FALSE (rig.grains->armed[2]);
    EXPECT_EQ (rig.grains->hold[2], 0);
    EXPECT_TRUE (rig.grains->armed[0]);
}

//==============================================================================
TEST (TankGrainsScatter, PlacesTheFixedPattern)
{
    TankGrains grains;
    // Leftovers from an earlier run, which scatter has to clear.
    grains.settledCount = 5;
    grains.settleCooldown = 3;
    grains.scatter();
    EXPECT_EQ (grains.grainCount, 156);
    EXPECT_EQ (grains.settledCount, 0);
    EXPECT_EQ (grains.settleCooldown, 0);
    EXPECT_NEAR (grains.grains[0].x, (13.0f / 156.0f - 0.5f) * 5.55f, 1e-5f);
    EXPECT_NEAR (grains.grains[0].y, 0.07f + (57.0f / 157.0f - 0.5f) * 5.55f, 1e-5f);
    // The column is (47 * 155 + 13) modulo 156: 7298 less 46 * 156 = 7176 leaves 122. That puts
    // the grain at 122 / 156 * 5.55 - 2.775, about 1.565, and the sine term shifts it by about
    // -0.061.
    EXPECT_NEAR (grains.grains[155].x, std::sin (155.0f) * 0.07f + ((47.0f * 155 + 13) - 46.0f * 156) / 156.0f * 5.55f - 0.5f * 5.55f, 1e-4f);
    // The same bound of 2.82 holds while grains move, as the gathering test below checks on each
    // tick.
    for (const auto& g : grains.grains)
    {
        EXPECT_LE (std::abs (g.x), 2.82f);
        EXPECT_LE (std::abs (g.y), 2.82f);
    }
}

TEST (TankGrainsUpdate, GrainsWaitForThePlateAndTheSwitch)
{
    Rig water;
    water.grains->update (*water.tank, false, true, crest, notes);
    EXPECT_EQ (water.grains->grainCount, 0);

    Rig plate (WaveTank::chladniPlate);
    plate.grains->update (*plate.tank, true, false, crest, notes);
    EXPECT_EQ (plate.grains->grainCount, 0);
    // Only with both flags true on a plate does the first update scatter the grains.
    plate.grains->update (*plate.tank, true, true, crest, notes);
    EXPECT_EQ (plate.grains->grainCount, 156);
}

TEST (TankGrainsUpdate, AQuietPlateMovesNoGrainButPickupsStillWork)
{
    Rig rig (WaveTank::chladniPlate);
    // A drive this low is too weak to move grains.
    rig.tank->plateDrive = 0.035f;
    rig.grains->update (*rig.tank, true, true, crest, notes);
    // Taken after the first update, because that one scatters the grains and would otherwise count
    // as movement.
    const auto before = rig.grains->grains;

    rig.setWater (0.05f);
    const auto batch = rig.grains->update (*rig.tank, true, true, crest, notes);
    EXPECT_EQ (batch.count, 2);
    EXPECT_EQ (batch.events[0].kind, 29);
    for (int i = 0; i < 156; ++i)
    {
        EXPECT_EQ (rig.grains->grains[(std::size_t) i].x, before[(std::size_t) i].x);
        EXPECT_EQ (rig.grains->grains[(std::size_t) i].y, before[(std::size_t) i].y);
    }
}

TEST (TankGrainsUpdate, GrainsGatherOnNodalLinesAndSoundSparingly)
{
    for (float frequency : { 75.0f, 138.0f, 270.0f })
    {
        Rig rig (WaveTank::chladniPlate);
        rig.tank->plateFrequency = frequency;
        // The drive is set once by hand. The tank is not stepped, so its surface stays flat and
        // the pickups stay silent, leaving settling grains as the only source of events.
        rig.tank->plateDrive = 0.73f;

        std::vector<int> settleTicks;
        for (int t = 0; t < 400; ++t)
        {
            const auto batch = rig.grains->update (*rig.tank, true, true, crest, notes);
            for (int i = 0; i < batch.count; ++i)
            {
                const auto& e = batch.events[(std::size_t) i];
                ASSERT_EQ (e.kind, 30);
                EXPECT_EQ (e.note, 69);
                EXPECT_FLOAT_EQ (e.energy, 3.2f);
                EXPECT_NEAR (e.speed, std::sqrt (3.2f), 1e-6f);
                // A grain may only sound where the plate hardly moves, that is, close to a nodal
                // line.
                EXPECT_LT (std::abs (rig.tank->plateDisplacementAt ({ e.x, e.y })), 0.065f);
                settleTicks.push_back (t);
            }
            for (const auto& g : rig.grains->grains)
            {
                ASSERT_LE (std::abs (g.x), 2.82f);
                ASSERT_LE (std::abs (g.y), 2.82f);
            }
        }

        // Guards the gap check below, which would pass without testing anything if no grain ever
        // settled.
        ASSERT_GT (settleTicks.size(), 3u) << frequency << " Hz";
        for (std::size_t i = 1; i < settleTicks.size(); ++i)
            EXPECT_GE (settleTicks[i] - settleTicks[i - 1], 8);

        int resting = 0;
        for (const auto& g : rig.grains->grains)
        {
            // A grain counts as resting once settle has passed 9. The counter stops at 11 at the
            // latest, and settledCount must agree with a fresh count over the grains.
            if (g.settle > 9)
            {
                ++resting;
                EXPECT_LT (std::abs (rig.tank->plateDisplacementAt ({ g.x, g.y })), 0.065f);
            }
            EXPECT_LE (g.settle, 11);
        }
        EXPECT_EQ (rig.grains->settledCount, resting);
        EXPECT_GT (resting, 40) << frequency << " Hz";
    }
}

//==============================================================================
TEST (PickupHistoryRing, WrapsAfter577AndCarriesTheEventMask)
{
    auto history = std::make_unique<PickupHistory>();
    // Kind 18 sets bit 1 and kind 20 sets bit 3, which gives 0b1010.
    history->noteEvent (18);
    history->noteEvent (20);
    history->noteEvent (29);  // not a tank event
    history->write ({ 1.0f, 0.0f, 0.0f, 0.0f });
    EXPECT_EQ (history->readings[0].events, 0b1010u);
    // The write hands the mask to the reading and clears it, so an event is marked on one reading
    // only.
    EXPECT_EQ (history->eventMask, 0);

    for (int n = 1; n < 600; ++n)
        history->write ({ (float) n, 0.0f, 0.0f, 0.0f });
    EXPECT_EQ (history->writeCounter, 600u);
    // writeCounter keeps counting while the slot wraps: write 599 lands in slot 599 - 577 = 22.
    // Slot 23 has not been reached a second time and still holds write 23.
    EXPECT_EQ (history->readings[22].heights[0], 599.0f);
    EXPECT_EQ (history->readings[23].heights[0], 23.0f);

    history->pickupChanged (2);
    // Stores the counter at the moment of the change, so a reader can tell which readings of this
    // pickup came before it.
    EXPECT_EQ (history->validFrom[2], 600u);
    history->clearTail();
    EXPECT_EQ (history->writeCounter, 0u);
    EXPECT_EQ (history->validFrom[2], 0u);
}
} // namespace
} // namespace kinetara
