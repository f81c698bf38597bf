#pragma once

#include "core/RecordOf.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cstdint>

namespace kinetara
{
// Room 9: up to 64 hard discs of mass 1 or 4 in a chamber closed on the right by a piston that
// follows its target; the bottom wall can be a heat bath. The strongest piston impact, bath
// impact and molecule collision of each tick sound. Chamber units: x from the fixed wall to the
// piston, y from 0 to 2.55 pointing down; temperatures are energies per molecule.
struct GasRoom
{
    static constexpr int index = 9;

    struct Parameters
    {
        std::int32_t count = 40;
        std::int32_t mixture = 2;     // light, heavy, alternating
        float width = 4.7f;           // the piston's set position
        float pistonSpeed = 1.15f;    // units per second
        float seedTemp = 1.0f;
        float bathTemp = 1.3f;
        bool bath = false;
    };

    struct Molecule
    {
        float x = 0.0f, y = 0.0f;
        float vx = 0.0f, vy = 0.0f;
        std::int32_t species = 0;   // 0 light, 1 heavy
    };

    static constexpr int capacity = 64;

    struct State
    {
        std::array<Molecule, capacity> molecules {};
        std::int32_t moleculeCount = 0;
        float pistonPosition = 4.7f;
        double pistonPressure = 0.0;   // impulse per time and height, smoothed
        double pistonWork = 0.0;       // energy the piston gave the gas
        double bathHeat = 0.0;         // energy the bath gave the gas
        std::uint32_t random = 0x5D29A3E5u;
        float pistonTarget = 5.6f;     // where a MIDI pulse drives the piston
        float pistonPulseTime = 0.0f;  // seconds of it left
        std::array<float, 3> refractory {};   // piston, bath, collision
    };

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::gasPiston;
    static constexpr EventKind lastKind = EventKind::gasMolecule;
    static constexpr RoomBounds bounds { -4.0f, 4.0f, -2.5f, 2.5f };
    static constexpr std::array<int, 1> commandCodes { 0 };
    static constexpr int snapshotGate = 21;

    static constexpr float chamberWidth = 5.6f, chamberHeight = 2.55f;
    static constexpr float minWidth = 1.35f, maxWidth = 5.6f;
    static constexpr float radius = 0.038f, contact = 0.076f, contactSquared = 0.0057759997f;
    static constexpr float pulseSeconds = 1.45f;
    static constexpr float refractorySeconds = 0.075f;

    static float massOf (int species) noexcept { return species == 0 ? 1.0f : 4.0f; }

    // Makes the population equal to the count: drops the last ones or places new ones where there
    // is room; what cannot be placed waits for the next call.
    static void configure (State& state, const Parameters& p) noexcept;
    // Box-Muller from the room's stream.
    static RoomPoint thermalVelocity (State& state, double T) noexcept;
    // A MIDI pulse: the piston heads for `target` (kept in 1.35..5.6) for 1.45 s.
    static void movePiston (State& state, float target) noexcept;

    static double kineticEnergy (const State& state) noexcept;
    // Mean kinetic energy per molecule, 0 for an empty chamber.
    static double measure (const State& state) noexcept;
    static double pressure (const State& state) noexcept;
    // The two-dimensional Maxwell-Boltzmann density of speed v for mass m at temperature T.
    static double speedDensity (double v, double T, double m) noexcept;

    static EventBatch tick (State& state, const Parameters& p, float dt, int root, float timeScale) noexcept;

    // Roles. Entering the room or a change of mixture refills the chamber; a new width cancels a
    // MIDI pulse; a new count adds or removes molecules and leaves the others.
    static bool bind (RoomRefs<GasRoom> room, const Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<GasRoom> room) noexcept;
    // Notes from 36 to 84 compress from the set width down to 1.35.
    static void onNote (RoomRefs<GasRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
};

template <class Io, RecordOf<GasRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io.int32 (p.count, p.mixture);
    io (p.width, p.pistonSpeed, p.seedTemp, p.bathTemp, p.bath);
}

template <class Io, RecordOf<GasRoom::Molecule> M>
void describe (Io& io, M& m)
{
    io (m.x, m.y, m.vx, m.vy);
    io.check ((double) m.vx * m.vx + (double) m.vy * m.vy < 1e8);
    io.int32 (m.species);
    io.check (m.species == 0 || m.species == 1);
}

template <class Io, RecordOf<GasRoom::State> S>
void describe (Io& io, S& s)
{
    io.int32 (s.moleculeCount);
    io.check (s.moleculeCount >= 0 && s.moleculeCount <= GasRoom::capacity);
    io (s.pistonPosition);
    io.check (s.pistonPosition >= GasRoom::minWidth && s.pistonPosition <= GasRoom::maxWidth);
    io.kept (s.pistonPressure, [] (double v) { return v > 0.0 ? v : 0.0; }, [] (double v) { return v >= 0.0; });
    io (s.pistonWork, s.bathHeat);
    io.uint32 (s.random);
    io.check (s.random != 0);
    io (s.pistonTarget);
    io.check (s.pistonTarget >= GasRoom::minWidth && s.pistonTarget <= GasRoom::maxWidth);
    io (s.pistonPulseTime);
    io.check (s.pistonPulseTime >= 0.0f && s.pistonPulseTime <= GasRoom::pulseSeconds);
    io (s.refractory);
    if (! io.ok)
        return;

    for (int i = 0; i < s.moleculeCount && io.ok; ++i)
    {
        auto& m = s.molecules[(size_t) i];
        io (m);
        io.check (m.x >= 0.0f && m.x <= s.pistonPosition && m.y >= 0.0f && m.y <= GasRoom::chamberHeight);
    }
}
} // namespace kinetara
