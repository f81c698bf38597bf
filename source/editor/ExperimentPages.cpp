#include "editor/ExperimentPages.h"

#include "editor/ParticleLabPages.h"
#include "parameters/ParameterIds.h"
#include "parameters/ParameterTables.h"
#include "parameters/RoomChoice.h"
#include "parameters/RoomSelection.h"
#include "processor/Processor.h"
#include "rooms/BlackbodyRoom.h"
#include "rooms/BucklingRoom.h"
#include "rooms/CanalRoom.h"
#include "rooms/EchoRoom.h"
#include "rooms/CircuitRoom.h"
#include "rooms/CrystalRoom.h"
#include "rooms/CycloidRoom.h"
#include "rooms/DecayRoom.h"
#include "rooms/DiffusionRoom.h"
#include "rooms/DopplerRoom.h"
#include "rooms/ElectricRoom.h"
#include "rooms/FaradayRoom.h"
#include "rooms/FoucaultRoom.h"
#include "rooms/GasRoom.h"
#include "rooms/GravlensRoom.h"
#include "rooms/HelmholtzRoom.h"
#include "rooms/IsingRoom.h"
#include "rooms/JetRoom.h"
#include "rooms/JunctionRoom.h"
#include "rooms/LorenzRoom.h"
#include "rooms/MagnetRoom.h"
#include "rooms/MechanicsRoom.h"
#include "rooms/MichelsonRoom.h"
#include "rooms/OilRoom.h"
#include "rooms/OpticsRoom.h"
#include "rooms/PaulRoom.h"
#include "rooms/PhotoRoom.h"
#include "rooms/PlasmaRoom.h"
#include "rooms/PolarRoom.h"
#include "rooms/ProbeRoom.h"
#include "rooms/ReactionRoom.h"
#include "rooms/RelativityRoom.h"
#include "rooms/RhythmRoom.h"
#include "rooms/RocheRoom.h"
#include "rooms/RotorRoom.h"
#include "rooms/SeismicRoom.h"
#include "rooms/SolarRoom.h"
#include "rooms/SpinRoom.h"
#include "rooms/StirlingRoom.h"
#include "rooms/TidesRoom.h"
#include "rooms/TorsionRoom.h"
#include "rooms/TunnelingRoom.h"
#include "rooms/VortexTunnelRoom.h"
#include "rooms/ZeemanRoom.h"
#include "sound/LiveTone.h"
#include "ui/DrawingHelpers.h"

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

    // Room 1's ring controls: the hits, division, note and phase of rings A, B and C.
    constexpr std::array<std::array<const char*, 4>, 3> ringParameters { { { "rhythmHitsA", "rhythmDivisionA", "rhythmNoteA", "rhythmPhaseA" },
                                                                          { "rhythmHitsB", "rhythmDivisionB", "rhythmNoteB", "rhythmPhaseB" },
                                                                          { "rhythmHitsC", "rhythmDivisionC", "rhythmNoteC", "rhythmPhaseC" } } };

    // The example melody: per ring four positions of 16 and their notes.
    struct MelodyRing
    {
        std::array<int, 4> positions, notes;
    };
    constexpr std::array<MelodyRing, 3> exampleMelody { { { { 0, 4, 8, 12 }, { 60, 64, 67, 71 } },
                                                          { { 2, 6, 10, 14 }, { 72, 74, 76, 79 } },
                                                          { { 0, 5, 9, 15 }, { 48, 55, 57, 55 } } } };

    // Room 17's latitude buttons.
    struct LatitudePreset
    {
        const char* caption;
        float latitude;
    };
    constexpr std::array<LatitudePreset, 4> latitudePresets { { { "N. pole", 90.0f }, { "Paris", 48.85f }, { "Equator", 0.0f }, { "S. pole", -90.0f } } };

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

    // The harp's second length, heard by the controls that show it: no undo manager.
    std::unique_ptr<juce::ParameterAttachment> makeHarpLengthAttachment (juce::RangedAudioParameter& secondLength, std::function<void()> update)
    {
        return std::make_unique<juce::ParameterAttachment> (secondLength, [update = std::move (update)] (float) { update(); }, nullptr);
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
    buildLiveSound();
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
    buildRhythmControls();
    // "Pattern" item ids: 1 Polyrhythm, 2 Son Clave, 3 Phase drift, 4 Euclidean rings, 5 Melody orbits.
    const auto pattern = [this] { return rhythm.pattern.box.getSelectedId(); };
    panels.push_back ({ RhythmRoom::index,
                        joined ({ chooserRow (placed (rhythm.pattern)),
                                  buttonRow (placed (rhythm.sync)),
                                  faderRow (fader (rhythm.tempo, "rhythmBpm", "Free tempo")),
                                  faderRow (fader (rhythm.bars, "rhythmBars", "Measures per cycle")),
                                  faderRow (fader (rhythm.beadLimit, "rhythmBeadLimit", "Max beads per ring")),
                                  faderRow (fader (rhythm.drift, "rhythmDrift", "Phase drift")).onlyWhen ([pattern] { return pattern() == 3; }),
                                  chooserRow (placed (rhythm.editRing)),
                                  buttonRow (button (rhythm.exampleMelody, "Load example melody",
                                                     "Load an editable three-ring melody with a separate pitch on each bead.")
                                                 .clicked ([this] { loadExampleMelody(); }))
                                      .onlyWhen ([pattern] { return pattern() == 5; }),
                                  faderRow (fader (rhythm.pulses, "rhythmDivisionA", "Pulses")).onlyWhen ([pattern] { return pattern() != 2 && pattern() != 5; }),
                                  faderRow (fader (rhythm.hits, "rhythmHitsA", "Active hits")).onlyWhen ([pattern] { return pattern() == 4; }),
                                  faderRow (fader (rhythm.note, "rhythmNoteA", "MIDI note")),
                                  faderRow (fader (rhythm.phase, "rhythmPhaseA", "Phase", nullptr, 360.0)) },
                                eventSwitchRows (24, 25)),
                        { { &rhythm.tempo.slider, [this] { return ! rhythm.sync.getToggleState(); } } },
                        {} });
    buildMechanismControls();
    {
        auto& m = mechanics;
        auto& lab = *e.particleLabPages;
        const auto shows = [this] (int id) { return [this, id] { return mechanismShown() == id; }; };
        const auto keys = [this] { const int id = mechanismShown(); return id != 2 && id != 3 && id != 4; };
        const auto swinging = [this] { return mechanismShown() != 2; };   // every mechanism with gravity and a first length
        const auto armShows = [this] (int least) { return [this, least] { return mechanics.armMode.box.getSelectedId() >= least; }; };
        const auto threeLinks = [this] { return mechanics.links.slider.getValue() >= 3.0; };
        // Tracks and the circle ratio share a row as narrow Faders: readouts 30 px wide.
        constexpr RowMetrics narrow { 17, 28, 17, 30, 1, 0 };
        const auto when = [] (std::vector<ControlRow> rows, std::function<bool()> condition)
        {
            for (auto& r : rows)
                r.when = condition;
            return rows;
        };
        panels.push_back ({ MechanicsRoom::index,
                            joined (joined (joined ({ chooserRow (placed (m.mechanism)),
                                                      row (17, placed (lab.gravityPresetCaption)).onlyWhen (swinging),
                                                      row (28, placed (lab.gravityReference)).then (7).onlyWhen (swinging),
                                                      faderRow (placed (lab.gravity)).onlyWhen (swinging),
                                                      faderRow (fader (m.firstLength, "pendulumLength", "First length")).onlyWhen (swinging),
                                                      faderRow (fader (m.spread, "pendulumSpread", "Length spread")).onlyWhen (keys),
                                                      faderRow (fader (m.count, "pendulumCount", "Pendulums")).onlyWhen (keys),
                                                      faderRow (fader (m.coupling, "pendulumCoupling", "Spring coupling")).onlyWhen (shows (4)),
                                                      faderRow (fader (m.damping, "pendulumDamping", "Damping")).onlyWhen (shows (4)),
                                                      faderRow (fader (m.secondLength, "harpSecondLength", "Second length")).onlyWhen (shows (3)),
                                                      faderRow (fader (m.ratio, "harpSecondLength", "Second / first",
                                                                       "Set the second link's length as a ratio of the first. The second length updates as you adjust it."))
                                                          .onlyWhen (shows (3)),
                                                      faderRow (fader (m.links, "harpLinks", "Number of links")).onlyWhen (shows (3)),
                                                      faderRow (fader (m.thirdLength, "harpThirdLength", "Third length"))
                                                          .onlyWhen ([this, shows, threeLinks] { return shows (3)() && threeLinks(); }),
                                                      faderRow (fader (m.width, "trammelWidth", "Semimajor axis")).onlyWhen (shows (2)),
                                                      faderRow (fader (m.axisRatio, "trammelRatio", "Axis ratio")).onlyWhen (shows (2)),
                                                      faderRow (fader (m.rate, "trammelRate", "Revolutions / s")).onlyWhen (shows (2)),
                                                      leading (36, 69, 6, fader (m.tracks, "trammelTracks", "Tracks"),
                                                               fader (m.trackRadius, "trammelTrackRadius", "Circle radius ratio"))
                                                          .withMetrics (narrow)
                                                          .onlyWhen (shows (2)),
                                                      faderRow (fader (m.sensor, "trammelSensor", "Detector phase")).onlyWhen (shows (2)),
                                                      chooserRow (chooser (m.armMode, "trammelArmMode", "Arm extension")).onlyWhen (shows (2)),
                                                      faderRow (fader (m.armLength, "trammelArmLength", "Extension length"))
                                                          .onlyWhen ([shows, armShows] { return shows (2)() && armShows (2)(); }),
                                                      faderRow (fader (m.armDamping, "trammelArmDamping", "Extension damping"))
                                                          .onlyWhen ([shows, armShows] { return shows (2)() && armShows (3)(); }),
                                                      gapRow (24).onlyWhen (shows (2)) },   // the switches of rows 27 and 28 side by side
                                                    when (eventSwitchRows (26, 26), keys)),
                                            joined (when (eventSwitchRows (31, 31), shows (3)),
                                                    when (eventSwitchRows (32, 32), [shows, armShows] { return shows (2)() && armShows (3)(); }))),
                                    when (eventSwitchRows (35, 36), shows (4))),
                            {},
                            // The harp's second length follows a first length the host moves.
                            [this] {
                                if (mechanismShown() == 3)
                                    updateHarpLengthRange();
                            } });
    }
    buildCelestialBodySelector();

    e.bindCombinedChooser (optics.geometry, "optShape", "optExtended", "Geometry", optics.geometryPair);
    bindSlotToggle (0, optics.reference, "Reference points", "optFocus");
    bindSlotToggle (1, optics.repeat, "Repeat pulse", "optLoop");
    const auto geometryIs = [this] (int id) { return [this, id] { return opticsGeometry() == id; }; };
    const auto notParabolic = [this] { return opticsGeometry() != 5; };
    const auto beamShown = [this] { return opticsGeometry() == 5 || optics.parallel.getToggleState(); };
    panels.push_back ({ OpticsRoom::index,
                        { chooserRow (placed (optics.geometry)),
                          faderRow (fader (optics.rays, "optRays", "Rays per pulse")),
                          faderRow (fader (optics.dense, "optDense", "Ray override",
                                           "Choose up to 96 rays. Set to zero to use the original rays-per-pulse control.")),
                          faderRow (fader (optics.angle, "optAngle", "Beam direction")),
                          faderRow (fader (optics.loss, "optLoss", "Boundary loss")),
                          faderRow (fader (optics.egg, "optEgg", "Egg deformation")).onlyWhen (geometryIs (2)),
                          faderRow (fader (optics.corner, "optCorner", "Mirror angle")).onlyWhen (geometryIs (3)),
                          faderRow (fader (optics.index, "optIndex", "Glass index")).onlyWhen (geometryIs (4)),
                          pairRow (28, 0, placed (optics.reference), placed (optics.repeat)),
                          pairRow (27, 6,
                                   boundToggle (optics.parallel, "Parallel rays", "optParallel",
                                                "Emit a parallel beam across the beam width. A parabolic mirror always uses parallel rays."),
                                   boundToggle (optics.beads, "Billiard beads", "optBeads",
                                                "Show the moving ray fronts as beads with persistent paths. Reflecting billiards and ideal light rays share specular paths."))
                              .onlyWhen (notParabolic),
                          faderRow (fader (optics.aperture, "optAperture", "Beam width")).onlyWhen (beamShown),
                          gapRow (6),
                          gapRow (27).then (6),
                          gapRow (27).then (6).onlyWhen (geometryIs (4)),   // refraction cues only through the glass
                          gapRow (27).then (6) },
                        {},
                        {} });
    // "Beam width" follows "Parallel rays", whoever switches it.
    optics.parallel.onStateChange = [this, shown = false] () mutable
    {
        if (const bool on = optics.parallel.getToggleState(); on != shown)
        {
            shown = on;
            if (e.getWidth() > 0)
                e.resized();
        }
    };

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
    const char* mirrorTip = "Set the physical mirror offset in micrometres. The returning beam traverses this distance twice.";
    panels.push_back ({ MichelsonRoom::index,
                        joined ({ faderRow (fader (michelson.mirrorA, "michelsonMirrorA", "Mirror A (\xc2\xb5m)", mirrorTip)),
                                  faderRow (fader (michelson.mirrorB, "michelsonMirrorB", "Mirror B (\xc2\xb5m)", mirrorTip)),
                                  faderRow (fader (michelson.wavelength, "michelsonWavelength", "Wavelength (nm)")),
                                  faderRow (fader (michelson.coherence, "michelsonCoherence", "Coherence length (\xc2\xb5m)",
                                                   "Set the path-length difference at which temporal coherence has dropped to 1/e of its peak under the Gaussian model.")),
                                  faderRow (fader (michelson.armB, "michelsonArmB", "Arm B return power",
                                                   "Attenuate the light from arm B. With one arm blocked, the interference fringes disappear.")),
                                  faderRow (fader (michelson.pattern, "michelsonPattern", "Spatial fringe cycles",
                                                   "Change the relative tilt or curvature of the wavefronts across the detector.")),
                                  faderRow (fader (michelson.amplitude, "michelsonAmplitude", "Sweep amplitude (\xc2\xb5m)")),
                                  faderRow (fader (michelson.rate, "michelsonRate", "Sweep frequency (Hz)")),
                                  pairRow (27, 6,
                                           commandButton (michelson.measure, "Measure diode",
                                                          "Play a note based on the current reading at the movable photodiode. A MIDI note also samples the diode.", 0),
                                           boundToggle (michelson.sweep, "Sweep mirror B", "michelsonSweep",
                                                        "Oscillate the second mirror to carry the detector through successive bright and dark fringes.")),
                                  pairRow (27, 6,
                                           boundToggle (michelson.rings, "Radial fringes", "michelsonRings",
                                                        "Switch between concentric fringes from curvature mismatch and straight fringes from tilted wavefronts."),
                                           boundToggle (michelson.otherPort, "Other port", "michelsonDark",
                                                        "Switch to the other interferometer output. Bright and dark positions exchange.")) },
                                eventSwitchRows (77, 79)),
                        {},
                        {} });
    panels.push_back ({ TunnelingRoom::index,
                        joined ({ faderRow (fader (tunneling.energy, "tunnelEnergy", "Incident energy (eV)",
                                                   "Set the incoming particle energy or pick it directly from the transmission plot.")),
                                  faderRow (fader (tunneling.height, "tunnelHeight", "Barrier height (eV)")),
                                  faderRow (fader (tunneling.width, "tunnelWidth", "Barrier width (nm)")),
                                  faderRow (fader (tunneling.gap, "tunnelGap", "Barrier separation (nm)",
                                                   "Set the free-space gap between the two barriers. At certain separations the cavity resonantly transmits.")),
                                  faderRow (fader (tunneling.mass, "tunnelMass", "Effective mass (m\xe2\x82\x91)",
                                                   "The particle mass in electron masses. A larger mass usually suppresses tunneling away from resonances.")),
                                  faderRow (fader (tunneling.flux, "tunnelFlux", "Beam trials / s")),
                                  pairRow (27, 6,
                                           commandButton (tunneling.inject, "Inject particle",
                                                          "Run one experiment using the displayed transmission probability. MIDI notes also inject particles.", 0),
                                           boundToggle (tunneling.beam, "Beam", "tunnelBeam", "Send trials continuously at the chosen rate.")),
                                  pairRow (27, 6,
                                           boundToggle (tunneling.doubleBarrier, "Double barrier", "tunnelDouble",
                                                        "Use two identical potential barriers with an adjustable well between them."),
                                           boundToggle (tunneling.log, "Log spectrum", "tunnelLog",
                                                        "Show transmission in decibels down to \xe2\x88\x92" "60 dB. The probability readout stays in percent.")),
                                  buttonRow (button (tunneling.tuneGap, "Tune gap to resonance",
                                                     "If a resonance falls within the allowed gap range, tune to the nearest one at the current incident energy.")
                                                 .clicked ([this] { tuneGapToResonance(); })) },
                                eventSwitchRows (80, 83)),
                        {},
                        [this]
                        {
                            const bool enabled = ! e.replaying && tunneling.doubleBarrier.getToggleState();
                            tunneling.gap.slider.setEnabled (enabled);
                            tunneling.tuneGap.setEnabled (enabled);
                        } });

    std::vector<ControlEntry> presetButtons;
    for (size_t i = 0; i < latitudePresets.size(); ++i)
    {
        const auto preset = latitudePresets[i];
        presetButtons.push_back (button (foucault.presets[i], preset.caption)
                                     .clicked ([this, preset] { e.setParameterThroughAttachment ("foucaultLatitude", preset.latitude); }));
    }
    panels.push_back ({ FoucaultRoom::index,
                        joined ({ faderRow (fader (foucault.latitude, "foucaultLatitude", "Latitude",
                                                   "Choose the geographic latitude. Moving between hemispheres reverses the floor-relative precession.")),
                                  presetRow (24, std::move (presetButtons)),
                                  faderRow (fader (foucault.length, "foucaultLength", "Cable length (m)",
                                                   "The small-angle swing period is 2 pi times the square root of length over g.")),
                                  faderRow (fader (foucault.lapseRate, "foucaultLapseRate", "Precession hours / s",
                                                   "Hours of precession per playback second with time lapse on. The swing uses its own playback multiplier.")),
                                  faderRow (fader (foucault.swingSpeed, "foucaultSwingSpeed", "Swing speed",
                                                   "Scale the speed of the pendulum swing independently from the Earth's time lapse.")),
                                  faderPair (fader (foucault.heading, "foucaultHeading", "Bearing",
                                                    "Compass bearing of the bob when released. North is 0 degrees and east is +90 degrees."),
                                             fader (foucault.gate, "foucaultGate", "Floor gate",
                                                    "A note plays when the plane of oscillation crosses this two-sided compass bearing.")),
                                  faderPair (fader (foucault.amplitude, "foucaultAmplitude", "Swing angle",
                                                    "Starting angular deflection in degrees. The bob can strike a peg with a swing of at least 7.5 degrees."),
                                             fader (foucault.pegs, "foucaultPegs", "Pegs",
                                                    "Number of evenly spaced virtual pegs. Set zero for an empty floor ring.")),
                                  pairRow (27, 6,
                                           commandButton (foucault.release, "Release bob",
                                                          "Release the pendulum at the selected angle. MIDI pitch changes bearing and MIDI velocity scales the deflection.", 0),
                                           boundToggle (foucault.lapse, "Time lapse", "foucaultLapse",
                                                        "Use separate educational time scales so the swing and the much slower terrestrial precession can be seen together.")) },
                                eventSwitchRows (84, 88)),
                        {},
                        {} });

    panels.push_back ({ FaradayRoom::index,
                        joined ({ faderRow (fader (faraday.moment, "faradayMoment", "Dipole moment",
                                                   "Set the magnet's signed axial dipole moment. Crossing zero flips the magnet and reverses the induced voltage.")),
                                  faderRow (fader (faraday.turns, "faradayTurns", "Coil turns")),
                                  faderRow (fader (faraday.resistance, "faradayResistance", "Resistance",
                                                   "Set the resistance of the closed loop. At zero, the ideal coil stores magnetic energy without resistive heating.")),
                                  faderRow (fader (faraday.inductance, "faradayInductance", "Inductance (mH)",
                                                   "Set the winding inductance. Larger inductance makes the current change more slowly.")),
                                  faderPair (fader (faraday.release, "faradayRelease", "Offset (mm)",
                                                    "The magnet starts at rest at this signed axial displacement. You can also pull it along the rail."),
                                             fader (faraday.radius, "faradayRadius", "Radius (mm)",
                                                    "Set the circular winding radius, which changes both flux and the rate at which it varies near the magnet.")),
                                  faderPair (fader (faraday.frequency, "faradayFrequency", "Spring (Hz)",
                                                    "Set the mechanical oscillation frequency with the coil open, or the imposed motion frequency in motor drive."),
                                             fader (faraday.trigger, "faradayTrigger", "Gate (mV)",
                                                    "The positive and negative voltage events arm when their magnitude reaches this threshold.")),
                                  pairRow (27, 6,
                                           commandButton (faraday.magnet, "Release magnet",
                                                          "Release the magnet from the starting position. MIDI pitch parity selects the side and velocity scales displacement.", 0),
                                           boundToggle (faraday.open, "Open circuit", "faradayOpen",
                                                        "Open the ideal winding switch. Induced voltage still appears while current and magnetic braking vanish.")),
                                  buttonRow (boundToggle (faraday.drive, "Motor drive", "faradayDrive",
                                                          "Make an ideal external drive maintain the oscillation. Switch it off to let the coil slow the magnet through magnetic feedback.")) },
                                eventSwitchRows (89, 93)),
                        {},
                        {} });
    {
        constexpr const char* diffusivity = "Set the diffusivity in square micrometres per second. Zero keeps this species stationary.";
        constexpr const char* transmission = "Set the probability that an attempted hop through the membrane succeeds. Zero blocks this species.";
        auto& d = diffusion;
        panels.push_back ({ DiffusionRoom::index,
                            joined ({ faderPair (fader (d.dA, "diffusionDA", "D of A", diffusivity), fader (d.dB, "diffusionDB", "D of B", diffusivity)),
                                      faderPair (fader (d.passA, "diffusionPassA", "Pass A", transmission),
                                                 fader (d.passB, "diffusionPassB", "Pass B", transmission)),
                                      faderRow (fader (d.divider, "diffusionDivider", "Membrane X (\xc2\xb5m)",
                                                       "Slide the membrane across the chamber, or drag its handle on the map.")),
                                      faderRow (fader (d.probeRadius, "diffusionProbeRadius", "Probe radius (\xc2\xb5m)",
                                                       "Set the detection radius for both movable probes. Each particle contributes its first arrival at each probe.")),
                                      faderRow (fader (d.burst, "diffusionBurst", "Particles per injection")),
                                      pairRow (27, 6,
                                               commandButton (d.injectA, "Inject A",
                                                              "Inject species A at the left inlet. Left-click the chamber to inject it anywhere.", 20, -1.9f),
                                               commandButton (d.injectB, "Inject B",
                                                              "Inject species B at the right inlet. Right-click the chamber to inject it anywhere.", 21, 1.9f)),
                                      pairRow (27, 6,
                                               boundToggle (d.membrane, "Membrane", "diffusionMembrane",
                                                            "Enable the membrane so each species crosses with its own probability."),
                                               boundToggle (d.absorb, "Absorb walls", "diffusionAbsorb",
                                                            "Remove walkers that reach an outside wall. In reflection mode walkers stay inside.")),
                                      buttonRow (boundToggle (d.density, "Density overlay", "diffusionDensity",
                                                              "Show a smoothed concentration map beneath the individual walkers.")) },
                                    eventSwitchRows (94, 99)),
                            {},
                            {} });
    }
    {
        constexpr struct
        {
            const char* caption;
            float kelvin;
            const char* tooltip;
        } presets[] {
            { "2856 K", 2856.0f, "Set the main emitter temperature to 2856 kelvin." },
            { "Sun", 5772.0f, "Set the main emitter temperature to 5772 kelvin." },
            { "12000 K", 12000.0f, "Set the main emitter temperature to 12000 kelvin." },
        };
        std::vector<ControlEntry> presetButtons;
        for (size_t i = 0; i < std::size (presets); ++i)
            presetButtons.push_back (button (blackbody.presets[i], presets[i].caption, presets[i].tooltip).clicked ([this, kelvin = presets[i].kelvin]
                                     { e.setParameterThroughAttachment ("blackbodyTemperature", kelvin); }));
        constexpr const char* edgeTip = "Place a filter edge in nanometres. Photons between the two handles get through when the filter is on.";
        panels.push_back ({ BlackbodyRoom::index,
                            joined ({ faderRow (fader (blackbody.temperature, "blackbodyTemperature", "Temperature (K)",
                                                       "Change the thermodynamic temperature. The Planck peak moves toward shorter wavelengths as the source heats.")),
                                      presetRow (23, std::move (presetButtons)),
                                      faderRow (fader (blackbody.emissivity, "blackbodyEmissivity", "Emissivity",
                                                       "Apply a wavelength-independent emissivity to the main curve. Zero suppresses photon emission.")),
                                      faderRow (fader (blackbody.probe, "blackbodyProbe", "Probe wavelength (nm)")),
                                      faderPair (fader (blackbody.edgeA, "blackbodyFilterLow", "Edge A", edgeTip),
                                                 fader (blackbody.edgeB, "blackbodyFilterHigh", "Edge B", edgeTip)),
                                      faderPair (fader (blackbody.referenceTemp, "blackbodyReferenceTemp", "Ref. (K)"),
                                                 fader (blackbody.rate, "blackbodyRate", "Photon/s",
                                                        "Set the playback preview rate. The emitted wavelength is sampled from the photon-number distribution.")),
                                      pairRow (27, 6,
                                               commandButton (blackbody.sample, "Sample photon",
                                                              "Sample one photon from the main emitter. MIDI keys also sample photons. C3 reads the probe.", 0),
                                               commandButton (blackbody.read, "Read probe",
                                                              "Read and sonify the spectral radiance at the cursor. The MIDI note C3 triggers the same reading.", 24)),
                                      pairRow (27, 6,
                                               boundToggle (blackbody.compare, "Compare", "blackbodyReference",
                                                            "Overlay an ideal reference at the comparison temperature on the same radiance scale."),
                                               boundToggle (blackbody.bandPass, "Band-pass", "blackbodyFilter",
                                                            "Send a separate event for a photon outside the selected wavelength band.")),
                                      buttonRow (boundToggle (blackbody.stream, "Photon stream", "blackbodyStream",
                                                              "Sample successive photons automatically at the preview playback rate.")) },
                                    eventSwitchRows (100, 104)),
                            {},
                            {} });
    }
    {
        constexpr struct
        {
            const char* caption;
            float feed, kill;
        } recipes[] { { "Coral", 0.0545f, 0.062f }, { "Spots", 0.0367f, 0.0649f }, { "Labyrinth", 0.029f, 0.057f } };
        std::vector<ControlEntry> recipeButtons;
        for (size_t i = 0; i < std::size (recipes); ++i)
            recipeButtons.push_back (button (reaction.recipes[i], recipes[i].caption,
                                             "Apply this feed and decay recipe to the current pattern. Reset to compare it from the chosen initial seed.")
                                         .clicked ([this, r = recipes[i]]
                                                   {
                                                       // Feed first, then decay, each its own gesture.
                                                       e.setParameterThroughAttachment ("reactionFeed", r.feed);
                                                       e.setParameterThroughAttachment ("reactionKill", r.kill);
                                                   }));
        panels.push_back ({ ReactionRoom::index,
                            joined ({ presetRow (23, std::move (recipeButtons)),
                                      faderPair (fader (reaction.feed, "reactionFeed", "Feed F",
                                                        "Replenish reactant U toward its reservoir concentration. Feed also dilutes the product V."),
                                                 fader (reaction.kill, "reactionKill", "Decay k", "Remove product V as it converts into an inert product.")),
                                      faderPair (fader (reaction.Du, "reactionDu", "Diffusion U",
                                                        "Set how quickly the replenished reactant U spreads across the grid."),
                                                 fader (reaction.Dv, "reactionDv", "Diffusion V",
                                                        "Set how quickly the autocatalytic product V spreads across the grid.")),
                                      faderPair (fader (reaction.brush, "reactionBrush", "Brush (cells)",
                                                        "Set the painting and washing radius in lattice cells. MIDI velocity also shapes the radius."),
                                                 fader (reaction.threshold, "reactionThreshold", "Threshold",
                                                        "Set the concentration used to count connected islands and trigger the two probes.")),
                                      faderRow (fader (reaction.rate, "reactionRate", "Iterations per second",
                                                       "Set the number of solver iterations per second before applying Global Time Scale.")),
                                      chooserRow (chooser (reaction.initial, "reactionInitial", "Initial pattern",
                                                           "Pick the starting state used by Reset. Clear surface always returns to the unseeded state.")),
                                      pairRow (27, 6,
                                               commandButton (reaction.seed, "Seed centre",
                                                              "Apply product V at the centre. Left-drag to draw on the plate. Notes C4 and higher seed by pitch class.", 26),
                                               commandButton (reaction.clear, "Clear surface",
                                                              "Return the whole surface to U = 1 and V = 0. Right-drag the plate or play below C4 to wash locally.", 28)),
                                      buttonRow (boundToggle (reaction.wrap, "Wrap edges", "reactionWrap",
                                                              "Connect opposite edges. Turn off to impose reflecting, zero-flux walls.")) },
                                    eventSwitchRows (105, 110)),
                            {},
                            {} });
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
    panels.push_back ({ CrystalRoom::index,
                        joined ({ faderPair (fader (crystal.wavelength, "crystalWavelength", "Pump (nm)",
                                                    "Set the vacuum wavelength of the fundamental. The second harmonic has half this wavelength."),
                                             fader (crystal.angle, "crystalAngle", "Axis (deg)",
                                                    "Set the internal angle between the wavevector and the optical axis of the BBO crystal.")),
                                  faderPair (fader (crystal.polarization, "crystalPolarization", "Polarization",
                                                    "Rotate the pump away from the ordinary polarization in degrees. Only the ordinary component drives the modelled Type I process."),
                                             fader (crystal.length, "crystalLength", "Length (mm)",
                                                    "Set the physical propagation length through the crystal. A long mismatched crystal can transfer power back to the original wavelength.")),
                                  faderPair (fader (crystal.irradiance, "crystalIrradiance", "GW/cm2",
                                                    "Set the incident plane-wave irradiance. MIDI velocity scales the pulse power."),
                                             fader (crystal.position, "crystalPosition", "Probe fraction",
                                                    "Position the internal detector between the input and output faces. You can also drag the line over the plot.")),
                                  faderPair (fader (crystal.threshold, "crystalThreshold", "Detector gate",
                                                    "Set the minimum fraction of incident power for the output and back-conversion events."),
                                             fader (crystal.travel, "crystalTravel", "Preview (s)",
                                                    "Set the slowed pulse travel time used for animation and sound. The optical wavelengths and conversion remain physical.")),
                                  pairRow (27, 6,
                                           commandButton (crystal.send, "Send pulse",
                                                          "Launch a laser pulse through the crystal. MIDI notes trigger pulses and set the base pitch of the two output tones.", 0),
                                           button (crystal.matchPhase, "Match phase", "Calculate and set the phase-matching angle for the current pump wavelength.")
                                               .clicked ([this] { matchPhase(); })),
                                  pairRow (27, 6,
                                           commandButton (crystal.readProbe, "Read probe",
                                                          "Measure the second-harmonic power at the current probe position and play its event.", 30),
                                           boundToggle (crystal.comparison, "Weak-limit curve", "crystalComparison",
                                                        "Overlay the undepleted-pump approximation. It can overpredict power when conversion is strong.")) },
                                eventSwitchRows (120, 124)),
                        {},
                        {} });

    {
        constexpr const char* gateTip = "Set the optical detector's height as a fraction of the half-gap. You can also drag the detector line.";
        std::vector<ControlRow> rows {
            faderPair (fader (oil.radius, "oilRadius", "Radius (um)", "Set the radius of the simulated oil drop. The measurement estimates it from the fall timing."),
                       fader (oil.charge, "oilCharge", "Excess electrons", "Set the charge on a newly introduced drop. A negative number means an electron deficit.")),
            faderPair (fader (oil.voltage, "oilVoltage", "Top plate (V)",
                              "Set the upper plate's voltage relative to the lower one. A positive voltage lifts a negatively charged droplet."),
                       fader (oil.gap, "oilGap", "Plate gap (mm)",
                              "Set the separation of the electrodes. The electric field strength equals the voltage divided by the gap.")),
            faderPair (fader (oil.pressure, "oilPressure", "Air (kPa)",
                              "Set the air pressure at 23 degrees Celsius. Lower pressure increases the mean free path and the slip correction."),
                       fader (oil.viscosity, "oilViscosity", "Air (uPa s)", "Set the dynamic air viscosity independently to compare changes in settling speed.")),
            faderPair (fader (oil.lowGate, "oilLowGate", "Lower height", gateTip), fader (oil.highGate, "oilHighGate", "Upper height", gateTip)),
            faderRow (fader (oil.speed, "oilSpeed", "Chamber time acceleration", "Speed up the visual motion while retaining physical durations in the measurements.")),
            pairRow (24, 4,
                     commandButton (oil.timeFall, "Time fall",
                                    "Start a flight with the field turned off and measure the time between the two detectors. MIDI C plays this trial.", 32),
                     commandButton (oil.timeField, "Time field",
                                    "Time a flight with the preset voltage applied. The drop starts on the side that lets it cross both detectors. MIDI D plays this trial.",
                                    33)),
            pairRow (24, 4,
                     commandButton (oil.capture, "Capture electron",
                                    "Give the current drop one electron and repeat the powered measurement. MIDI E captures an electron.", 34),
                     commandButton (oil.remove, "Remove electron",
                                    "Remove one electron from the current drop and repeat the powered measurement. MIDI F removes an electron.", 35)),
            pairRow (24, 4,
                     boundToggle (oil.field, "Manual field", "oilField",
                                  "Apply the voltage during a manually released drop. Timed fall and field trials select their electrical conditions explicitly."),
                     boundToggle (oil.slip, "Slip correction", "oilSlip", "Apply the Cunningham correction for slip at the surface of a small particle.")),
            pairRow (24, 4, boundToggle (oil.brownian, "Thermal motion", "oilBrownian", "Use Einstein diffusion to include Brownian measurement scatter."),
                     boundToggle (oil.reveal, "Show charge", "oilReveal",
                                  "Show the exact simulated charge and the balancing voltage alongside the charge estimated from timing.")),
            gapRow (8),
        };
        // Its events as toggle pairs, the last one alone.
        for (int kind = 125; kind <= 131; kind += 2)
            rows.push_back (kind < 131 ? togglePair24 (placed (e.eventSwitches[(size_t) kind]), placed (e.eventSwitches[(size_t) kind + 1]))
                                       : toggle24 (placed (e.eventSwitches[(size_t) kind])));
        panels.push_back ({ OilRoom::index, std::move (rows), {}, {} });
    }
    panels.push_back ({ BucklingRoom::index,
                        joined ({ chooserRow (withTooltip (chooser (buckling.mode, "bucklingMode", "Buckling mode"),
                                                           "Compare the first natural buckling shape with the second and third constrained configurations.")),
                                  faderPair (fader (buckling.length, "bucklingLength", "Span (m)",
                                                    "Set the uncompressed length. The critical force scales as the inverse square of length."),
                                             fader (buckling.width, "bucklingWidth", "Width (mm)", "Set the out-of-plane width of the rectangular cross-section.")),
                                  faderPair (fader (buckling.thickness, "bucklingThickness", "Depth (mm)",
                                                    "Set the depth in the bending plane. The critical force scales with the cube of this depth."),
                                             fader (buckling.elastic, "bucklingElastic", "Young (GPa)",
                                                    "Set the Young modulus. Typical comparison values are about 69 GPa for aluminium and 200 GPa for steel.")),
                                  faderPair (fader (buckling.load, "bucklingLoad", "Load / critical load",
                                                    "Move the load across one to start buckling. Drag the right hinge left to increase the axial force."),
                                             fader (buckling.height, "bucklingHeight", "Probe / span",
                                                    "Set the detection height as a fraction of the rod's uncompressed length.")),
                                  faderPair (fader (buckling.rate, "bucklingRate", "Cycle (Hz)", "Set the frequency of the drive that varies the compressive load."),
                                             fader (buckling.depth, "bucklingDepth", "Cycle depth",
                                                    "Set how far the cycling force swings above and below the manual setpoint.")),
                                  pairRow (27, 6,
                                           commandButton (buckling.upper, "Choose upper", "Select the buckled equilibrium that begins upwards from the left hinge.", 37),
                                           commandButton (buckling.lower, "Choose lower",
                                                          "Select the mirrored buckled equilibrium that begins downwards from the left hinge.", 38)),
                                  pairRow (27, 6,
                                           commandButton (buckling.pulse, "Load pulse",
                                                          "Apply a short rising and falling load. MIDI even notes pick the upper branch, odd notes pick the lower branch, and velocity controls the peak load.",
                                                          39),
                                           boundToggle (buckling.cycle, "Cycle load", "bucklingCycle",
                                                        "Sweep the input force periodically to compare repeated buckling and unloading.")),
                                  buttonRow (boundToggle (buckling.guide, "Guides", "bucklingGuide", "Draw the opposite equilibrium and movable optical probes.")) },
                                eventSwitchRows (132, 136)),
                        {},
                        {} });
    {
        const auto sample = onPage (DecayRoom::index, 0), detector = onPage (DecayRoom::index, 1);
        panels.push_back ({ DecayRoom::index,
                            joined ({ togglePair25 (pageTab (DecayRoom::index, 0, decay.sampleTab, "Sample",
                                                             "Adjust the isotope populations, simulated clock and experimental random seed."),
                                                    pageTab (DecayRoom::index, 1, decay.detectorTab, "Detector",
                                                             "Adjust the detector geometry, shield and time between counts.")),
                                      chooserRow (withTooltip (chooser (decay.material, "decayMaterial", "Shield material"),
                                                               "A flat metal sheet attenuates the selected gamma line. Choose Clear path to remove it."))
                                          .onlyWhen (detector),
                                      chooserRow (withTooltip (chooser (decay.counter, "decayCounter", "Detector recovery"),
                                                               "An extending detector starts its busy time over after every interaction. A non-extending detector recovers on schedule."))
                                          .onlyWhen (detector),
                                      faderPair (fader (decay.distance, "decayDistance", "Distance (cm)",
                                                        "Distance from the sealed point source to the face of the disk detector. Drag the detector to move it."),
                                                 fader (decay.aperture, "decayAperture", "Radius (cm)",
                                                        "Set the detector's active disk radius. A larger disk covers a larger solid angle."))
                                          .onlyWhen (detector),
                                      faderPair (fader (decay.thickness, "decayThickness", "Shield (mm)",
                                                        "Thickness normal to the shield. Oblique rays travel farther in the metal."),
                                                 fader (decay.efficiency, "decayEfficiency", "Efficiency",
                                                        "Probability that a photon reaching the active area creates a detector interaction."))
                                          .onlyWhen (detector),
                                      faderRow (fader (decay.deadTime, "decayDeadTime", "Dead time (ms)",
                                                       "Busy time of the simplified counter in accelerated lab milliseconds."))
                                          .onlyWhen (detector),
                                      chooserRow (withTooltip (chooser (decay.chain, "decayChain", "Isotope chain"),
                                                               "Load one of three measured decay chains. The last listed isotope is treated as terminal at this timescale."))
                                          .onlyWhen (sample),
                                      faderPair (fader (decay.halfLife, "decayHalfLife", "Parent t1/2 (s)",
                                                        "Set the time-compressed parent half-life in lab seconds. The daughter uses the evaluated ratio."),
                                                 fader (decay.sample, "decaySample", "Initial nuclei",
                                                        "Number of parent nuclei introduced at Reset motion or when switching isotope chains."))
                                          .onlyWhen (sample),
                                      faderPair (fader (decay.addition, "decayAddition", "Load size",
                                                        "Number of parents introduced by Load parents or clicking the sample plate."),
                                                 fader (decay.seed, "decaySeed", "Sample seed",
                                                        "Reset motion repeats the experiment for the same seed and settings. Pick another seed for a different decay sequence."))
                                          .onlyWhen (sample),
                                      togglePair25 (commandButton (decay.load, "Load parents",
                                                                   "Add a new batch of parent nuclei. MIDI note velocity scales the batch size.", 50),
                                                    commandButton (decay.clear, "Clear product", "Remove the terminal population. MIDI C3 (note 48) does the same.", 51))
                                          .onlyWhen (sample),
                                      buttonRow (boundToggle (decay.stretch, "Stretch fast daughters", "decayStretch",
                                                              "Use a minimum daughter half-life of 9% of the parent's. For example this makes the short Cs-137 daughter stage visible."))
                                          .onlyWhen (sample) },
                                    eventSwitchRows (158, 164)),
                            {},
                            {} });
    }
    {
        // The day length means nothing under a locked spin, the basin nothing to the equilibrium tide.
        const auto free = [this] { return ! tides.locked.getToggleState(); };
        const auto basin = [this] { return tides.response.box.getSelectedId() == 2; };
        panels.push_back ({ TidesRoom::index,
                            joined ({ chooserRow (withTooltip (chooser (tides.response, "tideResponse", "Ocean response"),
                                                               "Compare instantaneous equilibrium with an ideal ocean basin's damped harmonic response.")),
                                      faderPair (fader (tides.distance, "tideDistance", "Orbit (Earth R)",
                                                        "Set the orbital radius. Lunar tide amplitude follows the inverse cube of this distance."),
                                                 fader (tides.moonMass, "tideMoonMass", "Moon mass",
                                                        "Set the lunar mass as a multiple of the measured value. Use zero to isolate the solar tide.")),
                                      faderPair (fader (tides.spin, "tideSpin", "Day length (h)", "Set the sidereal rotation period of the model Earth."),
                                                 fader (tides.solar, "tideSolar", "Solar tide", "Scale the solar component. Use zero to isolate the lunar tide.")),
                                      faderPair (fader (tides.basinPeriod, "tideBasinPeriod", "Basin period (h)",
                                                        "Natural period of the illustrative basin mode. The response grows close to the semidiurnal forcing period."),
                                                 fader (tides.damping, "tideDamping", "Damping",
                                                        "Set the damping ratio that controls the basin's resonance width and phase lag.")),
                                      faderPair (fader (tides.gaugeA, "tideGaugeA", "Gauge A (deg)",
                                                        "Set the eastern longitude of the first gauge. Drag its ring on the Earth to relocate it."),
                                                 fader (tides.gaugeB, "tideGaugeB", "Gauge B (deg)",
                                                        "Set the eastern longitude of the second gauge. Its high and low water events have independent routes.")),
                                      faderPair (fader (tides.clock, "tideClock", "Hours per sec", "Compressed astronomical time at 1x Global time scale."),
                                                 fader (tides.moonOffset, "tideMoonOffset", "Moon offset (deg)",
                                                        "Add a phase offset to the current lunar orbit. The Moon can also be dragged.")),
                                      pairRow (25, 5,
                                               commandButton (tides.align, "Align Moon",
                                                              "Align Sun and Moon directions. Incoming MIDI pitch classes choose twelve lunar elongations.", 52),
                                               boundToggle (tides.locked, "Lock spin", "tideLocked", "Set the Earth's sidereal day equal to the lunar orbital period.")
                                                   .clicked ([this] { e.resized(); })) },
                                    eventSwitchRows (165, 170)),
                            { { &tides.spin.slider, free }, { &tides.basinPeriod.slider, basin }, { &tides.damping.slider, basin } },
                            {} });
    }
    {
        const auto axes = onPage (SpinRoom::index, 0), beam = onPage (SpinRoom::index, 1);
        panels.push_back ({ SpinRoom::index,
                            joined ({ togglePair25 (pageTab (SpinRoom::index, 0, spin.axesTab, "Axes", "Set the three orientations and polarization of the source."),
                                                    pageTab (SpinRoom::index, 1, spin.beamTab, "Beam", "Set the phase, shutter state and source controls.")),
                                      chooserRow (withTooltip (chooser (spin.layout, "spinLabLayout", "Analyzer protocol"),
                                                               "Compare sequential projection with ideal coherent splitting and recombination.")),
                                      faderPair (fader (spin.phase, "spinLabPhase", "Path phase (deg)",
                                                        "Set the relative phase in Coherent recombination with both paths open and Read path off."),
                                                 fader (spin.overlap, "spinLabOverlap", "Path overlap",
                                                        "Set the overlap in Coherent recombination with both paths open and Read path off. One means full overlap."))
                                          .onlyWhen (beam),
                                      faderPair (fader (spin.rate, "spinLabRate", "Atoms per sec", "Automatic emission rate at 1x Global time scale."),
                                                 fader (spin.burst, "spinLabBurst", "Atoms per trigger",
                                                        "Size of the burst triggered by clicking the source or pressing Send atoms."))
                                          .onlyWhen (beam),
                                      togglePair25 (boundToggle (spin.openUp, "Upper path open", "spinLabOpenUp",
                                                                 "Let the + spin branch pass through the slit in the first analyzer."),
                                                    boundToggle (spin.openDown, "Lower path open", "spinLabOpenDown",
                                                                 "Let the - spin branch pass through the slit in the first analyzer."))
                                          .onlyWhen (beam),
                                      togglePair25 (boundToggle (spin.tag, "Read path", "spinLabTag",
                                                                 "Make a which-path measurement. This removes transverse coherence and reveals which branch the atom took."),
                                                    boundToggle (spin.autoSource, "Auto source", "spinLabAuto", "Send a steady sequence of atoms at the selected rate."))
                                          .onlyWhen (beam),
                                      faderPair (fader (spin.sourcePolar, "spinLabSourcePolar", "Source polar (deg)",
                                                        "Polar angle of the source Bloch vector from the positive Z axis."),
                                                 fader (spin.sourceAzimuth, "spinLabSourceAzimuth", "Source azimuth", "Rotation of the source around the Z axis."))
                                          .onlyWhen (axes),
                                      faderPair (fader (spin.firstPolar, "spinLabFirstPolar", "A polar (deg)",
                                                        "Incline the first analyzer or interferometer splitting axis."),
                                                 fader (spin.firstAzimuth, "spinLabFirstAzimuth", "A azimuth", "Rotate the first analyzer around the reference Z axis."))
                                          .onlyWhen (axes),
                                      faderPair (fader (spin.lastPolar, "spinLabLastPolar", "B polar (deg)", "Incline the final spin-measurement axis."),
                                                 fader (spin.lastAzimuth, "spinLabLastAzimuth", "B azimuth", "Rotate the final spin-measurement axis around Z."))
                                          .onlyWhen (axes),
                                      faderRow (fader (spin.purity, "spinLabPurity", "Polarization", "Bloch vector length. Zero produces an unpolarized beam."))
                                          .onlyWhen (axes),
                                      togglePair25 (commandButton (spin.send, "Send atoms",
                                                                   "Send a train of atom packets. Each MIDI note sends one atom and is mapped to a transposed cue.", 53),
                                                    commandButton (spin.clear, "Clear counts", "Restart the measurement and clear atoms currently in flight.", 54)) },
                                    eventSwitchRows (171, 176)),
                            {},
                            // The path phase and overlap act only on recombined, untagged paths through both arms.
                            [this]
                            {
                                const bool enabled = ! e.replaying && spin.layout.box.getSelectedId() == 2 && ! spin.tag.getToggleState()
                                                  && spin.openUp.getToggleState() && spin.openDown.getToggleState();
                                spin.phase.slider.setEnabled (enabled);
                                spin.overlap.slider.setEnabled (enabled);
                            } });
    }
    panels.push_back ({ ZeemanRoom::index,
                        joined ({ chooserRow (chooser (zeeman.source, "zeemanSource", "Atomic transition",
                                                       "Compare a normal cadmium triplet, an anomalous cadmium line and the two sodium D lines.")),
                                  chooserRow (chooser (zeeman.filter, "zeemanFilter", "Polarization",
                                                       "Select which magnetic transition components reach the analyzer.")),
                                  faderPair (fader (zeeman.field, "zeemanField", "Field (T)",
                                                    "Set the signed magnetic field along the quantization axis. Reverse it to exchange positive and negative frequency offsets."),
                                             fader (zeeman.observer, "zeemanObserver", "View (deg)",
                                                    "Rotate the observer relative to the field. Pi light vanishes when looking along the field.")),
                                  faderPair (fader (zeeman.temperature, "zeemanTemperature", "Gas (K)",
                                                    "Set the gas temperature. Thermal Doppler broadening grows with the square root of temperature."),
                                             fader (zeeman.resolution, "zeemanResolution", "Width (GHz)",
                                                    "Set the instrument's full width at half maximum. Neighbouring components can merge into one detector event.")),
                                  faderPair (fader (zeeman.span, "zeemanSpan", "Span (GHz)", "Set the positive and negative detuning endpoints of the spectrum and scan."),
                                             fader (zeeman.sweep, "zeemanSweep", "Scan (Hz)", "Set how often the scan crosses the entire frequency window.")),
                                  faderRow (fader (zeeman.probe, "zeemanProbe", "Slit detuning (GHz)",
                                                   "Tune the manual detector relative to the unshifted line. Click or drag the spectrum to move it.")),
                                  pairRow (26, 5,
                                           commandButton (zeeman.scan, "Scan once",
                                                          "Read the line from negative to positive frequency offset. MIDI notes start a scan and transpose the sonification.", 0),
                                           commandButton (zeeman.read, "Read slit",
                                                          "Sonify the detector at the selected detuning if enough light passes. MIDI C3 reads the slit.", 40)),
                                  pairRow (26, 5,
                                           boundToggle (zeeman.repeat, "Repeat scan", "zeemanAutomatic", "Continuously repeat the left-to-right frequency scan."),
                                           boundToggle (zeeman.sublevels, "Sublevels", "zeemanSublevels",
                                                        "Draw the magnetic sublevels of both atomic terms and their selected transitions.")) },
                                eventSwitchRows (137, 141)),
                        {},
                        {} });
    panels.push_back ({ HelmholtzRoom::index,
                        joined ({ faderPair (fader (helmholtz.volumeA, "helmholtzVolumeA", "Volume A (L)",
                                                    "Set the left air volume. A larger volume makes the air spring softer."),
                                             fader (helmholtz.volumeB, "helmholtzVolumeB", "Volume B (L)",
                                                    "Set the right air volume. Equal volumes reveal symmetric and antisymmetric pressure modes.")),
                                  faderPair (fader (helmholtz.radius, "helmholtzRadius", "Neck r (mm)", "Set the bore radius of both exterior necks."),
                                             fader (helmholtz.length, "helmholtzLength", "Neck L (mm)",
                                                    "Set both exterior neck lengths before acoustic end corrections.")),
                                  faderPair (fader (helmholtz.linkRadius, "helmholtzLinkRadius", "Bridge r (mm)",
                                                    "Widen the bridge to reduce its acoustic inertia and increase coupling."),
                                             fader (helmholtz.linkLength, "helmholtzLinkLength", "Bridge L (mm)",
                                                    "Lengthen the bridge to increase the inertia of the air between the chambers.")),
                                  faderPair (fader (helmholtz.quality, "helmholtzQuality", "Quality Q",
                                                    "Increase the quality factor to make both pressure resonances narrower and longer lived."),
                                             fader (helmholtz.level, "helmholtzLevel", "Monitor level",
                                                    "Adjust the calculated pressure signal independently of the musical event levels.")),
                                  faderRow (fader (helmholtz.pickup, "helmholtzPickup", "Mic balance",
                                                   "Blend pressure at A and B. Equal opposite pressures cancel at the centre.")),
                                  pairRow (26, 5, commandButton (helmholtz.pulseA, "Pulse A", "Excite chamber A. Even MIDI notes also drive A.", 41),
                                           commandButton (helmholtz.pulseB, "Pulse B", "Excite chamber B. Odd MIDI notes also drive B.", 42)),
                                  pairRow (26, 5,
                                           commandButton (helmholtz.lower, "Play lower", "Excite only the lower mode. MIDI note 55 (G3) does the same.", 43),
                                           commandButton (helmholtz.upper, "Play upper", "Excite only the upper mode. MIDI note 57 (A3) does the same.", 44)),
                                  pairRow (26, 5,
                                           boundToggle (helmholtz.connected, "Bridge open", "helmholtzConnected",
                                                        "Open or close the bridge to compare coupled and independent cavities."),
                                           boundToggle (helmholtz.monitor, "Pressure audio", "helmholtzMonitor",
                                                        "Hear the simulated pressure at the microphone alongside any enabled musical events.")) },
                                eventSwitchRows (142, 146)),
                        {},
                        {} });
    {
        auto& flow = vortexTunnel;
        panels.push_back ({ VortexTunnelRoom::index,
                            joined ({ chooserRow (withTooltip (chooser (flow.view, "flowView", "Tunnel field"),
                                                               "View signed vorticity or local flow speed at each lattice point.")),
                                      faderPair (fader (flow.reynolds, "flowReynolds", "Reynolds Re",
                                                        "Adjust viscosity while holding inlet speed fixed. Lower Reynolds numbers dissipate disturbances faster."),
                                                 fader (flow.diameter, "flowDiameter", "Diameter",
                                                        "Set the cylinder diameter in grid cells. Changing its shape reinitializes the flow.")),
                                      faderPair (fader (flow.rate, "flowRate", "Steps/s",
                                                        "Set the number of lattice steps per second at 1x. The audio thread caps the tunnel at 950 steps per second."),
                                                 fader (flow.lift, "flowLift", "Lift threshold",
                                                        "Play each signed lift event after its coefficient crosses this magnitude, alternating positive and negative.")),
                                      faderPair (fader (flow.probeLevel, "flowProbeLevel", "Probe threshold",
                                                        "The probes ring when normalized vorticity exceeds this magnitude. Drag A and B to move your measurements."),
                                                 fader (flow.pulse, "flowPulse", "Gust strength", "Set the transverse velocity pulse from a click or MIDI note.")),
                                      faderPair (fader (flow.x, "flowX", "Cylinder X", "Slide the obstacle along the tunnel. This reinitializes the wake."),
                                                 fader (flow.y, "flowY", "Cylinder Y", "Move the obstacle toward either wall. This reinitializes the wake.")),
                                      pairRow (26, 5, commandButton (flow.gustUp, "Gust up", "Push a small patch of fluid upward behind the cylinder.", 45),
                                               commandButton (flow.gustDown, "Gust down", "Push a small patch of fluid downward behind the cylinder.", 46)),
                                      buttonRow (boundToggle (flow.vectors, "Velocity vectors", "flowVectors", "Overlay arrows from the computed local velocities.")) },
                                    eventSwitchRows (147, 151)),
                            {},
                            {} });
    }
    {
        auto& st = stirling;
        panels.push_back ({ StirlingRoom::index,
                            joined ({ faderPair (fader (st.cold, "stirlingCold", "Cold side (K)", "Temperature held fixed in the compression cylinder and cooler."),
                                                 fader (st.hot, "stirlingHot", "Hot side (K)",
                                                        "Temperature held fixed in the expansion cylinder and heater. Equal side temperatures give zero net cycle work.")),
                                      faderPair (fader (st.phase, "stirlingPhase", "Phase lead (deg)",
                                                        "Set the lead of the expansion piston. Reversing the phase lead reverses the sign of the cycle work."),
                                                 fader (st.charge, "stirlingCharge", "Mean p (kPa)",
                                                        "Set the mean absolute charge pressure. The sealed gas quantity is recomputed for the selected conditions.")),
                                      faderPair (fader (st.coldStroke, "stirlingColdStroke", "Cold swept (cc)", "Set the volume swept by the compression piston."),
                                                 fader (st.hotStroke, "stirlingHotStroke", "Hot swept (cc)", "Set the volume swept by the expansion piston.")),
                                      faderPair (fader (st.deadVolume, "stirlingDeadVolume", "Regen void (cc)", "Set the constant volume occupied by gas in the regenerator."),
                                                 fader (st.clearance, "stirlingClearance", "Clearance", "Set each minimum cylinder volume as a fraction of its swept volume.")),
                                      faderPair (fader (st.speed, "stirlingSpeed", "Turns/s",
                                                        "Set the crank rate at 1x Global time scale. Piston speed changes the time between events."),
                                                 fader (st.gate, "stirlingGate", "Gate (deg)", "Set the angle where an optical sensor sounds. Drag the outer marker on the flywheel.")),
                                      pairRow (26, 5, commandButton (st.turn, "Turn crank", "Turn from the current crank angle. With repeat off, it makes exactly one turn.", 47),
                                               boundToggle (st.repeat, "Repeat cycle", "stirlingCycle",
                                                            "Keep the flywheel moving after each cycle. A MIDI note starts from its pitch-class angle, with velocity controlling the first turn.")) },
                                    eventSwitchRows (152, 157)),
                            {},
                            {} });
    }
    {
        // The streams' drift and spread, or the packet's thermal speed.
        const auto packet = [this] { return plasma.regime.box.getSelectedId() == 2; };
        const auto streams = [this] { return plasma.regime.box.getSelectedId() != 2; };
        panels.push_back ({ PlasmaRoom::index,
                            joined ({ chooserRow (chooser (plasma.regime, "plasmaRegime", "Electron distribution",
                                                           "Compare two drifting electron streams with a single thermal Maxwellian population.")),
                                      faderPair (fader (plasma.waveNumber, "plasmaWaveNumber", "Wave number",
                                                        "Set the normalized fundamental k. The cell length is 2*pi/k. Changing the distribution restarts the particle trajectories."),
                                                 fader (plasma.seed, "plasmaSeed", "Density seed",
                                                        "Imprint the initial sinusoidal density modulation. At zero, the sampled initial positions are uniform.")),
                                      faderRow (fader (plasma.thermal, "plasmaThermalSpeed", "Thermal speed",
                                                       "Set the Maxwellian velocity standard deviation and therefore the normalized Debye length."))
                                          .onlyWhen (packet),
                                      faderPair (fader (plasma.drift, "plasmaDrift", "Drift speed", "Set the two average velocities to +u and -u in normalized units."),
                                                 fader (plasma.spread, "plasmaBeamSpread", "Thermal spread",
                                                        "Set the velocity standard deviation around each stream's average."))
                                          .onlyWhen (streams),
                                      faderPair (fader (plasma.velocityView, "plasmaVelocityRange", "Velocity view",
                                                        "Zoom the vertical axis of phase space without changing the simulation."),
                                                 fader (plasma.impulse, "plasmaImpulse", "Drive strength",
                                                        "Set the amplitude of the sinusoidal kick applied to electron velocities.")),
                                      faderPair (fader (plasma.gate, "plasmaThreshold", "Field gate",
                                                        "Play separate cues above and below this fundamental field amplitude. The gate has hysteresis."),
                                                 fader (plasma.clock, "plasmaClock", "Plasma clock",
                                                        "Set the normalized plasma time advanced per real second at global time scale 1x.")),
                                      faderPair (fader (plasma.probeA, "plasmaProbeA", "Probe A",
                                                        "Move the first stationary electric probe across the periodic cell. It can also be dragged in the plot."),
                                                 fader (plasma.probeB, "plasmaProbeB", "Probe B",
                                                        "Move the second stationary electric probe across the periodic cell. It can also be dragged in the plot.")),
                                      row (25, commandButton (plasma.impulseButton, "Send impulse",
                                                              "Kick the electron distribution. Click the phase-space plot to choose the spatial phase or play MIDI to vary phase and strength.",
                                                              55))
                                          .then (5) },
                                    eventSwitchRows (177, 181)),
                            {},
                            {} });
    }
    {
        buildGravityPreset();
        const auto track = onPage (CycloidRoom::index, 0), cues = onPage (CycloidRoom::index, 1);
        const auto trough = [this, track] { return track() && cycloid.mode.box.getSelectedId() == 2; };
        const auto race = [this, track] { return track() && cycloid.mode.box.getSelectedId() != 2; };
        constexpr const char* startTip = "Position this bead along either side of the cycloidal trough. Its resting marker can also be dragged.";
        std::vector<ControlRow> rows {
            pairRow (25, 5, pageTab (CycloidRoom::index, 0, cycloid.trackTab, "Track", "Show the geometry, body, gravity and timing controls."),
                     pageTab (CycloidRoom::index, 1, cycloid.cuesTab, "Cues", "Turn the launch, gate and arrival sounds on or off independently.")),
            chooserRow (chooser (cycloid.mode, "cycloidMode", "Descent experiment",
                                 "Race different paths with shared endpoints, or release three beads at different heights on one cycloid.")),
            chooserRow (chooser (cycloid.body, "cycloidBody", "Moving body",
                                 "Choose a sliding point or a rolling body. Rolling without slipping diverts some energy into rotation."))
                .onlyWhen (track),
            chooserRow (placed (cycloid.gravityPreset)).onlyWhen (track),
            faderPair (fader (cycloid.height, "cycloidHeight", "Drop (m)",
                              "Set the vertical drop to the finish or the maximum height above the trough bottom."),
                       fader (cycloid.gravity, "cycloidGravity", "Gravity (m/s2)",
                              "Set the downward gravitational acceleration independently of the other labs."))
                .onlyWhen (trough),
            faderPair (fader (cycloid.starts[0], "cycloidStartA", "Start A", startTip), fader (cycloid.starts[1], "cycloidStartB", "Start B", startTip))
                .onlyWhen (trough),
            faderRow (fader (cycloid.starts[2], "cycloidStartC", "Start C", startTip)).onlyWhen (trough),
            faderPair (fader (cycloid.span, "cycloidSpan", "Width (m)", "Set the horizontal distance from the shared start to the shared finish."),
                       placed (cycloid.height))
                .onlyWhen (race),
            faderPair (placed (cycloid.gravity),
                       fader (cycloid.launchSpeed, "cycloidInitialSpeed", "Launch speed",
                              "Give all three racers this initial speed in metres per second. The classical fastest descent starts at rest."))
                .onlyWhen (race),
            faderPair (fader (cycloid.curveX, "cycloidCurveX", "Curve handle x",
                              "Move the custom curve's control handle horizontally. You can also drag the handle in the track view."),
                       fader (cycloid.curveY, "cycloidCurveY", "Curve handle y",
                              "Move the custom curve's control handle vertically in multiples of the vertical drop."))
                .onlyWhen (race),
            faderPair (fader (cycloid.gate, "cycloidGate", "Gate position",
                              "Set the vertical gate position as a fraction of the track. The trough uses a symmetric pair of gates."),
                       fader (cycloid.clock, "cycloidClock", "Local speed", "Speed up or slow down playback without changing the measured descent times."))
                .onlyWhen (track),
        };
        for (auto& r : eventSwitchRows (182, 188))
            rows.push_back (std::move (r).onlyWhen (cues));
        rows.push_back (buttonRow (commandButton (cycloid.release, "Release beads",
                                                  "Release all three beads together. A MIDI note also releases them and transposes the cues.", 56)));
        panels.push_back ({ CycloidRoom::index, std::move (rows), {}, {} });
    }
    {
        // Three pages; "Start pass" stays below each of them.
        auto& d = doppler;
        auto tabButtons = pageTabButtons (DopplerRoom::index, d.tabs,
                                          { { "Flight", "Set the rail, motion, source tone and propagation speed." },
                                            { "Listen", "Set the receiver coordinates, pressure monitor and stereo selection." },
                                            { "Cues", "Switch each launch and detector cue independently." } });
        const auto flight = onPage (DopplerRoom::index, 0), listen = onPage (DopplerRoom::index, 1), cues = onPage (DopplerRoom::index, 2);
        constexpr const char* micTip = "Move the microphone in the uniform medium. You can also drag its marker while the sound plays.";
        std::vector<ControlRow> rows {
            panelRows::pageTabs (std::move (tabButtons)).then (5),
            chooserRow (chooser (d.direction, "dopplerDirection", "Transmitter course",
                                 "Choose either direction of travel along the rail or a stationary source for comparison."))
                .onlyWhen (flight),
            chooserRow (chooser (d.shape, "dopplerShape", "Emitted waveform",
                                 "Choose the source spectrum for the next pass. The received waveform is calculated at each microphone."))
                .onlyWhen (flight),
            faderPair (fader (d.span, "dopplerSpan", "Distance (m)", "Set the rail length and the emitting distance for the next pass."),
                       fader (d.pathY, "dopplerPathY", "Rail y (m)",
                              "Set the rail's vertical coordinate for the next pass. Drag the rail handle in the scene as well."))
                .onlyWhen (flight),
            faderPair (fader (d.speed, "dopplerSpeed", "Speed (m/s)", "Set the emitter speed. Compare it to the wave speed to cross Mach 1."),
                       fader (d.waveSpeed, "dopplerWaveSpeed", "Sound (m/s)",
                              "Set the propagation speed in the ideal uniform medium. This changes the Mach number and the travel time."))
                .onlyWhen (flight),
            faderPair (fader (d.pitch, "dopplerPitch", "Pitch (Hz)",
                              "Set the pitch for Start pass. Each MIDI note starts its own finite pass at that note's frequency."),
                       fader (d.clock, "dopplerClock", "Local speed", "Slow or speed up time in the flight, the received waveform and the event cues."))
                .onlyWhen (flight),
            faderRow (fader (d.fronts, "dopplerFronts", "Front interval (s)",
                             "Change the separation of the illustrated wavefronts. The pitch and the propagation calculation stay the same."))
                .onlyWhen (flight),
            chooserRow (chooser (d.capture, "dopplerCapture", "Pressure monitor",
                                 "Monitor both microphone positions as a stereo pair or one microphone in the centre."))
                .onlyWhen (listen),
            faderPair (fader (d.aX, "dopplerAX", "Mic A x (m)", micTip), fader (d.aY, "dopplerAY", "Mic A y (m)", micTip)).onlyWhen (listen),
            faderPair (fader (d.bX, "dopplerBX", "Mic B x (m)", micTip), fader (d.bY, "dopplerBY", "Mic B y (m)", micTip)).onlyWhen (listen),
            faderRow (fader (d.level, "dopplerLevel", "Monitor level", "Set the level of the calculated wave pressure independently of the musical cues."))
                .onlyWhen (listen),
            buttonRow (boundToggle (d.monitor, "Hear wave pressure", "dopplerMonitor",
                                    "Listen to the retarded acoustic signal. Musical event cues have independent switches."))
                .onlyWhen (listen),
        };
        for (auto& cue : eventSwitchRows (189, 195))
            rows.push_back (std::move (cue).onlyWhen (cues));
        rows.push_back (buttonRow (commandButton (d.start, "Start pass",
                                                  "Add a pass with the current settings. Up to eight passes can travel and reach the microphones at once.",
                                                  DopplerRoom::launchCode)));
        // A stationary source has no speed to set.
        panels.push_back ({ DopplerRoom::index,
                            std::move (rows),
                            { { &d.speed.slider, [this] { return doppler.direction.box.getSelectedId() != 3; } } },
                            {} });
    }
    {
        // Three pages; the Cues page shows the cue switches alone.
        auto& t = torsion;
        auto tabButtons = pageTabButtons (TorsionRoom::index, t.tabs,
                                          { { "Apparatus", "Set sphere masses, the suspension and attractor geometry." },
                                            { "Optics", "Set the clock, mirror, movable photogate and comparison reference." },
                                            { "Cues", "Enable the nine physical cues independently." } });
        const auto apparatus = onPage (TorsionRoom::index, 0), optics = onPage (TorsionRoom::index, 1), cues = onPage (TorsionRoom::index, 2);
        const auto notCues = [cues] { return ! cues(); };
        std::vector<ControlRow> rows { panelRows::pageTabs (std::move (tabButtons)).then (8),
                                       faderPair (fader (t.sourceMass, "torsionSourceMass", "Source mass (kg)",
                                                         "Set the mass of each large lead attractor. Both test spheres feel both attractors."),
                                                  fader (t.testMass, "torsionTestMass", "Test mass (kg)",
                                                         "Set the mass of each of the two small lead spheres. This changes the inertia as well as their attraction."))
                                           .onlyWhen (apparatus),
                                       faderPair (fader (t.arm, "torsionArm", "Half arm (m)", "Set the distance from the torsion fibre to either small test sphere."),
                                                  fader (t.beamMass, "torsionBeamMass", "Beam mass (kg)",
                                                         "Set the mass of the uniform beam contributing to its rotational inertia."))
                                           .onlyWhen (apparatus),
                                       faderPair (fader (t.poleX, "torsionPoleX", "Attractor x (m)",
                                                         "Set the positive-side attractor's horizontal location. The other attractor moves symmetrically."),
                                                  fader (t.poleY, "torsionPoleY", "Gap (m)",
                                                         "Set the lateral spacing between each large attractor and the beam. The model enforces clearance between the spheres."))
                                           .onlyWhen (apparatus),
                                       faderPair (fader (t.spring, "torsionSpring", "Fibre (\xc2\xb5Nm/rad)",
                                                         "Set the torsion fibre stiffness. The calibration measures it independently from the free oscillation."),
                                                  fader (t.damping, "torsionDamping", "Damping ratio",
                                                         "Set the relative viscous damping. Three successive turning points yield the decrement and equilibrium centre."))
                                           .onlyWhen (apparatus),
                                       faderPair (fader (t.inputG, "torsionInputG", "Reference G scale",
                                                         "Scale the gravitational constant used by the experiment. Infer it from the captured turning points."),
                                                  fader (t.pluck, "torsionPluck", "Pluck (mrad)",
                                                         "Set the initial beam displacement for calibration and the push from the release button."))
                                           .onlyWhen (apparatus),
                                       faderPair (fader (t.mirror, "torsionMirror", "Optical path (m)", "Set the distance from the rotating mirror to the laser spot detector."),
                                                  fader (t.gate, "torsionGate", "Gate spot (mm)",
                                                         "Place a single optical detector on the laser scale. It reports crossings in both directions independently."))
                                           .onlyWhen (optics),
                                       faderPair (fader (t.clock, "torsionClock", "Simulated s/s",
                                                         "Set the physical time advanced per real second. The displayed periods use physical seconds."),
                                                  fader (t.magnify, "torsionMagnify", "View gain",
                                                         "Magnify the beam's angle in the drawing. The small spheres, forces and optical reading use the true angle."))
                                           .onlyWhen (optics),
                                       buttonRow (boundToggle (t.reveal, "Reveal reference G", "torsionReveal",
                                                               "Show the simulated constant alongside the independently inferred reading."))
                                           .onlyWhen (optics),
                                       gapRow (8).onlyWhen (notCues),
                                       pairRow (26, 5,
                                                commandButton (t.calibrate, "Calibrate fibre",
                                                               "Park both attractors and release the beam to measure its free period and decay. MIDI note 48 does the same.",
                                                               TorsionRoom::calibrateCode),
                                                commandButton (t.pluckBeam, "Pluck beam",
                                                               "Deflect the beam and release it. Other MIDI notes apply a pluck scaled by their velocity.",
                                                               TorsionRoom::releaseCode))
                                           .onlyWhen (notCues),
                                       pairRow (26, 5,
                                                commandButton (t.plus, "Attractors +", "Bring the attractors in on the positive side. MIDI note 50 does the same.",
                                                               TorsionRoom::placePlusCode),
                                                commandButton (t.minus, "Attractors -", "Mirror the attractors to reverse the measured twist. MIDI note 52 does the same.",
                                                               TorsionRoom::placeMinusCode))
                                           .onlyWhen (notCues) };
        for (auto& cue : eventSwitchRows (196, 204))
            rows.push_back (std::move (cue).onlyWhen (cues));
        panels.push_back ({ TorsionRoom::index, std::move (rows), {}, {} });
    }
    {
        const auto orbit = onPage (RocheRoom::index, 0), cues = onPage (RocheRoom::index, 1);
        std::vector<ControlRow> rows {
            togglePair25 (pageTab (RocheRoom::index, 0, roche.orbitTab, "Orbit", "Set the orbit, material response and local view."),
                          pageTab (RocheRoom::index, 1, roche.cuesTab, "Cues", "Switch the impact, breakup and detector cues independently.")),
        };
        for (auto& cue : eventSwitchRows (kindNumber (RocheRoom::firstKind), kindNumber (RocheRoom::lastKind)))
            rows.push_back (std::move (cue).onlyWhen (cues));
        for (auto& orbitRow : std::vector<ControlRow> {
                 faderPair (fader (roche.distance, "rocheDistance", "Orbit (R)",
                                   "Set the orbit radius in primary radii and start a new aggregate. You can drag the moon on the orbit dial."),
                            fader (roche.density, "rocheDensity", "Density ratio",
                                   "Set the satellite to primary density ratio. This changes the self-gravity and the two reference radii.")),
                 faderPair (fader (roche.cohesion, "rocheCohesion", "Cohesion",
                                   "Add breakable tensile links between neighbouring grains. Zero gives a loose aggregate."),
                            fader (roche.damping, "rocheDamping", "Contact damping",
                                   "Set how much radial relative motion is lost when neighbouring grains are compressed.")),
                 faderPair (fader (roche.spin, "rocheSpin", "Initial spin", "Set the aggregate's initial spin relative to the rotating orbit frame."),
                            fader (roche.kick, "rocheKick", "Impulse",
                                   "Set the magnitude of a disturbance at the clicked sector. MIDI note class chooses the sector and velocity scales the impulse.")),
                 faderPair (fader (roche.gate, "rocheGate", "Gate / Hill radius",
                                   "Place two symmetric radial detectors relative to the nominal Hill radius. Drag either gate in the view."),
                            fader (roche.clock, "rocheClock", "Local clock",
                                   "Set normalized time per real second. The solver limits the total number of substeps at high global speeds.")),
                 faderRow (fader (roche.zoom, "rocheZoom", "Local zoom", "Zoom the grain and fragment view around the tracked central grain.")),
                 gapRow (5),
                 togglePair25 (button (roche.loose, "Loose", "Use an aggregate held together by self-gravity and contacts.")
                                   .clicked ([this] { writeAsGesture ("rocheCohesion", 0.0f); }),
                               button (roche.bonded, "Bonded", "Compare the same orbit with strong cohesive bonds.")
                                   .clicked ([this] { writeAsGesture ("rocheCohesion", 0.85f); })),
                 togglePair25 (boundToggle (roche.bonds, "Show bonds", "rocheBonds", "Show unbroken cohesive links when cohesion is active."),
                               boundToggle (roche.traces, "Show trails", "rocheTraces", "Trace the most recent paths in the rotating frame.")) })
            rows.push_back (std::move (orbitRow).onlyWhen (orbit));
        rows.push_back (buttonRow (commandButton (roche.disturb, "Disturb aggregate",
                                                  "Kick one sector of the aggregate. Left-click any sector for an outward kick and right-click for an inward kick.", 0)));
        panels.push_back ({ RocheRoom::index, std::move (rows), {}, {} });
    }
    {
        constexpr int room = JunctionRoom::index;
        auto& j = junction;
        const auto drive = onPage (room, 0), circuit = onPage (room, 1), cues = onPage (room, 2);
        const auto notCues = [cues] { return ! cues(); };
        std::vector<ControlRow> rows {
            panelRows::pageTabs ({ pageTab (room, 0, j.driveTab, "Drive", "Set the bias, microwave and current pulses."),
                        pageTab (room, 1, j.circuitTab, "Circuit", "Set the physical units and readout options."),
                        pageTab (room, 2, j.cuesTab, "Cues", "Switch the eight sonification events independently.") })
                .then (7),
            faderPair (fader (j.bias, "junctionBias", "DC bias",
                              "Set the DC current in units of the junction's critical current. With the sweep on, this is its centre."),
                       fader (j.rf, "junctionRf", "Microwave level",
                              "Set the sinusoidal microwave current amplitude in units of the critical current. Zero removes the drive."))
                .onlyWhen (drive),
            faderPair (fader (j.frequency, "junctionFrequency", "RF frequency",
                              "Set the microwave frequency as a fraction of the characteristic Josephson frequency."),
                       fader (j.beta, "junctionBeta", "McCumber beta",
                              "Set the dimensionless capacitive inertia. Larger values allow hysteresis and longer transients."))
                .onlyWhen (drive),
            faderPair (fader (j.pulse, "junctionPulse", "Pulse current",
                              "Set the starting amplitude of a decaying current pulse. MIDI velocity scales it."),
                       fader (j.clock, "junctionClock", "Local clock", "Set normalized Josephson time per real second. This changes sonification timing."))
                .onlyWhen (drive),
            faderPair (fader (j.sweepSpan, "junctionSweepSpan", "Sweep span",
                              "Set the amplitude of the triangular bias sweep on either side of the centre current."),
                       fader (j.sweepPeriod, "junctionSweepPeriod", "Sweep period",
                              "Set the physical model time needed for one full upward and downward scan."))
                .onlyWhen (drive),
            buttonRow (boundToggle (j.sweep, "Sweep DC bias", "junctionSweep",
                                    "Scan the current through the critical value and any driven voltage steps."))
                .onlyWhen (drive),
            faderPair (fader (j.ic, "junctionIc", "Critical I (\xc2\xb5" "A)",
                              "Set the physical critical current used in the voltage and frequency conversions."),
                       fader (j.resistance, "junctionResistance", "Shunt R (ohms)",
                              "Set the shunt resistance. The characteristic voltage is critical current times resistance."))
                .onlyWhen (circuit),
            faderPair (fader (j.gate, "junctionGate", "Voltage gate",
                              "Set the magnitude of averaged normalized voltage at which two independent crossing cues are sent."),
                       fader (j.traceSpan, "junctionTraceSpan", "Trace time span",
                              "Set the length of junction history shown on the time trace and current-voltage plot."))
                .onlyWhen (circuit),
            buttonRow (boundToggle (j.display, "Show current-voltage plot", "junctionDisplay",
                                    "Plot the observed average voltage against the bias current. Drag in this view to set the manual bias."))
                .onlyWhen (circuit),
            gapRow (4).onlyWhen (notCues),
            pairRow (26, 0, commandButton (j.positive, "Positive pulse", "Inject positive current. MIDI notes from middle C upward do the same.", 64),
                     commandButton (j.negative, "Negative pulse", "Inject negative current. MIDI notes below middle C do the same.", 65))
                .onlyWhen (notCues),
        };
        for (auto& r : eventSwitchRows (kindNumber (JunctionRoom::firstKind), kindNumber (JunctionRoom::lastKind)))
            rows.push_back (std::move (r).onlyWhen (cues));
        panels.push_back ({ room, std::move (rows), {}, {} });
    }
    {
        // The tabs come from one table: caption and sentence, the page in table order.
        auto tabButtons = pageTabButtons (PaulRoom::index, paul.tabs,
                                          { { "Field", "Tune the quadrupole and display the RF samples." },
                                            { "Ions", "Set the three masses, selected ion and detector positions." },
                                            { "Cues", "Choose the seven sound events independently." } });
        const auto field = onPage (PaulRoom::index, 0), ions = onPage (PaulRoom::index, 1), cues = onPage (PaulRoom::index, 2);
        const auto notCues = [cues] { return ! cues(); };
        const char* massTip = "Set the ion's mass in atomic mass units. Each ion carries the same positive elementary charge.";
        auto rows = std::vector<ControlRow> {
            panelRows::pageTabs (std::move (tabButtons)).then (7),
            faderPair (fader (paul.drive, "paulDrive", "RF peak (V)", "Set the alternating quadrupole voltage. The three Mathieu q values scale directly with this amplitude."),
                       fader (paul.bias, "paulBias", "DC bias (V)", "Set the constant quadrupole bias, which focuses one radial axis while defocusing the other."))
                .onlyWhen (field),
            faderPair (fader (paul.frequency, "paulFrequency", "RF source (MHz)",
                              "Set the physical driving frequency. Increasing it reduces both Mathieu coefficients in proportion to the inverse square."),
                       fader (paul.radius, "paulRadius", "Radius (mm)", "Set the characteristic size of the field and the normalized detection aperture."))
                .onlyWhen (field),
            faderPair (fader (paul.rate, "paulRate", "Played cycles/s",
                              "Slow down or speed up the observed RF cycles and their notes without changing the physical frequency."),
                       fader (paul.kick, "paulKick", "Launch velocity", "Scale the starting velocity. Drag farther in the chamber to increase it, or use MIDI velocity."))
                .onlyWhen (field),
            buttonRow (boundToggle (paul.strobe, "Show RF samples", "paulStrobe",
                                    "Show a ring for each ion position sampled at the same phase of the RF drive, alongside the continuous trajectory."))
                .onlyWhen (field),
            faderPair (fader (paul.massA, "paulMassA", "Mass A (u)", massTip), fader (paul.massB, "paulMassB", "Mass B (u)", massTip)).onlyWhen (ions),
            faderRow (fader (paul.massC, "paulMassC", "Mass C (u)", massTip)).onlyWhen (ions),
            faderPair (fader (paul.gateX, "paulGateX", "X gate / radius", "Move the vertical detector. Each ion crossing its X coordinate can play a separate note."),
                       fader (paul.gateY, "paulGateY", "Y gate / radius", "Move the horizontal detector. Each ion crossing its Y coordinate can play a separate note."))
                .onlyWhen (ions),
            chooserRow (withTooltip (chooser (paul.species, "paulSpecies", "Selected ion"),
                                     "Choose the mass launched by the mouse. Consecutive MIDI keys address A, B and C and repeat."))
                .onlyWhen (ions),
            pairRow (26, 0, commandButton (paul.launch, "Launch ion", "Re-launch the selected ion from its reference starting position.", 0),
                     commandButton (paul.launchAll, "Launch all", "Re-launch the three masses together in the current electric field.", 96))
                .onlyWhen (notCues),
        };
        for (auto& r : eventSwitchRows (kindNumber (PaulRoom::firstKind), kindNumber (PaulRoom::lastKind)))
            rows.push_back (std::move (r).onlyWhen (cues));
        panels.push_back ({ PaulRoom::index, std::move (rows), {}, {} });
    }
    {
        auto& c = jet;
        auto tabButtons = pageTabButtons (JetRoom::index, c.tabs,
                                          { { "Fluid", "Set fluid properties and the playback clock." },
                                            { "Seed", "Choose the starting wavelength and impulse." },
                                            { "Probes", "Set individual optical probes and radius gates." },
                                            { "Cues", "Choose or mute each of the seven sound events independently." } });
        const auto fluid = onPage (JetRoom::index, 0), seed = onPage (JetRoom::index, 1), probes = onPage (JetRoom::index, 2), cues = onPage (JetRoom::index, 3);
        const auto notCues = [cues] { return ! cues(); };
        auto rows = std::vector<ControlRow> {
            panelRows::pageTabs (std::move (tabButtons)).then (7),
            faderPair (fader (c.radius, "jetRadius", "Radius (mm)", "Set the unperturbed radius and restart the same wave in the new liquid geometry."),
                       fader (c.density, "jetDensity", "Density (kg/m\xc2\xb3)", "Set the liquid density. It changes the physical capillary time and restarts the run."))
                .onlyWhen (fluid),
            faderPair (fader (c.tension, "jetTension", "Tension (mN/m)", "Set the surface tension and restart. Greater tension speeds up the physical capillary response."),
                       fader (c.viscosity, "jetViscosity", "Viscosity (mPa s)", "Set dynamic viscosity and restart. Compare how a more viscous fluid delays neck growth."))
                .onlyWhen (fluid),
            faderPair (fader (c.length, "jetLength", "Span / radius", "Set the repeating segment's length in jet radii. This changes the wavelength of every seed mode."),
                       fader (c.clock, "jetClock", "Cap. times/s", "Control playback speed in capillary time units per real second."))
                .onlyWhen (fluid),
            chooserRow (withTooltip (chooser (c.mode, "jetMode", "Seed wavelength"),
                                     "Set the number of waves within the periodic span. Middle C and the following semitones select the same modes."))
                .onlyWhen (seed),
            faderPair (fader (c.amplitude, "jetAmplitude", "Seed size / radius", "Choose the starting amplitude of the periodic radius disturbance."),
                       fader (c.phase, "jetPhase", "Seed phase (turns)", "Shift the initial crest location through one full wave cycle."))
                .onlyWhen (seed),
            faderRow (fader (c.pulse, "jetPulse", "Impulse", "Set the size of the localized axial-velocity impulse added by a click or lower MIDI note."))
                .onlyWhen (seed),
            faderPair (fader (c.probeA, "jetProbeA", "Probe A position", "Move probe A along the periodic cell. It tracks crossings of the undisturbed radius."),
                       fader (c.probeB, "jetProbeB", "Probe B position", "Move probe B along the periodic cell. It tracks crossings of the undisturbed radius."))
                .onlyWhen (probes),
            faderPair (fader (c.neck, "jetNeck", "Neck / radius",
                              "Choose how thin the neck must become to trigger its detector. The simulation has a separate fixed limit at 0.21 of the starting radius."),
                       fader (c.bulge, "jetBulge", "Bulge / radius", "Choose how large a bulge must become to trigger its detector."))
                .onlyWhen (probes),
            pairRow (26, 0, commandButton (c.seedWave, "Seed wave", "Create the selected periodic disturbance and return the time trace to zero.", 128),
                     commandButton (c.uniform, "Uniform jet", "Start from a uniform cylinder. Click inside the liquid to see how a local disturbance changes it.", 129))
                .onlyWhen (notCues),
        };
        for (auto& r : eventSwitchRows (kindNumber (JetRoom::firstKind), kindNumber (JetRoom::lastKind)))
            rows.push_back (std::move (r).onlyWhen (cues));
        panels.push_back ({ JetRoom::index, std::move (rows), {}, {} });
    }
    {
        constexpr int room = EchoRoom::index;
        auto& c = echo;
        const auto pulses = onPage (room, 0), sample = onPage (room, 1), signal = onPage (room, 2), cues = onPage (room, 3);
        const auto notCues = [cues] { return ! cues(); };
        auto tabButtons = pageTabButtons (room, c.tabs,
                                          { { "Pulses", "Choose the programmed or manual RF pulses." },
                                            { "Sample", "Set the field, static spread and relaxation." },
                                            { "Signal", "Set the transverse threshold and receiver sound." },
                                            { "Cues", "Switch the five physical event cues independently." } });
        std::vector<ControlRow> rows {
            panelRows::pageTabs (std::move (tabButtons)).then (7),
            faderRow (fader (c.cueGain, "echoCueGain", "Cue level (dB)",
                             "Set the output level of the enabled Spin Echo event sounds. Receiver level controls the I/Q signal."))
                .onlyWhen (cues),
            chooserRow (withTooltip (chooser (c.protocol, "echoProtocol", "Pulse program"),
                                     "Compare free induction, a single echo, an echo train or manually timed pulses."))
                .onlyWhen (pulses),
            chooserRow (withTooltip (chooser (c.keyboard, "echoKeyboardMode", "MIDI keyboard"),
                                     "Pitched echoes gives each key a separate spin ensemble at that note. Pulse commands maps C, D, E and F to sequence, "
                                     "tip, refocus and equilibrium."))
                .onlyWhen (pulses),
            faderPair (fader (c.interval, "echoInterval", "Interval (ms)",
                              "Set the separation from excitation to the first refocusing pulse of the next run. An ideal echo appears at twice this time."),
                       fader (c.count, "echoCount", "Train echoes", "Set the number of refocusing pulses in an echo train."))
                .onlyWhen (pulses),
            faderPair (fader (c.flip, "echoFlip", "Excitation flip", "Set the flip angle of the excitation pulse in degrees."),
                       fader (c.invert, "echoInvert", "Refocus flip",
                              "Set the flip angle of a refocusing pulse in degrees. Compare the ideal 180-degree pulse with imperfect refocusing."))
                .onlyWhen (pulses),
            faderPair (fader (c.phase, "echoPhase", "Excitation axis", "Rotate the excitation axis in the transverse plane in degrees."),
                       fader (c.refocusPhase, "echoRefocusPhase", "Refocus axis",
                              "Rotate the refocusing direction in the transverse plane. It defaults to a quarter turn from the excitation axis."))
                .onlyWhen (pulses),
            faderPair (fader (c.field, "echoField", "Main field (T)", "Set the static field B0 and its physical proton Larmor frequency."),
                       fader (c.offset, "echoOffset", "Detuning (Hz)",
                              "Move the centre of the rotating-frame frequency distribution. The rail beside the spins controls the same parameter."))
                .onlyWhen (sample),
            faderPair (fader (c.t1, "echoT1", "T1 (ms)", "Control how quickly the longitudinal magnetization returns to thermal equilibrium."),
                       fader (c.t2, "echoT2", "T2 (ms)", "Control irreversible transverse decay. The effective T2 is limited to twice T1."))
                .onlyWhen (sample),
            faderPair (fader (c.spread, "echoSpread", "Spread (Hz)",
                              "Set the standard deviation of the Gaussian static detunings. Zero gives a homogeneous field."),
                       fader (c.clock, "echoClock", "Played time",
                              "Set simulated seconds per second. Slow the ensemble to watch the individual packets dephase and rephase."))
                .onlyWhen (sample),
            faderPair (fader (c.carrier, "echoCarrier", "Carrier (Hz)",
                              "Set the manual receiver carrier. In Pitched echoes, 330 Hz keeps standard MIDI tuning and other values transpose the whole "
                              "keyboard."),
                       fader (c.gain, "echoGain", "Receiver level", "Set the receiver gain independently of the MIDI and instrument cues."))
                .onlyWhen (signal),
            faderRow (fader (c.gate, "echoGate", "Signal gate",
                             "Set the transverse magnetization threshold for the separate rising and falling sound events."))
                .onlyWhen (signal),
            buttonRow (boundToggle (c.receive, "Hear I/Q receiver", "echoReceive",
                                    "Hear the measured transverse ensemble signal shifted into the audible range. This is independent of the event cues."))
                .onlyWhen (signal),
            buttonRow (boundToggle (c.compensate, "Keep detuning audible", "echoCompensate",
                                    "Keep the mean detuning audible in hertz as playback slows. The echo envelope and pulse timing continue at the selected "
                                    "speed. Switch off for the original time-scaled I/Q signal."))
                .onlyWhen (signal),
            buttonRow (boundToggle (c.lift, "Lift weak echoes", "echoLift",
                                    "Lift quiet returns in Single echo and Echo train. Echoes still decay, and the graph shows the physical signal. Switch off "
                                    "for the original receiver dynamics."))
                .onlyWhen (signal),
            buttonRow (boundToggle (c.fieldPitch, "Hear B0 as pitch", "echoFieldPitch",
                                    "Map changes in the main magnetic field to an audible register. With this off the receiver uses the selected carrier and "
                                    "rotating-frame detuning."))
                .onlyWhen (signal),
            pairRow (26, 4,
                     commandButton (c.run, "Run sequence", "Run the selected pulse program on the main ensemble. MIDI C does this in Pulse commands mode.",
                                    EchoRoom::programCode),
                     commandButton (c.equilibrium, "Equilibrium", "Return all ensembles to equilibrium. MIDI F does this in Pulse commands mode.",
                                    EchoRoom::resetCode))
                .onlyWhen (notCues),
            pairRow (26, 0,
                     commandButton (c.tip, "Tip", "Excite the main ensemble immediately. MIDI D does this in Pulse commands mode.", EchoRoom::exciteCode),
                     commandButton (c.refocus, "Refocus", "Refocus the main ensemble immediately. MIDI E does this in Pulse commands mode.",
                                    EchoRoom::refocusCode))
                .onlyWhen (notCues),
        };
        for (auto& r : eventSwitchRows (kindNumber (EchoRoom::firstKind), kindNumber (EchoRoom::lastKind)))
            rows.push_back (std::move (r).onlyWhen (cues));
        panels.push_back ({ room, std::move (rows), {}, {} });
    }
    {
        auto& c = canal;
        const auto water = onPage (CanalRoom::index, 0), waves = onPage (CanalRoom::index, 1), gauges = onPage (CanalRoom::index, 2),
                   cues = onPage (CanalRoom::index, 3);
        const auto notCues = [cues] { return ! cues(); };
        auto tabButtons = pageTabButtons (CanalRoom::index, c.tabs,
                                          { { "Water", "Set the depth, gravity and moving frame." },
                                            { "Waves", "Adjust the incoming solitons." },
                                            { "Gauges", "Set both wave gauges and their shared elevation gate." },
                                            { "Cues", "Select the seven sound events independently." } });
        auto cueRows = eventSwitchRows (239, 245);
        for (auto& r : cueRows)
            r = std::move (r).onlyWhen (cues);
        const char* heightTip = "Set this wave's incoming height relative to the water depth. A taller wave is narrower and faster.";
        const char* startTip = "Set the incoming centre in water depths. Drag the corresponding handle below the water surface.";
        panels.push_back (
            { CanalRoom::index,
              joined ({ panelRows::pageTabs (std::move (tabButtons)).then (7),
                        faderPair (fader (c.depth, "canalDepth", "Depth (m)",
                                          "Set the still-water depth. The physical speed of a small wave is the square root of gravity times depth."),
                                   fader (c.gravity, "canalGravity", "Gravity (m/s\xc2\xb2)",
                                          "Set the gravitational acceleration used for physical speed and time."))
                            .onlyWhen (water),
                        faderPair (fader (c.span, "canalSpan", "Visible span",
                                          "Choose the visible channel length in water depths. The exact solution extends beyond the view."),
                                   fader (c.clock, "canalClock", "Local clock", "Set the number of shallow-water time units played per real second."))
                            .onlyWhen (water),
                        faderRow (fader (c.drift, "canalDrift", "Frame drift",
                                         "Set the moving frame's additional speed relative to the small-wave speed. Both gauges move with this frame."))
                            .onlyWhen (water),
                        buttonRow (boundToggle (c.reference, "Show free profiles", "canalReference",
                                                "Overlay the sum of the incoming profiles extrapolated independently, so their phase offsets are visible after an encounter."))
                            .onlyWhen (water),
                        buttonRow (boundToggle (c.loop, "Repeat encounter", "canalLoop",
                                                "Start a new pass automatically after the last encounter and its outgoing wave motion."))
                            .onlyWhen (water),
                        faderRow (fader (c.count, "canalCount", "Waves",
                                         "Select up to three waves. Two inputs with exactly the same height share one soliton speed."))
                            .onlyWhen (waves),
                        faderPair (fader (c.heightA, "canalHeightA", "A height / depth", heightTip), fader (c.startA, "canalStartA", "A start", startTip))
                            .onlyWhen (waves),
                        faderPair (fader (c.heightB, "canalHeightB", "B height / depth", heightTip), fader (c.startB, "canalStartB", "B start", startTip))
                            .onlyWhen (waves),
                        faderPair (fader (c.heightC, "canalHeightC", "C height / depth", heightTip), fader (c.startC, "canalStartC", "C start", startTip))
                            .onlyWhen (waves),
                        faderPair (fader (c.gateA, "canalGateA", "Gauge A", "Set the position of the first wave-height gauge in the moving frame."),
                                   fader (c.gateB, "canalGateB", "Gauge B", "Set the position of the second wave-height gauge in the moving frame."))
                            .onlyWhen (gauges),
                        faderRow (fader (c.level, "canalThreshold", "Level / depth",
                                         "Set the water elevation at which each gauge makes an independent sound when crossed upward."))
                            .onlyWhen (gauges),
                        pairRow (26, 0,
                                 commandButton (c.launch, "Launch",
                                                "Launch the selected waves from their incoming positions. A MIDI note plays the same launch at its own pitch.", 160),
                                 commandButton (c.home, "Return to start", "Show the initial profiles and wait for Launch.", 161))
                            .onlyWhen (notCues) },
                      std::move (cueRows)),
              {},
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
    // The ring Faders follow "Edit ring", with their own readouts.
    rebindRingFader();
    wireHarpRatio();
    // The preset follows the gravity Fader after its readout.
    cycloid.gravity.slider.onValueChange = [this, readout = cycloid.gravity.slider.onValueChange]
    {
        if (readout)
            readout();
        followGravityPreset();
    };
    followGravityPreset();
    for (size_t i = 0; i < latitudePresets.size(); ++i)
        foucault.presets[i].setTooltip ("Set the latitude to " + juce::String (latitudePresets[i].caption) + ".");
    // Captions beyond ASCII, after the binder's.
    for (const auto& [fader, caption] : { std::pair<Fader*, const char*> { &foucault.latitude, "Latitude (\xc2\xb0)" },
                                          { &faraday.moment, "Dipole moment (A\xc2\xb7m\xc2\xb2)" },
                                          { &faraday.resistance, "Resistance (\xce\xa9)" } })
    {
        const auto text = juce::String (juce::CharPointer_UTF8 (caption));
        fader->caption.setText (text, juce::dontSendNotification);
        fader->slider.setName (text);
    }
    // The note Fader's readout takes its own sentence, after the binder's.
    solar.note.readout.setTooltip (juce::CharPointer_UTF8 ("Enter MIDI 0\xe2\x80\x93" "127, -1 for Auto or -2 for Off."));
    // Captions the table's plain text cannot carry.
    crystal.irradiance.caption.setText (juce::CharPointer_UTF8 ("GW/cm\xc2\xb2"), juce::dontSendNotification);
    oil.radius.caption.setText (juce::CharPointer_UTF8 ("Radius (\xc2\xb5m)"), juce::dontSendNotification);
    oil.viscosity.caption.setText (juce::CharPointer_UTF8 ("Air (\xc2\xb5Pa\xc2\xb7s)"), juce::dontSendNotification);
    // The binder takes captions as ASCII; the solar symbol comes after it.
    gravlens.mass.caption.setText (juce::CharPointer_UTF8 ("Mass (M\xe2\x98\x89)"), juce::dontSendNotification);
    decay.halfLife.caption.setText (juce::CharPointer_UTF8 ("Parent t\xc2\xbd (s)"), juce::dontSendNotification);
}

void Editor::ExperimentPages::setChooserTooltips()
{
    photo.cathode.box.setTooltip ("The work functions are representative values. Custom lets you set any work function in the supported range.");
    photo.spectrum.box.setTooltip ("Compare a single maximum energy with a uniform range of emission energies beneath that maximum.");
}

void Editor::ExperimentPages::buildRoutingPage()
{
    using namespace panelRows;
    auto& lab = *e.particleLabPages;
    auto& routing = *e.eventRouting;
    const auto live = [this] { return hasLiveSound (selectedRoom()); };
    routingRows = joined (joined ({ leading (52, 64, 7, placed (lab.rootKey), placed (lab.scale)) }, routing.roomRows()),
                          { gapRow (5),
                            pair (52, 7, placed (routing.timing), placed (liveSound.cueDensity)),
                            faderPair (placed (lab.level), placed (lab.decay)),
                            faderRow (placed (liveSound.level)).onlyWhen (live),
                            buttonRow (placed (liveSound.tune)).onlyWhen (live),
                            chooserRow (placed (lab.instrument)) });
}

void Editor::ExperimentPages::buildLiveSound()
{
    buildControl (e.binder,
                  boundToggle (liveSound.toggle, "Live sound", "workshopListen",
                               "Listen to the measured quantity as a changing tone. Set its level in Routing. Event sounds have their own switches."),
                  liveSound.attachments);
    liveSound.reading.setFont (makeFont (12.0f, juce::Font::plain));
    liveSound.reading.setTooltip ("The left number is a physical reading. The right number is the audible pitch. Other readings from the "
                                  "same model can also affect the tone.");
    e.addChildComponent (liveSound.reading);
    const ControlEntry rest[] {
        fader (liveSound.level, "workshopListenGain", "Live sound level"),
        chooser (liveSound.cueDensity, "workshopCueDensity", "Cue density",
                 "Balanced spaces frequent cues and shortens their tails in dense rooms. Full rate plays every enabled event."),
        boundToggle (liveSound.tune, "Tune live sound", "workshopTuneLive",
                     "Snap the Live sound pitch to the selected scale or the incoming chord. The simulation and its measurements use the same physics."),
    };
    for (const auto& entry : rest)
        buildControl (e.binder, entry, liveSound.attachments);
}

bool Editor::ExperimentPages::hasLiveSound (int room)
{
    return room >= 0 && room < roomCount && liveSoundMeasurement (room) != nullptr;
}

ControlEntry Editor::ExperimentPages::commandButton (juce::TextButton& b, const char* text, const char* tooltip, int code, float x)
{
    return button (b, text, tooltip).clicked ([this, code, x] { postRoomCommand (code, x); });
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

std::vector<ControlEntry> Editor::ExperimentPages::pageTabButtons (int room, std::span<juce::TextButton> buttons,
                                                                   std::initializer_list<TabText> pages)
{
    jassert (pages.size() == buttons.size());
    std::vector<ControlEntry> entries;
    int page = 0;
    for (const auto& tab : pages)
    {
        entries.push_back (pageTab (room, page, buttons[(size_t) page], tab.caption, tab.tooltip));
        ++page;
    }
    return entries;
}

std::function<bool()> Editor::ExperimentPages::onPage (int room, int page) const
{
    return [this, room, page] { return pageIndex[(size_t) room] == page; };
}

std::vector<ControlRow> Editor::ExperimentPages::eventSwitchRows (int firstKind, int lastKind) const
{
    std::vector<ControlRow> rows { gapRow (6) };
    for (int kind = firstKind; kind <= lastKind; ++kind)
        rows.push_back (row (27, placed (e.eventSwitches[(size_t) kind])).then (6));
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
    if (hasLiveSound (selectedRoom()))
    {
        show (liveSound.toggle, g.liveSound);
        show (liveSound.reading, g.liveSoundReading);
    }

    show (controlsTab, g.controlsTab);
    controlsTab.setToggleState (! routingShown, juce::dontSendNotification);
    show (routingTab, g.routingTab);
    routingTab.setToggleState (routingShown, juce::dontSendNotification);
    show (lab.audioButton, g.audio);
    show (lab.midiButton, g.midi);

    // The rows flow down the content area and scroll where they run past it.
    auto& scroll = *e.columnScroll;
    if (routingShown)
    {
        e.fillEventTypeChoices();
        scroll.begin (g.content, &routingRows);
        scroll.layout (routingRows, panelRows::single);
        scroll.end();
        return;
    }

    // Items 2 and 3 are Rhythm and Mechanics; Optics stands for any item without a panel of its
    // own, and for none.
    const int room = selectedRoom();
    if (room == MechanicsRoom::index)
    {
        const int id = mechanismShown();
        mechanics.firstLength.caption.setText (id == 4 ? "Shared length (m)" : id == 3 ? "First length (m)" : "Base length (m)",
                                               juce::dontSendNotification);
    }
    const auto* panel = panelOf (room);
    if (panel == nullptr && room != 1 && room != 2)
        panel = panelOf (OpticsRoom::index);
    if (panel != nullptr)
    {
        for (const auto& tab : pageTabs)
            if (tab.room == panel->room)
                tab.button->setToggleState (pageIndex[(size_t) tab.room] == tab.page, juce::dontSendNotification);
        scroll.begin (g.content, panel, pageIndex[(size_t) panel->room]);
        scroll.layout (panel->rows, panelRows::single);
        scroll.end();
        for (const auto& rule : panel->enabled)
            rule.control->setEnabled (rule.condition());
    }
}

void Editor::ExperimentPages::syncLiveSound (bool replayChanged)
{
    const bool replaying = e.replaying;
    for (juce::Component* c : { (juce::Component*) &liveSound.toggle, (juce::Component*) &liveSound.level.slider,
                                (juce::Component*) &liveSound.tune, (juce::Component*) &liveSound.cueDensity.box,
                                (juce::Component*) &e.eventRouting->note.slider, (juce::Component*) &solar.note.slider })
        c->setEnabled (! replaying);
    if (! liveSound.level.readout.isBeingEdited())
        liveSound.level.showReadout (streamNumber (e.rawValue ("workshopListenGain") * 100.0) + "%");

    if (! liveSound.reading.isVisible())
        return;
    const auto& snapshot = e.shownSnapshot;
    const int room = selectedRoom();
    const auto* row = liveSoundMeasurement (replaying ? snapshot.labModel.room : room);
    if (replaying)
        liveSound.toggle.setToggleState (snapshot.liveMeasurementShown != 0, juce::dontSendNotification);
    else if (replayChanged)
        liveSound.toggle.setToggleState (e.rawValue ("workshopListen") >= 0.5f, juce::dontSendNotification);
    if (row == nullptr)
        return;

    juce::String text (row->name);
    if (snapshot.liveMeasurementShown != 0 && (replaying || snapshot.labModel.room == room))
    {
        const double value = snapshot.liveSoundValue;
        text << "   " << juce::String (value, std::abs (value) < 0.1 ? 4 : 2);
        if (*row->unit != 0)
            text << " " << row->unit;
        text << "   /   " << streamNumber (snapshot.liveSoundFrequency) << " Hz";
    }
    liveSound.reading.setText (text, juce::dontSendNotification);
}

void Editor::ExperimentPages::sync()
{
    if (const auto* panel = panelOf (selectedRoom()); panel != nullptr && panel->sync)
        panel->sync();
}

void Editor::ExperimentPages::writeAsGesture (const char* id, float plainValue)
{
    // A whole gesture on every click, also when the value is already there.
    if (auto* parameter = e.findParameter (id))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        parameter->endChangeGesture();
    }
}

void Editor::ExperimentPages::postRoomCommand (int code, float x)
{
    UiCommand command;
    command.type = UiCommandType::roomCommand;
    command.code = code;
    command.x = x;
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

void Editor::ExperimentPages::tuneGapToResonance()
{
    // The controls as shown, so the button agrees with what the user sees.
    TunnelingRoom::Parameters shown;
    shown.E = (float) tunneling.energy.slider.getValue();
    shown.V = (float) tunneling.height.slider.getValue();
    shown.width = (float) tunneling.width.slider.getValue();
    shown.gap = (float) tunneling.gap.slider.getValue();
    shown.m = (float) tunneling.mass.slider.getValue();
    if (const auto gap = TunnelingRoom::resonantGap (shown))
        e.setParameterThroughAttachment ("tunnelGap", (float) *gap);
}

void Editor::ExperimentPages::matchPhase()
{
    const auto angle = CrystalRoom::phaseMatchingAngle (crystal.wavelength.slider.getValue());
    e.setParameterThroughAttachment ("crystalAngle", (float) angle);
}

const std::array<Editor::ExperimentPages::GravityPreset, 13> Editor::ExperimentPages::gravityPresets { {
    { "Earth", 9.81f }, { "Moon", 1.62f }, { "Mars", 3.71f }, { "Mercury", 3.7f }, { "Venus", 8.87f }, { "Jupiter", 24.79f }, { "Saturn", 10.44f },
    { "Uranus", 8.87f }, { "Neptune", 11.15f }, { "Pluto", 0.62f }, { "Ceres", 0.27f }, { "Titan", 1.35f }, { "Sun", 274.0f },
} };

void Editor::ExperimentPages::buildGravityPreset()
{
    auto& caption = cycloid.gravityPreset.caption;
    caption.setText ("Gravity preset", juce::dontSendNotification);
    caption.setFont (juce::Font (12.0f, juce::Font::plain));
    auto& box = cycloid.gravityPreset.box;
    box.setName ("Track gravity preset");
    box.setTooltip ("Choose a celestial surface gravity for the track. Edit the gravity value for a custom setting.");
    box.addItem ("Custom", 1);
    for (size_t i = 0; i < gravityPresets.size(); ++i)
        box.addItem (gravityPresets[i].name, (int) i + 2);
    box.onChange = [this]
    {
        const int id = cycloid.gravityPreset.box.getSelectedId();
        if (id >= 2 && id <= (int) gravityPresets.size() + 1)
            if (auto* gravity = e.findParameter ("cycloidGravity"))
            {
                gravity->beginChangeGesture();
                gravity->setValueNotifyingHost (gravity->convertTo0to1 (gravityPresets[(size_t) id - 2].gravity));
                gravity->endChangeGesture();
            }
    };
    e.addChildComponent (caption);
    e.addChildComponent (box);
}

void Editor::ExperimentPages::followGravityPreset()
{
    // Venus and Uranus share 8.87: a selection that still matches stays.
    const auto value = cycloid.gravity.slider.getValue();
    const auto near = [value] (float g) { return std::abs (value - (double) g) < 0.006; };
    auto& box = cycloid.gravityPreset.box;
    const int selected = box.getSelectedId();
    if (selected >= 2 && selected <= (int) gravityPresets.size() + 1 && near (gravityPresets[(size_t) selected - 2].gravity))
        return;
    int id = 1;
    for (size_t i = 0; i < gravityPresets.size() && id == 1; ++i)
        if (near (gravityPresets[i].gravity))
            id = (int) i + 2;
    box.setSelectedId (id, juce::dontSendNotification);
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

void Editor::ExperimentPages::buildMechanismControls()
{
    e.bindCombinedChooser (mechanics.mechanism, "mechanicStyle", "coupledMode", "Mechanism", mechanics.mechanismAttachments);
}

void Editor::ExperimentPages::wireHarpRatio()
{
    auto& m = mechanics;
    auto& ratio = m.ratio.slider;
    // Shown as a ratio, written in metres: the ratio slider is attached to nothing.
    m.ratio.attachment.reset();
    ratio.setRange (0.15, 5.84, 0.001);
    ratio.textFromValueFunction = [] (double v) { return juce::String (v, 3); };
    if (auto* second = e.findParameter ("harpSecondLength"))
    {
        m.secondLengthAttachment = makeHarpLengthAttachment (*second, [this] { updateHarpLengthRange(); });
        // A parameter tells its newest listener first: the metres Fader's own attachment is made
        // again after ours, so that the update has the last word over the stored 0.
        m.secondLength.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (e.binder.parameters, "harpSecondLength",
                                                                                                           m.secondLength.slider);
        ratio.onDragStart = [this] { mechanics.secondLengthAttachment->beginGesture(); };
        ratio.onDragEnd = [this] { mechanics.secondLengthAttachment->endGesture(); };
        ratio.onValueChange = [this]
        {
            auto& f = mechanics;
            f.secondLengthAttachment->setValueAsPartOfGesture ((float) (f.ratio.slider.getValue() * f.firstLength.slider.getValue()));
            if (! f.ratio.readout.isBeingEdited())
                f.ratio.readout.setText (juce::String (f.ratio.slider.getValue(), 3), juce::dontSendNotification);
        };
    }
    const auto wrap = [] (juce::Slider& slider, std::function<void()> after)
    {
        auto before = slider.onValueChange;
        slider.onValueChange = [before, after]
        {
            if (before)
                before();
            after();
        };
    };
    wrap (m.firstLength.slider, [this] { updateHarpLengthRange(); });
    for (auto* relayout : { &m.links.slider, &m.tracks.slider })
        wrap (*relayout, [this]
        {
            e.resized();
            e.repaint();
        });
    m.secondLength.slider.setTooltip ("Set the second link's length in metres. A zero setting uses the original linked length from older projects.");
    updateHarpLengthRange();
}

void Editor::ExperimentPages::updateHarpLengthRange()
{
    auto& m = mechanics;
    const double first = m.firstLength.slider.getValue();
    if (! (first > 0.0))
        return;
    // The parameter's own value: the raw value the audio thread reads follows only after every
    // listener has heard the change.
    const auto* parameter = e.findParameter ("harpSecondLength");
    const double stored = parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0;
    const double second = stored > 0.0 ? juce::jmax (stored, 0.18) : (m.spread.slider.getValue() + 1.0) * first;
    m.ratio.slider.setRange (0.18 / first, 2.45 / first, 0.001);
    m.ratio.slider.setValue (second / first, juce::dontSendNotification);
    m.secondLength.slider.setValue (second, juce::dontSendNotification);
    if (! m.ratio.readout.isBeingEdited())
        m.ratio.readout.setText (juce::String (second / first, 3), juce::dontSendNotification);
    if (! m.secondLength.readout.isBeingEdited())
        m.secondLength.readout.setText (juce::String (second, 3), juce::dontSendNotification);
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

void Editor::ExperimentPages::buildRhythmControls()
{
    e.bindCombinedChooser (rhythm.pattern, "rhythmStyle", "rhythmExtended", "Pattern", rhythm.patternChoice);
    bindSlotToggle (2, rhythm.sync, "DAW sync", "rhythmSync");
    rhythm.sync.setTooltip ("Select DAW sync.");

    auto& caption = rhythm.editRing.caption;
    caption.setText ("Edit ring", juce::dontSendNotification);
    caption.setFont (juce::Font (12.0f, juce::Font::plain));
    auto& box = rhythm.editRing.box;
    box.setName ("Edit ring");
    box.setTooltip ("Select which ring the pulses, note and phase controls edit.");
    box.addItem ("A  /  Outer", 1);
    box.addItem ("B  /  Middle", 2);
    box.addItem ("C  /  Inner", 3);
    box.setSelectedId (1, juce::dontSendNotification);
    box.onChange = [this] { rebindRingFader(); };
    e.addChildComponent (caption);
    e.addChildComponent (box);
}

void Editor::ExperimentPages::rebindRingFader()
{
    const int ring = juce::jlimit (0, 2, rhythm.editRing.box.getSelectedId() - 1);
    const auto& ids = ringParameters[(size_t) ring];
    const auto attach = [this] (Fader& f, const char* id)
    {
        f.attachment.reset();
        if (e.findParameter (id) != nullptr)
            f.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (e.binder.parameters, id, f.slider);
    };

    attach (rhythm.hits, ids[0]);
    if (rhythm.hits.slider.onValueChange)
        rhythm.hits.slider.onValueChange();

    auto* division = e.findParameter (ids[1]);
    const std::array<std::pair<Fader*, std::function<juce::String (double)>>, 3> faders { {
        { &rhythm.pulses, [division] (double v) { return division != nullptr ? division->getText (division->convertTo0to1 ((float) v), 16) : juce::String (v); } },
        { &rhythm.note, [] (double v) { return juce::MidiMessage::getMidiNoteName (juce::roundToInt (v), true, true, 4); } },
        { &rhythm.phase, [] (double v) { return juce::String (v * 360.0, 0) + juce::String (juce::CharPointer_UTF8 ("\xc2\xb0")); } },
    } };
    for (size_t k = 0; k < faders.size(); ++k)
    {
        auto& f = *faders[k].first;
        attach (f, ids[k + 1]);
        f.slider.textFromValueFunction = faders[k].second;
        if (f.slider.onValueChange)
            f.slider.onValueChange();
    }
}

void Editor::ExperimentPages::loadExampleMelody()
{
    // Through the attachments: values already in place record no gesture.
    e.setParameterThroughAttachment ("rhythmBaseMask", 5.0f);   // the primary beads of rings A and C
    e.setParameterThroughAttachment ("rhythmBeadLimit", 16.0f);
    for (int r = 0; r < 3; ++r)
    {
        e.setParameterThroughAttachment (ringParameters[(size_t) r][3], 0.0f);
        int mask = 0;
        for (size_t k = 0; k < 4; ++k)
        {
            const int p = (16 - exampleMelody[(size_t) r].positions[k]) % 16;
            if (p != 0)
                mask |= 1 << p;
            e.setParameterThroughAttachment ("rhythmBeadNote" + juce::String (r) + "_" + juce::String (p), (float) exampleMelody[(size_t) r].notes[k]);
        }
        e.setParameterThroughAttachment (juce::String ("rhythmBeads") + "ABC"[r], (float) mask);
    }
    postRoomCommand (1);   // the rings start again from the new pattern
}
} // namespace kinetara
