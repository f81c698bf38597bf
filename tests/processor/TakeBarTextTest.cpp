/*
 * Checks the text takeBarText gives for rows of state, length, position and rate match.
 */
#include "core/TakeStatus.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kinetara;

TEST (TakeBarText, ShowsStateTimeAndRate)
{
    struct Case { int state; double length, position; bool rateMatches; const char* text; };
    // Seconds are cut, not rounded: 75.9 reads 1:15 and 59.99 reads 0:59. State 3 shows the
    // position instead of the length, and a NaN length must still read 0:00.
    const Case cases[] {
        { 0, 0.0, 0.0, true, "No take" },
        { 0, 12.0, 0.0, false, "No take" },
        { 1, 12.7, 0.0, true, "0:12" },
        { 2, 75.9, 0.0, true, "1:15" },
        { 2, 75.9, 0.0, false, "Rate mismatch" },
        { 4, 300.0, 0.0, true, "5:00 / Full" },
        { 4, 300.0, 0.0, false, "Rate mismatch" },
        { 3, 300.0, 59.99, true, "0:59" },
        { 3, 300.0, 600.5, true, "10:00" },
        { 2, std::numeric_limits<double>::quiet_NaN(), 0.0, true, "0:00" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (takeBarText (c.state, c.length, c.position, c.rateMatches), c.text)
            << "state " << c.state << " length " << c.length;
}
