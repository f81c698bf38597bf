/*
 * Drives the editor's outer frame against a processor and checks what it shows: size, take bar,
 * area buttons, scene chooser, time scale, layout and painting. Most tests use the EditorTest
 * fixture's processor, editor and access, and act as a user would, through onClick, setValue or
 * setSelectedId. Changes made on the host's side reach the controls when syncWithProcessor runs,
 * so tests that write parameters call it before they look. The failure test builds its own
 * processors, because it needs one whose editor can be made to throw.
 */
#include "editor/EditorFixture.h"
#include "support/GestureCount.h"

namespace kinetara::test
{
namespace
{
    // A processor whose editor fails as it is made: before it exists, or once it is whole.
    class FailingEditorProcessor : public Processor
    {
    public:
        enum class Failure { none, beforeBuilding, afterBuilding };
        Failure failure = Failure::none;

    protected:
        std::unique_ptr<juce::AudioProcessorEditor> makeEditor() override
        {
            // Throws ahead of the base call, so no editor object has existed at this point.
            if (failure == Failure::beforeBuilding)
                throw std::bad_alloc();
            auto editor = Processor::makeEditor();
            // The finished editor is still owned by the local unique_ptr, so unwinding destroys
            // it. This covers the harder case, in which a whole editor has been attached to the
            // processor and has to go away again.
            if (failure == Failure::afterBuilding)
                throw std::runtime_error ("the editor's last step failed");
            return editor;
        }
    };
} // namespace

// The host asks for an editor and gets none, not the exception; once the failure has passed, its
// next request gets a whole editor.
TEST (EditorFailure, AnEditorThatCannotBeBuiltIsNoEditor)
{
    using Failure = FailingEditorProcessor::Failure;
    // JUCE's GUI must be up before an editor is made and until the last one is gone, so this is
    // declared ahead of the processors.
    juce::ScopedJuceInitialiser_GUI gui;
    for (const auto failure : { Failure::beforeBuilding, Failure::afterBuilding })
    {
        FailingEditorProcessor processor;
        processor.failure = failure;
        juce::AudioProcessorEditor* editor = nullptr;
        EXPECT_NO_THROW (editor = processor.createEditorIfNeeded());
        EXPECT_EQ (editor, nullptr);
        // createEditorIfNeeded hands back the active editor when there is one, so a pointer left
        // over from the failed attempt would be returned by the next request.
        EXPECT_EQ (processor.getActiveEditor(), nullptr);

        processor.failure = Failure::none;
        // Declared after the processor, so the editor is destroyed first, while the processor it
        // refers to still exists.
        std::unique_ptr<juce::AudioProcessorEditor> next (processor.createEditorIfNeeded());
        ASSERT_NE (next, nullptr);
        EXPECT_EQ (processor.getActiveEditor(), next.get());
        EXPECT_GT (next->getWidth(), 0);
    }
}

TEST (EditorSize, FirstSizeFollowsThePrimaryDisplay)
{
    // A 1000 x 760 area gives 984 x 720, which is 16 px less in width and 40 px less in height.
    // The same margins would turn 900 x 700 into 884 x 660, so the minimum of 940 x 708 applies
    // instead. No display at all and an empty display area are different cases: the first gives
    // 1184 x 740, the second the minimum.
    struct Case { std::optional<juce::Rectangle<int>> userArea; int width, height; };
    const Case cases[] {
        { std::nullopt, 1184, 740 },
        { juce::Rectangle<int> (0, 0, 1920, 1080), 1360, 740 },
        { juce::Rectangle<int> (0, 0, 1000, 760), 984, 720 },
        { juce::Rectangle<int> (0, 0, 900, 700), 940, 708 },
        { juce::Rectangle<int> (0, 0, 0, 0), 940, 708 },
    };
    for (const auto& c : cases)
    {
        const auto size = initialEditorSize (c.userArea);
        EXPECT_EQ (size.x, c.width);
        EXPECT_EQ (size.y, c.height);
    }
}

TEST_F (EditorTest, OpensAtTheDisplaysSizeAndHoldsTheLimits)
{
    // JUCE may find an X server even without DISPLAY; without one the size is 1184 x 740.
    std::optional<juce::Rectangle<int>> userArea;
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        userArea = display->userArea;
    // The expected size comes from the same function the previous test pins with fixed numbers, so
    // this check holds on whatever display the machine has.
    const auto expected = initialEditorSize (userArea);
    EXPECT_EQ (editor->getWidth(), expected.x);
    EXPECT_EQ (editor->getHeight(), expected.y);
    EXPECT_TRUE (editor->isResizable());

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 940);
    EXPECT_EQ (constrainer->getMinimumHeight(), 708);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1610);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1000);

    // Each side is limited on its own: the width of 2000 comes down to 1610 while the height of
    // 400 goes up to 708.
    editor->setBoundsConstrained ({ 0, 0, 2000, 400 });
    EXPECT_EQ (editor->getWidth(), 1610);
    EXPECT_EQ (editor->getHeight(), 708);
}

TEST_F (EditorTest, TakeBarFollowsThePublishedStatus)
{
    // State 1 is recording and 3 is replaying; 2 and 4 hold a take that can be replayed, but just
    // at a matching rate. During a replay the button stays enabled even when the rate does not
    // match, since it is then the way to stop. Record is disabled in state 3 alone.
    struct Case { int state; bool rateMatches; bool replayEnabled; bool recordEnabled; const char* record; const char* replay; };
    const Case cases[] {
        { 0, true, false, true, "Record", "Replay" },
        { 1, true, false, true, "Stop rec", "Replay" },
        { 2, true, true, true, "Record", "Replay" },
        { 2, false, false, true, "Record", "Replay" },
        { 4, true, true, true, "Record", "Replay" },
        { 4, false, false, true, "Record", "Replay" },
        { 3, true, true, false, "Record", "Stop play" },
        { 3, false, true, false, "Record", "Stop play" },
    };
    for (const auto& c : cases)
    {
        setTake (c.state, 42.0, 3.0, c.rateMatches);
        SCOPED_TRACE (testing::Message() << "state " << c.state << " rate " << c.rateMatches);
        EXPECT_EQ (access.replay().isEnabled(), c.replayEnabled);
        EXPECT_EQ (access.record().isEnabled(), c.recordEnabled);
        EXPECT_EQ (access.record().getButtonText(), juce::String (c.record));
        EXPECT_EQ (access.replay().getButtonText(), juce::String (c.replay));
        EXPECT_EQ (access.record().getToggleState(), c.state == 1);
        EXPECT_EQ (access.replay().getToggleState(), c.state == 3);
        EXPECT_EQ (access.replaying(), c.state == 3);
    }

    // The second number is the replay position and is rounded down, so 59.99 s reads 0:59. In
    // state 4 the first number, the take's length, is shown instead: 300 s is 5:00. With no take
    // the rate does not matter, so the last call passes a mismatch and still expects "No take".
    setTake (3, 300.0, 59.99, true);
    EXPECT_EQ (access.takeStatus().getText(), "0:59");
    setTake (4, 300.0, 0.0, true);
    EXPECT_EQ (access.takeStatus().getText(), "5:00 / Full");
    setTake (0, 0.0, 0.0, false);
    EXPECT_EQ (access.takeStatus().getText(), "No take");
}

// The take bar over a real processor's take, recorded and replayed through the editor's own
// buttons while blocks run as a host runs them.
TEST_F (EditorTest, TakeBarShowsARealProcessorsTake)
{
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    const auto prepare = [&] (double rate, int block)
    {
        // The buffer is resized together with the prepared block size, so processBlock gets blocks
        // of the length it was told to expect.
        processor.prepareToPlay (rate, block);
        buffer.setSize (2, block);
    };
    // A button click is acted on by a later block, and the editor learns the outcome at the sync
    // after the blocks. That is why a click below is followed by at least one block before its
    // effect is checked.
    const auto run = [&] (int blocks)
    {
        for (int i = 0; i < blocks; ++i)
        {
            midi.clear();
            processor.processBlock (buffer, midi);
        }
        editor->syncWithProcessor();
    };
    const auto shows = [&] (const char* text, bool replayEnabled)
    {
        EXPECT_EQ (access.takeStatus().getText(), juce::String (text));
        EXPECT_EQ (access.replay().isEnabled(), replayEnabled) << text;
    };

    prepare (48000.0, 512);
    run (1);
    shows ("No take", false);

    access.record().onClick();
    // 188 blocks of 512 samples are 96256 samples, just over 2 s at 48 kHz, so the rounded-down
    // time has reached 0:02.
    run (188);   // 2.005 s
    EXPECT_EQ (access.record().getButtonText(), "Stop rec");
    shows ("0:02", false);
    access.record().onClick();
    run (1);
    shows ("0:02", true);

    // At another rate the take is not played, even when asked.
    prepare (44100.0, 512);
    run (1);
    shows ("Rate mismatch", false);
    // The Replay button is disabled here, so the command goes straight to the processor to show
    // that it refuses as well.
    processor.postTakeCommand (2);
    run (1);
    EXPECT_FALSE (access.replaying());
    shows ("Rate mismatch", false);

    // Back at its own rate it plays, the time is the replay's position, and it ends by itself.
    prepare (48000.0, 512);
    run (1);
    shows ("0:02", true);
    access.replay().onClick();
    run (94);    // 1.003 s
    EXPECT_TRUE (access.replaying());
    EXPECT_EQ (access.replay().getButtonText(), "Stop play");
    shows ("0:01", true);
    // With the 94 blocks above this makes 189, one more than were recorded, so the replay has run
    // past its end without a click. The label then goes back from the position to the take's
    // length.
    run (95);
    EXPECT_FALSE (access.replaying());
    shows ("0:02", true);

    // A take stops at 300 s, still replayable.
    prepare (48000.0, 4800);
    access.record().onClick();
    // At 4800 samples a block lasts 0.1 s, so 3000 blocks fill the 300 s and one more takes the
    // recording past its limit. The larger block keeps the number of calls low.
    run (3001);
    EXPECT_EQ (access.record().getButtonText(), "Record");
    shows ("5:00 / Full", true);
}

TEST_F (EditorTest, ReplayShowsTheRecordedAreaAndDisablesTheLiveControls)
{
    // These values stand in for what was recorded. They differ from the parameters, so the checks
    // below can tell the replayed state from the live one.
    LabSnapshot recorded;
    recorded.waveTankActive = 1;
    recorded.scene = 8;
    recorded.timeScale = 2.5f;
    publish (recorded);

    setTake (3, 20.0, 1.0, true);
    EXPECT_TRUE (access.waveTank());
    // Scene numbers start at 0 and chooser ids at 1, so the recorded scene 8 is id 9.
    EXPECT_EQ (access.sceneBox().getSelectedId(), 9);
    EXPECT_DOUBLE_EQ (access.globalTime().slider.getValue(), 2.5);
    EXPECT_FALSE (access.browse().isEnabled());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE (access.labButton (i).isEnabled());
    EXPECT_FALSE (access.globalTime().slider.isEnabled());
    EXPECT_FALSE (access.resetDefaults().isEnabled());

    // The host switching the area during the replay does not change what is shown.
    setPlain ("soundWavesActive", 1.0f);
    // The sync gives the editor its chance to pick up the new parameter; without it the next
    // checks would pass merely because nothing had been read.
    editor->syncWithProcessor();
    EXPECT_FALSE (access.soundWaves());
    EXPECT_TRUE (access.waveTank());

    // While replaying only the take row stays in the take bar.
    EXPECT_FALSE (access.record().isVisible());
    EXPECT_TRUE (access.replay().isVisible());
    EXPECT_EQ (access.replay().getWidth(), 96);

    // The end of the replay returns to the parameters.
    setTake (2, 20.0, 0.0, true);
    EXPECT_FALSE (access.replaying());
    // The host's switch made during the replay was held back rather than lost, so Sound Waves
    // appears now.
    EXPECT_TRUE (access.soundWaves());
    EXPECT_TRUE (access.labButton (0).isEnabled());
    EXPECT_TRUE (access.record().isVisible());
}

TEST_F (EditorTest, LaboratoryButtonsSwitchTheAreaAtOnce)
{
    // The order makes each click leave the area the one before it opened. The zeros therefore
    // matter: after button 2 has set soundWavesActive to 1, button 3 has to set it back to 0.
    struct Case { int button; float lab, workshop, soundWaves; bool waveTank, experiments, soundWavesShown; };
    const Case cases[] {
        { 1, 1.0f, 0.0f, 0.0f, true, false, false },
        { 2, 0.0f, 0.0f, 1.0f, false, false, true },
        { 3, 0.0f, 1.0f, 0.0f, false, true, false },
        { 0, 0.0f, 0.0f, 0.0f, false, false, false },
    };
    auto& tree = processor.getParameterTree();
    for (const auto& c : cases)
    {
        // No sync follows the click, so the parameters and the shown area must both have changed
        // by the time onClick returns.
        access.labButton (c.button).onClick();
        SCOPED_TRACE (c.button);
        EXPECT_EQ (tree.getRawParameterValue ("lab")->load(), c.lab);
        EXPECT_EQ (tree.getRawParameterValue ("workshopActive")->load(), c.workshop);
        EXPECT_EQ (tree.getRawParameterValue ("soundWavesActive")->load(), c.soundWaves);
        EXPECT_EQ (access.waveTank(), c.waveTank);
        EXPECT_EQ (access.experiments(), c.experiments);
        EXPECT_EQ (access.soundWaves(), c.soundWavesShown);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (access.labButton (i).getToggleState(), i == c.button);
    }

    // Clicking the active laboratory again writes nothing.
    GestureCount lab (*tree.getParameter ("lab"));
    // Button 0 is the active one here because the last case above clicked it. The counter is made
    // after that click, so it starts at zero.
    access.labButton (0).onClick();
    EXPECT_EQ (lab.begins + lab.changes, 0);

    // Sound Waves before the rooms, the rooms before the Wave Tank.
    setPlain ("lab", 1.0f);
    setPlain ("workshopActive", 1.0f);
    setPlain ("soundWavesActive", 1.0f);
    // The clicks above leave at most one of the three parameters set, but a host can write each
    // one separately. With several set the editor still has to settle on one area.
    editor->syncWithProcessor();
    EXPECT_TRUE (access.soundWaves());
    setPlain ("soundWavesActive", 0.0f);
    editor->syncWithProcessor();
    EXPECT_TRUE (access.experiments());
    EXPECT_FALSE (access.waveTank());
}

TEST_F (EditorTest, SceneChooserLoadsTheSceneAndFollowsTheProcessor)
{
    auto& box = access.sceneBox();
    ASSERT_EQ (box.getNumItems(), 16);
    EXPECT_EQ (box.getItemText (0), "Free Fall");
    EXPECT_EQ (box.getItemText (8), "Newton's Cradle");
    EXPECT_EQ (box.getItemText (15), "Coupled Springs");
    EXPECT_EQ (box.getSelectedId(), processor.getScene() + 1);

    // The synchronous notification runs the chooser's handler before setSelectedId returns, so the
    // scene can be checked on the next line. Id 12 is scene 11.
    box.setSelectedId (12, juce::sendNotificationSync);   // "Wormhole"
    EXPECT_EQ (processor.getScene(), 11);

    processor.loadScene (3);
    // loadScene goes past the chooser, which shows the new scene once the editor has synced.
    editor->syncWithProcessor();
    EXPECT_EQ (box.getSelectedId(), 4);
}

TEST_F (EditorTest, TimeScaleDoubleClickIsOneGestureToExactlyOne)
{
    auto& parameter = *processor.getParameterTree().getParameter ("globalTime");
    // The slider has to start away from 1, or the double click would have nothing to change.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (3.0f));
    editor->syncWithProcessor();
    auto& slider = access.globalTime().slider;
    EXPECT_DOUBLE_EQ (slider.getValue(), 3.0);

    // Made after the value was set to 3, so that write is not counted.
    GestureCount counter (parameter);
    const auto& source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::MouseEvent click (source, {}, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &slider, &slider, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 2, false);
    // The event is built by hand with a click count of 2 and passed straight to the slider, so the
    // test needs no real mouse or window.
    slider.mouseDoubleClick (click);

    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_FLOAT_EQ (parameter.convertFrom0to1 (parameter.getValue()), 1.0f);
}

TEST_F (EditorTest, TimeScaleDragAndTypingWriteThroughTheirOwnGestures)
{
    auto& parameter = *processor.getParameterTree().getParameter ("globalTime");
    auto& slider = access.globalTime().slider;
    GestureCount counter (parameter);

    // The drag callbacks are called by hand, as the slider would around a mouse drag. The three
    // values between them must share a single gesture, or a host would record three separate
    // edits.
    slider.onDragStart();
    for (const double v : { 1.2, 1.7, 2.4 })
        slider.setValue (v, juce::sendNotificationSync);
    slider.onDragEnd();
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_NEAR (parameter.convertFrom0to1 (parameter.getValue()), 2.4f, 1.0e-5f);

    // Arrow keys and typed values: one complete gesture each.
    slider.setValue (2.41, juce::sendNotificationSync);
    // The count goes from 1 to 2 because a value set outside a drag opens and closes its own
    // gesture.
    EXPECT_EQ (counter.begins, 2);
    EXPECT_EQ (counter.ends, 2);

    // The slider is held to its own range and steps.
    slider.setValue (20.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (slider.getValue(), 10.0);
    slider.setValue (0.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.15);
    // The range from 0.15 to 10 is skewed to put normal speed in the middle of the track; on a
    // linear track the middle would be 5.075.
    EXPECT_NEAR (slider.proportionOfLengthToValue (0.5), 1.0, 1.0e-9);
}

TEST_F (EditorTest, HostChangesMoveTheTimeSliderOnlyThroughTheTick)
{
    auto& slider = access.globalTime().slider;
    setPlain ("globalTime", 4.0f);
    // The parameter is already 4 here, but the slider must wait for the sync.
    EXPECT_NE (slider.getValue(), 4.0);
    editor->syncWithProcessor();
    EXPECT_DOUBLE_EQ (slider.getValue(), 4.0);
    EXPECT_EQ (access.globalTime().readout.getText(), "4.00x");

    // Below 0.15 the speed is the plain "time" parameter.
    setPlain ("time", 0.5f);
    setPlain ("globalTime", 0.1f);
    editor->syncWithProcessor();
    // globalTime is 0.1, so the slider shows the 0.5 of "time" and not 0.1 or its own lower end of
    // 0.15.
    EXPECT_NEAR (slider.getValue(), 0.5, 1.0e-6);
    setPlain ("globalTime", 0.15f);
    editor->syncWithProcessor();
    // The limit itself belongs to globalTime: at exactly 0.15 the slider leaves the 0.5 that
    // "time" still holds. The tolerance allows for the parameter being a float and the slider a
    // double.
    EXPECT_NEAR (slider.getValue(), 0.15, 1.0e-6);
}

TEST_F (EditorTest, CtrlFIsConsumedAndOtherKeysAreNot)
{
    using M = juce::ModifierKeys;
    // A result of false leaves the key to whoever is next in line, such as the host. Extra Shift
    // or Alt does not stop the shortcut, but the command modifier is required; JUCE maps it to
    // Ctrl on Windows and Linux and to Cmd on macOS.
    struct Case { int key; int modifiers; bool consumed; };
    const Case cases[] {
        { 'F', M::commandModifier, true },
        { 'F', M::commandModifier | M::shiftModifier, true },
        { 'F', M::commandModifier | M::altModifier, true },
        { 'F', 0, false },
        { 'F', M::shiftModifier, false },
        { 'G', M::commandModifier, false },
        { juce::KeyPress::escapeKey, M::commandModifier, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (editor->keyPressed (juce::KeyPress (c.key, M (c.modifiers), 0)), c.consumed) << c.key << " " << c.modifiers;
}

TEST_F (EditorTest, FrameRectanglesAtTheMinimumAndDefaultSizes)
{
    editor->setSize (940, 708);
    // The column ends at 659 + 263 = 922, 18 px from the right edge, and at 123 + 570 = 693, 15 px
    // from the bottom. The take bar ends at 647, leaving a 12 px gap to the column, and the main
    // view ends at 606, 9 px above the take bar.
    EXPECT_EQ (access.rightColumn(), juce::Rectangle<int> (659, 123, 263, 570));
    EXPECT_EQ (access.takeBar(), juce::Rectangle<int> (81, 615, 566, 78));
    EXPECT_EQ (access.mainView(), juce::Rectangle<int> (81, 123, 566, 483));
    // Below 1120 px with no choice made the guide is closed behind its button.
    EXPECT_EQ (access.guide().getBounds(), juce::Rectangle<int> (18, 123, 54, 29));
    EXPECT_TRUE (access.guide().isVisible());

    // Header: the clamped chooser block, the laboratory buttons, Browse and About.
    EXPECT_EQ (access.sceneBox().getBounds(), juce::Rectangle<int> (756, 19, 166, 32));
    // The buttons are 97 px wide with 8 px between them, so button 3 starts at 332 + 3 * 105 =
    // 647. It ends at 744, 12 px before the scene chooser.
    EXPECT_EQ (access.labButton (0).getBounds(), juce::Rectangle<int> (332, 19, 97, 32));
    EXPECT_EQ (access.labButton (3).getBounds(), juce::Rectangle<int> (647, 19, 97, 32));
    EXPECT_EQ (access.about().getBounds(), juce::Rectangle<int> (263, 19, 59, 32));
    EXPECT_EQ (access.browse().getBounds(), juce::Rectangle<int> (188, 19, 69, 32));

    // Global time scale row: caption, slider and the inset readout.
    auto& time = access.globalTime();
    EXPECT_EQ (time.caption.getBounds(), juce::Rectangle<int> (20, 61, 120, 38));
    EXPECT_EQ (time.readout.getBounds(), juce::Rectangle<int> (857, 68, 58, 24));
    // The slider fills what is left between the caption's end at 140 and a 5 px gap before the
    // readout at 857.
    EXPECT_EQ (time.slider.getBounds(), juce::Rectangle<int> (140, 61, 712, 38));

    // Take row.
    EXPECT_EQ (access.record().getBounds(), juce::Rectangle<int> (91, 660, 69, 25));
    EXPECT_EQ (access.replay().getBounds(), juce::Rectangle<int> (165, 660, 69, 25));
    EXPECT_EQ (access.takeStatus().getBounds(), juce::Rectangle<int> (239, 660, 135, 25));
    EXPECT_EQ (access.resetDefaults().getBounds(), juce::Rectangle<int> (520, 660, 117, 25));

    // From 1120 px the guide takes 222 + 12 px from the left.
    editor->setSize (1184, 740);
    EXPECT_EQ (access.guideArea(), juce::Rectangle<int> (18, 123, 222, 602));
    EXPECT_EQ (access.rightColumn(), juce::Rectangle<int> (903, 123, 263, 602));
    // The bar starts at 18 + 222 + 12 = 252 and ends at 891, again 12 px before the right column.
    EXPECT_EQ (access.takeBar(), juce::Rectangle<int> (252, 647, 639, 78));
    EXPECT_EQ (access.sceneBox().getWidth(), 236);

    // The user's choice overrides the width rule both ways.
    access.chooseGuide (false);
    EXPECT_EQ (access.guide().getBounds(), juce::Rectangle<int> (18, 123, 54, 29));
    EXPECT_EQ (access.takeBar().getX(), 18 + 63);
    // Opened below 1120 px it floats over the controls without taking their room.
    editor->setSize (940, 708);
    // The button is hidden once the guide is open, so the take bar gets back the 63 px kept for
    // it: it starts at 18 instead of 81 and grows from 566 to 629 px, with the same right edge at
    // 647.
    access.chooseGuide (true);
    EXPECT_FALSE (access.guide().isVisible());
    EXPECT_EQ (access.guideArea(), juce::Rectangle<int> (18, 123, 222, 570));
    EXPECT_EQ (access.takeBar(), juce::Rectangle<int> (18, 615, 629, 78));
}

TEST_F (EditorTest, NarrowTakeBarStillGivesTheStatusLabelItsWidth)
{
    editor->setSize (940, 708);
    EXPECT_EQ (access.takeStatus().getWidth(), 135);
    // The heading is inset 13 px on both sides of the 263 px column: 659 + 13 = 672 and 263 - 26 =
    // 237. In the Sound Waves column below the inset is 14 px.
    EXPECT_EQ (access.heading(), juce::Rectangle<int> (672, 177, 237, 29));

    access.labButton (2).onClick();
    // The Sound Waves column: tabs 29, a gap of 8, then a 17 px heading.
    EXPECT_EQ (access.heading(), juce::Rectangle<int> (673, 173, 235, 17));
}

TEST_F (EditorTest, EveryParameterTheEditorNamesExists)
{
    // Opening each area and then entering and leaving a replay comes before the ids are read, so
    // bindings made when something is first shown are in the list too.
    for (int i = 0; i < 4; ++i)
        access.labButton (i).onClick();
    setTake (3, 1.0, 0.0, true);
    setTake (0, 0.0, 0.0, true);

    const auto& ids = editor->boundParameterIds();
    // These two checks keep the loop below from passing on an empty list.
    EXPECT_TRUE (ids.contains ("globalTime"));
    EXPECT_TRUE (ids.contains ("lab"));
    for (const auto& id : ids)
        EXPECT_NE (processor.getParameterTree().getParameter (id), nullptr) << id;
}

TEST_F (EditorTest, PaintsTheWholeFrameIntoAnImage)
{
    editor->setSize (1184, 740);
    // At scale 1 an image pixel is a component pixel, so layout coordinates can be used to pick
    // the samples.
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    ASSERT_EQ (image.getWidth(), 1184);
    // Background, the right column panel fill and the logo body.
    EXPECT_EQ (image.getPixelAt (5, 5).getARGB(), 0xff101014u);
    // Taken 6 px inside the column at half its height, from the laid-out rectangle, so the sample
    // moves with the column. The other two points are fixed and depend on the 1184 x 740 frame.
    EXPECT_EQ (image.getPixelAt (access.rightColumn().getX() + 6, access.rightColumn().getCentreY()).getARGB(), 0xff17171du);
    EXPECT_EQ (image.getPixelAt (25, 45).getARGB(), 0xff372820u);
}
} // namespace kinetara::test
