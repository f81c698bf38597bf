/*
 * Solves the stationary wave across one or two rectangular barriers and uses its transmission
 * probability to decide the fate of single particles. A solution runs from the transmitted side
 * back to the incident one and keeps the wave at each region's right edge, from which the wave at
 * any position is rebuilt. Notes, commands and the beam share one injection path into a fixed pool
 * of slots. Each tick moves the particles on and draws transmitted or reflected when a flight
 * ends.
 */
#include "rooms/TunnelingRoom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetara
{
namespace
{
    using Complex = TunnelingRoom::Complex;
    constexpr double pi = std::numbers::pi;
    constexpr float twoPi = (float) (2.0 * std::numbers::pi);
    const Complex i1 { 0.0, 1.0 };

    SoundEvent tunnelEvent (EventKind kind, float x, float energy, int note) noexcept
    {
        auto e = makeRoomEvent (kind, x, 0.0f, energy, note);
        e.speed = energy;
        return e;
    }

    // Carries (psi, psi') a signed length L through a flat potential with q = k^2 there.
    void propagate (Complex& psi, Complex& dpsi, double q, double L) noexcept
    {
        const double s = std::sqrt (std::abs (q));
        // Near q = 0, as when E equals V, dividing by s would fail, so the first-order step stands
        // in; dpsi needs psi from before its update.
        if (std::abs (s * L) < 1e-6)
        {
            const Complex before = psi;
            psi += L * dpsi;
            dpsi -= q * L * before;
            return;
        }
        const double C = q >= 0.0 ? std::cos (s * L) : std::cosh (s * L);
        // S is sin(sL)/s or sinh(sL)/s, so -q * S below has the right sign on both branches.
        const double S = (q >= 0.0 ? std::sin (s * L) : std::sinh (s * L)) / s;
        const Complex next = C * psi + S * dpsi;
        dpsi = C * dpsi - q * S * psi;
        psi = next;
    }

    TunnelingRoom::Particle* firstFree (TunnelingRoom::State& s) noexcept
    {
        for (auto& particle : s.particles)
            if (particle.flight <= 0.0f)
                return &particle;
        return nullptr;
    }

    OptionalEvent inject (TunnelingRoom::State& s, const TunnelingRoom::Parameters& p, int root, float strength) noexcept
    {
        auto* particle = firstFree (s);
        // With all slots in flight the trial is dropped without an event.
        if (particle == nullptr)
            return {};
        *particle = { TunnelingRoom::flightTime, (float) TunnelingRoom::solve (p, p.E).T, strength, p.V > p.E };
        return { tunnelEvent (EventKind::tunnelSource, -4.0f, strength, root + 57), true };
    }
} // namespace

TunnelingRoom::Solution TunnelingRoom::solve (const Parameters& p, double E) noexcept
{
    Solution s;
    const double w = p.width, V = p.V, m = p.m;
    if (p.doubleBarrier)
    {
        // Regions run left to right, centred on 0: width 0.6 and gap 1.25 put the barriers at
        // -1.225 to -0.625 and 0.625 to 1.225.
        const double g = p.gap / 2.0;
        s.regions[0] = { -g - w, -g, V };
        s.regions[1] = { -g, g, 0.0 };
        s.regions[2] = { g, g + w, V };
        s.regionCount = 3;
    }
    else
    {
        s.regions[0] = { -w / 2.0, w / 2.0, V };
        s.regionCount = 1;
    }
    s.E = E;
    s.m = m;
    s.k = std::sqrt (k2PerEv * m * E);

    // From a unit transmitted wave at the right, back through the regions.
    Complex psi { 1.0, 0.0 }, dpsi = i1 * s.k;
    for (int j = s.regionCount - 1; j >= 0; --j)
    {
        auto& region = s.regions[(size_t) j];
        region.psi = psi;
        region.dpsi = dpsi;
        propagate (psi, dpsi, k2PerEv * m * (E - region.potential), region.left - region.right);
    }
    // Splits the wave at the left edge into incident A and reflected B. Dividing by k requires E >
    // 0.
    const Complex A = (psi + dpsi / (i1 * s.k)) / 2.0, B = (psi - dpsi / (i1 * s.k)) / 2.0;
    s.t = 1.0 / A;
    s.r = B / A;
    // k is the same on both sides, so the squared amplitudes are the probabilities; the clamp
    // removes rounding excess.
    s.T = std::clamp (std::norm (s.t), 0.0, 1.0);
    s.R = std::clamp (std::norm (s.r), 0.0, 1.0);
    return s;
}

Complex TunnelingRoom::waveAt (const Solution& s, double x) noexcept
{
    if (s.regionCount <= 0)
        return {};
    const double a = s.regions[0].left, b = s.regions[(size_t) s.regionCount - 1].right;
    if (x <= a)
        return std::exp (i1 * (s.k * (x - a))) + s.r * std::exp (-i1 * (s.k * (x - a)));
    if (x >= b)
        return s.t * std::exp (i1 * (s.k * (x - b)));
    for (int j = 0; j < s.regionCount; ++j)
    {
        const auto& region = s.regions[(size_t) j];
        if (x > region.right)
            continue;
        Complex psi = region.psi, dpsi = region.dpsi;
        // The step is zero or negative, back from the stored right edge; t then rescales from a
        // unit transmitted wave to a unit incident one.
        propagate (psi, dpsi, k2PerEv * s.m * (s.E - region.potential), x - region.right);
        return psi * s.t;
    }
    return {};
}

std::optional<double> TunnelingRoom::resonantGap (const Parameters& p) noexcept
{
    auto single = p;
    single.doubleBarrier = false;
    const auto s = solve (single, p.E);
    if (s.R < 1e-4 || ! (s.k > 0.0))
        return {};
    const double phase = std::arg (s.r);
    // Resonance needs gap * k + phase = n pi; these are the orders whose gap lies within the
    // limits. With the default parameters k is about 0.65 and the phase about -1.47, leaving only
    // n = 0 and a gap near 2.26 nm.
    const double lowest = std::ceil ((minGap * s.k + phase) / pi), highest = std::floor ((maxGap * s.k + phase) / pi);
    if (lowest > highest)
        return {};
    const double n = std::clamp ((double) std::lround (((double) p.gap * s.k + phase) / pi), lowest, highest);
    return (n * pi - phase) / s.k;
}

OptionalEvent TunnelingRoom::injectParticle (State& s, const Parameters& p, int root, float velocity) noexcept
{
    return inject (s, p, root, 1.7f * velocity + 2.8f);
}

EventBatch TunnelingRoom::tick (State& s, const Parameters& p, float dt, int root) noexcept
{
    EventBatch batch;
    s.phase = std::fmod (s.phase + (0.6f * p.E + 0.42f) * twoPi * dt, twoPi);
    if (p.beam)
    {
        s.beam += p.flux * dt;
        if (s.beam >= 1.0f)
        {
            // Keeps the fraction for the next trial; at most one is injected per tick.
            s.beam -= 1.0f;
            append (batch, inject (s, p, root, 4.5f));
        }
    }
    for (auto& particle : s.particles)
    {
        if (particle.flight <= 0.0f)
            continue;
        particle.flight = std::max (particle.flight - dt, 0.0f);
        if (particle.flight > 0.0f)
            continue;
        // u lies in [0, 1), so T = 0 always reflects and T = 1 always passes.
        const double u = (double) xorshift32 (s.random) * 0x1p-32;
        if (u >= (double) particle.T)
        {
            ++s.reflected;
            append (batch, tunnelEvent (EventKind::tunnelReflect, -3.8f, particle.strength, root + 49));
        }
        else if (particle.below)
        {
            ++s.tunnelled;
            append (batch, tunnelEvent (EventKind::tunnelPass, 3.8f, 1.14f * particle.strength, root + 74));
        }
        else
        {
            ++s.above;
            append (batch, tunnelEvent (EventKind::tunnelOver, 3.8f, particle.strength, root + 66));
        }
    }
    return batch;
}

bool TunnelingRoom::bind (RoomRefs<TunnelingRoom>, const Parameters&, BindingCall call) noexcept
{
    return call.entered && ! call.keepState;
}

void TunnelingRoom::onNote (RoomRefs<TunnelingRoom> room, int, float velocity, int root, ShortEventBatch& out) noexcept
{
    append (out, injectParticle (room.state, room.parameters, root, velocity));
}

void TunnelingRoom::onCommand (RoomRefs<TunnelingRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    if (command.code == 0)
        onNote (room, 60, 1.0f, command.root, out);
}
} // namespace kinetara
