/*
 * Tests how the view turns mouse input and edits into parameter gestures and posted commands, and
 * checks that the panels' rows name real parameters. The gesture counter listens on the parameters
 * themselves, so it outlives the view and can tell whether a drag closed what it opened. The
 * fixture's link supplies the parameters, records the posted commands and can be told to lack an
 * id, which is how the refused edits are reached.
 */
#include "experiment_view/ViewFixture.h"

#include "parameters/ParameterDefinitions.h"

namespace kinetara::test
{
namespace
{
    // Counts the change gestures a parameter sees open and close.
    struct GestureCounter final : juce::AudioProcessorParameter::Listener
    {
        explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
        ~GestureCounter() override { parameter.removeListener (this); }
        void parameterValueChanged (int, float) override { ++writes; }
        void parameterGestureChanged (int, bool starting) override { ++(starting ? begun : ended); }

        juce::AudioProcessorParameter& parameter;
        int begun = 0, ended = 0, writes = 0;
    };
} // namespace

TEST_F (ViewTest, PressesPostTheirRoomsCommandOnly)
{
    const struct { int room; juce::ModifierKeys mods; int posted; } cases[] {
        { CircuitRoom::index, left(), 1 },
        { CircuitRoom::index, right(), 0 },
        { roomWithoutPanel(), left(), 0 },
    };
    for (const auto& c : cases)
    {
        link.posted.clear();
        show (RoomRun (c.room).model);
        const auto at = juce::Point<float> (300.0f, 400.0f);
        view->mouseDown (press (at, c.mods));
        // The 40 px drag and the release add nothing: a left press in a room that takes it gives
        // one command in total.
        view->mouseDrag (press (at + juce::Point<float> (40.0f, 0.0f), c.mods));
        view->mouseUp (press (at, c.mods));
        ASSERT_EQ ((int) link.posted.size(), c.posted) << c.room;
        if (c.posted == 1)
        {
            const auto& command = link.posted[0];
            EXPECT_EQ (command.type, UiCommandType::roomCommand);
            EXPECT_EQ (command.code, 0);
            EXPECT_EQ (command.x, 0.0f);
            EXPECT_EQ (command.y, 0.0f);
        }
    }
}

// A drag keeps its parameter's gesture open across its writes; every way of ending it closes the
// gesture exactly once and posts nothing, and a second ending finds nothing to do.
TEST_F (ViewTest, EndingADragClosesItsGesturesOnce)
{
    enum Ending { endCall, release, roomChange, destruction };
    // The counters are made anew for each ending, so their counts start at 0, while the parameters
    // are shared and are put back at the end.
    for (const auto ending : { endCall, release, roomChange, destruction })
    {
        SCOPED_TRACE (ending);
        show (RoomRun (CircuitRoom::index).model);
        link.posted.clear();
        auto* ohms = link.findParameter ("circuitOhms");
        auto* volts = link.findParameter ("circuitVoltage");
        ASSERT_NE (ohms, nullptr);
        GestureCounter first (*ohms), second (*volts);

        // The order of the ids fixes the index that writeHeld takes: 0 writes circuitOhms and 1
        // circuitVoltage. The 1000 written below is stored as 500, the top of the range.
        ASSERT_TRUE (view->beginParameterDrag (7, param::circuitOhms, param::circuitVoltage));
        EXPECT_FALSE (view->dragState().idle());
        view->writeHeld (0, 40.0f);
        view->writeHeld (1, 12.0f);
        view->writeHeld (0, 1000.0f);   // the parameter keeps to its range
        EXPECT_FLOAT_EQ (ohms->convertFrom0to1 (ohms->getValue()), 500.0f);
        // Two writes to this parameter so far, but one gesture: a write does not open another.
        EXPECT_EQ (first.begun, 1);
        EXPECT_EQ (first.ended, 0);

        switch (ending)
        {
            case endCall: view->endInteraction(); break;
            case release: view->mouseUp (press ({ 10.0f, 10.0f }, left())); break;
            case roomChange: show (RoomRun (CircuitRoom::index + 1).model); break;
            case destruction: view.reset(); break;
        }
        EXPECT_EQ (first.ended, 1);
        EXPECT_EQ (second.ended, 1);
        // Only the destruction case leaves no view; the checks below need one, and a new view must
        // be idle as well.
        if (view == nullptr)
            view = makeExperimentView (link);
        EXPECT_TRUE (view->dragState().idle());
        view->endInteraction();
        EXPECT_EQ (first.ended, 1);
        EXPECT_EQ (second.ended, 1);
        EXPECT_TRUE (link.posted.empty());
        EXPECT_EQ (view->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::CrosshairCursor));
        ohms->setValueNotifyingHost (ohms->getDefaultValue());
        volts->setValueNotifyingHost (volts->getDefaultValue());
    }
}

TEST_F (ViewTest, ADragOfAnUnknownParameterHoldsNothing)
{
    auto* ohms = link.findParameter ("circuitOhms");
    GestureCounter counter (*ohms);
    link.lacking.add ("circuitVoltage");
    // One id is found and the other is not: the drag is refused as a whole, and no gesture is
    // opened on the parameter that exists.
    EXPECT_FALSE (view->beginParameterDrag (7, param::circuitOhms, param::circuitVoltage));
    EXPECT_TRUE (view->dragState().idle());
    EXPECT_EQ (counter.begun, 0);
}

TEST_F (ViewTest, OneShotEditsAreWholeGestures)
{
    auto* ohms = link.findParameter ("circuitOhms");
    auto* henries = link.findParameter ("circuitInductance");
    GestureCounter first (*ohms), second (*henries);
    view->setParameters (param::circuitOhms, 30.0f, param::circuitInductance, 20.0f);
    // The pointer was fetched before this, so the test can still read the parameter that the link
    // now denies.
    link.lacking.add ("circuitOhms");
    view->setParameters (param::circuitOhms, 1.0f);   // the link lacks it: nothing is written
    EXPECT_FLOAT_EQ (ohms->convertFrom0to1 (ohms->getValue()), 30.0f);
    EXPECT_FLOAT_EQ (henries->convertFrom0to1 (henries->getValue()), 20.0f);
    // Still 1 after the second call, so an edit the link cannot place opens no gesture either.
    EXPECT_EQ (first.begun, 1);
    EXPECT_EQ (first.ended, 1);
    EXPECT_EQ (second.begun, 1);
    EXPECT_EQ (second.ended, 1);
    EXPECT_TRUE (view->dragState().idle());
}

TEST (PanelTable, EveryParameterItsRowsNameExists)
{
    juce::StringArray ids;
    for (const auto& definition : parameterDefinitions())
        ids.add (definition.id);
    // EXPECT rather than ASSERT inside, so one run lists every wrong id with its room.
    for (const auto* row : panelRows())
        for (const auto* id : row->parameterIds)
            EXPECT_TRUE (ids.contains (id)) << "room " << row->room << ": " << id;
}
} // namespace kinetara::test
