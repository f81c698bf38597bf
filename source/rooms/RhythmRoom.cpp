/*
 * Turns a moving cycle position into step events on several rings. Each tick finds the stretch of
 * cycle time just covered, from the host's position or from the room's own tempo, and sounds the
 * steps that each ring's base and beads cross in it. The style selects step counts, hits and notes
 * through small pure functions shared by these paths. Times of the latest sounds, kept in State in
 * cycles, decide when rings coincide and an alignment event follows.
 */
#include "rooms/RhythmRoom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetara
{
namespace
{
    // Step boundaries are taken a hair early, so that a position landing exactly on a step by
    // rounding still counts it.
    constexpr double stepSlack = 1e-10;
    constexpr double twoPi = 2.0 * std::numbers::pi;

    double speedFactor (const RhythmRoom::Parameters& p, int ring) noexcept
    {
        // With a drift of 0.01, ring 0 keeps the cycle's speed and ring 2 runs at 1.02.
        return p.style == RhythmRoom::phaseDrift ? 1.0 + (double) p.drift * ring : 1.0;
    }
} // namespace

int RhythmRoom::ringPulses (const Parameters& p, int ring) noexcept
{
    if (p.style == melodyOrbits)
        return 1;
    if (p.style == sonClave)
        return ring == 0 ? 16 : (ring == 1 ? 8 : 2);
    // May be below 1 if the parameters say so; tick skips such a ring.
    return p.divisions[(size_t) std::clamp (ring, 0, ringCount - 1)];
}

bool RhythmRoom::isHit (const Parameters& p, int ring, int step) noexcept
{
    if (p.style == euclidean)
    {
        const int steps = p.divisions[(size_t) std::clamp (ring, 0, ringCount - 1)];
        if (steps < 1)
            return false;
        const int k = std::min (steps, std::max (0, p.hits[(size_t) std::clamp (ring, 0, ringCount - 1)]));
        // Spreads k hits evenly over the steps: 3 in 8 gives steps 0, 3 and 6. Zero hits never
        // satisfy the test, and k equal to steps always does.
        return ((step % steps + steps) % steps * k) % steps < k;
    }
    if (p.style == sonClave)
    {
        if (ring == 0)
            return step >= 0 && step < 16 && ((p.clave >> step) & 1) != 0;
        return ring == 1 || step % 2 == 0;
    }
    return true;
}

int RhythmRoom::beadNote (const Parameters& p, int ring, int bead) noexcept
{
    const auto r = (size_t) std::clamp (ring, 0, ringCount - 1);
    // A bead note of 0 means unset and falls back to the ring's note.
    if (p.style == melodyOrbits && bead >= 0 && bead < beadSlots && p.beadNotes[r][(size_t) bead] > 0)
        return p.beadNotes[r][(size_t) bead];
    return p.notes[r];
}

double RhythmRoom::ringPhase (const Parameters& p, int ring, double cycleTime) noexcept
{
    return (double) p.phases[(size_t) std::clamp (ring, 0, ringCount - 1)] + cycleTime * speedFactor (p, ring);
}

RoomPoint RhythmRoom::stepPoint (int ring, int step, int steps) noexcept
{
    const double radius = radii[(size_t) std::clamp (ring, 0, ringCount - 1)];
    // The quarter-turn offset matches the one in onNote, so notes and steps share the same circle.
    const auto d = direction (((double) step / (double) std::max (1, steps) - 0.25) * twoPi);
    return { radius * d.x, radius * d.y };
}

int RhythmRoom::stepIndex (double position, int steps) noexcept
{
    if (steps < 1 || ! std::isfinite (position))
        return 0;
    // The remainder keeps the sign of the position, so -1 of 8 steps is brought back to 7.
    const double m = std::fmod (std::floor (position), (double) steps);
    return (int) (m < 0.0 ? m + steps : m);
}

RhythmRoom::Clock RhythmRoom::clockAt (const Parameters& p, const RoomSampleTick& sample) noexcept
{
    const double bars = (double) std::max (1, p.bars);
    // The lower limit keeps the divisions below away from zero.
    const double perBar = p.sync ? std::max (0.25, sample.beatsPerBar) : 4.0;
    const double sinceBar = sample.beats - sample.barStart;

    Clock c;
    c.dt = sample.dt;
    c.hostRunning = sample.hostRunning();
    // Measured in cycles of several bars: with 2 bars of 4 beats, 3 full bars and 2 beats give (3
    // + 0.5) / 2 = 1.75.
    c.hostCyclePosition = (sample.barCount + sinceBar / perBar) / bars;
    c.hostCyclesPerSample = sample.beatsPerSample / (bars * perBar);
    c.quarterNotesPerBar = perBar;
    c.root = sample.root;
    c.timeScale = sample.timeScale;
    return c;
}

ShortEventBatch RhythmRoom::tick (State& s, const Parameters& p, const Clock& clock) noexcept
{
    ShortEventBatch batch;
    const double scale = (double) clock.timeScale;
    double advance = 0.0, now = 0.0;
    if (p.sync)
    {
        if (! clock.hostRunning)
        {
            // Forgetting the host makes the next running tick take the jump branch instead of
            // continuing an old time line.
            s.following = 0;
            return batch;
        }
        const double position = clock.hostCyclePosition;
        const double perSample = clock.hostCyclesPerSample;
        advance = perSample * scale;
        // Continuous play must have moved by exactly one sample, within a small tolerance. Time is
        // then accumulated rather than recomputed, so a change of time scale alters the pace
        // without making the position leap.
        if (s.following != 0 && std::abs (position - s.lastHostPosition - perSample) < 2e-5)
        {
            now = s.syncedTime + advance;
        }
        else
        {
            // Started or jumped: what sounded before belongs to another time line.
            s.lastBead.fill (neverSounded);
            s.lastAlignment = neverSounded;
            now = position * scale;
        }
        s.lastHostPosition = position;
        s.syncedTime = now;
        s.following = 1;
    }
    else
    {
        // Quarter notes passed, divided by those in a cycle: 120 bpm over 2 bars gives 0.25 cycles
        // per second.
        advance = (double) p.bpm * clock.dt * scale / ((double) std::max (1, p.bars) * 4.0 * 60.0);
        now = s.cycleTime + advance;
        s.following = 0;
    }
    // Derived from now instead of the stored time, so after a jump the tick covers one short step
    // and does not sweep the whole distance.
    const double before = now - advance;
    s.cycleTime = now;

    bool sounded = false;
    for (int j = 0; j < ringCount; ++j)
    {
        const int steps = ringPulses (p, j);
        if (steps < 1)
            continue;
        const double offset = (double) p.phases[(size_t) j];
        const double u = speedFactor (p, j);
        // Positions in steps, not wrapped, so a crossing at the end of a cycle is found like any
        // other.
        const double previous = (offset + u * before) * steps;
        const double current = (offset + u * now) * steps;
        const double passed = std::floor (current + stepSlack);
        const int step = stepIndex (passed, steps);

        int primaryStep = -1;
        if (((p.baseMask >> j) & 1) != 0 && passed > std::floor (previous + stepSlack) && isHit (p, j, step))
        {
            const auto at = stepPoint (j, step, steps);
            append (batch, makeRoomEvent (EventKind::rhythmStep, (float) at.x, (float) at.y, step == 0 ? downbeatEnergy : stepEnergy,
                                          beadNote (p, j, 0)));
            s.lastBead[(size_t) j] = now;
            // Remembered so that a bead reaching the same step in this tick does not sound it
            // twice.
            primaryStep = step;
            sounded = true;
        }

        for (int i = 0; i < beadSlots; ++i)
        {
            if (((p.beads[(size_t) j] >> i) & 1) == 0)
                continue;
            // Slot i runs ahead of the ring's base by i / beadSlots of a turn, which need not be a
            // whole number of steps.
            const double lead = (double) i / beadSlots * steps;
            const double reached = std::floor (lead + current + stepSlack);
            if (! (reached > std::floor (lead + previous + stepSlack)))
                continue;
            // The small addition keeps a rounding result such as 2.9999 from being cut down to
            // step 2.
            const int bead = (int) (fractionalPart (reached / steps) * steps + 0.01);
            if (! isHit (p, j, bead) || bead == primaryStep)
                continue;
            const auto at = stepPoint (j, bead, steps);
            append (batch, makeRoomEvent (EventKind::rhythmStep, (float) at.x, (float) at.y, beadEnergy, beadNote (p, j, i)));
            s.lastBead[(size_t) j] = now;
            sounded = true;
        }
    }

    if (sounded && clock.dt > 0.0)
    {
        // Advance over dt is cycles per second, which turns the window from seconds into cycles.
        // The guard above avoids dividing by zero.
        const double window = advance * alignWindow / clock.dt;
        int together = 0;
        for (const double t : s.lastBead)
            together += t >= now - window && t <= now ? 1 : 0;
        // An alignment needs two rings inside the window, and the time since the last one keeps a
        // single coincidence from sounding again as further rings join.
        if (now - s.lastAlignment > window && together >= 2)
        {
            append (batch, makeRoomEvent (EventKind::rhythmAlign, 0.0f, 0.0f, alignEnergy, clock.root + 48));
            s.lastAlignment = now;
        }
    }
    return batch;
}

void RhythmRoom::fillSharedView (const Parameters& p, const State& state, SharedView& view) noexcept
{
    for (int j = 0; j < ringCount; ++j)
        view.ringPhases[(size_t) j] = (float) fractionalPart (ringPhase (p, j, state.cycleTime));
}

bool RhythmRoom::bind (RoomRefs<RhythmRoom> room, Parameters& next, BindingCall) noexcept
{
    // The extended choice overrides the style: 1 selects style 3 and 2 selects style 4. It must be
    // resolved before the style is tested below.
    if (next.extended >= 1)
        next.style = next.extended + 2;
    if (next.style != melodyOrbits)
        next.beadNotes = room.parameters.beadNotes;
    return false;
}

void RhythmRoom::onNote (RoomRefs<RhythmRoom> room, int note, float velocity, int, ShortEventBatch& out) noexcept
{
    // Every note maps to a ring, negative ones included, through the double remainder.
    const int ring = ((note % ringCount) + ringCount) % ringCount;
    const double t = room.state.cycleTime;
    // Lets a played note count towards an alignment when a ring sounds shortly after it.
    room.state.lastBead[(size_t) ring] = t;
    const double angle = (fractionalPart (ringPhase (room.parameters, ring, t)) - 0.25) * twoPi;
    const double radius = radii[(size_t) ring];
    const float v = std::clamp (velocity, 0.0f, 1.0f);
    // Energy grows with the square of velocity: 0.5 gives 3 and 1 gives 9.75, while 0 still leaves
    // 0.75.
    append (out, makeRoomEvent (EventKind::rhythmStep, (float) (radius * std::cos (angle)), (float) (radius * std::sin (angle)),
                                9.0f * v * v + 0.75f, note));
}
} // namespace kinetara
