#include "experiment_view/ViewFixture.h"
#include "support/OnScreen.h"

namespace kinetara::test
{
// The view in a window of its own on an X display: a click delivered through the window's peer
// discharges the circuit once; a press whose room changes before its release posts only its own
// discharge.
TEST (ExperimentViewOnScreen, AClickOnTheCircuitDischargesItOnce)
{
    if (rerunOnPrivateDisplay ("ExperimentViewOnScreen.*"))
        return;

    juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    RecordingLink link { processor };
    auto view = makeExperimentView (link);
    view->setBounds (0, 0, panelWidth / 2, panelHeight / 2);
    view->setAlwaysOnTop (true);
    view->addToDesktop (0);
    view->setVisible (true);
    view->updateAt (*snapshotOf (RoomRun (CircuitRoom::index).model), 0.0);
    runMessageLoop (200);

    auto* peer = view->getPeer();
    ASSERT_NE (peer, nullptr);
    const auto centre = view->getLocalBounds().getCentre().toFloat();
    juce::int64 time = juce::Time::currentTimeMillis();
    auto mouse = [&] (juce::Point<float> at, bool down)
    {
        time += 30;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                                down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, 0.0f, time);
        runMessageLoop (30);
    };

    mouse (centre, false);
    mouse (centre, true);
    mouse (centre + juce::Point<float> (30.0f, 10.0f), true);
    mouse (centre + juce::Point<float> (30.0f, 10.0f), false);
    ASSERT_EQ (link.posted.size(), 1u);
    EXPECT_EQ (link.posted[0].type, UiCommandType::roomCommand);
    EXPECT_EQ (link.posted[0].code, 0);

    mouse (centre, true);
    view->updateAt (*snapshotOf (RoomRun (CircuitRoom::index + 1).model), 0.0);
    mouse (centre, false);
    EXPECT_EQ (link.posted.size(), 2u);
    EXPECT_TRUE (view->dragState().idle());
    view->removeFromDesktop();
}
} // namespace kinetara::test
