/*
 * Traces a whole light pulse ahead of time, then plays it back against a clock. configure copies
 * the setup, lays out the shape, places emitter and detector, and follows the rays one after
 * another through Tracer, which adds segments, events and arrival times to the shared Heap. It
 * then sorts the events by time, an order that hasEventsBetween and tick need for their binary
 * search. bind starts a rebuild under a permit, tickSample advances the pulse clock and hands out
 * the events it passes, and onNote sets that clock back.
 */
#include "rooms/OpticsRoom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kinetara
{
namespace
{
    constexpr double pi = std::numbers::pi;
    constexpr double twoPi = 2.0 * pi;
    constexpr double lightSpeed = 15.0;   // units per second in air
    // Smallest forward distance that counts as a hit. It keeps a ray from striking the wall it has
    // just left, so the nudges given to new starts in trace (1.65e-4 and 2.25e-4) have to stay
    // larger.
    constexpr double minHit = 1.5e-4;
    constexpr double missLength = 4.4;

    struct Vec
    {
        double x = 0.0, y = 0.0;
    };

    Vec operator+ (Vec a, Vec b) { return { a.x + b.x, a.y + b.y }; }
    Vec operator- (Vec a, Vec b) { return { a.x - b.x, a.y - b.y }; }
    Vec operator* (double s, Vec a) { return { s * a.x, s * a.y }; }
    double dot (Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
    double cross (Vec a, Vec b) { return a.x * b.y - a.y * b.x; }

    Vec normalised (Vec v)
    {
        const auto u = unitVector (v.x, v.y);
        return { u.x, u.y };
    }

    // Mirrors with an interior. Shapes 2 and 4 are open; shape 3 has a closed outline but is
    // glass, so it is left out here although Scene::closed includes it.
    bool closedMirror (int shape) { return shape == 0 || shape == 1 || shape >= 5; }

    float clampX (float x) { return std::clamp (x, -4.8f, 4.8f); }
    float clampY (float y) { return std::clamp (y, -2.85f, 2.85f); }

    // add has no bounds check, so a shape must fit maxOutline; the longest here use 224 of 240
    // slots. Shapes 0 and 4 are intersected by formula in nearestHit, so their constants have to
    // change in both places.
    void buildOutline (OpticsRoom::Scene& scene, int shape, double corner, double egg)
    {
        auto& out = scene.outline;
        int n = 0;
        const auto add = [&] (double x, double y) { out[(size_t) n++] = { (float) x, (float) y }; };
        const auto around = [] (int j, int count) { return twoPi * j / count; };

        switch (shape)
        {
            case 0:
            case 1:
                for (int j = 0; j < 128; ++j)
                {
                    const double t = around (j, 128);
                    add (4.0 * std::cos (t), 2.45 * std::sin (t) * (shape == 1 ? 1.0 + egg * std::cos (t) : 1.0));
                }
                break;
            case 2:
            {
                // Half the opening in radians. Both arms are 4.67 long from the apex at (0, 2.32),
                // so 90 degrees puts their ends near (±3.30, -0.98).
                const double c = corner * 0.5 * pi / 180.0;
                add (-4.67 * std::sin (c), 2.32 - 4.67 * std::cos (c));
                add (0.0, 2.32);
                add (4.67 * std::sin (c), 2.32 - 4.67 * std::cos (c));
                break;
            }
            case 3:
            {
                // One closed contour around the glass itself: down the outer left wall, around
                // stem and foot, up the outer right wall, then back along the inner wall. The
                // hollow of the bowl therefore counts as outside, which the inGlass start test
                // depends on.
                const auto wall = [] (int k, double inset) { return 2.23 * std::sin (2.0 * k / 24.0) + inset; };
                for (int k = 24; k >= 0; --k) add (-wall (k, 0.26), 1.28 - 3.65 * k / 24.0);
                add (-0.26, 2.3);
                add (-1.21, 2.54);
                add (-1.21, 2.77);
                add (1.21, 2.77);
                add (1.21, 2.54);
                add (0.26, 2.3);
                for (int k = 0; k <= 24; ++k) add (wall (k, 0.26), 1.28 - 3.65 * k / 24.0);
                for (int k = 24; k >= 0; --k) add (wall (k, 0.06), 1.03 - 3.4 * k / 24.0);
                for (int k = 0; k <= 24; ++k) add (-wall (k, 0.06), 1.03 - 3.4 * k / 24.0);
                break;
            }
            case 4:
                for (int j = 0; j < 128; ++j)
                {
                    const double x = (2.0 * j / 127.0 - 1.0) * 4.15;
                    // Rearranged, x² = 6.2 (2.25 - y): the focal length is 6.2 / 4 = 1.55 and the
                    // focus lies at y = 0.7, where snapReferencePoints puts the detector.
                    add (x, 2.25 - x * x / 6.2);
                }
                break;
            case 5:
                for (int j = 0; j < 224; ++j)
                {
                    const double t = around (j, 224), r = 0.78 - 0.2 * std::cos (4.0 * t);
                    add (4.5 * r * std::cos (t), 3.05 * r * std::sin (t));
                }
                break;
            case 6:
                for (int j = 0; j < 224; ++j)
                {
                    const double t = around (j, 224), s = -std::sin (t), c = std::cos (t);
                    const double cos2 = 2.0 * s * s - 1.0, cos3 = 4.0 * s * s * s - 3.0 * s, cos4 = 2.0 * cos2 * cos2 - 1.0;
                    add (3.72 * c * c * c, -0.145 * (13.0 * s - 5.0 * cos2 - 2.0 * cos3 - cos4) - 0.36);
                }
                break;
            case 7:
                for (int j = 0; j < 224; ++j)
                {
                    const double t = around (j, 224), r = 0.73 + 0.23 * std::cos (5.0 * t);
                    add (4.2 * r * std::cos (t), 2.8 * r * std::sin (t));
                }
                break;
            default:
                for (int j = 0; j < 224; ++j)
                {
                    // Starting a quarter turn back makes the first 112 points the right half
                    // circle and the rest the left one; the jumps between them form the long
                    // sides.
                    const double t = around (j, 224) - pi / 2.0;
                    add (2.0 * std::cos (t) + (j < 112 ? 2.05 : -2.05), 2.0 * std::sin (t));
                }
                break;
        }
        scene.outlineCount = n;
    }

    struct Hit
    {
        double distance = 0.0;
        Vec normal {};
        bool found = false;
    };

    // The nearer root above the minimum, else the farther.
    double forwardRoot (double a, double b, double c)
    {
        // Almost no quadratic term leaves a linear equation, and dividing by 2a would blow up. -1
        // means no solution, but a returned root can also be too small, so the caller compares it
        // with minHit.
        if (std::abs (a) < 1e-15)
            return std::abs (b) > 1e-15 ? -c / b : -1.0;
        const double disc = b * b - 4.0 * a * c;
        if (disc < 0.0)
            return -1.0;
        const double q = std::sqrt (disc);
        const double near = (-b - q) / (2.0 * a), far = (-b + q) / (2.0 * a);
        const double lo = std::min (near, far), hi = std::max (near, far);
        return lo > minHit ? lo : hi;
    }

    // d must have unit length, since t serves as a distance and later as travel time. The normal
    // comes back unscaled and may face either way; trace corrects both.
    Hit nearestHit (const OpticsRoom::Scene& scene, Vec p, Vec d, int segment)
    {
        Hit hit;
        if (scene.shape == 0)
        {
            // Putting p + t d into x²/16 + y²/6.0025 = 1 gives this quadratic. Using the exact
            // curve instead of the 128-point outline lets rays from one focus meet at the other.
            const double a = d.x * d.x / 16.0 + d.y * d.y / 6.0025;
            const double b = 2.0 * (p.x * d.x / 16.0 + p.y * d.y / 6.0025);
            const double c = p.x * p.x / 16.0 + p.y * p.y / 6.0025 - 1.0;
            const double t = forwardRoot (a, b, c);
            if (t > minHit)
            {
                const Vec at = p + t * d;
                hit = { t, { at.x / 16.0, at.y / 6.0025 }, true };
            }
            return hit;
        }
        if (scene.shape == 4)
        {
            // The parabola is met on the first segment alone; after the bounce the ray runs on for
            // missLength.
            if (segment > 0)
                return hit;
            // From x² + 6.2 y - 13.95 = 0, with 13.95 = 6.2 * 2.25. A beam straight down has d.x
            // near 0 and takes the linear case: from (0, -2.35), t = 28.52 / 6.2 = 4.6.
            const double a = d.x * d.x, b = 2.0 * p.x * d.x + 6.2 * d.y, c = p.x * p.x + 6.2 * p.y - 13.95;
            double roots[2] { -1.0, -1.0 };
            if (std::abs (a) < 1e-15)
                roots[0] = std::abs (b) > 1e-15 ? -c / b : -1.0;
            else if (const double disc = b * b - 4.0 * a * c; disc >= 0.0)
            {
                const double q = std::sqrt (disc);
                roots[0] = std::min ((-b - q) / (2.0 * a), (-b + q) / (2.0 * a));
                roots[1] = std::max ((-b - q) / (2.0 * a), (-b + q) / (2.0 * a));
            }
            // The roots ascend, so the first one ahead of the start and within the mirror's half
            // width is the nearest.
            for (const double t : roots)
                if (t > minHit && std::abs (p.x + t * d.x) <= 4.15)
                {
                    const Vec at = p + t * d;
                    return { t, { at.x / 3.1, 1.0 }, true };
                }
            return hit;
        }

        // Which side of the ray's line each corner lies on: an edge whose ends lie clearly on one
        // side cannot be crossed, so only the few edges the line passes through are solved. The
        // margin is far above rounding, so every edge the solve would take is still solved.
        const int n = scene.outlineCount;
        const int edges = scene.closed ? n : n - 1;
        constexpr double sideMargin = 1e-9;
        // The extra slot holds a copy of the first value, so the closing edge can read i + 1
        // without wrapping.
        std::array<double, OpticsRoom::maxOutline + 1> side;
        for (int i = 0; i < n; ++i)
            side[(size_t) i] = d.x * ((double) scene.outline[(size_t) i].y - p.y) - d.y * ((double) scene.outline[(size_t) i].x - p.x);
        side[(size_t) n] = side[0];
        for (int i = 0; i < edges; ++i)
        {
            const double sa = side[(size_t) i], sb = side[(size_t) i + 1];
            if (std::min (sa, sb) > sideMargin || std::max (sa, sb) < -sideMargin)
                continue;
            const auto& a = scene.outline[(size_t) i];
            const auto& b = scene.outline[(size_t) (i + 1 == n ? 0 : i + 1)];
            const Vec e { (double) b.x - a.x, (double) b.y - a.y };
            // Solves p + t d = a + u e. A value near 0 means the ray is parallel to the edge or
            // the edge has almost no length, so the divisions below would be meaningless.
            const double denominator = cross (d, e);
            if (std::abs (denominator) < minHit)
                continue;
            const Vec w = Vec { a.x, a.y } - p;
            const double t = cross (w, e) / denominator;
            const double u = cross (w, d) / denominator;
            if (t > minHit && u >= 0.0 && u <= 1.0 && (! hit.found || t < hit.distance))
                hit = { t, { -e.y, e.x }, true };
        }
        return hit;
    }

    // One tracing pass: the scene, the event list and the running sums.
    struct Tracer
    {
        OpticsRoom::Heap& heap;
        const OpticsRoom::Setup& setup;
        double arrivalSum = 0.0;
        bool full = false;   // no segment slot left

        OpticsRoom::Scene& scene() { return heap.scene; }

        void addEvent (EventKind kind, Vec at, double energy, int note, double time)
        {
            // A full list drops the event while tracing goes on; a full segment array ends the
            // pass instead.
            if (heap.eventCount >= OpticsRoom::maxEvents)
                return;
            heap.events[(size_t) heap.eventCount++] = { makeRoomEvent (kind, (float) at.x, (float) at.y, (float) energy, note), (float) time };
        }

        // The nearest point of the segment within reach of `target`: its distance along, or -1.
        static double reach (Vec start, Vec d, double length, OpticsRoom::Point target)
        {
            const Vec to = Vec { target.x, target.y } - start;
            // Projects the target onto the ray, which needs a unit d. The reach is 0.27, whose
            // square is 0.0729: from (0, 0) along x with length 4, a target at (3, 0.2) is 0.2 off
            // the line and gives 3.
            const double along = dot (to, d);
            if (along <= minHit || along > length)
                return -1.0;
            const Vec off = to - along * d;
            return dot (off, off) <= 0.0729 ? along : -1.0;
        }

        struct Path
        {
            Vec position {}, direction {};
            double intensity = 1.0, time = 0.0;
            bool inGlass = false;
        };

        // Traces one path; a glass path may leave a partial reflection behind in `branch`.
        void trace (int ray, Path path, int segments, bool onBranch, bool& arrived, Path* branch, bool& branchStored)
        {
            // `arrived` is shared by a ray and its branch, so together they count at the detector
            // no more than once.
            auto& s = scene();
            const bool glass = s.shape == 3;
            const int reflectNote = 60 + ray % 12, refractNote = 67 + ray % 12;
            // In focus mode the direct flight must not count as an arrival. In the ellipse, ray 0
            // at angle 0 runs straight through the detector after 6.32 units, while paths by way
            // of the wall take 8 units, or 0.533 s.
            const bool skipFirst = setup.focus && (s.shape == 4 || (closedMirror (s.shape) && ! s.parallelBeam));
            const double index = (double) setup.glassIndex;
            const double keep = 1.0 - (double) setup.loss;

            for (int segment = 0; segment < segments; ++segment)
            {
                if (s.segmentCount >= OpticsRoom::maxSegments)
                {
                    full = true;
                    return;
                }
                const Hit hit = nearestHit (s, path.position, path.direction, onBranch ? 1 : segment);
                const double length = hit.found ? hit.distance : missLength;
                const double slowness = (glass && path.inGlass ? index : 1.0) / lightSpeed;
                const Vec end = path.position + length * path.direction;
                const double endTime = path.time + length * slowness;
                s.segments[(size_t) s.segmentCount++] = { (float) path.position.x, (float) path.position.y, (float) end.x, (float) end.y,
                                                          (float) path.time, (float) endTime, (float) path.intensity, ray };
                s.pulseLength = std::max (s.pulseLength, (float) endTime);

                if (! (skipFirst && segment == 0 && ! onBranch))
                {
                    if (! arrived)
                        if (const double along = reach (path.position, path.direction, length, s.detector); along >= 0.0)
                        {
                            const double t = path.time + along * slowness;
                            // Placed at the detector rather than on the ray, so that coinciding
                            // arrivals have equal coordinates and configure can merge them.
                            addEvent (EventKind::optArrival, { s.detector.x, s.detector.y }, 2.1 * path.intensity, 72, t);
                            if (s.arrivalCount < OpticsRoom::maxRays)
                                s.arrivals[(size_t) s.arrivalCount++] = (float) t;
                            arrived = true;
                            arrivalSum += path.intensity;
                        }
                    // Receivers have no once-per-ray guard: every tested segment within reach adds
                    // an event, and none of these enters arrivals or arrivalSum.
                    const OpticsRoom::Point receivers[2] { s.receiverA, s.receiverB };
                    for (int r = 0; r < 2; ++r)
                        if ((s.receiverMask >> r) & 1)
                            if (const double along = reach (path.position, path.direction, length, receivers[r]); along >= 0.0)
                                addEvent (EventKind::optArrival, { receivers[r].x, receivers[r].y }, 2.1 * path.intensity, r == 0 ? 77 : 80,
                                          path.time + along * slowness);
                }

                if (! hit.found)
                    return;

                Vec n = normalised (hit.normal);
                const Vec d = path.direction;
                // Turned against the ray so that c, the cosine of the angle of incidence, is not
                // negative; the reflection and refraction formulas below assume this.
                if (dot (n, d) > 0.0)
                    n = -1.0 * n;
                const double c = -dot (n, d);
                Vec next = d + 2.0 * c * n;

                const double r = path.inGlass ? index : 1.0 / index;
                // Squared cosine of the refracted angle by Snell's law. Below 0 there is total
                // internal reflection: leaving glass of index 1.5, that happens beyond about 41.8
                // degrees. The path then stays in the glass and inGlass keeps its value.
                const double k = 1.0 - r * r * (1.0 - c * c);
                if (! glass || k < 0.0)
                {
                    addEvent (EventKind::optReflect, end, 0.78 * path.intensity, reflectNote, endTime);
                }
                else
                {
                    const double cosT = std::sqrt (k);
                    double R = 0.0;
                    // Fresnel reflectance, averaged over both polarisations. At index 1 nothing
                    // reflects, and a grazing ray would make these quotients 0 / 0. Head-on into
                    // index 1.5, rs is -0.2 and rp is 0.2, so R is 0.04.
                    if (index != 1.0)
                    {
                        const double rs = (r * c - cosT) / (r * c + cosT);
                        const double rp = (c - r * cosT) / (c + r * cosT);
                        R = 0.5 * (rs * rs + rp * rp);
                    }
                    // One branch per ray, and none from a branch. It has to be stored before
                    // `next` and inGlass change below, because the reflected light stays on the
                    // side it came from. With loss 0.1 and R = 0.04, a full-strength ray leaves a
                    // branch of 0.036.
                    if (R * path.intensity >= 0.006 && ! branchStored && ! onBranch && branch != nullptr)
                    {
                        const double strength = R * path.intensity * keep;
                        *branch = { end + 2.25e-4 * next, next, strength, endTime, path.inGlass };
                        branchStored = true;
                        addEvent (EventKind::optReflect, end, 1.8 * strength, reflectNote, endTime);
                    }
                    next = (r * c - cosT) * n + r * d;
                    path.inGlass = ! path.inGlass;
                    path.intensity *= 1.0 - R;
                    addEvent (EventKind::optRefract, end, 0.65 * path.intensity, refractNote, endTime);
                }

                path.direction = normalised (next);
                // The nudge exceeds minHit, so the wall just met now lies behind the start or too
                // near to count.
                path.position = end + 1.65e-4 * path.direction;
                path.time = endTime;
                path.intensity *= keep;
                // Branches start faint, so they get a lower cutoff; the 0.036 example would end at
                // once under 0.08.
                if (path.intensity < (onBranch ? 0.005 : 0.08))
                    return;
            }
        }
    };

    // Shapes 0 and 1 use the foci of the ellipse, at sqrt(16 - 6.0025) = 3.1619. pullInside is not
    // run in this mode, so emitters for closed mirrors have to lie inside as written.
    void snapReferencePoints (OpticsRoom::Scene& s, bool parallel)
    {
        switch (s.shape)
        {
            case 0:
            case 1: s.source = { -3.1618822f, 0.0f }; s.detector = { 3.1618822f, 0.0f }; break;
            case 2: s.source = { -1.15f, -2.55f }; s.detector = { 1.15f, -2.23f }; break;
            case 3: s.source = parallel ? OpticsRoom::Point { 0.0f, -2.75f } : OpticsRoom::Point { -4.4f, -1.9f }; s.detector = { 3.15f, 1.45f }; break;
            case 4: s.source = { 0.0f, -2.35f }; s.detector = { 0.0f, 0.7f }; break;
            default: s.source = { -0.7f, 0.36f }; s.detector = { 0.85f, 0.32f }; break;
        }
    }

    // The emitter pulled towards the origin until it lies inside, a little short of the wall.
    void pullInside (OpticsRoom::Scene& s)
    {
        const double x = s.source.x, y = s.source.y;
        if (OpticsRoom::inside (s, x, y))
            return;
        // Bisects the scale factor, which presumes that the origin is inside: lo stays at a scale
        // found inside, hi at one outside. In shape 0, a source at (4.8, 0) meets the wall at
        // scale 0.833 and ends near (3.92, 0).
        double lo = 0.0, hi = 1.0;
        for (int i = 0; i < 14; ++i)
        {
            const double mid = 0.5 * (lo + hi);
            (OpticsRoom::inside (s, x * mid, y * mid) ? lo : hi) = mid;
        }
        s.source = { (float) (x * lo * 0.98), (float) (y * lo * 0.98) };
    }
} // namespace

OpticsRoom::Setup OpticsRoom::setupOf (const Parameters& p) noexcept
{
    // loop and beads are not copied, so switching them does not cause a new trace.
    Setup s;
    // extended 1 to 5 gives shapes 4 to 8; configure clamps anything beyond.
    s.shape = p.extended >= 1 ? p.extended + 3 : p.shapeChoice;
    s.sourceX = p.sourceX;
    s.sourceY = p.sourceY;
    s.detectorX = p.detectorX;
    s.detectorY = p.detectorY;
    s.angle = p.angle;
    s.glassIndex = p.glassIndex;
    s.loss = p.loss;
    s.corner = p.corner;
    s.egg = p.egg;
    s.rays = p.dense > 0 ? p.dense : p.rays;
    s.focus = p.focus;
    s.parallel = p.parallel;
    s.aperture = p.aperture;
    s.receiverAX = p.receiverAX;
    s.receiverAY = p.receiverAY;
    s.receiverBX = p.receiverBX;
    s.receiverBY = p.receiverBY;
    s.receiverMask = p.receiverMask;
    return s;
}

bool OpticsRoom::inside (const Scene& scene, double x, double y) noexcept
{
    bool in = false;
    const int n = scene.outlineCount;
    for (int i = 0, j = n - 1; i < n; j = i++)
    {
        const auto& a = scene.outline[(size_t) i];
        const auto& b = scene.outline[(size_t) j];
        // The two strict tests count a vertex level with the point for one side only, and skip
        // horizontal edges before the division. An empty outline gives false.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / ((double) b.y - a.y) + a.x)
            in = ! in;
    }
    return in;
}

bool OpticsRoom::configure (Heap& heap, const Setup& setup) noexcept
{
    if (heap.valid && heap.setup == setup)
        return false;

    // The setup is kept as received and the clamped values go to the scene. Storing clamped values
    // here would make an out-of-range setup differ at every call and be traced again.
    heap.setup = setup;
    heap.scene = Scene {};
    heap.eventCount = 0;
    heap.valid = true;

    auto& s = heap.scene;
    s.shape = std::clamp ((int) setup.shape, 0, 8);
    s.corner = setup.corner;
    s.closed = s.shape != 2 && s.shape != 4;
    s.parallelBeam = setup.parallel || s.shape == 4;
    s.rays = std::clamp ((int) setup.rays, 1, maxRays);
    s.source = { clampX (setup.sourceX), clampY (setup.sourceY) };
    s.detector = { clampX (setup.detectorX), clampY (setup.detectorY) };
    s.receiverA = { clampX (setup.receiverAX), clampY (setup.receiverAY) };
    s.receiverB = { clampX (setup.receiverBX), clampY (setup.receiverBY) };
    s.receiverMask = setup.receiverMask & 3;
    // Has to come before pullInside and the start tests, which read the outline.
    buildOutline (s, s.shape, (double) setup.corner, (double) setup.egg);

    if (setup.focus)
        snapReferencePoints (s, setup.parallel);
    else if (closedMirror (s.shape))
        pullInside (s);

    Tracer tracer { heap, setup };
    const int n = s.rays;
    const double beam = (double) setup.angle * pi / 180.0;
    // Full width of a parallel beam at aperture 1. With 7.7, aperture 0.7 and o = -0.5, the first
    // ray starts 2.695 to one side of the emitter.
    const double width = s.shape == 3 ? 4.6 : s.shape == 2 ? 4.8 : 7.7;
    const Vec emitter { s.source.x, s.source.y };

    for (int j = 0; j < n && ! tracer.full; ++j)
    {
        const double o = n > 1 ? (double) j / (n - 1) - 0.5 : 0.0;
        double base = 0.0;
        if (s.parallelBeam)
            base = pi / 2.0;
        else if (closedMirror (s.shape))
            base = twoPi * j / n;
        else if (s.shape == 2)
            base = 0.08 * o + pi / 2.0;
        else if (s.shape == 3)
            base = 0.52 * o + 0.35;
        const double launchAngle = beam + base;
        const Vec d { std::cos (launchAngle), std::sin (launchAngle) };

        Vec start = emitter;
        if (s.parallelBeam)
        {
            double offset = width * (double) setup.aperture * o;
            const Vec side { -d.y, d.x };
            start = emitter + offset * side;
            // Outer rays of a wide beam can start beyond the wall, so they are drawn in towards
            // the emitter, to 1/256 of their offset at most.
            if (closedMirror (s.shape))
                for (int halving = 0; halving < 8 && ! inside (s, start.x, start.y); ++halving)
                {
                    offset *= 0.5;
                    start = emitter + offset * side;
                }
        }

        Tracer::Path path { start, d, 1.0, 0.0, false };
        if (s.shape == 3)
            path.inGlass = inside (s, start.x, start.y);
        // For glass, 8 segments here and 8 for the branch make 96 * 16 = 1536 at the highest ray
        // count, exactly maxSegments. Raising one of these numbers means raising that limit too.
        const int segments = s.shape == 3 ? 8 : s.shape == 2 ? 4 : s.shape == 4 ? 2 : 5;

        bool arrived = false, branchStored = false;
        Tracer::Path branch;
        tracer.trace (j, path, segments, false, arrived, &branch, branchStored);
        if (branchStored && ! tracer.full)
            tracer.trace (j, branch, 8, true, arrived, nullptr, branchStored);
    }

    // Finish: sums, the list in time order, coinciding detector arrivals merged.
    if (s.arrivalCount > 0)
    {
        // Rays are traced one by one, so their arrival times are not yet in order.
        std::sort (s.arrivals.begin(), s.arrivals.begin() + s.arrivalCount);
        s.arrivalSpread = s.arrivals[(size_t) s.arrivalCount - 1] - s.arrivals[0];
    }
    // Divided by the rays launched, not those that arrived: 8 of 16 rays arriving at 0.9 give
    // 0.45.
    s.meanArrival = (float) (tracer.arrivalSum / (n >= 2 ? n : 1));

    auto* first = heap.events.data();
    std::sort (first, first + heap.eventCount, [] (const TimedEvent& a, const TimedEvent& b) { return a.time < b.time; });

    // Compacts the list in place; kept does not pass i, so no unread event is overwritten.
    // lastArrival indexes the compacted part.
    int kept = 0, lastArrival = -1;
    for (int i = 0; i < heap.eventCount; ++i)
    {
        const auto& e = heap.events[(size_t) i];
        if (e.event.is (EventKind::optArrival))
        {
            if (lastArrival >= 0)
            {
                auto& into = heap.events[(size_t) lastArrival];
                // Time is measured from the first arrival of the group, whose time stays
                // unchanged, so a chain of close arrivals cannot stretch the group past 0.2 ms.
                // Seven arrivals of energy 1.89 sum to 13.23 and are held at 12.
                if (e.event.x == into.event.x && e.event.y == into.event.y && e.time - into.time < 2e-4f)
                {
                    into.event.energy = std::min (into.event.energy + e.event.energy, 12.0f);
                    into.event.speed = std::sqrt (into.event.energy);
                    continue;
                }
            }
            lastArrival = kept;
        }
        heap.events[(size_t) kept++] = e;
    }
    heap.eventCount = kept;
    return true;
}

bool OpticsRoom::hasEventsBetween (const Heap& heap, double t0, double t1) noexcept
{
    const auto* first = heap.events.data();
    const auto* last = first + heap.eventCount;
    // Finds the first event later than t0. Leaving out t0 and including t1 lets adjoining windows
    // share a boundary without playing an event twice or losing it.
    const auto* next = std::upper_bound (first, last, t0, [] (double t, const TimedEvent& e) { return t < (double) e.time; });
    return next != last && (double) next->time <= t1;
}

void OpticsRoom::tick (const Heap& heap, double t0, double t1, EventBatch& out) noexcept
{
    const auto* first = heap.events.data();
    const auto* last = first + heap.eventCount;
    for (const auto* e = std::upper_bound (first, last, t0, [] (double t, const TimedEvent& x) { return t < (double) x.time; });
         e != last && (double) e->time <= t1 && ! out.full(); ++e)
        append (out, e->event);
}

// A permit with an unchanged setup costs just a comparison, because configure returns early.
bool OpticsRoom::bind (RoomRefs<OpticsRoom>, Heap& heap, const Parameters& next, BindingCall call) noexcept
{
    // The tracer's own copy changes only here, so a moved parameter waits for the next permit.
    if (call.rebuildPermit)
        configure (heap, setupOf (next));
    return false;
}

void OpticsRoom::tickSample (RoomRefs<OpticsRoom> room, const Heap& heap, const RoomSampleTick& sample, EventBatch& out) noexcept
{
    auto& t = room.state.pulseTime;
    // The clock runs on through the tail, then stands still until a launch, which comes at once
    // when looping. A time scale of 0 gives an empty window, so the pulse pauses without repeating
    // events.
    if (t <= (double) heap.scene.pulseLength + tail)
    {
        const double next = t + (double) sample.timeScale * sample.dt;
        if (hasEventsBetween (heap, t, next))
            tick (heap, t, next, out);
        t = next;
    }
    else if (room.parameters.loop)
    {
        launch (room.state);
    }
}

void OpticsRoom::onNote (RoomRefs<OpticsRoom> room, int, float, int, ShortEventBatch&) noexcept
{
    // Pitch and velocity have no effect. A note during a pulse restarts it, and the sound comes
    // from later tickSample calls rather than this batch.
    launch (room.state);
}
} // namespace kinetara
