#pragma once

#include "core/RecordDescription.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace kinetara
{
// Room 12: photons of one wavelength strike a photocathode; above the work function each may free
// an electron (with the quantum efficiency as probability) that crosses the gap against a
// retarding voltage and is collected or turned back. Energies in eV, wavelengths in nm, volts; the
// gap has unit length and the electron unit mass, so an electron of energy E starts at sqrt (2E)
// and the voltage is its deceleration.
struct PhotoRoom
{
    static constexpr int index = 12;

    struct Parameters
    {
        std::int32_t cathode = 0;     // Cesium, Sodium, Zinc, Copper, Custom
        float customW = 2.25f;        // eV, for Custom
        float wavelength = 405.0f;    // nm
        float V = 0.35f;              // retarding voltage; negative accelerates
        float efficiency = 0.85f;
        float flux = 4.0f;            // lamp photons per second
        std::int32_t spectrum = 1;    // Maximum energy, Uniform energy
        bool lamp = false;
    };

    enum SlotKind : std::uint8_t
    {
        freeSlot = 0,
        photon = 1,
        electron = 2,
    };

    // A photon on its way to the cathode or an electron crossing the gap.
    struct Slot
    {
        std::uint8_t kind = freeSlot;
        float age = 0.0f;             // s since launch (photon) or emission (electron)
        float y = 0.0f;               // height across the tube, -1.65..1.65
        float wavelength = 405.0f;
        float strength = 1.0f;
        float E = 0.0f;               // the electron's energy at emission
        float V = 0.0f;               // the retarding voltage at its emission
        float shown = 0.0f;           // s its flight lasts on screen
        std::uint8_t collected = 0;
    };

    static constexpr int slotCount = 24;

    struct State
    {
        std::array<Slot, slotCount> slots {};
        std::uint32_t random = 0x1EE7ACEA;
        float nextLamp = 0.0f;        // photons until the lamp's next one
        float meter = 0.0f;           // anode current meter, electrons per second
        std::uint32_t photons = 0, emitted = 0, collected = 0;
    };

    static constexpr RoomClock clock = RoomClock::shared;
    static constexpr EventKind firstKind = EventKind::photoPhoton;
    static constexpr EventKind lastKind = EventKind::photoBlocked;
    static constexpr RoomBounds bounds { -1.55f, 3.8f, -1.65f, 1.65f };
    static constexpr std::array<int, 1> commandCodes { 0 };
    static constexpr int snapshotGate = 24;

    static constexpr double hc = 1239.8419843320025;   // eV nm
    static constexpr float photonFlight = 0.19f;       // s from the lamp to the cathode
    static constexpr float meterDecay = 0.8f;          // s

    static double workFunction (const Parameters& p) noexcept;
    static double photonEnergy (double wavelength) noexcept { return hc / wavelength; }
    static double maxElectronEnergy (const Parameters& p) noexcept;
    static double thresholdWavelength (const Parameters& p) noexcept { return hc / workFunction (p); }
    // The collected rate at retarding voltage V while the lamp shines.
    static double currentAt (const Parameters& p, double V) noexcept;
    static double electronTransitTime (const Slot& slot) noexcept;
    // The fraction of the gap an electron has reached, for the view.
    static double electronPosition (const Slot& slot) noexcept;

    // A photon of the set wavelength into the first free slot; nothing when all are busy.
    static void firePhoton (State& state, const Parameters& p, float strength) noexcept;
    static EventBatch tick (State& state, const Parameters& p, float dt, int root) noexcept;

    // Roles. Entry restarts the room; parameter changes act on the next photon, and an electron in
    // flight keeps the voltage of its emission. A note fires a photon of strength 0.35 + 0.65
    // velocity, code 0 one of full strength.
    static bool bind (RoomRefs<PhotoRoom> room, const Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<PhotoRoom> room) noexcept;
    static void onNote (RoomRefs<PhotoRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<PhotoRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
};

template <class Io, RecordOf<PhotoRoom::Parameters> P>
void describe (Io& io, P& p)
{
    io.int32 (p.cathode);
    io (p.customW, p.wavelength, p.V, p.efficiency, p.flux);
    io.int32 (p.spectrum);
    io (p.lamp);
}

// A free slot stores only its kind.
template <class Io, RecordOf<PhotoRoom::Slot> S>
void describe (Io& io, S& s)
{
    io.kind (s.kind);
    if (! io.check (s.kind <= PhotoRoom::electron) || s.kind == PhotoRoom::freeSlot)
        return;
    io (s.age, s.y, s.wavelength, s.strength, s.E, s.V, s.shown);
    io.flags (s.collected);
    io.check (s.age >= 0.0f && std::abs (s.y) <= 1.66f && within (s.wavelength, 220.0f, 780.0f) && within (s.strength, 0.0f, 1.0f));
    if (s.kind == PhotoRoom::photon)
        io.check (s.age < PhotoRoom::photonFlight);
    else
        io.check (s.E > 0.0f && s.E < 6.0f && within (s.V, -2.0f, 7.0f) && within (s.shown, 0.12f, 0.95f) && s.shown > s.age
                  && (s.collected != 0) == (s.E > s.V));
}

template <class Io, RecordOf<PhotoRoom::State> S>
void describe (Io& io, S& s)
{
    io.uint32 (s.random);
    io (s.nextLamp, s.meter);
    io.count (s.photons, s.emitted, s.collected);
    io.check (s.random != 0 && within (s.nextLamp, -1.0f, 32.0f) && s.meter >= 0.0f && s.photons >= s.emitted && s.emitted >= s.collected);
    io (s.slots);
}
} // namespace kinetara
