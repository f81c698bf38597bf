/*
 * Feeds hand-built VST3 point queues through a HostAutomationBridge and checks what lands in the
 * HostAutomation behind it. The fixture joins a processor with three parameters, a registry, the
 * automation store and the bridge. Points are pushed between beginHostAutomation and
 * endHostAutomation, and the checks cover which queues pass, the order of their points, a block of
 * zero samples and a query with no VST3 component present.
 */
#include "parameters/TestProcessor.h"
#include "processor/HostAutomationBridge.h"
#include "support/Vst3PointQueue.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

namespace kinetara
{
namespace
{
using Steinberg::int32;
using Steinberg::kNoInterface;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::kResultTrue;
using Steinberg::tresult;
using Steinberg::uint32;
using Steinberg::Vst::ParamID;
using Steinberg::Vst::ParamValue;

using Changes = test::PointQueues;

// Clearing the top bit keeps the ID in 0 to 0x7fffffff even when the string hash is negative. The
// bridge has to arrive at the same number for a queue to find its parameter.
ParamID hostId (const juce::String& id) { return static_cast<ParamID> (id.hashCode()) & 0x7fffffffu; }

juce::AudioProcessorValueTreeState::ParameterLayout layout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout l;
    l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "level", 1 }, "Level",
                                                        juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
    l.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "shown", 1 }, "Shown", false));
    l.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "mode", 1 }, "Mode",
                                                         juce::StringArray { "a", "b" }, 0));
    return l;
}

struct Bridge : ::testing::Test
{
    Bridge()
    {
        // Registration order sets the index a point carries: mode gets 0 and level gets 1,
        // although the layout lists level first.
        registry.registerAutomationParameter ("mode");
        registry.registerAutomationParameter ("level"); // "shown" is a known parameter but not registered
    }

    // Members are initialised in this order and each is built from ones above it, so the order
    // must stay.
    test::TestProcessor processor { layout() };
    ParameterRegistry registry { processor.tree, 3 };
    HostAutomation automation { registry };
    HostAutomationBridge bridge { processor, automation };
};

TEST_F (Bridge, PassesKnownQueuesInOrderAndStopsAtARefusal)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Changes changes;
    changes.queues = {
        { 0x6d636d00u + 7u, { { 1, 0.5 } } },                          // a MIDI controller stand-in
        { 0x12345u, { { 1, 0.5 } } },                                  // no such parameter
        { hostId ("shown"), { { 1, 1.0 } } },                          // refused: not registered
        { hostId ("level"), { { 0, 0.1 }, { 3, 0.3 }, { 2, 0.2 } } }, // host order is kept
        { hostId ("mode"), { { 1, 1.0 }, { 4, nan }, { 5, 0.0 } } },   // the NaN ends this queue
    };

    ASSERT_TRUE (bridge.beginHostAutomation (8));
    bridge.pushHostAutomationPoints (changes);

    struct Expected { int offset; int index; float value; };
    // The first three queues add nothing. Level gives its three points with offsets 0, 3, 2
    // unsorted, and mode gives one, because its NaN at offset 4 also discards the valid point at
    // 5.
    const Expected expected[] { { 0, 1, 0.1f }, { 3, 1, 0.3f }, { 2, 1, 0.2f }, { 1, 0, 1.0f } };

    ASSERT_EQ (automation.pointCount(), std::size (expected));

    for (std::size_t i = 0; i < std::size (expected); ++i)
    {
        EXPECT_EQ (automation.points()[i].offset, expected[i].offset) << i;
        EXPECT_EQ (automation.points()[i].index, expected[i].index) << i;
        EXPECT_FLOAT_EQ (automation.points()[i].value, expected[i].value) << i;
    }

    bridge.endHostAutomation();
    EXPECT_EQ (automation.window(), 0);
    EXPECT_EQ (automation.pointCount(), 0u);
}

TEST_F (Bridge, EmptyBlockTakesNoPoints)
{
    Changes changes;
    changes.queues = { { hostId ("level"), { { 0, 0.1 } } } };

    EXPECT_FALSE (bridge.beginHostAutomation (0));
    // The refused block stays closed, so this otherwise valid point is dropped.
    bridge.pushHostAutomationPoints (changes);
    EXPECT_EQ (automation.pointCount(), 0u);
}

TEST_F (Bridge, OutsideAVst3ComponentAnswersNoInterface)
{
    // Starts non-null so that the check below proves query clears the pointer when it fails.
    void* object = reinterpret_cast<void*> (1);
    EXPECT_NE (bridge.query (Steinberg::Vst::IAudioProcessor_iid, &object), kResultOk);
    EXPECT_EQ (object, nullptr);
}

} // namespace
} // namespace kinetara
