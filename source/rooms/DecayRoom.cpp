/*
 * Simulates the decay chain nucleus by nucleus and follows each gamma through cone, shield and
 * counter. The binding runs configure, which turns the settings into the rates and fractions that
 * tick reads from p.counting, so tick needs bound parameters. A restart seeds two random streams:
 * randomA drives the decays and randomB the fate of the gammas, so detector settings do not alter
 * the decay history. Decays only move nuclei from parent to daughter to stable; loading adds
 * parents and clearing removes stable ones.
 */
#include "rooms/DecayRoom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetara
{
namespace
{
    constexpr double ln2 = std::numbers::ln2;
    constexpr int maxBatch = 64;

    // Mass attenuation coefficients (cm^2/g) at these energies (keV), and the densities (g/cm^3).
    constexpr std::array<double, 12> energies { 100, 150, 200, 300, 400, 500, 600, 800, 1000, 1250, 1500, 2000 };
    // Rows are aluminium, then lead, so a material's row is its enum value minus one; densities
    // follows the same order.
    constexpr std::array<std::array<double, 12>, 2> massAttenuation { {
        { 0.1704, 0.1378, 0.1223, 0.1042, 0.09276, 0.08445, 0.07802, 0.06841, 0.06146, 0.05496, 0.05006, 0.04324 },
        { 5.549, 2.014, 0.9985, 0.4031, 0.2323, 0.1614, 0.1248, 0.0887, 0.07102, 0.05876, 0.05222, 0.04606 },
    } };
    constexpr std::array<double, 2> densities { 2.699, 11.35 };

    // The gamma line's place above root: 7, 21 and 16 semitones for the three chains.
    int gammaOffset (double keV) noexcept
    {
        return (int) std::lround (4.0 * std::log2 (keV / 100.0) + 5.0);
    }

    SoundEvent decayEvent (EventKind kind, float x, float energy, int note) noexcept
    {
        return makeRoomEvent (kind, x, 0.0f, energy, std::clamp (note, 0, 127));
    }
} // namespace

const DecayRoom::Chain& DecayRoom::chainOf (const Parameters& p) noexcept
{
    return chains[(size_t) std::clamp (p.chain, 0, (int) chains.size() - 1)];
}

double DecayRoom::attenuationCoefficient (int material, double keV) noexcept
{
    if (material != aluminium && material != lead)
        return 0.0;
    const auto& m = massAttenuation[(size_t) (material - 1)];
    // For 140.511 keV this gives i = 1, the interval from 100 to 150. The clamp keeps i - 1 and i
    // inside the table, so an energy beyond either end continues the slope of the end interval.
    int i = (int) (std::upper_bound (energies.begin(), energies.end(), keV) - energies.begin());
    i = std::clamp (i, 1, 11);
    const double slope = std::log (m[(size_t) i] / m[(size_t) i - 1]) / std::log (energies[(size_t) i] / energies[(size_t) i - 1]);
    return m[(size_t) i - 1] * std::pow (keV / energies[(size_t) i - 1], slope) * densities[(size_t) (material - 1)];
}

DecayRoom::Counting DecayRoom::configure (const Parameters& p) noexcept
{
    const auto& chain = chainOf (p);
    double ratio = chain.daughterHalfLife / chain.parentHalfLife;
    // The third chain's true ratio is about 1.6e-7: a parent of 8 s would give a daughter of about
    // 1.3 µs, and stretch raises that to 0.72 s. The other two ratios already exceed 0.09 and stay
    // as they are.
    if (p.stretch)
        ratio = std::max (ratio, 0.09);

    Counting c;
    c.parentConstant = ln2 / (double) p.halfLife;
    c.daughterHalfLife = (double) p.halfLife * ratio;
    c.daughterConstant = ln2 / c.daughterHalfLife;

    const double d = p.distance, a = p.aperture;
    // d / hypot (d, a) is the cosine at the cone's edge. With 3.4 cm and 4.5 cm it is 0.603, so
    // about 0.199 of all directions meet the detector.
    c.solidAngle = (1.0 - d / std::hypot (d, a)) / 2.0;
    // The factor 0.1 turns the thickness from mm into cm, to match a coefficient per cm.
    c.attenuation = (double) p.thickness * attenuationCoefficient (p.material, chain.gammaEnergy) * 0.1;

    // Rays spread evenly in cos theta over the cone; an oblique ray crosses more metal.
    if (c.attenuation > 0.0)
    {
        // Midpoint sum over 32 equal slices of the cosine, from 1 down to the cone's edge. Without
        // metal the transmission keeps its default of 1.
        double sum = 0.0;
        for (int i = 0; i < 32; ++i)
            sum += std::exp (-c.attenuation / (1.0 - (i + 0.5) / 32.0 * 2.0 * c.solidAngle));
        c.transmission = sum / 32.0;
    }
    c.detectionFraction = c.solidAngle * c.transmission * (double) p.efficiency;
    return c;
}

void DecayRoom::restart (State& s, const Parameters& p) noexcept
{
    const auto runs = s.runs;
    s = State {};
    // The run count outlives the reset, since bind takes 0 to mean that the room has never
    // started.
    s.runs = runs + 1;
    const auto seed = (std::uint32_t) p.seed;
    s.randomA = seed * 0x9E3779B9u ^ 0x428D91D7u;
    // The state's describe refuses a stream at zero, so a seed that mixes to zero gets a fixed
    // start instead.
    if (s.randomA == 0)
        s.randomA = 7;
    s.randomB = seed * 0xA7637941u ^ 0xAD2D34F7u;
    if (s.randomB == 0)
        s.randomB = 13;
    s.parentCount = std::clamp (p.sample, 0, capacity);
    s.expectedParent = s.parentCount;
    s.waiting = -std::log (uniformOpen (s.randomA));
}

EventBatch DecayRoom::tick (State& s, const Parameters& p, float dt, int root) noexcept
{
    EventBatch batch;
    const auto& c = p.counting;
    const auto& chain = chainOf (p);
    const double lp = c.parentConstant, ld = c.daughterConstant, b = chain.branching;
    const double h = dt;

    // The expected populations, the chain solved exactly over the step.
    const double ep = std::exp (-lp * h), ed = std::exp (-ld * h);
    // The second form is the limit for equal decay constants, where the first would divide zero by
    // zero.
    const double g = ld - lp > 1e-9 ? (ep - ed) / (ld - lp) : ep * h;
    const double P1 = s.expectedParent * ep;
    const double D1 = b * lp * s.expectedParent * g + s.expectedDaughter * ed;
    // What leaves parent and daughter over the step must have become stable; max keeps rounding
    // from making the gain negative.
    s.expectedStable += std::max (0.0, s.expectedParent + s.expectedDaughter - P1 - D1);
    s.expectedParent = P1;
    s.expectedDaughter = D1;

    const int k = gammaOffset (chain.gammaEnergy);
    const double deadTime = (double) p.deadTime * 0.001;
    const double A = c.attenuation, solid = c.solidAngle;
    const auto report = [&] (const SoundEvent& e)
    {
        // Past the limit only the sound event is dropped; the decay and its counters still go
        // through.
        if (batch.count < maxBatch)
            append (batch, e);
    };

    const double te = s.labClock + h;
    for (;;)
    {
        const double R = s.daughterCount * ld + s.parentCount * lp;
        // waiting is measured in expected decays, not seconds, so it stays valid when R changes
        // between ticks. With 128 parents at 8 s, R is about 11.09 per second: a step of 0.01 s
        // uses up 0.111, and a waiting of 0.5 carries over as 0.389. With no nuclei left it stays
        // untouched until a load.
        if (R <= 0.0 || s.waiting > R * (te - s.labClock))
        {
            s.waiting = std::max (0.0, s.waiting - R * (te - s.labClock));
            break;
        }
        s.labClock += s.waiting / R;
        s.waiting = -std::log (uniformOpen (s.randomA));
        // The decay falls to a parent with the parents' share of the total rate, otherwise to a
        // daughter.
        if (s.parentCount * lp > uniformOpen (s.randomA) * R)
        {
            --s.parentCount;
            const bool daughter = uniformOpen (s.randomA) < b;
            if (daughter)
                ++s.daughterCount;
            else
                ++s.stableCount;
            report (decayEvent (EventKind::decayParent, -2.0f, 4.016f, root + 53 + (daughter ? 7 : 0)));
            continue;
        }

        --s.daughterCount;
        ++s.stableCount;
        report (decayEvent (EventKind::decayDaughter, -0.65f, 4.15f, root + 67));
        if (uniformOpen (s.randomA) >= chain.gammaYield)
            continue;
        ++s.gammaCount;
        report (decayEvent (EventKind::decayGamma, 0.05f, 4.887f, root + 60 + k));

        // All three numbers are drawn before any test, so each gamma takes the same amount from
        // the stream whether it misses, is stopped or is counted.
        const double u1 = uniformOpen (s.randomB), u2 = uniformOpen (s.randomB), u3 = uniformOpen (s.randomB);
        if (u1 >= solid)
            continue;
        // u1 also fixes the direction, its cosine being 1 - 2 u1. At u1 = 0.1 the cosine is 0.8
        // and the path through the metal 1.25 times the thickness.
        if (std::exp (-A / (1.0 - 2.0 * u1)) <= u2)
        {
            ++s.shieldedCount;
            report (decayEvent (EventKind::decayShield, 0.85f, 3.882f, root + 48 + k));
            continue;
        }
        if (u3 >= (double) p.efficiency)
            continue;
        if (s.labClock >= s.deadEnd)
        {
            s.deadEnd = s.labClock + deadTime;
            ++s.detectedCount;
            report (decayEvent (EventKind::decayCount, 2.05f, 0.8f + 6.7f * 0.7f, root + 63 + k));
        }
        else
        {
            // With 24 ms, a count at 0 and a gamma at 20 ms, an extending counter is ready at 44
            // ms, a non-extending one still at 24 ms.
            if (p.counter == extending)
                s.deadEnd = s.labClock + deadTime;
            ++s.busyCount;
            report (decayEvent (EventKind::decayBusy, 2.05f, 0.8f + 6.7f * 0.42f, root + 55 + k));
        }
    }
    s.labClock = te;
    return batch;
}

OptionalEvent DecayRoom::loadNuclei (State& s, int amount, int root) noexcept
{
    // Stable nuclei take up capacity too, so a full sample accepts parents again only after the
    // products are cleared.
    const int added = std::min (std::max (amount, 0), capacity - s.parentCount - s.daughterCount - s.stableCount);
    if (added <= 0)
        return {};
    s.parentCount += added;
    s.expectedParent += added;
    const float size = std::clamp ((float) added / 64.0f + 0.25f, 0.0f, 1.0f);
    return { decayEvent (EventKind::decayLoad, -2.3f, 0.8f + 6.7f * size, root + 55), true };
}

void DecayRoom::clearStableProducts (State& s) noexcept
{
    s.stableCount = 0;
    s.expectedStable = 0.0;
}

double DecayRoom::expectedRate (const State& s, const Parameters& p) noexcept
{
    const auto& c = p.counting;
    return (s.parentCount * c.parentConstant + s.daughterCount * c.daughterConstant) * c.detectionFraction;
}

bool DecayRoom::bind (RoomRefs<DecayRoom> room, Parameters& next, BindingCall call) noexcept
{
    next.counting = configure (next);
    const bool chainChanged = next.chain != room.parameters.chain;
    // A room that has never run has no seeded streams or parents, so it restarts even when the
    // state is to be kept.
    return room.state.runs == 0 || (! call.keepState && (call.entered || chainChanged));
}

void DecayRoom::onNote (RoomRefs<DecayRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept
{
    if (note == 48)
    {
        clearStableProducts (room.state);
        return;
    }
    // Even the softest note loads 35 percent of the addition; 24 at velocity 0.5 gives 16.2, so 16
    // parents.
    const int amount = (int) std::lround ((double) room.parameters.addition * (0.35 + 0.65 * (double) velocity));
    append (out, loadNuclei (room.state, amount, root));
}

void DecayRoom::onCommand (RoomRefs<DecayRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    if (command.code == 0 || command.code == 50)
        append (out, loadNuclei (room.state, room.parameters.addition, command.root));
    else if (command.code == 51)
        clearStableProducts (room.state);
}
} // namespace kinetara
