#include "editor/RoomPanelsFixture.h"
#include "rooms/BucklingRoom.h"
#include "rooms/CanalRoom.h"
#include "rooms/CycloidRoom.h"
#include "rooms/DecayRoom.h"
#include "rooms/DopplerRoom.h"
#include "rooms/EchoRoom.h"
#include "rooms/JetRoom.h"
#include "rooms/JunctionRoom.h"
#include "rooms/TorsionRoom.h"

namespace kinetara::test
{
// Spin Echo's four pages: each shows its own controls, the pulse buttons on all but "Cues", the
// cue level and the event switches only there.
TEST_F (RoomPanels, EchoPagesSplitPulsesSampleSignalAndCues)
{
    showExperiments();
    choose (EchoRoom::index);
    auto& echo = pages.echo;
    const struct
    {
        int page;
        bool pulses, sample, signal, cues;
    } cases[] { { 1, false, true, false, false }, { 2, false, false, true, false }, { 3, false, false, false, true }, { 0, true, false, false, false } };
    for (const auto& c : cases)
    {
        echo.tabs[(size_t) c.page].onClick();
        EXPECT_EQ (echo.protocol.box.isVisible(), c.pulses) << c.page;
        EXPECT_EQ (echo.refocusPhase.slider.isVisible(), c.pulses) << c.page;
        EXPECT_EQ (echo.field.slider.isVisible(), c.sample) << c.page;
        EXPECT_EQ (echo.clock.slider.isVisible(), c.sample) << c.page;
        EXPECT_EQ (echo.gate.slider.isVisible(), c.signal) << c.page;
        EXPECT_EQ (echo.fieldPitch.isVisible(), c.signal) << c.page;
        EXPECT_EQ (echo.cueGain.slider.isVisible(), c.cues) << c.page;
        for (auto* button : { &echo.run, &echo.tip, &echo.refocus, &echo.equilibrium })
            EXPECT_EQ (button->isVisible(), ! c.cues) << c.page;
        EXPECT_TRUE (echo.tabs[(size_t) c.page].getToggleState()) << c.page;
    }
}

// The ion trap's three pages: each shows its own controls, the launch buttons on all but "Cues",
// the event switches only there; the page survives a visit to another room.
TEST_F (RoomPanels, PaulPagesSplitFieldIonsAndCues)
{
    showExperiments();
    choose (PaulRoom::index);
    auto& paul = pages.paul;
    const struct
    {
        int page;
        bool field, ions, launch;
    } cases[] { { 1, false, true, true }, { 2, false, false, false }, { 0, true, false, true } };
    for (const auto& c : cases)
    {
        paul.tabs[(size_t) c.page].onClick();
        EXPECT_EQ (paul.drive.slider.isVisible(), c.field) << c.page;
        EXPECT_EQ (paul.strobe.isVisible(), c.field) << c.page;
        EXPECT_EQ (paul.massC.slider.isVisible(), c.ions) << c.page;
        EXPECT_EQ (paul.species.box.isVisible(), c.ions) << c.page;
        EXPECT_EQ (paul.launch.isVisible(), c.launch) << c.page;
        EXPECT_EQ (paul.launchAll.isVisible(), c.launch) << c.page;
        EXPECT_TRUE (paul.tabs[(size_t) c.page].getToggleState()) << c.page;
    }
    paul.tabs[1].onClick();
    choose (5);
    choose (PaulRoom::index);
    EXPECT_TRUE (paul.massA.slider.isVisible());
    EXPECT_EQ (pages.pageIndex[PaulRoom::index], 1);
}

// Four pages by their tabs, each with only its rows; the two seed buttons stay below the first
// three pages and leave with the cues; the page in view survives a visit to another room.
TEST_F (RoomPanels, JetPagesShowTheirRowsAndKeepThePage)
{
    showExperiments();
    choose (JetRoom::index);
    auto& c = pages.jet;
    const std::vector<std::vector<juce::Component*>> onPage {
        { &c.radius.slider, &c.density.slider, &c.tension.slider, &c.viscosity.slider, &c.length.slider, &c.clock.slider },
        { &c.mode.box, &c.amplitude.slider, &c.phase.slider, &c.pulse.slider },
        { &c.probeA.slider, &c.probeB.slider, &c.neck.slider, &c.bulge.slider },
        {},
    };
    expectTabsShowTheirPages (c.tabs, onPage, c.seedWave, c.uniform);
    // Paired rows share their line, in recipe order.
    c.tabs[0].onClick();
    EXPECT_EQ (c.density.slider.getY(), c.radius.slider.getY());
    EXPECT_GT (c.tension.slider.getY(), c.radius.slider.getY());
    c.tabs[1].onClick();
    EXPECT_LT (c.mode.box.getY(), c.amplitude.slider.getY());
    EXPECT_EQ (c.phase.slider.getY(), c.amplitude.slider.getY());

    c.tabs[2].onClick();
    choose (5);
    choose (JetRoom::index);
    EXPECT_TRUE (c.bulge.slider.isVisible());
    EXPECT_EQ (pages.pageIndex[JetRoom::index], 2);

    drainCommands();
    for (const auto& [button, code] : { std::pair { &c.seedWave, 128 }, std::pair { &c.uniform, 129 } })
    {
        button->onClick();
        const auto posted = drainCommands();
        ASSERT_EQ (posted.size(), 1u);
        EXPECT_EQ (posted[0].type, UiCommandType::roomCommand);
        EXPECT_EQ (posted[0].code, code);
    }
    c.tabs[0].onClick();
}

TEST_F (RoomPanels, SolarPagesSplitOrbitAndNotes)
{
    showExperiments();
    choose (3);
    auto& solar = pages.solar;
    using R = juce::Rectangle<int>;
    EXPECT_EQ (solar.orbitTab.getBounds(), R (916, 196, 116, 27));
    EXPECT_EQ (solar.notesTab.getBounds(), R (1037, 196, 116, 27));
    EXPECT_TRUE (solar.orbitTab.getToggleState());
    EXPECT_EQ (solar.focus.caption.getY(), 231);
    for (auto* shown : std::initializer_list<juce::Component*> { &solar.focus.box, &solar.clock.box, &solar.moonMode.box,
                                                                  &solar.speed.slider, &solar.gate.slider, &solar.moonGate.slider,
                                                                  &solar.bothEnds })
        EXPECT_TRUE (shown->isVisible()) << shown->getName();
    EXPECT_FALSE (solar.body.box.isVisible());
    EXPECT_FALSE (solar.note.slider.isVisible());

    solar.notesTab.onClick();
    EXPECT_TRUE (solar.notesTab.getToggleState());
    EXPECT_EQ (solar.body.caption.getBounds(), R (916, 231, 237, 17));
    EXPECT_EQ (solar.body.box.getBounds(), R (916, 248, 237, 28));
    EXPECT_TRUE (solar.note.slider.isVisible());
    EXPECT_FALSE (solar.focus.box.isVisible());
    EXPECT_EQ (solar.body.box.getText(), "Jupiter");
}

// Orbit holds the settings and the cohesion presets, Cues the event switches; the disturbance
// button is on both. Each preset click writes the cohesion as one whole gesture, even when the
// value is already there.
TEST_F (RoomPanels, RochePagesAndCohesionPresets)
{
    showExperiments();
    choose (38);
    auto& roche = pages.roche;
    const std::initializer_list<juce::Component*> orbitOnly { &roche.distance.slider, &roche.density.slider, &roche.cohesion.slider,
                                                                &roche.damping.slider, &roche.spin.slider,    &roche.kick.slider,
                                                                &roche.gate.slider,     &roche.clock.slider,   &roche.zoom.slider,
                                                                &roche.loose,           &roche.bonded,         &roche.bonds,
                                                                &roche.traces };
    EXPECT_TRUE (roche.orbitTab.getToggleState());
    for (auto* c : orbitOnly)
        EXPECT_TRUE (c->isVisible()) << c->getName();
    EXPECT_TRUE (roche.disturb.isVisible());
    const int disturbOnOrbit = roche.disturb.getY();

    roche.cuesTab.onClick();
    EXPECT_TRUE (roche.cuesTab.getToggleState());
    for (auto* c : orbitOnly)
        EXPECT_FALSE (c->isVisible()) << c->getName();
    EXPECT_TRUE (roche.disturb.isVisible());
    EXPECT_NE (roche.disturb.getY(), disturbOnOrbit);
    roche.orbitTab.onClick();

    auto* cohesion = processor.getParameterTree().getParameter ("rocheCohesion");
    GestureCount gestures (*cohesion);
    const struct
    {
        juce::Button* button;
        float cohesion;
    } cases[] { { &roche.bonded, 0.85f }, { &roche.bonded, 0.85f }, { &roche.loose, 0.0f }, { &roche.loose, 0.0f } };
    int expected = 0;
    for (const auto& c : cases)
    {
        c.button->onClick();
        EXPECT_NEAR (plain ("rocheCohesion"), c.cohesion, 1e-6f);
        EXPECT_EQ (gestures.begins, ++expected);
    }
}

// The note Fader edits the body the selector shows: a moon's pick moves its binding over and
// the readout shows that body's note at once.
TEST_F (RoomPanels, ChoosingABodyRebindsTheOrbitalNote)
{
    auto& solar = pages.solar;
    setPlain ("solarNote9", -2.0f);
    solar.note.slider.setValue (70.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (plain ("solarNote4"), 70.0f);

    solar.body.box.setSelectedId (10, juce::sendNotificationSync);   // Phobos, body 9
    EXPECT_EQ (solar.note.readout.getText(), "Off");
    solar.note.slider.setValue (50.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (plain ("solarNote9"), 50.0f);
    EXPECT_FLOAT_EQ (plain ("solarNote4"), 70.0f);
    setPlain ("solarNote9", 61.0f);
    EXPECT_DOUBLE_EQ (solar.note.slider.getValue(), 61.0);
}

// Four pages by their tabs: each shows only its own rows, the launch buttons stay below the first
// three and leave with the cues; the page in view survives a visit to another room.
TEST_F (RoomPanels, CanalPagesShowTheirRowsAndKeepThePage)
{
    showExperiments();
    choose (CanalRoom::index);
    auto& c = pages.canal;
    const std::vector<std::vector<juce::Component*>> onPage {
        { &c.depth.slider, &c.gravity.slider, &c.span.slider, &c.clock.slider, &c.drift.slider, &c.reference, &c.loop },
        { &c.count.slider, &c.heightA.slider, &c.startA.slider, &c.heightB.slider, &c.startB.slider, &c.heightC.slider, &c.startC.slider },
        { &c.gateA.slider, &c.gateB.slider, &c.level.slider },
        {},
    };
    expectTabsShowTheirPages (c.tabs, onPage, c.launch, c.home);
    // Paired rows share their line.
    c.tabs[1].onClick();
    EXPECT_EQ (c.startB.slider.getY(), c.heightB.slider.getY());
    EXPECT_GT (c.heightB.slider.getY(), c.heightA.slider.getY());

    c.tabs[2].onClick();
    choose (5);
    choose (CanalRoom::index);
    EXPECT_TRUE (c.level.slider.isVisible());
    EXPECT_TRUE (c.tabs[2].getToggleState());

    drainCommands();
    for (const auto& [button, code] : { std::pair { &c.launch, 160 }, std::pair { &c.home, 161 } })
    {
        button->onClick();
        const auto posted = drainCommands();
        ASSERT_EQ (posted.size(), 1u);
        EXPECT_EQ (posted[0].type, UiCommandType::roomCommand);
        EXPECT_EQ (posted[0].code, code);
    }
    c.tabs[0].onClick();
}

// The decay room's two pages each stack their controls in recipe order; the page in view
// survives a visit to another room.
TEST_F (RoomPanels, DecayPagesSplitTheSampleAndTheDetector)
{
    auto& d = pages.decay;
    const std::vector<juce::Component*> samplePage { &d.chain.box, &d.halfLife.slider, &d.addition.slider, &d.load, &d.stretch };
    const std::vector<juce::Component*> detectorPage { &d.material.box, &d.counter.box, &d.distance.slider, &d.thickness.slider,
                                                       &d.deadTime.slider };
    const auto stacked = [] (const std::vector<juce::Component*>& shown, const std::vector<juce::Component*>& hidden)
    {
        int previousBottom = 0;
        for (auto* c : shown)
        {
            EXPECT_TRUE (c->isVisible()) << c->getName();
            EXPECT_GE (c->getY(), previousBottom) << c->getName();
            previousBottom = c->getBottom();
        }
        for (auto* c : hidden)
            EXPECT_FALSE (c->isVisible()) << c->getName();
    };

    showExperiments();
    choose (DecayRoom::index);
    stacked (samplePage, detectorPage);
    EXPECT_EQ (d.sample.slider.getY(), d.halfLife.slider.getY());   // paired
    EXPECT_EQ (d.clear.getY(), d.load.getY());
    EXPECT_EQ (d.halfLife.caption.getText(), juce::String (juce::CharPointer_UTF8 ("Parent t\xc2\xbd (s)")));
    EXPECT_TRUE (d.sampleTab.getToggleState());

    d.detectorTab.onClick();
    stacked (detectorPage, samplePage);
    EXPECT_EQ (d.aperture.slider.getY(), d.distance.slider.getY());
    EXPECT_EQ (d.material.box.getTooltip(), juce::String ("A flat metal sheet attenuates the selected gamma line. Choose Clear path to remove it."));

    choose (5);
    EXPECT_FALSE (d.distance.slider.isVisible());
    choose (DecayRoom::index);
    stacked (detectorPage, samplePage);
    EXPECT_TRUE (d.detectorTab.getToggleState());
}

// The Stern-Gerlach pages split the axes from the beam, the protocol and the cue buttons on both;
// the path phase and overlap are enabled each tick only for recombined, untagged, open paths.
TEST_F (RoomPanels, SternGerlachPagesAndThePathControls)
{
    auto& sp = pages.spin;
    showExperiments();
    choose (SpinRoom::index);
    for (auto* c : { (juce::Component*) &sp.layout.box, (juce::Component*) &sp.sourcePolar.slider, (juce::Component*) &sp.purity.slider,
                     (juce::Component*) &sp.send })
        EXPECT_TRUE (c->isVisible()) << c->getName();
    EXPECT_FALSE (sp.phase.slider.isVisible());
    EXPECT_EQ (sp.clear.getY(), sp.send.getY());
    sp.beamTab.onClick();
    for (auto* c : { (juce::Component*) &sp.layout.box, (juce::Component*) &sp.phase.slider, (juce::Component*) &sp.autoSource,
                     (juce::Component*) &sp.send })
        EXPECT_TRUE (c->isVisible()) << c->getName();
    EXPECT_FALSE (sp.sourcePolar.slider.isVisible());

    const struct
    {
        int layout;
        bool tag, up, down, enabled;
    } cases[] { { 1, false, true, true, false }, { 2, false, true, true, true }, { 2, true, true, true, false },
                { 2, false, false, true, false }, { 2, false, true, false, false } };
    for (const auto& c : cases)
    {
        sp.layout.box.setSelectedId (c.layout, juce::sendNotificationSync);
        sp.tag.setToggleState (c.tag, juce::sendNotificationSync);
        sp.openUp.setToggleState (c.up, juce::sendNotificationSync);
        sp.openDown.setToggleState (c.down, juce::sendNotificationSync);
        pages.sync();
        EXPECT_EQ (sp.phase.slider.isEnabled(), c.enabled) << c.layout << c.tag << c.up << c.down;
        EXPECT_EQ (sp.overlap.slider.isEnabled(), c.enabled) << c.layout << c.tag << c.up << c.down;
    }
}

// The preset follows the gravity Fader by the first row within 0.006, keeps a selection that still
// matches, and writes a row's gravity as one gesture; "Custom" writes nothing.
TEST_F (RoomPanels, CycloidGravityPresetFollowsAndWritesTheTrackGravity)
{
    showExperiments();
    choose (CycloidRoom::index);
    auto& box = pages.cycloid.gravityPreset.box;
    EXPECT_EQ (box.getName(), "Track gravity preset");
    EXPECT_EQ (box.getNumItems(), 14);
    const auto idOf = [&box] (const char* name) {
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == name)
                return box.getItemId (i);
        return 0;
    };

    const struct
    {
        const char* from;   // the selection before
        float gravity;
        const char* shown;
    } follows[] {
        { "Custom", 9.81f, "Earth" },  { "Earth", 9.82f, "Custom" }, { "Venus", 8.87f, "Venus" },
        { "Uranus", 8.87f, "Uranus" }, { "Custom", 8.87f, "Venus" },  { "Earth", 274.0f, "Sun" },
    };
    for (const auto& f : follows)
    {
        SCOPED_TRACE (testing::Message() << f.from << " " << f.gravity);
        setPlain ("cycloidGravity", 20.0f);
        box.setSelectedId (idOf (f.from), juce::dontSendNotification);
        setPlain ("cycloidGravity", f.gravity);
        EXPECT_EQ (box.getText(), juce::String (f.shown));
    }

    GestureCount gestures (*processor.getParameterTree().getParameter ("cycloidGravity"));
    box.setSelectedId (idOf ("Mars"), juce::sendNotificationSync);
    EXPECT_NEAR (plain ("cycloidGravity"), 3.71f, 1e-3f);
    EXPECT_EQ (gestures.begins, 1);
    box.setSelectedId (idOf ("Custom"), juce::sendNotificationSync);
    EXPECT_NEAR (plain ("cycloidGravity"), 3.71f, 1e-3f);
    EXPECT_EQ (gestures.begins, 1);
}

// Cues shows the event switches' rows in place of the track controls; the page survives a visit
// to another room; the bowl trades the race's width and curve for the three starts.
TEST_F (RoomPanels, CycloidPagesAndModesShowTheirControls)
{
    showExperiments();
    choose (CycloidRoom::index);
    auto& c = pages.cycloid;
    c.cuesTab.onClick();
    EXPECT_FALSE (c.gravity.slider.isVisible());
    EXPECT_TRUE (c.release.isVisible());
    choose (5);
    choose (CycloidRoom::index);
    EXPECT_FALSE (c.gravity.slider.isVisible());
    EXPECT_TRUE (c.cuesTab.getToggleState());
    c.trackTab.onClick();

    for (const float mode : { 1.0f, 0.0f })
    {
        SCOPED_TRACE (mode);
        setPlain ("cycloidMode", mode);
        editor->syncWithProcessor();
        editor->resized();
        const bool trough = mode > 0.0f;
        for (auto& start : c.starts)
            EXPECT_EQ (start.slider.isVisible(), trough);
        EXPECT_EQ (c.span.slider.isVisible(), ! trough);
        EXPECT_EQ (c.curveX.slider.isVisible(), ! trough);
        EXPECT_TRUE (c.height.slider.isVisible());
        EXPECT_TRUE (c.gravity.slider.isVisible());
        EXPECT_TRUE (c.gravityPreset.box.isVisible());
        // The drop sits beside the gravity in the trough and beside the width in the race.
        EXPECT_EQ (c.height.slider.getY(), trough ? c.gravity.slider.getY() : c.span.slider.getY());
        EXPECT_GE (c.release.getY(), c.gate.slider.getBottom());
    }
    drainCommands();
    c.release.onClick();
    const auto posted = drainCommands();
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0].code, 56);
}

// A stationary course has no speed to set; "Start pass" stays on every page, the cues too.
TEST_F (RoomPanels, DopplerSpeedFollowsTheCourseAndStartStaysOnEveryPage)
{
    showExperiments();
    choose (DopplerRoom::index);
    auto& d = pages.doppler;
    d.tabs[0].onClick();
    for (const auto& [direction, enabled] : { std::pair { 2.0f, false }, { 1.0f, true }, { 0.0f, true } })
    {
        setPlain ("dopplerDirection", direction);
        editor->syncWithProcessor();
        EXPECT_EQ (d.speed.slider.isEnabled(), enabled) << direction;
    }
    for (int page = 0; page < 3; ++page)
    {
        d.tabs[(size_t) page].onClick();
        EXPECT_TRUE (d.start.isVisible()) << page;
        EXPECT_EQ (d.direction.box.isVisible(), page == 0);
        EXPECT_EQ (d.monitor.isVisible(), page == 1);
    }
}

// Three pages: the apparatus and the optics keep the four buttons below them; the cues page shows
// the nine cue switches alone.
TEST_F (RoomPanels, TorsionPagesShowTheirControlsAndTheCuesAlone)
{
    showExperiments();
    choose (TorsionRoom::index);
    auto& t = pages.torsion;
    const struct
    {
        int page;
        std::vector<juce::Component*> shown, hidden;
    } cases[] {
        { 0, { &t.sourceMass.slider, &t.pluck.slider, &t.calibrate, &t.minus }, { &t.mirror.slider, &t.reveal } },
        { 1, { &t.mirror.slider, &t.magnify.slider, &t.reveal, &t.calibrate, &t.plus }, { &t.sourceMass.slider } },
        { 2, {}, { &t.sourceMass.slider, &t.mirror.slider, &t.calibrate, &t.pluckBeam, &t.plus, &t.minus } },
    };
    for (const auto& c : cases)
    {
        t.tabs[(size_t) c.page].onClick();
        EXPECT_EQ (pages.pageIndex[TorsionRoom::index], c.page);
        EXPECT_TRUE (t.tabs[(size_t) c.page].getToggleState());
        for (auto* shown : c.shown)
            EXPECT_TRUE (shown->isVisible()) << c.page << " " << shown->getName();
        for (auto* hidden : c.hidden)
            EXPECT_FALSE (hidden->isVisible()) << c.page << " " << hidden->getName();
    }
    // The buttons sit in two pairs below the last Fader pair of the apparatus.
    t.tabs[0].onClick();
    EXPECT_GT (t.calibrate.getY(), t.inputG.slider.getBottom());
    EXPECT_EQ (t.pluckBeam.getY(), t.calibrate.getY());
    EXPECT_GT (t.plus.getY(), t.calibrate.getBottom());
    EXPECT_EQ (t.minus.getY(), t.plus.getY());
}

// Three pages: each shows its own pairs, the pulse buttons stay under the first two, and the Cues
// page holds only the event switches. A page survives a visit to another room.
TEST_F (RoomPanels, JunctionPagesSplitDriveCircuitAndCues)
{
    showExperiments();
    choose (JunctionRoom::index);
    auto& j = pages.junction;
    const std::vector<juce::Component*> drive { &j.bias.slider, &j.rf.slider, &j.frequency.slider, &j.beta.slider, &j.pulse.slider,
                                                &j.clock.slider, &j.sweepSpan.slider, &j.sweepPeriod.slider, &j.sweep };
    const std::vector<juce::Component*> circuit { &j.ic.slider, &j.resistance.slider, &j.gate.slider, &j.traceSpan.slider, &j.display };
    const std::vector<juce::Component*> buttons { &j.positive, &j.negative };
    const struct
    {
        juce::TextButton* tab;
        int page;
        std::vector<const std::vector<juce::Component*>*> shown, hidden;
    } cases[] {
        { &j.driveTab, 0, { &drive, &buttons }, { &circuit } },
        { &j.circuitTab, 1, { &circuit, &buttons }, { &drive } },
        { &j.cuesTab, 2, {}, { &drive, &circuit, &buttons } },
    };
    for (const auto& c : cases)
    {
        c.tab->onClick();
        EXPECT_EQ (pages.pageIndex[(size_t) JunctionRoom::index], c.page);
        EXPECT_TRUE (c.tab->getToggleState());
        for (const auto* group : c.shown)
        {
            int top = 0;
            for (auto* control : *group)
            {
                EXPECT_TRUE (control->isVisible()) << c.page << " " << control->getName();
                EXPECT_GE (control->getY(), top) << c.page << " " << control->getName();
                top = control->getY();
            }
        }
        for (const auto* group : c.hidden)
            for (auto* control : *group)
                EXPECT_FALSE (control->isVisible()) << c.page << " " << control->getName();
    }
    EXPECT_EQ (j.bias.slider.getY(), j.rf.slider.getY());
    EXPECT_EQ (j.positive.getY(), j.negative.getY());

    choose (BucklingRoom::index);
    choose (JunctionRoom::index);
    EXPECT_EQ (pages.pageIndex[(size_t) JunctionRoom::index], 2);
    EXPECT_TRUE (j.cuesTab.getToggleState());

    j.driveTab.onClick();
    drainCommands();
    for (const auto& [button, code] : { std::pair { &j.positive, 64 }, std::pair { &j.negative, 65 } })
    {
        button->onClick();
        const auto posted = drainCommands();
        ASSERT_EQ (posted.size(), 1u);
        EXPECT_EQ (posted[0].type, UiCommandType::roomCommand);
        EXPECT_EQ (posted[0].code, code);
    }
}
} // namespace kinetara::test
