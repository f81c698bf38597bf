#pragma once

#include "core/RecordOf.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace kinetara
{
// Room 23: an axially symmetric lens (a point mass or a Plummer sphere) between the observer and a
// small source. The room solves the lens equation for the images, their magnifications, parities
// and Fermat delays; a flash of the source sounds the images one after the other in the order of
// their delays, stretched to a listenable preview. Sky angles are in milliarcseconds (mas).
struct GravlensRoom
{
    static constexpr int index = 23;
    static constexpr int snapshotGate = 35;

    struct Parameters
    {
        std::int32_t profile = 0;   // 0 point mass, 1 Plummer sphere
        float sourceX = 0.78f, sourceY = -0.31f;
        float lensX = 0.0f, lensY = 0.0f;
        float mass = 1.5f;          // solar masses
        float distance = 8.0f;      // of the source, kpc
        float fraction = 0.5f;      // D_l / D_s
        float core = 0.27f;         // Einstein radii
        float size = 0.115f;        // source sigma, mas
        float field = 3.4f;         // angular field radius, mas
        float echo = 0.24f;         // preview seconds per Fermat unit
        bool guides = true;         // display only
    };

    struct Image
    {
        float x = 0.0f, y = 0.0f;     // mas
        double magnification = 0.0;   // signed; infinite on a critical curve
        double delay = 0.0;           // Fermat, dimensionless
        std::int32_t type = 0;        // 0 minimum, 1 saddle, 2 maximum
    };

    struct Images
    {
        std::array<Image, 3> images {};
        std::int32_t count = 0;
        double einsteinAngle = 0.0;   // mas
        double ringRadius = 0.0;      // mas
        double causticRadius = 0.0;   // mas; 0 for the point lens or a core of 1 or more
        double delaySpread = 0.0;     // microseconds
        bool onAxis = false;          // the source sits on the lens axis and forms a ring
    };
    using View = Images;

    struct Arrival
    {
        float x = 0.0f, y = 0.0f;     // field radii
        float delay = 0.0f;           // seconds to go
        float strength = 0.0f;
        std::int32_t note = 0;
        std::int32_t type = 0;
    };

    static constexpr int maxArrivals = 18;

    struct State
    {
        std::array<Arrival, maxArrivals> arrivals {};
        std::array<std::int32_t, 3> arrived {};   // per image type
        std::int32_t pending = 0;
        std::int32_t flashes = 0;
    };

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::gravlensFlash;
    static constexpr EventKind lastKind = EventKind::gravlensRing;
    static constexpr RoomBounds bounds { -4.2f, 4.2f, -2.7f, 2.7f };
    static constexpr std::array<int, 1> commandCodes { 0 };

    static constexpr double firstArrival = 0.105;   // s after the flash
    static constexpr double longestEcho = 6.0;      // s

    struct SkyPoint
    {
        double x = 0.0, y = 0.0;
    };

    // The Einstein angle in mas.
    static double measure (const Parameters& p) noexcept;

    // The lens equation for one scene, its terms worked out once: the panel maps every pixel
    // of its image through it.
    struct LensMap
    {
        LensMap (const Parameters& p, double thetaE) noexcept
            : lensX (p.lensX), lensY (p.lensY), core (p.profile > 0 ? (double) p.core * (double) p.core : 0.0),
              inverseThetaSquared (1.0 / (thetaE * thetaE))
        {
        }

        SkyPoint toSource (SkyPoint p) const noexcept
        {
            const double dx = p.x - lensX, dy = p.y - lensY;
            const double s = core + (dx * dx + dy * dy) * inverseThetaSquared;
            if (s < 1e-16)
                return { 1e6, 1e6 };
            const double k = 1.0 - 1.0 / s;
            return { lensX + dx * k, lensY + dy * k };
        }

        // 0 minimum, 1 saddle, 2 maximum.
        int imageTypeAt (SkyPoint p) const noexcept;

        double lensX, lensY, core, inverseThetaSquared;
    };
    static Images solveImages (const Parameters& p) noexcept;
    static EventBatch flashSource (State& state, const Parameters& p, int noteBase, double brightness) noexcept;
    static EventBatch tick (State& state, const Parameters& p, float dt, int root) noexcept;

    // Roles. Entry restarts the room (no arrivals pending); a note flashes the source about its
    // pitch, code 0 at the root at full brightness.
    static bool bind (RoomRefs<GravlensRoom> room, const Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<GravlensRoom> room) noexcept { room.state = State {}; }
    static void onNote (RoomRefs<GravlensRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<GravlensRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
    static void display (const Parameters& p, const State&, Images& view) noexcept { view = solveImages (p); }
};

template <class Io, RecordOf<GravlensRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io.int32 (p.profile);
    io (p.sourceX, p.sourceY, p.lensX, p.lensY, p.mass, p.distance, p.fraction, p.core, p.size, p.field, p.echo, p.guides);
}

template <class Io, RecordOf<GravlensRoom::State> S>
void describe (Io& io, S& s)
{
    io.int32 (s.pending);
    io.check (s.pending >= 0 && s.pending <= GravlensRoom::maxArrivals);
    io.uint32 (s.flashes);
    for (auto& n : s.arrived)
        io.uint32 (n);
    if (! io.ok)
        return;
    for (int i = 0; i < s.pending; ++i)
    {
        auto& a = s.arrivals[(size_t) i];
        io (a.x, a.y, a.delay, a.strength);
        io.check (a.delay > 0.0f && a.delay <= 6.11f && a.strength >= 0.0f && a.strength <= 5.0f);
        io.int32 (a.note);
        io.check (a.note >= 0 && a.note <= 127);
        io.kind (a.type);
        io.check (a.type >= 0 && a.type <= 2);
        if (! io.ok)
            return;
    }
}
} // namespace kinetara
