/*
 * Simulates electrons on a periodic line and turns changes in their electric field into sound
 * events. `restart` lays out the particles, solves the field, measures it and sets the gate. From
 * there each `tick` pushes the particles in the stored field, solves it again at the moved
 * positions, and only then compares probes and gate with their remembered states. `kick` changes
 * velocities alone, so the stored field still holds for the next tick. Code that moves particles
 * must call `solveField` before anything reads `electricField`. `bind` decides whether new
 * settings need a fresh start.
 */
#include "rooms/PlasmaRoom.h"

#include <algorithm>

namespace kinetara
{
namespace
{
    // Must stay a power of two: `& (cells - 1)` wraps an index only then, turning 128 into 0. The
    // start also counts on a cell number having seven bits.
    constexpr int cells = PlasmaRoom::cells;

    struct Tables
    {
        std::array<double, 2048> quantiles {};
        std::array<double, cells> sine {}, cosine {};
    };

    Tables buildTables() noexcept
    {
        Tables t;
        for (int i = 0; i < 2048; ++i)
        {
            // Only the upper half of the distribution is stored, p from about 0.50012 to 0.99988;
            // `restart` gets the lower half by flipping signs.
            const double p = 0.5 + (i + 0.5) / 4096.0;
            double lo = -5.0, hi = 5.0;
            // Bisection: 26 halvings shrink the bracket from a width of 10 to about 1.5e-7.
            for (int k = 0; k < 26; ++k)
            {
                const double mid = 0.5 * (lo + hi);
                if (0.5 * (1.0 + std::erf (mid / std::numbers::sqrt2)) < p)
                    lo = mid;
                else
                    hi = mid;
            }
            t.quantiles[(size_t) i] = 0.5 * (lo + hi);
        }
        for (int i = 0; i < cells; ++i)
        {
            t.sine[(size_t) i] = std::sin (PlasmaRoom::twoPi * i / cells);
            t.cosine[(size_t) i] = std::cos (PlasmaRoom::twoPi * i / cells);
        }
        return t;
    }

    // Built while the plug-in loads: 53,000 error functions would not fit one audio callback, and a
    // guarded first use would be a lock a second instance's audio thread could wait on.
    const Tables tables = buildTables();

    // The field at a position known to lie in [0, 1).
    double fieldAt (const std::array<float, cells>& E, double x) noexcept
    {
        const double c = x * cells;
        // The last cell interpolates towards cell 0: x = 0.995 gives c = 127.36, so the result is
        // 64% of cell 127 and 36% of cell 0.
        const int i = (int) c & (cells - 1);
        const double a = E[(size_t) i], b = E[(size_t) ((i + 1) & (cells - 1))];
        return a + (b - a) * (c - i);
    }

    float wrapUnit (double x) noexcept
    {
        // A step moves a particle by a small part of the line: one turn either way is the rule.
        if (x >= 1.0 && x < 2.0)
            x -= 1.0;
        else if (x < 0.0 && x >= -1.0)
            x += 1.0;
        else if (! (x >= 0.0 && x < 1.0))
            x -= std::floor (x);
        // Narrowing can round up: -1e-12 wraps to 0.999999999999, which as a float is 1.0f and so
        // becomes 0. The negated test also turns NaN into 0, so the result can always index a
        // cell.
        const auto f = (float) x;
        return f >= 1.0f || ! (f >= 0.0f) ? 0.0f : f;
    }

    // Cell 1 gives 64 and cell 3 gives 96, so neighbouring cells draw from distant parts of the
    // quantile table.
    int reversedBits7 (int c) noexcept
    {
        int f = 0;
        for (int b = 0; b < 7; ++b)
            f |= ((c >> b) & 1) << (6 - b);
        return f;
    }

    // Position 0 lands at x = -3.8 and 1 at 3.8, the ends of the room's bounds.
    SoundEvent plasmaEvent (EventKind kind, double position, double value, int note) noexcept
    {
        SoundEvent e;
        e.kind = kindNumber (kind);
        e.x = (float) ((position - 0.5) * 7.6);
        e.energy = (float) std::clamp (value, 0.16, 1.0);
        e.speed = 2.0f * e.energy + 1.0f;
        e.impulse = e.energy;
        e.note = std::clamp (note, 24, 108);
        return e;
    }

    SoundEvent gateEvent (EventKind kind, float energy, float companion, int note) noexcept
    {
        SoundEvent e;
        e.kind = kindNumber (kind);
        e.energy = energy;
        e.speed = companion;
        e.impulse = energy;
        e.note = std::clamp (note, 24, 108);
        return e;
    }

    // Reports a polarity change since the last clear reading. Inside plus or minus 0.0025 the
    // remembered sign stands, so ripple around zero makes no events and a slow reversal is
    // reported once it leaves the band. A sign of 0 takes the first reading silently. The loudness
    // uses `fundamentalAmplitude`, which must already belong to this step.
    void probe (PlasmaRoom& r, double position, std::int32_t& sign, EventKind kind, int notePositive, int noteNegative, EventBatch& out) noexcept
    {
        const double e = fieldAt (r.electricField, position);
        if (! (std::abs (e) > 0.0025))
            return;
        const std::int32_t now = e > 0.0 ? 1 : -1;
        if (sign != 0 && sign != now)
            append (out, plasmaEvent (kind, position, (double) r.fundamentalAmplitude + 0.22, now > 0 ? notePositive : noteNegative));
        sign = now;
    }

    double probePosition (float fraction) noexcept
    {
        return (double) wrapUnit ((double) fraction);
    }
} // namespace

const std::array<double, 2048>& PlasmaRoom::normalQuantiles() noexcept
{
    return tables.quantiles;
}

double PlasmaRoom::measure (const std::array<float, cells>& field, double position) noexcept
{
    // Without this test `wrapUnit` would turn the position into 0 and the caller would get the
    // field of cell 0.
    if (! std::isfinite (position))
        return 0.0;
    return fieldAt (field, (double) wrapUnit (position));
}

// The slower branch of the dispersion relation gives a squared frequency; where it is negative the
// wave grows at the root of its magnitude. For k = 0.5 and v = 1.35, a is 0.4556 and the rate
// about 0.35. From k * v = 1 upwards the result is 0.
double PlasmaRoom::twoStreamGrowthRate (double k, double v) noexcept
{
    const double a = (k * v) * (k * v);
    return std::sqrt (std::max (0.0, -(a + 0.5 - std::sqrt (8.0 * a + 1.0) / 2.0)));
}

void PlasmaRoom::solveField (PlasmaRoom& r) noexcept
{
    std::array<double, cells> density {};
    for (const auto& particle : r.particles)
    {
        const double c = (double) particle.position * cells;
        const int i = (int) c & (cells - 1);
        const double w = c - i;
        // A particle shares a weight of 1/32 between the same two cells `fieldAt` reads for it, so
        // an even spread gives density 1. Matching weights keep a particle from pushing itself;
        // change both together.
        density[(size_t) i] += (1.0 - w) / perCell;
        density[(size_t) ((i + 1) & (cells - 1))] += w / perCell;
    }
    double sum = 0.0;
    for (const double n : density)
        sum += n;
    const double mean = sum / cells, dx = (double) r.cellLength / cells;

    std::array<double, cells> E {};
    double running = 0.0, meanField = 0.0;
    for (int i = 0; i < cells; ++i)
    {
        // Gauss's law: the field's slope is the ion background minus the electron density. Taking
        // the background from the summed density makes the total charge zero, so the field closes
        // around the line.
        const double d = (mean - density[(size_t) i]) * dx;
        // Half of the cell's own charge puts the value at the cell's point instead of its edge.
        E[(size_t) i] = running + d / 2.0;
        running += d;
        meanField += E[(size_t) i];
    }
    // Integration leaves a constant open. Removing the average settles it, so no uniform field
    // accelerates all electrons together.
    meanField /= cells;
    for (int i = 0; i < cells; ++i)
    {
        r.electronDensity[(size_t) i] = (float) density[(size_t) i];
        r.electricField[(size_t) i] = (float) (E[(size_t) i] - meanField);
    }
}

namespace
{
    // The field's modes and energy; the kinetic energy is the caller's.
    void fieldModes (PlasmaRoom& r) noexcept
    {
        double S = 0.0, C = 0.0, field = 0.0;
        for (int i = 0; i < cells; ++i)
        {
            const double E = r.electricField[(size_t) i];
            S += E * tables.sine[(size_t) i];
            C += E * tables.cosine[(size_t) i];
            field += E * E;
        }
        // A wave A sin(2 pi i / 128) sums to S = 64 A, and 2 * 64 A / 128 gives A back; `hypot`
        // makes this independent of the wave's phase.
        r.fundamentalAmplitude = (float) (2.0 * std::hypot (S, C) / cells);
        r.electricEnergy = (float) (field * 0.5 / cells);
    }
} // namespace

void PlasmaRoom::probeModes (PlasmaRoom& r) noexcept
{
    fieldModes (r);
    double kinetic = 0.0;
    for (const auto& particle : r.particles)
        kinetic += (double) particle.velocity * (double) particle.velocity;
    r.kineticEnergy = (float) (kinetic * 0.5 / particleCount);
}

void PlasmaRoom::restart (PlasmaRoom& r, const Parameters& p) noexcept
{
    ++r.restartCount;
    r.stepCount = 0;
    r.tickAccumulator = 0.0;
    r.probeSignA = r.probeSignB = 0;
    r.cellLength = (float) (twoPi / (double) p.waveNumber);
    const bool streams = p.regime == 0;
    const double spread = streams ? (double) p.beamSpread : (double) p.thermalSpeed;
    const auto& q = tables.quantiles;

    // A quiet start: velocities from the quantiles in bit-reversed order, so that every cell holds
    // the whole distribution and the start is free of sampling noise.
    for (int c = 0; c < cells; ++c)
    {
        const int f = reversedBits7 (c);
        for (int i = 0; i < perCell; ++i)
        {
            // Two successive particles share a table entry with opposite signs, so the thermal
            // velocities of a cell cancel.
            const double s = i % 2 == 0 ? 1.0 : -1.0;
            double v;
            if (streams)
            {
                // Each beam gets 16 particles per cell. In cell 1, f = 64 and i = 5 give h = 64 +
                // 128 * 2 = 320, entry 641, with a negative spread on the forward beam. The
                // largest h, 1023, reaches the last entry, 2047.
                const int h = f + 128 * ((i % 16) / 2);
                v = spread * q[(size_t) (2 * h + 1)] * s + (double) p.drift * (i < 16 ? 1.0 : -1.0);
            }
            else
            {
                v = spread * q[(size_t) (f + 128 * ((i % 32) / 2))] * s;
            }
            double x = ((i + 0.5) / perCell + c) / cells;
            // The shift bunches particles around x = 0: the density becomes about 1 + seed * cos(2
            // pi x), which excites the fundamental mode.
            x -= (double) p.seed * std::sin (twoPi * x) / twoPi;
            auto& particle = r.particles[(size_t) (perCell * c + i)];
            particle.position = wrapUnit (x);
            particle.velocity = (float) v;
        }
    }
    // The modes read the new field, and the reference energy and gate read the modes, so this
    // order must hold.
    solveField (r);
    probeModes (r);
    r.referenceEnergy = r.kineticEnergy + r.electricEnergy;
    r.gateOpen = r.fundamentalAmplitude >= p.threshold;
    r.valid = true;
}

EventBatch PlasmaRoom::tick (PlasmaRoom& r, const Parameters& p, int root) noexcept
{
    // Leapfrog in kick-drift-kick form: half a kick in the old field, a drift, half a kick in the new.
    const double toFraction = step / (double) r.cellLength;
    for (auto& particle : r.particles)
    {
        const double v = (double) particle.velocity - 0.5 * step * fieldAt (r.electricField, particle.position);
        particle.velocity = (float) v;
        particle.position = wrapUnit ((double) particle.position + v * toFraction);
    }
    solveField (r);
    double kinetic = 0.0;
    // This half kick needs the field of the moved positions. It brings velocities to the same time
    // as positions, which is why kinetic energy is summed here and `probeModes` is not called.
    for (auto& particle : r.particles)
    {
        particle.velocity = (float) ((double) particle.velocity - 0.5 * step * fieldAt (r.electricField, particle.position));
        kinetic += (double) particle.velocity * (double) particle.velocity;
    }
    fieldModes (r);
    r.kineticEnergy = (float) (kinetic * 0.5 / particleCount);
    ++r.stepCount;

    EventBatch out;
    probe (r, probePosition (p.probeA), r.probeSignA, EventKind::plasmaProbeA, root + 67, root + 55, out);
    probe (r, probePosition (p.probeB), r.probeSignB, EventKind::plasmaProbeB, root + 72, root + 60, out);

    // Separate levels stop a wavering amplitude from toggling the gate: a threshold of 0.12 closes
    // it at 0.1092 or below and opens it at 0.1308 or above.
    const float level = r.fundamentalAmplitude;
    if (r.gateOpen && level <= 0.91f * p.threshold)
    {
        r.gateOpen = false;
        append (out, gateEvent (EventKind::plasmaDecay, 0.48f, 1.96f, root + 48));
    }
    else if (! r.gateOpen && level >= 1.09f * p.threshold)
    {
        r.gateOpen = true;
        append (out, gateEvent (EventKind::plasmaGrowth, 0.6f, 2.2f, root + 72));
    }
    return out;
}

SoundEvent PlasmaRoom::kick (PlasmaRoom& r, double phase, double amplitude, int note) noexcept
{
    for (auto& particle : r.particles)
        particle.velocity = (float) ((double) particle.velocity + amplitude * std::sin (twoPi * ((double) particle.position - phase)));
    probeModes (r);
    // The impulse changes the total energy, so later comparisons need a new baseline.
    r.referenceEnergy = r.kineticEnergy + r.electricEnergy;
    return plasmaEvent (EventKind::plasmaKick, phase, amplitude + 0.35, note);
}

bool PlasmaRoom::bind (RoomRefs<PlasmaRoom> room, const Parameters& next, BindingCall call) noexcept
{
    auto& r = room.heap();
    const auto& was = room.parameters;
    // Tested before `keepState`: a record that holds no started plasma must start even when the
    // caller wants the state kept.
    if (! r.valid || r.restartCount == 0)
        return true;
    if (call.keepState)
        return false;

    // Only settings that shape the start force a restart, and only those the new regime uses; a
    // new `thermalSpeed` leaves running streams alone.
    const bool streams = next.regime == 0;
    if (call.entered || next.regime != was.regime || next.waveNumber != was.waveNumber || next.seed != was.seed
        || (streams && (next.drift != was.drift || next.beamSpread != was.beamSpread))
        || (! streams && next.thermalSpeed != was.thermalSpeed))
        return true;

    if (next.probeA != was.probeA)
        r.probeSignA = 0;
    if (next.probeB != was.probeB)
        r.probeSignB = 0;
    if (next.threshold != was.threshold)
        r.gateOpen = next.threshold <= r.fundamentalAmplitude;
    return false;
}

void PlasmaRoom::onNote (RoomRefs<PlasmaRoom> room, int note, float velocity, int, ShortEventBatch& out) noexcept
{
    // The second modulo keeps negative notes in range: -1 becomes 11. Note 69 has pitch class 9
    // and kicks at phase 0.75.
    const int pitchClass = ((note % 12) + 12) % 12;
    append (out, kick (room.heap(), pitchClass / 12.0, (double) velocity * (double) room.parameters.impulse, note));
}

void PlasmaRoom::onCommand (RoomRefs<PlasmaRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    if ((command.code != 0 && command.code != 55) || ! std::isfinite (command.x))
        return;
    append (out, kick (room.heap(), std::clamp ((double) command.x, 0.0, 1.0), (double) room.parameters.impulse, command.root + 60));
}
} // namespace kinetara
