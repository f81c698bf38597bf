/*
 * Drives the sound waves page from both sides: some steps write a processor parameter and read the
 * controls, others work a control and read the parameter or the queued command. The fixture sizes
 * the editor and opens the page before each test. Some effects must show directly after a write or
 * click, while others appear once editor->syncWithProcessor() has run the tick, so where that call
 * stands is part of what a test checks. Commands are observed by emptying the processor's FIFO, so
 * a test that counts them drains it first. Replay cases publish a recorded snapshot, switch the
 * take to playing and later set it back to none.
 */
#include "editor/EditorFixture.h"
#include "editor/ParticleLabPages.h"
#include "editor/SoundWavesPage.h"
#include "parameters/ParameterIds.h"
#include "parameters/ParameterTables.h"
#include "views/SoundGuideView.h"
#include "views/SoundScope.h"

#include <vector>

namespace kinetara::test
{
namespace
{
    // Counts what a host would see on one parameter while the object lives. It registers on
    // construction and unregisters on destruction, so the tests give it a scope of its own that
    // ends before later writes, which must not be counted.
    struct Gestures : juce::AudioProcessorParameter::Listener
    {
        explicit Gestures (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
        ~Gestures() override { parameter.removeListener (this); }
        void parameterValueChanged (int, float) override { ++values; }
        // Both branches are int lvalues, so the increment lands on the chosen counter itself. A
        // clean single gesture ends with begins and ends both at 1.
        void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }

        juce::AudioProcessorParameter& parameter;
        int values = 0, begins = 0, ends = 0;
    };
} // namespace

class SoundWavesPage : public EditorTest
{
protected:
    // Bound while the fixture is being built, before SetUp opens the page, so it refers to a page
    // that exists whether shown or not.
    Editor::SoundWavesPage& page = access.soundWavesPage();

    void SetUp() override
    {
        // The pixel positions in the last test hold for this size.
        editor->setSize (1184, 740);
        // Calls the handler directly, without a mouse event, so whatever a real click does to the
        // button itself does not happen here.
        access.labButton (2).onClick();
    }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        // An ASSERT would return without a value, which this function cannot do, so the check is
        // an EXPECT that prints the id.
        auto* p = processor.getParameterTree().getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // Reads in the parameter's own units instead of the host's 0 to 1. A choice reads as its index
    // and a switch as 0 or 1.
    float plain (const juce::String& id)
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getValue());
    }

    // Writes as host automation does: the value is normalised, snapped to the parameter's step and
    // sent to the listeners, with no gesture around it. Values compared afterwards are therefore
    // exact only if they lie on a step.
    void setPlain (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    std::vector<UiCommand> drainCommands()
    {
        // The processor hands out a const FIFO, but draining moves its read position, hence the
        // cast. The test takes the audio thread's place as consumer.
        auto& fifo = const_cast<CommandFifo&> (processor.getCommandFifo());
        auto out = std::make_unique<std::array<UiCommand, CommandFifo::capacity>>();
        // The first n entries are valid, so just those are copied. An empty FIFO gives an empty
        // vector.
        const int n = fifo.drain (*out);
        return { out->begin(), out->begin() + n };
    }

    // Typed into the readout's text field and committed.
    static void typeInto (Editor::Fader& fader, const juce::String& text)
    {
        // The text field exists only while the label is being edited, so showEditor must come
        // first. Passing false to hideEditor keeps the typed text and commits it, where true would
        // discard it. The ASSERT leaves this helper but not the calling test.
        fader.readout.showEditor();
        auto* field = fader.readout.getCurrentTextEditor();
        ASSERT_NE (field, nullptr);
        field->setText (text, false);
        fader.readout.hideEditor (false);
    }

    void showPage (bool waveguide, bool effects)
    {
        setPlain ("soundGuide", waveguide ? 1.0f : 0.0f);
        // The button flips the effects page, so it is clicked only if the state differs; a blind
        // click would hide a page already shown.
        if (page.guideEffectsShown != effects)
            page.effectsButton.onClick();
        editor->syncWithProcessor();
    }
};

TEST_F (SoundWavesPage, EveryControlMovesItsParameterAndFollowsAutomation)
{
    std::vector<std::pair<Editor::Fader*, juce::String>> faders {
        { &page.timeWindow, "soundWindow" }, { &page.customReflection, "soundReflect" }, { &page.wetMix, "guideFxMix" } };
    for (int j = 0; j < soundLayerCount; ++j)
    {
        auto& layer = page.layerControls[(size_t) j];
        // Places in a layer's id row: 0 is the on switch, 1 the waveform, 2 to 5 the four faders
        // below.
        const auto& ids = soundLayerIds[(size_t) j];
        for (auto [f, k] : { std::pair { &layer.frequency, 2 }, std::pair { &layer.amplitude, 3 }, std::pair { &layer.phase, 4 },
                             std::pair { &layer.pulseWidth, 5 } })
            faders.emplace_back (f, ids[(size_t) k]);
    }
    for (int t = 1; t < effectTypeCount; ++t)
        for (int k = 0; k < effectControlCount; ++k)
            faders.emplace_back (&page.guideEffectFaders[(size_t) t][(size_t) k], effectControlId (t, k));
    for (const auto& [fader, id] : faders)
    {
        auto& p = parameter (id);
        // The slider is read straight after the write, with no tick between, so the attachment has
        // to follow at once. The tolerance grows with the value: about 0.001 near zero and about 1
        // at 1000.
        p.setValueNotifyingHost (0.3f);
        EXPECT_NEAR (fader->slider.getValue(), p.convertFrom0to1 (0.3f), 1.0e-3 * (1.0 + std::abs (fader->slider.getValue()))) << id;
        fader->slider.setValue (p.convertFrom0to1 (0.7f), juce::sendNotificationSync);
        // The expected value goes to plain units and back, so a stepped parameter is compared at
        // its nearest step and not at exactly 0.7.
        EXPECT_NEAR (p.getValue(), p.convertTo0to1 (p.convertFrom0to1 (0.7f)), 0.002f) << id;
    }
    // Row 0, the bypass, has no controls.
    for (const auto& f : page.guideEffectFaders[0])
        EXPECT_EQ (f.attachment, nullptr);

    std::vector<std::pair<Editor::Chooser*, juce::String>> choosers {
        { &page.panelA, "soundObstacleMaterialA" }, { &page.panelB, "soundObstacleMaterialB" }, { &page.keyboard, "soundGuideKeys" } };
    for (int j = 0; j < soundLayerCount; ++j)
        choosers.emplace_back (&page.layerControls[(size_t) j].waveform, soundLayerIds[(size_t) j][1]);
    for (const auto& [chooser, id] : choosers)
    {
        // Item ids are one above the parameter's value, since a ComboBox keeps id 0 for no
        // selection: value 1 shows id 2, and choosing id 1 writes 0.
        setPlain (id, 1.0f);
        EXPECT_EQ (chooser->box.getSelectedId(), 2) << id;
        chooser->box.setSelectedId (1, juce::sendNotificationSync);
        EXPECT_EQ (plain (id), 0.0f) << id;
    }

    const std::pair<juce::Button*, const char*> toggles[] {
        { &page.playKeysButton, "soundPlayKeys" }, { &page.scopePitchLockButton, "soundPitchLock" },
        { &page.guidePitchLockButton, "guidePitchLock" }, { &page.listenButton, "soundListen" },
        { &page.sourceButton, "soundAOn" }, { &page.repeatBouncesButton, "soundMultiReflect" },
        { &page.reflectionsOnlyButton, "soundEchoOnly" }, { &page.dryMonitorButton, "guideFxDry" },
    };
    for (const auto& [button, id] : toggles)
    {
        // Starting from on makes the later switch-off a real change whatever the default is;
        // setToggleState does nothing when the state already matches.
        setPlain (id, 1.0f);
        EXPECT_TRUE (button->getToggleState()) << id;
        button->setToggleState (false, juce::sendNotificationSync);
        EXPECT_EQ (plain (id), 0.0f) << id;
    }
}

TEST_F (SoundWavesPage, CombinedChoosersWriteBothParameters)
{
    // One box stands for two parameters. A basic effect has id type + 1 and clears the additional
    // parameter, so id 2 writes type 1 and additional 0. An extended effect has id additional + 9
    // and leaves the type alone, so id 20 writes 11 and the type stays 1 from the case before. The
    // cases therefore depend on their order.
    struct Case { Editor::Chooser* chooser; const char* primary; const char* secondary; int id; float first, second; };
    const Case cases[] {
        { &page.effect, "guideFxType", "guideFxAdditional", 2, 1.0f, 0.0f },      // Delay
        { &page.effect, "guideFxType", "guideFxAdditional", 20, 1.0f, 11.0f },    // Comb filter keeps the type
        { &page.scopeWindow, "guideFxWindow", "guideFxTimebase", 1, 0.0f, 0.0f },
        { &page.scopeWindow, "guideFxWindow", "guideFxTimebase", 6, 0.0f, 1.0f },  // 1 ms
    };
    for (const auto& c : cases)
    {
        c.chooser->box.setSelectedId (c.id, juce::sendNotificationSync);
        EXPECT_EQ (plain (c.primary), c.first) << c.primary << " id " << c.id;
        EXPECT_EQ (plain (c.secondary), c.second) << c.secondary << " id " << c.id;
    }
    // Automation of either parameter moves the box; an extended entry shows whatever the type holds.
    setPlain ("guideFxType", 3.0f);
    setPlain ("guideFxAdditional", 0.0f);
    EXPECT_EQ (page.effect.box.getSelectedId(), 4);
    setPlain ("guideFxAdditional", 13.0f);
    EXPECT_EQ (page.effect.box.getSelectedId(), 22);
    // The window parameter is still 0 here, so a nonzero timebase decides what the box shows.
    setPlain ("guideFxTimebase", 7.0f);
    EXPECT_EQ (page.scopeWindow.box.getText(), "1000 ms");

    // The window list runs from 1 ms to 2000 ms.
    EXPECT_EQ (page.scopeWindow.box.getItemText (0), "1 ms");
    // getItemText takes a position, not an id. The 1 ms entry has id 6 but stands first, so ids do
    // not follow the order of the list.
    EXPECT_EQ (page.scopeWindow.box.getItemText (page.scopeWindow.box.getNumItems() - 1), "2000 ms");
}

TEST_F (SoundWavesPage, PercentReadoutsOfTheirOwnStoreWhatIsTyped)
{
    showPage (true, true);
    // Id 9 writes type 8, which is also the row of guideEffectFaders read below; column 1 of that
    // row is guideFxTremolo1.
    page.effect.box.setSelectedId (9, juce::sendNotificationSync);   // Tremolo
    editor->syncWithProcessor();
    auto& depth = page.guideEffectFaders[8][1];
    ASSERT_TRUE (depth.slider.isVisible());
    EXPECT_TRUE (depth.readout.getText().endsWith (" %")) << depth.readout.getText();

    // The typed number is stored unscaled, as 50 and not 0.5. The two readouts differ in form: the
    // effect's own control puts a space before the percent sign, the mix does not.
    typeInto (depth, "50");
    EXPECT_EQ (plain ("guideFxTremolo1"), 50.0f);
    typeInto (page.wetMix, "50");
    EXPECT_EQ (plain ("guideFxMix"), 50.0f);
    editor->syncWithProcessor();
    EXPECT_EQ (page.wetMix.readout.getText(), "50%");
    EXPECT_EQ (depth.readout.getText(), "50 %");
    // A control with a fractional step reads two decimals.
    setPlain ("guideFxTremolo0", 4.5f);
    editor->syncWithProcessor();
    EXPECT_EQ (page.guideEffectFaders[8][0].readout.getText(), "4.50 Hz");
}

TEST_F (SoundWavesPage, DemonstrationsAndChordsLoadOnlyWhatIsChosen)
{
    // Choosing a root without a chord type loads nothing.
    {
        Gestures g (parameter ("soundAHz"));
        // Roots count up from C at id 1, so id 10 is A, nine semitones above C3 (48 + 9 = 57).
        page.chordRootBox.setSelectedId (10, juce::sendNotificationSync);
        EXPECT_EQ (g.values, 0);
    }
    // Drops anything queued so far, so that the single command counted below comes from the chord.
    drainCommands();

    // Major on A (57).
    page.chordTypeBox.setSelectedId (1, juce::sendNotificationSync);
    // A at 57 is 220 Hz, and the major third four semitones up is 220 × 2^(4/12) = 277.18 Hz.
    // Three notes need layers A to C, so D is switched off.
    EXPECT_NEAR (plain ("soundAHz"), 220.0f, 0.01f);
    EXPECT_NEAR (plain ("soundBHz"), 277.18f, 0.05f);   // to the parameter's step
    EXPECT_EQ (plain ("soundDOn"), 0.0f);
    auto commands = drainCommands();
    ASSERT_EQ (commands.size(), 1u);
    EXPECT_EQ (commands[0].type, UiCommandType::resetOscillatorPhases);

    // The demonstration box shows nothing again, so the same one can come twice; the chord is cleared.
    for (int twice = 0; twice < 2; ++twice)
    {
        page.demonstrationBox.setSelectedId (2, juce::sendNotificationSync);
        EXPECT_EQ (page.demonstrationBox.getSelectedId(), 0);
        EXPECT_EQ (page.demonstrationBox.getText(), "");
        EXPECT_EQ (page.chordTypeBox.getSelectedId(), 0);
        EXPECT_EQ (plain ("soundWindow"), 750.0f);
        // Moves the window away from 750, so the second pass proves that the demonstration was
        // loaded again and not merely left in place.
        setPlain ("soundWindow", 24.0f);
    }
    EXPECT_EQ (page.demonstrationBox.getTextWhenNothingSelected(), "Load demonstration");
    EXPECT_EQ (page.chordTypeBox.getTextWhenNothingSelected(), "Choose chord");
    EXPECT_EQ (page.chordRootBox.getItemText (1), "C#");
}

TEST_F (SoundWavesPage, TheTickRecognisesTheChordTheLayersForm)
{
    struct Layer { float on, hz; };
    struct Case { std::array<Layer, 5> layers; int root, type; };
    // An off layer still holds a frequency, 220 Hz, which must not count towards the chord.
    const Layer off { 0.0f, 220.0f };
    // The selection carries over from one case to the next. C3, E3 and G3 give root 1, type 1, and
    // adding B flat 3 gives type 5. The last case puts D at 200 Hz, about 35 cents above G3, and
    // expects the 1 and 5 left by the case before it.
    const Case cases[] {
        // Layer A on C4: outside the roots, nothing changes.
        { { { { 1, 261.63f }, off, off, off, off } }, 0, 0 },
        { { { { 1, 130.81f }, { 1, 164.81f }, { 1, 196.0f }, off, off } }, 1, 1 },
        { { { { 1, 130.81f }, { 1, 164.81f }, { 1, 196.0f }, { 1, 233.08f }, off } }, 1, 5 },
        // D at 200 Hz forms no chord: the last selection stays.
        { { { { 1, 130.81f }, { 1, 164.81f }, { 1, 196.0f }, { 1, 200.0f }, off } }, 1, 5 },
    };
    // Clears the root without loading a chord, so the first case can show that an unrecognised
    // layer leaves both boxes at 0.
    page.chordRootBox.setSelectedId (0, juce::dontSendNotification);
    for (const auto& c : cases)
    {
        for (size_t j = 0; j < c.layers.size(); ++j)
        {
            setPlain (soundLayerIds[j][0], c.layers[j].on);
            setPlain (soundLayerIds[j][2], c.layers[j].hz);
        }
        editor->syncWithProcessor();
        EXPECT_EQ (page.chordRootBox.getSelectedId(), c.root) << c.layers[0].hz << " " << c.layers[3].hz;
        EXPECT_EQ (page.chordTypeBox.getSelectedId(), c.type) << c.layers[0].hz << " " << c.layers[3].hz;
    }
}

TEST_F (SoundWavesPage, SendPulseRunsTheScopeAgainBeforeThePulse)
{
    showPage (true, false);
    auto& view = access.soundGuideView();
    view.sweepBox().setSelectedId (3, juce::sendNotificationSync);   // a slow sweep holds the frame
    ASSERT_TRUE (view.freeze().getToggleState());
    ASSERT_EQ (view.freeze().getButtonText(), "Resume");
    // Discards what the sweep change may have queued, leaving the button's own command to be
    // counted.
    drainCommands();

    page.sendPulseButton.onClick();
    EXPECT_FALSE (view.freeze().getToggleState());
    EXPECT_EQ (view.freeze().getButtonText(), "Freeze");
    EXPECT_EQ (view.sweepBox().getSelectedId(), 1);
    const auto commands = drainCommands();
    ASSERT_EQ (commands.size(), 1u);
    EXPECT_EQ (commands[0].type, UiCommandType::guidePulse);

    // Enabled while running and live only.
    setPlain ("run", 0.0f);
    editor->syncWithProcessor();
    EXPECT_FALSE (page.sendPulseButton.isEnabled());
}

TEST_F (SoundWavesPage, TabsAndButtonsChooseWhatTheColumnAndViewsShow)
{
    // The tabs write the switch as one gesture each and show their page at once.
    {
        // Exactly one begin and one end means that the host sees the tab click as a single edit.
        Gestures g (parameter ("soundGuide"));
        page.waveguideTab.onClick();
        EXPECT_EQ (g.begins, 1);
        EXPECT_EQ (g.ends, 1);
    }
    EXPECT_TRUE (access.soundGuideView().isVisible());
    EXPECT_FALSE (access.soundScope().isVisible());
    EXPECT_TRUE (page.sourceButton.isVisible());
    EXPECT_TRUE (page.layerControls[0].frequency.slider.isVisible());

    page.effectsButton.onClick();
    EXPECT_TRUE (page.guideEffectsShown);
    EXPECT_TRUE (page.effect.box.isVisible());
    EXPECT_FALSE (page.repeatBouncesButton.isVisible());
    EXPECT_FALSE (page.layerControls[0].frequency.slider.isVisible());
    // The waveform box stays on the effects page although the same layer's frequency fader goes.
    EXPECT_TRUE (page.layerControls[0].waveform.box.isVisible());

    page.oscilloscopeTab.onClick();
    EXPECT_TRUE (access.soundScope().isVisible());
    EXPECT_FALSE (page.effect.box.isVisible());

    // A layer button shows that layer's controls alone.
    page.layerButtons[3].onClick();
    EXPECT_TRUE (page.layerButtons[3].getToggleState());
    EXPECT_FALSE (page.layerButtons[0].getToggleState());
    EXPECT_TRUE (page.layerControls[3].phase.slider.isVisible());
    EXPECT_FALSE (page.layerControls[0].phase.slider.isVisible());
    EXPECT_EQ (page.layerButtons[3].getName(), "Edit layer D");

    // setToggleState with a notification already runs onClick, and the next line runs it again.
    // The overlay must still be on, so the handler has to copy the button's state; one that
    // flipped the flag would end where it began.
    page.overlayButton.setToggleState (true, juce::sendNotificationSync);
    page.overlayButton.onClick();
    EXPECT_TRUE (access.soundScope().overlay);

    // No tick follows these writes: the caption has to change with the parameter itself.
    setPlain ("soundPlayKeys", 0.0f);
    EXPECT_EQ (page.playKeysButton.getButtonText(), "Transpose mix");
    setPlain ("soundPlayKeys", 1.0f);
    EXPECT_EQ (page.playKeysButton.getButtonText(), "Play keys");
}

TEST_F (SoundWavesPage, ReadoutsAndEnablingFollowTheTick)
{
    auto& a = page.layerControls[0];
    setPlain ("soundAHz", 220.0f);
    // The level is stored as a fraction, 0.73 reading as 73%, unlike guideFxMix, which stores 50
    // for 50%.
    setPlain ("soundALevel", 0.73f);
    setPlain ("soundAPhase", 90.0f);
    setPlain ("soundAShape", 0.0f);
    editor->syncWithProcessor();
    EXPECT_EQ (a.frequency.readout.getText(), "220.0 Hz");
    EXPECT_EQ (a.amplitude.readout.getText(), "73%");
    // The degree sign is outside ASCII, which a juce::String built from a plain char pointer does
    // not accept.
    EXPECT_EQ (a.phase.readout.getText(), juce::String::fromUTF8 ("90°"));
    // Nothing in this test writes the window, so this is the value the page starts with.
    EXPECT_EQ (page.timeWindow.readout.getText(), "24.0 ms");
    EXPECT_FALSE (a.pulseWidth.slider.isEnabled());
    setPlain ("soundAShape", 5.0f);
    editor->syncWithProcessor();
    EXPECT_TRUE (a.pulseWidth.slider.isEnabled());

    // The lock of the page in view shows the settings' flag.
    setPlain ("soundPitchLock", 1.0f);
    // Turned off silently, so the parameter stays at 1 and the button disagrees with it until the
    // tick puts it right.
    page.scopePitchLockButton.setToggleState (false, juce::dontSendNotification);
    editor->syncWithProcessor();
    EXPECT_TRUE (page.scopePitchLockButton.getToggleState());

    // A replay of a Sound Waves take disables what would change the simulation.
    auto recorded = std::make_unique<LabSnapshot>();
    recorded->soundWavesActive = 1;
    publish (*recorded);
    setTake (TakeStatus::playing, 10.0, 1.0, true);
    // The casts give the differing component types one pointer type, which the braced list needs.
    for (juce::Component* c : { (juce::Component*) &a.frequency.slider, (juce::Component*) &page.oscilloscopeTab,
                                (juce::Component*) &page.chordTypeBox, (juce::Component*) &page.demonstrationBox,
                                (juce::Component*) &page.listenButton })
        EXPECT_FALSE (c->isEnabled()) << c->getName();
    setTake (TakeStatus::none, 0.0, 0.0, true);
    EXPECT_TRUE (page.listenButton.isEnabled());
    EXPECT_TRUE (a.frequency.slider.isEnabled());
}

TEST_F (SoundWavesPage, ResetDefaultsReturnsTheViewsToTheirStart)
{
    auto& view = access.soundGuideView();
    // Silent, so the selection changes but no chord is loaded.
    page.chordTypeBox.setSelectedId (2, juce::dontSendNotification);
    view.setZoom (4, 0.9f);
    view.viewBox().setSelectedId (2, juce::dontSendNotification);
    // This one must notify, because the box's handler is what holds the frame and places the
    // cursor.
    view.sweepBox().setSelectedId (2, juce::sendNotificationSync);   // holds the frame, the cursor at the view's start
    // Makes sure the view has really left its starting state; otherwise the checks after the reset
    // would pass without proving anything.
    ASSERT_GT (view.visibleStart(), 0.0f);
    ASSERT_GE (view.traceCursor(), 0.0f);

    access.resetDefaults().onClick();
    EXPECT_EQ (page.chordTypeBox.getSelectedId(), 0);
    EXPECT_EQ (view.zoomFactor(), 1);
    EXPECT_EQ (view.zoomBox().getSelectedId(), 1);
    EXPECT_EQ (view.visibleStart(), 0.0f);
    EXPECT_EQ (view.traceCursor(), -1.0f);
    EXPECT_EQ (view.spectrumCursor(), 0.0f);
    EXPECT_EQ (view.viewBox().getSelectedId(), 1);
    EXPECT_FALSE (view.freeze().getToggleState());
    EXPECT_EQ (view.freeze().getButtonText(), "Freeze");
    EXPECT_EQ (view.sweepBox().getSelectedId(), 1);
}

TEST_F (SoundWavesPage, AReplayShowsTheRecordedViewWithTheRecordedSettings)
{
    struct Case { float liveSwitch; std::uint8_t recordedSwitch; bool guideShown; };
    // The live switch is always the opposite of the recorded one, so a view that followed the live
    // setting would fail both cases.
    const Case cases[] { { 0.0f, 1, true }, { 1.0f, 0, false } };
    for (const auto& c : cases)
    {
        setPlain ("soundGuide", c.liveSwitch);
        auto recorded = std::make_unique<LabSnapshot>();
        recorded->soundWavesActive = 1;
        recorded->soundWaves.guideOn = c.recordedSwitch;
        recorded->soundWaves.layers[0].on = 1;
        recorded->soundWaves.layers[0].frequency = 130.81f;
        recorded->soundWaves.layers[1] = { 1, 0, 164.81f, 0.5f, 0.0f, 0.25f };
        recorded->soundWaves.layers[2] = { 1, 0, 196.0f, 0.5f, 0.0f, 0.25f };
        publish (*recorded);
        setTake (TakeStatus::playing, 10.0, 1.0, true);
        // The cast prints a number; a uint8_t would be streamed as a character.
        EXPECT_EQ (access.soundGuideView().isVisible(), c.guideShown) << (int) c.recordedSwitch;
        EXPECT_EQ (access.soundScope().isVisible(), ! c.guideShown) << (int) c.recordedSwitch;
        // The recorded layers form the chord, not the live ones.
        if (! c.guideShown)
        {
            // The recorded 130.81, 164.81 and 196 Hz are C3, E3 and G3, a major chord, which has
            // id 1.
            EXPECT_EQ (page.chordTypeBox.getSelectedId(), 1);
        }
        EXPECT_FALSE (page.oscilloscopeTab.isVisible());
        // Ends the replay so that the next case starts from the live settings.
        setTake (TakeStatus::none, 0.0, 0.0, true);
    }
}

TEST_F (SoundWavesPage, TabsAndEffectsButtonSitWhereTheFramePlacesThem)
{
    showPage (true, false);
    // The oscilloscope tab ends at 917 + 114 = 1031, six pixels before this tab begins at 1037.
    // The effects button shares this tab's left edge and width.
    EXPECT_EQ (page.waveguideTab.getBounds(), juce::Rectangle<int> (1037, 136, 115, 29));
    EXPECT_EQ (page.effectsButton.getBounds(), juce::Rectangle<int> (1037, 190, 115, 27));
    EXPECT_EQ (page.oscilloscopeTab.getBounds(), juce::Rectangle<int> (917, 136, 114, 29));
    EXPECT_EQ (access.soundGuideView().getBounds(), access.mainView());
}
} // namespace kinetara::test
