/*
 * Integrates three ions in an oscillating quadrupole field and turns launches, gate crossings,
 * escapes and stability predictions into sound events. Notes and commands place ions through
 * launchIonAt; tickSample converts elapsed time into steps and calls tick, which advances the
 * active ions on one shared RF phase. The prediction comes from configure and is cached in the
 * State, where bind refreshes it and tickSample rebuilds it when marked stale. Integrator and
 * Floquet analysis read one cosine table, which has to be filled before either runs.
 */
#include "rooms/PaulRoom.h"

#include <algorithm>
#include <numbers>

namespace kinetara
{
namespace
{
    constexpr double pi = std::numbers::pi;
    constexpr double step = pi / PaulRoom::stepsPerPeriod;
    constexpr double elementaryCharge = 1.602176634e-19;
    constexpr double atomicMass = 1.66053906892e-27;
    constexpr int speciesNoteOffset[PaulRoom::speciesCount] { 0, 7, 12 };

    struct Preset
    {
        RoomPoint position, velocity;
    };

    constexpr Preset presets[PaulRoom::speciesCount] {
        { { 0.18, -0.24 }, { 0.016, 0.018 } },
        { { -0.26, 0.19 }, { -0.02, 0.021 } },
        { { 0.32, 0.11 }, { 0.009, -0.017 } },
    };

    std::array<double, 2 * PaulRoom::stepsPerPeriod + 1> cosines {};

    // Filled while the plug-in loads, before any room or view reads it.
    const bool cosinesFilled = (PaulRoom::initMathieuCosineTable(), true);

    int clampedNote (int note) noexcept { return std::clamp (note, 24, 108); }

    SoundEvent paulEvent (EventKind kind, float x, float energy, int note) noexcept
    {
        auto e = makeRoomEvent (kind, x, 0.0f, energy, clampedNote (note));
        e.speed = 2.3f * energy + 1.2f;
        e.impulse = energy;
        return e;
    }

    void add (EventBatch& batch, const SoundEvent& e) noexcept
    {
        if (batch.count < 64)
            append (batch, e);
    }

    // One classical RK4 step of u'' = -sign c(tau) u over step k, c from the coefficients at the
    // step's start, middle and end.
    void rk4 (double& u, double& v, double c0, double c1, double c2) noexcept
    {
        const double k1u = v, k1v = -c0 * u;
        const double k2u = v + 0.5 * step * k1v, k2v = -c1 * (u + 0.5 * step * k1u);
        const double k3u = v + 0.5 * step * k2v, k3v = -c1 * (u + 0.5 * step * k2u);
        const double k4u = v + step * k3v, k4v = -c2 * (u + step * k3u);
        u += step / 6.0 * (k1u + 2.0 * k2u + 2.0 * k3u + k4u);
        v += step / 6.0 * (k1v + 2.0 * k2v + 2.0 * k3v + k4v);
    }

    // Pulls a point outside the launch radius back along its own direction, so an ion starts short
    // of the rim at 1, where tick ends its flight. The point (3, 4) has length 5, f = 0.182, and
    // becomes (0.546, 0.728).
    RoomPoint insideLaunchRadius (RoomPoint p) noexcept
    {
        const double length = std::sqrt (p.x * p.x + p.y * p.y);
        if (length <= PaulRoom::launchRadius)
            return p;
        const double f = PaulRoom::launchRadius / length;
        return { p.x * f, p.y * f };
    }

    // Counts landing on the gate but not leaving it, so a path that stops exactly there is
    // reported once: with the gate at 0.1, 0.09 to 0.1 is a crossing and 0.1 to 0.11 is not.
    bool crosses (float before, float after, float gate) noexcept
    {
        return (before < gate && gate <= after) || (before > gate && gate >= after);
    }
} // namespace

void PaulRoom::initMathieuCosineTable() noexcept
{
    for (std::size_t i = 0; i < cosines.size(); ++i)
        cosines[i] = std::cos ((double) i * pi / stepsPerPeriod);
}

const std::array<double, 2 * PaulRoom::stepsPerPeriod + 1>& PaulRoom::cosineTable() noexcept
{
    return cosines;
}

double PaulRoom::mathieuCoefficientAt (double a, double q, int k) noexcept
{
    return a + 2.0 * q * cosines[(std::size_t) (2 * std::clamp (k, 0, stepsPerPeriod))];
}

PaulRoom::Floquet PaulRoom::floquetAnalysis (double a, double q) noexcept
{
    // The two fundamental solutions over one period; the half-trace of their monodromy matrix.
    double x1 = 1.0, v1 = 0.0, x2 = 0.0, v2 = 1.0;
    for (int k = 0; k < stepsPerPeriod; ++k)
    {
        const double c0 = a + 2.0 * q * cosines[(std::size_t) (2 * k)];
        const double c1 = a + 2.0 * q * cosines[(std::size_t) (2 * k + 1)];
        const double c2 = a + 2.0 * q * cosines[(std::size_t) (2 * k + 2)];
        rk4 (x1, v1, c0, c1, c2);
        rk4 (x2, v2, c0, c1, c2);
    }
    Floquet f;
    // While the motion is bounded, the half-trace is the cosine of the phase gained per period.
    // With a = 0.25 and q = 0 it is cos (pi / 2) = 0, a secular ratio of 0.5.
    f.halfTrace = 0.5 * (x1 + v2);
    f.secularRatio = std::acos (std::clamp (f.halfTrace, -1.0, 1.0)) / pi;
    f.growthRate = std::acosh (std::max (std::abs (f.halfTrace), 1.0)) / pi;
    // The bound just under 1 leaves out the marginal case: with a = q = 0 the ion drifts freely,
    // the half-trace is 1, and the result is not stable.
    f.stable = std::abs (f.halfTrace) < 0.999999999;
    return f;
}

double PaulRoom::stabilityBoundary (double q) noexcept
{
    if (! (q > 0.0 && q < 1.0) || ! floquetAnalysis (0.0, q).stable)
        return 0.0;
    // The pair (-a, q) stands in for the y axis, which configure analyses at (-a, -q): reversing q
    // only shifts the drive by half a period, which leaves the half-trace unchanged.
    const auto bothStable = [q] (double a) { return floquetAnalysis (a, q).stable && floquetAnalysis (-a, q).stable; };
    double lo = 0.0, hi = 0.5;
    if (bothStable (hi))
        return hi;
    // lo stays stable in both axes and hi unstable in at least one, starting from a = 0, which was
    // tested above. Eighteen halvings of 0.5 leave an interval of about 2e-6.
    for (int i = 0; i < 18; ++i)
    {
        const double mid = 0.5 * (lo + hi);
        (bothStable (mid) ? lo : hi) = mid;
    }
    return lo;
}

double PaulRoom::mathieuScale (const Parameters& p, int species) noexcept
{
    // Millimetres times megahertz leaves a factor of 1000 to reach metres per second. The defaults
    // at mass 40 give a scale of about 0.0153 per volt, hence q = 2 * 16 * 0.0153, about 0.49.
    const double rOmega = p.radius * 2.0 * pi * p.frequency * 1000.0;
    return elementaryCharge / (p.mass[(std::size_t) clampedSpecies (species)] * atomicMass * rOmega * rOmega);
}

PaulRoom::Stability PaulRoom::configure (const Parameters& p) noexcept
{
    Stability s;
    for (int i = 0; i < speciesCount; ++i)
    {
        auto& sp = s.species[(std::size_t) i];
        const double scale = mathieuScale (p, i);
        sp.mathieuA = 4.0 * p.bias * scale;
        sp.mathieuQ = 2.0 * p.drive * scale;
        sp.floquetX = floquetAnalysis (sp.mathieuA, sp.mathieuQ);
        // The field acts on y with the opposite sign to x. tick does the same by negating the
        // coefficients of its second rk4 call, and the two places have to agree.
        sp.floquetY = floquetAnalysis (-sp.mathieuA, -sp.mathieuQ);
    }
    return s;
}

PaulRoom::Stability PaulRoom::defaultStability() noexcept
{
    // A State may be built during static initialisation elsewhere, before the table is filled. The
    // array starts as zeros and cos 0 is 1, so any other first entry means it is still empty.
    if (cosines[0] != 1.0)
        initMathieuCosineTable();
    return configure (Parameters {});
}

void PaulRoom::flagStabilityChanges (State& state, const Stability& previous, const Stability& next) noexcept
{
    for (int i = 0; i < speciesCount; ++i)
        if (previous.species[(std::size_t) i].confined() != next.species[(std::size_t) i].confined())
            state.changeBits |= 1 << i;
}

std::array<PaulRoom::Ion, PaulRoom::speciesCount> PaulRoom::presetIons() noexcept
{
    std::array<Ion, speciesCount> ions {};
    for (int i = 0; i < speciesCount; ++i)
    {
        auto& ion = ions[(std::size_t) i];
        const auto& preset = presets[i];
        ion.x = (float) preset.position.x;
        ion.y = (float) preset.position.y;
        ion.vx = (float) preset.velocity.x;
        ion.vy = (float) preset.velocity.y;
        ion.active = 1;
    }
    return ions;
}

// Keeps the stability because it follows from the parameters, not from the flight. The fresh State
// brings back the preset ions and changeBits of 7, so the next tick announces all three
// predictions again.
void PaulRoom::restart (State& state) noexcept
{
    const auto stability = state.stability;
    const bool valid = state.stabilityValid;
    state = State {};
    state.stability = stability;
    state.stabilityValid = valid;
}

SoundEvent PaulRoom::launchIonAt (State& state, const Parameters& p, int species, RoomPoint position, RoomPoint direction, int note) noexcept
{
    species = clampedSpecies (species);
    const auto start = insideLaunchRadius (position);
    auto& ion = state.ions[(std::size_t) species];
    ion.x = (float) start.x;
    ion.y = (float) start.y;
    ion.vx = (float) (p.kick * direction.x);
    ion.vy = (float) (p.kick * direction.y);
    // The strobe point belongs to the previous flight; it becomes valid again at the end of the
    // next driven period.
    ion.strobeValid = 0;
    ion.active = 1;
    ++ion.launchCount;
    state.changeBits |= 1 << species;
    return paulEvent (EventKind::paulLaunch, 2.5f * ion.x, 0.63f, note);
}

SoundEvent PaulRoom::launchPresetIon (State& state, const Parameters& p, int species, int note) noexcept
{
    species = clampedSpecies (species);
    const auto& preset = presets[species];
    // The launch takes the kick times the direction; the preset velocity is meant at the default kick.
    const RoomPoint direction { preset.velocity.x / 0.06, preset.velocity.y / 0.06 };
    return launchIonAt (state, p, species, preset.position, direction, note);
}

// Advances the room by one RF step. The change bits are read in the loop and cleared after it, so
// each prediction is announced once, even for a species whose ion has escaped.
EventBatch PaulRoom::tick (State& state, const Parameters& p, const Stability& stability, int root) noexcept
{
    EventBatch batch;
    const int k = std::clamp (state.rfStep, 0, stepsPerPeriod - 1);
    const bool lastStep = k == stepsPerPeriod - 1;
    const bool driven = p.drive > 0.0;
    for (int i = 0; i < speciesCount; ++i)
    {
        const auto& sp = stability.species[(std::size_t) i];
        auto& ion = state.ions[(std::size_t) i];
        const int n = root + speciesNoteOffset[i];
        if ((state.changeBits & (1 << i)) != 0)
        {
            if (sp.confined())
                add (batch, paulEvent (EventKind::paulStable, 0.0f, 0.45f, n + 79));
            else
                add (batch, paulEvent (EventKind::paulUnstable, 0.0f, 0.57f, n + 48));
        }
        if (ion.active == 0)
            continue;

        const double c0 = sp.mathieuA + 2.0 * sp.mathieuQ * cosines[(std::size_t) (2 * k)];
        const double c1 = sp.mathieuA + 2.0 * sp.mathieuQ * cosines[(std::size_t) (2 * k + 1)];
        const double c2 = sp.mathieuA + 2.0 * sp.mathieuQ * cosines[(std::size_t) (2 * k + 2)];
        double x = ion.x, vx = ion.vx, y = ion.y, vy = ion.vy;
        rk4 (x, vx, c0, c1, c2);
        rk4 (y, vy, -c0, -c1, -c2);
        const float beforeX = ion.x, beforeY = ion.y;
        ion.x = (float) x;
        ion.y = (float) y;
        ion.vx = (float) vx;
        ion.vy = (float) vy;

        // Tested on the rounded floats that are stored. The overshoot is projected back to the
        // rim, which keeps the position inside the bound describe checks, and the gate tests below
        // then use the rim point.
        if ((double) ion.x * ion.x + (double) ion.y * ion.y >= 1.0)
        {
            ion.active = 0;
            const auto onRim = unitVector (ion.x, ion.y);
            ion.x = (float) onRim.x;
            ion.y = (float) onRim.y;
            add (batch, paulEvent (EventKind::paulEscape, 3.0f * ion.x, 0.73f, n + 43));
        }
        if (crosses (beforeX, ion.x, p.gateX))
            add (batch, paulEvent (EventKind::paulGateX, -0.9f, std::min (std::abs (ion.vx), 1.0f) * 0.13f + 0.44f, n + 65));
        if (crosses (beforeY, ion.y, p.gateY))
            add (batch, paulEvent (EventKind::paulGateY, 0.9f, std::min (std::abs (ion.vy), 1.0f) * 0.13f + 0.43f, n + 70));
        if (lastStep && driven && ion.active != 0)
        {
            ion.strobeX = ion.x;
            ion.strobeY = ion.y;
            ion.strobeValid = 1;
        }
    }

    state.changeBits = 0;
    if (lastStep)
    {
        ++state.rfCycles;
        state.rfStep = 0;
        if (driven)
            add (batch, paulEvent (EventKind::paulStrobe, 0.0f, 0.35f, root + 48));
    }
    else
    {
        state.rfStep = k + 1;
    }
    return batch;
}

EventBatch PaulRoom::tickSample (State& state, const Parameters& p, const RoomSampleTick& sample) noexcept
{
    if (! state.stabilityValid)
    {
        state.stability = configure (p);
        state.stabilityValid = true;
    }
    // The defaults give 8 * 160 = 1280 steps per second at a time scale of 1; the cap of 6400
    // equals 40 RF cycles per second.
    const double rate = std::min ((double) sample.timeScale * p.rate * stepsPerPeriod, maxStepsPerSecond);
    state.accumulator += rate * sample.dt;
    if (state.accumulator < 1.0)
        return {};
    // At most one step per call, with the fraction carried on. At 48000 samples per second the cap
    // adds about 0.13 per call, so no backlog builds up.
    state.accumulator -= 1.0;
    return tick (state, p, state.stability, sample.root);
}

// A second vector longer than 0.04 sets the direction. Otherwise the launch circles the centre
// counterclockwise with a slight inward pull: (0.5, 0) gives (-0.2, 0.9). Near the centre that
// formula would vanish, hence the fixed vector.
RoomPoint PaulRoom::aimDirection (RoomPoint point, RoomPoint vector) noexcept
{
    if (vector.x * vector.x + vector.y * vector.y > 0.0016)
        return { 2.4 * vector.x, 2.4 * vector.y };
    if (point.x * point.x + point.y * point.y < 0.004)
        return { 0.8, 0.2 };
    return { -1.8 * point.y - 0.4 * point.x, 1.8 * point.x - 0.4 * point.y };
}

bool PaulRoom::bind (RoomRefs<PaulRoom> room, const Parameters& next, BindingCall call) noexcept
{
    const auto& p = room.parameters;
    auto& s = room.state;
    const bool trapChanged = next.drive != p.drive || next.bias != p.bias || next.frequency != p.frequency
                             || next.radius != p.radius || next.mass != p.mass;
    if (trapChanged || ! s.stabilityValid)
    {
        const auto stability = configure (next);
        // Nothing is flagged on entry or with kept state, nor when the old stability is stale, as
        // then there is no valid prediction to compare with.
        if (! call.entered && ! call.keepState && s.stabilityValid)
            flagStabilityChanges (s, s.stability, stability);
        s.stability = stability;
        s.stabilityValid = true;
    }
    return call.entered && ! call.keepState;
}

// The pitch class sets the angle on a circle of radius 0.37, 30 degrees per semitone, and the
// velocity scales a tangential launch: note 61 starts species 1 at 30 degrees. The second
// remainder keeps negative notes in range, so -1 gives pitch class 11 and species 2.
void PaulRoom::onNote (RoomRefs<PaulRoom> room, int note, float velocity, int, ShortEventBatch& out) noexcept
{
    const int pitchClass = ((note % 12) + 12) % 12;
    const double theta = pitchClass * 2.0 * pi / 12.0;
    const RoomPoint position { 0.37 * std::cos (theta), 0.37 * std::sin (theta) };
    const RoomPoint tangent { velocity * -std::sin (theta), velocity * std::cos (theta) };
    append (out, launchIonAt (room.state, room.parameters, ((note % 3) + 3) % 3, position, tangent, note));
}

void PaulRoom::onCommand (RoomRefs<PaulRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    auto& s = room.state;
    const auto& p = room.parameters;
    const int root = command.root;
    switch (command.code)
    {
        case 0:
        {
            const int species = clampedSpecies (p.species);
            append (out, launchPresetIon (s, p, species, root + 60 + 7 * species));
            break;
        }
        case 96:
            for (int i = 0; i < speciesCount; ++i)
                append (out, launchPresetIon (s, p, i, root + 60 + 7 * i));
            break;
        case 97:
        case 98:
        case 99:
        {
            // A point that is not a number would put an ion nowhere: refused.
            if (! (std::isfinite (command.x) && std::isfinite (command.y) && std::isfinite (command.x2) && std::isfinite (command.y2)))
                break;
            const int species = command.code - 97;
            const RoomPoint point { command.x, command.y };
            append (out, launchIonAt (s, p, species, point, aimDirection (point, { command.x2, command.y2 }), root + 60 + 7 * species));
            break;
        }
        default: break;
    }
}
} // namespace kinetara
