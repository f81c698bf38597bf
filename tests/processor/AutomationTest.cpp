/*
 * Checks how host automation points cut a block into pieces and which parameter values hold during
 * each piece. A block opens a window, takes points, builds a queue from them and walks it with
 * forEachPiece or advanceAutomation, which write the values into a snapshot; ending the block
 * closes the window. Most tests run HostAutomation on fake targets, one uses a real
 * ParameterRegistry, and the last three go through the whole processor. Points carry values
 * normalised to 0 to 1, while the snapshot holds real units.
 */
#include "AllocationCounter.h"

#include "parameters/TestProcessor.h"
#include "processor/Automation.h"
#include "processor/Processor.h"
#include "support/FakeAutomationTargets.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kinetara
{
namespace
{

enum class Kind { linear, choice, symmetricSkew, toggle };

std::unique_ptr<juce::RangedAudioParameter> makeParameter (Kind kind, const juce::String& id)
{
    switch (kind)
    {
        case Kind::linear:
            return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id,
                                                                juce::NormalisableRange<float> (0.0f, 10.0f), 0.0f);
        case Kind::choice:
            return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 }, id,
                                                                 juce::StringArray { "a", "b", "c", "d", "e" }, 0);
        case Kind::symmetricSkew:
            // With a symmetric skew of 2 the distance from the middle is squared on the way to 0
            // to 1 and square-rooted on the way back. A ramp that was interpolated in real units
            // instead of normalised ones would give a different result here.
            return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id,
                                                                juce::NormalisableRange<float> (-1.0f, 1.0f, 0.0f, 2.0f, true), 0.0f);
        case Kind::toggle:
            return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, id, false);
    }
    return {};
}

// Parameters of the kinds the tests automate, named p0, p1, ... in the order they are added.
class FakeTargets final : public test::FakeAutomationTargets
{
public:
    // The name is taken from the count before the parameter is added, so the first one is p0. The
    // returned index is what the tests use to reach the parameter, its raw value and its snapshot
    // slot.
    int add (Kind kind, float rawValue)
    {
        return FakeAutomationTargets::add (makeParameter (kind, "p" + juce::String (automationCount())), rawValue);
    }
};

struct Point
{
    // Index into the case's kinds, which is also the order in which the parameters are added.
    int parameter;
    int offset;
    // Normalised as a host sends it, unlike the start values of a case, which are in real units.
    float value;
};

struct SplitCase
{
    const char* name;
    std::vector<Kind> kinds;
    std::vector<float> startValues;        // real units
    std::vector<Point> points;             // in host order
    int blockLength;
    // A ramp starts a new piece at every sample up to its point, because its value changes there.
    // A step starts one only at its own offset, and the samples after the last change form a
    // single piece.
    std::vector<int> pieceStarts;
    std::vector<std::vector<float>> expected; // per parameter, the snapshot value at each sample
};

// A ramp counts from the sample before the block, so going from 2 to 10 at offset 3 takes four
// steps of 2: 4, 6, 8, 10. With two ramp points at offset 2, the values head for the first (1, 2)
// and then land on the second, 9. In the skew case the start value 0 is 0.5 normalised and the
// first sample lies halfway to 1, at 0.75, which converts back to the square root of 0.5. The
// merge case lists a later offset first, since host order need not be sorted across parameters.
const std::vector<SplitCase> splitCases {
    { "RampReachesPointThenHolds", { Kind::linear }, { 2.0f }, { { 0, 3, 1.0f } }, 8,
      { 0, 1, 2, 3 }, { { 4, 6, 8, 10, 10, 10, 10, 10 } } },
    { "DiscreteStepsAtItsOffset", { Kind::choice }, { 1.0f }, { { 0, 5, 0.75f } }, 8,
      { 0, 5 }, { { 1, 1, 1, 1, 1, 3, 3, 3 } } },
    { "ToggleStepsAtItsOffset", { Kind::toggle }, { 0.0f }, { { 0, 2, 1.0f } }, 4,
      { 0, 2 }, { { 0, 0, 1, 1 } } },
    { "TwoDiscretePointsAtOneOffsetLaterWins", { Kind::choice }, { 0.0f }, { { 0, 4, 0.5f }, { 0, 4, 1.0f } }, 6,
      { 0, 4 }, { { 0, 0, 0, 0, 4, 4 } } },
    { "TwoRampPointsAtOneOffsetLaterWins", { Kind::linear }, { 0.0f }, { { 0, 2, 0.3f }, { 0, 2, 0.9f } }, 4,
      { 0, 1, 2 }, { { 1, 2, 9, 9 } } },
    { "DiscretePointsAtZeroTenTen", { Kind::choice }, { 0.0f }, { { 0, 0, 0.25f }, { 0, 10, 0.5f }, { 0, 10, 0.75f } }, 16,
      { 0, 10 }, { { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 3, 3, 3, 3 } } },
    { "NoPointsIsOnePiece", { Kind::linear }, { 5.0f }, {}, 8, { 0 }, { { 5, 5, 5, 5, 5, 5, 5, 5 } } },
    { "SymmetricSkewConvertsBothWays", { Kind::symmetricSkew }, { 0.0f }, { { 0, 1, 1.0f } }, 3,
      { 0, 1 }, { { std::sqrt (0.5f), 1, 1 } } },
    { "RampThenSecondRampFromReachedValue", { Kind::linear }, { 0.0f }, { { 0, 1, 0.4f }, { 0, 3, 0.0f } }, 5,
      { 0, 1, 2, 3 }, { { 2, 4, 2, 0, 0 } } },
    { "BoundariesOfTwoParametersMerge", { Kind::linear, Kind::choice }, { 0.0f, 0.0f },
      { { 1, 5, 1.0f }, { 0, 2, 0.3f } }, 8,
      { 0, 1, 2, 5 }, { { 1, 2, 3, 3, 3, 3, 3, 3 }, { 0, 0, 0, 0, 0, 4, 4, 4 } } },
};

class AutomationSplit : public ::testing::TestWithParam<SplitCase> {};

// Runs one case through a full cycle and spreads each piece's snapshot over its samples, so the
// result can be compared sample by sample.
TEST_P (AutomationSplit, PiecesAndSnapshotValues)
{
    const auto& c = GetParam();
    FakeTargets targets;

    for (std::size_t i = 0; i < c.kinds.size(); ++i)
        targets.add (c.kinds[i], c.startValues[i]);

    // Built after the parameters are added, because their number is passed in here.
    HostAutomation automation (targets, targets.automationCount());
    ASSERT_TRUE (automation.beginAutomationBlock (c.blockLength));

    for (const auto& p : c.points)
        ASSERT_TRUE (automation.addAutomationPoint (*targets.parameters[(std::size_t) p.parameter], p.offset, p.value));

    automation.buildLiveQueue();

    std::vector<int> starts;
    std::vector<std::vector<float>> seen (c.kinds.size());

    // The snapshot is already up to date for the piece when the callback runs, and it holds still
    // until the piece ends. Reading it once per sample therefore gives the value that audio code
    // would see at that sample.
    automation.forEachPiece (automation.liveQueue(), 0, c.blockLength, [&] (int start, int end, bool first)
    {
        EXPECT_EQ (first, start == 0);
        EXPECT_GT (end, start);
        starts.push_back (start);

        for (int s = start; s < end; ++s)
            for (std::size_t i = 0; i < seen.size(); ++i)
                seen[i].push_back (targets.snapshot[i]);
    });

    EXPECT_EQ (starts, c.pieceStarts);

    for (std::size_t i = 0; i < seen.size(); ++i)
    {
        // Each expected row is as long as the block, so a different size means that the pieces
        // leave a gap or overlap. The check also keeps the index in the loop below within range.
        ASSERT_EQ (seen[i].size(), c.expected[i].size());

        for (std::size_t s = 0; s < seen[i].size(); ++s)
            EXPECT_NEAR (seen[i][s], c.expected[i][s], 1.0e-5f) << "parameter " << i << " sample " << s;
    }

    automation.endAutomationBlock();
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P (Automation, AutomationSplit, ::testing::ValuesIn (splitCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// One float and one choice parameter at indices 0 and 1, starting at 2 and at choice 1. The point
// tests and the queue tests share it under two alias names.
struct Fixture : ::testing::Test
{
    Fixture()
    {
        linear = targets.add (Kind::linear, 2.0f);
        choice = targets.add (Kind::choice, 1.0f);
    }

    const juce::RangedAudioParameter& parameter (int i) const { return *targets.parameters[(std::size_t) i]; }

    FakeTargets targets;
    int linear = 0, choice = 0;
    // Members are initialised before the constructor body runs, so the targets are still empty at
    // this point and the count of 2 has to be given by hand. It must be raised if the body adds
    // more parameters. The targets have to stay declared above this member, which is built from
    // them.
    HostAutomation automation { targets, 2 };
};

using AutomationPoints = Fixture;

// Valid offsets for a block of 8 run from 0 to 7. Refused points must leave nothing behind, so
// only the first two rows are counted at the end.
TEST_F (AutomationPoints, RefusesWhatLiesOutsideTheBlockOrIsNotFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct Row { int offset; float value; bool stored; };
    const Row rows[] {
        { 0, 0.5f, true }, { 7, 0.5f, true }, { 8, 0.5f, false }, { -1, 0.5f, false },
        { 3, nan, false }, { 3, inf, false }, { 3, -inf, false },
    };

    ASSERT_TRUE (automation.beginAutomationBlock (8));

    for (const auto& row : rows)
        EXPECT_EQ (automation.addAutomationPoint (parameter (linear), row.offset, row.value), row.stored)
            << "offset " << row.offset << " value " << row.value;

    EXPECT_EQ (automation.pointCount(), 2u);
}

// A finite value outside 0 to 1 is accepted and clamped, unlike NaN or infinity, which are
// refused: 1.5 is stored as 1 and -0.5 as 0. The ramp flag follows the kind of parameter, 1 for
// the float and 0 for the choice.
TEST_F (AutomationPoints, StoresIndexClampedValueAndRampFlag)
{
    ASSERT_TRUE (automation.beginAutomationBlock (4));
    ASSERT_TRUE (automation.addAutomationPoint (parameter (choice), 1, 1.5f));
    ASSERT_TRUE (automation.addAutomationPoint (parameter (linear), 2, -0.5f));

    const auto* p = automation.points();
    EXPECT_EQ (p[0].offset, 1);
    EXPECT_EQ (p[0].index, choice);
    EXPECT_EQ (p[0].value, 1.0f);
    EXPECT_EQ (p[0].ramp, 0);
    EXPECT_EQ (p[1].index, linear);
    EXPECT_EQ (p[1].value, 0.0f);
    EXPECT_EQ (p[1].ramp, 1);
}

TEST_F (AutomationPoints, RefusesUnregisteredParameterAndClosedWindow)
{
    auto stranger = makeParameter (Kind::linear, "stranger");

    EXPECT_FALSE (automation.addAutomationPoint (parameter (linear), 0, 0.5f)) << "before any block";
    // A block of length 0 does not open the window, so the point that follows is refused just as
    // it was before any block.
    EXPECT_FALSE (automation.beginAutomationBlock (0));
    EXPECT_FALSE (automation.addAutomationPoint (parameter (linear), 0, 0.5f)) << "empty block";

    ASSERT_TRUE (automation.beginAutomationBlock (8));
    EXPECT_FALSE (automation.addAutomationPoint (*stranger, 0, 0.5f));
    EXPECT_TRUE (automation.addAutomationPoint (parameter (linear), 0, 0.5f));

    automation.endAutomationBlock();
    // Ending the block sets the window length back to 0 and drops the stored points.
    EXPECT_EQ (automation.window(), 0);
    EXPECT_EQ (automation.pointCount(), 0u);
    EXPECT_FALSE (automation.addAutomationPoint (parameter (linear), 0, 0.5f)) << "after the block";
}

TEST_F (AutomationPoints, StoreHoldsSixteenThousandThreeHundredEightyFourPoints)
{
    ASSERT_TRUE (automation.beginAutomationBlock (64));

    // The offsets wrap round after 63, so the store also takes points whose offsets go backwards.
    for (std::size_t i = 0; i < HostAutomation::pointCapacity; ++i)
        ASSERT_TRUE (automation.addAutomationPoint (parameter (linear), (int) (i % 64), 0.5f)) << i;

    // The refused point belongs to the other parameter, which shows that the limit covers the
    // whole store and is not kept per parameter.
    EXPECT_FALSE (automation.addAutomationPoint (parameter (choice), 0, 0.5f));
    // Written as a number on purpose of the check: comparing with pointCapacity alone would let a
    // changed capacity pass.
    EXPECT_EQ (automation.pointCount(), 16384u);

    // The next block starts empty.
    ASSERT_TRUE (automation.beginAutomationBlock (64));
    EXPECT_TRUE (automation.addAutomationPoint (parameter (choice), 0, 0.5f));
}

// A queue is read point by point until one is refused, and the return value is the number stored
// before that. In the first row the point at offset 8 is refused, so the valid one at offset 2
// after it is not taken either and the result is 1.
TEST_F (AutomationPoints, RefusalStopsTheRestOfItsQueue)
{
    struct Row { const char* name; std::vector<Point> queue; std::size_t stored; };
    const Row rows[] {
        { "offset at block length", { { 0, 1, 0.2f }, { 0, 8, 0.3f }, { 0, 2, 0.4f } }, 1 },
        { "negative offset", { { 0, -1, 0.2f }, { 0, 1, 0.3f } }, 0 },
        { "NaN value", { { 0, 1, 0.2f }, { 0, 2, std::numeric_limits<float>::quiet_NaN() }, { 0, 3, 0.4f } }, 1 },
        { "all valid", { { 0, 1, 0.2f }, { 0, 2, 0.3f }, { 0, 7, 0.4f } }, 3 },
    };

    for (const auto& row : rows)
    {
        // Each row opens a new block without ending the last one. Opening empties the store, so
        // the count below belongs to this row alone.
        ASSERT_TRUE (automation.beginAutomationBlock (8));
        const auto passed = automation.addAutomationQueue (parameter (linear), (int) row.queue.size(),
                                                           [&] (int i, int& offset, float& value)
                                                           {
                                                               offset = row.queue[(std::size_t) i].offset;
                                                               value = row.queue[(std::size_t) i].value;
                                                               return true;
                                                           });
        EXPECT_EQ (passed, row.stored) << row.name;
        EXPECT_EQ (automation.pointCount(), row.stored) << row.name;
    }
}

// One slot is left free, so a queue of three valid points stores its first and stops.
TEST_F (AutomationPoints, FullStoreStopsTheRestOfItsQueue)
{
    ASSERT_TRUE (automation.beginAutomationBlock (8));

    for (std::size_t i = 0; i + 1 < HostAutomation::pointCapacity; ++i)
        ASSERT_TRUE (automation.addAutomationPoint (parameter (choice), 0, 0.5f));

    const auto passed = automation.addAutomationQueue (parameter (linear), 3, [] (int i, int& offset, float& value)
    {
        offset = i;
        value = 0.5f;
        return true;
    });

    EXPECT_EQ (passed, 1u);
    EXPECT_EQ (automation.pointCount(), HostAutomation::pointCapacity);
}

using AutomationQueues = Fixture;

// Start values are taken when the window opens. The ramp goes from 2 to 6 at offset 1 in two
// steps, which gives 4 at sample 0; starting from the later value 9 would give 7.5.
TEST_F (AutomationQueues, StartsFromBlockStartValuesNotLaterChanges)
{
    ASSERT_TRUE (automation.beginAutomationBlock (4));
    targets.raw[(std::size_t) linear] = 9.0f; // the host's last value lands after the window opened
    ASSERT_TRUE (automation.addAutomationPoint (parameter (linear), 1, 0.6f));

    automation.buildLiveQueue();
    // Building the queue leaves the block's start value in the snapshot, before any sample has
    // been played.
    EXPECT_EQ (targets.snapshot[(std::size_t) linear], 2.0f);

    automation.advanceAutomation (automation.liveQueue(), 0, 4);
    EXPECT_NEAR (targets.snapshot[(std::size_t) linear], 4.0f, 1.0e-5f);
}

TEST_F (AutomationQueues, TouchesOnlyAutomatedParameters)
{
    // Differs from the choice's raw value of 1, so a write to this parameter would show up, even
    // one that only restored its start value.
    targets.snapshot[(std::size_t) choice] = 3.0f;

    ASSERT_TRUE (automation.beginAutomationBlock (4));
    ASSERT_TRUE (automation.addAutomationPoint (parameter (linear), 2, 1.0f));
    automation.buildLiveQueue();
    automation.forEachPiece (automation.liveQueue(), 0, 4, [] (int, int, bool) {});

    EXPECT_EQ (automation.liveQueue().touchedCount(), 1u);
    EXPECT_EQ (automation.liveQueue().touchedParameter (0), linear);
    EXPECT_EQ (targets.snapshot[(std::size_t) choice], 3.0f);
}

TEST_F (AutomationQueues, RebuildForgetsThePreviousBlock)
{
    // Block 1 ends before its points are reached, as a replayed block cut short would.
    ASSERT_TRUE (automation.beginAutomationBlock (8));
    ASSERT_TRUE (automation.addAutomationPoint (parameter (linear), 6, 1.0f));
    ASSERT_TRUE (automation.addAutomationPoint (parameter (choice), 7, 1.0f));
    automation.buildLiveQueue();
    // A single call handles only the first piece, so the points at offsets 6 and 7 are still
    // waiting when the block ends.
    automation.advanceAutomation (automation.liveQueue(), 0, 8);
    automation.endAutomationBlock();

    // Block 2 automates only the choice; the float must not follow block 1's leftover points.
    targets.snapshot[(std::size_t) linear] = 5.0f;
    ASSERT_TRUE (automation.beginAutomationBlock (8));
    ASSERT_TRUE (automation.addAutomationPoint (parameter (choice), 2, 0.0f));
    automation.buildLiveQueue();

    std::vector<int> starts;
    automation.forEachPiece (automation.liveQueue(), 0, 8, [&] (int start, int, bool) { starts.push_back (start); });

    // A leftover ramp to offset 6 would have added a piece start at each sample on the way. Only
    // the block start and the choice's step at 2 may appear.
    EXPECT_EQ (starts, (std::vector<int> { 0, 2 }));
    EXPECT_EQ (automation.liveQueue().touchedCount(), 1u);
    EXPECT_EQ (targets.snapshot[(std::size_t) linear], 5.0f);
    EXPECT_EQ (targets.snapshot[(std::size_t) choice], 0.0f);
}

// The replay queue takes its points and start values from the caller, so it works here without an
// open window or any stored host points.
TEST_F (AutomationQueues, ReplayQueueUsesGivenPointsAndStartValues)
{
    AutomationPoint recorded[2] {};
    recorded[0].offset = 0;
    recorded[0].index = (std::uint16_t) linear;
    recorded[0].value = 0.5f;
    recorded[0].ramp = 1;
    recorded[1].offset = 1;
    recorded[1].index = 7; // beyond the registry: ignored
    recorded[1].value = 1.0f;

    // Start values are in real units, so this is the top of the linear range and not a normalised
    // value.
    automation.replayValues()[linear] = 10.0f;
    automation.buildAutomationQueue (automation.replayQueue(), recorded, 2, automation.replayValues());
    EXPECT_EQ (targets.snapshot[(std::size_t) linear], 10.0f);

    // The ramp point at offset 0 is reached on the first sample, so the value goes straight from
    // 10 to 5. The call returns where the piece ends, and 16 shows that the ignored point at
    // offset 1 made no cut.
    EXPECT_EQ (automation.advanceAutomation (automation.replayQueue(), 0, 16), 16);
    EXPECT_NEAR (targets.snapshot[(std::size_t) linear], 5.0f, 1.0e-5f);
    EXPECT_EQ (automation.replayQueue().touchedCount(), 1u);
}

TEST (AutomationRegistry, DrivesTheRegistrySnapshot)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "level", 1 }, "Level",
                                                             juce::NormalisableRange<float> (0.0f, 10.0f), 2.0f));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "display", 1 }, "Display", false));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "mode", 1 }, "Mode",
                                                              juce::StringArray { "a", "b", "c" }, 0));
    test::TestProcessor processor (std::move (layout));

    ParameterRegistry registry (processor.tree, 3);
    // Created before any parameter is registered, so it has to recognise those that the registry
    // gains afterwards.
    HostAutomation automation (registry);
    registry.registerAutomationParameter ("mode");  // registry order differs from the host's
    registry.registerAutomationParameter ("level"); // "display" stays unregistered
    registry.snapshotParameters();

    const auto& level = *processor.tree.getParameter ("level");
    const auto& mode = *processor.tree.getParameter ("mode");

    ASSERT_TRUE (automation.beginAutomationBlock (4));
    EXPECT_FALSE (automation.addAutomationPoint (*processor.tree.getParameter ("display"), 0, 1.0f));
    ASSERT_TRUE (automation.addAutomationPoint (level, 1, 0.6f));
    ASSERT_TRUE (automation.addAutomationPoint (mode, 2, 1.0f));
    // The stored index is the place in the registry, not in the host's layout: mode was registered
    // first and is 0, level is 1.
    EXPECT_EQ (automation.points()[0].index, 1);
    EXPECT_EQ (automation.points()[1].index, 0);

    automation.buildLiveQueue();
    std::vector<std::pair<float, float>> seen;
    automation.forEachPiece (automation.liveQueue(), 0, 4, [&] (int, int, bool)
    {
        // Slot 0 is mode and slot 1 is level. Level ramps from 2 to 6 at offset 1, giving 4 and
        // then 6, and mode jumps to choice 2 at offset 2, so three pieces are expected.
        seen.emplace_back (registry.snapshot()[0], registry.snapshot()[1]);
    });

    ASSERT_EQ (seen.size(), 3u);
    EXPECT_EQ (seen[0].first, 0.0f);
    EXPECT_NEAR (seen[0].second, 4.0f, 1.0e-5f);
    EXPECT_EQ (seen[1].first, 0.0f);
    EXPECT_NEAR (seen[1].second, 6.0f, 1.0e-5f);
    EXPECT_EQ (seen[2].first, 2.0f);
    EXPECT_NEAR (seen[2].second, 6.0f, 1.0e-5f);
}

// Covers the first block as well as later ones, so buffers must already have their full size when
// HostAutomation is built and may not grow on first use.
TEST_F (AutomationQueues, FullCycleDoesNotAllocate)
{
    long allocations = 0;

    for (int block = 0; block < 3; ++block)
    {
        kinetara::testing::CountAllocationsOnThisThread counter;
        automation.beginAutomationBlock (64);

        // 200 points over 64 samples make the offsets of each parameter run backwards several
        // times, so putting them in order must not allocate either.
        for (int k = 0; k < 200; ++k)
            automation.addAutomationPoint (parameter (k % 2 == 0 ? linear : choice), k % 64, (float) k / 200.0f);

        automation.buildLiveQueue();
        automation.forEachPiece (automation.liveQueue(), 0, 64, [] (int, int, bool) {});
        automation.endAutomationBlock();
        // Only the number leaves the scope; the check runs after counting has stopped.
        allocations += counter.count();
    }

    EXPECT_EQ (allocations, 0);
}

// The processor's own block: the points reach the registry's snapshot at their offsets.
class ProcessorAutomation : public test::ProcessorFixture
{
protected:
    // Reads the value the processor works with, which can differ from the one in the parameter
    // tree while points are being played.
    float snapshotOf (const char* id) const { return processor->getRegistry().handleOf (id).get(); }
};

TEST_F (ProcessorAutomation, BlockEndsAtTheLastPointAndTheNextBlockStartsFromTheTree)
{
    auto& gain = *processor->getParameterTree().getParameter ("gain");
    auto& lab = *processor->getParameterTree().getParameter ("lab");

    ASSERT_TRUE (processor->beginAutomationBlock (64));
    EXPECT_TRUE (processor->addAutomationPoint (gain, 3, 1.0f));
    EXPECT_TRUE (processor->addAutomationPoint (lab, 40, 1.0f));
    block (64);
    processor->endAutomationBlock();

    // The ramp ends at offset 3 and holds, so the snapshot still has the value for a normalised 1,
    // which is 6 for gain.
    EXPECT_FLOAT_EQ (snapshotOf ("gain"), 6.0f);
    EXPECT_FLOAT_EQ (snapshotOf ("lab"), 1.0f);

    // The host never applied those values to the tree, so a block without points reads it again.
    block (64);
    EXPECT_FLOAT_EQ (snapshotOf ("gain"), -5.5f);
    EXPECT_FLOAT_EQ (snapshotOf ("lab"), 0.0f);
}

TEST_F (ProcessorAutomation, PiecesCoverTheBlockAndTakeItsRequestsOnce)
{
    auto& lab = *processor->getParameterTree().getParameter ("lab");
    auto& gain = *processor->getParameterTree().getParameter ("gain");
    const auto& engine = processor->getSoundEngine();

    block (64);
    // The block above has already moved these counters, so they are compared as differences.
    // commandsApplied is checked as a total, which relies on no command having been applied
    // earlier in this fixture.
    const auto samples = engine.sampleCounter();
    const auto resets = engine.resetsApplied();

    // The reset and the command are both pending when the block starts. A block cut into pieces
    // must still apply each of them once, not once per piece.
    processor->reset();
    UiCommand spawn;
    spawn.type = UiCommandType::spawnSphere;
    ASSERT_TRUE (processor->postUiCommand (spawn));

    // A step at 10 and a ramp up to 20: pieces [0, 10), one sample each up to 20, then [20, 64).
    ASSERT_TRUE (processor->beginAutomationBlock (64));
    ASSERT_TRUE (processor->addAutomationPoint (lab, 10, 1.0f));
    ASSERT_TRUE (processor->addAutomationPoint (gain, 20, 0.0f));
    block (64);
    processor->endAutomationBlock();

    // The lengths of all pieces must add up to the block, with no sample processed twice or left
    // out.
    EXPECT_EQ (engine.sampleCounter() - samples, 64);
    EXPECT_EQ (engine.resetsApplied() - resets, 1);
    EXPECT_EQ (engine.commandsApplied(), 1);
}

TEST_F (ProcessorAutomation, BlockWithPointsDoesNotAllocate)
{
    const auto& params = processor->getParameters();
    // One block runs before counting starts, so work done only in the first block is left out of
    // the result.
    block (512);

    kinetara::testing::CountAllocationsOnThisThread counter;

    for (int b = 0; b < 4; ++b)
    {
        processor->beginAutomationBlock (512);

        // Takes every seventh parameter from 0 to 105 and skips those that are not ranged. The
        // offsets run from 31 to 511, the last sample of the block, and the value changes from
        // block to block, from 0 up to 0.75.
        for (int k = 0; k < 16; ++k)
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[k * 7]))
                processor->addAutomationPoint (*ranged, 32 * k + 31, 0.25f * (float) (b % 4));

        block (512);
        processor->endAutomationBlock();
    }

    EXPECT_EQ (counter.count(), 0);
}

} // namespace
} // namespace kinetara
