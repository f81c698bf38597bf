// The snapshot block of rooms 3 and 4: Solar's twenty phases, then Lorenz's trajectories and counts.
#include "rooms/LorenzRoom.h"
#include "rooms/SolarRoom.h"
#include "state/StateCodec.h"

#include <gtest/gtest.h>

namespace kinetara::test
{
namespace
{
    // Solar goes in before Lorenz, and both tests below rely on that order when reading. The
    // writer's verdict on the two records leaves through ok, beside the bytes.
    juce::MemoryBlock written (SolarRoom::State& solar, LorenzRoom::State& lorenz, bool& ok)
    {
        StateWriter writer;
        writer.record (solar, stateFormatVersion);
        writer.record (lorenz, stateFormatVersion);
        ok = writer.ok;
        return writer.getData();
    }
} // namespace

TEST (SkyRoomsSnapshot, DriftedValuesAreStoredInRangeAndReadBackStrictly)
{
    SolarRoom::State solar;
    SolarRoom::restart (solar);
    solar.planetPhases[3] = 1.0;   // a phase that rounded up to the turn
    LorenzRoom::State lorenz;
    // 200.0 sits on the coordinate limit, which a stored value has to stay below; the -12.5 is
    // well inside and must come back exact.
    lorenz.a = { -12.5, 3.25, 200.0 };
    lorenz.steps = 7200;
    lorenz.restarts = 3;

    bool ok = false;
    const auto blob = written (solar, lorenz, ok);
    ASSERT_TRUE (ok);
    SolarRoom::State solarRead;
    LorenzRoom::State lorenzRead;
    StateReader reader (blob);
    ASSERT_TRUE (reader.record (solarRead, stateFormatVersion));
    ASSERT_TRUE (reader.record (lorenzRead, stateFormatVersion));
    EXPECT_TRUE (reader.isExhausted());
    // A phase of 1.0 is the same place on the circle as 0.0, but only 0.0 is in range.
    EXPECT_EQ (solarRead.planetPhases[3], 0.0);
    EXPECT_EQ (solarRead.moonPhases, solar.moonPhases);
    EXPECT_LT (lorenzRead.a[2], 200.0);
    EXPECT_EQ (lorenzRead.a[0], -12.5);
    EXPECT_EQ (lorenzRead.steps, 7200);
    EXPECT_EQ (lorenzRead.restarts, 3);

    // Written again, the same bytes.
    const auto again = written (solarRead, lorenzRead, ok);
    // The values read are already in range, so a second pass has nothing left to adjust.
    EXPECT_EQ (again, blob);
}

TEST (SkyRoomsSnapshot, ReaderRefusesValuesOutsideTheBlock)
{
    const struct
    {
        const char* name;
        double phase, coordinate;
        std::int64_t steps;
        bool accepted;
    } cases[] {
        { "valid", 0.5, 199.5, 10, true },
        { "phase of a whole turn", 1.0, 0.0, 10, false },
        { "negative phase", -0.1, 0.0, 10, false },
        { "coordinate at the limit", 0.5, -200.0, 10, false },
        { "negative count", 0.5, 0.0, -1, false },
    };
    for (const auto& c : cases)
    {
        // The numbers are written directly, not through record, so that out-of-range values reach
        // the reader as they are.
        StateWriter raw;
        // Only one phase and, below, one coordinate take the case's value, so the neighbours
        // cannot cause a refusal.
        for (int i = 0; i < SolarRoom::bodyCount; ++i)
            raw.writeDouble (i == 5 ? c.phase : 0.25);
        for (int i = 0; i < 6; ++i)
            raw.writeDouble (i == 4 ? c.coordinate : 1.0);
        raw.writeInt64 (c.steps);
        raw.writeInt64 (0);
        const auto blob = raw.getData();

        StateReader reader (blob);
        SolarRoom::State solar;
        LorenzRoom::State lorenz;
        // The results are not checked here: ok has to stay false through the Lorenz record when a
        // Solar phase was already refused.
        reader.record (solar, stateFormatVersion);
        reader.record (lorenz, stateFormatVersion);
        EXPECT_EQ (reader.ok, c.accepted) << c.name;
    }
}
} // namespace kinetara::test
