/*
 * Simulates a quake heard at three stations and locates it from the arrival times. Starting a
 * quake copies the parameters into its state and computes every arrival in advance; ticks then
 * move a clock along, sound each P and S arrival as it is passed, and solve for the source once
 * the last S is in. The solver sees only rounded pick times and the station positions, so its
 * answer can differ from the true source. Of the live parameters a tick reads only the rate.
 */
#include "rooms/SeismicRoom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetara
{
namespace
{
    // The clamp moves only the event: a solved position outside the map keeps its true value in
    // the fix.
    SoundEvent seismicEvent (EventKind kind, double x, double y, float energy, int note) noexcept
    {
        auto e = makeRoomEvent (kind, (float) x * SeismicRoom::mapScaleX, (float) y * SeismicRoom::mapScaleY, energy, note);
        e.x = std::clamp (e.x, SeismicRoom::bounds.minX, SeismicRoom::bounds.maxX);
        e.y = std::clamp (e.y, SeismicRoom::bounds.minY, SeismicRoom::bounds.maxY);
        e.speed = energy;
        return e;
    }

    // A quake from a note keeps its cues below the top of the MIDI range by whole octaves.
    int noteBase (int note) noexcept
    {
        // 31 is the largest offset tick adds to a note, the one for the fix. Note 96 passes
        // unchanged since 96 + 31 = 127, while 100 drops to 88.
        while (note + 31 >= 128)
            note -= 12;
        return note;
    }

    double roundedPick (double t, double resolution) noexcept
    {
        // A resolution near 0 means unrounded times, and the test also avoids dividing by 0.
        return resolution > 1e-6 ? std::round (t / resolution) * resolution : t;
    }
} // namespace

double SeismicRoom::pickedDistance (const Parameters& p, double pTime, double sTime) noexcept
{
    const double r = p.resolution;
    // The lag of S behind P grows in proportion to distance, so the start time of the quake is not
    // needed. With speeds 6 and 3, a lag of 1 gives 1 / (1/3 - 1/6) = 6. The two speeds must
    // differ.
    return (roundedPick (sTime, r) - roundedPick (pTime, r)) / (1.0 / sWaveSpeed (p) - 1.0 / (double) p.vP);
}

double SeismicRoom::epicentralDistance (double t, double v, double depth) noexcept
{
    // Surface radius of a spherical front: t * v = 5 at depth 3 gives 4. Until the front reaches
    // the surface the difference is negative and the radius is held at 0.
    return std::sqrt (std::max (0.0, (t * v) * (t * v) - depth * depth));
}

double SeismicRoom::waveform (double t, bool isS) noexcept
{
    // Written as a negated range so that a NaN time also gives 0.
    if (! (t >= 0.0 && t <= coda))
        return 0.0;
    const double f = isS ? 3.6 : 6.4, A = isS ? 0.81 : 0.44, k = isS ? 1.62 : 2.25;
    return (1.0 - std::exp (-9.5 * t)) * std::sin (2.0 * std::numbers::pi * f * t) * A * std::exp (-k * t);
}

SeismicRoom::Fix SeismicRoom::locateHypocentre (const Parameters& q, const std::array<Arrival, 3>& picks) noexcept
{
    Fix fix;
    const auto& a = q.stations[0];
    const auto& b = q.stations[1];
    const auto& c = q.stations[2];
    const double xA = a.x, yA = a.y, xB = b.x, yB = b.y, xC = c.x, yC = c.y;
    const double E = (yC - yA) * (xB - xA) - (xC - xA) * (yB - yA);
    // E is twice the signed area of the station triangle and the divisor below, so triangles of
    // area under 1 are turned away first.
    if (std::abs (E) < 2.0)
        return fix;   // the stations are nearly collinear

    std::array<double, 3> d {};
    for (size_t i = 0; i < 3; ++i)
        d[i] = pickedDistance (q, picks[i].pTime, picks[i].sTime);
    // Subtracting station A's sphere equation from those of B and C cancels the squares and the
    // depth, leaving two linear equations in x and y. Stations (0,0), (4,0), (0,4) with distances
    // 3, 5, 5 give J = I = 0, so the source lies under the first station.
    const double J = (xB * xB + yB * yB + d[0] * d[0] - d[1] * d[1] - xA * xA - yA * yA) / 2.0;
    const double I = (xC * xC + yC * yC + d[0] * d[0] - d[2] * d[2] - xA * xA - yA * yA) / 2.0;
    const double x = ((yC - yA) * J - (yB - yA) * I) / E;
    const double y = ((xB - xA) * I - (xC - xA) * J) / E;

    std::array<double, 3> h2 {};
    double M = 0.0;
    for (size_t i = 0; i < 3; ++i)
    {
        const double dx = (double) q.stations[i].x - x, dy = (double) q.stations[i].y - y;
        h2[i] = dx * dx + dy * dy;
        // Averages squared distance minus squared horizontal offset, an estimate of depth squared;
        // the example above gives 9, hence depth 3.
        M += (d[i] * d[i] - h2[i]) / 3.0;
    }
    const double depthSquared = std::max (M, 0.0);
    double misfit = 0.0;
    for (size_t i = 0; i < 3; ++i)
    {
        const double r = d[i] - std::sqrt (h2[i] + depthSquared);
        misfit += r * r / 3.0;
    }
    fix.x = (float) x;
    fix.y = (float) y;
    fix.depth = std::sqrt (depthSquared);
    fix.rms = std::sqrt (misfit);
    fix.valid = 1;
    // A slightly negative M is put down to rounding. Below that the distances are too short to
    // meet at any depth: the fix stays valid, but tick does not sound it.
    fix.consistent = M >= -2e-4 ? 1 : 0;
    return fix;
}

SoundEvent SeismicRoom::startQuake (State& quake, const Parameters& p, RoomPoint epicentre, int root, int note) noexcept
{
    // Clears old picks and fix first, so p must not refer into this same state.
    quake = State {};
    quake.snapshot = p;
    quake.snapshot.sourceX = (float) epicentre.x;
    quake.snapshot.sourceY = (float) epicentre.y;
    quake.note = std::clamp (note, -1, 127);
    quake.started = 1;
    quake.active = 1;

    const auto& q = quake.snapshot;
    const double vS = sWaveSpeed (q);
    for (size_t i = 0; i < 3; ++i)
    {
        const double dx = (double) q.stations[i].x - (double) q.sourceX, dy = (double) q.stations[i].y - (double) q.sourceY;
        const double d = std::sqrt (dx * dx + dy * dy + (double) q.depth * (double) q.depth);
        quake.arrivals[i].pTime = d / (double) q.vP;
        quake.arrivals[i].sTime = d / vS;
        // The quake lasts until the coda of the latest S arrival has run out.
        quake.end = std::max (quake.end, quake.arrivals[i].sTime + coda);
    }
    return seismicEvent (EventKind::seismicSource, q.sourceX, q.sourceY, 3.0f * q.strength + 3.4f,
                         quake.note >= 0 ? quake.note : root + 45);
}

EventBatch SeismicRoom::tick (State& quake, const Parameters& p, float dt, int root) noexcept
{
    EventBatch batch;
    if (! quake.active)
        return batch;

    quake.clock = std::min (quake.clock + (double) p.rate * (double) dt, quake.end);
    const auto& q = quake.snapshot;
    const bool fromNote = quake.note >= 0;
    // Without a note, root + 45 stands in for it: the offsets 67, 55 and 76 below are 45 above 22,
    // 10 and 31.
    const int base = fromNote ? noteBase (quake.note) : root;
    bool sPicked = false;
    for (size_t i = 0; i < 3; ++i)
    {
        auto& arrival = quake.arrivals[i];
        const auto& station = q.stations[i];
        // Fainter with hypocentral distance.
        const float a = (float) ((2.5 * q.strength + 3.5) / (1.0 + 0.023 * q.vP * arrival.pTime));
        const int step = 3 * (int) i;
        if (! arrival.pPicked && arrival.pTime <= quake.clock)
        {
            arrival.pPicked = 1;
            append (batch, seismicEvent (EventKind::seismicP, station.x, station.y, a, base + (fromNote ? 22 : 67) + step));
        }
        if (! arrival.sPicked && quake.clock >= arrival.sTime)
        {
            arrival.sPicked = 1;
            sPicked = true;
            append (batch, seismicEvent (EventKind::seismicS, station.x, station.y, 1.15f * a, base + (fromNote ? 10 : 55) + step));
        }
    }

    const bool allIn = std::all_of (quake.arrivals.begin(), quake.arrivals.end(), [] (const Arrival& a) { return a.sPicked != 0; });
    // sPicked limits the solving to the one step in which the last S arrives; allIn alone would
    // stay true and repeat it on later ticks.
    if (sPicked && allIn)
    {
        quake.fix = locateHypocentre (q, quake.arrivals);
        if (quake.fix.valid && quake.fix.consistent)
            append (batch, seismicEvent (EventKind::seismicFix, quake.fix.x, quake.fix.y, 5.5f, base + (fromNote ? 31 : 76)));
    }
    quake.active = quake.end > quake.clock ? 1 : 0;
    return batch;
}

bool SeismicRoom::bind (RoomRefs<SeismicRoom>, const Parameters&, BindingCall call) noexcept
{
    return call.entered && ! call.keepState;
}

void SeismicRoom::restart (RoomRefs<SeismicRoom> room) noexcept
{
    room.state = State {};
}

void SeismicRoom::onNote (RoomRefs<SeismicRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept
{
    // Drops the leftover fraction of a tick, so the new quake starts on a whole one.
    room.sharedAccumulator = 0.0;
    auto p = room.parameters;
    // The copy keeps the control itself unchanged; velocity 0.5 gives 0.7 of the set strength.
    p.strength *= 0.4f + 0.6f * velocity;
    append (out, startQuake (room.state, p, { (double) p.sourceX, (double) p.sourceY }, root, note));
}

void SeismicRoom::onCommand (RoomRefs<SeismicRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    if (command.code != 0)
        return;
    room.sharedAccumulator = 0.0;
    const auto& p = room.parameters;
    // The note -1 marks a quake without a note, so its cues follow the root.
    append (out, startQuake (room.state, p, { (double) p.sourceX, (double) p.sourceY }, command.root, -1));
}
} // namespace kinetara
