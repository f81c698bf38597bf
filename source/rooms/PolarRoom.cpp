/*
 * Carries a beam of light as a Stokes vector from source to photodiode and sounds its brightness.
 * `bind` has `configure` store the beam up to the middle optic in `stages`; notes, commands and
 * `tick` add only the analyzer to that stored beam, so they depend on a `bind` after every change
 * of settings. `tick` turns the analyzer through the state's phase and reports where the light
 * peaks and bottoms out, while a note reads it at the current angle.
 */
#include "rooms/PolarRoom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetara
{
namespace
{
    constexpr double pi = std::numbers::pi;

    double radians (double degrees) noexcept { return degrees * pi / 180.0; }

    SoundEvent photodiodeEvent (EventKind kind, float energy, int note) noexcept
    {
        auto e = makeRoomEvent (kind, PolarRoom::photodiodeX, PolarRoom::photodiodeY, energy, note);
        e.speed = energy;
        return e;
    }
} // namespace

PolarRoom::Stokes PolarRoom::linearStokes (double intensity, double degrees) noexcept
{
    // Stokes angles are doubled because polarisation repeats after 180 degrees: light at 45
    // degrees is (1, 0, 1, 0).
    const double a = 2.0 * radians (degrees);
    return { intensity, intensity * std::cos (a), intensity * std::sin (a), 0.0 };
}

PolarRoom::Stokes PolarRoom::applyRetarder (const Stokes& s, double degrees, double retardance) noexcept
{
    const double c = std::cos (2.0 * radians (degrees)), n = std::sin (2.0 * radians (degrees));
    const auto [i, q, u, v] = s;
    // Into the plate's axes, through the retardance, and back.
    const double q1 = q * c + u * n, u1 = u * c - q * n;
    // Only U and V mix in the plate's axes; Q along the axis and the intensity pass unchanged.
    // Light (1, 1, 0, 0) through a quarter-wave plate at 45 degrees has u1 = -1 and leaves as (1,
    // 0, 0, -1), circular.
    const double u2 = u1 * std::cos (retardance) - v * std::sin (retardance);
    const double v2 = u1 * std::sin (retardance) + v * std::cos (retardance);
    return { i, q1 * c - u2 * n, q1 * n + u2 * c, v2 };
}

PolarRoom::Stokes PolarRoom::analyzerOutput (const Stokes& s, double degrees) noexcept
{
    const double a = 2.0 * radians (degrees);
    // V does not count here, so circular and unpolarised light both pass at one half. The clamp
    // removes rounding that would give negative light or more than came in; the inner `max` keeps
    // its bounds in order.
    const double t = std::clamp ((s[0] + s[1] * std::cos (a) + s[2] * std::sin (a)) / 2.0, 0.0, std::max (s[0], 0.0));
    return linearStokes (t, degrees);
}

double PolarRoom::analyzerAngle (double phase, const Parameters& p) noexcept
{
    // Phase counts half-turns: an analyzer set to 90 degrees with phase 0.75 gives 1.25, wrapped
    // to 0.25, or 45 degrees.
    return fractionalPart (phase + (double) p.analyzer / 180.0) * 180.0;
}

double PolarRoom::transmitted (const Parameters& p, double phase) noexcept
{
    return analyzerOutput (p.stages.middle, analyzerAngle (phase, p))[0];
}

PolarRoom::BeamStages PolarRoom::configure (const Parameters& p) noexcept
{
    BeamStages b;
    switch (p.source)
    {
        case circular: b.source = { 1.0, 0.0, 0.0, 1.0 }; break;
        case unpolarized: b.source = { 1.0, 0.0, 0.0, 0.0 }; break;
        // Any unlisted number also acts as a linear source, just as an unlisted middle optic acts
        // as an empty slot.
        default: b.source = linearStokes (1.0, p.inputAngle); break;
    }
    b.first = analyzerOutput (b.source, p.firstAngle);
    switch (p.middle)
    {
        case polarizer: b.middle = analyzerOutput (b.first, p.middleAngle); break;
        case quarterWave: b.middle = applyRetarder (b.first, p.middleAngle, pi / 2.0); break;
        case halfWave: b.middle = applyRetarder (b.first, p.middleAngle, pi); break;
        default: b.middle = b.first; break;
    }
    return b;
}

OptionalEvent PolarRoom::readPhotodiode (const BeamStages& stages, double phase, const Parameters& p, int root, float velocity) noexcept
{
    const double t = analyzerOutput (stages.middle, analyzerAngle (phase, p))[0];
    if (! (t > darkIntensity))
        return {};
    // The root of the intensity is the light's amplitude. For t = 0.64, h is 0.8, the note root +
    // 72 and the energy 6.3 at full velocity; full light reaches root + 76, the pitch of the
    // maximum event.
    const double h = std::sqrt (t);
    const int note = root + 55 + (int) std::lround (21.0 * h);
    return { photodiodeEvent (EventKind::polarReading, (float) ((6.0 * h + 1.5) * (double) velocity), note), true };
}

EventBatch PolarRoom::tick (State& s, const Parameters& p, float dt, int root) noexcept
{
    EventBatch batch;
    if (! p.scan)
        return batch;

    const double previous = s.phase;
    const double step = (double) p.scanRate * (double) dt;
    s.phase = fractionalPart (previous + step);

    // Only the linearly polarised part of the light has an angle of maximum.
    const auto& beam = p.stages.middle;
    const double m = std::hypot (beam[1], beam[2]);
    if (! (m > darkIntensity))
        return batch;
    // The angle of polarisation is half of `atan2`, here in half-turns like the phase: U alone
    // gives 0.25, or 45 degrees.
    const double gate = std::atan2 (beam[2], beam[1]) / (2.0 * pi);
    // Starts from the phase before this step and stays unwrapped, so a step across the end of a
    // half-turn remains one continuous interval.
    const double from = (double) p.analyzer / 180.0 + previous;
    const float energy = (float) (5.2 * std::sqrt (m) + 1.8);
    if (crossesPhaseGate (from, from + step, gate))
        append (batch, photodiodeEvent (EventKind::polarMaximum, energy, root + 76));
    // Half a unit of phase is 90 degrees, where the least light passes.
    if (crossesPhaseGate (from, from + step, gate + 0.5))
        append (batch, photodiodeEvent (EventKind::polarMinimum, 0.73f * energy, root + 55));
    return batch;
}

bool PolarRoom::bind (RoomRefs<PolarRoom> room, Parameters& next, BindingCall call) noexcept
{
    const bool restart = ! call.keepState && (call.entered || next.scan != room.parameters.scan);
    // `stages` is not part of the stored settings, so it has to be derived here on every call,
    // even when the state is kept.
    next.stages = configure (next);
    return restart;
}

void PolarRoom::onNote (RoomRefs<PolarRoom> room, int, float velocity, int root, ShortEventBatch& out) noexcept
{
    append (out, readPhotodiode (room.parameters.stages, room.state.phase, room.parameters, root, velocity));
}

void PolarRoom::onCommand (RoomRefs<PolarRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    if (command.code == 0)
        onNote (room, 60, 1.0f, command.root, out);
}
} // namespace kinetara
