#pragma once

#include "editor/Editor.h"
#include "ui/ControlTable.h"

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace kinetara
{
// The row kinds of the room panels and the routing page, cut from the top of the column.
namespace panelRows
{
    // Captions and readouts 17 px high; a Fader's readout at most 84 px wide, 43 in a pair.
    inline constexpr RowMetrics single { 17, 28, 17, 84, 1, 0 };
    inline constexpr RowMetrics paired { 17, 28, 17, 43, 1, 0 };

    // C: a Chooser, or a label and ComboBox pair.
    inline ControlRow chooserRow (ControlEntry c) { return row (45, std::move (c)).then (7); }
    // F: a Fader.
    inline ControlRow faderRow (ControlEntry f) { return row (36, std::move (f)); }
    // FP: two Faders side by side.
    inline ControlRow faderPair (ControlEntry a, ControlEntry b) { return pair (36, 8, std::move (a), std::move (b)).withMetrics (paired); }
    // B: a button across the column.
    inline ControlRow buttonRow (ControlEntry b) { return row (27, std::move (b)).then (6); }
    // R h/g: two controls side by side in a row of h px, then a gap of g.
    inline ControlRow pairRow (int height, int gapAfter, ControlEntry a, ControlEntry b)
    {
        return pair (height, 6, std::move (a), std::move (b)).then (gapAfter);
    }
    // T24 and T25: toggle pairs; a single toggle takes the row.
    inline ControlRow togglePair24 (ControlEntry a, ControlEntry b) { return pairRow (24, 4, std::move (a), std::move (b)); }
    inline ControlRow toggle24 (ControlEntry a) { return row (24, std::move (a)).then (4); }
    inline ControlRow togglePair25 (ControlEntry a, ControlEntry b) { return pairRow (25, 5, std::move (a), std::move (b)); }
    // P h: preset buttons in even slots.
    inline ControlRow presetRow (int height, std::vector<ControlEntry> buttons) { return slots (height, 4, std::move (buttons)).then (5); }
    // The page tabs of a room with three or four pages.
    inline ControlRow pageTabs (std::vector<ControlEntry> tabButtons) { return tabs (25, 5, std::move (tabButtons)); }
} // namespace panelRows

// The Experiments laboratory: the Room chooser, every room's panel, the routing page, and the
// tabs and buttons that the rooms share. A room's controls and the recipe that places them are
// one row of the room table; a room without a row shows an empty column.
struct Editor::ExperimentPages
{
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    // Builds, after every other control of the editor: the Room chooser, the rooms' panels in
    // room order, the routing page, then the buttons the rooms share.
    explicit ExperimentPages (Editor& editor);
    ~ExperimentPages();

    void buildRoomChooser();
    void buildRoomPanels();
    // The Choosers' own sentences, where a room gives one.
    void setChooserTooltips();
    void buildRoutingPage();
    // "Live sound" and its reading in the take bar, its level, cue density and tuning on the routing page.
    void buildLiveSound();
    // A room with a measured quantity to listen to.
    static bool hasLiveSound (int room);

    // The room the chooser shows, 0 to 43; -1 with nothing selected.
    int selectedRoom() const;
    // Selects the room the parameters make active, without writing any; lays out once sized.
    void syncRoomChooser();
    // Writes the room parameters for the chosen item.
    void roomChosen();

    // The column, the take-strip buttons and the tabs of the Experiments laboratory (all hidden before).
    void layout (const geometry::ExperimentsGeometry& geometry);
    // The tick's room-specific enabling, for the room shown.
    void sync();
    // Every tick: the live-sound controls enabled outside a replay, and the reading of the room
    // shown (during a replay, of the recorded room).
    void syncLiveSound (bool replayChanged);

    // Code N, and for the buttons that inject at an inlet its x.
    void postRoomCommand (int code, float x = 0.0f);
    // Begins, writes and ends a gesture on the parameter.
    void writeAsGesture (const char* id, float plainValue);
    void setCriticalResistance();
    void setStoppingVoltage();
    // Writes the resonant gap nearest to the present one, when one lies in the gap's range.
    void tuneGapToResonance();
    void matchPhase();
    void alignStar();
    // The Solar System's note Fader follows the celestial-body selector.
    void buildCelestialBodySelector();
    // The track gravities of the preset box, ids 2 to 14 after "Custom".
    struct GravityPreset
    {
        const char* name;
        float gravity;
    };
    static const std::array<GravityPreset, 13> gravityPresets;
    void rebindOrbitalNote();
    // The Rhythm laboratory's own controls: the combined "Pattern" chooser, "Edit ring" and its
    // ring Faders, "DAW sync" and the example melody.
    void buildRhythmControls();
    void rebindRingFader();
    void loadExampleMelody();
    // The laboratories' toggles that the rows place: one of three slots holds each one's attachment.
    void bindSlotToggle (int slot, juce::TextButton& button, const char* caption, const char* id);

    // A control enabled only while its condition holds, set each time the panel is placed.
    struct EnabledRule
    {
        juce::Component* control;
        std::function<bool()> condition;
    };

    // One row of the room table: the room's controls in the order its panel places them.
    struct RoomPanel
    {
        int room = -1;
        std::vector<ControlRow> rows;
        std::vector<EnabledRule> enabled;
        std::function<void()> sync;   // room-specific enabling on every tick
    };

    const RoomPanel* panelOf (int room) const;
    std::vector<ControlRow> eventSwitchRows (int firstKind, int lastKind) const;

    // The entries a room's row is written with: a button posting room command `code`, a page tab
    // of a room with pages, and the condition of the rows of one page.
    ControlEntry commandButton (juce::TextButton& button, const char* text, const char* tooltip, int code, float x = 0.0f);
    ControlEntry pageTab (int room, int page, juce::TextButton& button, const char* text, const char* tooltip);
    // Every tab of a room, in page order: one button and one caption with its sentence each.
    struct TabText
    {
        const char* caption;
        const char* tooltip;
    };
    std::vector<ControlEntry> pageTabButtons (int room, std::span<juce::TextButton> buttons, std::initializer_list<TabText> pages);
    std::function<bool()> onPage (int room, int page) const;

    Editor& e;

    Chooser roomChooser;
    bool routingShown = false;
    // The page in view of each room with pages; editor state only.
    std::array<int, 44> pageIndex {};

    // Room 0, Optics: what shows depends on the geometry the combined chooser holds.
    struct OpticsControls
    {
        Chooser geometry;
        CombinedChoiceAttachments geometryPair;
        Fader rays, dense, aperture, angle, index, loss, corner, egg;
        juce::TextButton reference, repeat, parallel, beads;
    } optics;
    // The combined chooser's item: 1-4 the original geometries, 5 the parabolic mirror and on.
    int opticsGeometry() const { return optics.geometry.box.getSelectedId(); }

    // Room 1, Rhythm.
    struct RhythmControls
    {
        Chooser pattern;
        CombinedChoiceAttachments patternChoice;
        Chooser editRing;   // a plain label and box, bound to no parameter
        Fader tempo, bars, beadLimit, drift, pulses, hits, note, phase;
        juce::TextButton sync, exampleMelody;
    } rhythm;
    // Room 2, Mechanics: one Chooser over its two mechanism parameters, and the harp's second
    // link shown both in metres and as a ratio of the first length.
    struct MechanicsControls
    {
        Chooser mechanism, armMode;
        Fader firstLength, spread, count, coupling, damping, secondLength, ratio, links, thirdLength;
        Fader width, axisRatio, rate, tracks, trackRadius, sensor, armLength, armDamping;
        CombinedChoiceAttachments mechanismAttachments;
        std::unique_ptr<juce::ParameterAttachment> secondLengthAttachment;
    } mechanics;
    void buildMechanismControls();
    // The "Mechanism" Chooser's item id: 1 keys, 2 trammel, 3 harp, 4 coupled pendulums.
    int mechanismShown() const { return mechanics.mechanism.box.getSelectedId(); }
    // The ratio Fader's range and both second-length Faders follow the first length.
    void updateHarpLengthRange();
    void wireHarpRatio();

    // Room 3, Solar System.
    struct SolarControls
    {
        Chooser focus, clock, moonMode;
        Chooser body;   // the celestial-body selector: a plain label and box, bound to no parameter
        Fader note, speed, gate, moonGate;
        juce::TextButton orbitTab, notesTab, bothEnds;
    } solar;

    // Room 4, Lorenz Attractor.
    struct LorenzControls
    {
        Fader sigma, rho, beta, separation, section, speed, rotation;
        juce::TextButton second;
    } lorenz;

    // Room 5, RLC Circuit.
    struct CircuitControls
    {
        Fader resistance, inductance, capacitance, voltage;
        juce::TextButton discharge, criticalResistance;
    } circuit;

    // Room 11, Relativity Clocks.
    struct RelativityControls
    {
        Fader speed, leg, gap, rate;
        juce::TextButton start, repeat;
    } relativity;

    // Room 12, Photoelectric Cell.
    struct PhotoControls
    {
        Chooser cathode, spectrum;
        Fader workFunction, wavelength, voltage, efficiency, flux;
        juce::TextButton fire, lamp, stoppingVoltage;
    } photo;

    // Room 15, Michelson Interferometer.
    struct MichelsonControls
    {
        Fader mirrorA, mirrorB, wavelength, coherence, armB, pattern, amplitude, rate;
        juce::TextButton measure, sweep, rings, otherPort;
    } michelson;

    // Room 16, Quantum Tunneling.
    struct TunnelingControls
    {
        Fader energy, height, width, gap, mass, flux;
        juce::TextButton inject, beam, doubleBarrier, log, tuneGap;
    } tunneling;

    // Room 10, Ising Magnetism.
    struct IsingControls
    {
        Chooser initial;
        Fader temperature, field, rate, amplitude, frequency, order;
        juce::TextButton cycle, criticalTemperature;
    } ising;

    // Room 6, Three-Body Lab.
    struct ProbeControls
    {
        Chooser preset;
        Fader speed, kick, section;
    } probe;

    // Room 7, Polarization Bench.
    struct PolarControls
    {
        Chooser source, middle;
        Fader inputAngle, firstAngle, middleAngle, analyzer, scanRate;
        juce::TextButton scan, read;
    } polar;

    // Room 8, Magnetic Spectrometer.
    struct MagnetControls
    {
        Chooser species;
        Fader field, momentum, heading, sweep;
        juce::TextButton inject;
    } magnet;

    // Room 9, Gas Kinetics.
    struct GasControls
    {
        Chooser mixture;
        Fader count, width, rate, seedTemp, bathTemp;
        juce::TextButton bath;
    } gas;

    // Room 13, Seismic Array.
    struct SeismicControls
    {
        Fader depth, speed, ratio, rate, resolution, strength;
        juce::TextButton trigger, estimate;
    } seismic;

    // Room 14, Electrostatic Bench.
    struct ElectricControls
    {
        std::array<Fader, 3> charges;
        Fader tracerQ, tracerMass, gate, rate;
        juce::TextButton release, ground, contours;
    } electric;

    // Room 17, Foucault Pendulum.
    struct FoucaultControls
    {
        Fader latitude, length, lapseRate, swingSpeed, heading, gate, amplitude, pegs;
        std::array<juce::TextButton, 4> presets;
        juce::TextButton release, lapse;
    } foucault;

    // Room 18, Faraday Coil.
    struct FaradayControls
    {
        Fader moment, turns, resistance, inductance, release, radius, frequency, trigger;
        juce::TextButton magnet, open, drive;
    } faraday;

    // Room 19, Brownian Diffusion.
    struct DiffusionControls
    {
        Fader dA, dB, passA, passB, divider, probeRadius, burst;
        juce::TextButton injectA, injectB, membrane, absorb, density;
    } diffusion;

    // Room 26, Euler Buckling.
    struct BucklingControls
    {
        Chooser mode;
        Fader length, width, thickness, elastic, load, height, rate, depth;
        juce::TextButton upper, lower, pulse, cycle, guide;
    } buckling;

    // Room 29, Vortex Tunnel.
    struct VortexTunnelControls
    {
        Chooser view;
        Fader reynolds, diameter, rate, lift, probeLevel, pulse, x, y;
        juce::TextButton gustUp, gustDown, vectors;
    } vortexTunnel;

    // Room 30, Stirling Engine.
    struct StirlingControls
    {
        Fader cold, hot, phase, charge, coldStroke, hotStroke, deadVolume, clearance, speed, gate;
        juce::TextButton turn, repeat;
    } stirling;

    // Room 31, Radioactive Decay: two pages, the sample and the detector.
    struct DecayControls
    {
        Chooser chain, material, counter;
        Fader halfLife, distance, aperture, efficiency, thickness, deadTime, sample, addition, seed;
        juce::TextButton sampleTab, detectorTab, load, clear, stretch;
    } decay;

    // Room 32, Tidal Forces.
    struct TidesControls
    {
        Chooser response;
        Fader distance, moonMass, spin, solar, basinPeriod, damping, gaugeA, gaugeB, clock, moonOffset;
        juce::TextButton align, locked;
    } tides;

    // Room 33, Stern-Gerlach: two pages, the axes and the beam.
    struct SpinControls
    {
        Chooser layout;
        Fader sourcePolar, sourceAzimuth, firstPolar, firstAzimuth, lastPolar, lastAzimuth, purity, phase, overlap, rate, burst;
        juce::TextButton axesTab, beamTab, send, clear, openUp, openDown, tag, autoSource;
    } spin;

    // Room 39, Josephson Junction.
    struct JunctionControls
    {
        Fader bias, rf, frequency, beta, ic, resistance, pulse, clock, gate, sweepSpan, sweepPeriod, traceSpan;
        juce::TextButton sweep, display, driveTab, circuitTab, cuesTab, positive, negative;
    } junction;

    // Room 40, Paul Ion Trap: three pages.
    struct PaulControls
    {
        Fader drive, bias, frequency, radius, rate, kick, massA, massB, massC, gateX, gateY;
        Chooser species;
        juce::TextButton strobe, launch, launchAll;
        std::array<juce::TextButton, 3> tabs;
    } paul;

    // Room 41, Capillary Jet.
    struct JetControls
    {
        Fader radius, density, tension, viscosity, length, clock, amplitude, phase, pulse, probeA, probeB, neck, bulge;
        Chooser mode;
        juce::TextButton seedWave, uniform;
        std::array<juce::TextButton, 4> tabs;
    } jet;
    // Room 42, Spin Echo: four pages.
    struct EchoControls
    {
        Fader field, offset, spread, t1, t2, interval, clock, flip, invert, phase, refocusPhase, gate, carrier, gain, cueGain, count;
        Chooser protocol, keyboard;
        juce::TextButton receive, compensate, lift, fieldPitch, run, tip, refocus, equilibrium;
        std::array<juce::TextButton, 4> tabs;
    } echo;

    // Room 43, Soliton Canal.
    struct CanalControls
    {
        Fader depth, gravity, span, clock, drift, count, heightA, heightB, heightC, startA, startB, startC, gateA, gateB, level;
        juce::TextButton reference, loop, launch, home;
        std::array<juce::TextButton, 4> tabs;
    } canal;

    // Room 24, Nonlinear Crystal.
    struct CrystalControls
    {
        Fader wavelength, angle, polarization, length, irradiance, position, threshold, travel;
        juce::TextButton send, matchPhase, readProbe, comparison;
    } crystal;

    // Room 25, Millikan Oil Drop.
    struct OilControls
    {
        Fader radius, charge, voltage, gap, pressure, viscosity, lowGate, highGate, speed;
        juce::TextButton timeFall, timeField, capture, remove, field, slip, brownian, reveal;
    } oil;

    // Room 20, Blackbody Spectrum.
    struct BlackbodyControls
    {
        Fader temperature, emissivity, probe, edgeA, edgeB, referenceTemp, rate;
        std::array<juce::TextButton, 3> presets;
        juce::TextButton sample, read, compare, bandPass, stream;
    } blackbody;

    // Room 21, Reaction-Diffusion.
    struct ReactionControls
    {
        std::array<juce::TextButton, 3> recipes;
        Fader feed, kill, Du, Dv, brush, threshold, rate;
        Chooser initial;
        juce::TextButton seed, clear, wrap;
    } reaction;

    // Room 22, Rigid Body Rotation.
    struct RotorControls
    {
        Chooser axis;
        Fader spin, tilt, heading, middle, gap, gate;
        juce::TextButton release, showGate, axes;
    } rotor;

    // Room 23, Gravitational Lens.
    struct GravlensControls
    {
        Chooser profile;
        Fader mass, core, distance, fraction, size, field, echo;
        juce::TextButton flash, align, guides;
    } gravlens;

    // Room 27, Zeeman Spectrum.
    struct ZeemanControls
    {
        Chooser source, filter;
        Fader field, observer, temperature, resolution, span, sweep, probe;
        juce::TextButton scan, read, repeat, sublevels;
    } zeeman;

    // Room 28, Helmholtz Resonance.
    struct HelmholtzControls
    {
        Fader volumeA, volumeB, radius, length, linkRadius, linkLength, quality, level, pickup;
        juce::TextButton pulseA, pulseB, lower, upper, connected, monitor;
    } helmholtz;

    // Room 34, Plasma Streams.
    struct PlasmaControls
    {
        Chooser regime;
        Fader waveNumber, drift, spread, thermal, seed, clock, gate, impulse, velocityView, probeA, probeB;
        juce::TextButton impulseButton;
    } plasma;

    // Room 35, Cycloid Race.
    struct CycloidControls
    {
        Chooser mode, body, gravityPreset;
        Fader gravity, span, height, launchSpeed, curveX, curveY, gate, clock;
        std::array<Fader, 3> starts;
        juce::TextButton trackTab, cuesTab, release;
    } cycloid;
    // The gravity preset: its items and how it follows the gravity Fader.
    void buildGravityPreset();
    void followGravityPreset();

    // Room 36, Doppler & Mach.
    struct DopplerControls
    {
        Chooser direction, shape, capture;
        Fader span, pathY, speed, waveSpeed, pitch, clock, level, fronts, aX, aY, bX, bY;
        std::array<juce::TextButton, 3> tabs;   // Flight, Listen, Cues
        juce::TextButton monitor, start;
    } doppler;

    // Room 37, Cavendish Balance.
    struct TorsionControls
    {
        Fader arm, testMass, sourceMass, beamMass, poleX, poleY, spring, damping, inputG, mirror, gate, pluck, clock, magnify;
        std::array<juce::TextButton, 3> tabs;   // Apparatus, Optics, Cues
        juce::TextButton reveal, calibrate, pluckBeam, plus, minus;
    } torsion;

    // Room 38, Roche Limit.
    struct RocheControls
    {
        Fader distance, density, cohesion, damping, clock, gate, spin, kick, zoom;
        juce::TextButton orbitTab, cuesTab, disturb, loose, bonded, bonds, traces;
    } roche;

    // Shared by the rooms.
    juce::TextButton resetMotionButton, controlsTab, routingTab;
    struct LiveSound
    {
        juce::TextButton toggle, tune;
        juce::Label reading;
        Fader level;
        Chooser cueDensity;
        ButtonAttachments attachments;
    } liveSound;

    std::vector<RoomPanel> panels;
    std::vector<ControlRow> routingRows;
    struct PageTab
    {
        juce::TextButton* button;
        int room, page;
    };
    std::vector<PageTab> pageTabs;   // toggled while their page is in view

    // Attachments after their controls, so that they go first.
    ButtonAttachments buttonAttachments;
    std::array<std::unique_ptr<ButtonAttachment>, 3> slotAttachments;
    // workshopMode, workshopExtended, then the 39 room switches in table order.
    std::array<juce::RangedAudioParameter*, 41> roomParameters {};
    std::array<std::unique_ptr<juce::ParameterAttachment>, 41> roomAttachments;
};
} // namespace kinetara
