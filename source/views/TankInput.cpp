/*
 * Turns mouse presses, drags and releases over the tank into host parameter changes or into
 * commands sent through the link. A press picks one action from the button and the current mode,
 * and stores what the later events need: a dragged index with its offset, or an active stroke.
 * Drags then write parameters or extend the stroke, and the release posts the stroke and closes
 * the open gesture. Each begun gesture has to reach endInteraction, because the host expects begin
 * and end calls in pairs.
 */
#include "views/Tank.h"

#include "views/TankPainting.h"

namespace kinetara
{
using namespace tank;

namespace
{
    constexpr float oscillatorHitPx = 16.0f;
    constexpr float sphereMarkerHitPx = 14.0f;
    constexpr float sphereMarkerPxPerUnit = 23.0f;
    constexpr std::int32_t wallStrokeKind = 1;
} // namespace

bool Tank::post (std::int32_t type, TankPoint p, std::int32_t code)
{
    UiCommand command;
    command.type = type;
    command.x = p.x;
    command.y = p.y;
    command.code = code;
    return link.postUiCommand (command);
}

// Opens a change gesture on both axes so the host can treat the drag as one edit. Both pointers
// are used unchecked, so callers test them for null first.
void Tank::beginGestures (const Handle& handle)
{
    handle.x->beginChangeGesture();
    handle.y->beginChangeGesture();
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

void Tank::endGestures (const Handle& handle)
{
    handle.x->endChangeGesture();
    handle.y->endChangeGesture();
}

// Converts tank coordinates to the 0 to 1 range of each parameter, since setValueNotifyingHost
// takes normalised values.
void Tank::writeHandle (const Handle& handle, TankPoint p)
{
    handle.x->setValueNotifyingHost (handle.x->convertTo0to1 (p.x));
    handle.y->setValueNotifyingHost (handle.y->convertTo0to1 (p.y));
}

TankPoint Tank::oscillatorPosition (int k) const noexcept
{
    const auto& handle = oscillatorHandles[(size_t) k];
    return { rawValue (handle.x), rawValue (handle.y) };
}

void Tank::mouseDown (const juce::MouseEvent& e)
{
    // Without an area every view point maps to nowhere.
    if (! hasTankArea())
        return;

    const int hit = hitPickup (e.position);

    if (e.mods.isRightButtonDown())
    {
        // Only pickups 2 and 3 can be removed here; a right click on 0 or 1 goes on to the sphere
        // test.
        if (hit == 2 || hit == 3)
        {
            link.placeWavePickup (hit, {}, false);
            return;
        }
        for (int i = 0; i < fallingSlots; ++i)
        {
            const float h = fallingHeights[(size_t) i];
            // Written as a negated comparison so that a NaN height is skipped along with zero and
            // negative ones.
            if (! (h > 0.0f))
                continue;
            const auto water = tankToScreen (fallingPositions[(size_t) i], 0.0f);
            // Tests against the sphere where it is drawn, above its water point: a height of 2
            // puts the target 46 px higher.
            if (e.position.getDistanceFrom ({ water.x, water.y - h * sphereMarkerPxPerUnit }) < sphereMarkerHitPx)
            {
                post (UiCommandType::removeFallingSphere, fallingPositions[(size_t) i], i);
                return;
            }
        }
        return;
    }
    if (! e.mods.isLeftButtonDown())
        return;

    if (oscillatorMode)
    {
        // The mode takes the left click even when no oscillator is near, so nothing is dropped by
        // a missed grab.
        if (geometry != plateGeometry)
            beginOscillatorDrag (e.position);
        return;
    }

    if (drawingWalls)
    {
        const auto p = screenToTank (e.position);
        stroke.active = true;
        stroke.points[0] = { p.x, p.y };
        stroke.count = 1;
        return;
    }

    if (hit >= 0)
    {
        const auto& handle = pickupHandles[(size_t) hit];
        if (handle.x == nullptr || handle.y == nullptr)
            return;
        // Keeps the marker from jumping to the pointer: a marker at x 100 pressed at x 104 stores
        // -4, which mouseDrag adds back.
        dragOffset = tankToScreen (pickupPositions[(size_t) hit], 0.0f) - e.position;
        draggedPickup = hit;
        beginGestures (handle);
        if (onPickupSelected)
            onPickupSelected (hit);
        return;
    }

    const TankPoint t = pickSurfacePoint (e.position);
    const bool water = WaveTank::insideOutline (shape, t) && ! WaveTank::insideObstacle (geometry, t, slitWidth);

    if (pickupMode)
    {
        if (e.getNumberOfClicks() == 2 && water)
            addPickup (t);
        return;
    }

    // Drawn walls are the processor's to refuse.
    if (water)
    {
        // The plate has no falling spheres, so there the click stays an up or down drop even with
        // droppingSpheres set.
        const auto type = droppingSpheres && geometry != plateGeometry
                              ? UiCommandType::fallingSphere
                              : (e.mods.isShiftDown() ? UiCommandType::tankDropDown : UiCommandType::tankDropUp);
        post (type, t);
    }
}

void Tank::mouseDrag (const juce::MouseEvent& e)
{
    if (! hasTankArea())
        return;

    if (draggedOscillator >= 0)
    {
        const TankPoint t = screenToTank (e.position + dragOffset);
        // Off the water the oscillator stays at its last open place.
        if (isOpenWater (t))
        {
            writeHandle (oscillatorHandles[(size_t) draggedOscillator], t);
            repaint();
        }
        return;
    }

    if (stroke.active)
    {
        const auto p = screenToTank (e.position);
        appendStrokePoint (stroke.points, stroke.count, { p.x, p.y });
        repaint();
        return;
    }

    // The processor places pickups; the next snapshot shows them.
    if (draggedPickup >= 0)
        writeHandle (pickupHandles[(size_t) draggedPickup], screenToTank (e.position + dragOffset));
}

void Tank::mouseUp (const juce::MouseEvent& e)
{
    if (stroke.active)
    {
        stroke.active = false;
        if (hasTankArea())
        {
            const auto p = screenToTank (e.position);
            appendStrokePoint (stroke.points, stroke.count, { p.x, p.y });
            // A stroke of one point is the processor's to refuse.
            link.postStroke (&stroke.points[0].x, stroke.count, wallStrokeKind);
        }
        repaint();
    }
    endInteraction();
}

// Closes whichever gesture is open. Resetting the index to -1 makes a second call do nothing, so
// the end calls are not doubled.
void Tank::endInteraction()
{
    if (draggedOscillator >= 0)
    {
        endGestures (oscillatorHandles[(size_t) draggedOscillator]);
        draggedOscillator = -1;
        setMouseCursor (juce::MouseCursor::CrosshairCursor);
    }
    else if (draggedPickup >= 0)
    {
        endGestures (pickupHandles[(size_t) draggedPickup]);
        draggedPickup = -1;
        setMouseCursor (juce::MouseCursor::CrosshairCursor);
    }
}

void Tank::beginOscillatorDrag (juce::Point<float> q)
{
    // The search radius shrinks to the nearest handle so far: at 10 px from the first and 6 px
    // from the second, the second wins. An exact tie keeps the first.
    float best = oscillatorHitPx;
    for (int k = 0; k < 2; ++k)
    {
        const auto& handle = oscillatorHandles[(size_t) k];
        if (handle.x == nullptr || handle.y == nullptr)
            continue;
        const auto projected = tankToScreen (oscillatorPosition (k), 0.0f);
        const float d = q.getDistanceFrom (projected);
        if (d < best)
        {
            draggedOscillator = k;
            dragOffset = projected - q;
            best = d;
        }
    }
    if (draggedOscillator >= 0)
        beginGestures (oscillatorHandles[(size_t) draggedOscillator]);
}

void Tank::addPickup (TankPoint t)
{
    // Picks the first free slot of 2 and 3 from bits 4 and 8. A mask of 4 gives 3, a mask of 8
    // gives 2, and 12 means both are taken, so nothing is added.
    const int mask = (int) rawValue (pickupMaskParameter);
    int index = 2;
    if ((mask & 4) != 0)
    {
        if ((mask & 8) != 0)
            return;
        index = 3;
    }
    link.placeWavePickup (index, t, true);
    if (onPickupSelected)
        onPickupSelected (index);
}
} // namespace kinetara
