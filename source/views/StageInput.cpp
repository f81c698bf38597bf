/*
 * Turns mouse events into commands for the simulation and changes of layout parameters. A left
 * press starts a stroke, a handle drag or a sphere grab, or adds a sphere on a double-click. What
 * it started is remembered in stroke.active, handleParameters and grabbedId, and mouseDrag and
 * mouseUp test these to carry on and finish the same action. Pointer positions are converted to
 * world units before they are compared or sent.
 */
#include "views/Stage.h"

#include "views/StagePainting.h"

namespace kinetara
{
using namespace stage;

namespace
{
    // Compared with squared distances, which saves the root; the radius is about 0.41 units.
    constexpr float windHitRadiusSquared = 0.17f;
    constexpr float handleHitRadiusSquared = 0.1764f;   // 0.42
    constexpr float sphereSpawnMargin = 0.31f;
    constexpr float handleWallMargin = 0.04f;
} // namespace

// Passes on whether the link took the command; mouseDown relies on that before it records a grab.
bool Stage::post (std::int32_t type, float x, float y, std::int32_t code)
{
    UiCommand command;
    command.type = type;
    command.x = x;
    command.y = y;
    command.code = code;
    return link.postUiCommand (command);
}

void Stage::updateCursor (juce::Point<float> view)
{
    setMouseCursor (sphereAt (view) >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::CrosshairCursor);
}

// The offset runs from the pointer to the handle's centre, and mouseDrag adds it back so the
// handle does not jump to the pointer. Each gesture begun here is closed by endHandleDrag.
bool Stage::beginHandleDrag (LayoutParameter xParameter, LayoutParameter yParameter, Vec2 offset)
{
    auto* x = link.findParameter (xParameter);
    auto* y = link.findParameter (yParameter);
    // Every handle ID exists in the layout (a test checks them); a host never gets a null here.
    jassert (x != nullptr && y != nullptr);
    if (x == nullptr || y == nullptr)
        return false;

    // Both entries are set together, so a test of the first is enough to know that a handle is
    // held.
    handleParameters = { x, y };
    handleOffset = offset;
    x->beginChangeGesture();
    y->beginChangeGesture();
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    return true;
}

void Stage::endHandleDrag()
{
    // Taken by reference, so that clearing the entry also ends the handle drag for mouseDrag and
    // mouseUp.
    for (auto*& parameter : handleParameters)
    {
        if (parameter != nullptr)
            parameter->endChangeGesture();
        parameter = nullptr;
    }
}

// Rejects neighbouring points that are exactly equal: A, B, B fails, while A, B, A passes.
bool Stage::strokeIsPostable (const StrokeBuffer& points, int count) noexcept
{
    if (count < 2 || count > maxStrokePoints)
        return false;
    for (int i = 1; i < count; ++i)
    {
        const auto& a = points[(size_t) i - 1];
        const auto& b = points[(size_t) i];
        if (a.x == b.x && a.y == b.y)
            return false;
    }
    return true;
}

void Stage::mouseMove (const juce::MouseEvent& e)
{
    updateCursor (e.position);
}

void Stage::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        // The slot is only a place in the current snapshot; the command carries the sphere's id.
        const int slot = sphereAt (e.position);
        if (slot >= 0)
            post (UiCommandType::removeSphere, 0.0f, 0.0f, snapshot.spheres[(size_t) slot].id);
        return;
    }
    if (! e.mods.isLeftButtonDown())
        return;

    const Vec2 p = viewToWorld (e.position);

    if (drawingMode)
    {
        stroke.active = true;
        stroke.points[0] = { p.x, p.y };
        stroke.count = 1;
        return;
    }

    // Zones can be taken only under the condition in which they are drawn. If a drag cannot begin,
    // the search goes on.
    if (showWindZones && snapshot.field == gravityField)
    {
        for (size_t k = 0; k < windZoneHandles.size(); ++k)
        {
            const auto& zone = snapshot.windZones[k];
            const Vec2 centre { zone.x, zone.y };
            if (zone.strength != 0.0f && lengthSquared (centre - p) < windHitRadiusSquared)
                if (beginHandleDrag (windZoneHandles[k].x, windZoneHandles[k].y, centre - p))
                    return;
        }
    }

    if (snapshot.field == orbitalField)
    {
        for (size_t k = 0; k < sunHandles.size(); ++k)
        {
            const Vec2 sun = snapshot.sunPositions[k];
            if (snapshot.sunWeights[k] != 0.0f && lengthSquared (sun - p) < handleHitRadiusSquared)
                if (beginHandleDrag (sunHandles[k].x, sunHandles[k].y, sun - p))
                    return;
        }
    }
    else if (snapshot.scene == wormholeScene)
    {
        const Vec2 portals[] { snapshot.portalA, snapshot.portalB };
        for (size_t k = 0; k < portalHandles.size(); ++k)
            if (lengthSquared (portals[k] - p) < handleHitRadiusSquared)
                if (beginHandleDrag (portalHandles[k].x, portalHandles[k].y, portals[k] - p))
                    return;
    }

    // Reached only when no handle was taken, so a handle wins over a sphere beneath it.
    const int slot = sphereAt (e.position);
    if (slot >= 0)
    {
        const auto& sphere = snapshot.spheres[(size_t) slot];
        grabOffset = sphere.position() - p;
        // If the command is not taken, grabbedId stays as it was and no drag commands follow for
        // this sphere.
        if (post (UiCommandType::grabSphere, sphere.x, sphere.y, sphere.id))
        {
            grabbedId = sphere.id;
            throwVelocity = {};
            lastDragPosition = sphere.position();
            lastDragTimeMs = e.eventTime.toMilliseconds();
            setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        }
        return;
    }

    if (e.getNumberOfClicks() == 2 && currentChamber().contains (p, sphereSpawnMargin))
        post (UiCommandType::spawnSphere, p.x, p.y);
}

void Stage::mouseDrag (const juce::MouseEvent& e)
{
    const Vec2 p = viewToWorld (e.position);

    if (handleParameters[0] != nullptr)
    {
        // The handle is constrained, not the pointer, so the offset holds and the handle can
        // follow again when the pointer returns.
        const Vec2 q = currentChamber().constrainPoint (p + handleOffset, handleWallMargin);
        handleParameters[0]->setValueNotifyingHost (handleParameters[0]->convertTo0to1 (q.x));
        handleParameters[1]->setValueNotifyingHost (handleParameters[1]->convertTo0to1 (q.y));
        return;
    }

    if (stroke.active)
    {
        extendStroke (p, e.mods.isShiftDown());
        repaint();
        return;
    }

    if (grabbedId != 0)
    {
        const Vec2 q = p + grabOffset;
        const auto time = e.eventTime.toMilliseconds();
        const auto dt = (float) (time - lastDragTimeMs);
        // Two events in the same millisecond give no speed. Time and position are then left alone,
        // so the movement counts in the next step.
        if (dt > 0.0f)
        {
            const Vec2 u = (q - lastDragPosition) * (1000.0f / dt);
            // Smooths the speed by elapsed time: a step of 10 ms moves it a quarter of the way to
            // the new value, 20 ms half, and 40 ms or more replaces it.
            const float k = juce::jlimit (0.25f, 1.0f, dt / 40.0f);
            throwVelocity += (u - throwVelocity) * k;
            lastDragTimeMs = time;
            lastDragPosition = q;
        }
        post (UiCommandType::dragSphere, q.x, q.y);
    }
}

// With shift held a stroke is one straight segment from its start.
void Stage::extendStroke (Vec2 p, bool straight)
{
    // Drops what was drawn freehand after the first point; once shift is released, drawing goes on
    // from this second point.
    if (straight)
    {
        stroke.points[1] = { p.x, p.y };
        stroke.count = 2;
        return;
    }
    int count = stroke.count;
    appendStrokePoint (stroke.points, count, { p.x, p.y });
    stroke.count = count;
}

void Stage::mouseUp (const juce::MouseEvent& e)
{
    const Vec2 p = viewToWorld (e.position);

    if (handleParameters[0] != nullptr)
    {
        endHandleDrag();
        updateCursor (e.position);
        return;
    }

    if (stroke.active)
    {
        stroke.active = false;
        extendStroke (p, e.mods.isShiftDown());
        // A segment without length has no direction; such a stroke is dropped like a one-point one.
        if (strokeIsPostable (stroke.points, stroke.count))
            link.postStroke (&stroke.points[0].x, stroke.count, 0);
        repaint();
        return;
    }

    if (grabbedId != 0)
    {
        const auto ms = (float) (e.eventTime.toMilliseconds() - lastDragTimeMs);
        // A pause before letting go weakens the throw: full speed up to 25 ms after the last
        // recorded movement, half at 75 ms, none from 125 ms on.
        const float releaseScale = juce::jlimit (0.0f, 1.0f, (125.0f - ms) / 100.0f);
        const Vec2 q = p + grabOffset;
        // Sent before the release, so the sphere is let go at the pointer's last position.
        post (UiCommandType::dragSphere, q.x, q.y);
        const Vec2 v = throwVelocity * releaseScale;
        post (UiCommandType::releaseSphere, v.x, v.y);
        grabbedId = 0;
        updateCursor (e.position);
    }
}
} // namespace kinetara
