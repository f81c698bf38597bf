/*
 * Drives the editor's wave tank pages by calling button handlers, setting list boxes and writing
 * parameters, then reads back visibility, text, bindings and queued commands. The fixture opens
 * the editor on the wave tank, and its helpers carry values both ways: parameters towards the
 * pages, commands and plain values back from them. Page state is refreshed by an explicit sync
 * with the processor, and where the audio side would report the pickups, a test publishes the
 * snapshot itself. The last test checks the layout's numbers without an editor.
 */
#include "editor/EditorFixture.h"
#include "editor/ParticleLabPages.h"
#include "editor/WaveTankPages.h"
#include "views/Tank.h"
#include "views/WaveScope.h"

#include <vector>

namespace kinetara::test
{
class WaveTankPages : public EditorTest
{
protected:
    Editor::WaveTankPages& pages = access.waveTankPages();

    void SetUp() override
    {
        editor->setSize (1184, 740);
        // The handler is called directly, without a mouse click. If the tank does not open, the
        // fatal assertion below keeps GoogleTest from running the test body.
        access.labButton (1).onClick();
        ASSERT_TRUE (access.waveTank());
    }

    float plain (const juce::String& id)
    {
        // The parameter's value runs from 0 to 1; the result is in its own units, such as 180 for
        // a phase. The id must exist in the tree.
        auto* p = processor.getParameterTree().getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }

    void setAndSync (const char* id, float value)
    {
        // The parameter comes first, then the sync, then the layout, so the pages are laid out
        // from values the editor has already taken over.
        setPlain (id, value);
        editor->syncWithProcessor();
        editor->resized();
    }

    std::vector<UiCommand> drainCommands()
    {
        // The processor hands out its queue as const, while draining changes it. Only the first n
        // entries are returned. Draining takes the commands out, so a call also serves to discard
        // older ones.
        auto& fifo = const_cast<CommandFifo&> (processor.getCommandFifo());
        auto out = std::make_unique<std::array<UiCommand, CommandFifo::capacity>>();
        const int n = fifo.drain (*out);
        return { out->begin(), out->begin() + n };
    }

    std::vector<int> pickupItemIds() const
    {
        // Item ids are the pickup's index + 1, as a JUCE combo box keeps 0 for no selection.
        std::vector<int> ids;
        for (int i = 0; i < pages.selectedPickupBox.getNumItems(); ++i)
            ids.push_back (pages.selectedPickupBox.getItemId (i));
        return ids;
    }

    // A host change of the parameter reaches the Fader's slider.
    bool follows (Editor::Fader& fader, const char* id, float normalised = 0.31f)
    {
        auto* p = processor.getParameterTree().getParameter (id);
        // No sync follows, so the slider has to hear of the change through its binding to this
        // parameter. The tolerance below grows with the value: 0.001 near 0, 0.1 at 99.
        p->setValueNotifyingHost (normalised);
        return std::abs (fader.slider.getValue() - p->convertFrom0to1 (normalised)) < 1.0e-3 * (1.0 + std::abs (fader.slider.getValue()));
    }

    // What the audio thread would publish once the pickups moved.
    void publishPickupMask (int mask)
    {
        // The snapshot marks the tank as active as well as carrying the mask; the sync after
        // publishing hands both on to the editor.
        auto snapshot = std::make_unique<LabSnapshot>();
        snapshot->waveTankActive = 1;
        snapshot->tank.pickupMask = mask;
        publish (*snapshot);
        editor->syncWithProcessor();
    }
};

TEST_F (WaveTankPages, PickupsPageListsThePickupsThatExistAndEnablesItsButtons)
{
    pages.pickupsTab.onClick();
    EXPECT_TRUE (pages.measureButton.getToggleState());   // the scope comes with the Pickups page
    EXPECT_TRUE (access.waveScope().isVisible());

    struct Case { const char* name; float mask; int select; bool replaying; std::vector<int> ids; bool add, remove; };
    // The mask bits are 1 for L, 2 for R, 4 for C and 8 for D, so 11 = 1 + 2 + 8 lists the ids 1,
    // 2 and 4. Adding needs a free place, and removing needs C or D selected; a replay refuses
    // both.
    const Case cases[] {
        { "L and R", 3, 0, false, { 1, 2 }, true, false },
        { "L, R and D", 11, 0, false, { 1, 2, 4 }, true, false },
        { "Pickup D chosen", 11, 3, false, { 1, 2, 4 }, true, true },
        { "all four", 15, 2, false, { 1, 2, 3, 4 }, false, true },
        { "all four while replaying", 15, 2, true, { 1, 2, 3, 4 }, false, false },
        { "a mask of 0 is L and R", 0, 0, false, { 1, 2 }, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setAndSync ("pickupMask", c.mask);
        // Here select is a pickup's index, and 0 leaves the selection at L, where the end of the
        // loop put it.
        if (c.select > 0)
            pages.selectedPickupBox.setSelectedId (c.select + 1, juce::sendNotificationSync);
        // A replay shows no column; the page's own routine still refuses the buttons.
        if (c.replaying)
            setTake (TakeStatus::playing, 10.0, 1.0, true);
        // The list's own bounds, stretched to 400 px, serve as the page's area, so the layout runs
        // even when the column is not shown.
        pages.layoutPickupsPage (pages.selectedPickupBox.getBounds().withHeight (400), pages.pickupMask);
        EXPECT_EQ (pickupItemIds(), c.ids);
        EXPECT_EQ (pages.addPickupButton.isEnabled(), c.add);
        EXPECT_EQ (pages.removeButton.isEnabled(), c.remove);
        if (c.replaying)
            setTake (TakeStatus::none, 0.0, 0.0, true);
        // Without this the last case, which selects nothing itself, would start with C still
        // selected.
        pages.selectPickup (0);
    }
}

TEST_F (WaveTankPages, SelectingAPickupRebindsItsThreeFaders)
{
    setAndSync ("pickupMask", 15);
    struct Case { const char* name; std::function<void()> select; int pickup; const char* gain; const char* pan; const char* note; const char* routing; };
    // Three ways in, one result: page, tank and list must agree on the pickup, whichever of them
    // the choice came from.
    const Case cases[] {
        { "C clicked in the tank", [this] { access.tank().onPickupSelected (2); }, 2, "pickupCGain", "pickupCPan", "pickupCNote", "Crest event routing" },
        { "R chosen in the list", [this] { pages.selectedPickupBox.setSelectedId (2, juce::sendNotificationSync); }, 1,
          "pickupRGain", "pickupRPan", "pickupRNote", "L/R crest routing" },
        { "D by the editor", [this] { editor->selectPickup (3); }, 3, "pickupDGain", "pickupDPan", "pickupDNote", "Crest event routing" },
    };
    pages.pickupsTab.onClick();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.select();
        EXPECT_EQ (pages.selectedPickup, c.pickup);
        EXPECT_EQ (access.tank().selectedPickup, c.pickup);
        EXPECT_EQ (pages.selectedPickupBox.getSelectedId(), c.pickup + 1);
        EXPECT_TRUE (follows (pages.signalLevel, c.gain));
        EXPECT_TRUE (follows (pages.signalPan, c.pan));
        EXPECT_TRUE (follows (pages.crestNote, c.note));
        // L's gain moves to 0.77 while the slider stands at the 0.31 of the case's own pickup; if
        // the slider followed, a binding to L would still be attached.
        EXPECT_FALSE (follows (pages.signalLevel, "pickupLGain", 0.77f));
        EXPECT_EQ (pages.crestRoutingButton.getButtonText(), juce::String (c.routing));
    }

    // Removing the selected pickup from the mask selects L again.
    setAndSync ("pickupMask", 7);
    // The loop ended on D, and 7 = 1 + 2 + 4 lacks D's bit 8.
    EXPECT_EQ (pages.selectedPickup, 0);
    EXPECT_TRUE (follows (pages.signalLevel, "pickupLGain"));
}

TEST_F (WaveTankPages, TabsOpenTheirPagesAndOscillatorsLeaveMeasureOn)
{
    struct Case { const char* name; juce::Button* tab; Editor::Fader* shown; };
    const Case cases[] {
        { "Sound", &pages.soundTab, &pages.crestThreshold },
        { "Pickups", &pages.pickupsTab, &pages.signalPan },
        { "Surface", &pages.surfaceTab, &pages.waveContrast },
        { "Tank", &pages.tankTab, &pages.damping },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.tab->onClick();
        EXPECT_TRUE (c.shown->slider.isVisible());
        EXPECT_TRUE (c.tab->getToggleState());
    }

    pages.pickupsTab.onClick();
    // The oscillator tab works as a switch, so its state is set before the handler is called.
    // Setting it silently makes the handler run just once.
    pages.oscTab.setToggleState (true, juce::dontSendNotification);
    pages.oscTab.onClick();
    EXPECT_FALSE (pages.pickupsPageShown);
    EXPECT_TRUE (pages.measureButton.getToggleState());
    EXPECT_TRUE (pages.oscFrequency.slider.isVisible());
    EXPECT_FALSE (pages.signalPan.slider.isVisible());
    EXPECT_TRUE (access.tank().oscillatorMode);

    pages.oscTab.setToggleState (false, juce::dontSendNotification);
    pages.oscTab.onClick();
    // Switching the oscillators off leads to the Tank page, although Pickups was open before them.
    EXPECT_TRUE (pages.tankTab.getToggleState());
    EXPECT_TRUE (pages.damping.slider.isVisible());
    EXPECT_FALSE (access.tank().oscillatorMode);
}

TEST_F (WaveTankPages, ThePlateHidesTheWallToolsAndTheOscillatorsAndShowsItsOwn)
{
    // Both are switched on beforehand, so the plate has something to take away. The oscillator
    // toggle ends up off, while wall drawing is only suspended: it returns at the end of the test
    // without another press.
    pages.drawButton.setToggleState (true, juce::dontSendNotification);
    pages.oscTab.setToggleState (true, juce::dontSendNotification);
    setAndSync ("waveExperiment", 5);
    ASSERT_TRUE (pages.plateShown());

    EXPECT_FALSE (pages.oscTab.getToggleState());
    EXPECT_FALSE (pages.oscTab.isEnabled());
    EXPECT_FALSE (access.tank().drawingWalls);
    // The casts give the braced list a single element type, without which the loop could not
    // deduce one.
    for (juce::Component* hidden : { (juce::Component*) &pages.drawButton, (juce::Component*) &pages.clearBarriersButton,
                                     (juce::Component*) &pages.pairPolarity.box, (juce::Component*) &pages.separation.slider,
                                     (juce::Component*) &pages.propagation.slider, (juce::Component*) &pages.dispersion.slider,
                                     (juce::Component*) &pages.dropSphereButton })
        EXPECT_FALSE (hidden->isVisible()) << hidden->getName();
    EXPECT_TRUE (pages.plateFrequency.slider.isVisible());
    EXPECT_FALSE (pages.tankGeometry.box.isEnabled());

    pages.surfaceTab.onClick();
    EXPECT_FALSE (pages.tankGeometry.box.isVisible());
    EXPECT_TRUE (pages.holdExcitationButton.isVisible());
    EXPECT_TRUE (access.eventSwitch (30).isVisible());

    // Without the plate the walls are drawn again and the Surface page keeps the outline.
    setAndSync ("waveExperiment", 0);
    EXPECT_TRUE (pages.tankGeometry.box.isVisible());
    EXPECT_FALSE (access.eventSwitch (30).isVisible());
    pages.tankTab.onClick();
    editor->syncWithProcessor();
    EXPECT_TRUE (access.tank().drawingWalls);
    EXPECT_TRUE (pages.drawButton.isVisible());
}

TEST_F (WaveTankPages, SoundPageShowsTheTankEventSwitchesOfThePickupsThatExist)
{
    pages.soundTab.onClick();
    struct Case { float mask; bool c, d; };
    // Bit 4 brings switch 33 and bit 8 switch 34, each by itself: 11 shows 34 but not 33. Row 30
    // stays hidden because it comes with the plate.
    for (const auto& c : { Case { 3, false, false }, Case { 7, true, false }, Case { 11, false, true }, Case { 15, true, true } })
    {
        setAndSync ("pickupMask", c.mask);
        for (const int row : { 17, 18, 19, 20, 29 })
            EXPECT_TRUE (access.eventSwitch (row).isVisible()) << row;
        EXPECT_EQ (access.eventSwitch (33).isVisible(), c.c);
        EXPECT_EQ (access.eventSwitch (34).isVisible(), c.d);
        EXPECT_FALSE (access.eventSwitch (0).isVisible());
        EXPECT_FALSE (access.eventSwitch (30).isVisible());
    }

    // A switch is its row's parameter.
    auto& drop = access.eventSwitch (17);
    EXPECT_EQ (drop.getButtonText(), juce::String ("Drop"));
    drop.setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (plain ("evtDrop"), 0.0f);
}

TEST_F (WaveTankPages, ButtonsPostTheirCommandsAndWriteTheirParameters)
{
    setPlain ("run", 1.0f);
    // Commands queued before this point are thrown away, so each press below can be held to
    // exactly one.
    drainCommands();
    struct Row { juce::Button* button; std::int32_t type; };
    for (const auto& row : { Row { &pages.clearWavesButton, UiCommandType::clearWaves }, Row { &pages.excitePairButton, UiCommandType::exciteSources },
                             Row { &pages.clearBarriersButton, UiCommandType::clearTankWalls },
                             Row { &pages.startBurstButton, UiCommandType::startTankSources },
                             Row { &pages.scatterGrainsButton, UiCommandType::scatterGrains } })
    {
        row.button->onClick();
        const auto commands = drainCommands();
        ASSERT_EQ (commands.size(), 1u) << row.button->getButtonText();
        EXPECT_EQ (commands[0].type, row.type);
        EXPECT_EQ (commands[0].code, 0);
    }

    pages.oppositePhaseButton.onClick();
    EXPECT_EQ (plain ("waveOscPhase"), 180.0f);
    pages.inPhaseButton.onClick();
    EXPECT_EQ (plain ("waveOscPhase"), 0.0f);

    // "Add pickup" adds C at its place, then D at its own; "Remove" takes the selected one away.
    pages.pickupsTab.onClick();
    pages.addPickupButton.onClick();
    EXPECT_EQ (plain ("pickupMask"), 7.0f);
    EXPECT_NEAR (plain ("pickupCX"), -2.12f, 0.01f);
    // No audio runs here, so the test publishes the new mask itself. The second press then starts
    // from three pickups and adds D's bit, 7 + 8 = 15.
    publishPickupMask (7);
    pages.addPickupButton.onClick();
    EXPECT_EQ (plain ("pickupMask"), 15.0f);
    EXPECT_NEAR (plain ("pickupDX"), 2.1f, 0.01f);
    publishPickupMask (15);
    editor->selectPickup (2);
    pages.removeButton.onClick();
    // Only C's bit goes, 15 - 4 = 11; D keeps its own and does not move down into the gap.
    EXPECT_EQ (plain ("pickupMask"), 11.0f);
}

TEST_F (WaveTankPages, ReadoutsCarryTheirUnits)
{
    pages.oscTab.setToggleState (true, juce::dontSendNotification);
    pages.oscTab.onClick();
    struct Case { const char* id; float value; Editor::Fader* fader; const char* text; };
    const Case cases[] {
        { "waveDamp", 0.25f, &pages.damping, "25%" },
        { "plateHz", 151.4f, &pages.plateFrequency, "151 Hz" },
        { "wavePairSpread", 2.5f, &pages.separation, "2.50" },
        { "dropHeight", 1.2f, &pages.dropHeight, "1.20 m" },
        { "pickupMix", 0.35f, &pages.pickupLevel, "35%" },
        { "waveOscHz", 3.5f, &pages.oscFrequency, "3.50 Hz" },
        { "waveOscPhase", 180.0f, &pages.oscPhase, "180\xc2\xb0" },
        { "waveOscDuration", 2.0f, &pages.oscDuration, "2.00 s" },
        { "waveOscALevel", 0.5f, &pages.oscALevel, "50%" },
    };
    for (const auto& c : cases)
    {
        setPlain (c.id, c.value);
        editor->syncWithProcessor();
        // The expected text is read as UTF-8, because the phase's text holds bytes outside ASCII,
        // which a JUCE string does not accept from a plain char pointer.
        EXPECT_EQ (c.fader->readout.getText(), juce::String (juce::CharPointer_UTF8 (c.text))) << c.id;
    }
    // Neither phase button was clicked: their states follow from the 180 that the loop wrote.
    EXPECT_TRUE (pages.oppositePhaseButton.getToggleState());
    EXPECT_FALSE (pages.inPhaseButton.getToggleState());
}

TEST_F (WaveTankPages, RecallGoesThroughTheWavePoseServices)
{
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    const auto blocks = [&] (int n)
    {
        for (int b = 0; b < n; ++b)
            processor.processBlock (buffer, midi);
    };
    blocks (2);
    setPlain ("waveSpeed", 0.4f);
    access.particleLab().saveButton.onClick();
    // The processor gets two blocks after the save before the sync lets the editor decide whether
    // a pose can be recalled.
    blocks (2);
    editor->syncWithProcessor();
    EXPECT_TRUE (access.particleLab().recallButton.isEnabled());

    // A different speed goes in first, so that 0.4 has to come back from the saved pose. No block
    // runs between the click and the check: the recall must write the parameter at once.
    setPlain ("waveSpeed", 0.9f);
    access.particleLab().recallButton.onClick();
    EXPECT_NEAR (plain ("waveSpeed"), 0.4f, 1e-3f);

    // Another outline: the stored pose no longer fits.
    setPlain ("tank", 0.0f);
    editor->syncWithProcessor();
    EXPECT_FALSE (access.particleLab().recallButton.isEnabled());
}

TEST_F (WaveTankPages, EveryParameterThePagesNameExists)
{
    // All four pickups have to exist, so that the selections below can reach C and D and bind
    // their parameters.
    setAndSync ("pickupMask", 15);
    for (auto* tab : { &pages.soundTab, &pages.pickupsTab, &pages.surfaceTab, &pages.routingTab, &pages.tankTab })
        tab->onClick();
    for (int pickup = 3; pickup >= 0; --pickup)
        editor->selectPickup (pickup);
    const auto& ids = editor->boundParameterIds();
    // These few ids show that the collection is filled, so the loop after them cannot pass on an
    // empty set.
    for (const char* id : { "waveExperiment", "waveOscBLevel", "pickupDNote", "waveContours", "waveGrains", "evtPickupCrestD" })
        EXPECT_TRUE (ids.contains (id)) << id;
    for (const auto& id : ids)
        EXPECT_NE (processor.getParameterTree().getParameter (id), nullptr) << id;
}
} // namespace kinetara::test

namespace kinetara::test
{
TEST (WaveTankGeometry, ToolsTabsAndTheWaveScopeStrip)
{
    using geometry::Box;
    struct Case { const char* name; int width, height; bool measure, plate, replaying; std::optional<Box> scope; std::optional<Box> draw; int viewBottom; };
    // The strip is taken from the bottom of the main view: at the default size it spans 462 to 462
    // + 176 = 638, where the view would otherwise end, and the view stops at 454, 8 px above it.
    // An empty scope or draw means that the layout has no such box.
    const Case cases[] {
        { "default size", 1184, 740, false, false, false, std::nullopt, Box (264, 655, 55, 28), 638 },
        { "Measure: the least strip", 1184, 740, true, false, false, Box (252, 462, 639, 176), Box (264, 655, 55, 28), 454 },
        { "Measure: the largest strip", 1610, 1000, true, false, false, Box (252, 686, 1065, 212), Box (264, 915, 55, 28), 678 },
        { "the plate has no wall tools", 1184, 740, false, true, false, std::nullopt, std::nullopt, 638 },
        { "a replay keeps the strip", 1184, 740, true, false, true, Box (252, 462, 639, 176), std::nullopt, 454 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        geometry::EditorView view;
        view.width = c.width;
        view.height = c.height;
        view.laboratory = geometry::Laboratory::waveTank;
        view.measure = c.measure;
        view.plate = c.plate;
        view.replaying = c.replaying;
        const auto g = geometry::editorGeometry (view);
        EXPECT_TRUE (g.tankShown);
        EXPECT_EQ (g.waveScope, c.scope);
        EXPECT_EQ (g.mainView.getBottom(), c.viewBottom);
        EXPECT_EQ (g.waveTank.has_value(), ! c.replaying);
        // A replay has no tool column, so the checks below would have nothing to read.
        if (! g.waveTank.has_value())
            continue;
        EXPECT_EQ (g.waveTank->draw, c.draw);
        // Six tabs of fixed widths, 3 px apart, centred in the column.
        const auto& tabs = g.waveTank->tabs;
        // Five gaps of 3 px take 15 of the 237 px, which leaves 222 px for the six tabs.
        EXPECT_EQ (tabs[5].getRight() - tabs[0].getX(), 237);
        for (size_t i = 1; i < tabs.size(); ++i)
            EXPECT_EQ (tabs[i].getX() - tabs[i - 1].getRight(), 3);
        EXPECT_EQ (g.waveTank->pause.getRight(), g.takeBar.getRight() - 10);
    }
}
} // namespace kinetara::test
