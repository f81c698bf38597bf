#include "views/Stage.h"

#include "editor/EditorPalette.h"
#include "parameters/ParameterTables.h"
#include "processor/Processor.h"

#include <cmath>
#include <cstring>

namespace kinetara
{
namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    constexpr float windHitRadiusSquared = 0.17f;
    constexpr float handleHitRadiusSquared = 0.1764f;   // 0.42
    constexpr float sphereSpawnMargin = 0.31f;
    constexpr float handleWallMargin = 0.04f;
    constexpr float sphereHitSlackPx = 7.0f;
    constexpr int panelCorner = 12;

    constexpr int harmonographScene = 9, wormholeScene = 11, escapeArenaScene = 13, coupledSpringsScene = 15;
    constexpr int gravityField = 0, springField = 1, orbitalField = 2, chargeField = 3, magneticField = 4;

    const juce::Colour barrierColours[] { EditorPalette::peach, EditorPalette::lavender, EditorPalette::cyan,
                                          juce::Colour (0xffb07650), juce::Colour (0xffa9d9ee),
                                          juce::Colour (0xffe8cb87), juce::Colour (0xffffa0cc) };
    const juce::Colour zoneColours[] { EditorPalette::cyan, EditorPalette::lavender, EditorPalette::peach };
    constexpr float gateRingRadii[] { 0.85f, 1.58f, 2.31f };

    juce::Colour barrierColour (int kind)
    {
        return barrierColours[(size_t) juce::jlimit (0, (int) std::size (barrierColours) - 1, kind)];
    }

    juce::String p2 (float v)
    {
        return juce::String (v, 2);
    }

    Vec2 windDirection (const WindZone& zone) noexcept
    {
        const float a = juce::degreesToRadians (zone.direction);
        return Vec2 { std::cos (a), std::sin (a) } * zone.strength;
    }

    // Circles go in as polygons whose sides stray at most 0.1 px from the curve. JUCE flattens an
    // ellipse's four curves again on every fill and strokes a ring through its general stroker,
    // which for dots and thin rings costs more than filling them.
    void addCircle (juce::Path& path, juce::Point<float> centre, float radius, bool reversed = false)
    {
        if (! (radius > 0.0f))
            return;
        const int sides = juce::jlimit (8, 256, (int) std::ceil (pi / std::acos (juce::jmax (0.0f, 1.0f - 0.1f / radius))));
        const float step = (reversed ? -2.0f : 2.0f) * pi / (float) sides;
        const float turnC = std::cos (step), turnS = std::sin (step);
        float x = radius, y = 0.0f;
        path.startNewSubPath (centre.x + x, centre.y);
        for (int k = 1; k < sides; ++k)
        {
            const float nx = x * turnC - y * turnS;
            y = x * turnS + y * turnC;
            x = nx;
            path.lineTo (centre.x + x, centre.y + y);
        }
        path.closeSubPath();
    }

    void fillCircle (juce::Graphics& g, juce::Point<float> centre, float diameter)
    {
        juce::Path disc;
        addCircle (disc, centre, 0.5f * diameter);
        const ScopedTightClip clip (g, disc.getBounds());
        g.fillPath (disc);
    }

    void strokeCircle (juce::Graphics& g, juce::Point<float> centre, float diameter, float line)
    {
        juce::Path ring;
        addCircle (ring, centre, 0.5f * (diameter + line));
        addCircle (ring, centre, 0.5f * (diameter - line), true);
        const ScopedTightClip clip (g, ring.getBounds());
        g.fillPath (ring);
    }

    // A frame can be drawn on several threads, and JUCE's glyph loading is not thread-safe: the
    // Stage's text is laid out and drawn one caller at a time, and not at all outside the clip.
    juce::CriticalSection textLock;

    void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, const juce::Font& font,
                    juce::Colour colour, juce::Justification justification)
    {
        if (! g.getClipBounds().intersects (area.expanded (juce::roundToInt (font.getHeight()))))
            return;
        const juce::ScopedLock sl (textLock);
        drawTextIn (g, text, area, font, colour, justification);
    }

    juce::Rectangle<int> intRect (float x, float y, float w, float h)
    {
        return { (int) x, (int) y, juce::jmax (0, (int) w), juce::jmax (0, (int) h) };
    }

    void clipToPanelInside (juce::Graphics& g, juce::Rectangle<int> bounds)
    {
        const auto inner = bounds.reduced (1);
        g.reduceClipRegion (inner);
        for (const auto& corner : { inner.withSize (12, 12), inner.withSize (12, 12).withRightX (inner.getRight()),
                                    inner.withSize (12, 12).withBottomY (inner.getBottom()),
                                    inner.withSize (12, 12).withRightX (inner.getRight()).withBottomY (inner.getBottom()) })
            g.excludeClipRegion (corner);
    }

    void putFloats (std::array<float, 2 + 2 * LabSnapshot::gridRows * LabSnapshot::gridColumns>& key, size_t& n,
                    std::initializer_list<float> values) noexcept
    {
        for (const float v : values)
            if (n < key.size())
                key[n++] = v;
    }
} // namespace

const std::array<Editor::Stage::HandleIds, 3> Editor::Stage::windZoneHandles { {
    { "windX", "windY" }, { "windBX", "windBY" }, { "windCX", "windCY" } } };
const std::array<Editor::Stage::HandleIds, 4> Editor::Stage::sunHandles { {
    { "sunAX", "sunAY" }, { "sunBX", "sunBY" }, { "sunCX", "sunCY" }, { "sunDX", "sunDY" } } };
const std::array<Editor::Stage::HandleIds, 2> Editor::Stage::portalHandles { {
    { "portalAX", "portalAY" }, { "portalBX", "portalBY" } } };

std::unique_ptr<Editor::Stage> makeStage (Processor& processor)
{
    return std::make_unique<Editor::Stage> (processor);
}

Editor::Stage::Stage (Processor& p) : processor (p)
{
    setName ("Interactive simulation");
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    setDescription ("Drag a sphere. Double-click inside to add one.");
}

Editor::Stage::~Stage()
{
    endHandleDrag();
    // The processor must not keep holding a sphere nobody can release.
    if (grabbedId != 0)
        post (UiCommandType::releaseSphere);
}

// ---- Mapping ------------------------------------------------------------------------------------

juce::Rectangle<float> Editor::Stage::worldBounds() const noexcept
{
    const auto b = getLocalBounds().toFloat();
    return { b.getX() + 24.0f, b.getY() + 43.0f, juce::jmax (0.0f, b.getWidth() - 48.0f),
             juce::jmax (0.0f, b.getHeight() - 86.0f) };
}

float Editor::Stage::worldScale() const noexcept
{
    const auto r = worldBounds();
    return juce::jmin (r.getHeight() / 6.2f, r.getWidth() / 10.0f);
}

juce::Point<float> Editor::Stage::worldToView (Vec2 world) const noexcept
{
    const float s = worldScale();
    return worldBounds().getCentre() + juce::Point<float> (world.x * s, world.y * s);
}

Vec2 Editor::Stage::viewToWorld (juce::Point<float> view) const noexcept
{
    const float s = worldScale();
    if (s <= 0.0f)
        return {};   // a Stage too small to show the world maps everything to its centre
    const auto d = (view - worldBounds().getCentre()) / s;
    return { d.x, d.y };
}

juce::Path Editor::Stage::chamberPath (const ChamberShape& shape) const
{
    juce::Path path;
    if (shape.radius > 0.0f)
    {
        const float r = worldScale() * shape.radius;
        const auto c = worldToView ({});
        path.addEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    }
    else if (shape.vertexCount > 0)
    {
        const int n = juce::jmin (shape.vertexCount, ChamberShape::maxVertices);
        path.startNewSubPath (worldToView (shape.vertices[0]));
        for (int i = 1; i < n; ++i)
            path.lineTo (worldToView (shape.vertices[(size_t) i]));
        path.closeSubPath();
    }
    return path;
}

ChamberShape Editor::Stage::currentChamber() const noexcept
{
    auto shape = ChamberShape::makePreset (snapshot.shape);
    if (snapshot.chamberRadius > 0.0f)
        shape.radius = snapshot.chamberRadius;
    return shape;
}

int Editor::Stage::sphereAt (juce::Point<float> view) const noexcept
{
    const float s = worldScale();
    int best = -1;
    float bestDistance = 0.0f;
    const int count = juce::jlimit (0, SphereWorld::maxSpheres, snapshot.sphereCount);
    for (int i = 0; i < count; ++i)
    {
        const auto& sphere = snapshot.spheres[(size_t) i];
        const float d = view.getDistanceFrom (worldToView (sphere.position()));
        if (d <= s * sphere.radius + sphereHitSlackPx && (best < 0 || d < bestDistance))
        {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// ---- Update -------------------------------------------------------------------------------------

void Editor::Stage::clearTrails() noexcept
{
    for (auto& trail : trails)
        trail = SphereTrail {};
}

void Editor::Stage::update (const LabSnapshot& next)
{
    updateAt (next, juce::Time::getMillisecondCounterHiRes());
}

void Editor::Stage::updateAt (const LabSnapshot& next, double now)
{

    if (next.clearCounter != snapshot.clearCounter)
    {
        clearTrails();
        for (auto& stamp : recentEvents)
            stamp = StageEventStamp {};
        lastEventSequence = 0;
    }

    if (next.shape != snapshot.shape)
        clearTrails();

    const int count = juce::jlimit (0, SphereWorld::maxSpheres, next.sphereCount);
    auto slotOf = [&] (std::int32_t id)
    {
        for (int i = 0; i < count; ++i)
            if (next.spheres[(size_t) i].id == id)
                return i;
        return -1;
    };

    for (auto& trail : trails)
        if (trail.id != 0 && slotOf (trail.id) < 0)
            trail = SphereTrail {};

    for (int i = 0; i < count; ++i)
    {
        const auto& sphere = next.spheres[(size_t) i];
        SphereTrail* trail = nullptr;
        for (auto& t : trails)
            if (t.id == sphere.id)
            {
                trail = &t;
                break;
            }
        if (trail == nullptr)
            for (auto& t : trails)
                if (t.id == 0)
                {
                    trail = &t;
                    break;
                }
        if (trail == nullptr)
            continue;

        trail->id = sphere.id;
        const auto& latest = trail->points[(size_t) ((trail->head + trailLength - 1) % trailLength)];
        const float dx = sphere.x - latest.x, dy = sphere.y - latest.y;
        if (trail->count == 0 || dx * dx + dy * dy >= 0.0004f)
        {
            trail->points[(size_t) trail->head] = { sphere.x, sphere.y, now };
            trail->head = (trail->head + 1) % trailLength;
            trail->count = juce::jmin (trail->count + 1, trailLength);
        }
    }

    const std::uint64_t last = next.eventCounter;
    const std::uint64_t first = juce::jmax (lastEventSequence + 1, last > 31 ? last - 31 : (std::uint64_t) 1);
    for (std::uint64_t j = first; j <= last; ++j)
        recentEvents[(size_t) (j % stampSlots)] = { next.events[(size_t) (j % LabSnapshot::logSize)], now };
    lastEventSequence = last;

    snapshot = next;
}

// ---- Input --------------------------------------------------------------------------------------

bool Editor::Stage::post (std::int32_t type, float x, float y, std::int32_t code)
{
    UiCommand command;
    command.type = type;
    command.x = x;
    command.y = y;
    command.code = code;
    return processor.postUiCommand (command);
}

void Editor::Stage::updateCursor (juce::Point<float> view)
{
    setMouseCursor (sphereAt (view) >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::CrosshairCursor);
}

bool Editor::Stage::beginHandleDrag (const char* xId, const char* yId, Vec2 offset)
{
    auto& tree = processor.getParameterTree();
    auto* x = tree.getParameter (xId);
    auto* y = tree.getParameter (yId);
    // Every handle ID exists in the layout (a test checks them); a host never gets a null here.
    jassert (x != nullptr && y != nullptr);
    if (x == nullptr || y == nullptr)
        return false;

    handleParameters = { x, y };
    handleOffset = offset;
    x->beginChangeGesture();
    y->beginChangeGesture();
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    return true;
}

void Editor::Stage::endHandleDrag()
{
    for (auto*& parameter : handleParameters)
    {
        if (parameter != nullptr)
            parameter->endChangeGesture();
        parameter = nullptr;
    }
}

bool Editor::Stage::strokeIsPostable (const StrokeBuffer& points, int count) noexcept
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

void Editor::Stage::mouseMove (const juce::MouseEvent& e)
{
    updateCursor (e.position);
}

void Editor::Stage::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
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

    const int slot = sphereAt (e.position);
    if (slot >= 0)
    {
        const auto& sphere = snapshot.spheres[(size_t) slot];
        grabOffset = sphere.position() - p;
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

void Editor::Stage::mouseDrag (const juce::MouseEvent& e)
{
    const Vec2 p = viewToWorld (e.position);

    if (handleParameters[0] != nullptr)
    {
        const Vec2 q = currentChamber().constrainPoint (p + handleOffset, handleWallMargin);
        handleParameters[0]->setValueNotifyingHost (handleParameters[0]->convertTo0to1 (q.x));
        handleParameters[1]->setValueNotifyingHost (handleParameters[1]->convertTo0to1 (q.y));
        return;
    }

    if (stroke.active)
    {
        if (e.mods.isShiftDown())
        {
            stroke.points[1] = { p.x, p.y };
            stroke.count = 2;
        }
        else
        {
            int count = stroke.count;
            appendStrokePoint (stroke.points, count, { p.x, p.y });
            stroke.count = count;
        }
        repaint();
        return;
    }

    if (grabbedId != 0)
    {
        const Vec2 q = p + grabOffset;
        const auto time = e.eventTime.toMilliseconds();
        const auto dt = (float) (time - lastDragTimeMs);
        if (dt > 0.0f)
        {
            const Vec2 u = (q - lastDragPosition) * (1000.0f / dt);
            const float k = juce::jlimit (0.25f, 1.0f, dt / 40.0f);
            throwVelocity += (u - throwVelocity) * k;
            lastDragTimeMs = time;
            lastDragPosition = q;
        }
        post (UiCommandType::dragSphere, q.x, q.y);
    }
}

void Editor::Stage::mouseUp (const juce::MouseEvent& e)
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
        if (e.mods.isShiftDown())
        {
            stroke.points[1] = { p.x, p.y };
            stroke.count = 2;
        }
        else
        {
            int count = stroke.count;
            appendStrokePoint (stroke.points, count, { p.x, p.y });
            stroke.count = count;
        }
        // A segment without length has no direction; such a stroke is dropped like a one-point one.
        if (strokeIsPostable (stroke.points, stroke.count))
            processor.postStroke (&stroke.points[0].x, stroke.count, 0);
        repaint();
        return;
    }

    if (grabbedId != 0)
    {
        const auto ms = (float) (e.eventTime.toMilliseconds() - lastDragTimeMs);
        const float releaseScale = juce::jlimit (0.0f, 1.0f, (125.0f - ms) / 100.0f);
        const Vec2 q = p + grabOffset;
        post (UiCommandType::dragSphere, q.x, q.y);
        const Vec2 v = throwVelocity * releaseScale;
        post (UiCommandType::releaseSphere, v.x, v.y);
        grabbedId = 0;
        updateCursor (e.position);
    }
}

// ---- Painting -----------------------------------------------------------------------------------

namespace
{
    // Seconds since a hit on barrier `index` while its ripple lasts (0.4 s), otherwise negative.
    float rippleAge (const Editor::Stage::StageEventStamp& stamp, int index, double now) noexcept
    {
        if (stamp.event.sequence == 0 || stamp.event.tag != index)
            return -1.0f;
        const float a = (float) ((now - stamp.time) / 1000.0);
        return a >= 0.0f && a <= 0.4f ? a : -1.0f;
    }

    // Where the acceleration and velocity arrows of a sphere end, in world units.
    Vec2 accelerationTip (const Sphere& sphere, Vec2 a) noexcept
    {
        return sphere.position() + a * (0.74f / (length (a) + 5.5f));
    }

    Vec2 velocityTip (const Sphere& sphere) noexcept
    {
        return sphere.position() + sphere.velocity() * 0.17f;
    }
} // namespace

bool Editor::Stage::barrierRipples (int index, double now) const noexcept
{
    for (const auto& stamp : recentEvents)
        if (rippleAge (stamp, index, now) >= 0.0f)
            return true;
    return false;
}

float Editor::Stage::barrierBend (const Barrier& barrier, int index, float t, double now) const noexcept
{
    const Vec2 d = barrier.end() - barrier.start();
    const float l2 = lengthSquared (d);
    float ripple = 0.0f;
    if (l2 > 0.0f)
    {
        const float l = std::sqrt (l2);
        for (const auto& stamp : recentEvents)
        {
            const float a = rippleAge (stamp, index, now);
            if (a < 0.0f)
                continue;
            const float along = dot (Vec2 { stamp.event.x, stamp.event.y } - barrier.start(), d) / l2;
            const float u = std::abs (t - along) * l;
            ripple += std::exp (-8.0f * a - 4.0f * u) * stamp.event.level * 0.065f * std::sin (71.0f * a - 13.0f * u);
        }
    }
    return std::sin (pi * t) * (barrier.deflection + ripple);
}

juce::String Editor::Stage::formulaText() const
{
    const auto g = p2 (snapshot.fieldStrength);
    juce::String text;
    if (snapshot.scene == harmonographScene)
        text = juce::String::fromUTF8 ("x = A cos(ωₓt)     /     y = B sin(ωᵧt + φ)");
    else
        switch (snapshot.field)
        {
            case springField: text = juce::String::fromUTF8 ("a = −k·r     /     k ") + g + juce::String::fromUTF8 (" s⁻²"); break;
            case orbitalField: text = juce::String::fromUTF8 ("a ∝ −r/r³     /     μ ") + p2 (6.0f * snapshot.fieldStrength); break;
            case chargeField: text = juce::String::fromUTF8 ("F ∝ q₁q₂/r²     /     k ") + g; break;
            case magneticField: text = juce::String::fromUTF8 ("F = q(v × B)     /     B ") + g; break;
            default: text = "a = g     /     g " + g + juce::String::fromUTF8 (" m/s²"); break;
        }
    if (snapshot.shape == 4 || snapshot.shape == 5)
        text << "     /     r " << p2 (snapshot.chamberRadius) << " m";
    return text;
}

juce::String Editor::Stage::hintText() const
{
    if (drawingMode)
        return "Draw freehand  /  Shift-drag a straight segment";
    if (grabbedId != 0)
        return "Release to drop or throw";
    if (snapshot.scene == wormholeScene)
        return "Drag spheres and portals   /   Double-click to add   /   Right-click to remove";
    if (snapshot.field == orbitalField)
        return "Drag spheres and suns   /   Double-click to add   /   Right-click to remove";
    return "Drag to throw   /   Double-click to add   /   Right-click to remove";
}

void Editor::Stage::paint (juce::Graphics& g)
{
    paintAt (g, juce::Time::getMillisecondCounterHiRes());
}

void Editor::Stage::paintAt (juce::Graphics& g, double now)
{
    prepareFrame (g.getInternalContext().getPhysicalPixelScaleFactor(), now);
    if (! paintInBands (g, now))
        drawScene (g, now);
}

void Editor::Stage::prepareFrame (float pixelScale, double now)
{
    frameChamber = currentChamber();
    frameOutline = chamberPath (frameChamber);
    frameScale = pixelScale;
    frameFormula = formulaText();
    frameHint = hintText();
    prepareBackground();
    updateStrokedShapes();
    prepareBarriers (now);
    prepareTrails (now);
    prepareEvents (now);
    prepareSpheres();
}

void Editor::Stage::drawScene (juce::Graphics& g, double now) const
{
    drawBackground (g);

    // Inside the rounded panel. The grid in the background reaches its corners exactly; what is
    // drawn over it is kept out of the four corner squares, which keeps the clip a rectangle list
    // (a path clip costs every later fill a scan-line intersection).
    g.saveState();
    clipToPanelInside (g, getLocalBounds());
    drawChamberAndFields (g);
    drawBodies (g, now);
    g.restoreState();
    drawPanelOutline (g, getLocalBounds().toFloat(), 12.0f);
    paintOverlays (g);
}

void Editor::Stage::drawBand (int index, double now)
{
    auto& band = bands[(size_t) index];
    juce::Graphics g (band.image);
    g.setOrigin ({ 0, -band.area.getY() });
    g.reduceClipRegion (band.area);
    drawScene (g, now);
    band.done = true;
    bandProgress.signal();
}

bool Editor::Stage::paintInBands (juce::Graphics& g, double now)
{
    // Scan lines are independent, so horizontal bands of one frame can be drawn on worker threads
    // and come out as one pass would draw them. Only at one device pixel per point: bands must
    // meet on whole device rows.
    static_assert (minBandRows > panelCorner);
    bandCount = lastBands = 0;
    const int w = getWidth(), h = getHeight();
    if (! parallelPaint || frameScale != 1.0f || w < 1 || h < 3 * minBandRows)
        return false;

    if (bandPool == nullptr)
    {
        bandWorkers = juce::jlimit (0, maxBandWorkers, juce::SystemStats::getNumCpus() - 1);
        if (bandWorkers == 0)
            return false;
        bandPool = std::make_unique<juce::ThreadPool> (bandWorkers);
    }

    // The first and the last band hold the panel's rounded ends, which are not opaque: this thread
    // draws them straight into the target. The others are drawn into opaque images and copied in.
    const int count = juce::jlimit (3, maxBands, h / minBandRows);
    const int endRows = h / count;
    const int middle = h - 2 * endRows, rows = (middle + count - 3) / (count - 2);
    const auto clip = g.getClipBounds();
    const juce::Rectangle<int> ends[] { { 0, 0, w, endRows }, { 0, h - endRows, w, endRows } };
    for (int y = endRows; y < h - endRows; y += rows)
    {
        const juce::Rectangle<int> area (0, y, w, juce::jmin (rows, h - endRows - y));
        if (! area.intersects (clip))
            continue;
        auto& band = bands[(size_t) bandCount++];
        band.area = area;
        band.done = false;
        if (band.image.getWidth() != area.getWidth() || band.image.getHeight() != area.getHeight())
            band.image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    }

    nextBand = 0;
    unfinishedBandJobs = bandWorkers;
    for (int k = 0; k < bandWorkers; ++k)
        bandPool->addJob ([this, now]
        {
            for (int b = nextBand++; b < bandCount; b = nextBand++)
                drawBand (b, now);
            --unfinishedBandJobs;
            bandProgress.signal();
        });

    const auto drawHere = [&] (juce::Rectangle<int> area)
    {
        if (! area.intersects (clip))
            return;
        g.saveState();
        g.reduceClipRegion (area);
        drawScene (g, now);
        g.restoreState();
        g.setOpacity (1.0f);
    };
    // Bands are copied in once they are done; while none is ready this thread draws the ends,
    // then helps with the rest.
    std::array<bool, maxBands> placed {};
    int endsLeft = 2;
    g.setOpacity (1.0f);
    for (int left = bandCount; left > 0 || endsLeft > 0;)
    {
        bool copied = false;
        for (int k = 0; k < bandCount; ++k)
            if (! placed[(size_t) k] && bands[(size_t) k].done)
            {
                g.drawImageAt (bands[(size_t) k].image, 0, bands[(size_t) k].area.getY());
                placed[(size_t) k] = copied = true;
                --left;
            }
        if (copied)
            continue;
        if (endsLeft > 0)
            drawHere (ends[--endsLeft]);
        else if (const int b = nextBand++; b < bandCount)
        {
            drawHere (bands[(size_t) b].area);
            placed[(size_t) b] = true;
            --left;
        }
        else
            bandProgress.wait();
    }
    // No job may still be looking at the counters when the next frame resets them.
    while (unfinishedBandJobs > 0)
        bandProgress.wait();
    lastBands = bandCount + 2;
    return true;
}

void Editor::Stage::prepareBackground()
{
    // The panel, the floor, the grid and the rings of the central fields change only with the size,
    // the chamber and the field; they are drawn
    // once into an image at the screen's pixel density and copied in each frame.
    const float scale = juce::jmax (1.0f, frameScale);
    const auto& chamber = frameChamber;
    const auto size = getLocalBounds();
    if (background.image.isNull() || background.size != size || background.scale != scale
        || background.shape != snapshot.shape || background.radius != chamber.radius
        || background.centreRings != (snapshot.field == springField || snapshot.field == orbitalField))
    {
        background.image = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) size.getWidth() * scale)),
                                        juce::jmax (1, juce::roundToInt ((float) size.getHeight() * scale)), true);
        background.size = size;
        background.scale = scale;
        background.shape = snapshot.shape;
        background.radius = chamber.radius;
        background.centreRings = snapshot.field == springField || snapshot.field == orbitalField;

        juce::Graphics cache (background.image);
        cache.addTransform (juce::AffineTransform::scale (scale));
        paintFloor (cache);
        fieldCache.rebuild = true;
    }

    // The leading field groups that held still since the last frame join the background; the
    // first one that moves and all after it are drawn live, so the paint order stays the same.
    int held = 0;
    bool holding = true;
    for (int group = 0; group < fieldGroupCount; ++group)
    {
        makeFieldKey (group, scratchKey);
        auto& last = lastFieldKeys[(size_t) group];
        holding = holding && std::memcmp (scratchKey.data(), last.data(), sizeof (FieldKey)) == 0;
        if (holding)
            ++held;
        last = scratchKey;
    }
    bool stale = fieldCache.rebuild || fieldCache.groups != held;
    for (int group = 0; group < held && ! stale; ++group)
        stale = std::memcmp (fieldCache.drawn[(size_t) group].data(), lastFieldKeys[(size_t) group].data(), sizeof (FieldKey)) != 0;

    if (stale)
    {
        fieldCache.image = background.image.createCopy();
        {
            juce::Graphics cache (fieldCache.image);
            cache.addTransform (juce::AffineTransform::scale (scale));
            clipToPanelInside (cache, size);
            paintFieldGroups (cache, 0, held);
        }
        for (int group = 0; group < held; ++group)
            fieldCache.drawn[(size_t) group] = lastFieldKeys[(size_t) group];
        fieldCache.groups = held;
        fieldCache.rebuild = false;

        // Between the rounded ends every pixel of the panel is opaque, so those rows can be copied
        // as plain RGB instead of blended.
        const int w = fieldCache.image.getWidth(), h = fieldCache.image.getHeight();
        if (scale == 1.0f && h > 2 * panelCorner)
        {
            fieldCache.top = fieldCache.image.getClippedImage ({ 0, 0, w, panelCorner });
            fieldCache.band = fieldCache.image.getClippedImage ({ 0, panelCorner, w, h - 2 * panelCorner })
                                  .convertedToFormat (juce::Image::RGB);
            fieldCache.bottom = fieldCache.image.getClippedImage ({ 0, h - panelCorner, w, panelCorner });
        }
        else
        {
            fieldCache.top = fieldCache.band = fieldCache.bottom = {};
        }
    }
}

void Editor::Stage::drawBackground (juce::Graphics& g) const
{
    const float scale = background.scale;
    g.setOpacity (1.0f);
    if (scale != 1.0f)
        g.drawImageTransformed (fieldCache.image, juce::AffineTransform::scale (1.0f / scale));
    else if (fieldCache.band.isValid())
    {
        g.drawImageAt (fieldCache.top, 0, 0);
        g.drawImageAt (fieldCache.band, 0, panelCorner);
        g.drawImageAt (fieldCache.bottom, 0, fieldCache.image.getHeight() - panelCorner);
    }
    else
        g.drawImageAt (fieldCache.image, 0, 0);
}

void Editor::Stage::makeFieldKey (int group, FieldKey& key) const noexcept
{
    const auto& snap = snapshot;
    key.fill (0.0f);
    size_t n = 0;
    switch (group)
    {
        case sunsGroup:
            putFloats (key, n, { (float) snap.field, showVectors ? 1.0f : 0.0f });
            if (snap.field == orbitalField)
            {
                for (size_t i = 0; i < 4; ++i)
                    putFloats (key, n, { snap.sunWeights[i], snap.sunPositions[i].x, snap.sunPositions[i].y });
                putFloats (key, n, { snap.primarySun.x, snap.primarySun.y, snap.laserAngle });
            }
            break;
        case waterGroup:
            putFloats (key, n, { snap.buoyancy != 0 ? 1.0f : 0.0f });
            break;
        case fieldArrowsGroup:
            putFloats (key, n, { showVectors ? 1.0f : 0.0f, snap.field == chargeField ? 1.0f : 0.0f });
            if (showVectors)
                for (int k = 0; k < LabSnapshot::gridRows * LabSnapshot::gridColumns; ++k)
                {
                    const auto& f = snap.vectors[(size_t) (LabSnapshot::sphereVectors + k)];
                    putFloats (key, n, { f.x, f.y });
                }
            break;
        case windZonesGroup:
            putFloats (key, n, { showWindZones && snap.field == gravityField ? 1.0f : 0.0f });
            if (showWindZones && snap.field == gravityField)
                for (const auto& zone : snap.windZones)
                    putFloats (key, n, { zone.x, zone.y, zone.width, zone.height, zone.direction, zone.strength });
            break;
        case vortexGroup:
            putFloats (key, n, { snap.vortex != 0.0f ? 1.0f : 0.0f });
            break;
        default: break;
    }
}

void Editor::Stage::paintFloor (juce::Graphics& g) const
{
    const auto& outline = frameOutline;
    const auto b = getLocalBounds().toFloat();
    const auto R = worldBounds();
    const float s = worldScale();
    const auto c = worldToView ({});

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff232027), c, juce::Colour (0xff111116),
                                             { c.x + 0.67f * b.getWidth(), c.y }, true));
    g.fillRoundedRectangle (b, 12.0f);

    juce::Path clip;
    clip.addRoundedRectangle (b.getX() + 1.0f, b.getY() + 1.0f, juce::jmax (0.0f, b.getWidth() - 2.0f),
                              juce::jmax (0.0f, b.getHeight() - 2.0f), 12.0f);
    g.reduceClipRegion (clip);

    g.setColour (juce::Colour (0xff19191f));
    g.fillPath (outline);

    // Grid through the world origin every half unit.
    const float spacing = s * 0.5f;
    if (spacing >= 2.0f)
    {
        g.setColour (juce::Colour (0xff3c3842).withAlpha (0.57f));
        for (float x = c.x - std::floor ((c.x - b.getX()) / spacing) * spacing; x <= b.getRight(); x += spacing)
            g.drawVerticalLine ((int) x, b.getY(), b.getBottom());
        for (float y = c.y - std::floor ((c.y - b.getY()) / spacing) * spacing; y <= b.getBottom(); y += spacing)
            g.drawHorizontalLine ((int) y, b.getX(), b.getRight());
    }

    g.setColour (juce::Colour (0xff5a4e55).withAlpha (0.75f));
    g.drawLine (c.x, R.getY(), c.x, R.getBottom(), 1.0f);
    g.drawLine (R.getX(), c.y, R.getRight(), c.y, 1.0f);

    if (snapshot.field == springField || snapshot.field == orbitalField)
    {
        g.setColour (EditorPalette::lavender.withAlpha (0.2f));
        for (const float r : { 0.75f, 1.5f, 2.25f })
            strokeCircle (g, c, 2.0f * r * s, 1.0f);
        g.setColour (EditorPalette::lavender.withAlpha (0.8f));
        fillCircle (g, c, 4.0f);
    }
}

void Editor::Stage::paintFieldGroups (juce::Graphics& g, int first, int end) const
{
    const auto& chamber = frameChamber;
    const auto R = worldBounds();
    const float s = worldScale();
    const auto& snap = snapshot;

    for (int group = first; group < end; ++group)
    {
        switch (group)
        {
            case sunsGroup:
                if (snap.field == orbitalField)
                {
                    for (int i = 0; i < 4; ++i)
                    {
                        const float w = snap.sunWeights[(size_t) i];
                        if (w == 0.0f)
                            continue;
                        const auto colour = w > 0.0f ? EditorPalette::peach : EditorPalette::cyan;
                        const auto v = worldToView (snap.sunPositions[(size_t) i]);
                        g.setColour (colour.withAlpha (0.85f));
                        fillCircle (g, v, 10.0f);
                        drawLabel (g, juce::String::charToString ((juce::juce_wchar) ('A' + i)), { (int) v.x + 8, (int) v.y - 10, 18, 20 },
                                    makeFont (12.0f, juce::Font::bold), colour, juce::Justification::centredLeft);
                    }

                    const auto& w = snap.sunWeights;
                    if (showVectors && w[0] > 0.0f && w[1] > 0.0f && w[2] == 0.0f && w[3] == 0.0f)
                    {
                        const Vec2 a = snap.sunPositions[0], bSun = snap.sunPositions[1];
                        g.setColour (EditorPalette::cyan);
                        strokeCircle (g, worldToView ((a * w[0] + bSun * w[1]) / (w[0] + w[1])), 8.0f, 1.0f);
                        if (lengthSquared (a - bSun) > 0.001f)
                        {
                            const auto points = lagrangePoints (a, bSun, w[1] * 0.63f / w[0]);
                            for (int k = 0; k < 5; ++k)
                            {
                                const auto v = worldToView (points.points[(size_t) k]);
                                g.setColour (EditorPalette::peach.withAlpha (0.86f));
                                strokeCircle (g, v, 6.0f, 1.0f);
                                drawLabel (g, "L" + juce::String (k + 1),
                                            { juce::roundToInt (v.x) + 6, juce::roundToInt (v.y) - 10, 22, 21 },
                                            makeFont (12.0f, juce::Font::bold), EditorPalette::peach,
                                            juce::Justification::centredLeft);
                            }
                        }
                    }

                    const Vec2 direction { std::cos (snap.laserAngle), std::sin (snap.laserAngle) };
                    g.setColour (EditorPalette::lavender.withAlpha (0.45f));
                    g.drawLine ({ worldToView (snap.primarySun), worldToView (chamber.castRay (snap.primarySun, direction)) }, 1.1f);
                }
                break;
            case waterGroup:
                if (snap.buoyancy != 0)
                {
                    const float w = worldToView ({ 0.0f, 0.58f }).y;
                    g.setColour (EditorPalette::cyan.withAlpha (0.082f));
                    g.fillRect (R.getX(), w, R.getWidth(), juce::jmax (0.0f, R.getBottom() - w));
                    g.setColour (EditorPalette::cyan.withAlpha (0.32f));
                    g.drawLine (R.getX(), w, R.getRight(), w, 1.0f);
                }
                break;
            case fieldArrowsGroup:
                if (showVectors)
                {
                    const auto arrowColour = snap.field == chargeField ? EditorPalette::lavender : EditorPalette::cyan;
                    for (int i = 0; i < LabSnapshot::gridRows; ++i)
                        for (int j = 0; j < LabSnapshot::gridColumns; ++j)
                        {
                            const Vec2 q { ((float) j / 12.0f - 0.5f) * 0.86f * 10.0f, ((float) i * 0.125f - 0.5f) * 0.86f * 6.2f };
                            if (! chamber.contains (q, 0.09f))
                                continue;
                            const Vec2 f = snap.vectors[(size_t) (LabSnapshot::sphereVectors + i * LabSnapshot::gridColumns + j)];
                            const float m = length (f);
                            if (m > 0.05f)
                                drawVectorArrow (g, worldToView (q), worldToView (q + f * (0.37f / (m + 3.0f))), arrowColour);
                        }
                }
                break;
            case windZonesGroup:
                if (showWindZones && snap.field == gravityField)
                {
                    for (int k = 0; k < 3; ++k)
                    {
                        const auto& zone = snap.windZones[(size_t) k];
                        if (zone.strength == 0.0f)
                            continue;
                        const auto colour = zoneColours[k];
                        const auto topLeft = worldToView ({ zone.x - zone.width, zone.y - zone.height });
                        const juce::Rectangle<float> area (topLeft.x, topLeft.y, 2.0f * zone.width * s, 2.0f * zone.height * s);

                        g.saveState();
                        g.reduceClipRegion (juce::Rectangle<int> (juce::roundToInt (area.getX()), juce::roundToInt (area.getY()),
                                                                  juce::roundToInt (area.getWidth()), juce::roundToInt (area.getHeight())));
                        g.setColour (colour.withAlpha (0.09f));
                        g.fillRect (area);
                        g.setColour (colour.withAlpha (0.4f));
                        g.drawRect (area.getX() + 0.5f, area.getY() + 0.5f, juce::jmax (0.0f, area.getWidth() - 1.0f),
                                    juce::jmax (0.0f, area.getHeight() - 1.0f), 1.0f);

                        const Vec2 h = windDirection (zone) * (0.44f / std::abs (zone.strength) * 0.5f);
                        for (const float o : { -0.62f, 0.0f, 0.62f })
                        {
                            const Vec2 mid { zone.x, zone.y + o * zone.height };
                            drawVectorArrow (g, worldToView (mid - h), worldToView (mid + h), colour);
                        }
                        drawLabel (g, juce::String::charToString ((juce::juce_wchar) ('A' + k)),
                                    intRect (area.getX() + 5.0f, area.getY() + 5.0f, area.getWidth() - 10.0f, area.getHeight() - 10.0f),
                                    makeFont (12.0f, juce::Font::bold), colour, juce::Justification::topLeft);
                        g.restoreState();
                    }
                }
                break;
            case vortexGroup:
                if (snap.vortex != 0.0f)
                {
                    g.setColour (EditorPalette::lavender.withAlpha (0.2f));
                    const auto v = worldToView ({ 1.45f, 0.36f });
                    for (const float r : { 0.47f, 0.94f, 1.5f })
                        strokeCircle (g, v, 2.0f * s * r, 1.0f);
                }
                break;
            default: break;
        }
    }
}

void Editor::Stage::prepareBarriers (double now)
{
    const auto& snap = snapshot;
    const float pixelScale = frameScale;

    // Each barrier is stroked on its own; barriers whose pixels touch an earlier one's are drawn
    // in a later layer, the rest of a layer shares one fill per colour, so overlaps keep the order.
    // One that neither moved nor rippled since the last frame keeps its strokes.
    const int barrierCount = juce::jlimit (0, SphereWorld::maxBarriers, snap.barrierCount);
    const auto size = getLocalBounds();
    int layers = 0;
    for (int j = 0; j < barrierCount; ++j)
    {
        barrierLayers[(size_t) j] = -1;
        const auto& barrier = snap.barriers[(size_t) j];
        const Vec2 d = barrier.end() - barrier.start();
        const float l = length (d);
        if (! (l > 0.0f))
            continue;   // no direction to bend along

        auto& stroked = barrierStrokes[(size_t) j];
        const bool rippling = barrierRipples (j, now);
        if (rippling || stroked.rippled || ! stroked.valid || stroked.size != size || stroked.scale != pixelScale
            || stroked.x != barrier.x || stroked.y != barrier.y || stroked.endX != barrier.endX
            || stroked.endY != barrier.endY || stroked.deflection != barrier.deflection)
        {
            const Vec2 n { -d.y / l, d.x / l };
            auto& path = scratchPath;
            path.clear();
            for (int k = 0; k <= 16; ++k)
            {
                const float t = (float) k / 16.0f;
                const auto v = worldToView (barrier.start() + d * t + n * barrierBend (barrier, j, t, now));
                if (k == 0)
                    path.startNewSubPath (v);
                else
                    path.lineTo (v);
            }
            auto& glow = barrierGlows[(size_t) j];
            auto& line = barrierLines[(size_t) j];
            glow.clear();
            line.clear();
            juce::PathStrokeType (7.0f).createStrokedPath (glow, path, {}, pixelScale);
            juce::PathStrokeType (1.65f).createStrokedPath (line, path, {}, pixelScale);
            barrierAreas[(size_t) j] = glow.getBounds().getUnion (line.getBounds()).expanded (1.0f).getSmallestIntegerContainer();
            stroked = { true, rippling, size, pixelScale, barrier.x, barrier.y, barrier.endX, barrier.endY, barrier.deflection };
        }
        const auto area = barrierAreas[(size_t) j];
        int layer = 0;
        for (int i = 0; i < j; ++i)
            if (barrierLayers[(size_t) i] >= layer && barrierAreas[(size_t) i].intersects (area))
                layer = barrierLayers[(size_t) i] + 1;
        barrierLayers[(size_t) j] = layer;
        layers = juce::jmax (layers, layer + 1);
    }
    constexpr int kinds = (int) std::size (barrierColours);
    barrierLayerCount = layers;
    for (int layer = 0; layer < layers; ++layer)
    {
        auto& batch = barrierBatches[(size_t) layer];
        for (auto& path : batch)
            path.clear();
        for (int j = 0; j < barrierCount; ++j)
            if (barrierLayers[(size_t) j] == layer)
            {
                const int kind = juce::jlimit (0, kinds - 1, snap.barriers[(size_t) j].kind);
                batch[(size_t) (2 * kind)].addPath (barrierGlows[(size_t) j]);
                batch[(size_t) (2 * kind + 1)].addPath (barrierLines[(size_t) j]);
            }
        for (int kind = 0; kind < kinds; ++kind)
            barrierBatchBounds[(size_t) layer][(size_t) kind] = batch[(size_t) (2 * kind)].getBounds();
    }
}

void Editor::Stage::drawChamberAndFields (juce::Graphics& g) const
{
    const float s = worldScale();
    const auto c = worldToView ({});
    const auto& snap = snapshot;
    const float pixelScale = frameScale;

    paintFieldGroups (g, juce::jmax (0, fieldCache.groups), fieldGroupCount);

    constexpr int kinds = (int) std::size (barrierColours);
    const auto area = g.getClipBounds().toFloat();
    for (int layer = 0; layer < barrierLayerCount; ++layer)
    {
        const auto& batch = barrierBatches[(size_t) layer];
        for (int kind = 0; kind < kinds; ++kind)
        {
            const auto& bounds = barrierBatchBounds[(size_t) layer][(size_t) kind];
            if (batch[(size_t) (2 * kind)].isEmpty() || ! bounds.intersects (area))
                continue;
            const auto colour = barrierColours[kind];
            const ScopedTightClip clip (g, bounds);
            g.setColour (colour.withAlpha (0.16f));
            g.fillPath (batch[(size_t) (2 * kind)]);
            g.setColour (colour);
            g.fillPath (batch[(size_t) (2 * kind + 1)]);
        }
    }

    if (stroke.active)
    {
        g.setColour (EditorPalette::lavender.withAlpha (0.86f));
        for (int i = 1; i < stroke.count; ++i)
        {
            const auto& a = stroke.points[(size_t) i - 1];
            const auto& e = stroke.points[(size_t) i];
            g.drawLine ({ worldToView ({ a.x, a.y }), worldToView ({ e.x, e.y }) }, 1.4f);
        }
    }

    if (snap.scene == coupledSpringsScene && snap.sphereCount >= 2)
    {
        const auto from = worldToView (snap.spheres[0].position());
        const auto to = worldToView (snap.spheres[1].position());
        juce::Path spring;
        spring.startNewSubPath (from);
        for (int k = 1; k <= 23; ++k)
            spring.lineTo (from + (to - from) * ((float) k / 24.0f) + juce::Point<float> (0.0f, (k % 2 == 1) ? 7.0f : -7.0f));
        spring.lineTo (to);
        g.setColour (EditorPalette::lavender.withAlpha (0.78f));
        g.strokePath (spring, juce::PathStrokeType (1.5f));
    }

    if (snap.scene == escapeArenaScene)
    {
        for (int k = 0; k < 3; ++k)
        {
            const auto turn = juce::AffineTransform::rotation (snap.gateAngles[(size_t) k], c.x, c.y);
            g.setColour (zoneColours[k].withAlpha (0.19f));
            g.fillPath (stroked.gates[(size_t) (2 * k)], turn);
            g.setColour (zoneColours[k].withAlpha (0.88f));
            g.fillPath (stroked.gates[(size_t) (2 * k + 1)], turn);
        }
    }

    if (snap.scene == wormholeScene)
    {
        const float diameter = 0.84f * s;
        const std::pair<Vec2, juce::Colour> portals[] { { snap.portalA, EditorPalette::cyan },
                                                         { snap.portalB, EditorPalette::lavender } };
        for (const auto& [position, colour] : portals)
        {
            const auto v = worldToView (position);
            g.setColour (colour.withAlpha (0.17f));
            fillCircle (g, v, diameter + 12.0f);
            g.setColour (EditorPalette::background);
            fillCircle (g, v, diameter);
            g.setColour (colour);
            strokeCircle (g, v, diameter, 1.55f);
            strokeCircle (g, v, juce::jmax (0.0f, diameter - 10.0f), 0.9f);
        }
    }

    if (snap.pegsOn != 0)
    {
        for (const auto& segment : snap.pegSegments)
        {
            const auto from = worldToView (segment.start()), to = worldToView (segment.end());
            const ScopedTightClip clip (g, juce::Rectangle<float> (from, to).expanded (2.0f));
            g.setColour ((segment.kind == 2 ? EditorPalette::cyan : EditorPalette::peach).withAlpha (0.75f));
            g.drawLine ({ from, to }, 2.2f);
        }
        g.setOpacity (1.0f);
        for (size_t k = 0; k < stroked.pegs.size(); ++k)
        {
            const auto& sprite = stroked.pegs[k];
            if (! sprite.isValid())
                continue;
            const auto at = stroked.pegOrigins[k];
            const float density = juce::jmax (1.0f, pixelScale);
            if (density == 1.0f)
                g.drawImageAt (sprite, at.x, at.y);
            else
                g.drawImageTransformed (sprite, juce::AffineTransform::translation ((float) at.x, (float) at.y).scaled (1.0f / density));
        }
    }

    const float rimAlphas[] { 0.075f, 0.18f, 0.75f };
    for (size_t k = 0; k < stroked.rim.size(); ++k)
    {
        g.setColour (EditorPalette::peach.withAlpha (rimAlphas[k]));
        g.fillPath (stroked.rim[k]);
    }
}

void Editor::Stage::updateStrokedShapes()
{
    const auto& chamber = frameChamber;
    const auto& outline = frameOutline;
    const float pixelScale = frameScale;
    const auto& snap = snapshot;
    const auto size = getLocalBounds();
    const float s = worldScale();
    const auto c = worldToView ({});
    if (stroked.size != size || stroked.scale != pixelScale || stroked.shape != snap.shape || stroked.radius != chamber.radius)
    {
        stroked.size = size;
        stroked.scale = pixelScale;
        stroked.shape = snap.shape;
        stroked.radius = chamber.radius;
        stroked.gatesValid = false;
        stroked.pegsValid = false;
        const float widths[] { 9.0f, 4.0f, 1.15f };
        for (size_t k = 0; k < stroked.rim.size(); ++k)
        {
            stroked.rim[k].clear();
            juce::PathStrokeType (widths[k]).createStrokedPath (stroked.rim[k], outline, {}, pixelScale);
        }
    }

    if (snap.scene == escapeArenaScene && (! stroked.gatesValid || stroked.gap != snap.ringGap || stroked.polygon != snap.polygonRings))
    {
        stroked.gatesValid = true;
        stroked.gap = snap.ringGap;
        stroked.polygon = snap.polygonRings;
        const float gap = snap.ringGap;
        for (int k = 0; k < 3; ++k)
        {
            auto& ring = scratchPath;
            ring.clear();
            for (int l = 0; l <= 90; ++l)
            {
                const float angle = gap + (2.0f * pi - 2.0f * gap) * (float) l / 90.0f;
                const float r = hexagonRadiusAt (gateRingRadii[k], angle, snap.polygonRings != 0) * s;
                const juce::Point<float> v (c.x + r * std::cos (angle), c.y + r * std::sin (angle));
                if (l == 0)
                    ring.startNewSubPath (v);
                else
                    ring.lineTo (v);
            }
            for (int layer = 0; layer < 2; ++layer)
            {
                auto& path = stroked.gates[(size_t) (2 * k + layer)];
                path.clear();
                juce::PathStrokeType (layer == 0 ? 7.0f : 1.65f).createStrokedPath (path, ring, {}, pixelScale);
            }
        }
    }

    if (snap.pegsOn != 0 && ! stroked.pegsValid)
    {
        stroked.pegsValid = true;
        const auto& pegs = pegPositions();
        const float density = juce::jmax (1.0f, pixelScale);
        const float diameter = 2.0f * 0.145f * s;
        const float half = 0.5f * diameter + 3.0f;
        for (size_t k = 0; k < pegs.size(); ++k)
        {
            auto& sprite = stroked.pegs[k];
            sprite = {};
            if (! chamber.contains (pegs[k], 0.145f))
                continue;
            const auto v = worldToView (pegs[k]);
            const juce::Point<int> origin ((int) std::floor ((v.x - half) * density), (int) std::floor ((v.y - half) * density));
            const int side = (int) std::ceil (2.0f * half * density) + 2;
            stroked.pegOrigins[k] = origin;
            sprite = juce::Image (juce::Image::ARGB, side, side, true);
            juce::Graphics pg (sprite);
            pg.addTransform (juce::AffineTransform::scale (density).translated ((float) -origin.x, (float) -origin.y));
            pg.setColour (EditorPalette::cyan.withAlpha (0.16f));
            fillCircle (pg, v, diameter);
            pg.setColour (EditorPalette::cyan.withAlpha (0.82f));
            strokeCircle (pg, v, diameter, 1.0f);
            fillCircle (pg, v, 2.4f);
        }
    }
}

void Editor::Stage::prepareTrails (double now)
{
    // One fill per trail and fade step instead of one per segment: the fade runs in steps of
    // 1/16, finer than the eye can follow on a moving trail.
    const double fade = snapshot.scene == harmonographScene ? harmonographTrailFadeMs : trailFadeMs;
    for (auto& path : trailPaths)
        path.clear();
    int buckets = 0;
    for (const auto& trail : trails)
    {
        if (trail.count <= 1)
            continue;
        const int bucket = buckets++;
        trailPathColours[(size_t) bucket] = sphereColour (trail.id).getARGB();
        walkTrail (trail, now, fade, [&] (const TrailPoint& older, const TrailPoint& newer, float m)
        {
            const int step = juce::jlimit (0, trailSteps - 1, (int) (m * (float) trailSteps));
            trailPaths[(size_t) (bucket * trailSteps + step)].addLineSegment (
                { worldToView ({ older.x, older.y }), worldToView ({ newer.x, newer.y }) }, 2.0f * trailStepFade (step) + 1.0f);
        });
    }
    trailBuckets = buckets;
    for (int k = 0; k < buckets * trailSteps; ++k)
        trailBounds[(size_t) k] = trailPaths[(size_t) k].getBounds();
}

void Editor::Stage::prepareEvents (double now)
{
    // A wall or barrier hit lights the rim around it: the outline stroked at the flash's width.
    for (size_t k = 0; k < recentEvents.size(); ++k)
    {
        const auto& stamp = recentEvents[k];
        auto& rim = eventRims[k];
        rim.clear();
        const float o = (float) juce::jmax (0.0, (now - stamp.time) / eventFlashMs);
        if (stamp.event.sequence == 0 || o >= 1.0f || stamp.event.side < 0)
            continue;
        juce::PathStrokeType ((1.0f - o) * stamp.event.level * 3.0f + 3.0f).createStrokedPath (rim, frameOutline, {}, frameScale);
    }
}

void Editor::Stage::prepareSpheres()
{
    const float scale = juce::jmax (1.0f, frameScale);
    const int count = juce::jlimit (0, SphereWorld::maxSpheres, snapshot.sphereCount);
    for (int i = 0; i < count; ++i)
    {
        const auto& sphere = snapshot.spheres[(size_t) i];
        juce::Colour colour;
        switch (sphere.material)
        {
            case 0: colour = EditorPalette::peach; break;
            case 1: colour = EditorPalette::cyan; break;
            case 2: colour = juce::Colour (0xffe1e3ed); break;
            case 3: colour = EditorPalette::lavender; break;
            default:
                if (snapshot.field == chargeField || snapshot.field == magneticField)
                    colour = sphere.charge > 0.0f ? EditorPalette::peach : EditorPalette::cyan;
                else
                    colour = sphereColour (sphere.id);
                break;
        }
        if (sphere.ghosts > 0 || sphere.dormant)
            colour = colour.withMultipliedSaturation (0.35f).darker (0.36f);
        frameBodyColours[(size_t) i] = colour;

        const float r = worldScale() * sphere.radius;
        const auto* sprite = r > 0.0f ? &sphereSprite (colour, r, scale) : nullptr;
        frameSprites[(size_t) i] = sprite;

        // Everything drawn for the sphere lies in its extent: body and rings, tether, arrows and
        // the predicted path.
        const auto centre = worldToView (sphere.position());
        const float half = sprite != nullptr ? (float) sprite->image.getWidth() * 0.5f / scale + 1.0f : 0.0f;
        auto extent = juce::Rectangle<float> (centre, centre).expanded (juce::jmax (half, r + 7.0f));
        const auto include = [&extent] (juce::Point<float> p, float margin)
        {
            extent = extent.getUnion (juce::Rectangle<float> (2.0f * margin, 2.0f * margin).withCentre (p));
        };
        if (sphere.tether > 0.0f)
            include (worldToView ({ sphere.pivotX, sphere.pivotY }), 4.0f);
        auto& dots = sphereDots[(size_t) i];
        dots.clear();
        if (showVectors)
        {
            include (worldToView (accelerationTip (sphere, snapshot.vectors[(size_t) i])), 8.0f);
            include (worldToView (velocityTip (sphere)), 8.0f);
            const auto& path = snapshot.paths[(size_t) i];
            const int points = juce::jlimit (0, (int) path.points.size(), path.pointCount);
            for (int k = 1; k < points; ++k)
            {
                const auto p = worldToView (path.points[(size_t) k]);
                addCircle (dots, p, 1.0f);
                include (p, 6.0f);
            }
        }
        sphereExtents[(size_t) i] = extent;
    }
}

void Editor::Stage::drawBodies (juce::Graphics& g, double now) const
{
    const auto& snap = snapshot;
    // Work for what lies outside this band or strip is skipped before any shape is made.
    const auto area = g.getClipBounds().toFloat();
    for (int bucket = 0; bucket < trailBuckets; ++bucket)
        for (int step = 0; step < trailSteps; ++step)
        {
            const auto k = (size_t) (bucket * trailSteps + step);
            const auto& path = trailPaths[k];
            if (path.isEmpty() || ! trailBounds[k].intersects (area))
                continue;
            const float m = trailStepFade (step);
            const ScopedTightClip clip (g, trailBounds[k]);
            g.setColour (juce::Colour (trailPathColours[(size_t) bucket]).withAlpha (0.58f * m * m));
            g.fillPath (path);
        }

    for (size_t e = 0; e < recentEvents.size(); ++e)
    {
        const auto& stamp = recentEvents[e];
        if (stamp.event.sequence == 0)
            continue;
        const float o = (float) juce::jmax (0.0, (now - stamp.time) / eventFlashMs);
        if (o >= 1.0f)
            continue;
        const float f = 1.0f - o;
        const float intensity = stamp.event.level;
        const auto v = worldToView ({ stamp.event.x, stamp.event.y });
        const float ringRadius = (33.0f * intensity + 24.0f) * o + 3.0f;
        const float reach = juce::jmax (ringRadius + 1.0f, 3.0f * intensity + 3.0f, stamp.event.side >= 0 ? 72.0f * o + 38.0f : 0.0f);
        if (! juce::Rectangle<float> (2.0f * reach, 2.0f * reach).withCentre (v).intersects (area))
            continue;

        if (stamp.event.side >= 0)
        {
            // The gradient is transparent beyond its radius, so only that square of the rim is stroked.
            const float radius = 72.0f * o + 38.0f;
            g.saveState();
            g.reduceClipRegion (juce::Rectangle<float> (v.x - radius, v.y - radius, 2.0f * radius, 2.0f * radius)
                                    .getSmallestIntegerContainer());
            g.setGradientFill (juce::ColourGradient (EditorPalette::peach.withAlpha (f * intensity * 0.85f), v,
                                                     EditorPalette::peach.withAlpha (0.0f), { v.x + radius, v.y }, true));
            g.fillPath (eventRims[e]);
            g.restoreState();
        }
        const auto colour = eventKindColour (stamp.event.kind);
        g.setColour (colour.withAlpha ((0.44f * intensity + 0.44f) * f));
        strokeCircle (g, v, 2.0f * ringRadius, 1.3f);
        g.setColour (colour.withAlpha (0.56f * f));
        fillCircle (g, v, 2.0f * (3.0f * intensity + 2.0f));
    }

    const int count = juce::jlimit (0, SphereWorld::maxSpheres, snap.sphereCount);
    for (int i = 0; i < count; ++i)
    {
        if (! sphereExtents[(size_t) i].intersects (area))
            continue;
        const auto& sphere = snap.spheres[(size_t) i];
        const auto centre = worldToView (sphere.position());
        const auto colour = sphereColour (sphere.id);

        if (sphere.tether > 0.0f)
        {
            const auto pivot = worldToView ({ sphere.pivotX, sphere.pivotY });
            g.setColour (colour.withAlpha (0.4f));
            {
                const ScopedTightClip clip (g, juce::Rectangle<float> (pivot, centre).expanded (1.0f));
                g.drawLine ({ pivot, centre }, 1.1f);
            }
            fillCircle (g, pivot, 4.6f);
        }

        if (showVectors)
        {
            const Vec2 a = snap.vectors[(size_t) i];
            const float am = length (a);
            if (am > 0.001f)
                drawVectorArrow (g, centre, worldToView (accelerationTip (sphere, a)), EditorPalette::peach);
            if (lengthSquared (sphere.velocity()) > 0.02f)
                drawVectorArrow (g, centre, worldToView (velocityTip (sphere)), EditorPalette::cyan);

            const auto& path = snap.paths[(size_t) i];
            const int points = juce::jlimit (0, (int) path.points.size(), path.pointCount);
            g.setColour (colour.withAlpha (0.65f));
            if (! sphereDots[(size_t) i].isEmpty())
            {
                const ScopedTightClip clip (g, sphereDots[(size_t) i].getBounds());
                g.fillPath (sphereDots[(size_t) i]);
            }
            if (path.hit && points > 1)
                strokeCircle (g, worldToView (path.points[(size_t) points - 1]), 8.0f, 1.0f);
        }

        if (frameSprites[(size_t) i] != nullptr)
            drawSphere (g, sphere, *frameSprites[(size_t) i], frameBodyColours[(size_t) i]);
    }
}

void Editor::Stage::drawSphere (juce::Graphics& g, const Sphere& sphere, const SphereSprite& sprite, juce::Colour colour) const
{
    const auto v = worldToView (sphere.position());
    const float r = worldScale() * sphere.radius;
    const auto& text = EditorPalette::text;

    // Halo, body, highlight and rim depend only on the colour and the size: they are drawn once
    // into a sprite and copied, placed to the nearest device pixel.
    const float scale = sprite.scale;
    const float half = (float) sprite.image.getWidth() * 0.5f / scale;
    const float px = std::round ((v.x - half) * scale) / scale, py = std::round ((v.y - half) * scale) / scale;
    g.setOpacity (1.0f);   // images are drawn at the current colour's opacity
    if (scale == 1.0f)
        g.drawImageAt (sprite.image, (int) px, (int) py);
    else
        g.drawImageTransformed (sprite.image, juce::AffineTransform::scale (1.0f / scale).translated (px, py));

    if (snapshot.field == chargeField || snapshot.field == magneticField)
    {
        g.setColour (EditorPalette::background.withAlpha (0.76f));
        g.drawLine (v.x - 3.4f, v.y, v.x + 3.4f, v.y, 1.25f);
        if (sphere.charge > 0.0f)
            g.drawLine (v.x, v.y - 3.4f, v.x, v.y + 3.4f, 1.25f);
    }

    if (std::abs (sphere.spin) > 0.08f)
    {
        g.setColour (text.withAlpha (0.58f));
        fillCircle (g, v + juce::Point<float> (std::cos (sphere.rotation), std::sin (sphere.rotation)) * (0.67f * r), 2.6f);
    }

    const bool grabbed = sphere.id == snapshot.grabbedId;
    if (grabbed || sphere.parked)
    {
        g.setColour (colour.withAlpha (grabbed && ! sphere.parked ? 0.95f : 0.42f));
        strokeCircle (g, v, 2.0f * (r + 5.5f), 1.0f);
    }
}

const Editor::Stage::SphereSprite& Editor::Stage::sphereSprite (juce::Colour colour, float r, float scale)
{
    ++spriteClock;
    SphereSprite* oldest = &sprites[0];
    for (auto& sprite : sprites)
    {
        if (sprite.colour == colour.getARGB() && sprite.radius == r && sprite.scale == scale && sprite.image.isValid())
        {
            sprite.lastUse = spriteClock;
            return sprite;
        }
        if (sprite.lastUse < oldest->lastUse)
            oldest = &sprite;
    }

    auto& sprite = *oldest;
    sprite.colour = colour.getARGB();
    sprite.radius = r;
    sprite.scale = scale;
    sprite.lastUse = spriteClock;
    const float half = std::ceil (r + 12.0f);
    const int size = (int) std::ceil (2.0f * half * scale);
    sprite.image = juce::Image (juce::Image::ARGB, size, size, true);

    juce::Graphics g (sprite.image);
    g.addTransform (juce::AffineTransform::scale (scale));
    const juce::Point<float> v ((float) size * 0.5f / scale, (float) size * 0.5f / scale);
    const auto& text = EditorPalette::text;
    const auto circle = [&] (float radius) { return juce::Rectangle<float> (v.x - radius, v.y - radius, 2.0f * radius, 2.0f * radius); };

    g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.24f), v, colour.withAlpha (0.0f), { v.x + r + 10.0f, v.y }, true));
    g.fillEllipse (circle (r + 10.0f));

    juce::ColourGradient body (colour.interpolatedWith (text, 0.84f), { v.x - 0.34f * r, v.y - 0.42f * r },
                               colour.darker (0.48f), { v.x + 0.6f * r, v.y + 0.79f * r }, true);
    body.addColour (0.56, colour);
    g.setGradientFill (body);
    g.fillEllipse (circle (r));

    g.saveState();
    juce::Path bodyPath;
    bodyPath.addEllipse (circle (r));
    g.reduceClipRegion (bodyPath);
    const juce::Point<float> shine (v.x - 0.3f * r, v.y - 0.42f * r);
    g.setGradientFill (juce::ColourGradient (text.withAlpha (0.88f), shine, text.withAlpha (0.0f), { shine.x + 0.47f * r, shine.y }, true));
    g.fillEllipse (circle (r));
    juce::Path arc;
    arc.addCentredArc (v.x, v.y, 0.85f * r, 0.85f * r, 0.0f, 3.35f, 4.68f, true);
    g.setColour (text.withAlpha (0.31f));
    g.strokePath (arc, juce::PathStrokeType (juce::jlimit (0.8f, 1.7f, 0.07f * r)));
    g.restoreState();

    g.setColour (colour.interpolatedWith (text, 0.25f).withAlpha (0.9f));
    g.drawEllipse (circle (r), 0.95f);
    return sprite;
}

void Editor::Stage::paintOverlays (juce::Graphics& g) const
{
    const auto b = getLocalBounds().toFloat();
    const auto& snap = snapshot;

    if (showVectors)
    {
        if (snap.field == gravityField && snap.fieldStrength > 0.01f)
        {
            const float d = snap.gravityDirection;
            drawVectorArrow (g, { b.getRight() - 44.0f, 65.0f },
                             { b.getRight() - 44.0f + 19.0f * std::sin (d), 65.0f + 19.0f * std::cos (d) }, EditorPalette::peach);
        }

        float H = juce::jmax (0.0f, b.getHeight() - 55.0f);
        const float x = b.getX() + 16.0f, w = juce::jmax (0.0f, b.getWidth() - 32.0f);
        auto row = [&] (const juce::String& text, float height, const juce::Font& font, juce::Colour colour)
        {
            const float h = juce::jmin (H, height);
            drawLabel (g, text, intRect (x, b.getY() + H - h + 45.0f, w, h), font, colour, juce::Justification::centredRight);
            H -= h;
        };
        if (snap.field == orbitalField)
            row ("TIDE  " + p2 (snap.tidalStretch) + juce::String::fromUTF8 (" m/s²"), 19.0f, makeFont (12.0f, juce::Font::plain),
                 EditorPalette::lavender);
        row ("ENERGY  " + p2 (snap.totalEnergy) + " J", 21.0f, makeFont (12.0f, juce::Font::bold), EditorPalette::cyan);
    }

    if (showLog)
    {
        const float W = juce::jmax (0.0f, juce::jmin (b.getWidth() - 32.0f, 180.0f));
        const float Hp = juce::jmax (0.0f, juce::jmin (b.getHeight() - 44.0f, 126.0f));
        const juce::Rectangle<float> panel (b.getX() + 16.0f, b.getY() + 44.0f, W, Hp);
        g.setColour (EditorPalette::background.withAlpha (0.94f));
        g.fillRoundedRectangle (panel, 8.0f);
        g.setColour (EditorPalette::outline);
        g.drawRoundedRectangle (panel.getX() + 0.5f, panel.getY() + 0.5f, juce::jmax (0.0f, W - 1.0f),
                                juce::jmax (0.0f, Hp - 1.0f), 8.0f, 1.0f);

        const float titleHeight = juce::jmax (0.0f, juce::jmin (Hp - 10.0f, 20.0f));
        const float rowX = b.getX() + 26.0f, rowWidth = juce::jmax (0.0f, W - 20.0f);
        drawLabel (g, "RECENT EVENTS", intRect (rowX, b.getY() + 49.0f, rowWidth, titleHeight), makeHeadingFont (10.5f),
                    EditorPalette::mutedText, juce::Justification::centredLeft);

        float remaining = juce::jmax (0.0f, Hp - 10.0f - titleHeight);
        float y = b.getY() + 49.0f + titleHeight;
        int rows = 0;
        for (std::uint64_t n = snap.soundedNoteCounter; n >= 1 && rows < 5; --n, ++rows)
        {
            const auto& entry = snap.soundedNotes[(size_t) (n % LabSnapshot::logSize)];
            if ((std::uint64_t) entry.sequence != n)
                break;
            const float h = juce::jmin (remaining, 19.0f);
            const float noteWidth = juce::jmin (rowWidth, 40.0f);
            drawLabel (g, juce::MidiMessage::getMidiNoteName (juce::jlimit (0, 127, entry.note), true, true, 4),
                        intRect (rowX + rowWidth - noteWidth, y, noteWidth, h), makeFont (12.0f, juce::Font::bold),
                        EditorPalette::peach, juce::Justification::centredRight);
            const bool known = entry.kind >= 0 && entry.kind < eventTypeCount;
            drawLabel (g, known ? juce::String (eventTypes[(size_t) entry.kind].name) : juce::String(),
                        intRect (rowX, y, rowWidth - noteWidth, h), makeFont (12.0f, juce::Font::plain), EditorPalette::text,
                        juce::Justification::centredLeft);
            remaining -= h;
            y += h;
        }
    }

    const auto header = intRect (b.getX() + 16.0f, b.getY(), b.getWidth() - 32.0f, juce::jmin (b.getHeight(), 36.0f));
    drawLabel (g, "SIMULATION", header, makeHeadingFont (11.5f), EditorPalette::mutedText, juce::Justification::centredLeft);
    drawLabel (g, frameFormula, header, makeFont (12.0f, juce::Font::plain), EditorPalette::mutedText,
                juce::Justification::centredRight);

    if (snap.sphereCount == 1 && snap.spheres[0].parked)
    {
        const auto v = worldToView (snap.spheres[0].position());
        drawLabel (g, "LIFT OR DROP",
                    { (int) (v.x + worldScale() * snap.spheres[0].radius + 16.0f), (int) (v.y - 9.0f), 126, 18 },
                    makeHeadingFont (10.5f), EditorPalette::peach.withAlpha (0.83f), juce::Justification::centredLeft);
    }

    const float hintHeight = juce::jmin (b.getHeight(), 36.0f);
    drawLabel (g, frameHint, intRect (b.getX() + 16.0f, b.getBottom() - hintHeight, b.getWidth() - 32.0f, hintHeight),
                makeFont (12.5f, juce::Font::plain), grabbedId != 0 ? EditorPalette::peach : EditorPalette::mutedText,
                juce::Justification::centredLeft);
}
} // namespace kinetara
