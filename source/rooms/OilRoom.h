#pragma once

#include "core/RecordDescription.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cstdint>

namespace kinetara
{
// Room 25: a charged oil droplet between two horizontal plates at its terminal velocity under
// gravity, buoyancy, Stokes drag with the slip correction and the field, with optional thermal
// steps. Two detector heights time a fall with the field off and a rise with it on; from both the
// radius and the charge are estimated. Chamber units are mm, heights from the mid-plane.
struct OilRoom
{
    static constexpr int index = 25;

    struct Parameters
    {
        float radius = 1.4f;          // micrometres
        float charge = 3.0f;          // excess electrons of a new droplet
        float voltage = 900.0f;       // upper plate relative to the lower, V
        float gap = 2.0f;             // plate separation, mm
        float pressure = 101.325f;    // kPa
        float viscosity = 18.3f;      // micropascal seconds
        float lowGate = -0.64f;       // lower detector, fraction of the half gap
        float highGate = 0.64f;       // upper detector
        float speed = 5.0f;           // chamber seconds per second
        bool field = true;            // the field in free releases
        bool slip = true;
        bool brownian = true;
        bool reveal = false;          // drawn only
    };

    struct Dynamics
    {
        double W = 0.0;               // effective weight, N
        double b = 0.0;               // drag coefficient, N s/m
        double E = 0.0;               // field, V/m
        double velocity = 0.0;        // terminal, mm/s, positive upward
        double diffusion = 0.0;       // mm^2/s
        double cunningham = 1.0;
    };

    struct Record
    {
        float duration = 0.0f;        // s; 0 = none
        float velocity = 0.0f;        // mm/s, negative when falling
        float field = 0.0f;           // V/m
        float pressure = 0.0f;
        float viscosity = 0.0f;
        float radius = 0.0f;
        bool slip = false;
    };

    struct Estimate
    {
        double radius = 0.0;          // micrometres
        double charge = 0.0;          // coulombs
        bool radiusValid = false;
        bool chargeValid = false;
    };

    enum Mode : std::int32_t
    {
        freeRelease = 0,
        fallTrial = 1,
        riseTrial = 2,
    };

    enum Phase : std::int32_t
    {
        waiting = 0,
        timing = 1,
        complete = 2,
        voided = 3,
    };

    static constexpr std::uint32_t randomStart = 0x6F15E237;
    static constexpr int maxElectrons = 25;

    struct State
    {
        float x = 0.0f, y = 0.0f;     // mm
        std::int32_t mode = freeRelease;
        Parameters conditions {};     // at the release
        Record fall {}, rise {};
        double time = 0.0;            // chamber s since the release
        double trialStart = 0.0;
        double lastLower = -1.0, lastUpper = -1.0;
        std::uint32_t random = randomStart;
        std::int32_t charge = 3;
        std::int32_t phase = waiting;
        bool moving = false, out = false;
    };

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::oilRelease;
    static constexpr EventKind lastKind = EventKind::oilPlate;
    static constexpr RoomBounds bounds { -3.6f, 3.6f, -2.7f, 2.7f };
    static constexpr std::array<int, 7> commandCodes { 0, 31, 32, 33, 34, 35, 36 };
    static constexpr int snapshotGate = 37;

    static Dynamics dropletDynamics (const Parameters& p, int charge, bool fieldOn) noexcept;
    static SoundEvent releaseDroplet (State& state, const Parameters& p, int mode, RoomPoint point, int root) noexcept;
    static OptionalEvent changeCharge (State& state, int step, int root) noexcept;
    static EventBatch tick (State& state, const Parameters& p, float dt, int root) noexcept;
    static Estimate estimateDroplet (const State& state) noexcept;
    // The room position of a chamber point with plates `gap` mm apart.
    static RoomPoint roomPoint (double x, double y, double gap) noexcept;

    // Roles. Entry restarts the room. A note chooses by its pitch class: C times a fall, D a rise,
    // E adds an electron, F removes one, any other releases a free droplet.
    static bool bind (RoomRefs<OilRoom> room, const Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<OilRoom> room) noexcept;
    static void onNote (RoomRefs<OilRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<OilRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
};

template <class Io, RecordOf<OilRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io (p.radius, p.charge, p.voltage, p.gap, p.pressure, p.viscosity, p.lowGate, p.highGate, p.speed);
    io (p.field, p.slip, p.brownian, p.reveal);
}

template <class Io, RecordOf<OilRoom::Record> R>
void describe (Io& io, R& r)
{
    io (r.duration, r.velocity, r.field, r.pressure, r.viscosity, r.radius, r.slip);
    io.check (r.duration >= 0.0f);
    if (r.duration != 0.0f)
        io.check (within (r.pressure, 21.99f, 120.01f) && within (r.viscosity, 12.99f, 25.01f) && within (r.radius, 0.39f, 3.01f));
}

template <class Io, RecordOf<OilRoom::State> S>
void describe (Io& io, S& s)
{
    io (s.x, s.y);
    io.check (std::abs (s.x) <= 1.151f && std::abs (s.y) <= 3.001f);
    io.kind (s.mode);
    io.check (s.mode >= OilRoom::freeRelease && s.mode <= OilRoom::riseTrial);
    io (s.time, s.trialStart);
    io.check (s.trialStart >= 0.0 && s.time >= s.trialStart);
    io.uint32 (s.random);
    io.check (s.random != 0);
    io.int32 (s.charge);
    io.check (std::abs (s.charge) <= OilRoom::maxElectrons);
    io.int32 (s.phase);
    io.check (s.phase >= OilRoom::waiting && s.phase <= OilRoom::voided);
    io (s.moving, s.out, s.lastLower, s.lastUpper);
    auto& c = s.conditions;
    io (c.radius, c.charge, c.voltage, c.gap, c.pressure, c.viscosity, c.lowGate, c.highGate, c.speed);
    io.check (within (c.radius, 0.39f, 3.01f) && std::abs (c.voltage) <= 1800.1f && within (c.gap, 0.69f, 6.01f)
              && within (c.pressure, 21.99f, 120.01f) && within (c.viscosity, 12.99f, 25.01f) && within (c.lowGate, -0.95f, -0.09f)
              && within (c.highGate, 0.09f, 0.95f));
    io (c.field, c.slip, c.brownian, c.reveal);
    io (s.fall, s.rise);
}
} // namespace kinetara
