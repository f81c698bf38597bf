#pragma once

#include "core/RecordDescription.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cstdint>

namespace kinetara
{
// Room 31: a two-step decay chain (parent, radioactive daughter, stable end) with accelerated
// half-lives. Single decays are drawn at random; each daughter's gamma goes through a detector
// cone, an optional shield and a dead-time counter. Beside the random nuclei the room keeps the
// expected (Bateman) populations.
struct DecayRoom
{
    static constexpr int index = 31;
    static constexpr int capacity = 384;   // nuclei in the sample at most

    struct Chain
    {
        const char* parent;
        const char* daughter;
        const char* stable;
        double parentHalfLife, daughterHalfLife;   // s
        double branching;                          // to the radioactive daughter
        double gammaEnergy;                        // keV
        double gammaYield;                         // per daughter decay
    };

    static constexpr std::array<Chain, 3> chains { {
        { "Mo-99", "Tc-99m", "Tc-99", 237418.56, 21624.12, 0.876, 140.511, 0.885 },
        { "Ba-140", "La-140", "Ce-140", 1101824.64, 145022.4, 1.0, 1596.21, 0.954 },
        { "Cs-137", "Ba-137m", "Ba-137", 947296036.8, 153.27, 0.9457, 661.657, 0.8989572096368212 },
    } };
    static constexpr std::array<const char*, 3> materialNames { "Clear path", "Aluminum", "Lead" };

    enum Material : std::int32_t { clearPath = 0, aluminium = 1, lead = 2 };
    enum Counter : std::int32_t { nonExtending = 0, extending = 1 };

    // What configure derives; rates per lab second.
    struct Counting
    {
        double parentConstant = 0.0;
        double daughterConstant = 0.0;
        double daughterHalfLife = 0.0;   // lab s
        double solidAngle = 0.0;         // fraction of all directions the detector covers
        double attenuation = 0.0;        // mu x thickness, along the axis
        double transmission = 1.0;       // mean over the cone
        double detectionFraction = 0.0;  // expected detector counts per gamma
    };

    struct Parameters
    {
        std::int32_t chain = 0;
        std::int32_t material = clearPath;
        std::int32_t counter = nonExtending;
        float halfLife = 8.0f;       // accelerated parent, lab s
        float distance = 3.4f;       // source to detector, cm
        float aperture = 4.5f;       // detector radius, cm
        float efficiency = 0.9f;
        float thickness = 0.0f;      // shield, mm
        float deadTime = 24.0f;      // ms
        std::int32_t sample = 128;   // parents at a restart
        std::int32_t addition = 24;  // parents per load
        std::int32_t seed = 27;
        bool stretch = false;
        // Derived by the binding's configure; not a parameter.
        Counting counting {};
    };

    struct State
    {
        std::int64_t runs = 0;   // restarts so far; 0 = never started
        std::uint32_t randomA = 1, randomB = 1;
        double waiting = 0.0;    // the exponential amount left before the next decay
        double labClock = 0.0;   // lab s
        double deadEnd = 0.0;    // lab s at which the counter is ready again
        std::uint64_t gammaCount = 0, detectedCount = 0, busyCount = 0, shieldedCount = 0;
        std::int32_t parentCount = 0, daughterCount = 0, stableCount = 0;
        double expectedParent = 0.0, expectedDaughter = 0.0, expectedStable = 0.0;
    };

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::decayParent;
    static constexpr EventKind lastKind = EventKind::decayLoad;
    static constexpr RoomBounds bounds { -2.3f, 2.05f, 0.0f, 0.0f };
    static constexpr std::array<int, 3> commandCodes { 0, 50, 51 };
    static constexpr int snapshotGate = 43;

    static const Chain& chainOf (const Parameters& p) noexcept;
    static Counting configure (const Parameters& p) noexcept;
    // Mass attenuation of a shield material at a gamma energy in keV, log-log between the table's
    // energies, times the density: 1/cm.
    static double attenuationCoefficient (int material, double keV) noexcept;
    static void restart (State& s, const Parameters& p) noexcept;
    static EventBatch tick (State& s, const Parameters& p, float dt, int root) noexcept;
    static OptionalEvent loadNuclei (State& s, int amount, int root) noexcept;
    static void clearStableProducts (State& s) noexcept;
    // The expected detector count rate, per lab second.
    static double expectedRate (const State& s, const Parameters& p) noexcept;

    // Roles. The binding reconfigures every call and restarts on entry, on a new chain, and
    // whenever the room has never run (even under a restored take). A note loads parents by its
    // velocity, C3 clears the products.
    static bool bind (RoomRefs<DecayRoom> room, Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<DecayRoom> room) noexcept { restart (room.state, room.parameters); }
    static void keepAcrossReset (const State& before, State& after) noexcept { after.runs = before.runs; }
    static void onNote (RoomRefs<DecayRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<DecayRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
};

template <class Io, RecordOf<DecayRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io.int32 (p.chain, p.material, p.counter);
    io (p.halfLife, p.distance, p.aperture, p.efficiency, p.thickness, p.deadTime);
    io.int32 (p.sample, p.addition, p.seed);
    io (p.stretch);
}

template <class Io, RecordOf<DecayRoom::State> S>
void describe (Io& io, S& s)
{
    io.count (s.runs);
    io.uint32 (s.randomA, s.randomB);
    io.check (s.randomA != 0 && s.randomB != 0);
    io (s.waiting, s.labClock, s.deadEnd);
    io.check (within (s.waiting, 0.0, 24.0) && s.labClock >= 0.0 && s.deadEnd >= 0.0 && s.deadEnd <= s.labClock + 0.281);
    io.count (s.gammaCount, s.detectedCount, s.busyCount, s.shieldedCount);
    io.check (s.gammaCount >= s.detectedCount && s.gammaCount >= s.busyCount && s.gammaCount >= s.shieldedCount);
    io.int32 (s.parentCount, s.daughterCount, s.stableCount);
    io.check (within (s.parentCount, 0, DecayRoom::capacity) && within (s.daughterCount, 0, DecayRoom::capacity)
              && within (s.stableCount, 0, DecayRoom::capacity)
              && s.parentCount + s.daughterCount + s.stableCount <= DecayRoom::capacity);
    io (s.expectedParent, s.expectedDaughter, s.expectedStable);
    io.check (s.expectedParent >= 0.0 && s.expectedDaughter >= 0.0 && s.expectedStable >= 0.0);
}
} // namespace kinetara
