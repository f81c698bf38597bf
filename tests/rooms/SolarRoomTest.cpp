#include "rooms/Laboratory.h"
#include "rooms/SolarRoom.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>

namespace kinetara::test
{
namespace
{
    constexpr float dt = 1.0f / 360.0f;

    SolarRoom::Parameters configured (SolarRoom::Parameters p = {})
    {
        SolarRoom::configure (p.rates, p);
        return p;
    }

    struct Heard
    {
        std::multiset<int> planetNotes, moonNotes;
        std::set<std::string> moons;   // names of the moons heard
    };

    // Ticks from the start phases and collects what sounds.
    Heard listen (const SolarRoom::Parameters& p, double seconds, int root = 0)
    {
        SolarRoom::State s;
        SolarRoom::restart (s);
        Heard heard;
        for (int i = 0; i < (int) (seconds * 360.0); ++i)
        {
            const auto batch = SolarRoom::tick (s, p, dt, root);
            for (int e = 0; e < batch.count; ++e)
            {
                const auto& event = batch.events[(size_t) e];
                if (event.kind == kindNumber (EventKind::solarPlanet))
                    heard.planetNotes.insert (event.note);
                else
                    heard.moonNotes.insert (event.note);
            }
        }
        for (int j = 0; j < SolarRoom::moonCount; ++j)
            if (heard.moonNotes.count (SolarRoom::noteOf (p, SolarRoom::planetCount + j, root)) > 0
                && SolarRoom::moonAudible (p, j))
                heard.moons.insert (SolarRoom::moons[(size_t) j].name);
        return heard;
    }
} // namespace

TEST (SolarRoom, GeometryAndClocksMatchTheirTables)
{
    EXPECT_NEAR (SolarRoom::orbitRadius (0), 0.44, 1e-12);
    EXPECT_NEAR (SolarRoom::orbitRadius (7), 2.53, 1e-12);
    SolarRoom::State s;
    SolarRoom::restart (s);
    EXPECT_NEAR (s.planetPhases[0], 0.4855333, 1e-7);

    // Musical: Mercury 2.12 s, Earth 3.25 s, Neptune 15.03 s a turn; sidereal Earth 15.22 s.
    const auto musical = configured();
    EXPECT_NEAR (1.0 / musical.rates.planetRate[0], 2.12, 0.01);
    EXPECT_NEAR (1.0 / musical.rates.planetRate[2], 3.25, 0.01);
    EXPECT_NEAR (1.0 / musical.rates.planetRate[7], 15.03, 0.01);
    SolarRoom::Parameters sidereal;
    sidereal.sidereal = true;
    EXPECT_NEAR (1.0 / configured (sidereal).rates.planetRate[2], 15.22, 0.01);

    // The gate's phase puts the planet on the gate's ray: a planet at its gate phase lies at the
    // gate's true longitude (y down).
    SolarRoom::Parameters gated;
    gated.gate = 123.0f;
    gated = configured (gated);
    for (int i = 0; i < SolarRoom::planetCount; ++i)
    {
        const auto at = SolarRoom::planetPosition (i, gated.rates.gatePhase[(size_t) i], 1.0);
        EXPECT_NEAR (std::atan2 (-at.y, at.x) * 180.0 / std::numbers::pi, 123.0, 1e-6) << SolarRoom::planets[(size_t) i].name;
    }
}

TEST (SolarRoom, GatesAreCrossedInBothDirections)
{
    struct Case
    {
        double previous, current, gate;
        bool crossed;
    };
    const Case cases[] {
        { 0.2, 0.3, 0.25, true },      // forwards through the gate
        { 0.98, 1.01, 0.0, true },     // forwards through the wrap
        { 0.3, 0.2, 0.25, true },      // backwards: the ceil branch
        { 0.02, -0.01, 0.0, true },    // backwards through the wrap
        { 0.3, 0.4, 0.25, false },
        { 0.4, 0.3, 0.25, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (crossesPhaseGate (c.previous, c.current, c.gate), c.crossed) << c.previous << " -> " << c.current;

    // Triton runs backwards and still sounds.
    SolarRoom::Parameters p;
    p.focus = 7;
    p = configured (p);
    EXPECT_LT (p.rates.moonRate[11], 0.0);
    EXPECT_EQ (listen (p, 20.0).moons, (std::set<std::string> { "Triton" }));
}

TEST (SolarRoom, NotesAndMoonScope)
{
    // Overrides: -1 the table note above root, -2 silent, 0..127 regardless of root.
    auto p = configured();
    p.notes.fill (-2);
    p.notes[2] = -1;   // Earth: 67 + root
    p.notes[0] = 30;   // Mercury: 30
    const auto heard = listen (p, 8.0, 5);
    EXPECT_EQ (std::set<int> (heard.planetNotes.begin(), heard.planetNotes.end()), (std::set<int> { 30, 72 }));
    EXPECT_TRUE (heard.moonNotes.empty());

    struct Case
    {
        int focus, moonMode;
        std::set<std::string> moons;
    };
    const Case cases[] {
        { 4, 1, { "Io", "Europa", "Ganymede", "Callisto" } },   // the default: Jupiter's four
        { 0, 1, {} },                                          // Mercury has none
        { 4, 0, {} },
        { 0, 2, { "Moon", "Phobos", "Deimos", "Io", "Europa", "Ganymede", "Callisto", "Enceladus", "Titan", "Ariel",
                  "Titania", "Triton" } },
    };
    for (const auto& c : cases)
    {
        SolarRoom::Parameters scoped;
        scoped.focus = c.focus;
        scoped.moonMode = c.moonMode;
        // Distinct notes, so that each heard moon is known by its note.
        for (int j = 0; j < SolarRoom::moonCount; ++j)
            scoped.notes[(size_t) (SolarRoom::planetCount + j)] = 90 + j;
        EXPECT_EQ (listen (configured (scoped), 40.0).moons, c.moons) << c.focus << ", " << c.moonMode;
    }
}

TEST (SolarRoom, GateAtEitherEndOfTheRangeIsTheSame)
{
    SolarRoom::Parameters low, high;
    low.gate = low.moonGate = -180.0f;
    high.gate = high.moonGate = 180.0f;
    low = configured (low);
    high = configured (high);
    for (int i = 0; i < SolarRoom::planetCount; ++i)
        EXPECT_NEAR (low.rates.gatePhase[(size_t) i], high.rates.gatePhase[(size_t) i], 1e-12);
    EXPECT_EQ (listen (low, 20.0).planetNotes, listen (high, 20.0).planetNotes);
    EXPECT_EQ (listen (low, 20.0).moonNotes, listen (high, 20.0).moonNotes);
}

// Notes and the moon scope are copied without a restart or new rates; the speed recomputes them
// in place, and only entering the room restarts it.
TEST (SolarRoom, OnlyEntryRestartsAndOnlyTheClockRecomputes)
{
    RoomFixture fixture (SolarRoom::index);
    fixture.run (1.0);
    const auto& lab = fixture.laboratory();
    const auto rates = lab.parameters<SolarRoom>().rates;

    auto phasesAfter = [&] (ParameterIndex index, float value)
    {
        const auto before = lab.states().of<SolarRoom>().planetPhases[7];
        fixture.set (index, value);
        fixture.block (64);
        // A block moves Neptune by far less than a thousandth of a turn; a restart would take it
        // back by the second it has run.
        const double moved = fractionalPart (lab.states().of<SolarRoom>().planetPhases[7] - before + 0.5) - 0.5;
        return std::abs (moved) < 1e-3;
    };
    EXPECT_TRUE (phasesAfter (param::family::solarNote[0], 40.0f));
    EXPECT_TRUE (phasesAfter (param::solarMoonMode, 2.0f));
    EXPECT_TRUE (phasesAfter (param::solarFocus, 2.0f));
    EXPECT_EQ (lab.parameters<SolarRoom>().rates.planetRate, rates.planetRate);
    EXPECT_EQ (lab.parameters<SolarRoom>().rates.gatePhase, rates.gatePhase);

    EXPECT_TRUE (phasesAfter (param::solarSpeed, 2.0f));
    EXPECT_DOUBLE_EQ (lab.parameters<SolarRoom>().rates.planetRate[0], 2.0 * rates.planetRate[0]);
}
} // namespace kinetara::test
