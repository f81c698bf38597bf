// Wave Tank step: propagation and walls, the detectors, the Chladni plate and the listening path.
#include "lab/WaveTank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace kinetara
{
namespace
{
// Numbers that configure takes for the outline and the wall.
constexpr int ellipse = 2;
constexpr int steel = 2;
constexpr int rubber = 3;
constexpr float pi = 3.14159265358979f;

// Builds a tank on the heap with defaults for what a test does not care about. Dispersion is off
// unless a test asks for it.
std::unique_ptr<WaveTank> makeTank (int outline = ellipse, int geometry = 0, int wall = steel,
                                    float waveSpeed = 0.71f, float dispersion = 0.0f)
{
    auto tank = std::make_unique<WaveTank>();
    tank->configure (outline, wall, waveSpeed, 0.18f, geometry, 1.0f, dispersion);
    return tank;
}

struct Logged
{
    int tick, kind, zone;
    float energy, x, y;
};

// Steps the tank and flattens the batches into one list in order of firing. Ticks count from 0
// within each call, so a test that calls it repeatedly has to add its own offset.
std::vector<Logged> run (WaveTank& tank, int ticks, float sensitivity = 1.0f)
{
    std::vector<Logged> log;
    for (int t = 0; t < ticks; ++t)
    {
        const auto batch = tank.step (false, sensitivity);
        for (int i = 0; i < batch.count; ++i)
        {
            const auto& e = batch.events[(std::size_t) i];
            // The event carries no zone here, so it is worked out from the position.
            log.push_back ({ t, e.kind, WaveTank::zoneOf ({ e.x, e.y }), e.energy, e.x, e.y });
        }
    }
    return log;
}

int countKind (const std::vector<Logged>& log, int kind)
{
    int n = 0;
    for (const auto& e : log)
        n += e.kind == kind ? 1 : 0;
    return n;
}

// Independent mode sum, straight from the plate's definition.
float directPlate (float frequency, float x, float y)
{
    const int modes[7][2] = { { 1, 2 }, { 2, 2 }, { 1, 3 }, { 2, 3 }, { 1, 4 }, { 3, 3 }, { 3, 4 } };
    // Maps the plate from -2.94 to 2.94 onto 0 to 1, so each sine is zero on the plate's edge.
    const double u = (x + 2.94) / 5.88, w = (y + 2.94) / 5.88;
    double sum = 0.0;
    for (const auto& mode : modes)
    {
        const int m = mode[0], n = mode[1];
        // Each mode resonates at 15 * (m * m + n * n). At 150 Hz mode (1, 3) is exactly on
        // resonance with weight 1, while (2, 2), at 120 Hz, has a = 1.875 and a weight of about
        // 0.22.
        const double a = (frequency - 15.0 * (m * m + n * n)) * 0.0625;
        double shape = std::sin (n * pi * w) * std::sin (m * pi * u);
        // For m equal to n the two products are the same and the difference would be zero, so
        // modes (2, 2) and (3, 3) keep the plain product.
        if (m != n)
            shape = (shape - std::sin (n * pi * u) * std::sin (m * pi * w)) * 0.5;
        sum += shape / (a * a + 1.0);
    }
    return (float) sum;
}

//==============================================================================
TEST (WaveTankWalls, FreeWallKeepsAFlatSurfaceInvertingWallPullsItsEdgeDown)
{
    for (int wall : { rubber, steel })
    {
        auto tank = makeTank (0, 0, wall);
        // Only open cells are raised. Closed cells stay at 0, so what the corner does depends on
        // how the wall rule treats its closed neighbours.
        for (int n = 0; n < tank->openCellCount; ++n)
            tank->surface.height[(std::size_t) tank->openCells[(std::size_t) n]] = 0.1f;
        tank->step (false, 1.0f);

        const int corner = tank->openCells[0];  // the Square's corner: closed above and to the left
        ASSERT_EQ (tank->openMask[(std::size_t) corner], 1);
        // The grid is 42 cells wide, so k - 1 is the cell to the left and k - 42 the one above.
        ASSERT_EQ (tank->openMask[(std::size_t) corner - 1], 0);
        ASSERT_EQ (tank->openMask[(std::size_t) corner - 42], 0);
        // Row 14, column 20: far from the walls, where equal neighbours cancel out whatever the
        // wall is made of.
        const int middle = 14 * 42 + 20;

        EXPECT_NEAR (tank->surface.speed[(std::size_t) middle], 0.0f, 1e-7f);
        if (wall == rubber)
        {
            // The wall mirrors the water: nothing moves, a reflection keeps its sign.
            EXPECT_NEAR (tank->surface.speed[(std::size_t) corner], 0.0f, 1e-7f);
        }
        else
        {
            // Two closed neighbours each count as -h: lap = -4 h, with the wall's extra loss.
            const float expected = -4.0f * 0.1f * tank->waveCoefficient * tank->damping * tank->wallReflection;
            EXPECT_NEAR (tank->surface.speed[(std::size_t) corner], expected, 1e-6f);
        }
    }
}

struct StabilityCase
{
    int outline, geometry, wall;
    float waveSpeed, dispersion;
};

class WaveTankStability : public ::testing::TestWithParam<StabilityCase> {};

TEST_P (WaveTankStability, ExtremeSettingsStayBoundedAndClosedCellsStayDry)
{
    const auto& c = GetParam();
    auto tank = makeTank (c.outline, c.geometry, c.wall, c.waveSpeed, c.dispersion);
    // Six drops from x = -2 to 2, with y cycling through -0.3, 0 and 0.3 and the drop kind through
    // 0 to 3, so that several waves overlap.
    for (int n = 0; n < 6; ++n)
        tank->dropAt ({ -2.0f + 0.8f * (float) n, 0.3f * (float) (n % 3) - 0.3f }, n % 4, 2.0f);

    for (int t = 0; t < 400; ++t)
    {
        tank->step (false, 1.0f);
        // Listening runs at a finer rate than the step, so it is advanced several times per tick
        // and gets its own chance to blow up.
        for (int s = 0; s < 4; ++s)
            tank->readPickups();
    }

    float peak = 0.0f;
    for (int k = 0; k < WaveTank::cellCount; ++k)
    {
        // The surface, the listening field and a drop's own field share one layout and must obey
        // the same walls.
        for (const auto* f : { &tank->surface, &tank->listening, &tank->dropFields[0] })
        {
            const float h = f->height[(std::size_t) k];
            ASSERT_TRUE (std::isfinite (h));
            if (tank->openMask[(std::size_t) k] == 0)
            {
                ASSERT_EQ (h, 0.0f) << "closed cell " << k;
                ASSERT_EQ (f->speed[(std::size_t) k], 0.0f);
            }
            peak = std::max (peak, std::abs (h));
        }
    }
    EXPECT_LT (peak, 5.0f);
    // Without this a tank in which nothing moved would pass as stable.
    EXPECT_GT (peak, 0.0f);
}

// Pairs the fastest waves with different walls, outlines and geometries, and ends with the slowest
// waves at full dispersion.
INSTANTIATE_TEST_SUITE_P (Settings, WaveTankStability, ::testing::Values (
    StabilityCase { 2, 0, steel, 1.0f, 0.0f },
    StabilityCase { 2, 0, rubber, 1.0f, 1.0f },
    StabilityCase { 0, 3, 1, 1.0f, 1.0f },
    StabilityCase { 4, 2, 0, 1.0f, 0.4f },
    StabilityCase { 3, 1, rubber, 0.0f, 1.0f }));

//==============================================================================
TEST (WaveTankDetectors, NothingFiresDuringTheWarmUp)
{
    auto tank = makeTank();
    tank->dropAt ({ -4.3f, 0.0f }, 2, 2.0f);  // a strong pulse right at the wall
    tank->dropAt ({ -4.3f, 0.2f }, 2, 2.0f);
    // The first three steps stay silent even at high sensitivity, while warmUp counts them.
    for (int t = 1; t <= 3; ++t)
    {
        EXPECT_EQ (tank->step (false, 3.0f).count, 0) << "tick " << t;
        EXPECT_EQ (tank->warmUp, (std::uint32_t) t);
    }
    // The same water does fire afterwards, so the silence came from the warm-up and not from a
    // weak signal.
    EXPECT_GT (run (*tank, 30, 3.0f).size(), 0u);
}

// Kind 18 is a reflection, 19 a reinforcement and 20 a cancellation. The last two need waves from
// more than one drop, so a single drop bouncing off the walls may only give 18.
TEST (WaveTankDetectors, ASingleDropNeverInterferes)
{
    auto tank = makeTank();
    tank->dropAt ({ -1.0f, 0.4f }, 0, 2.0f);
    const auto log = run (*tank, 400, 3.0f);
    EXPECT_GT (countKind (log, 18), 0);
    EXPECT_EQ (countKind (log, 19), 0);
    EXPECT_EQ (countKind (log, 20), 0);
}

TEST (WaveTankDetectors, EqualDropsReinforceOppositeDropsCancel)
{
    auto same = makeTank();
    same->dropAt ({ -1.5f, 0.0f }, 0, 1.0f);
    same->dropAt ({ -1.5f, 0.0f }, 0, 1.0f);
    const auto sameLog = run (*same, 200);
    EXPECT_GT (countKind (sameLog, 19), 0);
    EXPECT_EQ (countKind (sameLog, 20), 0);

    auto opposite = makeTank();
    opposite->dropAt ({ -1.5f, 0.0f }, 0, 1.0f);
    // The two waves add up to nothing on the surface. The cancellation can still be heard because
    // the tank also keeps the waves of separate drops in dropFields.
    opposite->dropAt ({ -1.5f, 0.0f }, 0, -1.0f);
    const auto oppositeLog = run (*opposite, 200);
    EXPECT_EQ (countKind (oppositeLog, 19), 0);
    EXPECT_GT (countKind (oppositeLog, 20), 0);
    EXPECT_EQ (countKind (oppositeLog, 18), 0);  // the surface itself stays flat
}

TEST (WaveTankDetectors, EventsKeepTheirOrderHoldsAndRisingThresholds)
{
    auto tank = makeTank();
    const TankPoint spots[] = { { -3.0f, 0.5f }, { -2.6f, -0.4f }, { 0.0f, 1.0f }, { 0.4f, -1.2f }, { 2.8f, 0.0f }, { 3.1f, 0.9f } };
    std::vector<Logged> log;
    for (int round = 0; round < 3; ++round)
    {
        for (const auto& p : spots)
            tank->dropAt (p, round % 2, 1.5f);
        const auto part = run (*tank, 150, 2.0f);
        for (auto e : part)
        {
            // run starts counting at 0 each round. The offset keeps the gaps between events right
            // across rounds.
            e.tick += round * 150;
            log.push_back (e);
        }
    }
    ASSERT_GT (countKind (log, 18), 5);
    ASSERT_GT (countKind (log, 19), 5);
    ASSERT_GT (countKind (log, 20), 5);

    // Within a tick: reflections, reinforcements, cancellations, each zone 0, 1, 2 at most once.
    for (std::size_t i = 1; i < log.size(); ++i)
    {
        if (log[i].tick == log[i - 1].tick)
        {
            // The key rises strictly: kind 18 in zone 2 gives 56 and kind 19 in zone 0 gives 57.
            // An equal key would mean the same detector fired twice in one tick.
            EXPECT_LT (log[i - 1].kind * 3 + log[i - 1].zone, log[i].kind * 3 + log[i].zone);
        }
    }

    // Per detector: no event within its hold, and a later one only above its raised, decaying level.
    std::map<int, Logged> last;
    for (const auto& e : log)
    {
        // Nine detectors, three kinds by three zones: kind 20 in zone 1 is number 7.
        const int detector = (e.kind - 18) * 3 + e.zone;
        // Sensitivity divides the threshold. At the 2.0 used here a reflection has to exceed
        // 0.0305 and the other two kinds 0.0285.
        const float floor = (e.kind == 18 ? 0.061f : 0.057f) / 2.0f;
        // Reinforcements and cancellations report the square root of their strength, so it is
        // squared again before comparing.
        const float strength = e.kind == 18 ? e.energy : e.energy * e.energy;
        EXPECT_GT (strength, floor * 0.999f);

        if (const auto it = last.find (detector); it != last.end())
        {
            const int gap = e.tick - it->second.tick;
            EXPECT_GE (gap, e.kind == 18 ? 8 : 10) << "kind " << e.kind << " zone " << e.zone;
            const float before = it->second.kind == 18 ? it->second.energy : it->second.energy * it->second.energy;
            // The level left by the last event decays on each tick. A reflection of 0.2 fades to
            // about 0.122 after 8 ticks, so the next one has to exceed 1.1 times that, about
            // 0.134. The factor 0.999 allows for rounding.
            const float level = before * std::pow (e.kind == 18 ? 0.94f : 0.96f, (float) gap);
            EXPECT_GT (strength, level * (e.kind == 18 ? 1.1f : 1.16f) * 0.999f);
        }
        last[detector] = e;

        // The event sits on a cell centre.
        int column = 0, row = 0;
        ASSERT_TRUE (WaveTank::cellAt ({ e.x, e.y }, column, row));
        EXPECT_NEAR (WaveTank::cellCentre (column, row).x, e.x, 1e-5f);
    }
}

TEST (WaveTankDetectors, HigherSensitivityHearsMore)
{
    // Starts below zero so that the least sensitive pass may hear nothing at all.
    int previous = -1;
    for (float sensitivity : { 0.2f, 1.0f, 3.0f })
    {
        // A fresh tank for each pass, so that holds and raised levels from the last one do not
        // carry over.
        auto tank = makeTank();
        tank->dropAt ({ -1.0f, 0.2f }, 0, 0.8f);
        tank->dropAt ({ 1.2f, -0.3f }, 0, 0.8f);
        const int events = (int) run (*tank, 300, sensitivity).size();
        EXPECT_GT (events, previous) << "sensitivity " << sensitivity;
        previous = events;
    }
}

TEST (WaveTankDetectors, DropFieldsRetireAfterTwelveSeconds)
{
    auto tank = makeTank();
    tank->dropAt ({ 0.0f, 0.0f }, 0, 1.0f);
    for (int t = 0; t < 863; ++t)
        tank->step (false, 1.0f);
    // The age starts at 1 because 0 marks a field that is not running. After 863 steps it is 864,
    // and the next step retires the field. dropFieldCount does not go down when that happens.
    EXPECT_EQ (tank->dropFieldAges[0], 864u);
    tank->step (false, 1.0f);
    EXPECT_EQ (tank->dropFieldAges[0], 0u);
    EXPECT_EQ (tank->dropFieldCount, 1u);

    // Without running drop fields the detectors rest.
    const auto warm = tank->warmUp;
    tank->detectors[0].hold = 5;
    EXPECT_EQ (tank->step (false, 3.0f).count, 0);
    EXPECT_EQ (tank->warmUp, warm);
    EXPECT_EQ (tank->detectors[0].hold, 5);
}

//==============================================================================
TEST (WaveTankPlate, StepIsSilentAndTheSurfaceFollowsTheModes)
{
    auto tank = makeTank (ellipse, WaveTank::chladniPlate);
    tank->plateFrequency = 150.0f;
    // On the plate a drop raises the drive, here to 0.55, and does not start a wave.
    tank->dropAt ({ 0.0f, 0.0f }, 0, 1.0f);
    ASSERT_NEAR (tank->plateDrive, 0.55f, 1e-6f);

    const auto batch = tank->step (true, 3.0f);
    EXPECT_EQ (batch.count, 0);

    // While held, the drive first moves 13 percent of the way to 0.73, from 0.55 to 0.5734, and
    // then takes the loss. Swapping the two would give another value.
    const float drive = (0.55f + (0.73f - 0.55f) * 0.13f) * (0.997f - (1.0f - tank->damping) * 0.4f);
    EXPECT_NEAR (tank->plateDrive, drive, 1e-6f);
    // One step moves the phase by 150 / 3744 of a turn, about 0.2517 radians.
    const float phase = 2.0f * pi * 150.0f / 3744.0f;
    EXPECT_NEAR (tank->platePhases[0], phase, 1e-6f);

    // Every 37th open cell is enough. With rows at most 42 cells wide the samples drift across the
    // columns.
    for (int n = 0; n < tank->openCellCount; n += 37)
    {
        const int k = tank->openCells[(std::size_t) n];
        const auto c = WaveTank::cellCentre (k % 42, k / 42);
        EXPECT_NEAR (tank->surface.height[(std::size_t) k], directPlate (150.0f, c.x, c.y) * std::sin (phase) * drive, 1e-5f);
        // The height is written straight from the mode sum, so no wave speed builds up in the
        // surface.
        EXPECT_EQ (tank->surface.speed[(std::size_t) k], 0.0f);
    }

    // Held, the drive settles toward 0.73 less the plate's loss; released, it dies away.
    for (int t = 0; t < 400; ++t)
        EXPECT_EQ (tank->step (true, 1.0f).count, 0);
    EXPECT_GT (tank->plateDrive, 0.5f);
    EXPECT_LT (tank->plateDrive, 0.73f);
    float previous = tank->plateDrive;
    for (int t = 0; t < 50; ++t)
    {
        tank->step (false, 1.0f);
        EXPECT_LT (tank->plateDrive, previous);
        previous = tank->plateDrive;
        // The phase is wrapped into one turn around zero, so it does not grow and lose precision
        // over a long run.
        EXPECT_GE (tank->platePhases[0], -pi);
        EXPECT_LE (tank->platePhases[0], pi);
    }
}

TEST (WaveTankPlate, DisplacementIsTheModeSum)
{
    auto tank = makeTank (ellipse, WaveTank::chladniPlate);
    // Covers a tone below the lowest mode at 75 Hz, tones on the modes at 120 and 270 Hz, one
    // between modes, and one far above the highest at 375 Hz.
    for (float frequency : { 50.0f, 120.0f, 138.0f, 270.0f, 540.0f })
    {
        tank->plateFrequency = frequency;
        for (float x = -2.9f; x < 3.0f; x += 0.7f)
            for (float y = -2.9f; y < 3.0f; y += 0.9f)
                EXPECT_NEAR (tank->plateDisplacementAt ({ x, y }), directPlate (frequency, x, y), 2e-5f);
    }
}

TEST (WaveTankPlate, ListeningPlateReadsTheEnabledPickups)
{
    auto tank = makeTank (ellipse, WaveTank::chladniPlate);
    tank->plateFrequency = 150.0f;
    tank->dropAt ({ 0.0f, 0.0f }, 0, 1.0f);
    const auto r = tank->readPickups();
    // The listening plate advances its own phase, by 150 / 4800 of a turn for each reading, and
    // scales the result by the drive and 0.62.
    const float scale = std::sin (2.0f * pi * 150.0f / 4800.0f) * 0.55f * 0.62f;
    EXPECT_NEAR (r[0], directPlate (150.0f, -1.25f, 0.75f) * scale, 1e-5f);
    EXPECT_NEAR (r[1], directPlate (150.0f, 1.1f, -0.54f) * scale, 1e-5f);
    // C and D are off by default and read exactly 0, not a small value.
    EXPECT_EQ (r[2], 0.0f);
    EXPECT_EQ (r[3], 0.0f);
    EXPECT_NEAR (tank->plateDrive, 0.55f, 1e-6f);  // the listening plate does not wear the drive
}

//==============================================================================
TEST (WaveTankListening, ReadPickupsAdvancesOnlyTheListeningField)
{
    auto tank = makeTank();
    tank->setPickups (tank->pickups, 1u << 2);  // C on, D off
    tank->dropAt (tank->pickups[0], 0, 1.0f);
    // A copy taken after the drop, so that any change made by listening alone would show up.
    const auto surface = tank->surface.height;

    float loudest = 0.0f;
    for (int s = 0; s < 60; ++s)
    {
        const auto r = tank->readPickups();
        // A reading is the speed of the listening field at the pickup, not its height. Sampling
        // after the call must give the same value, because the field is advanced before it is
        // read.
        EXPECT_FLOAT_EQ (r[0], WaveTank::sampleField (tank->listening.speed, tank->pickups[0]));
        EXPECT_FLOAT_EQ (r[2], WaveTank::sampleField (tank->listening.speed, tank->pickups[2]));
        EXPECT_EQ (r[3], 0.0f);
        loudest = std::max (loudest, std::abs (r[0]));
    }
    EXPECT_GT (loudest, 0.01f);
    EXPECT_EQ (tank->surface.height, surface);
    EXPECT_EQ (tank->listening.sources[0].age, 0);  // 28 listening steps end a drop
}

TEST (WaveTankListening, PickupActivityIsBelowOneAndZeroOnStillWater)
{
    auto tank = makeTank();
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ (tank->pickupActivity (p), 0.0f);
    // An index outside 0 to 3 is answered with 0 and does not read past the pickups.
    EXPECT_EQ (tank->pickupActivity (-1), 0.0f);
    EXPECT_EQ (tank->pickupActivity (4), 0.0f);

    // The drop lands right on pickup B, so its activity rises clearly within the 40 ticks.
    tank->dropAt (tank->pickups[1], 2, 2.0f);
    float most = 0.0f;
    for (int t = 0; t < 40; ++t)
    {
        tank->step (false, 1.0f);
        const float a = tank->pickupActivity (1);
        EXPECT_GE (a, 0.0f);
        EXPECT_LT (a, 1.0f);
        most = std::max (most, a);
    }
    EXPECT_GT (most, 0.1f);
}
} // namespace
} // namespace kinetara
