/*
 * Computes a particle's whole track at launch and then plays it back. launchParticle fills the
 * next slot of a ring through restoreTrack, which derives curvature, length and sorted layer
 * crossings; tick later advances the revealed length and turns the crossings it passes into
 * events. Hits are stored as path lengths, and arcPoint turns them into positions when needed. A
 * slot is in use while its momentum is above zero, so assigning a default Track frees it.
 */
#include "rooms/MagnetRoom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetara
{
namespace
{
    constexpr double twoPi = 2.0 * std::numbers::pi;
    constexpr double tiny = 1e-7;

    int chargeOf (int species) noexcept { return MagnetRoom::charges[(size_t) std::clamp (species, 0, 3)]; }
    int offsetOf (int species) noexcept { return MagnetRoom::noteOffsets[(size_t) std::clamp (species, 0, 3)]; }

    SoundEvent magnetEvent (EventKind kind, RoomPoint at, float energy, int note) noexcept
    {
        auto e = makeRoomEvent (kind, (float) (5.0 * at.x), (float) (5.0 * at.y), energy, note);
        e.speed = energy;
        return e;
    }

    // Crossings behind the start come out negative in the straight case and are dropped, as is the
    // start itself. The track's length must be set before this is called, since it is the upper
    // bound.
    void keepHit (MagnetRoom::Track& track, double s, int layer) noexcept
    {
        if (s > tiny && s <= track.length && track.hitCount < MagnetRoom::maxHits)
            track.hits[(size_t) track.hitCount++] = { s, layer };
    }
} // namespace

// The default electron gets -299.79 * 0.35 / 68, about -1.54 per metre, a circle of 0.65 m radius.
// Momentum must not be zero.
double MagnetRoom::curvatureOf (int species, float field, float momentum) noexcept
{
    return chargeOf (species) * momentumPerTeslaMetre * effectiveField (field) / (double) momentum;
}

void MagnetRoom::intersectLayer (Track& t, int layer) noexcept
{
    const double R = layerRadii[(size_t) layer];
    const double x0 = t.startX, y0 = t.startY, h = t.heading, kappa = t.curvature;

    if (std::abs (kappa) < tiny)
    {
        const double dx = std::cos (h), dy = std::sin (h);
        // Solves |start + s * direction| = R for s. D is a quarter of the discriminant, so a line
        // that misses or just grazes the layer leaves no hit.
        const double e = dx * x0 + dy * y0;
        const double D = e * e + R * R - (x0 * x0 + y0 * y0);
        if (D > tiny)
        {
            keepHit (t, -e - std::sqrt (D), layer);
            keepHit (t, -e + std::sqrt (D), layer);
        }
        return;
    }

    // Centre of the particle's own circle, one signed radius to the side of the heading. It cuts
    // the layer twice only if c lies strictly between |R - r| and r + R; touching or concentric
    // circles give no hit.
    const double cx = x0 - std::sin (h) / kappa, cy = y0 + std::cos (h) / kappa;
    const double r = 1.0 / std::abs (kappa);
    const double c = std::hypot (cx, cy);
    if (c < tiny || c >= r + R || c <= std::abs (R - r))
        return;
    const double a = (R * R - r * r + c * c) / (2.0 * c);
    const double w = std::sqrt (std::max (R * R - a * a, 0.0));
    if (w <= tiny)
        return;

    const double footX = a * cx / c, footY = a * cy / c;
    const double perpX = -cy / c, perpY = cx / c;
    for (const double side : { -1.0, 1.0 })
    {
        const double px = footX + side * w * perpX, py = footY + side * w * perpY;
        // A point on the arc is centre + (sin phi, -cos phi) / kappa, so this recovers the heading
        // there. With launch heading 0 and kappa -2, phi = -pi/2 is a quarter turn along the bend,
        // hence s = 0.25 * pi = 0.785 m.
        const double phi = std::atan2 ((px - cx) * kappa, -(py - cy) * kappa);
        const double turn = (phi - h) * (kappa > 0.0 ? 1.0 : -1.0) / twoPi;
        keepHit (t, fractionalPart (turn) * twoPi / std::abs (kappa), layer);
    }
}

void MagnetRoom::restoreTrack (Track& t, float startX, float startY, double heading, float field, float momentum,
                               int species) noexcept
{
    t = Track {};
    t.startX = startX;
    t.startY = startY;
    t.heading = heading;
    t.launchField = field;
    t.momentum = momentum;
    t.species = species;
    t.curvature = curvatureOf (species, field, momentum);

    // Limited to one full circle, so no crossing repeats. The default electron would need 4.07 m
    // for a turn and is cut to 3.8 m.
    const double turn = std::abs (t.curvature) > tiny ? twoPi / std::abs (t.curvature) : maxLength;
    t.length = std::min (turn, maxLength);

    for (int layer = 0; layer < (int) layerRadii.size(); ++layer)
        intersectLayer (t, layer);
    std::sort (t.hits.begin(), t.hits.begin() + t.hitCount,
               [] (const Hit& a, const Hit& b) { return a.pathLength < b.pathLength; });

    // The outer layer is the detector's edge: the track ends where it first reaches it.
    for (int i = 0; i < t.hitCount; ++i)
        if (t.hits[(size_t) i].layer == 3)
        {
            t.length = t.hits[(size_t) i].pathLength;
            t.hitCount = i + 1;
            t.exited = 1;
            break;
        }
}

RoomPoint MagnetRoom::arcPoint (const Track& t, double s) noexcept
{
    // theta is half the angle turned so far: the chord to s points theta past the launch heading
    // and is s * sin(theta) / theta long, a ratio that tends to 1 for a straight track.
    const double theta = t.curvature * s / 2.0;
    const double f = std::abs (theta) < tiny ? 1.0 : std::sin (theta) / theta;
    return { t.startX + f * s * std::cos (theta + t.heading), t.startY + f * s * std::sin (theta + t.heading) };
}

double MagnetRoom::fittedRadius (const Track& t) noexcept
{
    std::array<RoomPoint, 3> points {};
    std::array<bool, 3> seen {};
    int found = 0;
    for (int i = 0; i < t.shownHitCount && i < t.hitCount && found < 3; ++i)
    {
        const auto& hit = t.hits[(size_t) i];
        if (hit.layer < 0 || hit.layer > 2 || seen[(size_t) hit.layer])
            continue;
        seen[(size_t) hit.layer] = true;
        points[(size_t) found++] = arcPoint (t, hit.pathLength);
    }
    if (found < 3)
        return 0.0;

    // Circumradius: the product of the sides over four times the area, with cross being twice the
    // area. Points in a line give 0, so a straight track gets no fit event.
    const auto [a, b, c] = points;
    const double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::abs (cross) <= 1e-10)
        return 0.0;
    const double ab = std::hypot (b.x - a.x, b.y - a.y);
    const double bc = std::hypot (c.x - b.x, c.y - b.y);
    const double ca = std::hypot (a.x - c.x, a.y - c.y);
    return ab * bc * ca / (2.0 * std::abs (cross));
}

EventBatch MagnetRoom::launchParticle (State& state, const Parameters& p, float x, float y, double headingDegrees,
                                       int root, float velocity) noexcept
{
    EventBatch batch;
    // The negated comparison refuses NaN positions as well.
    if (! (std::hypot (x, y) < injectionLimit))
        return batch;

    const double heading = std::remainder (headingDegrees, 360.0) * twoPi / 360.0;
    const bool pair = p.species == 4;
    for (int k = 0; k < (pair ? 2 : 1); ++k)
    {
        // Species 4 fills two slots in a row, electron first. The ring does not check whether a
        // slot is busy: a thirteenth track replaces the first, even in flight.
        const int species = pair ? k : std::clamp ((int) p.species, 0, 3);
        restoreTrack (state.tracks[(size_t) state.trackHead], x, y, heading, p.field, p.momentum, species);
        state.trackHead = (state.trackHead + 1) % slots;
        append (batch, magnetEvent (EventKind::magnetLaunch, { x, y }, 3.4f * velocity, root + 48 + offsetOf (species)));
    }
    return batch;
}

EventBatch MagnetRoom::tick (State& state, const Parameters& p, float dt, int root) noexcept
{
    EventBatch batch;
    for (auto& t : state.tracks)
    {
        if (! t.live())
            continue;
        if (t.shownLength >= t.length)
        {
            t.fadeAge += dt;
            if (t.fadeAge >= fadeSeconds)
                t = Track {};
            continue;
        }

        // The minimum lands exactly on the length, where an exit hit lies, so that hit sounds in
        // the step that completes the reveal. Fading starts with the next tick.
        t.shownLength = std::min (t.shownLength + (double) p.sweep * dt, t.length);
        if (t.shownHitCount >= t.hitCount || t.hits[(size_t) t.shownHitCount].pathLength > t.shownLength)
            continue;

        const int offset = offsetOf (t.species);
        double radiusBefore = fittedRadius (t);
        while (t.shownHitCount < t.hitCount && t.hits[(size_t) t.shownHitCount].pathLength <= t.shownLength)
        {
            const auto hit = t.hits[(size_t) t.shownHitCount++];
            const auto at = arcPoint (t, hit.pathLength);
            if (hit.layer < 3)
                append (batch, magnetEvent (EventKind::magnetLayer, at, 3.2f + 0.6f * (float) hit.layer,
                                            root + offset + 60 + 4 * hit.layer));
            else
                append (batch, magnetEvent (EventKind::magnetExit, at, 4.2f, root + offset + 52));

            // Compared after every hit, since one step can pass several. Later hits on the same
            // layer do not alter the fit, so the radius leaves 0 once per track.
            const double radius = fittedRadius (t);
            if (radiusBefore <= 0.0 && radius > 0.0)
                append (batch, magnetEvent (EventKind::magnetFit, at, 4.8f, root + offset + 76));
            radiusBefore = radius;
        }
    }
    return batch;
}

bool MagnetRoom::bind (RoomRefs<MagnetRoom>, const Parameters&, BindingCall call) noexcept
{
    return call.entered && ! call.keepState;
}

void MagnetRoom::onNote (RoomRefs<MagnetRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept
{
    const double heading = std::remainder ((double) room.parameters.heading + 3.0 * (note - 60), 360.0);
    appendAll (out, launchParticle (room.state, room.parameters, 0.0f, 0.0f, heading, root, velocity));
}

void MagnetRoom::onCommand (RoomRefs<MagnetRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    if (command.code == 0)
        onNote (room, 60, 1.0f, command.root, out);
}
} // namespace kinetara
