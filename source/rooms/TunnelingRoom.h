#pragma once

#include "core/RecordDescription.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <complex>
#include <cstdint>
#include <optional>

namespace kinetara
{
// Room 16: a particle of given energy and effective mass meets one rectangular barrier, or two with
// free space between them. The stationary wave is solved exactly with transfer matrices; single
// particles, from notes or a beam, are then transmitted at random with its probability. Energies
// in eV, lengths in nm, masses in electron masses.
struct TunnelingRoom
{
    static constexpr int index = 16;

    using Complex = std::complex<double>;

    struct Parameters
    {
        float E = 0.24f;
        float V = 0.35f;
        float width = 0.6f;
        float gap = 1.25f;
        float m = 0.067f;
        float flux = 2.0f;   // beam trials per second
        bool doubleBarrier = false;
        bool beam = false;
        bool log = false;    // the view's spectrum in decibels
    };

    struct Region
    {
        double left = 0.0, right = 0.0, potential = 0.0;
        Complex psi {}, dpsi {};   // at the right edge, for a unit transmitted wave
    };

    struct Solution
    {
        std::array<Region, 3> regions {};
        int regionCount = 0;
        double E = 0.0, m = 0.0, k = 0.0;
        Complex r {}, t {};
        double T = 0.0, R = 0.0;
    };

    // A particle on its way to the detectors; free when no flight time is left.
    struct Particle
    {
        float flight = 0.0f;   // s until it is detected
        float T = 0.0f;        // the transmission at its injection
        float strength = 0.0f;
        bool below = false;    // injected below the barrier top
    };

    static constexpr int particleCount = 16;

    struct State
    {
        std::array<Particle, particleCount> particles {};
        std::uint32_t random = 0x426A1939;
        std::uint32_t reflected = 0, tunnelled = 0, above = 0;
        float beam = 0.0f;    // trials accumulated towards the next
        float phase = 0.0f;   // of the drawn wave, radians
    };

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::tunnelSource;
    static constexpr EventKind lastKind = EventKind::tunnelOver;
    static constexpr RoomBounds bounds { -4.0f, 3.8f, 0.0f, 0.0f };
    static constexpr std::array<int, 1> commandCodes { 0 };
    static constexpr int snapshotGate = 28;

    static constexpr double k2PerEv = 26.246842353836193;   // 2 m_e / hbar^2 in nm^-2 eV^-1
    static constexpr float flightTime = 0.41f;
    static constexpr double minGap = 0.15, maxGap = 4.8;

    static Solution solve (const Parameters& p, double E) noexcept;
    static Complex waveAt (const Solution& s, double x) noexcept;
    // The gap of the double barrier nearest to the present one at which the well resonates, from
    // the single barrier's reflection phase; none when it hardly reflects or no order fits.
    static std::optional<double> resonantGap (const Parameters& p) noexcept;

    static OptionalEvent injectParticle (State& s, const Parameters& p, int root, float velocity) noexcept;
    static EventBatch tick (State& s, const Parameters& p, float dt, int root) noexcept;

    // Roles. Entry restarts the room; a particle in flight keeps the transmission of its
    // injection. A note injects at its velocity, code 0 as note 60 at full velocity.
    static bool bind (RoomRefs<TunnelingRoom> room, const Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<TunnelingRoom> room) noexcept { room.state = State {}; }
    static void onNote (RoomRefs<TunnelingRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<TunnelingRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
};

template <class Io, RecordOf<TunnelingRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io (p.E, p.V, p.width, p.gap, p.m, p.flux, p.doubleBarrier, p.beam, p.log);
}

template <class Io, RecordOf<TunnelingRoom::Particle> P>
void describe (Io& io, P& p)
{
    io.clamped (0.0f, TunnelingRoom::flightTime, p.flight);
    io.clamped (0.0f, 1.0f, p.T);
    io.clamped (0.0f, 4.5f, p.strength);
    io (p.below);
}

template <class Io, RecordOf<TunnelingRoom::State> S>
void describe (Io& io, S& s)
{
    io.uint32 (s.random);
    io.check (s.random != 0);
    io.uint32 (s.reflected, s.tunnelled, s.above);
    io.clamped (0.0f, 1.0f, s.beam);
    io.wrapped (2.0 * 3.14159265358979323846, s.phase);
    io (s.particles);
}
} // namespace kinetara
