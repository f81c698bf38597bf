/*
 * Advances two phases, the pendulum's swing and the slow turning of its plane, and sounds an event
 * whenever a step carries one of them over a set level. A note or command releases the bob through
 * releaseBob, and tick does nothing before that. Within a tick, levelCrossing gives the fraction
 * of the step at which a swing level was met, and the plane's bearing is interpolated to that same
 * moment to place the sound and find the peg.
 */
#include "rooms/FoucaultRoom.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace kinetara
{
namespace
{
    constexpr double twoPi = 2.0 * std::numbers::pi;
    constexpr double gravity = 9.80665;

    // Where in the step a quantity moving from a to b crosses one of the levels offset + k period,
    // if it does.
    std::optional<double> levelCrossing (double a, double b, double offset, double period) noexcept
    {
        // The step's end counts and its start does not, so a level landed on exactly is reported
        // once over successive steps. If several levels lie in one step, the one nearest b is
        // reported. Example: from 0.24 to 0.26 with offset 0.25 and period 1, c is 0.25 and the
        // result 0.5.
        if (b > a)
        {
            const double c = std::floor ((b - offset) / period) * period + offset;
            if (a < c && c <= b)
                return (c - a) / (b - a);
        }
        else if (b < a)
        {
            const double c = std::ceil ((b - offset) / period) * period + offset;
            if (b <= c && c < a)
                return (c - a) / (b - a);
        }
        return std::nullopt;
    }

    SoundEvent floorEvent (EventKind kind, double turns, double radius, float energy, int note) noexcept
    {
        const auto d = FoucaultRoom::swingDirection (turns);
        auto e = makeRoomEvent (kind, (float) (d[0] * radius), (float) (d[1] * radius), energy, note);
        e.speed = energy;
        return e;
    }
} // namespace

double FoucaultRoom::swingPeriod (const Parameters& p) noexcept
{
    // The default 67 m gives about 16.4 s.
    return twoPi * std::sqrt ((double) p.length / gravity);
}

double FoucaultRoom::measure (float latitude) noexcept
{
    // At 48.85 degrees this is about 0.0315 turns per hour, a full turn in nearly 32 hours.
    // Southern latitudes give a negative rate, and the plane phase then falls.
    return std::sin ((double) latitude * std::numbers::pi / 180.0) / siderealDay;
}

std::array<float, 2> FoucaultRoom::swingDirection (double turns) noexcept
{
    return { (float) std::sin (twoPi * turns), (float) -std::cos (twoPi * turns) };
}

std::array<float, 2> FoucaultRoom::bobPosition (const State& s) noexcept
{
    // The cosine is negative around phase 0.5, which puts the bob on the side opposite the plane's
    // bearing.
    const auto d = swingDirection (s.planePhase);
    const float reach = (float) std::cos (twoPi * s.swingPhase) * s.amplitude / 12.0f;
    return { d[0] * reach, d[1] * reach };
}

SoundEvent FoucaultRoom::releaseBob (State& s, double bearingDegrees, float amplitudeDegrees, int root) noexcept
{
    s.swingPhase = 0.0;
    s.planePhase = s.releasePlane = bearingDegrees / 360.0;
    s.hours = 0.0;
    s.knockedPegs = 0;
    s.amplitude = amplitudeDegrees;
    s.released = true;
    return floorEvent (EventKind::foucaultRelease, s.planePhase, (double) amplitudeDegrees / 12.0 * floorRadius, 3.8f, root + 60);
}

EventBatch FoucaultRoom::tick (State& s, const Parameters& p, float dt, int root) noexcept
{
    EventBatch batch;
    if (! s.released)
        return batch;

    // The lapse scales precession and swing separately: by default the plane turns 6480 times
    // faster than in real time, but the swing plays only 2.5 times faster.
    const double dH = (p.lapse ? (double) p.lapseRate : 1.0 / 3600.0) * (double) dt;
    const double plane = s.planePhase, nextPlane = plane + measure (p.latitude) * dH;
    const double swing = s.swingPhase;
    const double nextSwing = swing + (p.lapse ? (double) p.swingSpeed : 1.0) * (double) dt / swingPeriod (p);

    // The gate is a line through the centre: the plane passes it twice a turn.
    const double gate = (double) p.gate / 360.0;
    if (levelCrossing (plane, nextPlane, gate, 0.5))
        append (batch, floorEvent (EventKind::foucaultGate, gate, floorRadius, 5.5f, root + (p.latitude >= 0.0f ? 77 : 70)));

    for (const double level : { 0.25, 0.75 })
        if (const auto t = levelCrossing (swing, nextSwing, level, 1.0))
        {
            // Just past the centre, on the side the bob moves to.
            const double side = level < 0.5 ? -0.17 : 0.17;
            append (batch, floorEvent (EventKind::foucaultCentre, plane + *t * (nextPlane - plane), side * floorRadius,
                                       s.amplitude * 1.9f / 12.0f + 2.4f, root + (level < 0.5 ? 66 : 59)));
        }

    const int pegs = p.pegs;
    for (const double level : { 0.0, 0.5 })
    {
        const auto t = levelCrossing (swing, nextSwing, level, 1.0);
        if (! t)
            continue;
        const double bearing = plane + *t * (nextPlane - plane) + level;
        append (batch, floorEvent (EventKind::foucaultTurn, bearing, (double) s.amplitude / 12.0 * floorRadius, 2.65f,
                                   root + (level == 0.0 ? 68 : 56)));
        // The bound on pegs keeps the shift below within the 32-bit mask. The negated comparison
        // also skips an amplitude that is not a number.
        if (pegs <= 0 || pegs > maxPegs || ! (s.amplitude >= pegAmplitude))
            continue;
        // A peg falls if the bob turns within a fifth of the peg spacing from it. With 16 pegs and
        // bearing -0.125, x is -2, which wraps to peg 14.
        const double x = pegs * bearing, nearest = std::round (x);
        if (! (std::abs (x - nearest) <= 0.2))
            continue;
        // In floating point first: a restored plane may lie many turns round.
        double wrapped = std::fmod (nearest, (double) pegs);
        if (wrapped < 0.0)
            wrapped += pegs;
        const int peg = (int) wrapped % pegs;
        if ((s.knockedPegs & (1u << peg)) != 0)
            continue;
        s.knockedPegs |= 1u << peg;
        append (batch, floorEvent (EventKind::foucaultPeg, (double) peg / pegs, 0.625 * floorRadius, 5.0f, root + 48 + peg % 12));
    }

    s.hours += dH;
    s.planePhase = nextPlane;
    // The wrap comes last because the level tests need the unwrapped value: a step from 0.99 to
    // 1.01 meets level 0 at 1.
    s.swingPhase = fractionalPart (nextSwing);
    return batch;
}

bool FoucaultRoom::bind (RoomRefs<FoucaultRoom> room, const Parameters& next, BindingCall call) noexcept
{
    // The mask's bits are peg numbers, which mean other bearings once the count changes.
    // room.parameters still holds the old values here.
    if (! call.keepState && next.pegs != room.parameters.pegs)
        room.state.knockedPegs = 0;
    return ! call.keepState && call.entered;
}

void FoucaultRoom::onNote (RoomRefs<FoucaultRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept
{
    room.sharedAccumulator = 0.0;
    const double bearing = std::remainder ((note - 60) * 30.0 + (double) room.parameters.heading, 360.0);
    // With the default amplitude, velocity 0.5 gives 9.5 * 0.775 = 7.36 degrees, just short of the
    // pegs' 7.5; full velocity reaches them.
    append (out, releaseBob (room.state, bearing, room.parameters.amplitude * (0.55f + 0.45f * velocity), root));
}

void FoucaultRoom::onCommand (RoomRefs<FoucaultRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    if (command.code == 0)
        onNote (room, 60, 1.0f, command.root, out);
}
} // namespace kinetara
