/*
 * Keeps the view's own copy of the wave state published in a LabSnapshot, maps between tank units
 * and screen pixels, and tells when a new paint is due. updateAt copies in what differs, stamps
 * new events with the time and raises snapshotChanged, plus fieldDirty when the heights differ.
 * Picking and hit tests read these copies, so they answer for the last update, and both directions
 * of the mapping rest on getTankArea. needsRepaint joins the flags with the age of the rings and a
 * comparison of shownNow against what was painted.
 */
#include "views/Tank.h"

#include "core/EventKind.h"
#include "parameters/ParameterIds.h"
#include "views/TankPainting.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace kinetara
{
using namespace tank;

namespace
{
    constexpr float pickSlackPx = 9.0f;
    constexpr float pickupHitPx = 15.0f;

    // A float cell coordinate truncated into 0..last; NaN lands on 0.
    int clampedCell (float c, int last) noexcept
    {
        // The cast is reached only for values from 1 up to last, so a huge or NaN coordinate is
        // never converted to int. With last = 41, 41.7 gives 41 and -3 gives 0.
        return c >= 1.0f ? (c < (float) last ? (int) c : last) : 0;
    }

    // The cell whose stored height a tank point reads.
    int heightCell (TankPoint p) noexcept
    {
        // x runs from -5 to 5 across 42 columns, so x = 0 gives column 21.
        const int column = clampedCell ((p.x + 5.0f) * 42.0f / 10.0f, WaveTank::columns - 1);
        const int row = clampedCell ((p.y + 3.3333333f) * 28.0f / tankHeightUnits, WaveTank::rows - 1);
        return row * WaveTank::columns + column;
    }

    // The cell a tank point lies in, for the blocked mask.
    int maskCell (TankPoint p) noexcept
    {
        // The same mapping as in heightCell with the arithmetic in another order; rounding may put
        // a point right on a cell border into the neighbouring cell.
        const int column = clampedCell ((p.x / 10.0f + 0.5f) * 42.0f, WaveTank::columns - 1);
        const int row = clampedCell ((p.y / tankHeightUnits + 0.5f) * 28.0f, WaveTank::rows - 1);
        return row * WaveTank::columns + column;
    }

    bool isTankEventKind (std::int32_t kind) noexcept
    {
        switch (kind)
        {
            case kindNumber (EventKind::drop):
            case kindNumber (EventKind::reflect):
            case kindNumber (EventKind::overlap):
            case kindNumber (EventKind::cancel):
            case kindNumber (EventKind::pickupCrest):
            case kindNumber (EventKind::grainSettled):
            case kindNumber (EventKind::pickupCrestC):
            case kindNumber (EventKind::pickupCrestD):
                return true;
            default:
                return false;
        }
    }
} // namespace

std::unique_ptr<Tank> makeTank (ViewLink& link)
{
    return std::make_unique<Tank> (link);
}

Tank::Tank (ViewLink& viewLink) : link (viewLink)
{
    setName ("Interactive wave tank");
    setDescription ("Click to excite a wave. Shift-click reverses its polarity. Drag a pickup to move it. "
                    "Use the Pickups tab to place more.");
    setMouseCursor (juce::MouseCursor::CrosshairCursor);

    for (size_t i = 0; i < pickupHandles.size(); ++i)
        pickupHandles[i] = { lookUp (param::family::pickupX[i]), lookUp (param::family::pickupY[i]) };
    constexpr ParameterIndex oscillators[2][3] { { param::waveOscAX, param::waveOscAY, param::waveOscALevel },
                                                 { param::waveOscBX, param::waveOscBY, param::waveOscBLevel } };
    // Ties the rows of the table to the handles, as the loop below indexes both with k.
    static_assert (std::size (oscillators) == std::tuple_size_v<decltype (oscillatorHandles)>);
    for (size_t k = 0; k < oscillatorHandles.size(); ++k)
    {
        oscillatorHandles[k] = { lookUp (oscillators[k][0]), lookUp (oscillators[k][1]) };
        oscillatorLevels[k] = lookUp (oscillators[k][2]);
    }
    pickupMaskParameter = lookUp (param::pickupMask);
}

Tank::~Tank()
{
    endInteraction();
}

juce::RangedAudioParameter* Tank::lookUp (LayoutParameter bound)
{
    auto* parameter = link.findParameter (bound);
    // Every ID the Tank names exists in the layout (a test checks them); a host never gets a null here.
    jassert (parameter != nullptr);
    return parameter;
}

// Turns the normalised 0..1 value back into the parameter's own range; a missing parameter reads
// as 0.
float Tank::rawValue (const juce::RangedAudioParameter* parameter) noexcept
{
    return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0f;
}

// Fits the largest tank of fixed proportions into the view less 36 pixels at each side and 47
// above and below, and centres it. A view 1072 wide leaves 1000, so at most 100 pixels per unit. A
// view smaller than the margins gives an empty area, not a negative one.
juce::Rectangle<float> Tank::getTankArea() const noexcept
{
    const auto b = getLocalBounds().toFloat();
    const float w = juce::jmax (b.getWidth() - 72.0f, 0.0f);
    const float h = juce::jmax (b.getHeight() - 94.0f, 0.0f);
    const float s = juce::jmin (h / tankHeightUnits, w / 10.0f);
    const float width = s * 10.0f, height = s * tankHeightUnits;
    return { w * 0.5f + (b.getX() + 36.0f) - width * 0.5f, h * 0.5f + (b.getY() + 47.0f) - height * 0.5f, width, height };
}

juce::Point<float> Tank::tankToScreen (TankPoint p, float height) const noexcept
{
    return projectTankPoint (getTankArea(), p, height, drawnTilt(), relief);
}

// Inverts the projection for a flat surface at height 0; pickSurfacePoint deals with raised water.
TankPoint Tank::screenToTank (juce::Point<float> q) const noexcept
{
    const auto area = getTankArea();
    const float unit = area.getWidth() / 10.0f;
    // Catches an empty area before the divisions below, and NaN as well.
    if (! (unit > 0.0f))
        return {};
    // The tilt, in degrees, shortens y on screen by its cosine. At 60 degrees c is 0.5, so 100
    // pixels below the centre at 100 pixels per unit are 2 units, not 1.
    const float c = beadsView ? std::cos (tilt * twoPi / 360.0f) : 1.0f;
    return { (q.x - (area.getWidth() * 0.5f + area.getX())) / unit,
             (q.y - (area.getHeight() * 0.5f + area.getY())) / unit / c };
}

float Tank::heightAt (TankPoint p) const noexcept
{
    return heights[(size_t) heightCell (p)];
}

TankPoint Tank::pickSurfacePoint (juce::Point<float> q) const noexcept
{
    const TankPoint t = screenToTank (q);
    if (! beadsView)
        return t;

    const auto area = getTankArea();
    const int guess = clampedCell ((t.x + 5.0f) * 42.0f / 10.0f, WaveTank::columns - 1);
    // A cell must come closer than this to be taken; otherwise the flat estimate t is returned,
    // which may lie outside the tank.
    float best = pickSlackPx;
    TankPoint bestPoint = t;
    // Rows nearer the viewer first: a crest in front hides the rows behind it.
    for (int row = WaveTank::rows - 1; row >= 0; --row)
        for (int column = juce::jmax (guess - 1, 0); column <= juce::jmin (guess + 1, WaveTank::columns - 1); ++column)
        {
            const auto c = WaveTank::cellCentre (column, row);
            if (! WaveTank::insideOutline (shape, c))
                continue;
            const float d = q.getDistanceFrom (projectTankPoint (area, c, heightAt (c), tilt, relief));
            // Strict, so at equal distances the cell met first, in the row nearer the viewer, is
            // kept.
            if (d < best)
            {
                best = d;
                bestPoint = c;
            }
        }
    return bestPoint;
}

// Returns the index of the nearest enabled pickup less than pickupHitPx away, or -1. Bit i of the
// mask enables pickup i, so a mask of 5 tests pickups 0 and 2. In the beads view each is tested at
// the height of the water under it.
int Tank::hitPickup (juce::Point<float> q) const noexcept
{
    int hit = -1;
    float nearest = pickupHitPx;
    for (int i = 0; i < 4; ++i)
    {
        if (((pickupMask >> i) & 1) == 0)
            continue;
        const auto p = pickupPositions[(size_t) i];
        const float d = q.getDistanceFrom (tankToScreen (p, beadsView ? heightAt (p) : 0.0f));
        if (d < nearest)
        {
            nearest = d;
            hit = i;
        }
    }
    return hit;
}

// The blocked mask judges a whole cell by its centre, so the exact obstacle test is still needed
// for a point inside an obstacle whose cell centre is clear.
bool Tank::isOpenWater (TankPoint p) const noexcept
{
    return WaveTank::insideOutline (shape, p) && ! WaveTank::insideObstacle (geometry, p, slitWidth)
        && blocked[(size_t) maskCell (p)] == 0;
}

void Tank::update (const LabSnapshot& snapshot)
{
    updateAt (snapshot, juce::Time::getMillisecondCounterHiRes());
}

void Tank::updateAt (const LabSnapshot& snapshot, double now)
{
    const auto& view = snapshot.tank;
    // Bitwise, so that a NaN that stays counts as no change.
    const auto take = [this] (auto& shown, const auto& published)
    {
        static_assert (std::is_trivially_copyable_v<std::decay_t<decltype (shown)>>);
        if (std::memcmp (&shown, &published, sizeof (shown)) != 0)
        {
            shown = published;
            snapshotChanged = true;
        }
    };
    take (pickupPositions, view.pickups);
    take (pickupMask, view.pickupMask);
    take (pickupLevels, view.pickupLevels);

    // The obstacle's cells are merged into a copy before the comparison. Comparing the bare
    // published mask with blocked would report a change at every update while an obstacle covers a
    // cell.
    auto walls = view.wallMask;
    for (int row = 0; row < WaveTank::rows; ++row)
        for (int column = 0; column < WaveTank::columns; ++column)
            if (WaveTank::insideObstacle (view.experiment, WaveTank::cellCentre (column, row), snapshot.slitWidth))
                walls[(size_t) (row * WaveTank::columns + column)] = 1;
    take (blocked, walls);

    take (grains, snapshot.grains);
    // Needs no flag of its own: the count is part of the grains compared just above.
    grainsAtNodes = snapshot.grains.settledCount;
    take (slitWidth, snapshot.slitWidth);
    take (movingSourceRunning, snapshot.movingSourcePresent != 0);
    take (movingSource, snapshot.movingSource);
    take (geometry, view.experiment);
    take (fallingHeights, snapshot.fallingHeights);
    take (fallingPositions, snapshot.fallingPositions);
    take (peakProtectionDb, snapshot.limiterReduction);
    take (shape, view.outline);

    // A new clear counter means event numbers are counted afresh, so this must come before the
    // loop below; old stamps would otherwise keep their rings.
    if (snapshot.clearCounter != eventGeneration)
    {
        eventGeneration = snapshot.clearCounter;
        lastEventSequence = 0;
        recentEvents.fill (TankEventStamp {});
        snapshotChanged = true;
    }
    const std::uint64_t end = snapshot.eventCounter;
    // Starts after the last event seen, but no further back than the newest eventSlots events.
    // With 8 slots, a last of 20 and an end of 40, it starts at 33. The test on end keeps the
    // unsigned subtraction from wrapping, and numbering starts at 1 because sequence 0 marks an
    // empty stamp.
    const std::uint64_t first = juce::jmax (lastEventSequence + 1, end >= eventSlots ? end - (eventSlots - 1) : (std::uint64_t) 1);
    for (std::uint64_t n = first; n <= end; ++n)
    {
        const auto& logged = snapshot.events[(size_t) (n % LabSnapshot::logSize)];
        if (isTankEventKind (logged.kind))
        {
            recentEvents[(size_t) (n % eventSlots)] = { logged, now };
            snapshotChanged = true;
        }
    }
    // Moves past events of other kinds too, so they are not looked at again.
    lastEventSequence = end;

    // Exact comparison, so that a NaN counts as a change.
    for (size_t k = 0; k < heights.size(); ++k)
        if (! (heights[k] == view.heights[k]))
        {
            // One differing cell copies the whole field, so the search can stop there.
            heights = view.heights;
            fieldDirty = true;
            snapshotChanged = true;
            break;
        }
}

Tank::Shown Tank::shownNow() const
{
    Shown s;
    s.flags = { drawingWalls, droppingSpheres, beadsView, grainsShown, pickupMode, oscillatorMode, contours };
    s.selectedPickup = selectedPickup;
    s.camera = { tilt, relief, contrast };
    // Oscillator values are read only in this mode, so their parameters cannot cause a repaint
    // outside it. Each takes three places, the second one 3, 4 and 5.
    if (oscillatorMode)
        for (size_t k = 0; k < oscillatorHandles.size(); ++k)
        {
            const auto p = oscillatorPosition ((int) k);
            s.oscillators[3 * k] = p.x;
            s.oscillators[3 * k + 1] = p.y;
            s.oscillators[3 * k + 2] = rawValue (oscillatorLevels[k]);
        }
    return s;
}

bool Tank::ringsFading (double now) const noexcept
{
    return std::any_of (recentEvents.begin(), recentEvents.end(), [now] (const TankEventStamp& stamp)
                        { return stamp.event.sequence != 0 && (now - stamp.time) / ringMs < 1.0; });
}

// Leaves the flags as they are. When the last ring reaches ringMs, ringsFading turns false but
// ringsPainted still asks for the one paint that removes it. The comparison that reads parameters
// comes last and is skipped when an earlier test holds.
bool Tank::needsRepaint (double now) const
{
    // A ring drawn last time either fades on or has to go.
    return snapshotChanged || ringsPainted || ringsFading (now) || ! (shownNow() == painted);
}
} // namespace kinetara
