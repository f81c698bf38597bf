#include "editor/ExperimentPages.h"

#include "editor/ParticleLabPages.h"
#include "parameters/ParameterIds.h"
#include "parameters/ParameterTables.h"
#include "parameters/RoomChoice.h"
#include "parameters/RoomSelection.h"
#include "processor/Processor.h"
#include "rooms/CircuitRoom.h"
#include "rooms/ElectricRoom.h"
#include "rooms/GasRoom.h"
#include "rooms/GravlensRoom.h"
#include "rooms/IsingRoom.h"
#include "rooms/LorenzRoom.h"
#include "rooms/MagnetRoom.h"
#include "rooms/PhotoRoom.h"
#include "rooms/PolarRoom.h"
#include "rooms/ProbeRoom.h"
#include "rooms/RelativityRoom.h"
#include "rooms/RotorRoom.h"
#include "rooms/SeismicRoom.h"
#include "rooms/SolarRoom.h"

#include <cmath>

namespace kinetara
{
namespace
{
    constexpr const char* laboratoryNames[] { "Optics", "Rhythm", "Mechanics" };
    constexpr const char* extendedRoomNames[] { "Solar System", "Lorenz Attractor" };

    void show (juce::Component& c, juce::Rectangle<int> r)
    {
        c.setBounds (r);
        c.setVisible (true);
    }

    ControlEntry withTooltip (ControlEntry entry, const char* tooltip)
    {
        entry.tooltip = tooltip;
        return entry;
    }

    std::vector<ControlRow> joined (std::vector<ControlRow> rows, std::vector<ControlRow> more)
    {
        for (auto& r : more)
            rows.push_back (std::move (r));
        return rows;
    }

    // The chooser's attachment slot of a room parameter: mode, extended, then the switches.
    int attachmentSlot (ParameterIndex parameter)
    {
        if (parameter == param::workshopMode)
            return 0;
        if (parameter == param::workshopExtended)
            return 1;
        for (size_t i = 0; i < param::family::roomSwitch.size(); ++i)
            if (param::family::roomSwitch[i] == parameter)
                return 2 + (int) i;
        return -1;
    }
} // namespace

Editor::ExperimentPages::ExperimentPages (Editor& editor) : e (editor)
{
    buildRoomChooser();
    buildRoomPanels();
    setChooserTooltips();
    buildRoutingPage();

    // The laboratories' controls come with their rooms; the buttons all rooms share come last.
    e.addButton (e, resetMotionButton, "Reset motion");
    resetMotionButton.onClick = [this] { postRoomCommand (1); };
    for (auto [tab, routing] : { std::pair { &controlsTab, false }, std::pair { &routingTab, true } })
    {
        e.addButton (e, *tab, routing ? "Routing" : "Controls");
        tab->onClick = [this, routing = routing]
        {
            routingShown = routing;
            e.resized();
            e.repaint();
        };
    }
}

Editor::ExperimentPages::~ExperimentPages() = default;

void Editor::ExperimentPages::buildRoomChooser()
{
    auto& box = roomChooser.box;
    box.setName ("Room");   // the Theme opens this one in two columns
    box.setTooltip ("Choose the physics experiment room.");
    int itemId = 1;
    for (const auto* name : laboratoryNames)
        box.addItem (name, itemId++);
    box.addSeparator();
    for (const auto* name : extendedRoomNames)
        box.addItem (name, itemId++);
    for (const auto& room : workshopRooms)
        box.addItem (room.displayName, itemId++);

    std::array<const char*, 41> roomIds {};
    roomIds[0] = "workshopMode";
    roomIds[1] = "workshopExtended";
    for (size_t i = 0; i < workshopRooms.size(); ++i)
        roomIds[i + 2] = workshopRooms[i].switchId;
    for (size_t k = 0; k < roomIds.size(); ++k)
        if (auto* parameter = roomParameters[k] = e.findParameter (roomIds[k]))
            roomAttachments[k] = std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float) { syncRoomChooser(); }, nullptr);
    box.onChange = [this] { roomChosen(); };
    e.addAndMakeVisible (box);
    syncRoomChooser();
}

void Editor::ExperimentPages::buildRoomPanels()
{
    // The room table: one row per room with a panel, in room order.
    using namespace panelRows;
    buildCelestialBodySelector();
    const auto orbit = onPage (SolarRoom::index, 0), notes = onPage (SolarRoom::index, 1);
    panels.push_back ({ SolarRoom::index,
                        joined ({ tabs (27, 5, { pageTab (SolarRoom::index, 0, solar.orbitTab, "Orbit", "Show orbital timing and crossing controls."),
                                                 pageTab (SolarRoom::index, 1, solar.notesTab, "Notes", "Assign pitches to individual planets and moons.") })
                                      .then (8),
                                  chooserRow (placed (solar.body)).onlyWhen (notes),
                                  faderRow (noteFader (solar.note, "solarNote4", "Orbital note",
                                                       "Assign the note played at this body's gate crossing. Off mutes the body. Auto follows the root key."))
                                      .onlyWhen (notes),
                                  chooserRow (chooser (solar.focus, "solarFocus", "Inspect planet")).onlyWhen (orbit),
                                  chooserRow (chooser (solar.clock, "solarClock", "Time mapping",
                                                      "Musical compresses period differences. Sidereal ratios uses one shared clock of 24 simulated Earth days per second at 1x.")).onlyWhen (orbit),
                                  chooserRow (chooser (solar.moonMode, "solarMoonMode", "Moon crossings",
                                                      "Play moon crossings for the inspected planet, all systems, or none.")).onlyWhen (orbit),
                                  faderRow (fader (solar.speed, "solarSpeed", "Orbital speed")).onlyWhen (orbit),
                                  faderRow (fader (solar.gate, "solarGate", "Planet gate angle")).onlyWhen (orbit),
                                  faderRow (fader (solar.moonGate, "solarMoonGate", "Moon gate angle")).onlyWhen (orbit),
                                  buttonRow (boundToggle (solar.bothEnds, "Both ends of each gate", "solarDiameter",
                                                          "Extend both gates into diameters for two crossings per revolution."))
                                      .onlyWhen (orbit) },
                                eventSwitchRows (37, 38)),
                        {},
                        {} });
    panels.push_back ({ LorenzRoom::index,
                        joined ({ faderRow (fader (lorenz.sigma, "lorenzSigma", "Sigma")),
                                  faderRow (fader (lorenz.rho, "lorenzRho", "Rho")),
                                  faderRow (fader (lorenz.beta, "lorenzBeta", "Beta")),
                                  faderRow (fader (lorenz.separation, "lorenzSeparation", "Initial offset",
                                                   "Change trajectory B's initial X position relative to A. This restarts both trajectories.")),
                                  faderRow (fader (lorenz.section, "lorenzSection", "Section height",
                                                   "Choose the Z plane. Only crossings from below to above play a note.")),
                                  faderRow (fader (lorenz.speed, "lorenzSpeed", "Model speed")),
                                  faderRow (fader (lorenz.rotation, "lorenzRotation", "View rotation",
                                                   "Rotate the phase-space view around its Z axis.")),
                                  buttonRow (boundToggle (lorenz.second, "Trajectory B", "lorenzSecond",
                                                          "Show trajectory B and enable its crossings.")) },
                                eventSwitchRows (39, 40)),
                        {},
                        {} });
    panels.push_back ({ CircuitRoom::index,
                        joined ({ buttonRow (commandButton (circuit.discharge, "Discharge capacitor",
                                                            "Start the source-free discharge with the current components and initial voltage.",
                                                            0)),
                                  buttonRow (button (circuit.criticalResistance, "Set critical resistance",
                                                     "Set resistance to the boundary between oscillatory and nonoscillatory discharge.")
                                                 .clicked ([this] { setCriticalResistance(); })),
                                  faderRow (fader (circuit.resistance, "circuitOhms", "Resistance (ohm)")),
                                  faderRow (fader (circuit.inductance, "circuitInductance", "Inductance (mH)")),
                                  faderRow (fader (circuit.capacitance, "circuitCapacitance", "Capacitance (uF)")),
                                  faderRow (fader (circuit.voltage, "circuitVoltage", "Initial voltage (V)")) },
                                eventSwitchRows (41, 43)),
                        {},
                        {} });
    panels.push_back ({ ProbeRoom::index,
                        joined ({ chooserRow (chooser (probe.preset, "probePreset", "Initial orbit")),
                                  faderRow (fader (probe.speed, "probeSpeed", "Model speed")),
                                  faderRow (fader (probe.kick, "probeKick", "Initial velocity offset",
                                                   "Change the preset's initial Y velocity and start the probe again.")),
                                  faderRow (fader (probe.section, "probeSection", "Section height",
                                                   "The probe plays a different note when it crosses this line in either direction.")) },
                                eventSwitchRows (44, 45)),
                        {},
                        {} });
    panels.push_back ({ PolarRoom::index,
                        joined ({ chooserRow (withTooltip (chooser (polar.source, "polarSource", "Input light"),
                                                           "Choose horizontally or obliquely linear, circular, or unpolarized light.")),
                                  chooserRow (withTooltip (chooser (polar.middle, "polarMiddle", "Middle optic"),
                                                           "Compare an empty holder, an ideal polarizer, and two ideal retarders at the design wavelength.")),
                                  faderRow (fader (polar.inputAngle, "polarInputAngle", "Input axis (deg)")),
                                  faderRow (fader (polar.firstAngle, "polarFirstAngle", "First polarizer (deg)")),
                                  faderRow (fader (polar.middleAngle, "polarMiddleAngle", "Middle axis (deg)")),
                                  faderRow (fader (polar.analyzer, "polarAnalyzer", "Analyzer origin (deg)")),
                                  faderRow (fader (polar.scanRate, "polarScanHz", "Scan rate (half-turns/s)")),
                                  buttonRow (boundToggle (polar.scan, "Motor scan", "polarScan",
                                                          "Sweep the analyzer and play separate notes at transmission maxima and minima.")),
                                  buttonRow (commandButton (polar.read, "Read photodiode",
                                                            "Measure transmitted light. Angle and intensity determine the note. Complete extinction is silent.",
                                                            0)) },
                                eventSwitchRows (46, 48)),
                        // Item 1 of "Input light" is the linear source, item 1 of "Middle optic" the empty holder.
                        { { &polar.inputAngle.slider, [this] { return polar.source.box.getSelectedId() == 1; } },
                          { &polar.middleAngle.slider, [this] { return polar.middle.box.getSelectedId() != 1; } } },
                        {} });
    panels.push_back ({ MagnetRoom::index,
                        joined ({ chooserRow (chooser (magnet.species, "magnetSpecies", "Particle",
                                                       "Inject one particle or compare an electron and a positron at equal transverse momentum.")),
                                  faderRow (fader (magnet.field, "magnetField", "Magnetic field (T)",
                                                   "Reverse the field to reverse the curvature of new tracks. Zero gives a straight line.")),
                                  faderRow (fader (magnet.momentum, "magnetMomentum", "Momentum (MeV/c)",
                                                   "Set initial transverse momentum. Higher momentum bends less for the same field and charge.")),
                                  faderRow (fader (magnet.heading, "magnetHeading", "Heading (deg clockwise)",
                                                   "Default heading for the centre injector. MIDI notes rotate the heading about middle C.")),
                                  faderRow (fader (magnet.sweep, "magnetSweep", "Trace speed (m/s)",
                                                   "Set the presentation speed along the track. The magnetic curvature is independent of this speed.")),
                                  buttonRow (commandButton (magnet.inject, "Inject from centre",
                                                            "Launch from the detector centre. You can also drag out a direction at any point inside the detector.",
                                                            0)) },
                                eventSwitchRows (49, 52)),
                        {},
                        {} });
    panels.push_back ({ GasRoom::index,
                        joined ({ chooserRow (chooser (gas.mixture, "gasMixture", "Molecular mass",
                                                       "Relative masses are one and four. The mixture contains both at roughly equal counts.")),
                                  faderRow (fader (gas.count, "gasCount", "Molecules",
                                                   "Add or remove molecules in the current gas. Reset motion reseeds the whole chamber.")),
                                  faderRow (fader (gas.width, "gasWidth", "Piston target",
                                                   "Choose the chamber width. Drag the piston in the viewport to change this value directly.")),
                                  faderRow (fader (gas.rate, "gasRate", "Piston speed",
                                                   "Set how fast the piston follows the target. Collisions exchange energy with the moving wall.")),
                                  faderRow (fader (gas.seedTemp, "gasSeedTemp", "New molecules kT",
                                                   "Set the thermal energy for newly added molecules and for all molecules after Reset motion.")),
                                  faderRow (fader (gas.bathTemp, "gasBathTemp", "Bath kT",
                                                   "Set the energy scale of the selected thermal wall. Swap between warming and cooling while the piston stays fixed.")),
                                  buttonRow (boundToggle (gas.bath, "Thermal wall", "gasBath",
                                                          "Enable heat exchange at the bottom wall. The remaining walls stay insulated.")) },
                                eventSwitchRows (53, 55)),
                        {},
                        [this] { gas.bathTemp.slider.setEnabled (! e.replaying && gas.bath.getToggleState()); } });
    panels.push_back ({ IsingRoom::index,
                        joined ({ chooserRow (chooser (ising.initial, "isingInitial", "Initial domains",
                                                       "Reseed the lattice as random, fully aligned, or divided into two domains.")),
                                  faderRow (fader (ising.temperature, "isingTemperature", "Temperature (kT/J)")),
                                  faderRow (fader (ising.field, "isingField", "Field offset (H/J)")),
                                  faderRow (fader (ising.rate, "isingRate", "Sweeps per second",
                                                   "One sweep attempts as many stochastic spin updates as there are lattice sites.")),
                                  faderRow (fader (ising.amplitude, "isingAmplitude", "Cycle amplitude")),
                                  faderRow (fader (ising.frequency, "isingFrequency", "Field cycles / s")),
                                  faderRow (fader (ising.order, "isingOrder", "Ordering |M|",
                                                   "Play a note when the magnitude of the average spin passes this threshold.")),
                                  buttonRow (boundToggle (ising.cycle, "Cycle field", "isingCycle",
                                                          "Sweep the field back and forth to draw a dynamical hysteresis curve.")),
                                  buttonRow (button (ising.criticalTemperature, "Set critical T",
                                                     "Apply the exact zero-field reference for an infinite square lattice (kT/J = 2.269185...).")
                                                 .clicked ([this] { e.setParameterThroughAttachment ("isingTemperature", 2.2691853f); })) },
                                eventSwitchRows (56, 59)),
                        {},
                        {} });
    panels.push_back ({ RelativityRoom::index,
                        joined ({ faderRow (fader (relativity.speed, "relativitySpeed", "Cruise speed (v/c)",
                                                   "Change the speed of both legs. Drag the turnaround marker to preview a different flight.")),
                                  faderRow (fader (relativity.leg, "relativityLeg", "Station seconds / leg",
                                                   "Duration of one leg in the station frame. The ship switches direction at this time.")),
                                  faderRow (fader (relativity.gap, "relativityGap", "Mirror gap (light-s)",
                                                   "Set the transverse gap in both identical light clocks. A tick is one photon round trip.")),
                                  faderRow (fader (relativity.rate, "relativityRate", "Presentation speed",
                                                   "Speed up or slow down the illustration without changing the model's clock ratios.")),
                                  buttonRow (commandButton (relativity.start, "Start flight",
                                                            "Launch both clocks together from the station. A MIDI note also starts a flight.", 0)),
                                  buttonRow (boundToggle (relativity.repeat, "Repeat flight", "relativityLoop",
                                                          "Start a new comparison after the reunion.")) },
                                eventSwitchRows (60, 64)),
                        {},
                        {} });
    panels.push_back ({ PhotoRoom::index,
                        joined ({ chooserRow (chooser (photo.cathode, "photoCathode", "Photocathode")),
                                  chooserRow (chooser (photo.spectrum, "photoSpectrum", "Electron energy model")),
                                  faderRow (fader (photo.workFunction, "photoFunction", "Work function (eV)"))
                                      .onlyWhen ([this] { return photo.cathode.box.getSelectedId() == 5; }),   // Custom
                                  faderRow (fader (photo.wavelength, "photoWavelength", "Wavelength (nm)",
                                                   "Set the photon energy by changing the wavelength. You can also drag the spectrum at the bottom of the display.")),
                                  faderRow (fader (photo.voltage, "photoVoltage", "Retarding voltage (V)",
                                                   "Positive voltage makes it harder for electrons to reach the collector. Negative voltage accelerates them.")),
                                  faderRow (fader (photo.efficiency, "photoEfficiency", "Model efficiency",
                                                   "Probability that an above-threshold photon produces an electron. This is configurable independently of the material.")),
                                  faderRow (fader (photo.flux, "photoFlux", "Lamp photons / s")),
                                  pairRow (27, 6,
                                           commandButton (photo.fire, "Fire photon",
                                                          "Send one photon at the selected wavelength. A MIDI note sends a photon as well.", 0),
                                           boundToggle (photo.lamp, "Lamp", "photoLamp", "Send a continuous stream of photons at the chosen average flux.")),
                                  buttonRow (button (photo.stoppingVoltage, "Set stopping voltage",
                                                     "Set the smallest available retarding voltage at or above the calculated stopping voltage.")
                                                 .clicked ([this] { setStoppingVoltage(); })) },
                                eventSwitchRows (65, 68)),
                        {},
                        {} });
    panels.push_back ({ SeismicRoom::index,
                        joined ({ faderRow (fader (seismic.depth, "seismicDepth", "Focus depth (km)",
                                                   "Set the depth below the epicentre for the next quake.")),
                                  faderRow (fader (seismic.speed, "seismicSpeed", "P speed (km/s)")),
                                  faderRow (fader (seismic.ratio, "seismicRatio", "S / P speed ratio",
                                                   "Choose the shear-wave velocity as a fraction of the faster compression-wave velocity.")),
                                  faderRow (fader (seismic.rate, "seismicRate", "Presentation speed")),
                                  faderRow (fader (seismic.resolution, "seismicPrecision", "Pick resolution (s)",
                                                   "Round the P and S picks to this time increment before reconstructing the focus. Zero keeps exact picks.")),
                                  faderRow (fader (seismic.strength, "seismicStrength", "Source strength",
                                                   "Adjust sonification and trace amplitude without changing the travel times.")),
                                  buttonRow (commandButton (seismic.trigger, "Trigger quake",
                                                            "Trigger a quake at the current epicentre and record both wave arrivals at each station. Play MIDI to choose the onset pitch and transpose the arrival cues.",
                                                            0)),
                                  buttonRow (boundToggle (seismic.estimate, "Show reconstruction", "seismicEstimate",
                                                          "Draw the circles calculated from the picked arrival times and mark the reconstructed epicentre.")) },
                                eventSwitchRows (69, 72)),
                        {},
                        {} });
    {
        // The source Faders take their IDs from the electrostatic source table.
        constexpr const char* chargeTip = "Set the signed source charge. At zero the source is inactive and its handle remains movable.";
        constexpr const char* chargeCaptions[] { "Source A charge", "Source B charge", "Source C charge" };
        std::vector<ControlRow> rows;
        for (size_t i = 0; i < 3; ++i)
            rows.push_back (faderRow (fader (electric.charges[i], electricChargeIds[i][2], chargeCaptions[i], chargeTip)));
        rows = joined (std::move (rows),
                       { faderRow (fader (electric.tracerQ, "electricTracerQ", "Tracer charge",
                                          "Choose the tracer charge. A neutral tracer moves in a straight line.")),
                         faderRow (fader (electric.tracerMass, "electricTracerMass", "Tracer mass",
                                          "Set the inertial mass of the tracer. Its acceleration is qE/m.")),
                         faderRow (fader (electric.gate, "electricGate", "Potential gate",
                                          "A note plays when the tracer crosses this potential contour. The direction selects a higher or lower note.")),
                         faderRow (fader (electric.rate, "electricRate", "Presentation speed")),
                         buttonRow (commandButton (electric.release, "Release tracer",
                                                   "Release a tracer from rest at the movable probe. MIDI pitch class sets launch direction and velocity sets impulse.",
                                                   0)),
                         pairRow (27, 6,
                                  boundToggle (electric.ground, "Ground plane", "electricGrounded",
                                               "Add a grounded conducting plane. Opposite-sign mirror charges enforce zero potential at its surface."),
                                  boundToggle (electric.contours, "Contours", "electricContours",
                                               "Display lines of equal potential. The bright white contour marks the current sound gate.")) });
        panels.push_back ({ ElectricRoom::index, joined (std::move (rows), eventSwitchRows (73, 76)), {}, {} });
    }
    panels.push_back ({ RotorRoom::index,
                        joined ({ chooserRow (chooser (rotor.axis, "rotorAxis", "Release axis",
                                                       "Choose the smallest, intermediate or largest principal moment axis for the next release.")),
                                  faderRow (fader (rotor.spin, "rotorSpin", "Initial spin (Hz)",
                                                   "Set the magnitude of angular velocity at launch. MIDI velocity scales the rate.")),
                                  faderPair (fader (rotor.tilt, "rotorTilt", "Tilt (deg)",
                                                    "Tilt the starting angular velocity away from the selected principal axis. At zero the exact axis solution can continue indefinitely."),
                                             fader (rotor.heading, "rotorHeading", "Tilt azimuth",
                                                    "Rotate the perturbation around the starting spin axis. Drag on the rotor to set both tilt and azimuth.")),
                                  faderPair (fader (rotor.middle, "rotorMiddle", "I2 / I1",
                                                    "Set the intermediate moment relative to the minimum moment for the next release."),
                                             fader (rotor.gap, "rotorGap", "I3 - I2",
                                                    "Set the gap from the intermediate to largest moment in units of the minimum moment. The allowable range preserves a physical inertia tensor.")),
                                  faderRow (fader (rotor.gate, "rotorGate", "Gate azimuth",
                                                   "Turn the optical gate around the conserved angular-momentum vector. Drag the cyan handle on the ring to adjust it.")),
                                  buttonRow (commandButton (rotor.release, "Release rotor",
                                                            "Launch with the current controls. MIDI notes launch on one of the three axes. C4 selects the intermediate axis.",
                                                            0)),
                                  pairRow (27, 6,
                                           boundToggle (rotor.showGate, "Optical gate", "rotorShowGate",
                                                        "Enable the virtual optical gate. A note fires each time the marker crosses its positive ray."),
                                           boundToggle (rotor.axes, "Body axes", "rotorAxes",
                                                        "Show the body-fixed principal axes and the conserved angular momentum vector.")) },
                                eventSwitchRows (111, 114)),
                        {},
                        {} });
    {
        // The core matters only to the Plummer sphere.
        const auto plummer = [this] { return gravlens.profile.box.getSelectedId() == 2; };
        panels.push_back ({ GravlensRoom::index,
                            joined ({ chooserRow (chooser (gravlens.profile, "gravlensProfile", "Mass profile",
                                                           "Compare a compact point mass with an extended Plummer mass distribution. A compact Plummer sphere can form a third central image.")),
                                      faderPair (fader (gravlens.mass, "gravlensMass", "Mass",
                                                        "Set the foreground lens mass in solar masses. The Einstein angle grows with the square root of this mass."),
                                                 fader (gravlens.core, "gravlensCore", "Core radius",
                                                        "Set the Plummer core size in point-mass Einstein radii. At one or greater, the model has no critical ring.")),
                                      faderPair (fader (gravlens.distance, "gravlensDistance", "Source (kpc)",
                                                        "Set the distance to the background star in kiloparsecs."),
                                                 fader (gravlens.fraction, "gravlensFraction", "Lens / source",
                                                        "Place the foreground lens at this fraction of the source distance along the line of sight.")),
                                      faderPair (fader (gravlens.size, "gravlensSize", "Star size (mas)",
                                                        "Set the apparent Gaussian radius of the background star. The star's extended brightness is mapped across the sky."),
                                                 fader (gravlens.field, "gravlensField", "Field radius (mas)",
                                                        "Zoom the angular field. The source and lens keep their actual angular positions.")),
                                      faderRow (fader (gravlens.echo, "gravlensEcho", "Echo stretch",
                                                       "Set the audible seconds per dimensionless Fermat unit. The preview adds a lead-in and caps echoes at six seconds.")),
                                      pairRow (27, 6,
                                               commandButton (gravlens.flash, "Flash star",
                                                              "Sonify the images in arrival-time order. MIDI triggers the same flash with pitch and velocity control.", 0),
                                               button (gravlens.align, "Align star", "Align the star with the deflector. A compact lens produces an Einstein ring.")
                                                   .clicked ([this] { alignStar(); })),
                                      buttonRow (boundToggle (gravlens.guides, "Sky guides", "gravlensGuides",
                                                              "Show the angular grid, critical curve and point-image labels.")) },
                                    eventSwitchRows (115, 119)),
                            { { &gravlens.core.slider, plummer }, { &gravlens.core.readout, plummer } },
                            {} });
    }

    // Every room control follows one pattern: Choosers re-run the layout, Faders read their
    // parameter's own text.
    for (const auto& panel : panels)
    {
        buildControls (e.binder, panel.rows, buttonAttachments);
        for (const auto& r : panel.rows)
            for (const auto& cell : r.cells)
            {
                if (cell.kind == ControlEntry::Kind::fader)
                {
                    auto& f = *std::get<Fader*> (cell.target);
                    auto* parameter = e.findParameter (cell.parameterId);
                    if (parameter == nullptr)
                        continue;
                    f.slider.textFromValueFunction = [parameter] (double v)
                    {
                        return parameter->getText (parameter->convertTo0to1 ((float) v), 16);
                    };
                    f.slider.onValueChange = [&f]
                    {
                        if (! f.readout.isBeingEdited())
                            f.readout.setText (f.slider.getTextFromValue (f.slider.getValue()), juce::dontSendNotification);
                    };
                    f.slider.onValueChange();
                }
                else if (cell.kind == ControlEntry::Kind::chooser)
                {
                    std::get<Chooser*> (cell.target)->box.onChange = [this]
                    {
                        e.resized();
                        e.repaint();
                    };
                }
            }
    }
    // The note Fader's readout takes its own sentence, after the binder's.
    solar.note.readout.setTooltip (juce::CharPointer_UTF8 ("Enter MIDI 0\xe2\x80\x93" "127, -1 for Auto or -2 for Off."));
    // The binder takes captions as ASCII; the solar symbol comes after it.
    gravlens.mass.caption.setText (juce::CharPointer_UTF8 ("Mass (M\xe2\x98\x89)"), juce::dontSendNotification);
}

void Editor::ExperimentPages::setChooserTooltips()
{
    photo.cathode.box.setTooltip ("The work functions are representative values. Custom lets you set any work function in the supported range.");
    photo.spectrum.box.setTooltip ("Compare a single maximum energy with a uniform range of emission energies beneath that maximum.");
}

void Editor::ExperimentPages::buildRoutingPage()
{
    using namespace panelRows;
    // The routing page. The event routing row, the chord buttons, "Timing" and the live-sound
    // controls take the empty rows when they join.
    auto& lab = *e.particleLabPages;
    routingRows = {
        leading (52, 64, 7, placed (lab.rootKey), placed (lab.scale)),
        gapRow (20), gapRow (28),              // "Event type"
        gapRow (26), gapRow (28),              // "MIDI channel" | "Instrument override"
        gapRow (6), gapRow (36),               // "Event note"
        gapRow (5), gapRow (27),               // "Follow chord" | "Constrain notes"
        gapRow (5), gapRow (52),               // "Timing" | "Cue density"
        faderPair (placed (lab.level), placed (lab.decay)),
        chooserRow (placed (lab.instrument)),
    };
}

ControlEntry Editor::ExperimentPages::commandButton (juce::TextButton& b, const char* text, const char* tooltip, int code)
{
    return button (b, text, tooltip).clicked ([this, code] { postRoomCommand (code); });
}

ControlEntry Editor::ExperimentPages::pageTab (int room, int page, juce::TextButton& b, const char* text, const char* tooltip)
{
    pageTabs.push_back ({ &b, room, page });
    return button (b, text, tooltip).clicked ([this, room, page]
    {
        pageIndex[(size_t) room] = page;
        e.resized();
        e.repaint();
    });
}

std::function<bool()> Editor::ExperimentPages::onPage (int room, int page) const
{
    return [this, room, page] { return pageIndex[(size_t) room] == page; };
}

std::vector<ControlRow> Editor::ExperimentPages::eventSwitchRows (int firstKind, int lastKind) const
{
    // The event switches take these rows when they join.
    std::vector<ControlRow> rows { gapRow (6) };
    for (int kind = firstKind; kind <= lastKind; ++kind)
        rows.push_back (gapRow (27).then (6));
    return rows;
}

const Editor::ExperimentPages::RoomPanel* Editor::ExperimentPages::panelOf (int room) const
{
    for (const auto& panel : panels)
        if (panel.room == room)
            return &panel;
    return nullptr;
}

int Editor::ExperimentPages::selectedRoom() const
{
    const int id = roomChooser.box.getSelectedId();
    return id >= 1 && id <= roomCount ? id - 1 : -1;
}

void Editor::ExperimentPages::syncRoomChooser()
{
    // The parameters' own values: an attachment hears of a change before the raw values follow it.
    const auto value = [this] (size_t slot)
    {
        const auto* p = roomParameters[slot];
        return p != nullptr ? p->convertFrom0to1 (p->getValue()) : 0.0f;
    };
    // The processor's own rule, so the chooser always shows the room that runs.
    RoomSelectorValues selectors {};
    for (size_t k = 0; k < selectors.size(); ++k)
        selectors[k] = value (k + 1);
    const int room = activeRoom (selectors, value (0));
    roomChooser.box.setSelectedId (room + 1, juce::dontSendNotification);

    if (e.getWidth() > 0)
    {
        e.resized();
        e.repaint();
    }
}

void Editor::ExperimentPages::roomChosen()
{
    const int id = roomChooser.box.getSelectedId();
    if (id < 1)
        return;

    // The chosen room's selectors go first, so no block between two writes runs a third room.
    const auto choice = roomChoiceWrites (id - 1);
    for (int i = 0; i < choice.count; ++i)
    {
        const auto& write = choice.writes[(size_t) i];
        const int slot = attachmentSlot (write.parameter);
        if (slot >= 0 && roomAttachments[(size_t) slot] != nullptr)
            roomAttachments[(size_t) slot]->setValueAsCompleteGesture (write.value);
    }
    syncRoomChooser();
}

void Editor::ExperimentPages::layout (const geometry::ExperimentsGeometry& g)
{
    auto& lab = *e.particleLabPages;
    show (lab.pauseButton, g.pause);
    show (resetMotionButton, g.resetMotion);
    // The live-sound toggle and reading take g.liveSound and g.liveSoundReading when they join.

    show (controlsTab, g.controlsTab);
    controlsTab.setToggleState (! routingShown, juce::dontSendNotification);
    show (routingTab, g.routingTab);
    routingTab.setToggleState (routingShown, juce::dontSendNotification);
    show (lab.audioButton, g.audio);
    show (lab.midiButton, g.midi);

    auto area = g.content;
    if (routingShown)
    {
        layoutRows (area, routingRows, panelRows::single);
        return;
    }

    // Items 2 and 3 are Rhythm and Mechanics; Optics stands for any other laboratory item.
    const int room = selectedRoom();
    if (const auto* panel = panelOf (juce::jmax (room, 0)))
    {
        for (const auto& tab : pageTabs)
            if (tab.room == panel->room)
                tab.button->setToggleState (pageIndex[(size_t) tab.room] == tab.page, juce::dontSendNotification);
        layoutRows (area, panel->rows, panelRows::single);
        for (const auto& rule : panel->enabled)
            rule.control->setEnabled (rule.condition());
    }
}

void Editor::ExperimentPages::sync()
{
    if (const auto* panel = panelOf (selectedRoom()); panel != nullptr && panel->sync)
        panel->sync();
}

void Editor::ExperimentPages::postRoomCommand (int code)
{
    UiCommand command;
    command.type = UiCommandType::roomCommand;
    command.code = code;
    e.processor.postUiCommand (command);   // a refusal is simply ignored
}

void Editor::ExperimentPages::setCriticalResistance()
{
    // Only the inductance and capacitance decide it.
    CircuitRoom::Parameters circuitValues;
    circuitValues.L = (float) circuit.inductance.slider.getValue();
    circuitValues.C = (float) circuit.capacitance.slider.getValue();
    e.setParameterThroughAttachment ("circuitOhms", (float) CircuitRoom::criticalResistance (circuitValues));
}

void Editor::ExperimentPages::alignStar()
{
    // The lens as it is now, x then y; a coordinate already in place records no gesture.
    const float lensX = e.rawValue ("gravlensLensX"), lensY = e.rawValue ("gravlensLensY");
    e.setParameterThroughAttachment ("gravlensSourceX", lensX);
    e.setParameterThroughAttachment ("gravlensSourceY", lensY);
}

void Editor::ExperimentPages::setStoppingVoltage()
{
    // The controls as shown, so the button agrees with what the user sees.
    PhotoRoom::Parameters shown;
    shown.cathode = juce::jmax (photo.cathode.box.getSelectedId() - 1, 0);
    shown.customW = (float) photo.workFunction.slider.getValue();
    shown.wavelength = (float) photo.wavelength.slider.getValue();
    const double stopping = std::ceil (PhotoRoom::maxElectronEnergy (shown) * 1000.0) / 1000.0;   // on the 0.001 V grid
    e.setParameterThroughAttachment ("photoVoltage", (float) stopping);
}

void Editor::ExperimentPages::buildCelestialBodySelector()
{
    auto& caption = solar.body.caption;
    caption.setText ("Celestial body", juce::dontSendNotification);
    caption.setFont (juce::Font (12.0f, juce::Font::plain));
    auto& box = solar.body.box;
    box.setName ("Celestial body");
    box.setTooltip ("Choose which planet or moon the orbital note control edits.");
    box.addSectionHeading ("Planets");
    for (int i = 0; i < SolarRoom::planetCount; ++i)
        box.addItem (SolarRoom::planets[(size_t) i].name, i + 1);
    box.addSectionHeading ("Moons");
    for (int j = 0; j < SolarRoom::moonCount; ++j)
        box.addItem (SolarRoom::moons[(size_t) j].name, SolarRoom::planetCount + j + 1);
    box.setSelectedId (5, juce::dontSendNotification);   // Jupiter, the note Fader's first body
    box.onChange = [this] { rebindOrbitalNote(); };
    e.addChildComponent (caption);
    e.addChildComponent (box);
}

void Editor::ExperimentPages::rebindOrbitalNote()
{
    const int id = solar.body.box.getSelectedId();
    if (id < 1)
        return;
    auto& note = solar.note;
    note.attachment.reset();
    const auto parameterId = "solarNote" + juce::String (id - 1);
    if (e.findParameter (parameterId) != nullptr)
        note.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (e.binder.parameters, parameterId, note.slider);
    if (note.slider.onValueChange)
        note.slider.onValueChange();
}

void Editor::ExperimentPages::bindSlotToggle (int slot, juce::TextButton& button, const char* caption, const char* id)
{
    ControlBinder::addButton (e, button, caption);
    button.setClickingTogglesState (true);
    auto& held = slotAttachments[(size_t) slot];
    held.reset();
    if (e.findParameter (id) != nullptr)
        held = std::make_unique<ButtonAttachment> (e.binder.parameters, id, button);
}
} // namespace kinetara
