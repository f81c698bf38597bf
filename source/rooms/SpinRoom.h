#pragma once

#include "core/RecordDescription.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cstdint>

namespace kinetara
{
// Room 33: spin-1/2 atoms from a polarised source through a first analyzer A with two arms (each
// can be shut) and a final analyzer B. Sequentially each atom is measured at A and B; coherently
// A's arms recombine with a path phase and an overlap before B, unless the path is tagged.
// Outcomes are drawn from the quantum probabilities; the atoms fly so that their clicks sound in
// time. Angles in degrees.
struct SpinRoom
{
    static constexpr int index = 33;
    static constexpr int maxAtoms = 64;

    using Vector = std::array<double, 3>;

    enum Layout : std::int32_t { sequential = 0, coherent = 1 };

    struct Analysis
    {
        Vector source { 0.0, 0.0, 1.0 };
        Vector first { 0.0, 0.0, 1.0 };
        Vector last { 0.0, 0.0, 1.0 };
        Vector outputVector { 0.0, 0.0, 1.0 };   // the state B sees
        double plusProbability = 0.5;            // P(+) at A
        double transmission = 1.0;               // through A's open arms
        double finalPlusProbability = 0.5;       // at B, of prepared atoms
        double finalMinusProbability = 0.5;
        bool pathsResolved = true;               // sequential statistics
    };

    struct Parameters
    {
        std::int32_t layout = sequential;
        float sourcePolar = 90.0f, sourceAzimuth = 0.0f;
        float firstPolar = 0.0f, firstAzimuth = 0.0f;
        float lastPolar = 90.0f, lastAzimuth = 0.0f;
        float purity = 1.0f;
        float phase = 0.0f;       // relative path phase
        float overlap = 1.0f;     // spatial overlap of the arms
        float rate = 3.5f;        // atoms per second from the continuous source
        std::int32_t burst = 4;   // atoms per trigger
        bool openUp = true, openDown = true;
        bool tag = false;         // which-path measurement
        bool autoSource = false;
        // Derived by the binding's configure; not a parameter.
        Analysis analysis {};
    };

    struct Atom
    {
        float progress = 0.0f;          // 0 at the source, 1 at B; negative while queued
        float transit = 0.84f;          // s for the whole path
        float plusProbability = 0.5f;   // P(+) at A
        std::int32_t firstOutcome = 0;  // recorded at A: +1, -1, 0 none
        std::int32_t finalOutcome = 0;  // +1, -1, 0 absorbed at a shut arm
        std::int32_t root = 0;          // note base
        std::uint8_t coherentLayout = 0;
        std::uint8_t whichArm = 1;
        std::uint8_t spare[2] {};
    };

    struct State
    {
        std::array<Atom, maxAtoms> atoms {};
        std::int32_t atomCount = 0;
        double accumulator = 0.0;       // of the continuous source, [0, 1)
        std::uint32_t random = 0x3F92E8D1;
        std::int64_t preparedCount = 0;
        std::int64_t firstPlusCount = 0, firstMinusCount = 0, blockedCount = 0, finalPlusCount = 0, finalMinusCount = 0;
    };

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::spinSource;
    static constexpr EventKind lastKind = EventKind::spinBDown;
    static constexpr RoomBounds bounds { -3.5f, 2.2f, -1.0f, 1.0f };
    static constexpr std::array<int, 3> commandCodes { 0, 53, 54 };
    static constexpr int snapshotGate = 45;

    static Vector unitVector (float polarDegrees, float azimuthDegrees) noexcept;
    static Analysis configure (const Parameters& p) noexcept;
    static EventBatch fireBurst (State& s, const Parameters& p, int count, int root, float strength) noexcept;
    static EventBatch tick (State& s, const Parameters& p, float dt, int root) noexcept;
    static void restart (State& s) noexcept { s = State {}; }

    // Roles. Every binding reconfigures; entry restarts. A note sends one atom with its cues
    // transposed by its distance from middle C.
    static bool bind (RoomRefs<SpinRoom> room, Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<SpinRoom> room) noexcept { restart (room.state); }
    static void onNote (RoomRefs<SpinRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<SpinRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
};

template <class Io, RecordOf<SpinRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io.int32 (p.layout);
    io (p.sourcePolar, p.sourceAzimuth, p.firstPolar, p.firstAzimuth, p.lastPolar, p.lastAzimuth, p.purity, p.phase, p.overlap, p.rate);
    io.int32 (p.burst);
    io (p.openUp, p.openDown, p.tag, p.autoSource);
}

template <class Io, RecordOf<SpinRoom::State> S>
void describe (Io& io, S& s)
{
    io.int32 (s.atomCount);
    io.check (within (s.atomCount, 0, SpinRoom::maxAtoms));
    io.phase (s.accumulator);
    io.uint32 (s.random);
    io.check (s.random != 0);
    io.count (s.preparedCount, s.firstPlusCount, s.firstMinusCount, s.blockedCount, s.finalPlusCount, s.finalMinusCount);
    io.check (s.preparedCount >= s.firstPlusCount && s.preparedCount >= s.firstMinusCount && s.preparedCount >= s.blockedCount
              && s.preparedCount >= s.finalPlusCount && s.preparedCount >= s.finalMinusCount);
    if (! io.ok)
        return;
    for (int i = 0; i < s.atomCount; ++i)
    {
        auto& a = s.atoms[(size_t) i];
        io (a.progress, a.transit, a.plusProbability);
        io.check (a.progress >= -1.96f && a.progress < 1.0f && within (a.transit, 0.65f, 1.09f) && within (a.plusProbability, 0.0f, 1.0f));
        io.int32 (a.firstOutcome, a.finalOutcome, a.root);
        io.check (within (a.firstOutcome, -1, 1) && within (a.finalOutcome, -1, 1) && within (a.root, -24, 35));
        io.flags (a.coherentLayout, a.whichArm);
    }
}
} // namespace kinetara
