// Wave Tank geometry and configuration: outlines, obstacles, masks, pickups, walls, drops and sources.
#include "lab/WavePose.h"
#include "lab/WaveTank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace kinetara
{
namespace
{
constexpr int ellipse = 2;
constexpr int steel = 2;

// The order here is outline, geometry, slit width, wall, while configure takes the wall second and
// the geometry fifth; two swapped int codes would still compile. The fixed settings give a
// waveCoefficient of (0.71 * 0.46 + 0.2)^2, about 0.277, because the last argument, the
// dispersion, is 0.
std::unique_ptr<WaveTank> makeTank (int outline = ellipse, int geometry = 0, float slitWidth = 1.0f, int wall = steel)
{
    auto tank = std::make_unique<WaveTank>();
    tank->configure (outline, wall, 0.71f, 0.18f, geometry, slitWidth, 0.0f);
    return tank;
}

// Adding up the mask gives a cell count because a wall entry is 1 and a free one 0. The wall test
// subtracts this sum from openCellCount, so another non-zero marker would break it.
int countWalls (const WaveTank& t)
{
    int n = 0;
    for (auto b : t.wallMask)
        n += b;
    return n;
}

//==============================================================================
struct OutlineCase
{
    int outline;
    TankPoint point;
    bool inside;
};

class OutlineTest : public ::testing::TestWithParam<OutlineCase> {};

TEST_P (OutlineTest, InsideTestMatchesTheShape)
{
    const auto& c = GetParam();
    EXPECT_EQ (WaveTank::insideOutline (c.outline, c.point), c.inside) << c.point.x << ", " << c.point.y;
}

// Pairs such as 2.94 and 2.95 pin an edge from both sides; the pentagon's bottom lies at 3.02 *
// 0.809 = 2.443, between 2.44 and 2.45. The ellipse refuses 3.5, 2.0 although 4.6 passes on its
// axis, so both coordinates have to count together. With NaN each ordered comparison is false, so
// a check that looks for points beyond the edge would let it in; it has to come out as outside.
INSTANTIATE_TEST_SUITE_P (Shapes, OutlineTest, ::testing::Values (
    OutlineCase { 0, { 2.94f, -2.94f }, true },   // Square corner
    OutlineCase { 0, { 2.95f, 0.0f }, false },
    OutlineCase { 1, { 0.0f, 2.97f }, true },      // Circle
    OutlineCase { 1, { 2.15f, 2.15f }, false },    // radius 3.04
    OutlineCase { 2, { 4.6f, 0.0f }, true },       // Ellipse long axis
    OutlineCase { 2, { 0.0f, 2.81f }, false },
    OutlineCase { 2, { 3.5f, 2.0f }, false },
    OutlineCase { 3, { 0.0f, -3.01f }, true },     // Pentagon apex (y grows downwards)
    OutlineCase { 3, { 0.0f, 2.44f }, true },      // flat bottom edge at 3.02 cos 36
    OutlineCase { 3, { 0.0f, 2.45f }, false },
    OutlineCase { 4, { 2.77f, 0.0f }, true },      // Hexagon flat side at 3.2 cos 30
    OutlineCase { 4, { 2.78f, 0.0f }, false },
    OutlineCase { 4, { 0.0f, 3.01f }, true },
    OutlineCase { 5, { 0.0f, 0.0f }, false },      // unknown outline holds nothing
    OutlineCase { 2, { std::numeric_limits<float>::quiet_NaN(), 0.0f }, false }));

struct ObstacleCase
{
    int geometry;
    TankPoint point;
    float slitWidth;
    bool blocked;
};

class ObstacleTest : public ::testing::TestWithParam<ObstacleCase> {};

TEST_P (ObstacleTest, BarrierColumnBlocksByGeometry)
{
    const auto& c = GetParam();
    EXPECT_EQ (WaveTank::insideObstacle (c.geometry, c.point, c.slitWidth), c.blocked)
        << "geometry " << c.geometry << " at " << c.point.x << ", " << c.point.y;
}

// The column reaches 0.12619 to either side of x = 0.12, from -0.00619 to 0.24619, so -0.005 is
// blocked and 0.25 is free. At width 1.0 the single slit is open at 0.38 and shut at -0.40; width
// 1.6 opens 0.6 as well. The last three rows test a point in the column's place with geometries
// that put no barrier there.
INSTANTIATE_TEST_SUITE_P (Geometries, ObstacleTest, ::testing::Values (
    ObstacleCase { 1, { 0.12f, 0.38f }, 1.0f, false },  // inside the single slit
    ObstacleCase { 1, { 0.12f, -0.40f }, 1.0f, true },
    ObstacleCase { 1, { 0.12f, 0.6f }, 1.6f, false },   // wider slit
    ObstacleCase { 1, { 0.25f, 2.0f }, 1.0f, false },   // beside the column
    ObstacleCase { 1, { -0.005f, 2.0f }, 1.0f, true },  // column edge 0.12 - 0.12619
    ObstacleCase { 2, { 0.12f, 0.9f }, 1.0f, false },   // centre of a double slit
    ObstacleCase { 2, { 0.12f, -1.1f }, 1.0f, false },
    ObstacleCase { 2, { 0.12f, 1.2f }, 1.0f, true },
    ObstacleCase { 2, { 0.12f, 0.0f }, 1.0f, true },    // between the slits
    ObstacleCase { 4, { 0.12f, 0.0f }, 1.0f, true },    // solid barrier
    ObstacleCase { 4, { 0.3f, 0.0f }, 1.0f, false },
    ObstacleCase { 0, { 0.12f, 0.0f }, 1.0f, false },
    ObstacleCase { 3, { 0.12f, 0.0f }, 1.0f, false },
    ObstacleCase { 5, { 0.12f, 0.0f }, 1.0f, false }));

//==============================================================================
TEST (WaveTankGrid, CellCentresAndPointLookupAgree)
{
    // cellCentre takes the column first and the row second. A cell is 10 / 42, about 0.238, on
    // each side, so 28 rows make y run from -3.333 to 3.333.
    EXPECT_FLOAT_EQ (WaveTank::cellCentre (0, 0).x, -5.0f + 0.5f * 10.0f / 42.0f);
    EXPECT_FLOAT_EQ (WaveTank::cellCentre (41, 27).y, 10.0f / 3.0f - 0.5f * 10.0f / 42.0f);

    for (int i = 0; i < WaveTank::rows; i += 3)
        for (int j = 0; j < WaveTank::columns; j += 5)
        {
            int column = -1, row = -1;
            ASSERT_TRUE (WaveTank::cellAt (WaveTank::cellCentre (j, i), column, row));
            EXPECT_EQ (column, j);
            EXPECT_EQ (row, i);
        }

    int column = 0, row = 0;
    // These points miss the grid by 0.1 and by 0.007. Infinity has to be turned away before any
    // conversion to int, which is undefined for a value that does not fit.
    EXPECT_FALSE (WaveTank::cellAt ({ -5.1f, 0.0f }, column, row));
    EXPECT_FALSE (WaveTank::cellAt ({ 0.0f, 3.34f }, column, row));
    EXPECT_FALSE (WaveTank::cellAt ({ std::numeric_limits<float>::infinity(), 0.0f }, column, row));
}

TEST (WaveTankGrid, SampleFieldInterpolatesAndClampsAtTheEdges)
{
    auto grid = std::make_unique<std::array<float, WaveTank::cellCount>>();
    // Each value names its own cell: column 10 of row 5 holds 510. Halfway to the next column and
    // row the result must be 10.5 + 100 * 5.5 = 560.5.
    for (int i = 0; i < WaveTank::rows; ++i)
        for (int j = 0; j < WaveTank::columns; ++j)
            (*grid)[(std::size_t) (i * WaveTank::columns + j)] = (float) j + 100.0f * (float) i;

    // A plane is reproduced exactly between the cell centres.
    const auto a = WaveTank::cellCentre (10, 5), b = WaveTank::cellCentre (11, 6);
    EXPECT_NEAR (WaveTank::sampleField (*grid, a), 510.0f, 1e-3f);
    EXPECT_NEAR (WaveTank::sampleField (*grid, { (a.x + b.x) / 2, (a.y + b.y) / 2 }), 560.5f, 1e-3f);

    // Beyond the outer cell centres the value stays at the edge.
    EXPECT_NEAR (WaveTank::sampleField (*grid, { -9.0f, WaveTank::cellCentre (0, 3).y }), 300.0f, 1e-3f);
    // The fraction between the last two centres stops at 0.999 on both axes: 40.999 from the
    // columns and 2699.9 from the rows, together 2740.899. The tolerance of 0.05 is tight enough
    // to tell that from the corner cell's own 2741.
    EXPECT_NEAR (WaveTank::sampleField (*grid, { 9.0f, 9.0f }), 41.0f * 0.999f + 40.0f * 0.001f + 2700.0f * 0.999f + 2600.0f * 0.001f, 0.05f);
    EXPECT_TRUE (std::isfinite (WaveTank::sampleField (*grid, { std::numeric_limits<float>::quiet_NaN(), 0.0f })));
}

//==============================================================================
TEST (WaveTankRecord, DefaultsAndCopy)
{
    auto tank = std::make_unique<WaveTank>();
    // A new tank is not built until configure is called, yet its settings already have values.
    // Mask 3 sets bits 0 and 1, the pickups A and B. ParameterIdsTest.cpp expects the same
    // positions from defaultPickupPositions, so a changed default touches both tests.
    EXPECT_FALSE (tank->built);
    EXPECT_EQ (tank->outline, 0);
    EXPECT_EQ (tank->pickupMask, 3u);
    EXPECT_EQ (tank->pickups[0], (TankPoint { -1.25f, 0.75f }));
    EXPECT_EQ (tank->pickups[3], (TankPoint { 2.1f, 0.94f }));
    EXPECT_FLOAT_EQ (tank->plateFrequency, 138.0f);
    EXPECT_FLOAT_EQ (tank->waveCoefficient, 0.25f);
    EXPECT_FLOAT_EQ (tank->movingToneSpeed, 0.56f);

    // A copy is a whole, independent tank.
    tank->configure (ellipse, steel, 0.71f, 0.18f, 0, 1.0f, 0.0f);
    tank->dropAt ({ 0.0f, 0.0f }, 0, 1.0f);
    for (int t = 0; t < 5; ++t)
        tank->step (false, 1.0f);
    // Taken in the middle of a run, the copy must carry on exactly as the original does. Both then
    // do the same arithmetic from the same state, so the fields are compared for equality and not
    // within a tolerance.
    auto copy = std::make_unique<WaveTank> (*tank);
    tank->step (false, 1.0f);
    copy->step (false, 1.0f);
    EXPECT_EQ (copy->surface.height, tank->surface.height);
    EXPECT_EQ (copy->dropFields[0].speed, tank->dropFields[0].speed);

    auto pose = std::make_unique<WavePose>();
    EXPECT_EQ (pose->tank, 2);
    EXPECT_EQ (pose->waveExperiment, 0);
    EXPECT_FALSE (pose->stored);
    EXPECT_FALSE (pose->waveTank.built);
}

TEST (WaveTankMasks, RebuildOpensOnlyInteriorCellsInsideTheOutlineInOrder)
{
    for (int outline = 0; outline < 5; ++outline)
    {
        for (int geometry : { 0, 1, 2, 4 })
        {
            auto tank = makeTank (outline, geometry);
            ASSERT_GT (tank->openCellCount, 300);
            int previous = -1, opened = 0;
            for (int n = 0; n < tank->openCellCount; ++n)
            {
                const int k = tank->openCells[(std::size_t) n];
                const int j = k % WaveTank::columns, i = k / WaveTank::columns;
                EXPECT_GT (k, previous);
                // The outer ring stays closed, so an open cell has a neighbour in the arrays on
                // all four sides: k - 1, k + 1, k - 42 and k + 42 stay within range.
                EXPECT_TRUE (j >= 1 && j <= 40 && i >= 1 && i <= 26);
                const auto c = WaveTank::cellCentre (j, i);
                EXPECT_TRUE (WaveTank::insideOutline (outline, c));
                EXPECT_FALSE (WaveTank::insideObstacle (geometry, c, 1.0f));
                previous = k;
            }
            for (auto b : tank->openMask)
                opened += b;
            EXPECT_EQ (opened, tank->openCellCount);
        }
    }
}

TEST (WaveTankMasks, RefractionSlowsOneSide)
{
    auto tank = makeTank (ellipse, 3);
    for (int n = 0; n < tank->openCellCount; ++n)
    {
        const int k = tank->openCells[(std::size_t) n];
        const auto c = WaveTank::cellCentre (k % WaveTank::columns, k / WaveTank::columns);
        // The slanted line x = 0.46 * y through the centre of the tank divides the two media. Open
        // cells to its right get 0.43, the others keep 1.
        EXPECT_FLOAT_EQ (tank->mediumFactor[(std::size_t) k], c.x - 0.46f * c.y > 0.0f ? 0.43f : 1.0f);
    }
    auto open = makeTank (ellipse, 0);
    // Column 30 of row 14 has its centre at 2.262, 0.119, to the right of the dividing line.
    // Geometry 3 would give it 0.43, so the 1 shows that geometry 0 leaves the medium alone.
    EXPECT_FLOAT_EQ (open->mediumFactor[(std::size_t) (14 * 42 + 30)], 1.0f);
}

//==============================================================================
TEST (WaveTankConfigure, CoefficientsFollowTheSettings)
{
    struct Case
    {
        int wall;
        float reflection, sign;
    };
    const Case cases[] = { { 0, 0.935f, -1.0f }, { 1, 0.993f, -1.0f }, { 2, 0.999f, -1.0f }, { 3, 0.81f, 1.0f } };

    for (const auto& c : cases)
    {
        auto tank = std::make_unique<WaveTank>();
        // A dispersion of 0.5 makes the divisor 1.2, whereas 0 would leave it at 1 and hide a
        // mistake in that term. Speed is 0.5266 / 1.2 = 0.4388 and the tank stores its square,
        // 0.1926; the damping comes to 0.99935 - 0.00576 = 0.99359.
        tank->configure (ellipse, c.wall, 0.71f, 0.18f, 0, 1.0f, 0.5f);
        const float speed = (0.71f * 0.46f + 0.2f) / (0.5f * 0.4f + 1.0f);
        EXPECT_NEAR (tank->waveCoefficient, speed * speed, 1e-6f);
        EXPECT_NEAR (tank->damping, 0.99935f - 0.18f * 0.032f, 1e-6f);
        EXPECT_FLOAT_EQ (tank->wallReflection, c.reflection);
        EXPECT_FLOAT_EQ (tank->wallSign, c.sign);
        EXPECT_FLOAT_EQ (tank->dispersion, 0.5f);
    }
}

TEST (WaveTankConfigure, RebuildsOnlyWhenTheShapeChanges)
{
    auto tank = std::make_unique<WaveTank>();
    // configure returns true when it has rebuilt the masks, which also wipes the waves, and false
    // when the shape stayed the same. The calls build on each other, since each is compared with
    // the settings left by the one before.
    EXPECT_TRUE (tank->configure (ellipse, steel, 0.71f, 0.18f, 0, 1.0f, 0.0f));   // first call always builds
    EXPECT_FALSE (tank->configure (ellipse, steel, 0.71f, 0.18f, 0, 1.0f, 0.0f));
    EXPECT_FALSE (tank->configure (ellipse, 0, 0.2f, 0.9f, 0, 1.0f, 0.3f));        // coefficients only

    tank->dropAt ({ 0.0f, 0.0f }, 0, 1.0f);
    tank->step (false, 1.0f);
    EXPECT_TRUE (tank->configure (1, steel, 0.71f, 0.18f, 0, 1.0f, 0.0f));          // outline
    EXPECT_EQ (tank->surface.sources[0].age, 0);                                    // waves cleared
    EXPECT_EQ (tank->dropFieldCount, 0u);
    EXPECT_TRUE (tank->configure (1, steel, 0.71f, 0.18f, 4, 1.0f, 0.0f));          // geometry
}

TEST (WaveTankConfigure, SlitWidthRebuildsOnlyTheSlitGeometries)
{
    for (int geometry = 0; geometry <= 5; ++geometry)
    {
        auto tank = makeTank (ellipse, geometry, 1.0f);
        const int before = tank->openCellCount;
        // Nothing but the width changes, from 1.0 to 1.6, so a rebuild can have no other cause.
        // Geometries without a slit return false but still store the new width.
        const bool rebuilt = tank->configure (ellipse, steel, 0.71f, 0.18f, geometry, 1.6f, 0.0f);
        EXPECT_EQ (rebuilt, geometry == 1 || geometry == 2) << "geometry " << geometry;
        EXPECT_FLOAT_EQ (tank->slitWidth, 1.6f);
        if (geometry == 1 || geometry == 2)
        {
            EXPECT_GT (tank->openCellCount, before);  // the wider slit opens cells
        }
        else
        {
            EXPECT_EQ (tank->openCellCount, before);
        }
    }
}

//==============================================================================
TEST (WaveTankPickups, DefaultPickupsAreOpenOnTheDefaultTank)
{
    auto tank = makeTank();
    for (int p = 0; p < WaveTank::pickupCount; ++p)
        EXPECT_TRUE (tank->isOpenPoint (tank->pickups[(std::size_t) p])) << "pickup " << p;
}

TEST (WaveTankPickups, MaskKeepsAAndBAndPlacementSnaps)
{
    struct Case
    {
        std::uint32_t given, kept;
    };
    // Bits 0 and 1 are forced on and bits above 3 dropped, so kept is (given & 15) | 3: 12 becomes
    // 15, and 0xF0 becomes 0 | 3 = 3.
    for (const auto c : { Case { 0, 3 }, Case { 4, 7 }, Case { 8, 11 }, Case { 12, 15 }, Case { 0xF0, 3 } })
    {
        auto tank = makeTank();
        tank->setPickups (tank->pickups, c.given);
        EXPECT_EQ (tank->pickupMask, c.kept) << c.given;
    }

    auto tank = makeTank();
    std::array<TankPoint, 4> positions = tank->pickups;
    EXPECT_FALSE (tank->setPickups (positions, 3));  // nothing changes

    // A far outside A goes to the nearest open cell whatever the distance; C, switched off, keeps
    // the given position even outside the water.
    positions[0] = { -4.9f, -3.2f };
    positions[2] = { 4.9f, 3.2f };
    EXPECT_TRUE (tank->setPickups (positions, 3));
    EXPECT_TRUE (tank->isOpenPoint (tank->pickups[0]));
    EXPECT_LT (tank->pickups[0].x, -1.5f);
    EXPECT_EQ (tank->pickups[2], positions[2]);
    // The comparison uses the position after snapping. Compared raw, the request for A would
    // differ from the stored point and count as a change on every call.
    EXPECT_FALSE (tank->setPickups (positions, 3));  // the snapped position is stable

    // Switched on, C snaps too.
    EXPECT_TRUE (tank->setPickups (positions, 4));
    EXPECT_TRUE (tank->isOpenPoint (tank->pickups[2]));
    EXPECT_EQ (tank->pickupMask, 7u);
}

TEST (WaveTankPickups, SnappingHasAReachPickupsDoNot)
{
    auto tank = makeTank (0);  // Square: open up to |x|, |y| 2.94

    TankPoint inside { 0.3f, 0.2f };
    EXPECT_TRUE (tank->snapToOpenCell (inside));
    EXPECT_EQ (inside, (TankPoint { 0.3f, 0.2f }));

    TankPoint near { 3.2f, 0.0f };
    ASSERT_TRUE (tank->snapToOpenCell (near));
    EXPECT_TRUE (tank->isOpenPoint (near));
    // Column 32 has its centre at 2.738 and column 33 at 2.976, past the edge, so the point moves
    // 0.46 to the left. The y value is not compared because 0 lies midway between the centres of
    // rows 13 and 14.
    EXPECT_NEAR (near.x, WaveTank::cellCentre (32, 0).x, 1e-5f);  // last column inside 2.94

    TankPoint far { 4.6f, 3.2f };
    // The nearest open centre, 2.738, 2.738, is about 1.92 away and out of reach. A refused point
    // keeps its value.
    EXPECT_FALSE (tank->snapToOpenCell (far));
    EXPECT_EQ (far, (TankPoint { 4.6f, 3.2f }));

    std::array<TankPoint, 4> positions = tank->pickups;
    positions[1] = far;
    // The same far point is still placed when given as pickup B, since setPickups searches without
    // that limit: a pickup that is on must end up in open water.
    tank->setPickups (positions, 3);
    EXPECT_TRUE (tank->isOpenPoint (tank->pickups[1]));
}

//==============================================================================
TEST (WaveTankWalls, ShortSegmentsAreRefused)
{
    auto tank = makeTank();
    EXPECT_FALSE (tank->drawWall ({ 0.0f, 0.0f }, { 0.09f, 0.0f }, true));
    // Both axes count towards the length: 0.06 on each gives sqrt(0.0072) = 0.085, still too
    // short.
    EXPECT_FALSE (tank->drawWall ({ 1.0f, 1.0f }, { 1.06f, 1.06f }, true));  // length 0.085
    EXPECT_FALSE (tank->drawWall ({ 0.0f, 0.0f }, { std::numeric_limits<float>::quiet_NaN(), 1.0f }, true));
    EXPECT_EQ (countWalls (*tank), 0);
}

TEST (WaveTankWalls, DrawnWallsCloseCellsNearTheSegmentInsideTheOutline)
{
    auto tank = makeTank();
    const int open = tank->openCellCount;
    tank->dropAt ({ -2.0f, 0.0f }, 0, 1.0f);

    // Without rebuild the masks wait.
    EXPECT_TRUE (tank->drawWall ({ 1.0f, -4.0f }, { 1.0f, 4.0f }, false));
    const int walls = countWalls (*tank);
    EXPECT_GT (walls, 10);
    EXPECT_EQ (tank->openCellCount, open);
    EXPECT_NE (tank->surface.sources[0].age, 0);

    for (int k = 0; k < WaveTank::cellCount; ++k)
    {
        if (tank->wallMask[(std::size_t) k] == 0)
            continue;
        const auto c = WaveTank::cellCentre (k % 42, k / 42);
        EXPECT_TRUE (WaveTank::insideOutline (ellipse, c));  // the segment ran past the ellipse
        // 0.028911564 is the square of about 0.17, the limit for the distance between a wall
        // cell's centre and the segment. Around x = 1 that takes in columns 24 and 25, with
        // centres at 0.833 and 1.071, but not column 26 at 1.310. The vertical segment is longer
        // than the tank is high, so the distance in x is the whole distance.
        EXPECT_LT ((c.x - 1.0f) * (c.x - 1.0f), 0.028911564f);
    }

    tank->rebuild();
    // The subtraction works out because each wall cell was open before; one marked on a closed
    // cell would count in walls without closing anything.
    EXPECT_EQ (tank->openCellCount, open - walls);
    EXPECT_EQ (tank->surface.sources[0].age, 0);
    EXPECT_FALSE (tank->isOpenPoint ({ 1.0f, 0.0f }));

    // The mask is copied first, as clearWalls wipes the tank's own. Neither clearWalls nor
    // setWalls needs a rebuild call after it: the open count follows at once.
    auto mask = tank->wallMask;
    tank->clearWalls();
    EXPECT_EQ (tank->openCellCount, open);
    tank->setWalls (mask);
    EXPECT_EQ (tank->openCellCount, open - walls);
}

//==============================================================================
TEST (WaveTankSources, DropPutsOneSourceEverywhereAndTheNinthReusesTheFirstDropField)
{
    auto tank = makeTank();
    tank->dropAt ({ 4.9f, 3.0f }, 0, 1.0f);  // outside the water
    EXPECT_EQ (tank->dropFieldCount, 0u);

    // No step runs between the drops, so all nine are still in their first tick. Drop n goes to
    // drop field n % 8; the ninth, n = 8, lands in field 0 at x = -2.0 + 3.2 = 1.2 and leaves 1 as
    // the next field.
    for (int n = 0; n < 9; ++n)
        tank->dropAt ({ -2.0f + 0.4f * (float) n, 0.0f }, n % 4, 1.0f);

    EXPECT_EQ (tank->dropFieldCount, 8u);
    EXPECT_EQ (tank->nextDropField, 1u);
    EXPECT_FLOAT_EQ (tank->dropFields[0].sources[0].base.x, -2.0f + 0.4f * 8.0f);  // the ninth
    EXPECT_FLOAT_EQ (tank->dropFields[1].sources[0].base.x, -2.0f + 0.4f * 1.0f);
    for (int f = 0; f < 8; ++f)
    {
        EXPECT_EQ (tank->dropFieldAges[(std::size_t) f], 1u);
        EXPECT_EQ (tank->dropFields[(std::size_t) f].sources[1].age, 0);
    }

    int running = 0;
    for (const auto& s : tank->surface.sources)
        running += s.age != 0 ? 1 : 0;
    EXPECT_EQ (running, 9);
    EXPECT_EQ (tank->listening.sources[8].type, 0);
    EXPECT_EQ (tank->surface.sources[3].type, 3);
}

TEST (WaveTankSources, AFullFieldReplacesItsOldestSource)
{
    auto tank = makeTank();
    for (int n = 0; n < 12; ++n)
    {
        // The step after each drop gives the sources different ages; without it there would be no
        // oldest one. After the loop the first drop has run for 12 steps and the last for one, all
        // well within 96 ticks, so no slot has come free and the next drop has to replace one.
        tank->dropAt ({ 0.0f, 0.0f }, 1, 0.5f);  // sine bursts last 96 ticks
        tank->step (false, 1.0f);
    }
    tank->dropAt ({ -1.0f, 0.0f }, 2, 0.5f);
    EXPECT_EQ (tank->surface.sources[0].type, 2);  // the first one was the oldest
    EXPECT_EQ (tank->surface.sources[1].type, 1);
}

TEST (WaveTankSources, CellsAreTheOpenNeighbourhoodWeightedByDistance)
{
    auto tank = makeTank();
    const TankPoint centre { -0.5f, 0.3f };
    tank->dropAt (centre, 0, 1.0f);
    const auto& s = tank->surface.sources[0];
    // All 25 cells of the neighbourhood are open here. The nearest centre, -0.595, 0.357, is at a
    // squared distance of 0.0123 and weighs exp(-0.099), about 0.91, hence the bound of 0.8 below.
    ASSERT_EQ (s.cellCount, 25);
    float strongest = 0.0f;
    for (int c = 0; c < s.cellCount; ++c)
    {
        const int k = s.cells[(std::size_t) c];
        const auto p = WaveTank::cellCentre (k % 42, k / 42);
        const float r2 = (p.x - centre.x) * (p.x - centre.x) + (p.y - centre.y) * (p.y - centre.y);
        EXPECT_NEAR (s.weights[(std::size_t) c], std::exp (-r2 / 0.12471656f), 1e-6f);
        EXPECT_EQ (tank->openMask[(std::size_t) k], 1);
        strongest = std::max (strongest, s.weights[(std::size_t) c]);
    }
    EXPECT_GT (strongest, 0.8f);

    // Next to the wall only the open part of the neighbourhood takes part.
    tank->dropAt ({ -4.55f, 0.0f }, 0, 1.0f);
    const auto& edge = tank->surface.sources[1];
    EXPECT_GT (edge.cellCount, 0);
    EXPECT_LT (edge.cellCount, 25);
}

TEST (WaveTankSources, ChladniDropsOnlyRaiseTheDriveUpToItsCap)
{
    auto tank = makeTank (ellipse, WaveTank::chladniPlate);
    tank->dropAt ({ 0.0f, 0.0f }, 0, 0.5f);
    EXPECT_NEAR (tank->plateDrive, 0.275f, 1e-6f);
    EXPECT_EQ (tank->surface.sources[0].age, 0);
    EXPECT_EQ (tank->dropFieldCount, 0u);

    // Negative strengths are in the list because they must not pull the drive down: after -1e9 it
    // still stands at the cap.
    for (float strength : { 2.0f, -3.0f, 1000.0f, -1e9f })
    {
        tank->dropAt ({ 0.0f, 0.0f }, 0, strength);
        EXPECT_LE (tank->plateDrive, 1.2f);
    }
    EXPECT_FLOAT_EQ (tank->plateDrive, 1.2f);

    // NaN has to be stopped before it reaches the drive, since later sums could not turn it back
    // into a number.
    tank->dropAt ({ 0.0f, 0.0f }, 0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (tank->plateDrive, 1.2f);
}

TEST (WaveTankSources, OscillatorBurstsAreClampedAndRefusedWhereTheyCannotRun)
{
    struct Case
    {
        float frequency, phase, strength, duration;
        float wantFrequency, wantPhase, wantStrength;
        int wantTicks;
    };
    // Each row gives the four inputs and then what is stored. Frequency is held to 1 to 8, phase
    // to -180 to 180, strength to at most 1. Duration is held to 0.25 to 4 and becomes ticks at 72
    // per unit: 10 gives 4 * 72 = 288, 0.1 gives 0.25 * 72 = 18, and 1.01 gives 72.72, rounded to
    // 73.
    const Case cases[] = {
        { 3.0f, 0.0f, 0.75f, 2.0f, 3.0f, 0.0f, 0.75f, 144 },
        { 20.0f, 500.0f, 3.0f, 10.0f, 8.0f, 180.0f, 1.0f, 288 },
        { 0.1f, -500.0f, 0.2f, 0.1f, 1.0f, -180.0f, 0.2f, 18 },
        { 2.5f, 45.0f, 0.5f, 1.01f, 2.5f, 45.0f, 0.5f, 73 },
    };
    for (const auto& c : cases)
    {
        auto tank = makeTank();
        ASSERT_TRUE (tank->addSource ({ -1.45f, 0.0f }, c.frequency, c.phase, c.strength, c.duration));
        const auto& s = tank->surface.sources[0];
        EXPECT_EQ (s.type, 4);
        // A new source starts at age 1 because 0 marks a free slot.
        EXPECT_EQ (s.age, 1);
        EXPECT_FLOAT_EQ (s.frequency, c.wantFrequency);
        EXPECT_FLOAT_EQ (s.phase, c.wantPhase);
        EXPECT_FLOAT_EQ (s.strength, c.wantStrength);
        EXPECT_EQ (s.duration, c.wantTicks);
        EXPECT_EQ (tank->dropFieldCount, 1u);
    }

    auto tank = makeTank();
    EXPECT_FALSE (tank->addSource ({ 4.9f, 3.0f }, 3.0f, 0.0f, 0.7f, 2.0f));  // not water
    EXPECT_FALSE (tank->addSource ({ 0.0f, 0.0f }, 3.0f, 0.0f, 0.0f, 2.0f));  // no strength
    EXPECT_FALSE (tank->addSource ({ 0.0f, 0.0f }, std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.7f, 2.0f));
    auto plate = makeTank (ellipse, WaveTank::chladniPlate);
    EXPECT_FALSE (plate->addSource ({ 0.0f, 0.0f }, 3.0f, 0.0f, 0.7f, 2.0f));
}

TEST (WaveTankSources, BurstEndsAfterItsDuration)
{
    auto tank = makeTank();
    ASSERT_TRUE (tank->addSource ({ 0.0f, 0.0f }, 3.0f, 0.0f, 1.0f, 0.25f));  // 18 ticks
    for (int t = 0; t < 17; ++t)
        tank->step (false, 1.0f);
    // The burst counts as being in its first tick from the start, so 17 steps bring it to its 18th
    // and last, and one more step frees the slot.
    EXPECT_NE (tank->surface.sources[0].age, 0);
    tank->step (false, 1.0f);
    EXPECT_EQ (tank->surface.sources[0].age, 0);
}

TEST (WaveTankSources, MovingToneTravelsAndStopsAtAWall)
{
    auto tank = makeTank (ellipse, 4);  // solid barrier at x = 0.12
    TankPoint where;
    EXPECT_FALSE (tank->movingSourcePosition (where));

    tank->dropAt ({ -1.5f, 0.0f }, 3, 1.0f);
    ASSERT_TRUE (tank->movingSourcePosition (where));
    EXPECT_FLOAT_EQ (where.x, -1.5f);

    float last = where.x;
    for (int t = 0; t < 150; ++t)
    {
        tank->step (false, 1.0f);
        ASSERT_TRUE (tank->movingSourcePosition (where));
        EXPECT_GE (where.x, last);
        last = where.x;
    }
    // The barrier's left edge is at about -0.006. The second bound, -0.3, shows that the tone
    // travelled and was not held where it began.
    EXPECT_LT (where.x, 0.12f - 0.126f);  // held in front of the barrier
    EXPECT_GT (where.x, -0.3f);
    EXPECT_FLOAT_EQ (where.y, 0.0f);

    // The count goes on from 150, so this loop ends after 194 steps in all and the step below is
    // the 195th.
    for (int t = 150; t < 194; ++t)
        tank->step (false, 1.0f);
    EXPECT_TRUE (tank->movingSourcePosition (where));  // still sounding where it stopped
    tank->step (false, 1.0f);
    EXPECT_FALSE (tank->movingSourcePosition (where));  // 195 ticks are over
}

TEST (WaveTankSources, ClearWavesEmptiesEverythingButTheShape)
{
    auto tank = makeTank();
    for (int n = 0; n < 3; ++n)
        tank->dropAt ({ -1.0f + (float) n, 0.0f }, 0, 1.0f);
    for (int t = 0; t < 20; ++t)
        tank->step (false, 1.0f);
    tank->detectors[4] = { 0.5f, 3 };
    const int open = tank->openCellCount;

    tank->clearWaves();
    for (auto h : tank->surface.height)
        ASSERT_EQ (h, 0.0f);
    EXPECT_EQ (tank->listening.sources[0].age, 0);
    EXPECT_EQ (tank->dropFields[1].height[600], 0.0f);
    EXPECT_EQ (tank->dropFieldCount, 0u);
    EXPECT_EQ (tank->nextDropField, 0u);
    EXPECT_EQ (tank->warmUp, 0u);
    EXPECT_EQ (tank->detectors[4].hold, 0);
    EXPECT_EQ (tank->dropFieldAges[0], 0u);
    EXPECT_EQ (tank->openCellCount, open);
}
} // namespace
} // namespace kinetara
