/*
 * Follows photons from the lamp or a note to the cathode, and the electrons they free to the anode
 * or back, with a sound event at each arrival, emission and end of flight. firePhoton claims a
 * free slot; tick ages the slots, turns an arriving photon into an electron in the same slot, and
 * frees it when the flight is over. Lamp, notes and commands share one pool of slots, so a photon
 * is dropped when none is free.
 */
#include "rooms/PhotoRoom.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
namespace
{
    constexpr double workFunctions[] { 2.1, 2.36, 4.3, 4.7 };

    SoundEvent photoEvent (EventKind kind, float x, float y, float energy, int note) noexcept
    {
        auto e = makeRoomEvent (kind, x, y, energy, note);
        e.speed = energy;
        return e;
    }

    // The first free slot, or null.
    PhotoRoom::Slot* firstFree (PhotoRoom::State& state) noexcept
    {
        for (auto& slot : state.slots)
            if (slot.kind == PhotoRoom::freeSlot)
                return &slot;
        return nullptr;
    }
} // namespace

double PhotoRoom::workFunction (const Parameters& p) noexcept
{
    // Custom, and any index past the table.
    return p.cathode >= 0 && p.cathode < 4 ? workFunctions[p.cathode] : (double) p.customW;
}

double PhotoRoom::maxElectronEnergy (const Parameters& p) noexcept
{
    return std::max (0.0, photonEnergy (p.wavelength) - workFunction (p));
}

double PhotoRoom::currentAt (const Parameters& p, double V) noexcept
{
    const double emax = maxElectronEnergy (p);
    if (emax <= 0.0 || V >= emax)
        return 0.0;
    const double rate = (double) p.flux * (double) p.efficiency;
    // With energies uniform from 0 to emax, the share above V is 1 - V / emax. The defaults give
    // emax of about 0.96 and a rate of 3.4, so at 0.35 V about 2.16 electrons per second arrive.
    return p.spectrum == 1 ? rate * std::clamp (1.0 - V / emax, 0.0, 1.0) : rate;
}

double PhotoRoom::electronTransitTime (const Slot& slot) noexcept
{
    const double E = slot.E, V = slot.V;
    // Solves sqrt (2E) t - V t^2 / 2 = 1 in a form that does not divide by V, so V = 0 works. In
    // the other branch V is at least E, which is above zero for an emitted electron.
    if (slot.collected)
        return 2.0 / (std::sqrt (2.0 * (E - V)) + std::sqrt (2.0 * E));
    return 2.0 * std::sqrt (2.0 * E) / V;   // out and back
}

double PhotoRoom::electronPosition (const Slot& slot) noexcept
{
    const double tau = electronTransitTime (slot) * std::min (1.0, (double) slot.age / (double) slot.shown);
    return std::clamp (std::sqrt (2.0 * (double) slot.E) * tau - (double) slot.V * tau * tau / 2.0, 0.0, 1.0);
}

void PhotoRoom::firePhoton (State& state, const Parameters& p, float strength) noexcept
{
    auto* slot = firstFree (state);
    if (slot == nullptr)
        return;
    *slot = Slot {};
    slot->kind = photon;
    slot->wavelength = p.wavelength;
    slot->strength = strength;
    slot->y = (float) (uniformOpen (state.random) * 3.3 - 1.65);
}

EventBatch PhotoRoom::tick (State& state, const Parameters& p, float dt, int root) noexcept
{
    EventBatch batch;
    if (p.lamp && p.flux > 0.0f)
    {
        state.nextLamp -= p.flux * dt;
        if (state.nextLamp <= 0.0f)
        {
            firePhoton (state, p, 1.0f);
            // nextLamp counts expected photons, not seconds, so a flux change takes effect within
            // the running gap. Adding instead of assigning carries the overshoot into the next
            // gap.
            state.nextLamp += (float) -std::log (uniformOpen (state.random));   // exponential gaps
        }
    }

    state.meter *= std::exp (-dt / meterDecay);
    for (auto& slot : state.slots)
        if (slot.kind != freeSlot)
            slot.age += dt;

    const double W = workFunction (p);
    for (auto& slot : state.slots)
    {
        if (slot.kind != photon || slot.age < photonFlight)
            continue;
        ++state.photons;
        append (batch, photoEvent (EventKind::photoPhoton, -1.55f, slot.y, 2.7f * slot.strength, root + 72));
        // The wavelength dates from the firing, while cathode, efficiency, spectrum and voltage
        // are those at arrival.
        const double emax = photonEnergy (slot.wavelength) - W;
        // The efficiency is drawn for only the photons that could free an electron.
        if (emax <= 0.0 || uniformOpen (state.random) > (double) p.efficiency)
        {
            slot = Slot {};
            continue;
        }
        slot.kind = electron;
        // The time past the arrival carries over: a photon at age 0.20 becomes an electron of age
        // 0.01.
        slot.age -= photonFlight;
        slot.E = (float) (p.spectrum == 1 ? uniformOpen (state.random) * emax : emax);
        slot.V = p.V;
        slot.collected = slot.V < slot.E ? 1 : 0;
        slot.shown = (float) std::clamp (0.42 * electronTransitTime (slot), 0.12, 0.95);
        ++state.emitted;
        const int note = root + 58 + (int) std::round (std::min (7.0 * slot.E, 16.0));
        append (batch, photoEvent (EventKind::photoEmit, -1.55f, slot.y, 3.8f * slot.strength, note));
    }

    for (auto& slot : state.slots)
    {
        if (slot.kind != electron || slot.age < slot.shown)
            continue;
        if (slot.collected)
        {
            append (batch, photoEvent (EventKind::photoCollect, 3.8f, slot.y, 5.0f * slot.strength, root + 67));
            // 1.25 is 1 / meterDecay, so a steady three electrons per second settles the meter
            // around 3.
            state.meter += 1.25f;
            ++state.collected;
        }
        else
        {
            append (batch, photoEvent (EventKind::photoBlocked, -1.55f, slot.y, 3.4f * slot.strength, root + 45));
        }
        slot = Slot {};
    }
    return batch;
}

bool PhotoRoom::bind (RoomRefs<PhotoRoom>, const Parameters&, BindingCall call) noexcept
{
    return call.entered && ! call.keepState;
}

void PhotoRoom::restart (RoomRefs<PhotoRoom> room) noexcept
{
    // The random state returns to its seed too, so each restart repeats the same draws.
    room.state = State {};
}

void PhotoRoom::onNote (RoomRefs<PhotoRoom> room, int, float velocity, int, ShortEventBatch&) noexcept
{
    // Writes nothing to the batch: the sounds come from tick, the first one when the photon has
    // flown for 0.19 s.
    firePhoton (room.state, room.parameters, 0.35f + 0.65f * velocity);
}

void PhotoRoom::onCommand (RoomRefs<PhotoRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    if (command.code == 0)
        onNote (room, 60, 1.0f, command.root, out);
}
} // namespace kinetara
