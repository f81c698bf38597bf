/*
 * Drives the Particle Lab's controls inside a live editor and checks that they and the processor's
 * parameters follow one another in both directions. The tests run button handlers and move sliders
 * and choosers by hand, then read the result from the parameter tree, the command FIFO or the
 * Stage. Two orders matter: the FIFO has to be emptied before an action whose commands are
 * counted, and captions or choices kept up by the editor's tick are read after
 * syncWithProcessor(). Where a control should notify, it does so synchronously, so the effect is
 * in place when the next line checks it.
 */
#include "editor/EditorFixture.h"
#include "editor/ParticleLabPages.h"
#include "processor/ScenePresets.h"
#include "views/Stage.h"

#include <vector>

namespace kinetara::test
{
namespace
{
    // Records what a listener on one parameter is told: the normalised values in order, and how
    // many gestures began and ended. It registers itself for its whole lifetime, so it must die
    // before the parameter does. Writes made before it is constructed are not recorded, which the
    // tests use to set a starting value unseen.
    struct Gestures : juce::AudioProcessorParameter::Listener
    {
        explicit Gestures (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
        ~Gestures() override { parameter.removeListener (this); }
        void parameterValueChanged (int, float v) override { values.push_back (v); }
        // Both branches are int members, so the conditional yields the counter itself and the
        // increment lands on the chosen one.
        void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }

        juce::AudioProcessorParameter& parameter;
        std::vector<float> values;
        int begins = 0, ends = 0;
    };
} // namespace

// The fixture has the same name as the class it tests, so inside it the tested type must be
// written as Editor::ParticleLabPages.
class ParticleLabPages : public EditorTest
{
protected:
    // Bound while the fixture is constructed, after its base class, so it refers to the pages of
    // the editor that the base has already made available.
    Editor::ParticleLabPages& pages = access.particleLab();

    // Reads a parameter in its own units: getValue() is normalised to 0..1 and convertFrom0to1
    // maps it back to the range. The id must name an existing parameter, because the pointer is
    // used directly.
    float plain (const juce::String& id)
    {
        auto* p = processor.getParameterTree().getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }

    // Empties the command FIFO and returns what was waiting, oldest first. Calling it and dropping
    // the result is how a test starts from an empty queue.
    std::vector<UiCommand> drainCommands()
    {
        // Draining changes the FIFO while the processor hands it out for reading, hence the cast.
        // The test takes the consumer's place here.
        auto& fifo = const_cast<CommandFifo&> (processor.getCommandFifo());
        // The buffer holds a full FIFO, so one drain is enough, and it lives on the heap to keep
        // an array of that size off the stack.
        auto out = std::make_unique<std::array<UiCommand, CommandFifo::capacity>>();
        const int n = fifo.drain (*out);
        // Only the first n entries came from this drain; the rest of the buffer must not reach the
        // caller.
        return { out->begin(), out->begin() + n };
    }

    // setState() runs the button's state-change callbacks without a mouse and without a click,
    // which is what hold-to-act buttons listen to. Setting the state a button already has notifies
    // nobody.
    static void press (juce::Button& b) { b.setState (juce::Button::buttonDown); }
    static void release (juce::Button& b) { b.setState (juce::Button::buttonNormal); }

    // Host automation moves the slider; the slider moves what the host sees.
    void expectBound (Editor::Fader& fader, const juce::String& id)
    {
        // Checks one binding both ways. The two positions differ, 0.3 from the host and 0.7 from
        // the slider, so the second check cannot pass on what the first one left behind.
        auto* p = processor.getParameterTree().getParameter (id);
        // The assertion returns from this helper alone. A caller looping over a table goes on with
        // its next row, and the id in the message tells which row failed.
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (0.3f);
        // The tolerance grows with the value: about 0.001 near zero, and 0.061 for a slider
        // standing at 60.
        EXPECT_NEAR (fader.slider.getValue(), p->convertFrom0to1 (0.3f), 1.0e-3 * (1.0 + std::abs (fader.slider.getValue()))) << id;
        fader.slider.setValue (p->convertFrom0to1 (0.7f), juce::sendNotificationSync);
        // The expected value makes the same round trip as the written one, so snapping is allowed
        // for. On a range of 0 to 4 in whole steps, 0.7 becomes 2.8, snaps to 3 and is compared as
        // 0.75.
        EXPECT_NEAR (p->getValue(), p->convertTo0to1 (p->convertFrom0to1 (0.7f)), 0.002f) << id;   // to its step
    }
};

TEST_F (ParticleLabPages, TabsAndSectionsShowTheirControls)
{
    // Whether the last event switch is cut off depends on the column's height, so the size is
    // fixed before anything is measured.
    editor->setSize (1184, 740);
    EXPECT_TRUE (pages.geometry.box.isVisible());
    EXPECT_TRUE (pages.physicsTab.getToggleState());
    EXPECT_FALSE (pages.instrument.box.isVisible());

    pages.soundTab.onClick();
    EXPECT_TRUE (pages.soundPageShown);
    EXPECT_TRUE (pages.instrument.box.isVisible());
    EXPECT_FALSE (pages.geometry.box.isVisible());
    // The Particle Lab's event switches, the last one alone on its row cut by the column's foot,
    // wholly in view as the column scrolls; none of the Wave Tank's.
    EXPECT_TRUE (access.eventSwitch (0).isVisible());
    // A component's visible flag stays set when a scrolled column cuts it off, so the clip
    // rectangle is tested as well, with both in editor coordinates. With no clip, the flag alone
    // decides.
    const auto wholeInView = [&] (const juce::Component& c)
    {
        const auto clip = access.columnClip();
        return c.isVisible() && (! clip.has_value() || clip->contains (access.inEditor (c)));
    };
    EXPECT_FALSE (wholeInView (access.eventSwitch (16)));
    // Latches to true at the first scroll position that shows the switch whole; later positions
    // that cut it off again cannot clear it.
    bool lastReached = false;
    scrollThroughColumn ([&] (int)
                         {
                             lastReached = lastReached || wholeInView (access.eventSwitch (16));
                             EXPECT_FALSE (access.eventSwitch (17).isVisible());
                         });
    EXPECT_TRUE (lastReached);
    // Strictly more than twice: the switch is wider than two of the ordinary ones set edge to
    // edge, as one that has a row to itself should be.
    EXPECT_GT (access.eventSwitch (16).getWidth(), access.eventSwitch (0).getWidth() * 2);

    pages.rulesTab.onClick();
    EXPECT_FALSE (pages.soundPageShown);
    EXPECT_TRUE (pages.wallBehaviour.box.isVisible());
    EXPECT_TRUE (pages.rewindButton.isVisible());
    pages.particlesButton.onClick();
    EXPECT_TRUE (pages.fuseButton.isVisible());
    // The same button object serves two pages. It reads "Fission" here in the Rules page's
    // Particles section and "Split on collision" once the Physics tab is back.
    EXPECT_EQ (pages.splitButton.getButtonText(), "Fission");
    EXPECT_FALSE (pages.wallBehaviour.box.isVisible());
    pages.windButton.onClick();
    EXPECT_FALSE (pages.particlesSectionShown);
    EXPECT_TRUE (pages.windZone.isVisible());
    EXPECT_FALSE (pages.rewindButton.isVisible());
    pages.collisionsButton.onClick();
    EXPECT_TRUE (pages.layerButtons[5].isVisible());
    pages.environmentButton.onClick();
    EXPECT_TRUE (pages.holdSlowButton.isVisible());

    // Draw mode reaches the Stage only on the Environment section.
    pages.drawButton.setToggleState (true, juce::sendNotificationSync);
    // In JUCE the notification above has already run onClick, and this runs it a second time. The
    // handler therefore has to copy the toggle's state; one that flipped the mode on each call
    // would end with drawing off.
    pages.drawButton.onClick();
    EXPECT_TRUE (access.stage().drawingMode);
    pages.physicsTab.onClick();
    // The draw button itself was not touched: changing the page is enough to take the Stage out of
    // draw mode.
    EXPECT_FALSE (access.stage().drawingMode);
    EXPECT_EQ (pages.splitButton.getButtonText(), "Split on collision");

    pages.routingTab.onClick();
    EXPECT_TRUE (pages.wallSide.isVisible());
    EXPECT_TRUE (pages.motionButton.isVisible());
    pages.motionButton.onClick();
    // The caption names the view a further click leads to, not the one on screen: "Event routing"
    // while the motion controls show, and "Motion routing" below while the sphere's physics shows.
    EXPECT_EQ (pages.motionButton.getButtonText(), "Event routing");
    EXPECT_TRUE (pages.sphereNote.slider.isVisible());
    EXPECT_FALSE (pages.wallSide.isVisible());
    pages.spherePhysicsButton.onClick();
    EXPECT_TRUE (pages.editRadius.slider.isVisible());
    EXPECT_FALSE (pages.sphereNote.slider.isVisible());
    EXPECT_EQ (pages.spherePhysicsButton.getButtonText(), "Motion routing");
}

TEST_F (ParticleLabPages, EveryFaderFollowsAndDrivesItsParameter)
{
    // Pairs a Fader with the parameter it drives before any zone, sun, gate or side has been
    // chosen, hence ids such as "windX" and "wallNote1". A row leaves its parameter near 0.7 of
    // its range for the rows after it, so no row should count on another parameter's default.
    struct Row { Editor::Fader* fader; const char* id; };
    const Row rows[] {
        { &pages.fieldStrength, "strength" }, { &pages.gravity, "gravity" }, { &pages.gravityAngle, "angle" },
        { &pages.bounce, "bounce" }, { &pages.airResistance, "drag" }, { &pages.decay, "decay" }, { &pages.level, "gain" },
        { &pages.depthAmbience, "space" }, { &pages.stringTension, "tension" }, { &pages.gravityRotation, "gravitySpin" },
        { &pages.vortex, "vortex" }, { &pages.maxDrops, "spawnLimit" }, { &pages.fissionCap, "splitLimit" },
        { &pages.fissionThreshold, "splitSpeed" }, { &pages.hitsBeforeRespawn, "life" }, { &pages.ghostEncounters, "ghosts" },
        { &pages.growthPerHit, "growth" }, { &pages.massPerHit, "massGrowth" }, { &pages.centreMass, "cradleMass" },
        { &pages.frequencyRatio, "curveRatio" }, { &pages.exitVelocity, "portalGain" }, { &pages.exitTurn, "portalAngle" },
        { &pages.springCoupling, "coupling" }, { &pages.gateWidth, "ringGap" }, { &pages.laserAngle, "laserAngle" },
        { &pages.attraction, "sunAWeight" }, { &pages.windFaders[0], "wind" }, { &pages.windFaders[1], "windX" },
        { &pages.windFaders[2], "windY" }, { &pages.windFaders[3], "windWidth" }, { &pages.windFaders[4], "windHeight" },
        { &pages.windFaders[5], "windDirection" }, { &pages.windPad, "windPadMix" }, { &pages.windNote, "windNote1" },
        { &pages.tunnelling, "tunnelling" }, { &pages.gateRegisters[0], "innerGateRegister" },
        { &pages.gateRegisters[1], "middleGateRegister" }, { &pages.gateRegisters[2], "outerGateRegister" },
        { &pages.wallNote, "wallNote1" }, { &pages.sphereSlot, "motionBody" }, { &pages.sphereNote, "bodyEditNote" },
        { &pages.motionChannel, "motionChannel" }, { &pages.firstCC, "motionCCStart" }, { &pages.editRadius, "bodyEditRadius" },
        { &pages.editCharge, "bodyEditCharge" }, { &pages.editMass, "bodyEditMass" },
        { &pages.editRestitution, "bodyEditRestitution" }, { &pages.sparkDrum, "sparkDrum" },
    };
    for (const auto& row : rows)
        expectBound (*row.fader, row.id);
}

TEST_F (ParticleLabPages, ChoosersAndTogglesAreTiedToTheirParameters)
{
    // Item IDs start at 1, because a combo box uses 0 for no selection, while choice parameters
    // count from 0. Choice 1 must therefore select ID 2, and ID 1 must write choice 0.
    struct ChooserRow { Editor::Chooser* chooser; const char* id; };
    const ChooserRow choosers[] {
        { &pages.geometry, "shape" }, { &pages.forceField, "field" }, { &pages.sphereMaterial, "ball" },
        { &pages.wallMaterial, "wall" }, { &pages.instrument, "instrument" }, { &pages.rootKey, "root" },
        { &pages.scale, "scale" }, { &pages.wallBehaviour, "wallResponse" }, { &pages.drawMaterial, "barrierType" },
        { &pages.gravityClock, "gravitySync" }, { &pages.poseSlot, "poseSlot" }, { &pages.gateInstrument, "innerGateTimbre" },
        { &pages.motionTarget, "motionTarget" }, { &pages.editMaterial, "bodyEditMaterial" }, { &pages.editRole, "bodyEditRole" },
        { &pages.collisionLayer, "bodyEditLayer" },
    };
    for (const auto& row : choosers)
    {
        auto* p = processor.getParameterTree().getParameter (row.id);
        ASSERT_NE (p, nullptr) << row.id;
        // The host's setter takes a normalised value, so the choice index is converted first;
        // among four choices, index 1 becomes 1/3.
        p->setValueNotifyingHost (p->convertTo0to1 (1.0f));
        EXPECT_EQ (row.chooser->box.getSelectedId(), 2) << row.id;
        row.chooser->box.setSelectedId (1, juce::sendNotificationSync);
        EXPECT_EQ (plain (row.id), 0.0f) << row.id;
    }

    struct ToggleRow { juce::Button* button; const char* id; };
    const ToggleRow toggles[] {
        { &pages.splitButton, "split" }, { &pages.fuseButton, "fuse" }, { &pages.mixedBodiesButton, "mixedBodies" },
        { &pages.polygonRingsButton, "polygonRings" }, { &pages.quadraticButton, "quadratic" },
        { &pages.buoyancyButton, "buoyancy" }, { &pages.autoSlowButton, "autoSlow" },
        { &pages.showWindZonesButton, "displayWind" }, { &pages.audioButton, "audio" }, { &pages.midiButton, "midi" },
        { &pages.pauseButton, "run" }, { &pages.motionCCButton, "motionCC" }, { &pages.glassArpeggioButton, "glassArpeggio" },
        { &pages.layerButtons[0], "layerAA" }, { &pages.layerButtons[3], "layerAC" }, { &pages.layerButtons[5], "layerCC" },
    };
    for (const auto& row : toggles)
    {
        // Writing 0 and then 1 makes the button follow in both directions whatever the parameter's
        // default was. It also leaves the button on, so that switching it off below is a real
        // change.
        setPlain (row.id, 0.0f);
        EXPECT_FALSE (row.button->getToggleState()) << row.id;
        setPlain (row.id, 1.0f);
        EXPECT_TRUE (row.button->getToggleState()) << row.id;
        row.button->setToggleState (false, juce::sendNotificationSync);
        EXPECT_EQ (plain (row.id), 0.0f) << row.id;
    }

    // The tick names the run state on the Pause toggle.
    setPlain ("run", 0.0f);
    editor->syncWithProcessor();
    // The caption names what a click would do, so a stopped simulation offers "Run".
    EXPECT_EQ (pages.pauseButton.getButtonText(), "Run");
    setPlain ("run", 1.0f);
    editor->syncWithProcessor();
    EXPECT_EQ (pages.pauseButton.getButtonText(), "Pause");
}

TEST_F (ParticleLabPages, WidthReadoutEditsTwiceTheHalfWidth)
{
    auto& width = pages.windFaders[3];
    // The parameter stores half the width and the readout shows the whole: 0.8 reads as 1.6, and a
    // typed 2 must be stored as 1.0. The neighbouring wind Fader keeps a scale of 1, so the
    // doubling belongs to this readout and not to the group.
    EXPECT_EQ (width.readout.displayScale, 2.0);
    EXPECT_EQ (pages.windFaders[2].readout.displayScale, 1.0);
    // 360 / pi is twice the factor from radians to degrees, so a stored pi / 2 would read as 180.
    EXPECT_NEAR (pages.gateWidth.readout.displayScale, 360.0 / juce::MathConstants<double>::pi, 1.0e-12);

    setPlain ("windWidth", 0.8f);
    // The text is placed without a notification so that it does not count as an edit; the editor
    // opened next must start from it.
    width.readout.setText ("1.6", juce::dontSendNotification);
    width.readout.showEditor();
    auto* field = width.readout.getCurrentTextEditor();
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getText(), "1.6");
    field->setText ("2", false);
    // Passing false keeps what was typed and commits it; true would discard it.
    width.readout.hideEditor (false);
    EXPECT_NEAR (plain ("windWidth"), 1.0f, 1.0e-4f);
}

TEST_F (ParticleLabPages, ChoosingAZoneSunGateOrSideRebindsItsControls)
{
    pages.windZone.setSelectedId (2, juce::sendNotificationSync);
    expectBound (pages.windFaders[1], "windBX");
    expectBound (pages.windNote, "windNote2");
    // Zone A's value is read after the rebinding, so the move below can be compared exactly: a
    // Fader still tied to zone A would change it.
    const float zoneA = plain ("windX");
    pages.windFaders[1].slider.setValue (-1.0, juce::sendNotificationSync);
    EXPECT_EQ (plain ("windX"), zoneA);

    pages.orbitalCentre.setSelectedId (2, juce::sendNotificationSync);
    expectBound (pages.attraction, "binary");

    pages.escapeGate.setSelectedId (3, juce::sendNotificationSync);
    setPlain ("outerGateTimbre", 2.0f);
    // The third gate's timbre has index 2, which is ID 3 in the chooser.
    EXPECT_EQ (pages.gateInstrument.box.getSelectedId(), 3);

    // Side 4: the four wall controls show and write the side-4 parameters, side 1 no longer follows.
    pages.wallSide.setSelectedId (4, juce::sendNotificationSync);
    // std::pair's deduction turns each string literal into a plain pointer, so the three pairs
    // share one type, as a braced list in a range-for requires.
    for (const auto& [box, stem] : { std::pair { &pages.sideResponse, "sideResponse" },
                                     std::pair { &pages.sideVoicing, "sideVoicing" },
                                     std::pair { &pages.sideMaterial, "sideMaterial" } })
    {
        const auto id4 = juce::String (stem) + "4";
        auto* p = processor.getParameterTree().getParameter (id4);
        // A chooser rebuilt for another side must offer as many items as the parameter has values,
        // or some choices could not be reached.
        EXPECT_EQ (box->getNumItems(), p->getAllValueStrings().size()) << id4;
        setPlain (id4.toRawUTF8(), 1.0f);
        EXPECT_EQ (box->getSelectedId(), 2) << id4;
        const float side1 = plain (juce::String (stem) + "1");
        box->setSelectedId (1, juce::sendNotificationSync);
        EXPECT_EQ (plain (id4), 0.0f) << id4;
        EXPECT_EQ (plain (juce::String (stem) + "1"), side1) << stem;
    }
    // After rebinding, the attachment is held by the pages and the Fader's own slot is empty. If
    // both were set, one slider would drive two parameters.
    EXPECT_EQ (pages.wallNote.attachment, nullptr);
    ASSERT_NE (pages.wallNoteAttachment, nullptr);
    expectBound (pages.wallNote, "wallNote4");
    const float note1 = plain ("wallNote1");
    pages.wallNote.slider.setValue (60.0, juce::sendNotificationSync);
    EXPECT_EQ (plain ("wallNote1"), note1);
}

TEST_F (ParticleLabPages, GravityReferencePassesItsRowOrCustom)
{
    pages.gravityReference.setSelectedId (1, juce::sendNotificationSync);
    // -1 stands for no reference. The item IDs are offset by two from the rows: ID 1 is "Custom"
    // and ID 3 is row 1.
    EXPECT_EQ (processor.getGravityReference(), -1);
    pages.gravityReference.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (processor.getGravityReference(), 1);
    EXPECT_EQ (pages.gravityReference.getNumItems(), 15);
    // getItemText() takes a position counted from 0, unlike the IDs used above.
    EXPECT_EQ (pages.gravityReference.getItemText (0), "Custom");

    // The tick shows the body while gravity keeps its value, else "Custom".
    setPlain ("gravity", gravityReferences[1].gravity);
    editor->syncWithProcessor();
    EXPECT_EQ (pages.gravityReference.getSelectedId(), 3);
    // Half a unit away from the row's gravity is enough for the tick to give the body up and fall
    // back to "Custom".
    setPlain ("gravity", gravityReferences[1].gravity + 0.5f);
    editor->syncWithProcessor();
    EXPECT_EQ (pages.gravityReference.getSelectedId(), 1);
}

TEST_F (ParticleLabPages, ButtonsPostTheirCommands)
{
    // Drops whatever opening the editor may have posted, so that the counts below belong to the
    // clicks.
    drainCommands();
    struct Row { juce::Button* button; std::int32_t type, code; };
    // The two apply buttons post the same type, and the code tells them apart: 1 for the note, 0
    // for the rest of the sphere.
    const Row rows[] {
        { &pages.applyNoteButton, UiCommandType::editSphere, 1 }, { &pages.applySphereButton, UiCommandType::editSphere, 0 },
        { &pages.clearButton, UiCommandType::clearBarriers, 0 }, { &pages.saveButton, UiCommandType::storePose, 0 },
        { &pages.recallButton, UiCommandType::recallPose, 0 }, { &pages.resetButton, UiCommandType::resetSimulation, 0 },
        { &pages.dropButton, UiCommandType::dropSphere, 0 },
    };
    for (const auto& row : rows)
    {
        row.button->onClick();
        const auto commands = drainCommands();
        // Asserted, not expected, because the next lines index the first command.
        ASSERT_EQ (commands.size(), 1u) << row.button->getButtonText();
        EXPECT_EQ (commands[0].type, row.type);
        EXPECT_EQ (commands[0].code, row.code);
    }

    // Set silently so that the explicit onClick below is the single run of the handler, and one
    // command is posted instead of two.
    pages.vectorsButton.setToggleState (true, juce::dontSendNotification);
    pages.vectorsButton.onClick();
    EXPECT_TRUE (access.stage().showVectors);
    auto commands = drainCommands();
    ASSERT_EQ (commands.size(), 1u);
    EXPECT_EQ (commands[0].type, UiCommandType::sphereDetail);
    EXPECT_EQ (commands[0].code, 1);

    // Rewind: one start when it goes down, one stop when it comes up, nothing for hovering.
    pages.rewindButton.setState (juce::Button::buttonOver);
    press (pages.rewindButton);
    pages.rewindButton.setState (juce::Button::buttonDown);
    release (pages.rewindButton);
    pages.rewindButton.setState (juce::Button::buttonOver);
    commands = drainCommands();
    ASSERT_EQ (commands.size(), 2u);
    EXPECT_EQ (commands[0].type, UiCommandType::startRewind);
    EXPECT_EQ (commands[1].type, UiCommandType::stopRewind);
}

TEST_F (ParticleLabPages, HoldSlowIsOneGestureOfItsOwn)
{
    auto& parameter = *processor.getParameterTree().getParameter ("manualSlow");
    {
        // Scoped so that the listener is gone before the next block sets its own starting value.
        Gestures g (parameter);
        pages.holdSlowButton.setState (juce::Button::buttonOver);   // hover writes nothing
        EXPECT_TRUE (g.values.empty());
        press (pages.holdSlowButton);
        EXPECT_EQ (plain ("manualSlow"), 1.0f);
        release (pages.holdSlowButton);
        EXPECT_EQ (plain ("manualSlow"), 0.0f);
        EXPECT_EQ (g.begins, 1);
        EXPECT_EQ (g.ends, 1);
        // The exact list also rules out repeated writes of the same value while the button is
        // held.
        EXPECT_EQ (g.values, (std::vector<float> { 1.0f, 0.0f }));
    }
    {
        // Already on by automation: the press begins nothing, so the release ends nothing.
        setPlain ("manualSlow", 1.0f);
        // Attached after the parameter is set, so the automation's own write is not counted. The
        // value must still be 1 at the end: the button may switch off only what it switched on.
        Gestures g (parameter);
        press (pages.holdSlowButton);
        release (pages.holdSlowButton);
        EXPECT_EQ (g.begins, 0);
        EXPECT_EQ (g.ends, 0);
        EXPECT_EQ (plain ("manualSlow"), 1.0f);
    }
    {
        // Turned off by automation while held: the release still closes the gesture it opened.
        setPlain ("manualSlow", 0.0f);
        Gestures g (parameter);
        press (pages.holdSlowButton);
        // The release finds the value already at 0. The gesture must be closed all the same, or
        // the host would go on treating the parameter as held.
        setPlain ("manualSlow", 0.0f);
        release (pages.holdSlowButton);
        EXPECT_EQ (g.begins, 1);
        EXPECT_EQ (g.ends, 1);
    }
}
} // namespace kinetara::test
