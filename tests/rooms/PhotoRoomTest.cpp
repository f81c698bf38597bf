/*
 * Runs the photocell room at a fixed step and checks what it reports against the physics: which
 * photons free electrons, which electrons reach the collector and what current flows. The cell
 * helper builds a set of parameters, and fire sends photons through the room and counts its events
 * by kind. Other tests call the formulas directly, or compare whole states by digest, so that an
 * unwanted change in a state shows up. The last test writes a running state, reads it back and
 * then checks that damaged copies are refused.
 */
#include "rooms/PhotoRoom.h"
#include "state/StateDigest.h"

#include <gtest/gtest.h>

#include <map>

namespace kinetara::test
{
namespace
{
    // At 360 steps a second, the 36 ticks between photons in fire last 0.1 s; a different step
    // would change that spacing.
    constexpr float dt = 1.0f / 360.0f;

    // Sets the four values the cases vary and leaves the lamp, flux and efficiency at their
    // defaults. A positive V holds electrons back and a negative one pulls them over; spectrum 0
    // gives them all the maximum energy, 1 spreads the energies uniformly.
    PhotoRoom::Parameters cell (int cathode, float wavelength, float V, int spectrum)
    {
        PhotoRoom::Parameters p;
        p.cathode = cathode;
        p.wavelength = wavelength;
        p.V = V;
        p.spectrum = spectrum;
        return p;
    }

    // Fires `photons` one at a time, 0.1 s apart, and ticks until all have ended; counts each kind.
    std::map<int, int> fire (const PhotoRoom::Parameters& p, int photons, PhotoRoom::State& s)
    {
        std::map<int, int> heard;
        // The extra 720 ticks let the last flights end. With 40 photons the last is fired at tick
        // 1404 of 2160, which leaves 756 ticks, or 2.1 s.
        for (int i = 0; i < photons * 36 + 720; ++i)
        {
            if (i % 36 == 0 && i / 36 < photons)
                PhotoRoom::firePhoton (s, p, 1.0f);
            const auto batch = PhotoRoom::tick (s, p, dt, 0);
            for (int e = 0; e < batch.count; ++e)
                ++heard[batch.events[(size_t) e].kind];
        }
        return heard;
    }

    std::uint64_t digestOf (const PhotoRoom::State& s)
    {
        StateDigest digest;
        digest.add (s);
        return digest.result();
    }
} // namespace

TEST (PhotoRoom, WhatThePhotonsFree)
{
    constexpr int arrival = kindNumber (EventKind::photoPhoton), emit = kindNumber (EventKind::photoEmit),
                  collect = kindNumber (EventKind::photoCollect), back = kindNumber (EventKind::photoBlocked);
    struct Case
    {
        const char* what;
        PhotoRoom::Parameters p;
        float efficiency;
        // Both of the last two are false when the electrons split between the two ends, and also
        // when none is freed.
        bool emits, allCollected, allTurnedBack;
    };
    // At 405 nm a photon carries about 3.06 eV and cesium keeps 2.1, so at most 0.961 is left: V
    // 0.35 lets such an electron through and V 1.0 stops it. At 300 nm the maximum is about 2.03,
    // so under V 0.9 uniform energies fall on both sides.
    const Case cases[] {
        { "copper at 405 nm: below threshold", cell (3, 405.0f, 0.35f, 1), 1.0f, false, false, false },
        { "cesium at 405 nm, V 0.35, maximum energy", cell (0, 405.0f, 0.35f, 0), 0.85f, true, true, false },
        { "an accelerating voltage, uniform energies", cell (0, 300.0f, -0.5f, 1), 0.85f, true, true, false },
        { "V above the maximum energy", cell (0, 405.0f, 1.0f, 1), 0.85f, true, false, true },
        { "efficiency 0", cell (0, 300.0f, 0.35f, 1), 0.0f, false, false, false },
        { "uniform energies under V: some of each", cell (0, 300.0f, 0.9f, 1), 1.0f, true, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto p = c.p;
        p.efficiency = c.efficiency;
        PhotoRoom::State s;
        // Not const, because reading a kind that was never heard inserts it with count 0.
        auto heard = fire (p, 40, s);
        EXPECT_EQ (heard[arrival], 40);
        EXPECT_EQ (heard[emit] > 0, c.emits);
        // Holds only once no electron is still in flight, which is why fire runs on after the last
        // photon.
        EXPECT_EQ (heard[collect] + heard[back], heard[emit]);
        // Without the test of emits, a case that frees nothing would compare 0 with 0 and pass for
        // all collected.
        EXPECT_EQ (c.allCollected, c.emits && heard[collect] == heard[emit]);
        EXPECT_EQ (c.allTurnedBack, c.emits && heard[back] == heard[emit]);
        EXPECT_EQ (s.photons, 40u);
        EXPECT_EQ (s.emitted, (std::uint32_t) heard[emit]);
        EXPECT_EQ (s.collected, (std::uint32_t) heard[collect]);
    }
    EXPECT_NEAR (PhotoRoom::maxElectronEnergy (cell (0, 405.0f, 0.35f, 0)), 0.961, 0.001);
}

TEST (PhotoRoom, ThePhotocurrentAndTheTubesGeometry)
{
    const auto uniform = cell (0, 405.0f, 0.35f, 1);
    const double emax = PhotoRoom::maxElectronEnergy (uniform), full = 4.0 * 0.85;
    EXPECT_NEAR (PhotoRoom::currentAt (uniform, 0.0), full, 1e-6);
    // With uniform energies, half of the electrons have more than half the maximum, so the current
    // falls linearly from 3.4 to 1.7 here and to 0 at emax.
    EXPECT_NEAR (PhotoRoom::currentAt (uniform, emax / 2.0), full / 2.0, 1e-6);
    EXPECT_NEAR (PhotoRoom::currentAt (uniform, -2.0), full, 1e-6);
    EXPECT_EQ (PhotoRoom::currentAt (uniform, emax), 0.0);
    // With a single energy the current is a step instead: 0.9 is still below 0.961, so nothing is
    // lost yet.
    EXPECT_NEAR (PhotoRoom::currentAt (cell (0, 405.0f, 0.35f, 0), 0.9), full, 1e-6);
    EXPECT_EQ (PhotoRoom::currentAt (cell (3, 405.0f, -2.0f, 0), -2.0), 0.0);
    EXPECT_NEAR (PhotoRoom::thresholdWavelength (cell (0, 405.0f, 0.0f, 0)), 590.4, 0.1);

    // An electron that crosses ends at the collector; one turned back returns to the cathode.
    PhotoRoom::Slot crossing;
    crossing.kind = PhotoRoom::electron;
    crossing.E = 1.0f;
    crossing.V = 0.5f;
    crossing.collected = 1;
    // The time of the whole flight in seconds; the ages below are its start, middle and end.
    crossing.shown = 0.5f;
    PhotoRoom::Slot returning = crossing;
    // An energy of 1 against 2 across the whole gap is used up half-way, so this electron turns at
    // 0.5 and is back at 0 when its time ends.
    returning.V = 2.0f;
    returning.collected = 0;
    for (const float age : { 0.0f, 0.25f, 0.5f })
    {
        crossing.age = returning.age = age;
        const double crossed = PhotoRoom::electronPosition (crossing);
        if (age == 0.25f)
            EXPECT_TRUE (crossed > 0.5 && crossed < 1.0) << crossed;   // decelerating: past half-way at half the time
        else
            EXPECT_NEAR (crossed, age / 0.5f, 1e-6) << age;
        EXPECT_NEAR (PhotoRoom::electronPosition (returning), age == 0.25f ? 0.5 : 0.0, 1e-6) << age;   // 1 / (2 V) at the top
    }
}

TEST (PhotoRoom, ATwentyFifthPhotonIsDropped)
{
    PhotoRoom::State s;
    const PhotoRoom::Parameters p;
    // The strength 0.5 marks these photons: one that took over a slot with strength 1 would change
    // the digest.
    for (int i = 0; i < PhotoRoom::slotCount; ++i)
        PhotoRoom::firePhoton (s, p, 0.5f);
    const auto full = digestOf (s);
    PhotoRoom::firePhoton (s, p, 1.0f);
    EXPECT_EQ (digestOf (s), full);   // not even a draw

    // The lamp's photon is lost too, but its next gap is drawn.
    auto lit = p;
    lit.lamp = true;
    PhotoRoom::tick (s, lit, dt, 0);
    EXPECT_GT (s.nextLamp, 0.0f);
    for (const auto& slot : s.slots)
        EXPECT_EQ (slot.strength, 0.5f);
}

TEST (PhotoRoom, SnapshotBlockKeepsFlightsAndRefusesWhatCannotBe)
{
    PhotoRoom::State flying;
    auto p = cell (0, 300.0f, 0.5f, 1);
    p.lamp = true;
    p.flux = 14.0f;
    // About 2.2 s under the lamp, so that the written state comes from a run and not from a fresh
    // record.
    for (int i = 0; i < 800; ++i)
        PhotoRoom::tick (flying, p, dt, 0);
    ASSERT_GT (flying.emitted, 0u);

    StateWriter writer;
    writer.record (flying, stateFormatVersion);
    ASSERT_TRUE (writer.ok);
    PhotoRoom::State read;
    const auto data = writer.getData();
    StateReader reader (data);
    EXPECT_TRUE (reader.record (read, stateFormatVersion));
    EXPECT_EQ (digestOf (read), digestOf (flying));

    const struct
    {
        const char* what;
        // Each function breaks one rule of a state that was just written successfully. In the last
        // two cases an electron of energy 0.5 is marked as collected against V 0.6, and one has
        // age 0.3 in a flight of 0.2.
        void (*damage) (PhotoRoom::State&);
    } cases[] {
        { "generator at 0", [] (PhotoRoom::State& s) { s.random = 0; } },
        { "more collected than emitted", [] (PhotoRoom::State& s) { s.collected = s.emitted + 1; } },
        { "slot kind 3", [] (PhotoRoom::State& s) { s.slots[5].kind = 3; } },
        { "a photon past the cathode", [] (PhotoRoom::State& s) { s.slots[0] = { PhotoRoom::photon, 0.19f }; } },
        { "a wavelength off the strip", [] (PhotoRoom::State& s) { s.slots[0] = { PhotoRoom::photon, 0.1f, 0.0f, 200.0f }; } },
        { "an electron collected against its voltage",
          [] (PhotoRoom::State& s) { s.slots[0] = { PhotoRoom::electron, 0.1f, 0.0f, 405.0f, 1.0f, 0.5f, 0.6f, 0.2f, 1 }; } },
        { "an electron past its flight",
          [] (PhotoRoom::State& s) { s.slots[0] = { PhotoRoom::electron, 0.3f, 0.0f, 405.0f, 1.0f, 0.5f, 0.2f, 0.2f, 1 }; } },
    };
    for (const auto& c : cases)
    {
        // A fresh copy and a fresh writer for each case, so a refusal can only come from that
        // case's own damage.
        auto damaged = flying;
        c.damage (damaged);
        StateWriter refused;
        refused.record (damaged, stateFormatVersion);
        EXPECT_FALSE (refused.ok) << c.what;
    }
}
} // namespace kinetara::test
