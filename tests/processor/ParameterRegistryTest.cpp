/*
 * Checks how parameter ids turn into fixed indices and how the registry copies live values into
 * snapshot slots. Full-size tests share one processor and one registry filled once in registration
 * order, so a test that moves a parameter there has to put it back; the other cases build
 * processors of their own. Values are read through handles, which show a change only after the
 * next snapshot.
 */
#include "parameters/TestProcessor.h"

#include "parameters/ParameterDefinitions.h"
#include "parameters/RegistrationOrder.h"
#include "processor/ParameterRegistry.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace kinetara
{
namespace
{

using test::fullProcessor;
using test::TestProcessor;

// Counts every parameter of the processor, display settings included, so the shared registry has
// 2026 slots for 2019 registrations and 7 stay free.
std::size_t fullCapacity()
{
    return static_cast<std::size_t> (fullProcessor().getParameters().size());
}

// A registry filled in registration order, as the processor builds it.
struct RegisteredSet
{
    ParameterRegistry registry { fullProcessor().tree, fullCapacity() };

    RegisteredSet()
    {
        for (const auto& id : registrationOrder())
            registry.registerAutomationParameter (id);
        // Slots read 0 until a snapshot is taken; without this call the default checks would see 0
        // instead of 9.81 for gravity.
        registry.snapshotParameters();
    }
};

RegisteredSet& registered()
{
    // Built on the first call and kept, so tests can run in any order. The reference is mutable: a
    // snapshot taken by one test is what the next one sees.
    static RegisteredSet set;
    return set;
}

// Tries one registration and returns the exception's text. A call that succeeds really does take a
// slot, and the fallback text then makes the comparison fail readably.
std::string registrationMessage (ParameterRegistry& registry, const juce::String& id)
{
    try
    {
        registry.registerAutomationParameter (id);
    }
    catch (const std::logic_error& e)
    {
        return e.what();
    }
    return "no exception";
}

juce::AudioProcessorValueTreeState::ParameterLayout smallLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    addFloatParameter (layout, "gravity", "Gravity acceleration", 0.0f, 300.0f, 0.01f, 9.81f, 0.31f);
    addSwitchParameter (layout, "split", "Split on collision", false);
    return layout;
}

TEST (RegistrationOrder, CoversTheLayoutButTheDisplaySettings)
{
    const auto& order = registrationOrder();
    ASSERT_EQ (order.size(), 2019u);

    const std::set<juce::String> unique (order.begin(), order.end());
    EXPECT_EQ (unique.size(), 2019u);

    std::set<juce::String> unregistered;
    for (auto* p : fullProcessor().getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID();
        if (unique.count (id) == 0)
            unregistered.insert (id);
    }
    // Comparing whole sets catches both mistakes: an engine parameter missing from the order and a
    // display setting that slipped into it. An id in the order without a parameter would not show
    // here; the call below covers that.
    const std::set<juce::String> display (displayOnlyParameterIds.begin(), displayOnlyParameterIds.end());
    EXPECT_EQ (unregistered, display);

    EXPECT_NO_THROW (checkRegistrationOrder (fullProcessor().tree));
}

TEST (RegistrationOrder, PinsTheRegistryIndices)
{
    // Adding or removing an id shifts everything behind it, so pinning both ends of a run guards
    // its length too: solarNote0 at 1868 and solarNote19 at 1887 leave room for exactly 20
    // entries.
    struct Case { const char* id; int index; };
    const Case cases[] = {
        { "shape", 0 },          { "mixedBodies", 40 },       { "space", 41 },           { "poseSlot", 117 },
        { "waveExperiment", 118 }, { "workshopCueDensity", 178 }, { "lorenzSigma", 179 },  { "canalLoop", 608 },
        { "workshopCircuit", 609 }, { "workshopCanal", 647 },  { "seismicAX", 648 },       { "pickupDNote", 704 },
        { "soundAOn", 705 },     { "soundEDuty", 734 },       { "guideFxDelay0", 735 },  { "guideFxComp3", 818 },
        { "wind", 819 },         { "windCDirection", 836 },   { "wallNote1", 837 },      { "sideMaterial6", 860 },
        { "evtWall", 861 },      { "evtWallNote", 864 },      { "evtCanalReferenceNote", 1844 },
        { "layerAA", 1845 },     { "innerGateRegister", 1851 }, { "sunAX", 1857 },       { "windNote1", 1865 },
        { "solarNote0", 1868 },  { "solarNote19", 1887 },     { "trammelNote0_0", 1888 }, { "trammelNote2_15", 1935 },
        { "rhythmDivisionA", 1936 }, { "rhythmBeadNote0_0", 1940 }, { "rhythmBeadNote2_15", 1995 },
        { "optSourceX", 1996 },  { "keyArca", 2000 },         { "waveOscHz", 2008 },     { "waveOscBLevel", 2016 },
        { "workshopListen", 2017 }, { "workshopListenGain", 2018 },
    };
    const auto& order = registrationOrder();
    for (const auto& c : cases)
        EXPECT_EQ (order[(std::size_t) c.index], c.id) << c.index;

    auto& registry = registered().registry;
    for (const auto& c : cases)
        EXPECT_EQ (registry.indexOf (juce::String (c.id)), c.index) << c.id;
}

TEST (ParameterRegistry, SnapshotHoldsTheDefaults)
{
    auto& registry = registered().registry;
    EXPECT_EQ (registry.count(), 2019u);
    EXPECT_EQ (registry.capacity(), 2026u);

    EXPECT_NEAR (registry.handleOf ("gravity").get(), 9.81f, 1e-5f);
    EXPECT_NEAR (registry.handleOf ("gain").get(), -5.5f, 1e-5f);
    EXPECT_EQ (registry.handleOf ("tank").get(), 2.0f);         // "Ellipse"
    EXPECT_EQ (registry.handleOf ("evtWall").get(), 1.0f);
    EXPECT_EQ (registry.handleOf ("evtWallNote").get(), -1.0f);
    EXPECT_TRUE (registry.handleOf ("displayWind").isNull());

    for (std::size_t i = 0; i < registry.count(); ++i)
        ASSERT_EQ (registry.snapshot()[i], registry.rawValueAt (i)->load()) << registry.idAt (i);
}

TEST (ParameterRegistry, DisplaySettingsNeverReachTheSnapshot)
{
    auto& registry = registered().registry;
    const auto before = registry.snapshot();
    for (const auto* id : displayOnlyParameterIds)
    {
        auto* p = fullProcessor().tree.getParameter (id);
        // Jumps to the far end of the normalised range, 0.2 to 1 and 0.5 to 0, so each setting is
        // asked to move; an unchanged value would prove nothing.
        p->setValueNotifyingHost (p->getValue() < 0.5f ? 1.0f : 0.0f);
    }
    registry.snapshotParameters();
    // A non-fatal check, so a mismatch still reaches the loop that restores the shared processor.
    EXPECT_EQ (registry.snapshot(), before);
    for (const auto* id : displayOnlyParameterIds)
    {
        auto* p = fullProcessor().tree.getParameter (id);
        p->setValueNotifyingHost (p->getDefaultValue());
    }
}

TEST (ParameterRegistry, RegistrationHandsOutSlotsInOrder)
{
    TestProcessor processor (smallLayout());
    ParameterRegistry registry (processor.tree, 2);

    const auto first = registry.registerAutomationParameter ("split");
    const auto second = registry.registerAutomationParameter ("gravity");
    // Handles point straight into the snapshot array. The first is checked after the second
    // registration, so the storage must not have moved in between.
    EXPECT_EQ (first.slot, &registry.snapshot()[0]);
    EXPECT_EQ (second.slot, &registry.snapshot()[1]);
    EXPECT_EQ (registry.idAt (1), "gravity");
    EXPECT_EQ (registry.parameterAt (1), processor.tree.getParameter ("gravity"));

    // Slots change only when the snapshot is taken.
    EXPECT_EQ (second.get(), 0.0f);
    registry.snapshotParameters();
    EXPECT_NEAR (second.get(), 9.81f, 1e-5f);
    // This call takes a normalised value, so 1 means the top of the range, 300.
    processor.tree.getParameter ("gravity")->setValueNotifyingHost (1.0f);
    EXPECT_NEAR (second.get(), 9.81f, 1e-5f);
    registry.snapshotParameters();
    EXPECT_EQ (second.get(), 300.0f);
    EXPECT_EQ (first.get(), 0.0f);
}

TEST (ParameterRegistry, RefusesUnknownIdsAndAFullRegistry)
{
    TestProcessor processor (smallLayout());
    ParameterRegistry registry (processor.tree, 2);

    EXPECT_EQ (registrationMessage (registry, "nosuch"), "Cannot register automation parameter nosuch at index 0");
    EXPECT_EQ (registry.count(), 0u);

    registry.registerAutomationParameter ("gravity");
    EXPECT_EQ (registrationMessage (registry, "gravityX"), "Cannot register automation parameter gravityX at index 1");
    registry.registerAutomationParameter ("split");
    // This id is known and a repeated registration is allowed, so the refusal comes from the two
    // slots being taken. The index in the message is the one the id would have received.
    EXPECT_EQ (registrationMessage (registry, "gravity"), "Cannot register automation parameter gravity at index 2");
    EXPECT_EQ (registry.count(), 2u);
}

TEST (ParameterRegistry, StopsBeforeIndex65535)
{
    TestProcessor processor (smallLayout());
    // The capacity lies above the limit, so the refusal at 65535 cannot come from a full registry.
    // The last index handed out is 65534.
    ParameterRegistry registry (processor.tree, 70000);
    for (int i = 0; i < 65535; ++i)
        registry.registerAutomationParameter ("split");
    EXPECT_EQ (registrationMessage (registry, "split"), "Cannot register automation parameter split at index 65535");
    EXPECT_EQ (registry.count(), 65535u);
    // A repeated registration keeps the first index, as a scan from the start would.
    EXPECT_EQ (registry.indexOf (processor.tree.getParameter ("split")), 0);
}

TEST (ParameterRegistry, IndexOfMatchesAScanOfTheRegistry)
{
    auto& registry = registered().registry;
    for (auto* p : fullProcessor().getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        // The plain search is the reference: first match wins, and -1 stands for the display
        // settings, which are not registered.
        int scanned = -1;
        for (std::size_t i = 0; i < registry.count() && scanned < 0; ++i)
            if (registry.parameterAt (i) == ranged)
                scanned = static_cast<int> (i);
        ASSERT_EQ (registry.indexOf (ranged), scanned) << ranged->getParameterID();
    }
    EXPECT_EQ (registry.indexOf (static_cast<const juce::RangedAudioParameter*> (nullptr)), -1);

    // A parameter of another processor at a registered position has no index here.
    TestProcessor other (smallLayout());
    // The full processor has a gravity too, so only the identity of the parameter object tells the
    // two apart.
    EXPECT_EQ (registry.indexOf (other.tree.getParameter ("gravity")), -1);
}

TEST (RegistrationOrder, ALayoutWithoutARegisteredIdFailsAtThatIndex)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Leaves out a single id from the middle of the order, so indices 0 to 116 still register
    // before the failure.
    for (const auto& d : parameterDefinitions())
        if (d.id != "poseSlot")
            addDefinition (layout, d);
    TestProcessor processor (std::move (layout));
    const std::string expected = "Cannot register automation parameter poseSlot at index 117";

    try
    {
        checkRegistrationOrder (processor.tree);
        ADD_FAILURE() << "expected a throw";
    }
    catch (const std::logic_error& e)
    {
        EXPECT_EQ (e.what(), expected);
    }

    ParameterRegistry registry (processor.tree, static_cast<std::size_t> (processor.getParameters().size()));
    std::string message = "no exception";
    try
    {
        for (const auto& id : registrationOrder())
            registry.registerAutomationParameter (id);
    }
    catch (const std::logic_error& e)
    {
        message = e.what();
    }
    EXPECT_EQ (message, expected);
    // The ids registered before the failure stay; nothing is rolled back.
    EXPECT_EQ (registry.count(), 117u);
}

} // namespace
} // namespace kinetara
