#pragma once

// The editor's frame as plain functions of its size and of what it shows, without components.
// The editor places its header, take bar, column tabs and column foot by them, and kinetara-host
// finds a control named by its text through the same functions, so the two cannot drift apart.

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>
#include <span>

namespace kinetara
{
constexpr int minimumEditorWidth = 940, minimumEditorHeight = 708;
constexpr int maximumEditorWidth = 1610, maximumEditorHeight = 1000;

// The window's first size for the user area of the primary display; 1184 x 740 without a display.
juce::Point<int> initialEditorSize (std::optional<juce::Rectangle<int>> userArea) noexcept;

namespace geometry
{
using Box = juce::Rectangle<int>;

enum class Laboratory
{
    particleLab,
    waveTank,
    soundWaves,
    experiments
};

// What the frame's layout depends on. recording and running only change button texts.
struct EditorView
{
    int width = 1184, height = 740;
    Laboratory laboratory = Laboratory::particleLab;
    bool replaying = false;
    bool recording = false;
    bool guideOpen = true;
    bool running = true;   // the Particle Lab's run switch: its transport button reads "Pause"
    bool measure = false;  // the Wave Tank's "Measure" toggle: the wave scope under the tank
    bool plate = false;    // the Wave Tank shows the Chladni plate: no wall tools
    bool tankPage = true;  // the Wave Tank's main page is open
    bool dropping = false; // the Wave Tank's "Drop sphere" toggle is on
    // Sound Waves: the waveguide switch (the recorded one during a replay), its effects page, an
    // effect chosen on it, and the keys switch that names its button.
    bool soundGuide = false;
    bool guideEffectsShown = false;
    bool guideEffectChosen = false;
    bool playKeys = true;
    // The experiment browser over the whole editor: -1 hidden, 0 its search page, 1 the about card.
    int libraryPage = -1;
    // The Particle Lab's column page and the sub-pages whose buttons sit at fixed places.
    enum class LabPage
    {
        physics,
        rules,
        sound,
        routing
    };
    LabPage labPage = LabPage::physics;
    int rulesSection = 0;         // 0 Environment, 1 Particles, 2 Wind, 3 Collisions
    bool motionShown = false;     // the Routing page shows motion and the sphere editor
    bool spherePhysics = false;   // ... the sphere editor rather than motion routing
    bool tankRouting = false;     // the Wave Tank's Routing page
    bool gravityField = true;     // the Particle Lab's Force field is Gravity: its rows come in
};

// The guide is open from this width on until the user chooses otherwise.
bool guideOpensByDefault (int editorWidth) noexcept;

// The Particle Lab's tabs, take-strip transport and column foot.
struct ParticleLabGeometry
{
    std::array<Box, 4> tabs;   // Physics, Rules, Sound, Routing
    Box vectors, log, pause, reset, drop;
    Box column;                // under the section heading: the pages' rows
    std::array<Box, 4> sections;   // the Rules page's first rows: Environment, Particles, Wind, Collisions
    Box drawBarrier, clearBarriers;   // the Environment section's "Draw" | "Clear", under its first Chooser pair
    Box splitOnCollision;                  // the Physics page's last row
    Box quadraticDrag, buoyancy, autoSlow, holdSlow;   // the Environment section's last rows
    Box fission, fusion, mixedMaterials;   // the Particles section's first rows
    Box showWindZones;                     // the Wind section's toggle under the zone chooser
    std::array<Box, 6> layerPairs;         // the Collisions section's toggles, two a row
    Box rename, save, recall, rewind;      // the pose block of Environment and Particles, above the foot
    Box applySphereNote, sendMotionCC;     // motion routing's buttons
    Box motion;                // "Motion / sphere" in the Routing page's heading strip
    Box spherePhysics;         // the motion sub-page's first row
    Box newExperiment, audio, midi;
};

// The Wave Tank's take-strip tools, column tabs, column and foot, and the wave scope's strip.
struct WaveTankGeometry
{
    std::optional<Box> draw, clearBarriers;   // not on the plate
    Box measure, clearWaves, excitePair, pause;
    std::array<Box, 6> tabs;   // Tank, Surface, Osc., Pickups, Sound, Routing
    Box column;                // under the section heading: the pages' rows
    Box holdSlow, poseSlot, rename, save, recall;   // the Routing page's pose block, above the foot
    std::optional<Box> dropSphere;   // the main page's falling-sphere toggle, not on the plate
    Box audio, midi;
};

// The Experiments laboratory's take-strip buttons, column tabs and foot, and the room panel's area.
struct ExperimentsGeometry
{
    Box pause, resetMotion;
    Box liveSound, liveSoundReading;   // placed only for a room with a live measurement
    Box controlsTab, routingTab;
    Box audio, midi;
    Box content;                       // the room's panel or the routing page
};

struct FaderBoxes
{
    Box caption, readout, slider;
};

struct ChooserBoxes
{
    Box caption, box;
};

// The Sound Waves laboratory: the take-strip transport, the column's tabs and the page shown.
struct SoundWavesGeometry
{
    enum class Page
    {
        oscilloscope,
        waveguide,
        effects
    };

    Page page = Page::oscilloscope;
    Box pause, listen, audio, lockPitch;
    Box oscilloscopeTab, waveguideTab;

    // The oscilloscope.
    Box demonstration, chordRoot, chordType;
    std::array<Box, 5> layerButtons;
    Box playKeys, overlay;
    FaderBoxes timeWindow;

    // The waveguide, its effects page included.
    Box source, effects;
    FaderBoxes customReflection;
    ChooserBoxes panelA, panelB;
    Box sendPulse, reflectionsOnly, repeatBounces;

    // A layer's waveform and Faders: the chosen layer's on the oscilloscope, layer A's on the waveguide.
    ChooserBoxes waveform;
    std::array<FaderBoxes, 4> layerFaders;

    // The effects page; the Faders (wet mix, then the effect's four) and the dry monitor only
    // while an effect is chosen.
    ChooserBoxes effect, keyboard, scopeWindow;
    std::optional<std::array<FaderBoxes, 5>> effectFaders;
    std::optional<Box> dryMonitor;
};

// Everything the frame places; a control without a box is hidden.
struct EditorGeometry
{
    std::array<Box, 4> labButtons;   // Particle Lab, Wave Tank, Sound Waves, Experiments
    Box browse, about;
    std::optional<Box> sceneChooser, roomChooser;
    Box timeCaption, timeSlider, timeReadout, timeHint;
    std::optional<Box> guideButton;
    Box guidePanel;                  // empty while the guide is closed
    Box rightColumn, takeBar, mainView;
    std::optional<Box> record, resetDefaults;
    Box replay, takeStatus;          // in the take row, or in the strip above it during a replay
    Box takeStrip;                   // above the take row
    std::optional<Box> sectionHeading;
    bool stageShown = false, tankShown = false, experimentViewShown = false, soundScopeShown = false, soundGuideShown = false;
    std::optional<Box> waveScope;    // under the Tank while "Measure" is on
    std::optional<ParticleLabGeometry> particleLab;
    std::optional<WaveTankGeometry> waveTank;
    std::optional<SoundWavesGeometry> soundWaves;
    std::optional<ExperimentsGeometry> experiments;
};

EditorGeometry editorGeometry (const EditorView& view);

// A button or tab by the text it shows: its box in a view, none where it is hidden. Without bounds,
// its row depends on what a view does not hold (the room, the scene, a selection): the editor's own
// button tells where it is.
struct NamedControl
{
    const char* name;
    std::optional<Box> (*bounds) (const EditorView&) = nullptr;
};

std::span<const NamedControl> namedControls();
const NamedControl* findNamedControl (const juce::String& name);
} // namespace geometry
} // namespace kinetara
