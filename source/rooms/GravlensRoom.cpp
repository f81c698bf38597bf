/*
 * Solves the lens equation for a point or cored lens and turns one flash of the source into a
 * short run of delayed sounds. onNote and onCommand call flashSource, which runs solveImages,
 * sounds the flash at once and queues the images in State as arrivals; tick counts those down and
 * sounds each when its time is up. The solver works along the line through lens and source in
 * units of the Einstein angle: signed x places an image, u is the source offset and b the squared
 * core.
 */
#include "rooms/GravlensRoom.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace kinetara
{
namespace
{
    using SkyPoint = GravlensRoom::SkyPoint;

    constexpr double fourGM = 5.3084976e20;               // 4 G M_sun, m^3 s^-2
    constexpr double cSquared = 89875517873681760.0;      // m^2 s^-2
    constexpr double cCubed = 2.694400241737399e25;       // m^3 s^-3
    constexpr double kiloparsec = 3.085677581491367e19;   // m
    constexpr double masPerRadian = 206264806.24709636;

    double coreSquared (const GravlensRoom::Parameters& p) noexcept
    {
        return p.profile > 0 ? (double) p.core * (double) p.core : 0.0;
    }

    // Radial and tangential eigenvalues of the lens map at s = b + x^2.
    struct Eigen
    {
        double r, t;
    };

    // r is the derivative of x - x / s, t the ratio of source offset to image offset for a source
    // on the axis; their product is the inverse magnification.
    Eigen eigenvalues (double x2, double b) noexcept
    {
        const double s = b + x2;
        // At the centre of a point lens r and t run off to plus and minus infinity; 1 and -1 stay
        // finite and keep the signs of a saddle.
        if (s < 1e-16)
            return { 1.0, -1.0 };
        return { (x2 - b) / (s * s) + 1.0, 1.0 - 1.0 / s };
    }

    int typeOf (Eigen e) noexcept
    {
        // Opposite signs make a saddle, two negatives a maximum. A product of exactly 0 counts as
        // a minimum unless r is negative.
        return e.r * e.t < 0.0 ? 1 : (e.r < 0.0 ? 2 : 0);
    }

    SoundEvent lensEvent (EventKind kind, double x, double y, double energy, int note) noexcept
    {
        // x and y are fractions of the field radius, so an image outside the field sounds from the
        // edge of the room's bounds.
        auto e = makeRoomEvent (kind, (float) (std::clamp (x, -1.0, 1.0) * 4.2), (float) (std::clamp (y, -1.0, 1.0) * 2.7), (float) energy, note);
        e.speed = e.energy;
        return e;
    }

    struct Solver
    {
        GravlensRoom::Images& out;
        SkyPoint lens, e;
        double thetaE, b, u;

        // Does not test for space in out.images: the closed-form branches add two images at most,
        // and searchRoot checks the count first.
        void add (double x) noexcept
        {
            const auto ev = eigenvalues (x * x, b);
            const double c = ev.r * ev.t;
            auto& image = out.images[(size_t) out.count++];
            image.x = (float) (lens.x + x * thetaE * e.x);
            image.y = (float) (lens.y + x * thetaE * e.y);
            image.magnification = std::abs (c) <= 1e-12 ? std::copysign (std::numeric_limits<double>::infinity(), c) : 1.0 / c;
            image.delay = (x - u) * (x - u) / 2.0 - std::log (b + x * x) / 2.0;
            image.type = typeOf (ev);
        }

        double g (double x) const noexcept { return x - x / (x * x + b) - u; }

        // Needs an interval on which g only rises or only falls, so that it holds one root or
        // none; equal signs at both ends mean none.
        void searchRoot (double a, double z) noexcept
        {
            double root;
            const double ga = g (a), gz = g (z);
            if (std::abs (ga) < 1e-12)
                root = a;
            else if (std::abs (gz) < 1e-12)
                root = z;
            else if ((ga < 0.0) == (gz < 0.0))
                return;
            else
            {
                double lo = a, hi = z;
                const bool rising = ga < 0.0;
                for (int i = 0; i < 48; ++i)
                {
                    const double mid = 0.5 * (lo + hi);
                    if ((g (mid) < 0.0) == rising)
                        lo = mid;
                    else
                        hi = mid;
                }
                root = 0.5 * (lo + hi);
            }
            if (out.count > 0)
            {
                // With the source on the caustic the root lies at -xr or xr, and both intervals
                // that meet there can report it. A root within 1e-6 mas of the last image is
                // therefore dropped.
                const auto& last = out.images[(size_t) out.count - 1];
                const double dx = lens.x + root * thetaE * e.x - (double) last.x, dy = lens.y + root * thetaE * e.y - (double) last.y;
                if (dx * dx + dy * dy <= 1e-12)
                    return;
            }
            if (out.count < 3)
                add (root);
        }
    };
} // namespace

double GravlensRoom::measure (const Parameters& p) noexcept
{
    // Lens at f Ds, so the lens-source distance is (1 - f) Ds. The fraction must lie strictly
    // between 0 and 1: at 1 the angle is 0, and solveImages divides by it. The default parameters
    // give about 1.24 mas.
    const double f = p.fraction;
    const double Ds = (double) p.distance * kiloparsec;
    return std::sqrt (fourGM * (double) p.mass / cSquared * (1.0 - f) / (f * Ds)) * masPerRadian;
}

int GravlensRoom::LensMap::imageTypeAt (SkyPoint p) const noexcept
{
    const double dx = p.x - lensX, dy = p.y - lensY;
    return typeOf (eigenvalues ((dx * dx + dy * dy) * inverseThetaSquared, core));
}

GravlensRoom::Images GravlensRoom::solveImages (const Parameters& p) noexcept
{
    Images out;
    const double thetaE = measure (p);
    const double b = coreSquared (p);
    out.einsteinAngle = thetaE;
    out.ringRadius = std::sqrt (std::max (1.0 - b, 0.0)) * thetaE;
    // The radial critical radius, where r = 0 and g turns. A core of 0.27 has b = 0.0729 and xr =
    // 0.237; from b = 1 on the root's argument is not positive and xr is 0.
    const double xr = std::sqrt (std::max ((std::sqrt (8.0 * b + 1.0) - 1.0 - 2.0 * b) / 2.0, 0.0));
    if (p.profile > 0 && b > 0.0 && b < 1.0)
        out.causticRadius = -(xr - xr / (xr * xr + b)) * thetaE;

    const SkyPoint lens { (double) p.lensX, (double) p.lensY };
    const double dx = (double) p.sourceX - lens.x, dy = (double) p.sourceY - lens.y;
    const double separation = std::sqrt (dx * dx + dy * dy);
    const SkyPoint e = separation > 1e-6 ? SkyPoint { dx / separation, dy / separation } : SkyPoint { 1.0, 0.0 };
    const double u = separation / thetaE;
    Solver solver { out, lens, e, thetaE, b, u };

    // On the axis the image is a whole circle, which one entry stands for. There x * x + b = 1, so
    // the logarithm drops out of its delay.
    if (u <= 1e-7 && b < 1.0)
    {
        out.onAxis = true;
        auto& ring = out.images[0];
        const double x = std::sqrt (1.0 - b);
        ring.x = (float) (lens.x + x * thetaE * e.x);
        ring.y = (float) (lens.y + x * thetaE * e.y);
        ring.magnification = std::numeric_limits<double>::infinity();
        ring.delay = (1.0 - b) / 2.0;
        ring.type = 0;
        out.count = 1;
        // A core also lets the central image through, a maximum; for b = 0 its delay would take
        // the logarithm of 0.
        if (b > 0.0)
            solver.add (0.0);
    }
    else if (b == 0.0)
    {
        // The roots of x * x - u * x - 1 have the product -1. For u = 1.5 they are 2 and -0.5,
        // with magnifications 1.067 and -0.067.
        const double plus = (u + std::sqrt (u * u + 4.0)) / 2.0;
        solver.add (plus);
        solver.add (-1.0 / plus);
    }
    else
    {
        // At this distance g is negative at -L and positive at L whatever u is, so the outer
        // brackets enclose every root.
        const double L = std::max (u + 2.0, 2.0);
        if (xr > 0.0)
        {
            solver.searchRoot (-L, -xr);
            solver.searchRoot (-xr, xr);
            solver.searchRoot (xr, L);
        }
        else
            solver.searchRoot (-L, L);
    }

    // At most three: an insertion sort, stable and free of the allocation std::stable_sort may make.
    for (int i = 1; i < out.count; ++i)
        for (int j = i; j > 0 && out.images[(size_t) j].delay < out.images[(size_t) j - 1].delay; --j)
            std::swap (out.images[(size_t) j], out.images[(size_t) j - 1]);
    // 4 G M / c^3 turns Fermat units into seconds, about 19.7 microseconds per solar mass. Relies
    // on the sort above: first and last are the extremes.
    if (out.count >= 2)
        out.delaySpread = (out.images[(size_t) out.count - 1].delay - out.images[0].delay) * fourGM * (double) p.mass / cCubed * 1e6;
    return out;
}

EventBatch GravlensRoom::flashSource (State& state, const Parameters& p, int noteBase, double brightness) noexcept
{
    EventBatch batch;
    const auto solved = solveImages (p);
    ++state.flashes;
    const double F = p.field;
    append (batch, lensEvent (EventKind::gravlensFlash, (double) p.sourceX / F, (double) p.sourceY / F, 3.0 * brightness, noteBase + 50));

    const double dx = (double) p.sourceX - (double) p.lensX, dy = (double) p.sourceY - (double) p.lensY;
    if (solved.ringRadius > 0.0 && std::sqrt (dx * dx + dy * dy) <= (double) p.size)
        append (batch, lensEvent (EventKind::gravlensRing, (double) p.lensX / F, (double) p.lensY / F, 4.7, noteBase + 81));

    static constexpr std::array<int, 3> noteOfType { 67, 63, 74 };
    // When the queue is full, the later images of this flash are dropped; those already waiting
    // stay.
    for (int i = 0; i < solved.count && state.pending < maxArrivals; ++i)
    {
        const auto& image = solved.images[(size_t) i];
        auto& a = state.arrivals[(size_t) state.pending++];
        a.x = (float) ((double) image.x / F);
        a.y = (float) ((double) image.y / F);
        // The earliest image always waits 0.105 s, the others longer by their Fermat lag. A lag of
        // 3.26 units at echo 0.24 gives 0.89 s; the cap keeps the sum within the 6.11 s that
        // describe accepts.
        a.delay = (float) (std::min ((image.delay - solved.images[0].delay) * (double) p.echo, longestEcho) + firstArrival);
        // The cap of 1.5 makes an infinite magnification usable and holds the strength to 4.74 at
        // full brightness, below the limit of 5 in describe.
        a.strength = (float) ((2.4 * std::sqrt (std::min (std::abs (image.magnification), 1.5)) + 1.8) * brightness);
        a.note = std::clamp (noteBase + noteOfType[(size_t) image.type], 0, 127);
        a.type = image.type;
    }
    return batch;
}

EventBatch GravlensRoom::tick (State& state, const Parameters&, float dt, int) noexcept
{
    EventBatch batch;
    static constexpr std::array<EventKind, 3> kindOfType { EventKind::gravlensMinimum, EventKind::gravlensSaddle, EventKind::gravlensMaximum };
    int kept = 0;
    for (int i = 0; i < state.pending; ++i)
    {
        auto a = state.arrivals[(size_t) i];
        // Survivors move to the front in their old order, and each keeps a delay above 0, as
        // describe demands of a pending arrival.
        if (a.delay - dt > 0.0f)
        {
            a.delay -= dt;
            state.arrivals[(size_t) kept++] = a;
            continue;
        }
        const int type = std::clamp (a.type, 0, 2);
        ++state.arrived[(size_t) type];
        append (batch, lensEvent (kindOfType[(size_t) type], a.x, a.y, a.strength, a.note));
    }
    for (int i = kept; i < state.pending; ++i)
        state.arrivals[(size_t) i] = {};
    state.pending = kept;
    return batch;
}

bool GravlensRoom::bind (RoomRefs<GravlensRoom>, const Parameters&, BindingCall call) noexcept
{
    // Changed parameters alone give false. Queued arrivals carry their own place, note and delay
    // and are not solved again.
    return call.entered && ! call.keepState;
}

void GravlensRoom::onNote (RoomRefs<GravlensRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept
{
    // Note 60 flashes at the root; others shift it by up to two octaves.
    appendAll (out, flashSource (room.state, room.parameters, root + std::clamp (note - 60, -24, 24), 0.45 + 0.55 * (double) velocity));
}

void GravlensRoom::onCommand (RoomRefs<GravlensRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    if (command.code == 0)
        appendAll (out, flashSource (room.state, room.parameters, command.root, 1.0));
}
} // namespace kinetara
