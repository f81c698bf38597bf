/*
 * Converts between world units and view pixels, finds the sphere under a point, and folds each new
 * snapshot into short trails and time-stamped events. The conversions start from the current
 * bounds on each call, so a resize needs no invalidation here. An update compares the incoming
 * snapshot with the stored one, adjusts trails and stamps, and stores the new one last. Trails and
 * stamps hold the arrival clock, and the fade check compares it with the caller's time, so both
 * must use the same clock.
 */
#include "views/Stage.h"

#include "views/StagePainting.h"

namespace kinetara
{
using namespace stage;

namespace
{
    // Added in view pixels after scaling, so small spheres stay easy to grab at any size: at 100
    // px per unit a radius of 0.1 is hit within 17 px.
    constexpr float sphereHitSlackPx = 7.0f;
} // namespace

const std::array<Stage::HandleIds, 3> Stage::windZoneHandles { {
    { param::windX, param::windY }, { param::windBX, param::windBY }, { param::windCX, param::windCY } } };
const std::array<Stage::HandleIds, 4> Stage::sunHandles { {
    { param::sunAX, param::sunAY }, { param::sunBX, param::sunBY }, { param::sunCX, param::sunCY }, { param::sunDX, param::sunDY } } };
const std::array<Stage::HandleIds, 2> Stage::portalHandles { {
    { param::portalAX, param::portalAY }, { param::portalBX, param::portalBY } } };

std::unique_ptr<Stage> makeStage (ViewLink& link)
{
    return std::make_unique<Stage> (link);
}

Stage::Stage (ViewLink& viewLink) : link (viewLink)
{
    setName ("Interactive simulation");
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    setDescription ("Drag a sphere. Double-click inside to add one.");
}

Stage::~Stage()
{
    endHandleDrag();
    // The processor must not keep holding a sphere nobody can release.
    if (grabbedId != 0)
        post (UiCommandType::releaseSphere);
}

juce::Rectangle<float> Stage::worldBounds() const noexcept
{
    const auto b = getLocalBounds().toFloat();
    // Clamped at zero so that a Stage smaller than its margins gives a scale of 0 rather than a
    // negative one, which viewToWorld tests for.
    return { b.getX() + 24.0f, b.getY() + 43.0f, juce::jmax (0.0f, b.getWidth() - 48.0f),
             juce::jmax (0.0f, b.getHeight() - 86.0f) };
}

float Stage::worldScale() const noexcept
{
    const auto r = worldBounds();
    // The tighter side decides, so at least 10 by 6.2 world units fit undistorted. A 1048 by 706
    // Stage leaves 1000 by 620 px, which gives 100 px per unit.
    return juce::jmin (r.getHeight() / 6.2f, r.getWidth() / 10.0f);
}

juce::Point<float> Stage::worldToView (Vec2 world) const noexcept
{
    const float s = worldScale();
    // World y grows downwards like view y, so neither conversion flips a sign.
    return worldBounds().getCentre() + juce::Point<float> (world.x * s, world.y * s);
}

Vec2 Stage::viewToWorld (juce::Point<float> view) const noexcept
{
    const float s = worldScale();
    if (s <= 0.0f)
        return {};   // a Stage too small to show the world maps everything to its centre
    const auto d = (view - worldBounds().getCentre()) / s;
    return { d.x, d.y };
}

juce::Path Stage::chamberPath (const ChamberShape& shape) const
{
    juce::Path path;
    // A positive radius wins over any vertices; a shape with neither yields an empty path.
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

ChamberShape Stage::currentChamber() const noexcept
{
    auto shape = ChamberShape::makePreset (snapshot.shape);
    if (snapshot.chamberRadius > 0.0f)
        shape.radius = snapshot.chamberRadius;
    return shape;
}

int Stage::sphereAt (juce::Point<float> view) const noexcept
{
    const float s = worldScale();
    int best = -1;
    float bestDistance = 0.0f;
    const int count = juce::jlimit (0, SphereWorld::maxSpheres, snapshot.sphereCount);
    for (int i = 0; i < count; ++i)
    {
        const auto& sphere = snapshot.spheres[(size_t) i];
        const float d = view.getDistanceFrom (worldToView (sphere.position()));
        // Where spheres overlap the nearest centre wins, and an exact tie keeps the lower slot.
        if (d <= s * sphere.radius + sphereHitSlackPx && (best < 0 || d < bestDistance))
        {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void Stage::clearTrails() noexcept
{
    for (auto& trail : trails)
        trail = SphereTrail {};
}

bool Stage::fadesAt (double now) const noexcept
{
    const double fade = trailFade();
    // A lone point draws no segment. The newest point sits just before head, wrapping to the last
    // slot when head is 0, and it expires last, so it answers for the whole trail.
    for (const auto& trail : trails)
        if (trail.count > 1 && now - trail.points[(size_t) ((trail.head + trailLength - 1) % trailLength)].time < fade)
            return true;
    for (const auto& stamp : recentEvents)
        if (stamp.event.sequence != 0 && now - stamp.time < eventFlashMs)
            return true;
    return false;
}

void Stage::update (const LabSnapshot& next)
{
    updateAt (next, juce::Time::getMillisecondCounterHiRes());
}

void Stage::updateAt (const LabSnapshot& next, double now)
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

    // Slots of vanished spheres are freed before the loop below, so that new spheres can claim
    // them in this same update.
    for (auto& trail : trails)
        if (trail.id != 0 && slotOf (trail.id) < 0)
            trail = SphereTrail {};

    for (int i = 0; i < count; ++i)
    {
        const auto& sphere = next.spheres[(size_t) i];
        SphereTrail* trail = nullptr;
        // Matched by id, not by index, so a trail follows its sphere even if that sphere changes
        // slot between snapshots.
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
        // The threshold is 0.02 world units squared. A sphere at rest adds no points, so its trail
        // ages out instead of being kept alive.
        if (trail->count == 0 || dx * dx + dy * dy >= 0.0004f)
        {
            trail->points[(size_t) trail->head] = { sphere.x, sphere.y, now };
            trail->head = (trail->head + 1) % trailLength;
            trail->count = juce::jmin (trail->count + 1, trailLength);
        }
    }

    const std::uint64_t last = next.eventCounter;
    // Takes at most the 32 newest events. With 40 seen and a counter of 100 it starts at 69; with
    // 98 seen it starts at 99. A counter of 0 skips the loop.
    const std::uint64_t first = juce::jmax (lastEventSequence + 1, last > 31 ? last - 31 : (std::uint64_t) 1);
    for (std::uint64_t j = first; j <= last; ++j)
        recentEvents[(size_t) (j % stampSlots)] = { next.events[(size_t) (j % LabSnapshot::logSize)], now };
    lastEventSequence = last;

    snapshot = next;
}

} // namespace kinetara
