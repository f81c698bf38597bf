#pragma once

#include "editor/Editor.h"
#include "ui/ControlTable.h"

#include <array>
#include <memory>
#include <vector>

namespace kinetara
{
// The Particle Lab column (Physics, Sound, Rules and Routing pages), its take-strip transport and
// the pose block: every control made once, bound to its parameter, and shown page by page. Each
// page is a table of rows that both makes its controls and places them.
struct Editor::ParticleLabPages
{
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    explicit ParticleLabPages (Editor& editor);
    ~ParticleLabPages();

    // Places the column of the page shown, the tabs, the transport in the take strip and the
    // column foot (all hidden before).
    void layout (const geometry::ParticleLabGeometry& geometry);
    // Per-tick state: transport texts, the Stage's wind-zone flag, the Gravity field choice.
    void sync();
    // The status under the gravity Faders and whether it shows.
    void syncGravityStatus();
    // Every Fader's readout with its unit.
    void syncReadouts();

    void makeTables();
    void rebindWallControls();
    void rebindWindZone();
    void rebindSunWeight();
    void rebindGateTimbre();
    void holdSlowChanged();
    void rewindChanged();

    Editor& e;

    // Page and section flags; only the page and section buttons write them.
    bool soundPageShown = false, rulesPageShown = false;
    std::array<bool, 2> routingPageShown {};
    bool particlesSectionShown = false, windSectionShown = false, collisionsSectionShown = false;
    bool motionRoutingShown = false, spherePhysicsShown = false;
    bool gravityFieldSelected = true;

    // Tabs, take strip and column foot.
    juce::TextButton physicsTab, soundTab, rulesTab, routingTab;
    juce::TextButton vectorsButton, logButton, dropButton, resetButton, pauseButton, newExperimentButton;
    juce::TextButton audioButton, midiButton;

    // Physics page.
    Chooser geometry, forceField, sphereMaterial, wallMaterial;
    Fader fieldStrength, gravity, gravityAngle, bounce, airResistance;
    juce::ComboBox gravityReference;
    juce::Label gravityPresetCaption, gravityStatusLabel;
    juce::TextButton pointDownButton, splitButton;

    // Pose block.
    Chooser poseSlot;
    juce::TextButton renameButton, saveButton, recallButton, rewindButton;
    bool rewindHeld = false;

    // Sound page.
    Chooser instrument, rootKey, scale;
    Fader decay, level, depthAmbience;

    // Rules page.
    juce::TextButton environmentButton, particlesButton, windButton, collisionsButton;
    Chooser wallBehaviour, drawMaterial, gravityClock;
    juce::TextButton drawButton, clearButton, quadraticButton, buoyancyButton, autoSlowButton, holdSlowButton;
    Fader stringTension, gravityRotation, vortex;
    bool holdSlowGestureOpen = false;

    juce::TextButton fuseButton, mixedBodiesButton, polygonRingsButton;
    Fader maxDrops, fissionCap, fissionThreshold, hitsBeforeRespawn, ghostEncounters, growthPerHit, massPerHit,
          centreMass, frequencyRatio, exitVelocity, exitTurn, springCoupling, gateWidth, laserAngle, attraction;
    juce::ComboBox orbitalCentre;

    juce::ComboBox windZone;
    juce::TextButton showWindZonesButton;
    std::array<Fader, 6> windFaders;
    Fader windPad, windNote;
    juce::Label windFieldNote;

    std::array<juce::TextButton, 6> layerButtons;
    Fader tunnelling;
    juce::Label gateRegistersHeading;
    juce::ComboBox escapeGate;
    Chooser gateInstrument;
    std::array<Fader, 3> gateRegisters;

    // Routing page: walls, motion and the sphere editor.
    juce::ComboBox wallSide, sideResponse, sideVoicing, sideMaterial;
    Fader wallNote;
    juce::TextButton motionButton, spherePhysicsButton, applyNoteButton, motionCCButton, glassArpeggioButton, applySphereButton;
    Fader sphereSlot, sphereNote, motionChannel, firstCC, editRadius, editCharge, editMass, editRestitution, sparkDrum;
    Chooser motionTarget, editMaterial, editRole, collisionLayer;

    // The pages as tables; rows whose condition fails are left out of the layout.
    std::vector<ControlRow> physicsRows, soundRows, sectionRows, environmentRows, particlesRows, windRows, collisionsRows,
        wallRows, motionRows, poseRows;
    // The scene the layout in progress is for.
    int shownScene = 0;

    // Attachments after their controls, so that they go first.
    ButtonAttachments buttonAttachments;
    std::unique_ptr<ComboBoxAttachment> sideResponseAttachment, sideVoicingAttachment, sideMaterialAttachment;
    std::unique_ptr<SliderAttachment> wallNoteAttachment;
};
} // namespace kinetara
