/*
 * Races three beads either down three different tracks or inside one cycloid bowl, and sounds the
 * release, the gates and the arrivals. Binding works out the tracks first, with the times at which
 * each bead passes its gate and finishes. Launch, tick and display then read those stored tracks
 * together with the parameters, so the tracks must be rebuilt whenever a value that shapes them
 * changes. The running state holds only a race time and what has already been reported; bead
 * positions are computed from the time on demand.
 */
#include "rooms/CycloidRoom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetara
{
namespace
{
    constexpr double pi = std::numbers::pi;
    constexpr int steps = CycloidRoom::tableSteps;
    using Point = CycloidRoom::Point;
    using Parameters = CycloidRoom::Parameters;

    bool bowl (const Parameters& p) noexcept { return p.mode == 1; }

    double accelerationOf (const Parameters& p) noexcept
    {
        // The rolling factor is the share of inertia added by rotation: a factor of 0.5 would
        // leave two thirds of gravity. The clamp keeps an unknown body inside the table.
        return (double) p.gravity / (1.0 + CycloidRoom::rollingFactors[(size_t) std::clamp ((int) p.body, 0, 3)]);
    }

    // 44 halvings of [lo, hi] for the point where `rising` reaches `target`.
    template <class F>
    double bisect (double lo, double hi, double target, F&& rising) noexcept
    {
        // From a width of 1 this leaves about 6e-14. The function must not fall over the interval;
        // a target outside its range ends at the nearer end instead of failing.
        for (int i = 0; i < 44; ++i)
        {
            const double mid = 0.5 * (lo + hi);
            if (rising (mid) < target)
                lo = mid;
            else
                hi = mid;
        }
        return 0.5 * (lo + hi);
    }

    double pathSpeed (const Parameters& p, double acceleration, double y) noexcept
    {
        const double vL = p.initialSpeed;
        // Energy conservation, with y counted downwards from the start. A point too high for the
        // bead's energy gives speed 0 rather than a root of a negative number.
        return std::sqrt (std::max (vL * vL + 2.0 * acceleration * y, 0.0));
    }

    // |dr/du| of a track.
    double tangentLength (const Parameters& p, const CycloidRoom::Tracks& t, int track, double u) noexcept
    {
        const double w = p.span, h = p.height;
        // The cycloid's arc per radian is 2 r sin(theta / 2); the extra angleSpan converts from
        // radians to u.
        if (track == 0)
            return 2.0 * t.radius * t.angleSpan * std::sin (t.angleSpan * u / 2.0);
        if (track == 1)
            return std::hypot (w, h);
        // Derivative of the quadratic curve in trackPoint, so the two must be changed together.
        return 2.0 * std::hypot (w * ((1.0 - 2.0 * p.curveX) * u + p.curveX), h * ((1.0 - 2.0 * p.curveY) * u + p.curveY));
    }

    void buildTable (const Parameters& p, CycloidRoom::Tracks& t, int track) noexcept
    {
        // T(u) as an integral over s = sqrt(u): the start's infinite slowness is gone in s.
        auto& table = t.tracks[(size_t) track];
        // Time is path length over speed, and du = 2 s ds brings in the factor 2 s. Where the
        // speed is 0 the sample adds nothing instead of dividing by zero.
        const auto integrand = [&] (double s) {
            const double u = s * s;
            const double y = CycloidRoom::trackHeight (p, t.angleSpan, t.radius, track, u);
            const double v = pathSpeed (p, t.acceleration, y);
            return v > 0.0 ? 2.0 * s * tangentLength (p, t, track, u) / v : 0.0;
        };
        // Two samples per step, symmetric about its middle and each weighted by half a step.
        // Neither falls on s = 0, where a bead released from rest has no speed yet.
        constexpr double offset = 0.28867513459481287 / steps, weight = 1.0 / (2.0 * steps);
        table.times[0] = 0.0;
        for (int j = 0; j < steps; ++j)
        {
            const double middle = (j + 0.5) / steps;
            table.times[(size_t) j + 1] = table.times[(size_t) j] + weight * (integrand (middle - offset) + integrand (middle + offset));
        }
        table.finish = table.times[steps];

        // The gate is a fraction of the horizontal span, so each track reaches it at its own u.
        // The search relies on x growing along the track.
        const double ug = bisect (0.0, 1.0, (double) p.gate * (double) p.span,
                                  [&] (double u) { return CycloidRoom::trackPoint (p, t.angleSpan, t.radius, track, u).x; });
        // Entries are evenly spaced in sqrt(u), not in u: a gate at u = 0.25 lies halfway through
        // the table. The limit on i keeps entry i + 1 valid when the gate is at the very end.
        const double o = steps * std::sqrt (ug);
        const int i = std::min ((int) o, steps - 1);
        table.gate = table.times[(size_t) i] + (table.times[(size_t) i + 1] - table.times[(size_t) i]) * (o - i);
    }

    SoundEvent cycloidEvent (const Parameters& p, EventKind kind, Point at, double value, int note) noexcept
    {
        SoundEvent e;
        e.kind = kindNumber (kind);
        const double h = p.height;
        // The bowl is centred on x = 0 and pi h wide, while a race runs from 0 to span; both end
        // up between -3.8 and 3.8.
        e.x = (float) (bowl (p) ? at.x / (pi * h) * 7.6 : (at.x / (double) p.span - 0.5) * 7.6);
        e.y = (float) ((at.y / h - 0.5) * 3.8);
        e.energy = (float) std::clamp (value, 0.15, 1.0);
        e.speed = 2.4f * e.energy + 0.9f;
        e.impulse = e.energy;
        e.note = std::clamp (note, 24, 108);
        return e;
    }
} // namespace

CycloidRoom::Point CycloidRoom::trackPoint (const Parameters& p, double angleSpan, double radius, int track, double u) noexcept
{
    const double w = p.span, h = p.height;
    if (track == 0)
    {
        // For the cycloid u is the share of the rolling angle, not of the distance.
        const double th = angleSpan * u;
        return { radius * (th - std::sin (th)), radius * (1.0 - std::cos (th)) };
    }
    if (track == 1)
        return { w * u, h * u };
    // Quadratic curve whose control point is (curveX w, curveY h). With both at 0.5 it becomes the
    // straight line of track 1.
    return { w * (2.0 * p.curveX * u * (1.0 - u) + u * u), h * (2.0 * p.curveY * u * (1.0 - u) + u * u) };
}

// s is the signed arc length from the bottom, as a fraction of the way to the rim: 0 gives (0, h)
// and 1 gives (pi h / 2, 0). Motion in s is a pure cosine, which is what the bowl branches rely
// on.
CycloidRoom::Point CycloidRoom::tautochronePoint (const Parameters& p, double s) noexcept
{
    const double c = std::clamp (s, -1.0, 1.0);
    const double phi = std::asin (c);
    const double h = p.height;
    return { (2.0 * phi + std::sin (2.0 * phi)) * h / 2.0, (1.0 - c * c) * h };
}

CycloidRoom::Tracks CycloidRoom::configure (const Parameters& p) noexcept
{
    Tracks t;
    t.acceleration = accelerationOf (p);
    const double h = p.height;
    if (bowl (p))
    {
        t.angularRate = std::sqrt (t.acceleration / (2.0 * h));
        // Turns the gate from a fraction of the bowl's half width into the arc fraction s in which
        // the beads move.
        const double gate = bisect (0.0, 1.0, (double) p.gate, [&] (double s) { return tautochronePoint (p, s).x / (pi * h / 2.0); });
        for (int bead = 0; bead < 3; ++bead)
        {
            const double start = std::abs ((double) p.starts[(size_t) bead]);
            auto& track = t.tracks[(size_t) bead];
            // The time to the bottom does not depend on the start, so the beads arrive together. A
            // start under 0.015 counts as already at the bottom and gets 0.
            track.finish = start >= 0.015 ? (pi / 2.0) / t.angularRate : 0.0;
            // A bead that starts inside the gate never crosses it and gets 0, a moment tick cannot
            // report. For a gate at half the start, acos gives pi/3, two thirds of the finish
            // time.
            track.gate = start >= 0.015 && gate < start ? std::acos (gate / start) / t.angularRate : 0.0;
        }
        return t;
    }

    // The cycloid through (0, 0) and (w, h).
    const double ratio = (double) p.span / h;
    // The ratio of width to height fixes the rolling angle and rises steadily with it. A ratio of
    // pi/2 gives e = 0.5, half a turn, and a radius of h/2. The half-angle form avoids the
    // cancellation in 1 - cos at small angles.
    const double e = bisect (0.0, 1.0, ratio, [] (double e) {
        const double th = 2.0 * pi * e;
        const double half = std::sin (th / 2.0);
        return (th - std::sin (th)) / (2.0 * half * half);
    });
    t.angleSpan = 2.0 * pi * e;
    const double half = std::sin (t.angleSpan / 2.0);
    t.radius = h / (2.0 * half * half);
    // Comes last because the tables read the acceleration, angle span and radius set above.
    for (int track = 0; track < 3; ++track)
        buildTable (p, t, track);
    return t;
}

double CycloidRoom::raceLength (const Tracks& t) noexcept
{
    // The slowest bead decides how long the race runs.
    return std::max ({ t.tracks[0].finish, t.tracks[1].finish, t.tracks[2].finish });
}

CycloidRoom::BeadState CycloidRoom::beadStateAt (const Parameters& p, const Tracks& t, int bead, double time) noexcept
{
    const int i = std::clamp (bead, 0, 2);
    const auto& track = t.tracks[(size_t) i];
    BeadState out;
    if (bowl (p))
    {
        const double start = p.starts[(size_t) i];
        const double tt = std::clamp (time, 0.0, std::max (track.finish, 0.0));
        // At the finish s is set to exactly 0, so the bead rests on the bottom without a rounding
        // remainder from the cosine.
        const double s = track.finish <= 0.0 || tt >= track.finish ? 0.0 : start * std::cos (t.angularRate * tt);
        const auto at = tautochronePoint (p, s);
        out.x = (float) at.x;
        out.y = (float) at.y;
        // The arc from bottom to rim is 2 h long, which turns the rate of s into a speed. At the
        // finish time the sine is 1, so the arrival is reported with the greatest speed.
        out.speed = (float) (2.0 * (double) p.height * std::abs (start) * t.angularRate * std::sin (t.angularRate * tt));
        return out;
    }

    double u;
    // Tested before the zero time, so a track with no duration shows its bead at the end.
    if (time >= track.finish)
        u = 1.0;
    else if (time <= 0.0)
        u = 0.0;
    else
    {
        const auto& times = track.times;
        // Looks the table up backwards, from time to place: j is the last entry not later than the
        // time. The clamp keeps j + 1 inside the table.
        const auto above = std::upper_bound (times.begin(), times.end(), time);
        const int j = std::clamp ((int) (above - times.begin()) - 1, 0, steps - 1);
        const double span = times[(size_t) j + 1] - times[(size_t) j];
        // Interpolates in s and only then squares, matching the spacing used by buildTable. Two
        // equal times would divide by zero, hence the check.
        const double s = (j + (span > 0.0 ? (time - times[(size_t) j]) / span : 0.0)) / steps;
        u = s * s;
    }
    const auto at = trackPoint (p, t.angleSpan, t.radius, i, u);
    out.x = (float) at.x;
    out.y = (float) at.y;
    out.speed = (float) pathSpeed (p, t.acceleration, at.y);
    return out;
}

SoundEvent CycloidRoom::launch (State& state, const Parameters& p, const Tracks& tracks, int root, float strength) noexcept
{
    // The full reset also clears the reported flags, without which a second launch would stay
    // silent at gates and finishes.
    state = State {};
    state.root = root;
    state.strength = strength;
    // A bowl with all beads starting near the bottom has length 0: the release sounds but no race
    // runs.
    state.running = raceLength (tracks) > 0.0;
    const Point start { 0.0, bowl (p) ? 0.3 * (double) p.height : 0.0 };
    return cycloidEvent (p, EventKind::cycloidRelease, start, 0.72 * (double) strength, root + 48);
}

EventBatch CycloidRoom::tick (State& state, const Parameters& p, const Tracks& tracks, double step) noexcept
{
    EventBatch out;
    if (! state.running)
        return out;
    const double length = raceLength (tracks);
    // The step is cut at the race length, so the last arrival falls exactly on d and is still
    // included below.
    const double b = state.raceTime, d = std::min (b + (double) p.clock * step, length);

    static constexpr std::array<EventKind, 3> gateKinds { EventKind::cycloidGateA, EventKind::cycloidGateB, EventKind::cycloidGateC };
    static constexpr std::array<EventKind, 3> finishKinds { EventKind::cycloidFinishA, EventKind::cycloidFinishB, EventKind::cycloidFinishC };
    static constexpr std::array<int, 3> gateNotes { 60, 64, 67 }, finishNotes { 72, 76, 79 };
    const double strength = state.strength;
    for (int bead = 0; bead < 3; ++bead)
    {
        const auto& track = tracks.tracks[(size_t) bead];
        const auto report = [&] (double moment, bool& reported, EventKind kind, int note, double base, double swing, double scale) {
            // The interval excludes b and includes d, so a moment on the border of two steps
            // belongs to the earlier one and a moment of 0 never sounds.
            if (reported || ! (b < moment && moment <= d))
                return;
            reported = true;
            // Taken at the crossing itself, not at the end of the step, so position and loudness
            // do not depend on the step size.
            const auto bs = beadStateAt (p, tracks, bead, moment);
            // tanh bounds the effect of speed: a gate passed at speed 4 gives about 0.50, times
            // the launch strength.
            append (out, cycloidEvent (p, kind, { bs.x, bs.y }, strength * (base + swing * std::tanh (bs.speed / scale)), state.root + note));
        };
        report (track.gate, state.gatePassed[(size_t) bead], gateKinds[(size_t) bead], gateNotes[(size_t) bead], 0.33, 0.22, 4.0);
        report (track.finish, state.arrived[(size_t) bead], finishKinds[(size_t) bead], finishNotes[(size_t) bead], 0.45, 0.3, 5.0);
    }
    state.raceTime = d;
    state.running = length > d;
    return out;
}

CycloidRoom::Display CycloidRoom::buildDisplay (const Parameters& p, const Tracks& tracks, const State& state) noexcept
{
    Display view;
    view.angleSpan = tracks.angleSpan;
    view.radius = tracks.radius;
    view.effectiveGravity = tracks.acceleration;
    for (int bead = 0; bead < 3; ++bead)
    {
        auto& b = view.beads[(size_t) bead];
        b.state = beadStateAt (p, tracks, bead, state.raceTime);
        b.finishTime = tracks.tracks[(size_t) bead].finish;
        b.gateTime = tracks.tracks[(size_t) bead].gate;
    }
    return view;
}

bool CycloidRoom::bind (RoomRefs<CycloidRoom> room, const Parameters& next, BindingCall call) noexcept
{
    const auto& was = room.parameters;
    // Compares only what the new mode uses, so changing the span in bowl mode neither rebuilds nor
    // restarts.
    const bool shaped = next.mode != was.mode || next.body != was.body || next.height != was.height || next.gravity != was.gravity
                     || (bowl (next) ? next.starts != was.starts
                                     : (next.span != was.span || next.curveX != was.curveX || next.curveY != was.curveY
                                        || next.initialSpeed != was.initialSpeed));
    // The tracks are no part of a restored take: they are rebuilt whenever one arrives.
    if (call.entered || call.keepState || shaped || next.gate != was.gate)
        room.heap() = configure (next);
    // Moving the gate alone rebuilds the tracks but lets the race go on, and a kept state is never
    // restarted.
    return ! call.keepState && (call.entered || shaped);
}

void CycloidRoom::onNote (RoomRefs<CycloidRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept
{
    // Notes transpose around 60 by at most two octaves: note 67 raises the root by 7.
    append (out, launch (room.state, room.parameters, room.heap(), root + std::clamp (note - 60, -24, 24), velocity));
}

void CycloidRoom::onCommand (RoomRefs<CycloidRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    if (command.code == 0 || command.code == 56)
        append (out, launch (room.state, room.parameters, room.heap(), command.root, 0.8f));
}
} // namespace kinetara
