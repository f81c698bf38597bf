/*
 * Simulates water waves on a grid, or a vibrating plate in their place, and reports reflections,
 * reinforcement and cancellation as events. configure and the wall methods shape the tank, and
 * rebuild turns outline, obstacles and drawn walls into the open-cell mask and list that the
 * stepping code relies on. A source is copied into the visible surface, into a listening field
 * that readPickups advances, and into a field of its own. step advances the surface and the
 * separate fields, whose heights reveal where different sources meet. A rebuild clears all waves,
 * since old heights may lie in cells that are now closed.
 */
#include "lab/WaveTank.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace kinetara
{
namespace
{
constexpr float pi = 3.14159265358979f;
constexpr float twoPi = 2.0f * pi;
constexpr int columns = WaveTank::columns;
constexpr int cellCount = WaveTank::cellCount;

// The barrier column of the slit and barrier experiments.
constexpr float barrierX = 0.12f;
constexpr float barrierHalfWidth = 0.12619047f;  // 0.53 cell widths

constexpr float refractionMedium = 0.43f;
constexpr float sourceSpread = 0.12471656f;       // 2.2 squared cell widths
constexpr float wallReach = 0.028911564f;         // (0.714 cell widths) squared
constexpr float shortestWall = 0.010000001f;      // segments shorter than 0.1 are refused

constexpr int dropFieldLife = 864;                // 12 s
constexpr int plateModeCount = 7;
// No mode number goes above 4, which is as far as harmonics fills its table.
constexpr int plateModes[plateModeCount][2] = { { 1, 2 }, { 2, 2 }, { 1, 3 }, { 2, 3 }, { 1, 4 }, { 3, 3 }, { 3, 4 } };

struct EdgeNormal
{
    float c, s;
};

// Outward normals of the pentagon and hexagon edges, angle (e + 0.5) * 2 pi / n - pi / 2.
constexpr EdgeNormal pentagonEdges[] = {
    { 0.587785252f, -0.809016994f }, { 0.951056516f, 0.309016994f }, { 0.0f, 1.0f },
    { -0.951056516f, 0.309016994f }, { -0.587785252f, -0.809016994f },
};
constexpr EdgeNormal hexagonEdges[] = {
    { 0.5f, -0.866025404f }, { 1.0f, 0.0f }, { 0.5f, 0.866025404f },
    { -0.5f, 0.866025404f }, { -1.0f, 0.0f }, { -0.5f, -0.866025404f },
};

// Detector zone of each column's centre: 0 left of x = -0.9, 2 right of 0.9, else 1.
struct ColumnZones
{
    std::array<std::uint8_t, WaveTank::columns> zone {};

    constexpr ColumnZones()
    {
        for (int j = 0; j < WaveTank::columns; ++j)
        {
            const float x = ((float) j + 0.5f) * WaveTank::cellSize - WaveTank::halfWidth;
            zone[(std::size_t) j] = x < -0.9f ? 0 : (x > 0.9f ? 2 : 1);
        }
    }

    constexpr int operator[] (std::size_t j) const { return zone[j]; }
};
// Uses the same limits as zoneOf; the two must stay in step.
constexpr ColumnZones columnZones;

// Wall reflection per material: Wood, Glass, Steel, Rubber.
constexpr float wallReflections[] = { 0.935f, 0.993f, 0.999f, 0.81f };

// Expects outward unit normals and the distance from centre to edge of a polygon with corner
// radius 1. The negated comparison makes a NaN coordinate count as outside.
template <std::size_t N>
bool insidePolygon (const EdgeNormal (&edges)[N], float x, float y, float bound) noexcept
{
    for (const auto& e : edges)
        if (! (bound >= y * e.s + x * e.c))
            return false;
    return true;
}

bool finite (TankPoint p) noexcept { return std::isfinite (p.x) && std::isfinite (p.y); }

// k must not lie on the outer ring, because the cells beside, above and below it are read
// unchecked.
int closedNeighbours (const std::array<std::uint8_t, cellCount>& open, int k) noexcept
{
    return 4 - (open[(std::size_t) (k - 1)] + open[(std::size_t) (k + 1)]
                + open[(std::size_t) (k - columns)] + open[(std::size_t) (k + columns)]);
}

// sin (k theta) for k = 1..4 from sin and cos of theta.
void harmonics (float s, float c, float (&out)[5]) noexcept
{
    // Each harmonic follows from the two before it, so one sine and one cosine serve all four. At
    // 90 degrees the results are 1, 0, -1, 0.
    out[0] = 0.0f;
    out[1] = s;
    out[2] = 2.0f * c * out[1];
    out[3] = 2.0f * c * out[2] - out[1];
    out[4] = 2.0f * c * out[3] - out[2];
}

struct PlateWeights
{
    float w[plateModeCount];

    explicit PlateWeights (float frequency) noexcept
    {
        // Each mode resonates at 15 * (m * m + n * n) and its weight falls to a half 16 away from
        // that. Mode 1, 2 peaks at 75 with weight 1 and has 0.5 at 91.
        for (int i = 0; i < plateModeCount; ++i)
        {
            const int m = plateModes[i][0], n = plateModes[i][1];
            const float a = (frequency - 15.0f * (float) (m * m + n * n)) * 0.0625f;
            w[i] = 1.0f / (a * a + 1.0f);
        }
    }

    // su: sin (k pi u), sw: sin (k pi w) for k = 1..4.
    float sum (const float (&su)[5], const float (&sw)[5]) const noexcept
    {
        float total = 0.0f;
        for (int i = 0; i < plateModeCount; ++i)
        {
            const int m = plateModes[i][0], n = plateModes[i][1];
            float shape = sw[n] * su[m];
            // Unequal modes are combined with their mirror image, which makes them vanish along
            // the diagonal where both coordinates are equal. For equal numbers the difference
            // would be zero everywhere, so the plain product is kept.
            if (m != n)
                shape = (shape - su[n] * sw[m]) * 0.5f;
            total += shape * w[i];
        }
        return total;
    }
};

void plateSines (float coordinate, float (&out)[5]) noexcept
{
    // Maps -2.94..2.94 to 0..pi, so all modes are zero along the edge of the square outline.
    const float t = (coordinate + 2.94f) / 5.88f * pi;
    harmonics (std::sin (t), std::cos (t), out);
}

// Length of a source in ticks; unknown types end at once instead of running forever.
int sourceLength (const WaveSource& s) noexcept
{
    switch (s.type)
    {
        case 0: return 28;
        case 1: return 96;
        case 2: return 12;
        case 3: return 195;
        case 4: return s.duration;
        default: return 1;
    }
}

void placeInField (WaveField& field, const WaveSource& source) noexcept
{
    // Takes the first free slot; when none is free, the source that has run longest is replaced.
    int slot = -1;
    for (int i = 0; i < WaveField::sourceSlots && slot < 0; ++i)
        if (field.sources[(std::size_t) i].age == 0)
            slot = i;

    if (slot < 0)
    {
        slot = 0;
        for (int i = 1; i < WaveField::sourceSlots; ++i)
            if (field.sources[(std::size_t) i].age > field.sources[(std::size_t) slot].age)
                slot = i;
    }
    field.sources[(std::size_t) slot] = source;
}
} // namespace

//==============================================================================
TankPoint WaveTank::cellCentre (int column, int row) noexcept
{
    return { ((float) column + 0.5f) * cellSize - halfWidth, ((float) row + 0.5f) * cellSize - halfHeight };
}

bool WaveTank::cellAt (TankPoint point, int& column, int& row) noexcept
{
    if (! finite (point))
        return false;
    // Rounding down before the range check matters: a point slightly left of the grid gives -1 and
    // is refused, while a plain cast would turn it into column 0.
    const float u = std::floor ((point.x + halfWidth) / cellSize);
    const float v = std::floor ((point.y + halfHeight) / cellSize);
    if (u < 0.0f || u >= (float) columns || v < 0.0f || v >= (float) rows)
        return false;
    column = (int) u;
    row = (int) v;
    return true;
}

// Curved and polygonal outlines are scaled to unit size first, so the hexagon is wider than it is
// high. An unknown shape has no inside.
bool WaveTank::insideOutline (int shape, TankPoint p) noexcept
{
    switch (shape)
    {
        case 0: return std::abs (p.x) <= 2.94f && std::abs (p.y) <= 2.94f;
        case 1: { const float a = p.x / 2.98f, b = p.y / 2.98f; return a * a + b * b <= 1.0f; }
        case 2: { const float a = p.x / 4.62f, b = p.y / 2.8f; return a * a + b * b <= 1.0f; }
        case 3: return insidePolygon (pentagonEdges, p.x / 3.02f, p.y / 3.02f, 0.809016994f);
        case 4: return insidePolygon (hexagonEdges, p.x / 3.2f, p.y / 3.02f, 0.866025404f);
        default: return false;
    }
}

bool WaveTank::insideObstacle (int experiment, TankPoint p, float width) noexcept
{
    if (! (std::abs (p.x - barrierX) <= barrierHalfWidth))
        return false;

    switch (experiment)
    {
        // With width 1, experiment 1 leaves one gap up to 0.39 either side of the centre, and
        // experiment 2 two gaps from 0.62 to 1.18 above and below it. Experiment 4 closes the
        // whole column.
        case 1: return std::abs (p.y) > 0.39f * width;
        case 2: return std::abs (std::abs (p.y) - 0.9f) > 0.28f * width;
        case 4: return true;
        default: return false;
    }
}

float WaveTank::sampleField (const std::array<float, cellCount>& grid, TankPoint p) noexcept
{
    // Written so that a non-finite point also lands on an edge sample.
    float u = (p.x + halfWidth) / cellSize - 0.5f;
    // Samples sit at cell centres, hence the half-cell shift. The upper limits keep iu at 40 and
    // iv at 26 or less, so the neighbours read below reach at most column 41 and row 27.
    float v = (p.y + halfHeight) / cellSize - 0.5f;
    u = u > 0.0f ? (u < 40.999f ? u : 40.999f) : 0.0f;
    v = v > 0.0f ? (v < 26.999f ? v : 26.999f) : 0.0f;
    const int iu = (int) u, iv = (int) v;
    const float fu = u - (float) iu, fv = v - (float) iv;
    const auto k = (std::size_t) (iv * columns + iu);
    const float top = grid[k] + (grid[k + 1] - grid[k]) * fu;
    const float bottom = grid[k + columns] + (grid[k + columns + 1] - grid[k + columns]) * fu;
    return top + (bottom - top) * fv;
}

int WaveTank::zoneOf (TankPoint p) noexcept
{
    return p.x < -0.9f ? 0 : (p.x > 0.9f ? 2 : 1);
}

//==============================================================================
bool WaveTank::isOpenPoint (TankPoint p) const noexcept
{
    // Tests the exact point against outline and obstacle but the drawn walls by cell, so an open
    // point may lie in a cell whose centre is closed.
    int j = 0, i = 0;
    return insideOutline (outline, p)
        && ! insideObstacle (geometry, p, slitWidth)
        && cellAt (p, j, i)
        && wallMask[(std::size_t) (i * columns + j)] == 0;
}

// Leaves the point untouched when it fails. The distance limit is squared and exclusive.
bool WaveTank::nearestOpenCentre (TankPoint& point, float maxSquaredDistance) const noexcept
{
    int best = -1;
    float bestDistance = maxSquaredDistance;
    TankPoint bestCentre {};

    for (int n = 0; n < openCellCount; ++n)
    {
        const int k = openCells[(std::size_t) n];
        const auto c = cellCentre (k % columns, k / columns);
        const float dx = c.x - point.x, dy = c.y - point.y;
        const float d = dx * dx + dy * dy;
        // isOpenPoint is asked again because the open-cell list can be older than wallMask, when a
        // wall was drawn without a rebuild.
        if (d < bestDistance && isOpenPoint (c))
        {
            best = k;
            bestDistance = d;
            bestCentre = c;
        }
    }

    if (best < 0)
        return false;
    point = bestCentre;
    return true;
}

// A point that is already open keeps its exact place; any other moves to the nearest open centre
// less than 1 away.
bool WaveTank::snapToOpenCell (TankPoint& point) const noexcept
{
    return isOpenPoint (point) || nearestOpenCentre (point, 1.0f);
}

bool WaveTank::setPickups (const std::array<TankPoint, pickupCount>& positions, std::uint32_t mask) noexcept
{
    // The first two pickups cannot be switched off: mask 0 becomes 3 and mask 4 becomes 7.
    const std::uint32_t newMask = (mask & 12u) | 3u;
    bool changed = newMask != pickupMask;
    pickupMask = newMask;

    for (int p = 0; p < pickupCount; ++p)
    {
        auto target = positions[(std::size_t) p];
        auto& pickup = pickups[(std::size_t) p];

        // Enabled pickups are moved to open water from any distance. A disabled one takes its
        // position unchecked.
        if (pickupEnabled (p) && ! isOpenPoint (target)
            && ! nearestOpenCentre (target, std::numeric_limits<float>::infinity()))
            continue;  // no open cell at all: stay where it is

        changed = changed || ! (target == pickup);
        pickup = target;
    }
    return changed;
}

//==============================================================================
bool WaveTank::drawWall (TankPoint from, TankPoint to, bool rebuildNow) noexcept
{
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float lengthSquared = dx * dx + dy * dy;
    if (! finite (from) || ! finite (to) || lengthSquared < shortestWall)
        return false;

    // The outer ring is skipped because rebuild keeps it closed in any case.
    for (int i = 1; i < rows - 1; ++i)
    {
        for (int j = 1; j < columns - 1; ++j)
        {
            const auto c = cellCentre (j, i);
            if (! insideOutline (outline, c))
                continue;

            // Clamping to 0..1 measures the distance to the segment and not to the endless line,
            // which gives the wall rounded ends.
            const float t = std::clamp (((c.x - from.x) * dx + (c.y - from.y) * dy) / lengthSquared, 0.0f, 1.0f);
            const float ex = from.x + dx * t - c.x, ey = from.y + dy * t - c.y;
            // The reach is slightly more than half a cell's diagonal (0.707 cell widths), so each
            // cell that the stroke crosses is marked, and a slanted wall has no gaps.
            if (ex * ex + ey * ey < wallReach)
                wallMask[(std::size_t) (i * columns + j)] = 1;
        }
    }

    // Without a rebuild the mask has changed but the water still flows as before. Several strokes
    // can be drawn this way and rebuilt once at the end.
    if (rebuildNow)
        rebuild();
    return true;
}

// Must run after any change of outline, geometry or wallMask, since the stepping code reads the
// derived arrays and not their sources.
void WaveTank::rebuild() noexcept
{
    built = true;
    openCellCount = 0;
    openMask.fill (0);
    mediumFactor.fill (0.0f);
    curvature.fill (0.0f);

    // The outer ring stays closed, so the neighbours of an open cell are always inside the grid.
    // Going row by row also leaves openCells in ascending order, and stepField takes its first and
    // last entries as the span to sweep.
    for (int i = 1; i < rows - 1; ++i)
    {
        for (int j = 1; j < columns - 1; ++j)
        {
            const int k = i * columns + j;
            const auto c = cellCentre (j, i);
            const bool open = insideOutline (outline, c) && wallMask[(std::size_t) k] == 0
                              && ! insideObstacle (geometry, c, slitWidth);
            openMask[(std::size_t) k] = open ? 1 : 0;
            // In the refraction experiment the water right of a slanted line has 0.43 of the
            // squared wave speed, so waves travel there at about 0.66 of their normal speed and
            // bend at the line.
            mediumFactor[(std::size_t) k] = (geometry == 3 && c.x - 0.46f * c.y > 0.0f) ? refractionMedium : 1.0f;
            if (open)
                openCells[(std::size_t) openCellCount++] = k;
        }
    }

    clearWaves();
}

void WaveTank::clearWalls() noexcept
{
    wallMask.fill (0);
    rebuild();
}

void WaveTank::setWalls (const std::array<std::uint8_t, cellCount>& mask) noexcept
{
    for (std::size_t k = 0; k < mask.size(); ++k)
        wallMask[k] = mask[k] != 0 ? 1 : 0;
    rebuild();
}

// Returns true when the tank was rebuilt, which also means that its waves are gone. The other
// settings take effect without disturbing the water.
bool WaveTank::configure (int newOutline, int wallMaterial, float waveSpeed, float waveDamp,
                          int newGeometry, float newSlitWidth, float newDispersion) noexcept
{
    newOutline = std::clamp (newOutline, 0, 4);
    newGeometry = std::clamp (newGeometry, 0, 5);
    wallMaterial = std::clamp (wallMaterial, 0, 3);

    dispersion = newDispersion;

    // The slit width shapes the tank in experiments 1 and 2 alone; elsewhere a change is stored
    // without clearing the waves.
    const bool reshape = ! built || newOutline != outline || newGeometry != geometry
                         || (newSlitWidth != slitWidth && (newGeometry == 1 || newGeometry == 2));
    outline = newOutline;
    geometry = newGeometry;
    slitWidth = newSlitWidth;
    if (reshape)
        rebuild();

    // Cells travelled per tick: speed setting 1 without dispersion gives 0.66, so the stored
    // square is 0.4356. Dispersion must already hold its new value here.
    const float c = (waveSpeed * 0.46f + 0.2f) / (dispersion * 0.4f + 1.0f);
    waveCoefficient = c * c;
    damping = 0.99935f - waveDamp * 0.032f;
    wallReflection = wallReflections[wallMaterial];
    // Rubber reflects a wave upright, as at a free edge; the other materials turn it upside down,
    // as at a fixed edge.
    wallSign = wallMaterial == 3 ? 1.0f : -1.0f;
    return reshape;
}

//==============================================================================
void WaveTank::centreSource (WaveSource& source, TankPoint point) const noexcept
{
    // The count is reset before the lookup, so a point off the grid leaves a source that drives no
    // cells.
    source.centre = point;
    source.cellCount = 0;

    int j0 = 0, i0 = 0;
    if (! cellAt (point, j0, i0))
        return;

    // The footprint is up to 5 by 5 cells, cut off at walls and at the outer ring.
    for (int i = std::max (i0 - 2, 1); i <= std::min (i0 + 2, rows - 2); ++i)
    {
        for (int j = std::max (j0 - 2, 1); j <= std::min (j0 + 2, columns - 2); ++j)
        {
            const int k = i * columns + j;
            if (openMask[(std::size_t) k] == 0 || source.cellCount >= WaveSource::maxCells)
                continue;
            const auto c = cellCentre (j, i);
            const float dx = c.x - point.x, dy = c.y - point.y;
            source.cells[(std::size_t) source.cellCount] = k;
            // Weights fall off as a bell curve: a cell one width from the point gets exp(-1 /
            // 2.2), about 0.63.
            source.weights[(std::size_t) source.cellCount] = std::exp (-(dx * dx + dy * dy) / sourceSpread);
            ++source.cellCount;
        }
    }
}

// Each copy keeps its own age and position, because the fields are stepped separately and the
// listening field by a different call.
void WaveTank::addToTank (const WaveSource& source) noexcept
{
    placeInField (surface, source);
    placeInField (listening, source);

    // The separate fields form a ring, so a new source overwrites the oldest one. An age of 1
    // marks the field as running, and 0 would mark it as finished.
    const auto slot = (std::size_t) (nextDropField % dropFieldSlots);
    auto& field = dropFields[slot];
    field.clear();
    field.sources[0] = source;
    dropFieldAges[slot] = 1;
    nextDropField = (slot + 1) % dropFieldSlots;
    dropFieldCount = std::min<std::uint64_t> (dropFieldCount + 1, dropFieldSlots);
}

void WaveTank::dropAt (TankPoint point, int type, float strength) noexcept
{
    // Drops on walls, outside the outline or with a non-finite strength are ignored.
    if (! std::isfinite (strength) || ! isOpenPoint (point))
        return;

    if (geometry == chladniPlate)
    {
        // The plate has no sources; a drop feeds its vibration instead. The sign of the strength
        // does not matter, and the drive is capped at 1.2.
        plateDrive = std::clamp (plateDrive + std::abs (strength) * 0.55f, 0.0f, 1.2f);
        return;
    }

    // Type 4 is refused here because it needs the frequency and duration that addSource sets.
    if (type < 0 || type > 3)
        return;

    WaveSource source;
    source.type = type;
    source.age = 1;
    source.strength = strength;
    source.base = point;
    centreSource (source, point);
    addToTank (source);
}

bool WaveTank::addSource (TankPoint point, float frequencyHz, float phaseDegrees, float strength, float durationSeconds) noexcept
{
    // Non-finite values and strengths that are not positive are refused, while finite values out
    // of range are clamped further down. The negated comparison also catches a NaN strength.
    if (geometry == chladniPlate || ! isOpenPoint (point) || ! (strength > 0.0f)
        || ! std::isfinite (frequencyHz) || ! std::isfinite (phaseDegrees) || ! std::isfinite (durationSeconds))
        return false;

    WaveSource source;
    source.type = 4;
    source.age = 1;
    source.strength = std::min (strength, 1.0f);
    source.frequency = std::clamp (frequencyHz, 1.0f, 8.0f);
    source.phase = std::clamp (phaseDegrees, -180.0f, 180.0f);
    // Stored in ticks. At 72 ticks a second the limits of 0.25 s and 4 s become 18 and 288 ticks.
    source.duration = (std::int32_t) std::lround (std::clamp (durationSeconds, 0.25f, 4.0f) * (float) ticksPerSecond);
    source.base = point;
    centreSource (source, point);
    addToTank (source);
    return true;
}

bool WaveTank::movingSourcePosition (TankPoint& point) const noexcept
{
    // Reports the first running source of type 3 as the visible surface has it; the point stays
    // unchanged if there is none.
    for (const auto& s : surface.sources)
    {
        if (s.age != 0 && s.type == 3)
        {
            point = s.centre;
            return true;
        }
    }
    return false;
}

void WaveTank::clearWaves() noexcept
{
    // Walls, pickups and settings are kept. The detectors go back to their start as well, so
    // levels from the old waves cannot suppress new events.
    surface.clear();
    listening.clear();
    for (auto& f : dropFields)
        f.clear();
    detectors = {};
    nextDropField = 0;
    dropFieldCount = 0;
    warmUp = 0;
    dropFieldAges = {};
    platePhases = {};
    plateDrive = 0.0f;
}

//==============================================================================
void WaveTank::driveSources (WaveField& field) noexcept
{
    for (auto& s : field.sources)
    {
        if (s.age == 0)
            continue;

        // Age 0 means a free slot, so a source starts at age 1 and its shapes are computed from b
        // = 0.
        const float b = (float) (s.age - 1);
        float value = 0.0f;

        switch (s.type)
        {
            // A sharp push followed by a longer, weaker pull: 0.76 at the start, about -0.07 after
            // 10 ticks.
            case 0: value = 0.92f * std::exp (-0.45f * b) - 0.16f * std::exp (-0.075f * b); break;
            // The slow sine is half a wave over the 96 ticks of this source, so the tone fades in
            // and out.
            case 1: value = std::sin (twoPi * b / 192.0f) * std::sin (0.28902653f * b) * 0.44f; break;
            // Five ticks up and seven down: 5 * 0.42 against 7 * 0.27, or 2.1 against 1.89, which
            // nearly cancels the net push.
            case 2: value = s.age <= 5 ? 0.42f : -0.27f; break;
            case 3:
            {
                // The step is a fixed multiple of the distance a wave covers in one tick, so the
                // ratio of source speed to wave speed survives changes of the wave speed setting.
                const float stride = std::sqrt (waveCoefficient) * cellSize * movingToneSpeed;
                s.travel += stride;
                const TankPoint next { s.base.x + s.travel, s.base.y };
                if (isOpenPoint (next))
                    centreSource (s, next);
                else
                    s.travel -= stride;  // stopped by a wall: keep sounding where it is
                // The two ramps fade the tone in over its first 10 ticks and out over its last 10.
                value = std::sin (0.49008846f * b) * std::min (std::min (0.1f * b, 0.1f * (195.0f - b)), 1.0f) * 0.19f;
                break;
            }
            case 4:
            {
                const float n = (float) s.duration;
                // Ramps over 10 ticks at each end and is squared below for a softer start: halfway
                // up, the source has a quarter of its strength.
                const float e = std::clamp (std::min (n - 1.0f - b, b) / 10.0f, 0.0f, 1.0f);
                value = std::sin (twoPi * (b * s.frequency / (float) ticksPerSecond + s.phase / 360.0f)) * e * e * 0.2f;
                break;
            }
            default: break;
        }

        const float drive = value * s.strength;
        // The count and each cell index are checked before use, so entries out of range add
        // nothing.
        const int count = std::clamp (s.cellCount, 0, WaveSource::maxCells);
        for (int c = 0; c < count; ++c)
        {
            const int k = s.cells[(std::size_t) c];
            // Sources add to the speed and not to the height, so several of them can drive the
            // same cell and simply sum.
            if (k >= 0 && k < cellCount)
                field.speed[(std::size_t) k] += drive * s.weights[(std::size_t) c];
        }

        // Going back to 0 after the last tick frees the slot for placeInField.
        s.age = s.age >= sourceLength (s) ? 0 : s.age + 1;
    }
}

namespace
{
// Propagation sweeps the span of rows that holds open cells as plain contiguous memory, with the open
// mask as a factor, so the vector unit takes several cells at a time: closed cells come out at 0 and
// open cells exactly as if visited one by one from the open-cell list. Because closed cells hold height
// and curvature 0, a plain four-neighbour sum plus the wall term for each closed neighbour (it counts
// as the wall sign times the cell's own value) gives the wall rule.
struct Propagation
{
    const std::uint8_t* __restrict open;
    const float* __restrict medium;
    // wallDamping takes the place of damping in cells beside a wall. Stiffness weighs the
    // dispersive term.
    float c2, wallSign, damping, wallDamping, stiffness;
    int first, last;  // span of cell indices holding every open cell
};

// Distance in the flat array between a cell and its neighbour in the next row.
constexpr int up = WaveTank::columns;

// The sweeps are built twice: plain, and once more for processors with 8-wide vectors (AVX2), with
// the build picked once when the library loads. Both builds share the bodies below, which the
// compiler inlines into each.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
 #define KINETARA_WIDE_VECTORS 1
 #define KINETARA_SWEEP [[gnu::always_inline]] inline
#else
 #define KINETARA_WIDE_VECTORS 0
 #define KINETARA_SWEEP inline
#endif

// Needs a sweep of its own: the speed sweep reads the curvature of all four neighbours, including
// cells further on in the array.
KINETARA_SWEEP void sweepCurvature (const Propagation& p, const float* __restrict h, float* __restrict curve) noexcept
{
    const std::uint8_t* __restrict open = p.open;
    const float wallSign = p.wallSign;
    const int first = p.first, last = p.last;
    for (int k = first; k <= last; ++k)
    {
        const int neighbours = open[k - 1] + open[k + 1] + open[k - up] + open[k + up];
        // Moves the wall term into the factor of the cell's own height. With one closed neighbour
        // it is 3 for wall sign 1, as if the wall mirrored the cell, and 5 for wall sign -1.
        const float centre = 4.0f - wallSign * (4.0f - (float) neighbours);
        curve[k] = (h[k - 1] + h[k + 1] + h[k - up] + h[k + up] - centre * h[k]) * (float) open[k];
    }
}

// The flag is a template parameter, so the loop body has no branch on dispersion and stays easy to
// vectorise.
template <bool dispersive>
KINETARA_SWEEP void sweepSpeeds (const Propagation& p, const float* __restrict h, const float* __restrict curve, float* __restrict v) noexcept
{
    const std::uint8_t* __restrict open = p.open;
    const float* __restrict medium = p.medium;
    const float c2 = p.c2, wallSign = p.wallSign, stiffness = p.stiffness, damping = p.damping, wallDamping = p.wallDamping;
    const int first = p.first, last = p.last;
    for (int k = first; k <= last; ++k)
    {
        const int neighbours = open[k - 1] + open[k + 1] + open[k - up] + open[k + up];
        const float centre = 4.0f - wallSign * (4.0f - (float) neighbours);
        float accel = (h[k - 1] + h[k + 1] + h[k - up] + h[k + up] - centre * h[k]) * medium[k] * c2;
        // Subtracting the curvature of the curvature makes short waves travel at a different speed
        // from long ones, so a pulse spreads into ripples.
        if constexpr (dispersive)
            accel -= (curve[k - 1] + curve[k + 1] + curve[k - up] + curve[k + up] - centre * curve[k]) * stiffness;
        // A cell beside a wall loses extra speed on each tick; this is where the wall material's
        // reflection value takes effect.
        const float gain = neighbours == 4 ? damping : wallDamping;
        v[k] = (v[k] + accel) * gain * (float) open[k];
    }
}

// Runs after the speed sweep has finished, so that all speeds come from the same heights. Adding
// the new speeds instead of the old ones is what keeps the undamped scheme stable.
KINETARA_SWEEP void sweepHeights (const Propagation& p, float* __restrict h, const float* __restrict v) noexcept
{
    const int first = p.first, last = p.last;
    for (int k = first; k <= last; ++k)
        h[k] += v[k];
}

KINETARA_SWEEP void sweepAll (const Propagation& p, bool dispersive, float* __restrict h, float* __restrict curve, float* __restrict v) noexcept
{
    // Without dispersion the curvature array is neither written nor read.
    if (dispersive)
    {
        sweepCurvature (p, h, curve);
        sweepSpeeds<true> (p, h, curve, v);
    }
    else
    {
        sweepSpeeds<false> (p, h, curve, v);
    }
    sweepHeights (p, h, v);
}

void propagatePlain (const Propagation& p, bool dispersive, float* __restrict h, float* __restrict curve, float* __restrict v) noexcept
{
    sweepAll (p, dispersive, h, curve, v);
}

#if KINETARA_WIDE_VECTORS
// AVX2 without FMA: no product is fused into a sum, so every cell rounds exactly as in the plain build.
__attribute__ ((target ("avx2")))
void propagateWide (const Propagation& p, bool dispersive, float* __restrict h, float* __restrict curve, float* __restrict v) noexcept
{
    sweepAll (p, dispersive, h, curve, v);
}
#endif

using PropagateFunction = void (*) (const Propagation&, bool, float*, float*, float*) noexcept;

PropagateFunction choosePropagation() noexcept
{
#if KINETARA_WIDE_VECTORS
    // Fills in the processor data that the check below reads. This runs during static
    // initialisation, so it does not count on someone else having done it.
    __builtin_cpu_init();
    if (__builtin_cpu_supports ("avx2"))
        return propagateWide;
#endif
    return propagatePlain;
}

const PropagateFunction propagate = choosePropagation();
} // namespace

void WaveTank::stepField (WaveField& field) noexcept
{
    // Sources act first, so their push spreads within the same tick. They also age when the tank
    // has no open cells.
    driveSources (field);

    const int count = std::clamp (openCellCount, 0, cellCount);
    if (count == 0)
        return;

    // Open cells never lie on the outer ring, so every neighbour index stays inside the grid.
    const Propagation p { openMask.data(), mediumFactor.data(), waveCoefficient, wallSign, damping,
                          damping * wallReflection, dispersion * 0.018f,
                          std::max (openCells[0], columns + 1), std::min (openCells[(std::size_t) count - 1], cellCount - columns - 2) };
    // One curvature array serves all fields as scratch space. That works because the dispersive
    // sweep rewrites the whole span before reading it, and cells outside the span stay 0 from
    // rebuild.
    propagate (p, dispersion > 0.0f, field.height.data(), curvature.data(), field.speed.data());
}

void WaveTank::stepSurfacePlate() noexcept
{
    // Shows the vibration in slow motion: at 72 ticks a second, 3744 is 52 times the tick rate, so
    // a plate frequency of 75 is seen at about 1.4 cycles a second. Wrapping keeps the phase small
    // and precise.
    platePhases[0] = std::remainder (platePhases[0] + twoPi * plateFrequency / 3744.0f, twoPi);
    // The drive fades on its own and faster with more wave damping: a damping of 0.967 gives a
    // factor of about 0.984 per tick.
    plateDrive *= 0.997f - (1.0f - damping) * 0.4f;

    // The mode sum separates into sines of the column and of the row.
    const PlateWeights weights (plateFrequency);
    // Sines are worked out once per column and once per row, and each cell then needs just
    // products and sums.
    float columnSines[columns][5];
    float rowSines[rows][5];
    for (int j = 0; j < columns; ++j)
        plateSines (cellCentre (j, 0).x, columnSines[j]);
    for (int i = 0; i < rows; ++i)
        plateSines (cellCentre (0, i).y, rowSines[i]);

    // Heights are set outright from the phase instead of being stepped, so the plate uses no
    // speeds.
    const float scale = std::sin (platePhases[0]) * plateDrive;
    for (int n = 0; n < openCellCount; ++n)
    {
        const int k = openCells[(std::size_t) n];
        surface.height[(std::size_t) k] = weights.sum (columnSines[k % columns], rowSines[k / columns]) * scale;
    }
}

float WaveTank::plateDisplacementAt (TankPoint p) const noexcept
{
    // Gives the pure shape of the vibration, without drive or phase, so its still lines do not
    // move while the plate swings. TankGrains steers the grains by it.
    float su[5], sw[5];
    plateSines (p.x, su);
    plateSines (p.y, sw);
    return PlateWeights (plateFrequency).sum (su, sw);
}

//==============================================================================
EventBatch WaveTank::step (bool sustain, float sensitivity) noexcept
{
    EventBatch batch;

    if (geometry == chladniPlate)
    {
        // Sustain closes 13% of the gap to 0.73 per tick, about 0.095 when starting from rest. A
        // stronger drive is pulled down in the same way.
        if (sustain)
            plateDrive += (0.73f - plateDrive) * 0.13f;
        stepSurfacePlate();
        return batch;
    }

    // The visible surface moves even when no separate field is running, so leftover waves can die
    // out after the sources' fields have expired.
    stepField (surface);

    int running = 0;
    const auto fields = (int) std::min<std::uint64_t> (dropFieldCount, dropFieldSlots);
    for (int f = 0; f < fields; ++f)
    {
        auto& age = dropFieldAges[(std::size_t) f];
        if (age == 0)
            continue;
        stepField (dropFields[(std::size_t) f]);
        // A field is dropped after its last tick, and running counts just those that still have
        // ticks left.
        age = age + 1 > (std::uint32_t) dropFieldLife ? 0 : age + 1;
        running += age != 0 ? 1 : 0;
    }

    if (running > 0)
    {
        if (warmUp < std::numeric_limits<std::uint32_t>::max())
            ++warmUp;

        // The detectors wait for the fourth running tick. The counter is reset by clearWaves
        // alone, so later drops in the same water are not held back.
        if (warmUp > 3)
        {
            for (int t = 0; t < 3; ++t)
            {
                for (int z = 0; z < zoneCount; ++z)
                {
                    auto& det = detectors[(std::size_t) (t * zoneCount + z)];
                    // Levels sink a little per tick, so an event weaker than the last one can
                    // sound after a while: 0.94 leaves about 54% after 10 ticks.
                    det.level *= t == 0 ? 0.94f : 0.96f;
                    det.hold = std::max (det.hold - 1, 0);
                }
            }

            // Clamped before use because offer divides by it.
            sensitivity = std::clamp (sensitivity, 0.2f, 3.0f);
            detectReflections (batch, sensitivity);
            if (running >= 2)
                detectInterference (batch, sensitivity);
        }
    }
    return batch;
}

void WaveTank::detectReflections (EventBatch& batch, float sensitivity) noexcept
{
    float best[zoneCount] = { -1.0f, -1.0f, -1.0f };
    int bestCell[zoneCount] = { -1, -1, -1 };

    // Looks for the fastest-moving open cell beside a wall in each zone, so a long wall yields one
    // event per zone and not one per cell.
    for (int n = 0; n < openCellCount; ++n)
    {
        const int k = openCells[(std::size_t) n];
        if (closedNeighbours (openMask, k) == 0)
            continue;
        const int z = columnZones[(std::size_t) (k % columns)];
        const float m = std::abs (surface.speed[(std::size_t) k]);
        if (m > best[z])
        {
            best[z] = m;
            bestCell[z] = k;
        }
    }

    for (int z = 0; z < zoneCount; ++z)
        if (bestCell[z] >= 0)
            offer (batch, 0, z, best[z], bestCell[z], sensitivity);
}

void WaveTank::detectInterference (EventBatch& batch, float sensitivity) noexcept
{
    // Meeting waves cannot be told apart in the visible surface, which holds their sum; comparing
    // the separate fields cell by cell can show it.
    const WaveField* running[dropFieldSlots];
    int runningCount = 0;
    const auto fields = (int) std::min<std::uint64_t> (dropFieldCount, dropFieldSlots);
    for (int f = 0; f < fields; ++f)
        if (dropFieldAges[(std::size_t) f] != 0)
            running[runningCount++] = &dropFields[(std::size_t) f];

    float bestReinforcement[zoneCount] = {}, bestCancellation[zoneCount] = {};
    int reinforcementCell[zoneCount] = { -1, -1, -1 }, cancellationCell[zoneCount] = { -1, -1, -1 };

    for (int n = 0; n < openCellCount; ++n)
    {
        const auto k = (std::size_t) openCells[(std::size_t) n];
        float positive = 0.0f, negative = 0.0f, squares = 0.0f;
        for (int f = 0; f < runningCount; ++f)
        {
            const float h = running[f]->height[k];
            positive += std::max (h, 0.0f);
            negative += std::min (h, 0.0f);
            squares += h * h;
        }

        // Sum of the products of equal-sign pairs, and of opposite-sign pairs.
        const float reinforcement = (positive * positive + negative * negative - squares) * 0.5f;
        // With heights 0.3, 0.2 and -0.1 the sums are 0.5 and -0.1 and the squares 0.14.
        // Reinforcement is (0.25 + 0.01 - 0.14) / 2 = 0.06, the product 0.3 * 0.2, and
        // cancellation is 0.05.
        const float cancellation = -positive * negative;
        const int z = columnZones[k % columns];

        if (reinforcement > bestReinforcement[z])
        {
            bestReinforcement[z] = reinforcement;
            reinforcementCell[z] = (int) k;
        }
        if (cancellation > bestCancellation[z])
        {
            bestCancellation[z] = cancellation;
            cancellationCell[z] = (int) k;
        }
    }

    // Reinforcements go first, so they take the remaining room if the batch is nearly full.
    for (int z = 0; z < zoneCount; ++z)
        if (reinforcementCell[z] >= 0)
            offer (batch, 1, z, bestReinforcement[z], reinforcementCell[z], sensitivity);
    for (int z = 0; z < zoneCount; ++z)
        if (cancellationCell[z] >= 0)
            offer (batch, 2, z, bestCancellation[z], cancellationCell[z], sensitivity);
}

void WaveTank::offer (EventBatch& batch, int kind, int zone, float value, int cell, float sensitivity) noexcept
{
    auto& det = detectors[(std::size_t) (kind * zoneCount + zone)];
    // While the hold runs the offer is dropped entirely, and the remembered level is not raised by
    // it.
    if (det.hold != 0)
        return;

    const bool reflection = kind == 0;
    // A value has to beat both a fixed floor, which halves at sensitivity 2, and the fading level
    // of the last event by 10% or 16%. A steady wave therefore does not fire again as soon as the
    // hold ends.
    const float threshold = std::max (det.level * (reflection ? 1.1f : 1.16f), (reflection ? 0.061f : 0.057f) / sensitivity);
    if (! (value > threshold))
        return;

    if (auto* e = batch.append())
    {
        const auto c = cellCentre (cell % columns, cell / columns);
        e->x = c.x;
        e->y = c.y;
        e->kind = kindNumber (EventKind::reflect) + kind;  // then Reinforcement, Cancellation
        // Interference values are products of two heights, so the root brings them back to the
        // scale of a height: 0.06 becomes about 0.24.
        e->energy = e->speed = reflection ? value : std::sqrt (value);
    }

    // Updated even when the batch was full, so a lost event is not offered again on the next tick.
    det.level = value;
    det.hold = reflection ? 8 : 10;
}

//==============================================================================
std::array<float, WaveTank::pickupCount> WaveTank::readPickups() noexcept
{
    // Not a plain read: each call advances the listening field or the plate's second phase by one
    // step, so it must run listeningStepsPerSecond times a second for the pitch to come out right.
    std::array<float, pickupCount> out {};

    if (geometry == chladniPlate)
    {
        // This phase runs at the real plate frequency for the ear, apart from the slowed one that
        // drives the visible surface.
        platePhases[1] = std::remainder (platePhases[1] + twoPi * plateFrequency / (float) listeningStepsPerSecond, twoPi);
        const float scale = std::sin (platePhases[1]) * plateDrive * 0.62f;
        for (int p = 0; p < pickupCount; ++p)
            if (pickupEnabled (p))
                out[(std::size_t) p] = plateDisplacementAt (pickups[(std::size_t) p]) * scale;
        return out;
    }

    stepField (listening);
    for (int p = 0; p < pickupCount; ++p)
        if (pickupEnabled (p))
            out[(std::size_t) p] = sampleField (listening.speed, pickups[(std::size_t) p]);
    return out;
}

// Combines the vertical speed with the slope along x on the visible surface. The last step
// squeezes the result into 0..1: a raw value of 1 reads as 0.5, and larger ones approach 1.
float WaveTank::pickupActivity (int index) const noexcept
{
    if (index < 0 || index >= pickupCount)
        return 0.0f;

    const auto p = pickups[(std::size_t) index];
    const float slope = (sampleField (surface.height, { p.x + cellSize, p.y })
                         - sampleField (surface.height, { p.x - cellSize, p.y })) * 1.6f;
    const float motion = sampleField (surface.speed, p) * 4.0f;
    const float e = std::sqrt (motion * motion + slope * slope);
    return e / (e + 1.0f);
}

// Reads the visible surface without advancing anything, so it can be called at any time; disabled
// pickups report 0.
std::array<float, WaveTank::pickupCount> WaveTank::pickupHeights() const noexcept
{
    std::array<float, pickupCount> out {};
    for (int p = 0; p < pickupCount; ++p)
        if (pickupEnabled (p))
            out[(std::size_t) p] = sampleField (surface.height, pickups[(std::size_t) p]);
    return out;
}

} // namespace kinetara
