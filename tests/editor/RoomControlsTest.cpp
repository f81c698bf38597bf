/*
 * Opens the experiment rooms' control panels and checks where their controls sit, when they are
 * shown or enabled, and what they write. A test normally calls showExperiments() and then choose()
 * with a room's index, so that the column holds that room's panel; tests that just run a handler
 * or a binding skip both. Results are read back as parameter values, drained commands or gesture
 * counts, with the counters attached after the starting values are set. Where an effect comes with
 * the tick or the layout, syncWithProcessor() or resized() is called before looking.
 */
#include "editor/RoomPanelsFixture.h"
#include "editor/ParticleLabPages.h"
#include "rooms/BucklingRoom.h"
#include "rooms/CrystalRoom.h"
#include "rooms/DiffusionRoom.h"
#include "rooms/EchoRoom.h"
#include "rooms/FaradayRoom.h"
#include "rooms/FoucaultRoom.h"
#include "rooms/HelmholtzRoom.h"
#include "rooms/IsingRoom.h"
#include "rooms/PlasmaRoom.h"
#include "rooms/StirlingRoom.h"
#include "rooms/TidesRoom.h"
#include "rooms/VortexTunnelRoom.h"
#include "rooms/ZeemanRoom.h"
#include "views/Stage.h"

namespace kinetara::test
{
TEST_F (RoomPanels, CircuitPanelPlacesItsRowsInTheColumn)
{
    showExperiments();
    choose (5);
    // If the panel did not open, the bounds below would mean nothing, so the test stops here.
    ASSERT_TRUE (access.experimentPages().circuit.discharge.isVisible());

    // The column's inner area at 1184 x 740: tabs, heading, then the panel from y 196.
    using R = juce::Rectangle<int>;
    struct Case { juce::Component* component; R bounds; };
    auto& c = pages.circuit;
    // The numbers follow from a few sizes. The column is 237 wide from x 916: two tabs of 116 with
    // 5 between, or a caption of 153 beside a readout of 84. Buttons are 27 high with 6 below. A
    // Fader takes 36, a 17 px caption line over a 19 px slider, so the rows starting at 262, 298,
    // 334 and 370 put the fourth slider at 387. A change to one of these sizes moves the rows
    // after it.
    const Case cases[] {
        { &pages.controlsTab, R (916, 136, 116, 29) },
        { &pages.routingTab, R (1037, 136, 116, 29) },
        { &c.discharge, R (916, 196, 237, 27) },
        { &c.criticalResistance, R (916, 229, 237, 27) },
        { &c.resistance.caption, R (916, 262, 153, 17) },
        { &c.resistance.readout, R (1069, 262, 84, 17) },
        { &c.resistance.slider, R (916, 279, 237, 19) },
        { &c.inductance.slider, R (916, 315, 237, 19) },
        { &c.capacitance.caption, R (916, 334, 153, 17) },
        { &c.voltage.slider, R (916, 387, 237, 19) },
        { &access.particleLab().audioButton, R (916, 680, 114, 32) },
        { &access.particleLab().midiButton, R (1038, 680, 115, 32) },
    };
    for (const auto& k : cases)
    {
        EXPECT_EQ (k.component->getBounds(), k.bounds) << k.component->getName();
        // Checked apart from the bounds, because a hidden component keeps the rectangle it was
        // last given.
        EXPECT_TRUE (k.component->isVisible()) << k.component->getName();
    }
    // The heading fills the space between the tabs, which end at 165, and the panel's top at 196.
    EXPECT_EQ (access.heading(), R (916, 165, 237, 31));
    EXPECT_TRUE (pages.controlsTab.getToggleState());

    // Take strip: "Pause" at the right end, "Reset motion" 8 px before it.
    auto& pause = access.particleLab().pauseButton;
    EXPECT_TRUE (pause.isVisible());
    EXPECT_EQ (pause.getWidth(), 82);
    EXPECT_EQ (pages.resetMotionButton.getRight(), pause.getX() - 8);
    EXPECT_EQ (pages.resetMotionButton.getWidth(), 113);
    EXPECT_TRUE (chooser.isVisible());
    // The experiment's view takes over the main area and the Stage is hidden, so the two are never
    // shown on top of each other here.
    EXPECT_EQ (access.experimentView().getBounds(), access.mainView());
    EXPECT_TRUE (access.experimentView().isVisible());
    EXPECT_FALSE (access.stage().isVisible());

    // Another room hides the circuit's panel; a room without a row leaves the column empty.
    choose (13);
    EXPECT_FALSE (c.discharge.isVisible());
    EXPECT_FALSE (c.resistance.slider.isVisible());
    // The reset button belongs to the take strip and not to the circuit's panel, so it stays when
    // the room changes.
    EXPECT_TRUE (pages.resetMotionButton.isVisible());
}

TEST_F (RoomPanels, GasBathEnergyIsEnabledOnlyWithTheThermalWall)
{
    showExperiments();
    choose (9);
    auto& gas = pages.gas;
    // Off, on and off again: the last step catches a control that gets enabled but is never
    // disabled.
    for (const bool bath : { false, true, false })
    {
        setPlain ("gasBath", bath ? 1.0f : 0.0f);
        // The enabled state is brought up to date by the tick, so it is run by hand after the
        // write.
        editor->syncWithProcessor();
        EXPECT_EQ (gas.bath.getToggleState(), bath);
        EXPECT_EQ (gas.bathTemp.slider.isEnabled(), bath);
    }
}

// The separation and its tuning matter only for two barriers; the tuning writes the resonant gap
// of the controls as shown, as one gesture, and nothing when no resonance fits.
TEST_F (RoomPanels, TunnelingGapIsTunedOnlyForTheDoubleBarrier)
{
    showExperiments();
    choose (TunnelingRoom::index);
    auto& tunneling = pages.tunneling;
    for (const bool two : { false, true, false })
    {
        setPlain ("tunnelDouble", two ? 1.0f : 0.0f);
        editor->syncWithProcessor();
        EXPECT_EQ (tunneling.gap.slider.isEnabled(), two);
        EXPECT_EQ (tunneling.tuneGap.isEnabled(), two);
    }
    // The caption holds a character outside ASCII. JUCE takes a plain char pointer as ASCII, so
    // the bytes must be passed through CharPointer_UTF8.
    EXPECT_EQ (tunneling.mass.caption.getText(), juce::String (juce::CharPointer_UTF8 ("Effective mass (m\xe2\x82\x91)")));

    struct Case { const char* what; float height; bool found; };
    // With a barrier height of 0 there is no resonance to find, so the gap must stay at the 1.25
    // it was given and no gesture may begin.
    const Case cases[] { { "the defaults", 0.35f, true }, { "no barrier reflects nothing", 0.0f, false } };
    auto* gap = processor.getParameterTree().getParameter ("tunnelGap");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setPlain ("tunnelGap", 1.25f);
        setPlain ("tunnelHeight", c.height);
        editor->syncWithProcessor();
        // Only the height is copied into the room's parameters and the others keep their defaults.
        // The expected gap therefore matches the editor's as long as the test leaves the other
        // tunnelling controls untouched.
        TunnelingRoom::Parameters shown;
        shown.V = c.height;
        const auto expected = TunnelingRoom::resonantGap (shown);
        // Settles whether there is a value before the optional is read below.
        ASSERT_EQ (expected.has_value(), c.found);
        // Attached after the starting gap was written, so that only the button's write is counted.
        GestureCount gestures (*gap);
        tunneling.tuneGap.onClick();
        EXPECT_NEAR (plain ("tunnelGap"), c.found ? (float) *expected : 1.25f, 0.002f);
        EXPECT_EQ (gestures.begins, c.found ? 1 : 0);
    }
}

TEST_F (RoomPanels, InjectButtonsPostTheirSpeciesAtTheirInlets)
{
    showExperiments();
    choose (DiffusionRoom::index);
    // Empties the queue after the room is chosen, so that anything the choice itself posted is not
    // taken for an injection.
    drainCommands();
    EXPECT_EQ (pages.diffusion.divider.caption.getText(), juce::String (juce::CharPointer_UTF8 ("Membrane X (\xc2\xb5m)")));
    const struct
    {
        juce::Button* button;
        int code;
        // The two species enter at mirrored places, x -1.9 and +1.9, both at y 0. The code says
        // which species is injected and the position travels in the same command.
        float x;
    } cases[] { { &pages.diffusion.injectA, 20, -1.9f }, { &pages.diffusion.injectB, 21, 1.9f } };
    for (const auto& c : cases)
    {
        c.button->onClick();
        const auto posted = drainCommands();
        ASSERT_EQ (posted.size(), 1u);
        EXPECT_EQ (posted[0].type, UiCommandType::roomCommand);
        EXPECT_EQ (posted[0].code, c.code);
        EXPECT_EQ (posted[0].x, c.x);
        EXPECT_EQ (posted[0].y, 0.0f);
    }
}

TEST_F (RoomPanels, CriticalResistanceComesFromTheSlidersAsOneGesture)
{
    // The inductance is in millihenries and the capacitance in microfarads, so both are scaled
    // before the formula. The second case is 2 sqrt (0.024 / 2e-6), twice 109.54, and the third is
    // 2 sqrt (0.004 / 20e-6), twice 14.14.
    struct Case { float inductance, capacitance, ohms; };
    const Case cases[] {
        { 10.0f, 5.0f, 89.44f },    // 2 sqrt (0.01 / 5e-6)
        { 24.0f, 2.0f, 219.09f },
        { 4.0f, 20.0f, 28.28f },
    };
    auto* ohms = processor.getParameterTree().getParameter ("circuitOhms");
    for (const auto& c : cases)
    {
        setPlain ("circuitInductance", c.inductance);
        setPlain ("circuitCapacitance", c.capacitance);
        GestureCount gestures (*ohms);
        pages.circuit.criticalResistance.onClick();
        // The tolerance covers the two-decimal rounding of the table and the parameter's own step.
        EXPECT_NEAR (plain ("circuitOhms"), c.ohms, 0.006f);
        EXPECT_EQ (gestures.begins, 1);

        // Already critical: nothing is written.
        pages.circuit.criticalResistance.onClick();
        // The count is still 1, so the second click opened no gesture at all; an empty gesture
        // would be counted too.
        EXPECT_EQ (gestures.begins, 1);
    }
}

TEST_F (RoomPanels, IsingPanelPlacesItsRowsAndSetsTheCriticalTemperature)
{
    showExperiments();
    choose (IsingRoom::index);
    using R = juce::Rectangle<int>;
    struct Case { juce::Component* component; R bounds; };
    auto& c = pages.ising;
    // The chooser takes a 17 px caption and a 28 px box, and the next row starts 7 px below it at
    // 248. Six Faders of 36 follow, so the sixth caption stands at 428 and its slider at 445. The
    // toggle comes directly after at 464 and the button 27 + 6 further down.
    const Case cases[] {
        { &c.initial.caption, R (916, 196, 237, 17) },
        { &c.initial.box, R (916, 213, 237, 28) },
        { &c.temperature.caption, R (916, 248, 153, 17) },
        { &c.order.slider, R (916, 445, 237, 19) },
        { &c.cycle, R (916, 464, 237, 27) },
        { &c.criticalTemperature, R (916, 497, 237, 27) },
    };
    for (const auto& k : cases)
    {
        EXPECT_EQ (k.component->getBounds(), k.bounds) << k.component->getName();
        EXPECT_TRUE (k.component->isVisible()) << k.component->getName();
    }
    EXPECT_FALSE (pages.circuit.discharge.isVisible());
    EXPECT_EQ (c.initial.box.getTooltip(), "Reseed the lattice as random, fully aligned, or divided into two domains.");

    c.cycle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (plain ("isingCycle"), 1.0f);

    auto* temperature = processor.getParameterTree().getParameter ("isingTemperature");
    GestureCount gestures (*temperature);
    c.criticalTemperature.onClick();
    // The value is 2 / ln (1 + sqrt 2), the critical temperature of the square-lattice Ising
    // model. The tolerance leaves room for the parameter's step.
    EXPECT_NEAR (plain ("isingTemperature"), 2.2691853f, 0.0005f);
    EXPECT_EQ (gestures.begins, 1);
}

TEST_F (RoomPanels, LorenzPanelIsSevenFadersAndTheSecondTrajectory)
{
    showExperiments();
    choose (4);
    auto& l = pages.lorenz;
    using R = juce::Rectangle<int>;
    // The first and the last Fader fix all seven: the seventh caption stands at 196 + 6 x 36 =
    // 412, its slider 17 lower at 429, and the toggle starts where that slider ends, at 448.
    EXPECT_EQ (l.sigma.caption.getBounds(), R (916, 196, 153, 17));
    EXPECT_EQ (l.rotation.slider.getBounds(), R (916, 429, 237, 19));
    EXPECT_EQ (l.second.getBounds(), R (916, 448, 237, 27));
    EXPECT_EQ (l.second.getToggleState(), true);
    EXPECT_EQ (l.separation.slider.getTooltip(),
               "Change trajectory B's initial X position relative to A. This restarts both trajectories.");
    // Choosing another room has to hide this panel.
    choose (3);
    EXPECT_FALSE (l.sigma.slider.isVisible());
}

// The stopping voltage of the controls as shown, rounded up onto the voltage's 0.001 V grid.
TEST_F (RoomPanels, StoppingVoltageComesFromTheControlsAsOneGesture)
{
    struct Case { const char* what; float cathode, function, wavelength, volts; };
    // The photon energy is about 1239.84 / wavelength in eV. At 300 nm that is 4.1328, less 2.25
    // gives 1.8828, and rounding up gives 1.883. The custom work function counts for cathode 4
    // alone: cesium at 405 nm would give 0.812 with 2.25 instead of 0.962. Where the photon energy
    // is below the work function the result is 0, not a negative voltage.
    const Case cases[] {
        { "cesium at 405 nm", 0.0f, 2.25f, 405.0f, 0.962f },
        { "copper at 405 nm: below threshold", 3.0f, 2.25f, 405.0f, 0.0f },
        { "custom 2.25 eV at 300 nm", 4.0f, 2.25f, 300.0f, 1.883f },
        { "sodium at 220 nm", 1.0f, 2.25f, 220.0f, 3.276f },
    };
    auto* voltage = processor.getParameterTree().getParameter ("photoVoltage");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Starts well away from the four results, so that the first click has something to write
        // in the below-threshold case too.
        setPlain ("photoVoltage", 5.0f);
        setPlain ("photoCathode", c.cathode);
        setPlain ("photoFunction", c.function);
        setPlain ("photoWavelength", c.wavelength);
        GestureCount gestures (*voltage);
        pages.photo.stoppingVoltage.onClick();
        EXPECT_NEAR (plain ("photoVoltage"), c.volts, 1e-4f);
        EXPECT_EQ (gestures.begins, 1);
        pages.photo.stoppingVoltage.onClick();   // already there: nothing is written
        EXPECT_EQ (gestures.begins, 1);
    }
}

TEST_F (RoomPanels, PhotoPanelShowsTheWorkFunctionOnlyForACustomCathode)
{
    showExperiments();
    choose (12);
    auto& photo = pages.photo;
    EXPECT_TRUE (photo.fire.isVisible());
    EXPECT_TRUE (photo.lamp.isVisible());
    EXPECT_EQ (photo.fire.getY(), photo.lamp.getY());
    EXPECT_FALSE (photo.workFunction.slider.isVisible());
    // Remembered with the work function hidden, to measure how far the rows beneath it move.
    const int wavelengthTop = photo.wavelength.caption.getY();

    setPlain ("photoCathode", 4.0f);
    EXPECT_TRUE (photo.workFunction.slider.isVisible());
    // The custom cathode inserts one Fader, 36 px high, above the wavelength. Neither the tick nor
    // resized() is called here, so the panel has to lay itself out again when the cathode changes.
    EXPECT_EQ (photo.wavelength.caption.getY(), wavelengthTop + 36);
    EXPECT_EQ (photo.cathode.box.getTooltip(),
               "The work functions are representative values. Custom lets you set any work function in the supported range.");

    drainCommands();
    photo.fire.onClick();
    const auto posted = drainCommands();
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0].code, 0);
    setPlain ("photoCathode", 0.0f);
}

// The input axis matters only for linear light, the middle axis only with an optic fitted; the
// motor toggle follows its switch, and the reading posts code 0.
TEST_F (RoomPanels, PolarizationBenchEnablesItsAxesAndReads)
{
    auto& polar = pages.polar;
    showExperiments();
    choose (PolarRoom::index);
    struct Case
    {
        float source, middle;
        bool inputAxis, middleAxis;
    };
    // Source 0 is the one that enables the input axis, and a middle of 0 the one that disables the
    // middle axis. The third case turns both off together; the last shows that another optic keeps
    // the axis enabled.
    const Case cases[] { { 0.0f, 1.0f, true, true }, { 2.0f, 1.0f, false, true }, { 1.0f, 0.0f, false, false }, { 0.0f, 3.0f, true, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.source) + " " + juce::String (c.middle));
        setPlain ("polarSource", c.source);
        setPlain ("polarMiddle", c.middle);
        // The enabled states are refreshed with the layout, so it is run after the two writes.
        editor->resized();
        EXPECT_EQ (polar.inputAngle.slider.isEnabled(), c.inputAxis);
        EXPECT_EQ (polar.middleAngle.slider.isEnabled(), c.middleAxis);
    }

    setPlain ("polarScan", 1.0f);
    EXPECT_TRUE (polar.scan.getToggleState());
    drainCommands();
    polar.read.onClick();
    const auto posted = drainCommands();
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0].type, UiCommandType::roomCommand);
    EXPECT_EQ (posted[0].code, 0);
}

// The source Faders follow the table's charge IDs; the plane and contour toggles share a row.
TEST_F (RoomPanels, ElectricPanelBindsTheSourceChargesAndPairsItsToggles)
{
    showExperiments();
    choose (14);
    auto& electric = pages.electric;
    const char* ids[] { "electricAQ", "electricBQ", "electricCQ" };
    // Three different values, one of them negative, so that Faders bound to one another's charges
    // would show up.
    const float values[] { -3.5f, 1.25f, 0.5f };
    for (size_t i = 0; i < 3; ++i)
    {
        setPlain (ids[i], values[i]);
        EXPECT_NEAR (electric.charges[i].slider.getValue(), values[i], 1e-4) << ids[i];
        EXPECT_TRUE (electric.charges[i].slider.isVisible()) << ids[i];
    }
    EXPECT_TRUE (electric.ground.isVisible());
    EXPECT_EQ (electric.ground.getY(), electric.contours.getY());
    // The release button sits above the row shared by the two toggles.
    EXPECT_LT (electric.release.getY(), electric.ground.getY());
    EXPECT_FALSE (pages.seismic.trigger.isVisible());
    setPlain ("electricAQ", 2.0f);
    setPlain ("electricBQ", -2.0f);
    setPlain ("electricCQ", 0.0f);
}

// "Match phase" sets the axis to the matching angle of the pump wavelength the Fader shows.
TEST_F (RoomPanels, MatchPhaseWritesTheMatchingAngleOfThePump)
{
    showExperiments();
    choose (24);
    EXPECT_TRUE (pages.crystal.matchPhase.isVisible());
    EXPECT_EQ (pages.crystal.irradiance.caption.getText(), juce::String (juce::CharPointer_UTF8 ("GW/cm\xc2\xb2")));
    auto* angle = processor.getParameterTree().getParameter ("crystalAngle");
    for (const float wavelength : { 1064.0f, 800.0f, 1350.0f })
    {
        // Moves the axis away from the previous wavelength's answer, so that each click has a
        // change to make and opens its one gesture.
        setPlain ("crystalAngle", 5.0f);
        setPlain ("crystalWavelength", wavelength);
        GestureCount gestures (*angle);
        pages.crystal.matchPhase.onClick();
        // The expected angle comes from the room's own function. The test proves that the button
        // passes the shown wavelength and writes the result, not that the formula is right.
        EXPECT_NEAR (plain ("crystalAngle"), CrystalRoom::phaseMatchingAngle (wavelength), 1e-3) << wavelength;
        EXPECT_EQ (gestures.begins, 1);
    }
}

// The pendulum's controls in their order, the latitude presets in even slots, each writing its
// latitude, and the release posting code 0.
TEST_F (RoomPanels, FoucaultPresetsSetTheLatitudeAndTheBobIsReleased)
{
    showExperiments();
    choose (FoucaultRoom::index);
    auto& f = pages.foucault;
    int top = 0;
    // The list type is spelled out because the pointers are to different classes, and a bare
    // braced list could not settle on one. The first preset stands for its whole row.
    for (juce::Component* control : std::initializer_list<juce::Component*> { &f.latitude.slider, &f.presets[0], &f.length.slider,
                                                                             &f.lapseRate.slider, &f.swingSpeed.slider, &f.heading.slider,
                                                                             &f.amplitude.slider, &f.release })
    {
        EXPECT_TRUE (control->isVisible()) << control->getName();
        // Strictly greater, so no two of the listed controls may share a row. Those that sit
        // beside one of them are checked separately below.
        EXPECT_GT (control->getY(), top) << control->getName();
        top = control->getY();
    }
    EXPECT_EQ (f.latitude.caption.getText(), juce::String (juce::CharPointer_UTF8 ("Latitude (\xc2\xb0)")));
    EXPECT_EQ (f.gate.slider.getY(), f.heading.slider.getY());
    EXPECT_EQ (f.lapse.getY(), f.release.getY());

    const struct
    {
        const char* caption;
        float latitude;
        // The row's width is shared out in whole pixels, so one slot comes out a pixel wider than
        // the others.
        int width;
    } presets[] { { "N. pole", 90.0f, 55 }, { "Paris", 48.85f, 55 }, { "Equator", 0.0f, 55 }, { "S. pole", -90.0f, 56 } };
    for (size_t i = 0; i < 4; ++i)
    {
        auto& b = f.presets[i];
        SCOPED_TRACE (presets[i].caption);
        EXPECT_EQ (b.getButtonText(), presets[i].caption);
        EXPECT_EQ (b.getWidth(), presets[i].width);
        EXPECT_EQ (b.getTooltip(), "Set the latitude to " + juce::String (presets[i].caption) + ".");
        // 12 degrees is none of the presets, so a button that wrote nothing would fail its case.
        setPlain ("foucaultLatitude", 12.0f);
        b.onClick();
        // The tolerance allows for the parameter's rounding.
        EXPECT_NEAR (plain ("foucaultLatitude"), presets[i].latitude, 0.006f);
    }

    drainCommands();
    f.release.onClick();
    const auto posted = drainCommands();
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0].type, UiCommandType::roomCommand);
    EXPECT_EQ (posted[0].code, 0);
}

// The coil's controls in their order, captions beyond ASCII included, and the release posting
// code 0.
TEST_F (RoomPanels, FaradayControlsStackAndTheMagnetIsReleased)
{
    showExperiments();
    choose (FaradayRoom::index);
    auto& f = pages.faraday;
    int top = 0;
    // Holds one control from each row, from top to bottom. The right-hand partners are left out
    // because they would fail the strictly-lower check; their rows are compared after the loop.
    for (juce::Component* control : std::initializer_list<juce::Component*> { &f.moment.slider, &f.turns.slider, &f.resistance.slider,
                                                                             &f.inductance.slider, &f.release.slider, &f.frequency.slider,
                                                                             &f.magnet, &f.drive })
    {
        EXPECT_TRUE (control->isVisible()) << control->getName();
        EXPECT_GT (control->getY(), top) << control->getName();
        top = control->getY();
    }
    EXPECT_EQ (f.radius.slider.getY(), f.release.slider.getY());
    EXPECT_EQ (f.trigger.slider.getY(), f.frequency.slider.getY());
    EXPECT_EQ (f.open.getY(), f.magnet.getY());
    EXPECT_EQ (f.moment.caption.getText(), juce::String (juce::CharPointer_UTF8 ("Dipole moment (A\xc2\xb7m\xc2\xb2)")));
    EXPECT_EQ (f.resistance.caption.getText(), juce::String (juce::CharPointer_UTF8 ("Resistance (\xce\xa9)")));
    // The tooltip is compared word for word, so a change to the wording has to be made here as
    // well.
    EXPECT_EQ (f.drive.getTooltip(), "Make an ideal external drive maintain the oscillation. Switch it off to let the coil slow the magnet through magnetic feedback.");

    drainCommands();
    f.magnet.onClick();
    const auto posted = drainCommands();
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0].type, UiCommandType::roomCommand);
    EXPECT_EQ (posted[0].code, 0);
}

// The column's Faders two to a row in recipe order, then the branch pair, the pulse beside the
// cycle toggle, and the guides.
TEST_F (RoomPanels, BucklingPanelPairsItsControlsInRecipeOrder)
{
    showExperiments();
    choose (BucklingRoom::index);
    auto& b = pages.buckling;
    // The vector's order is the expected order on screen. A null second entry marks a control that
    // has its row to itself.
    const std::vector<std::pair<juce::Component*, juce::Component*>> rows {
        { &b.mode.box, nullptr },          { &b.length.slider, &b.width.slider }, { &b.thickness.slider, &b.elastic.slider },
        { &b.load.slider, &b.height.slider }, { &b.rate.slider, &b.depth.slider }, { &b.upper, &b.lower },
        { &b.pulse, &b.cycle },            { &b.guide, nullptr },
    };
    // Starts at 0 and then carries the bottom edge of the row above, so the loop checks that rows
    // neither overlap nor change places.
    int previousBottom = 0;
    for (const auto& [first, second] : rows)
    {
        EXPECT_TRUE (first->isVisible()) << first->getName();
        // Equality is allowed: rows may touch. Since a Fader is represented by its slider, the
        // caption above it is not measured.
        EXPECT_GE (first->getY(), previousBottom) << first->getName();
        if (second != nullptr)
        {
            EXPECT_EQ (second->getY(), first->getY()) << second->getName();
            // Strictly right of the first control's edge, which leaves at least one pixel between
            // the two.
            EXPECT_GT (second->getX(), first->getRight()) << second->getName();
        }
        previousBottom = first->getBottom();
    }
    setPlain ("bucklingCycle", 1.0f);
    EXPECT_TRUE (b.cycle.getToggleState());
    // Switches the cycle off again after the check.
    setPlain ("bucklingCycle", 0.0f);
}

// The tunnel's column: the field chooser, four Fader pairs, the two gusts side by side, the vectors.
TEST_F (RoomPanels, VortexTunnelPanelPairsItsControlsInRecipeOrder)
{
    showExperiments();
    choose (VortexTunnelRoom::index);
    auto& f = pages.vortexTunnel;
    // The gust buttons are one pair among the Faders' rows, so they must line up with each other
    // as the sliders do.
    const std::vector<std::pair<juce::Component*, juce::Component*>> rows {
        { &f.view.box, nullptr },           { &f.reynolds.slider, &f.diameter.slider }, { &f.rate.slider, &f.lift.slider },
        { &f.probeLevel.slider, &f.pulse.slider }, { &f.x.slider, &f.y.slider },   { &f.gustUp, &f.gustDown },
        { &f.vectors, nullptr },
    };
    int previousBottom = 0;
    for (const auto& [first, second] : rows)
    {
        EXPECT_TRUE (first->isVisible()) << first->getName();
        EXPECT_GE (first->getY(), previousBottom) << first->getName();
        if (second != nullptr)
        {
            EXPECT_EQ (second->getY(), first->getY()) << second->getName();
            EXPECT_GT (second->getX(), first->getRight()) << second->getName();
        }
        previousBottom = first->getBottom();
    }
    EXPECT_EQ (f.gustUp.getHeight(), 26);
    // The toggle is read straight after the write, so its binding must not wait for the tick.
    setPlain ("flowVectors", 1.0f);
    EXPECT_TRUE (f.vectors.getToggleState());
    setPlain ("flowVectors", 0.0f);
    // Checks the text alone; the step limit it mentions is not exercised here.
    EXPECT_EQ (f.rate.slider.getTooltip(), "Set the number of lattice steps per second at 1x. The audio thread caps the tunnel at 950 steps per second.");
}

// The engine's column: five Fader pairs, then the crank button beside the repeat toggle.
TEST_F (RoomPanels, StirlingPanelPairsItsControlsInRecipeOrder)
{
    showExperiments();
    choose (StirlingRoom::index);
    auto& st = pages.stirling;
    // Unlike the two tables before it, this one has no single controls, so the loop uses the
    // second pointer without a null check. A lone control added here would need that check.
    const std::vector<std::pair<juce::Component*, juce::Component*>> rows {
        { &st.cold.slider, &st.hot.slider },          { &st.phase.slider, &st.charge.slider }, { &st.coldStroke.slider, &st.hotStroke.slider },
        { &st.deadVolume.slider, &st.clearance.slider }, { &st.speed.slider, &st.gate.slider }, { &st.turn, &st.repeat },
    };
    int previousBottom = 0;
    for (const auto& [first, second] : rows)
    {
        EXPECT_TRUE (first->isVisible()) << first->getName();
        EXPECT_GE (first->getY(), previousBottom) << first->getName();
        EXPECT_EQ (second->getY(), first->getY()) << second->getName();
        EXPECT_GT (second->getX(), first->getRight()) << second->getName();
        previousBottom = first->getBottom();
    }
    // The toggle is taken through off first, so that finding it on afterwards cannot be its
    // initial state.
    setPlain ("stirlingCycle", 0.0f);
    EXPECT_FALSE (st.repeat.getToggleState());
    setPlain ("stirlingCycle", 1.0f);
    EXPECT_TRUE (st.repeat.getToggleState());
    EXPECT_EQ (st.phase.caption.getText(), "Phase lead (deg)");
}

TEST_F (RoomPanels, BlackbodyPresetsSetTheTemperatureAndPairsShareARow)
{
    showExperiments();
    choose (20);
    auto& blackbody = pages.blackbody;
    const float kelvin[] { 2856.0f, 5772.0f, 12000.0f };
    for (size_t i = 0; i < 3; ++i)
    {
        blackbody.presets[i].onClick();
        // Compared exactly, since whole kelvin values are held by a float without loss; the
        // slider, which works in doubles, gets a small tolerance.
        EXPECT_EQ (plain ("blackbodyTemperature"), kelvin[i]) << i;
        EXPECT_NEAR (blackbody.temperature.slider.getValue(), kelvin[i], 1e-3) << i;
    }
    EXPECT_TRUE (blackbody.presets[0].getTooltip().endsWith ("2856 kelvin."));
    // The first and third preset share a top edge, which places the three of them in one row.
    EXPECT_EQ (blackbody.presets[0].getY(), blackbody.presets[2].getY());
    EXPECT_EQ (blackbody.edgeA.slider.getY(), blackbody.edgeB.slider.getY());
    EXPECT_EQ (blackbody.sample.getY(), blackbody.read.getY());
    // The two toggles share a row, and the stream control comes below it.
    EXPECT_EQ (blackbody.compare.getY(), blackbody.bandPass.getY());
    EXPECT_LT (blackbody.bandPass.getY(), blackbody.stream.getY());
    EXPECT_TRUE (blackbody.stream.isVisible());
    EXPECT_FALSE (pages.electric.release.isVisible());
}

// Each recipe writes the feed, then the decay, each as a gesture of its own.
TEST_F (RoomPanels, ReactionRecipesWriteFeedThenDecay)
{
    showExperiments();
    choose (21);
    // Notes which of the two parameters changed, in order of arrival. A count per parameter could
    // not show which one came first.
    struct Recorder : juce::AudioProcessorParameter::Listener
    {
        std::vector<juce::String> order;
        // Any index other than the feed's is taken for the decay. That holds because the recorder
        // listens to those two parameters and nothing else.
        void parameterValueChanged (int index, float) override { order.push_back (index == feed ? "feed" : "kill"); }
        void parameterGestureChanged (int, bool) override {}
        int feed = -1;
    } recorder;
    auto* feed = processor.getParameterTree().getParameter ("reactionFeed");
    auto* kill = processor.getParameterTree().getParameter ("reactionKill");
    // Set before the recorder is attached; with the initial -1, a feed change would be recorded as
    // a decay.
    recorder.feed = feed->getParameterIndex();
    const struct
    {
        int recipe;
        float feed, kill;
    } cases[] { { 1, 0.0367f, 0.0649f }, { 2, 0.029f, 0.057f }, { 0, 0.0545f, 0.062f } };
    for (const auto& c : cases)
    {
        feed->addListener (&recorder);
        kill->addListener (&recorder);
        recorder.order.clear();
        pages.reaction.recipes[(size_t) c.recipe].onClick();
        // The recorder is a local object, so it must be detached while it still exists. Attaching
        // it per case also keeps the checks below out of its record.
        feed->removeListener (&recorder);
        kill->removeListener (&recorder);
        EXPECT_NEAR (plain ("reactionFeed"), c.feed, 1e-5f) << c.recipe;
        EXPECT_NEAR (plain ("reactionKill"), c.kill, 1e-5f) << c.recipe;
        // Front and back need at least one entry, and two are expected. A parameter may report
        // more than once, so only the first and last entries are compared.
        ASSERT_GE (recorder.order.size(), 2u);
        EXPECT_EQ (recorder.order.front(), "feed");
        EXPECT_EQ (recorder.order.back(), "kill");
    }
    EXPECT_EQ (pages.reaction.feed.slider.getY(), pages.reaction.kill.slider.getY());
    EXPECT_EQ (pages.reaction.seed.getY(), pages.reaction.clear.getY());
    EXPECT_TRUE (pages.reaction.wrap.isVisible());
    EXPECT_FALSE (pages.blackbody.stream.isVisible());
}

// "Align star" writes the lens's x, then its y, to the star, and nothing once they coincide; the
// core radius is enabled only for the Plummer sphere.
TEST_F (RoomPanels, GravlensAlignsTheStarAndEnablesTheCoreOnlyForThePlummerSphere)
{
    showExperiments();
    choose (23);
    auto& lens = pages.gravlens;
    setPlain ("gravlensLensX", 1.25f);
    setPlain ("gravlensLensY", -0.5f);
    // Both counters are attached after the lens has been placed, so they see just what the
    // alignment writes to the source.
    GestureCount x (*processor.getParameterTree().getParameter ("gravlensSourceX"));
    GestureCount y (*processor.getParameterTree().getParameter ("gravlensSourceY"));
    lens.align.onClick();
    EXPECT_NEAR (plain ("gravlensSourceX"), 1.25f, 1e-3f);
    EXPECT_NEAR (plain ("gravlensSourceY"), -0.5f, 1e-3f);
    // One gesture per axis. The sum still being 2 after the second click shows that neither axis
    // was written again.
    EXPECT_EQ (x.begins + y.begins, 2);
    lens.align.onClick();
    EXPECT_EQ (x.begins + y.begins, 2);

    for (const float profile : { 0.0f, 1.0f, 0.0f })
    {
        setPlain ("gravlensProfile", profile);
        editor->syncWithProcessor();
        EXPECT_EQ (lens.core.slider.isEnabled(), profile > 0.0f);
        // The readout can be edited by itself, so it must be disabled together with the slider.
        EXPECT_EQ (lens.core.readout.isEnabled(), profile > 0.0f);
    }
    EXPECT_EQ (lens.mass.caption.getText(), juce::String (juce::CharPointer_UTF8 ("Mass (M\xe2\x98\x89)")));
}

// The day length is enabled only while the spin is free, the basin's period and damping only
// for the damped basin; each follows its control at once, and the sliders pair by the recipe.
TEST_F (RoomPanels, TidalForcesEnablingFollowsLockSpinAndOceanResponse)
{
    auto& t = pages.tides;
    showExperiments();
    choose (TidesRoom::index);
    // The right-hand control of a pair must share its partner's top edge; the two buttons form
    // their own row beneath the clock.
    EXPECT_EQ (t.solar.slider.getY(), t.spin.slider.getY());
    EXPECT_EQ (t.moonOffset.slider.getY(), t.clock.slider.getY());
    EXPECT_GE (t.align.getY(), t.clock.slider.getBottom());
    EXPECT_EQ (t.locked.getY(), t.align.getY());
    const struct
    {
        bool locked;
        int response;
        bool spin, basin;
    } cases[] { { false, 1, true, false }, { true, 1, false, false }, { true, 2, false, true }, { false, 2, true, true } };
    for (const auto& c : cases)
    {
        // The controls themselves are operated here instead of their parameters, and no tick or
        // layout is run in between, so the change must take effect within the notification.
        t.locked.setToggleState (c.locked, juce::sendNotificationSync);
        t.response.box.setSelectedId (c.response, juce::sendNotificationSync);
        EXPECT_EQ (t.spin.slider.isEnabled(), c.spin) << c.locked << " " << c.response;
        EXPECT_EQ (t.basinPeriod.slider.isEnabled(), c.basin) << c.locked << " " << c.response;
        EXPECT_EQ (t.damping.slider.isEnabled(), c.basin) << c.locked << " " << c.response;
        // The distance applies in all four cases and must not be caught up in the enabling.
        EXPECT_TRUE (t.distance.slider.isEnabled());
    }
}

// Optics: the geometry decides which shape's fader shows, the parabolic mirror always has its beam
// width and no toggles, any other geometry shows the width only with parallel rays; items
// without a panel of their own, and none, show the Optics panel.
TEST_F (RoomPanels, OpticsPanelFollowsItsGeometry)
{
    showExperiments();
    choose (0);
    auto& o = pages.optics;
    ASSERT_TRUE (o.geometry.box.isVisible());
    // The ellipse, shape 0 with no extended geometry, is the first item.
    EXPECT_EQ (o.geometry.box.getSelectedId(), 1);

    const struct
    {
        float shape, extended;
        bool parallel;
        bool egg, corner, glass, toggles, width;
    } cases[] {
        { 0.0f, 0.0f, false, false, false, false, true, false },
        { 1.0f, 0.0f, false, true, false, false, true, false },
        { 2.0f, 0.0f, false, false, true, false, true, false },
        { 3.0f, 0.0f, false, false, false, true, true, false },
        { 3.0f, 0.0f, true, false, false, true, true, true },
        { 0.0f, 1.0f, false, false, false, false, false, true },   // the parabolic mirror
        { 0.0f, 1.0f, true, false, false, false, false, true },
        { 0.0f, 4.0f, true, false, false, false, true, true },     // the flower
    };
    for (const auto& c : cases)
    {
        // Names the case in a failure message, since the rows differ only in numbers.
        SCOPED_TRACE (juce::String (c.shape) + " " + juce::String (c.extended) + (c.parallel ? " parallel" : ""));
        setPlain ("optParallel", c.parallel ? 1.0f : 0.0f);
        setPlain ("optShape", c.shape);
        setPlain ("optExtended", c.extended);
        EXPECT_EQ (o.egg.slider.isVisible(), c.egg);
        EXPECT_EQ (o.corner.slider.isVisible(), c.corner);
        EXPECT_EQ (o.index.slider.isVisible(), c.glass);
        EXPECT_EQ (o.parallel.isVisible(), c.toggles);
        EXPECT_EQ (o.beads.isVisible(), c.toggles);
        EXPECT_EQ (o.aperture.slider.isVisible(), c.width);
        EXPECT_TRUE (o.reference.isVisible());
        // The two slot toggles are shown for all geometries and keep to one row, however many
        // Faders stand above them.
        EXPECT_EQ (o.reference.getY(), o.repeat.getY());
    }

    // The glass and its index: the slot toggles sit one fader lower than for the ellipse.
    setPlain ("optExtended", 0.0f);
    setPlain ("optShape", 0.0f);
    const int plainTop = o.reference.getY();
    setPlain ("optShape", 3.0f);
    // The last case above left parallel rays on, so that setting is the same for both
    // measurements. The 36 px are the index Fader alone.
    EXPECT_EQ (o.reference.getY(), plainTop + 36);

    // Choosing the geometry writes both parameters in one gesture each.
    o.geometry.box.setSelectedId (6, juce::sendNotificationSync);   // "Butterfly"
    EXPECT_EQ (plain ("optShape"), 3.0f);
    EXPECT_EQ (plain ("optExtended"), 2.0f);
    o.geometry.box.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (plain ("optShape"), 1.0f);
    // Going back to a plain shape has to clear the extended value as well. It would otherwise
    // still be 2, and it takes precedence over the shape.
    EXPECT_EQ (plain ("optExtended"), 0.0f);

    // A workshop room without a panel of its own shows the Optics panel; Rhythm does not.
    {
        // Takes the room's panel out of the list for this block, so that it counts as a room
        // without one.
        auto own = takeRow (EchoRoom::index);
        // Puts the panel back when the block ends, also if something in it leaves early. The guard
        // is declared after the row it refers to and is therefore destroyed first.
        const juce::ScopeGuard putBack { [this, &own] { pages.panels.push_back (std::move (own)); } };
        choose (EchoRoom::index);
        EXPECT_TRUE (o.geometry.box.isVisible());
    }
    choose (1);
    EXPECT_FALSE (o.geometry.box.isVisible());
    // ID 0 clears the selection. It is done silently, so the layout has to be run by hand below.
    chooser.setSelectedId (0, juce::dontSendNotification);
    editor->resized();
    EXPECT_TRUE (o.geometry.box.isVisible());
}

// "Pattern" decides which ring controls show; "Free tempo" waits while the host leads.
TEST_F (RoomPanels, RhythmPanelFollowsItsPattern)
{
    showExperiments();
    choose (1);
    auto& r = pages.rhythm;
    const struct
    {
        float style, extended;
        int id;
        bool drift, pulses, hits, melody;
    } cases[] {
        { 0.0f, 0.0f, 1, false, true, false, false },  { 1.0f, 0.0f, 2, false, false, false, false },
        { 2.0f, 0.0f, 3, true, true, false, false },   { 0.0f, 1.0f, 4, false, true, true, false },
        { 1.0f, 2.0f, 5, false, false, false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        setPlain ("rhythmStyle", c.style);
        setPlain ("rhythmExtended", c.extended);
        // The visible rows are worked out during layout, so it is run once both parameters have
        // been written.
        editor->resized();
        EXPECT_EQ (r.pattern.box.getSelectedId(), c.id);
        EXPECT_EQ (r.drift.slider.isVisible(), c.drift);
        EXPECT_EQ (r.pulses.slider.isVisible(), c.pulses);
        EXPECT_EQ (r.hits.slider.isVisible(), c.hits);
        EXPECT_EQ (r.exampleMelody.isVisible(), c.melody);
        EXPECT_TRUE (r.note.slider.isVisible() && r.phase.slider.isVisible() && r.editRing.box.isVisible());
    }

    // Choosing an item writes both parameters.
    r.pattern.box.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (plain ("rhythmStyle"), 2.0f);
    // The last case left the extended value at 2, so this shows that the choice really clears it.
    EXPECT_FLOAT_EQ (plain ("rhythmExtended"), 0.0f);

    EXPECT_TRUE (r.tempo.slider.isEnabled());
    setPlain ("rhythmSync", 1.0f);
    editor->resized();
    EXPECT_TRUE (r.sync.getToggleState());
    // The sync toggle does not hide the tempo; the Fader stays in place and is disabled.
    EXPECT_FALSE (r.tempo.slider.isEnabled());
}

// "Edit ring" moves the four ring Faders to the chosen ring, with their own readouts.
TEST_F (RoomPanels, EditRingRebindsTheRingFaders)
{
    auto& r = pages.rhythm;
    // The ring Faders start on the outer ring, whose note is 60, shown as C4.
    EXPECT_EQ (r.note.readout.getText(), "C4");
    EXPECT_EQ (r.editRing.box.getText(), "A  /  Outer");
    // Written before ring B is chosen. The Fader must take over the stored value when it is
    // rebound; a quarter turn reads as 90 degrees.
    setPlain ("rhythmPhaseB", 0.25f);
    r.editRing.box.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (r.note.readout.getText(), "G4");
    EXPECT_EQ (r.phase.readout.getText(), juce::String (juce::CharPointer_UTF8 ("90\xc2\xb0")));
    EXPECT_EQ (r.pulses.readout.getText(), "5");

    r.hits.slider.setValue (7.0, juce::sendNotificationSync);
    r.note.slider.setValue (62.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (plain ("rhythmHitsB"), 7.0f);
    EXPECT_FLOAT_EQ (plain ("rhythmNoteB"), 62.0f);
    // Ring A must keep its values. A binding left over from before the switch would have written 7
    // and 62 here as well.
    EXPECT_FLOAT_EQ (plain ("rhythmHitsA"), 3.0f);
    EXPECT_FLOAT_EQ (plain ("rhythmNoteA"), 60.0f);
    // The readout names the note that was set: 62 is two semitones above C4.
    EXPECT_EQ (r.note.readout.getText(), "D4");
}

TEST_F (RoomPanels, ExampleMelodyWritesItsBeadsAndPostsOneReset)
{
    drainCommands();
    // Gives ring B a phase, so that the 0 expected below must come from the button.
    setPlain ("rhythmPhaseB", 0.5f);
    pages.rhythm.exampleMelody.onClick();
    const struct
    {
        const char* id;
        float value;
    } written[] { { "rhythmBaseMask", 5.0f },     { "rhythmBeadLimit", 16.0f },  { "rhythmBeadsA", 4368.0f },
                  { "rhythmBeadsB", 17476.0f },   { "rhythmBeadsC", 2178.0f },   { "rhythmPhaseB", 0.0f },
                  { "rhythmBeadNote0_0", 60.0f }, { "rhythmBeadNote0_12", 64.0f }, { "rhythmBeadNote1_14", 72.0f },
                  { "rhythmBeadNote2_11", 55.0f }, { "rhythmBeadNote2_1", 55.0f } };
    for (const auto& w : written)
        EXPECT_FLOAT_EQ (plain (w.id), w.value) << w.id;
    const auto posted = drainCommands();
    // Many parameters change, but the engine is told once, through a single command.
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0].type, UiCommandType::roomCommand);
    EXPECT_EQ (posted[0].code, 1);
}

// The Mechanics panel by mechanism: what shows, the first length's caption and the harp's third
// length from three links.
TEST_F (RoomPanels, MechanicsShowsTheRowsOfItsMechanism)
{
    showExperiments();
    choose (2);
    auto& m = pages.mechanics;
    auto& lab = access.particleLab();
    // Lists what must show and what must stay hidden for one mechanism. An empty caption means the
    // first length is not shown, so its text is not checked.
    struct Case
    {
        float style, coupled;
        const char* caption;
        std::vector<juce::Component*> shown, hidden;
    };
    const std::vector<Case> cases {
        { 0.0f, 0.0f, "Base length (m)", { &m.spread.slider, &m.count.slider, &lab.gravity.slider, &lab.gravityReference },
          { &m.coupling.slider, &m.ratio.slider, &m.width.slider } },
        { 1.0f, 0.0f, "", { &m.width.slider, &m.axisRatio.slider, &m.rate.slider, &m.tracks.slider, &m.trackRadius.slider, &m.sensor.slider, &m.armMode.box },
          { &m.firstLength.slider, &lab.gravity.slider, &m.armLength.slider, &m.armDamping.slider } },
        { 2.0f, 0.0f, "First length (m)", { &m.firstLength.slider, &m.secondLength.slider, &m.ratio.slider, &m.links.slider },
          { &m.thirdLength.slider, &m.spread.slider } },
        { 0.0f, 1.0f, "Shared length (m)", { &m.firstLength.slider, &m.coupling.slider, &m.damping.slider }, { &m.count.slider, &m.links.slider } },
    };
    for (const auto& c : cases)
    {
        setPlain ("mechanicStyle", c.style);
        setPlain ("coupledMode", c.coupled);
        editor->resized();
        SCOPED_TRACE (m.mechanism.box.getText());
        EXPECT_TRUE (m.mechanism.box.isVisible());
        for (auto* shown : c.shown)
            EXPECT_TRUE (shown->isVisible()) << shown->getName();
        for (auto* hidden : c.hidden)
            EXPECT_FALSE (hidden->isVisible()) << hidden->getName();
        if (*c.caption != 0)
        {
            EXPECT_EQ (m.firstLength.caption.getText(), c.caption);
        }
    }

    setPlain ("mechanicStyle", 2.0f);
    setPlain ("coupledMode", 0.0f);
    m.links.slider.setValue (3.0, juce::sendNotificationSync);
    // The third length was hidden in the harp's case above. Moving the links slider to 3 must
    // bring it in without a call to resized().
    EXPECT_TRUE (m.thirdLength.slider.isVisible());

    setPlain ("mechanicStyle", 1.0f);
    // The arm's length and damping were hidden in the trammel's case above; the arm mode decides
    // whether they show.
    setPlain ("trammelArmMode", 2.0f);
    editor->resized();
    EXPECT_TRUE (m.armLength.slider.isVisible());
    EXPECT_TRUE (m.armDamping.slider.isVisible());
}

TEST_F (RoomPanels, HarpRatioDragIsOneGestureOfRatioTimesFirstLength)
{
    showExperiments();
    auto& m = pages.mechanics;
    setPlain ("pendulumSpread", 0.25f);
    setPlain ("pendulumLength", 0.8f);
    // 0 means that no second length has been chosen. The Faders then show a value worked out from
    // the others, (0.25 + 1) x 0.8 = 1.0, and a ratio of 1.25.
    setPlain ("harpSecondLength", 0.0f);
    // Unset, both Faders show (spread + 1) x first length and the parameter stays 0.
    EXPECT_NEAR (m.secondLength.slider.getValue(), 1.0, 1e-6);
    EXPECT_NEAR (m.ratio.slider.getValue(), 1.25, 1e-3);
    // Showing the derived length must not store it, or the second length would stop following the
    // spread.
    EXPECT_EQ (plain ("harpSecondLength"), 0.0f);
    // The ratio's ends are the second length's limits, 0.18 and 2.45, divided by the first length.
    // At 0.8 that gives 0.225 to 3.0625, so a drag cannot ask for a length out of range.
    EXPECT_NEAR (m.ratio.slider.getMinimum(), 0.18 / 0.8, 1e-6);
    EXPECT_NEAR (m.ratio.slider.getMaximum(), 2.45 / 0.8, 1e-6);

    auto* second = processor.getParameterTree().getParameter ("harpSecondLength");
    GestureCount gestures (*second);
    // Without a mouse the drag callbacks are called by hand. The start opens the gesture and the
    // end closes it, and the three values between them must not open gestures of their own.
    m.ratio.slider.onDragStart();
    for (const double ratio : { 1.5, 2.0, 0.5 })
    {
        m.ratio.slider.setValue (ratio, juce::sendNotificationSync);
        // The parameter stores a length, not a ratio: 1.5, 2.0 and 0.5 become 1.2, 1.6 and 0.4.
        EXPECT_NEAR (plain ("harpSecondLength"), ratio * 0.8, 2e-3);
    }
    m.ratio.slider.onDragEnd();
    EXPECT_EQ (gestures.begins, 1);
    // The second length's Fader shows the same parameter, so it ends where the ratio left it.
    EXPECT_NEAR (m.secondLength.slider.getValue(), 0.4, 2e-3);
}

// Rows of one or two controls in recipe order: a pair shares its row, the second to the right.
TEST_F (RoomPanels, SpectrumAndResonanceRowsPairTheirControlsInRecipeOrder)
{
    using Row = std::pair<juce::Component*, juce::Component*>;
    auto& z = pages.zeeman;
    auto& h = pages.helmholtz;
    // One table serves both rooms, since the checks are the same. The toggle at the end of a case
    // is driven through its parameter after the rows have been measured.
    const struct
    {
        int room;
        std::vector<Row> rows;
        const char* toggleId;
        juce::Button* toggle;
    } cases[] {
        { ZeemanRoom::index,
          { { &z.source.box, nullptr }, { &z.filter.box, nullptr }, { &z.field.slider, &z.observer.slider },
            { &z.temperature.slider, &z.resolution.slider }, { &z.span.slider, &z.sweep.slider }, { &z.probe.slider, nullptr },
            { &z.scan, &z.read }, { &z.repeat, &z.sublevels } },
          "zeemanAutomatic", &z.repeat },
        { HelmholtzRoom::index,
          { { &h.volumeA.slider, &h.volumeB.slider }, { &h.radius.slider, &h.length.slider }, { &h.linkRadius.slider, &h.linkLength.slider },
            { &h.quality.slider, &h.level.slider }, { &h.pickup.slider, nullptr }, { &h.pulseA, &h.pulseB }, { &h.lower, &h.upper },
            { &h.connected, &h.monitor } },
          "helmholtzMonitor", &h.monitor },
    };
    showExperiments();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.room);
        choose (c.room);
        int previousBottom = 0;
        for (const auto& [first, second] : c.rows)
        {
            EXPECT_TRUE (first->isVisible()) << first->getName();
            EXPECT_GE (first->getY(), previousBottom) << first->getName();
            if (second != nullptr)
            {
                // The partner's visibility is checked as well, because a hidden control can still
                // have the right bounds.
                EXPECT_TRUE (second->isVisible()) << second->getName();
                EXPECT_EQ (second->getY(), first->getY()) << second->getName();
                EXPECT_GT (second->getX(), first->getRight()) << second->getName();
            }
            previousBottom = first->getBottom();
        }
        setPlain (c.toggleId, 1.0f);
        EXPECT_TRUE (c.toggle->getToggleState());
        // Off again, which checks the other direction and leaves the toggle switched off for the
        // next room.
        setPlain (c.toggleId, 0.0f);
        EXPECT_FALSE (c.toggle->getToggleState());
    }
}

// The streams show their drift and spread, the packet its thermal speed in their place; the
// impulse button posts code 55.
TEST_F (RoomPanels, PlasmaPanelShowsTheRegimesOwnSpeedsAndSendsTheImpulse)
{
    showExperiments();
    choose (PlasmaRoom::index);
    auto& p = pages.plasma;
    // The packet comes first and the streams second, so the second pass also shows that the
    // thermal speed goes away again.
    for (const float regime : { 1.0f, 0.0f })
    {
        SCOPED_TRACE (regime);
        setPlain ("plasmaRegime", regime);
        // Both are run after the write: the tick takes in the new regime and the layout places the
        // rows for it.
        editor->syncWithProcessor();
        editor->resized();
        const bool packet = regime > 0.0f;
        EXPECT_EQ (p.thermal.slider.isVisible(), packet);
        EXPECT_EQ (p.drift.slider.isVisible(), ! packet);
        EXPECT_EQ (p.spread.slider.isVisible(), ! packet);
        // Picks the control that stands in the speed row for this regime, so that one list of rows
        // serves both.
        juce::Component* speeds = packet ? &p.thermal.slider : &p.drift.slider;
        const std::vector<juce::Component*> order { &p.regime.box, &p.waveNumber.slider, speeds, &p.velocityView.slider,
                                                    &p.gate.slider, &p.probeA.slider, &p.impulseButton };
        int previousBottom = 0;
        for (auto* component : order)
        {
            EXPECT_TRUE (component->isVisible()) << component->getName();
            EXPECT_GE (component->getY(), previousBottom) << component->getName();
            previousBottom = component->getBottom();
        }
        // The partners to the right are compared apart from the list, which holds one control per
        // row.
        EXPECT_EQ (p.seed.slider.getY(), p.waveNumber.slider.getY());
        EXPECT_EQ (p.probeB.slider.getY(), p.probeA.slider.getY());
    }
    // Dropped here so that commands posted while the regime was switched are not counted with the
    // impulse.
    drainCommands();
    p.impulseButton.onClick();
    const auto posted = drainCommands();
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0].code, 55);
    EXPECT_EQ (posted[0].x, 0.0f);
}
} // namespace kinetara::test
