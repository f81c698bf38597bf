#pragma once

#include "editor/EditorGeometry.h"
#include "ui/ControlTable.h"

#include <array>
#include <memory>
#include <vector>

namespace kinetara
{
class Editor;

// The Wave Tank column (Tank, Surface, oscillator, Pickups, Sound and Routing pages), its take-strip
// tools and its tabs: every control made once, bound to its parameter, and shown page by page from
// tables of rows, as the Particle Lab's pages are.
struct WaveTankPages
{
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    // The letters of the pickups L, R, C, D; their parameters are the pickup families' members.
    static constexpr std::array<const char*, 4> pickupLetters { "L", "R", "C", "D" };
    // The event-table row of each pickup's crest event.
    static constexpr std::array<int, 4> crestEventRows { 29, 29, 33, 34 };
    static constexpr int plateExperimentId = 6;

    explicit WaveTankPages (Editor& editor);

    void makeTables();
    // The Wave Tank view controls, bound after the room panels.
    void bindViewControls();

    // Places the take-strip tools, the tabs, the page in force and the column foot (all hidden before).
    void layout (const geometry::WaveTankGeometry& geometry);
    void layoutSurfacePage (juce::Rectangle<int>& area, bool plate);
    void layoutPickupsPage (juce::Rectangle<int> area, std::uint32_t mask);
    void layoutOscillatorPage (juce::Rectangle<int> area);
    // The tick's Wave Tank branch: the Tank's display state, the wave scope, the oscillator readouts.
    void sync();
    // Pickups: the mask from "pickupMask" (L and R always), and the pickup the three Faders edit.
    void syncPickups();
    void selectPickup (int pickup);

    // Opens one page (none: the Tank page), switching "Osc." off.
    void showPage (bool surface, bool sound, bool pickups, bool routing);
    bool plateShown() const;
    bool tankPageShown() const;
    // The Routing page is the page in force: no oscillator, Pickups or Sound page over it.
    bool routingPageInForce() const;

    Editor& e;

    // Page flags; only the tabs and page buttons write them.
    bool surfacePageShown = false, tankSoundPageShown = false, pickupsPageShown = false, routingPageShown = false;
    int selectedPickup = 0;
    std::uint32_t pickupMask = 3;

    // Take strip and tabs.
    juce::TextButton clearWavesButton, excitePairButton, drawButton, clearBarriersButton, measureButton;
    juce::TextButton tankTab, surfaceTab, oscTab, pickupsTab, soundTab, routingTab;

    // Tank page.
    Chooser tankGeometry, tankWall, source, experiment, pairPolarity;
    Fader separation, dropHeight, dropLimit, plateFrequency, propagation, damping, dispersion, aperture, sourceSpeed;
    juce::TextButton dropSphereButton;

    // Sound page.
    Fader eventLevel, pickupLevel, surfaceAudibility, surfaceTone, eventSensitivity, crestThreshold;

    // Pickups page.
    juce::ComboBox selectedPickupBox;
    juce::TextButton addPickupButton, removeButton, crestRoutingButton;
    Fader signalLevel, signalPan, crestNote;

    // Oscillator page.
    juce::TextButton startBurstButton, inPhaseButton, oppositePhaseButton;
    Fader oscFrequency, oscPhase, oscDuration, oscALevel, oscBLevel;

    // Surface page: the view group and the plate's tools.
    Chooser projection;
    Fader cameraTilt, surfaceRelief, waveContrast;
    juce::TextButton contoursButton, grainsButton, holdExcitationButton, scatterGrainsButton;
    juce::Label grainCountLabel;

    std::vector<ControlRow> tankRows, soundRows, oscillatorButtonRows, oscillatorRows, pickupFaderRows, surfaceRows, routingRows;

    // Attachments after their controls, so that they go first.
    ButtonAttachments buttonAttachments;
    std::unique_ptr<ButtonAttachment> contoursAttachment;
};
} // namespace kinetara
