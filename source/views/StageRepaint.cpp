#include "views/Stage.h"

#include "ui/ChangedArea.h"
#include "views/StagePainting.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace kinetara
{
using namespace stage;

namespace
{
    // Areas asked for separately, beyond which their bounds are asked for: every fill pays for
    // each rectangle of the clip.
    constexpr int maxRepaintRectangles = 6;
    // The header's and the hint's rows.
    constexpr int textRows = 36;
    // How long after an ask its paint may come, for what grows with time: three 60 Hz frames.
    constexpr double paintDelayMs = 50.0;

    std::int64_t pixels (juce::Rectangle<int> r) noexcept
    {
        return (std::int64_t) r.getWidth() * r.getHeight();
    }

    // Pixels that the bounds of two rectangles cover beyond the two.
    std::int64_t addedByMerging (juce::Rectangle<int> a, juce::Rectangle<int> b) noexcept
    {
        return pixels (a.getUnion (b)) - pixels (a) - pixels (b) + pixels (a.getIntersection (b));
    }

    // Cuts a segment to the part inside a rectangle (Liang-Barsky); false when none is.
    bool clipSegment (juce::Point<float>& a, juce::Point<float>& b, juce::Rectangle<float> r) noexcept
    {
        const auto d = b - a;
        const float p[] { -d.x, d.x, -d.y, d.y };
        const float q[] { a.x - r.getX(), r.getRight() - a.x, a.y - r.getY(), r.getBottom() - a.y };
        float t0 = 0.0f, t1 = 1.0f;
        for (int i = 0; i < 4; ++i)
        {
            if (p[i] == 0.0f)
            {
                if (q[i] < 0.0f)
                    return false;
                continue;
            }
            const float t = q[i] / p[i];
            if (p[i] < 0.0f)
                t0 = juce::jmax (t0, t);
            else
                t1 = juce::jmin (t1, t);
        }
        if (t0 > t1)
            return false;
        const auto start = a;
        a = start + d * t0;
        b = start + d * t1;
        return true;
    }

    // Merges the two rectangles whose merge adds the fewest pixels until `wanted` are left, and
    // returns how many are. Each keeps its cheapest partner; one whose partner was merged takes
    // the merged one instead of looking again, so that the parts cost about their count squared,
    // not cubed.
    template <size_t capacity>
    int mergeCheapest (std::array<juce::Rectangle<int>, capacity>& parts, int n, int wanted) noexcept
    {
        std::array<std::int64_t, capacity> cost {};
        std::array<int, capacity> partner {};
        std::array<bool, capacity> stale {};
        const auto findPartner = [&] (int i, int count)
        {
            cost[(size_t) i] = std::numeric_limits<std::int64_t>::max();
            for (int j = 0; j < count; ++j)
                if (j != i)
                    if (const auto c = addedByMerging (parts[(size_t) i], parts[(size_t) j]); c < cost[(size_t) i])
                    {
                        cost[(size_t) i] = c;
                        partner[(size_t) i] = j;
                    }
        };
        if (n > wanted)
            for (int i = 0; i < n; ++i)
                findPartner (i, n);
        while (n > wanted)
        {
            int i = 0;
            for (int k = 1; k < n; ++k)
                if (cost[(size_t) k] < cost[(size_t) i])
                    i = k;
            const int j = partner[(size_t) i], last = n - 1;
            parts[(size_t) i] = parts[(size_t) i].getUnion (parts[(size_t) j]);
            for (int k = 0; k < n; ++k)
                stale[(size_t) k] = partner[(size_t) k] == i || partner[(size_t) k] == j;
            // The last takes the merged-away one's place.
            if (j != last)
            {
                parts[(size_t) j] = parts[(size_t) last];
                cost[(size_t) j] = cost[(size_t) last];
                partner[(size_t) j] = partner[(size_t) last];
                stale[(size_t) j] = stale[(size_t) last];
                if (i == last)
                    i = j;
                for (int k = 0; k < last; ++k)
                    if (partner[(size_t) k] == last)
                        partner[(size_t) k] = j;
            }
            n = last;
            findPartner (i, n);
            for (int k = 0; k < n; ++k)
                if (k != i)
                    if (const auto c = addedByMerging (parts[(size_t) k], parts[(size_t) i]); stale[(size_t) k] || c < cost[(size_t) k])
                    {
                        cost[(size_t) k] = c;
                        partner[(size_t) k] = i;
                    }
        }
        return n;
    }
} // namespace

template <typename Value>
void Stage::LayerKey::append (const Value& value) noexcept
{
    static_assert (std::is_trivially_copyable_v<Value>);
    jassert (size + sizeof (Value) <= bytes.size());
    if (size + sizeof (Value) > bytes.size())
        return;
    std::memcpy (bytes.data() + size, &value, sizeof (Value));
    size += sizeof (Value);
}

void Stage::LayerKey::appendDrawn (const Barrier& barrier) noexcept
{
    // Tension and vibration do not show.
    append (std::array<float, 6> { barrier.x, barrier.y, barrier.endX, barrier.endY, (float) barrier.kind, barrier.deflection });
}

bool Stage::LayerKey::operator== (const LayerKey& other) const noexcept
{
    return size == other.size && std::memcmp (bytes.data(), other.bytes.data(), size) == 0 && formula == other.formula
           && hint == other.hint;
}

void Stage::makeLayerKey (LayerKey& key, const juce::String& formula, const juce::String& hint) const
{
    const auto& snap = snapshot;
    key.size = 0;
    key.append (getLocalBounds());
    key.append (frameScale);
    key.append (std::array<std::int32_t, 10> { snap.shape, snap.field, snap.scene, (std::int32_t) snap.pegsOn, snap.polygonRings,
                                                showVectors ? 1 : 0, showLog ? 1 : 0, showWindZones ? 1 : 0, stroke.active ? 1 : 0,
                                                stroke.count });
    key.append (std::array<float, 6> { snap.chamberRadius, snap.ringGap, snap.portalA.x, snap.portalA.y, snap.portalB.x, snap.portalB.y });
    for (int group = 0; group < fieldGroupCount; ++group)
    {
        FieldKey fields;
        makeFieldKey (group, fields);
        key.append (fields);
    }
    const int barrierCount = juce::jlimit (0, SphereWorld::maxBarriers, snap.barrierCount);
    key.append (barrierCount);
    for (int j = 0; j < barrierCount; ++j)
        key.appendDrawn (snap.barriers[(size_t) j]);
    key.formula = formula;
    key.hint = hint;
}

juce::Rectangle<float> Stage::litRimWithin (juce::Rectangle<float> square, float width) const noexcept
{
    // The rim's stroke lies within its width of the outline, its mitred corners within a few
    // widths; a circle is walked as a polygon whose sides stray less than a pixel from it.
    constexpr int circleSides = 64;
    const auto chamber = currentChamber();
    const float r = worldScale() * chamber.radius;
    const auto centre = worldToView ({});
    const int n = chamber.radius > 0.0f ? circleSides : juce::jmin (chamber.vertexCount, ChamberShape::maxVertices);
    const float margin = 4.0f * width + 2.0f + (chamber.radius > 0.0f ? r * (1.0f - std::cos (pi / (float) circleSides)) + 0.01f * r : 0.0f);
    const auto corner = [&] (int i)
    {
        if (chamber.radius <= 0.0f)
            return worldToView (chamber.vertices[(size_t) (i % n)]);
        const float a = 2.0f * pi * (float) i / (float) circleSides;
        return centre + juce::Point<float> (std::cos (a), std::sin (a)) * r;
    };
    const auto reach = square.expanded (margin);
    // Kept as corners: a straight side's piece has no width or no height, which a union would drop.
    juce::Point<float> low, high;
    bool any = false;
    for (int i = 0; i < n; ++i)
    {
        auto a = corner (i), b = corner (i + 1);
        if (! clipSegment (a, b, reach))
            continue;
        if (! any)
            low = high = a;
        for (const auto p : { a, b })
        {
            low = { juce::jmin (low.x, p.x), juce::jmin (low.y, p.y) };
            high = { juce::jmax (high.x, p.x), juce::jmax (high.y, p.y) };
        }
        any = true;
    }
    const auto lit = juce::Rectangle<float> (low, high);
    return any ? lit.expanded (margin).getIntersection (square) : juce::Rectangle<float>();
}

bool Stage::addMovingParts (double now, juce::RectangleList<int>& area) const
{
    // JUCE fills a shape cut by the clip's edge a level or so differently in the pixels there, so
    // the moving parts are told apart only while all that stands still comes from the cached
    // picture. Arrows, paths and readouts move everywhere.
    const auto& snap = snapshot;
    if (showVectors || snap.barrierCount != 0 || ! onlyStillAfterFields())
        return false;

    const float s = worldScale();
    const auto add = [&area] (juce::Rectangle<float> r)
    {
        area.addWithoutMerging (r.getSmallestIntegerContainer());
        if (area.getNumRectangles() > maxMovingParts)
        {
            const auto bounds = area.getBounds();
            area.clear();
            area.addWithoutMerging (bounds);
        }
    };
    const auto around = [] (juce::Point<float> p, float reach) { return juce::Rectangle<float> (2.0f * reach, 2.0f * reach).withCentre (p); };

    // The gates at every angle they turn through, the pegs' rotating bars and the spring.
    if (snap.scene == escapeArenaScene)
        add (around (worldToView ({}), gateRingRadii[2] * s + 6.0f));
    if (snap.pegsOn != 0)
        for (const auto& segment : snap.pegSegments)
            add (juce::Rectangle<float> (worldToView (segment.start()), worldToView (segment.end())).expanded (4.0f));
    if (snap.scene == coupledSpringsScene && snap.sphereCount >= 2)
        add (juce::Rectangle<float> (worldToView (snap.spheres[0].position()), worldToView (snap.spheres[1].position())).expanded (10.0f));

    const int count = juce::jlimit (0, SphereWorld::maxSpheres, snap.sphereCount);
    for (int i = 0; i < count; ++i)
    {
        // The sprite with its halo, placed to the nearest pixel, and the rings around it.
        const auto& sphere = snap.spheres[(size_t) i];
        const auto centre = worldToView (sphere.position());
        const float r = s * sphere.radius;
        add (around (centre, std::ceil (r + 12.0f) + 3.0f));
        if (sphere.tether > 0.0f)
            add (juce::Rectangle<float> (worldToView ({ sphere.pivotX, sphere.pivotY }), centre).expanded (6.0f));
        if (count == 1 && sphere.parked)
            add (juce::Rectangle<float> (centre.x + r + 16.0f, centre.y - 9.0f, 126.0f, 18.0f).expanded (4.0f));
    }

    const auto origin = worldToView ({});
    for (const auto& trail : trails)
    {
        juce::Rectangle<float> bounds;
        bool any = false;
        walkTrail (trail, now, trailFade(), [&] (const TrailPoint& older, const TrailPoint& newer, float)
        {
            const auto segment = juce::Rectangle<float> (origin + juce::Point<float> (older.x, older.y) * s,
                                                         origin + juce::Point<float> (newer.x, newer.y) * s);
            bounds = any ? bounds.getUnion (segment) : segment;
            any = true;
        });
        if (any)
            add (bounds.expanded (4.0f));
    }

    for (const auto& stamp : recentEvents)
    {
        if (stamp.event.sequence == 0 || now - stamp.time >= eventFlashMs)
            continue;
        // The flash grows: the ring, the dot and the lit square of the rim as wide as they get by
        // the time the paint that follows an ask may come.
        const float o = (float) juce::jlimit (0.0, 1.0, (now + paintDelayMs - stamp.time) / eventFlashMs);
        const float level = std::abs (stamp.event.level);
        const float reach = juce::jmax ((33.0f * level + 24.0f) * o + 4.0f, 3.0f * level + 3.0f);
        const auto at = worldToView ({ stamp.event.x, stamp.event.y });
        add (around (at, reach + 2.0f));
        if (stamp.event.side >= 0)
            if (const auto lit = litRimWithin (around (at, 72.0f * o + 41.0f), 3.0f * level + 3.0f); ! lit.isEmpty())
                add (lit);
    }

    if (showLog)
    {
        const auto b = getLocalBounds().toFloat();
        add (juce::Rectangle<float> (b.getX() + 16.0f, b.getY() + 44.0f, 180.0f, 126.0f).expanded (2.0f));
    }
    return true;
}

void Stage::repaintChanged()
{
    repaintChangedAt (juce::Time::getMillisecondCounterHiRes());
}

juce::RectangleList<int> Stage::repaintChangedAt (double now)
{
    makeLayerKey (scratchLayerKey, formulaText(), hintText());
    auto& area = shown.painted;
    const bool whole = ! addMovingParts (now, area) || shown.unknown || ! (scratchLayerKey == shown.key);
    std::swap (shown.key, scratchLayerKey);
    shown.unknown = false;

    juce::RectangleList<int> asked;
    if (whole)
        asked.add (getLocalBounds());
    else
    {
        // The two parts whose bounds add the fewest pixels are merged until few are left; what
        // they still overlap JUCE cuts into pieces, and too many of those take their bounds.
        int n = 0;
        for (const auto& r : area)
            if (const auto part = r.getIntersection (getLocalBounds()); ! part.isEmpty() && n < (int) mergedParts.size())
                mergedParts[(size_t) n++] = part;
        n = mergeCheapest (mergedParts, n, maxRepaintRectangles);
        for (int i = 0; i < n; ++i)
            asked.add (mergedParts[(size_t) i]);
        if (asked.getNumRectangles() > 2 * maxRepaintRectangles)
        {
            const auto bounds = asked.getBounds();
            asked.clear();
            asked.add (bounds);
        }
        if (! asked.isEmpty())
            addTextRowsAndEdges (asked, getLocalBounds(), textRows);
    }
    shown.painted.clear();
    for (const auto& r : asked)
        repaint (r);
    return asked;
}

void Stage::visibilityChanged()
{
    // Another view may have drawn where this one was.
    shown.unknown = true;
}
} // namespace kinetara
