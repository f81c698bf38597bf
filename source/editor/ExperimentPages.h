#pragma once

#include "editor/Editor.h"
#include "editor/rooms/ControlsTable.h"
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

    inline ControlEntry withTooltip (ControlEntry entry, const char* tooltip)
    {
        entry.tooltip = tooltip;
        return entry;
    }

    inline std::vector<ControlRow> joined (std::vector<ControlRow> rows, std::vector<ControlRow> more)
    {
        for (auto& r : more)
            rows.push_back (std::move (r));
        return rows;
    }
} // namespace panelRows

// The Experiments laboratory: the Room chooser, every room's panel, the routing page, and the
// tabs and buttons that the rooms share. A room's controls, the recipe that places them and the
// actions only it has are its unit in editor/rooms, with one row in the controls table
// (editor/rooms/ControlsTable.h); a room without a row shows an empty column.
struct Editor::ExperimentPages
{
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    // Builds, after every other control of the editor: the Room chooser, the rooms' panels in
    // room order, the routing page, then the buttons the rooms share.
    explicit ExperimentPages (Editor& editor);
    ~ExperimentPages();

    void buildRoomChooser();
    void buildRoomPanels();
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
    void writeAsGesture (LayoutParameter parameter, float plainValue);
    // What one room's buttons and boxes do, defined in that room's unit.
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
    void bindSlotToggle (int slot, juce::TextButton& button, const char* caption, LayoutParameter parameter);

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

    // Every room's controls, and its recipe, defined in its unit (editor/rooms).
#define KINETARA_ROOM_CONTROLS_MEMBER(Controls, member) \
    Controls member;                                    \
    void build (Controls&);
    KINETARA_ROOM_CONTROLS (KINETARA_ROOM_CONTROLS_MEMBER)
#undef KINETARA_ROOM_CONTROLS_MEMBER
    // Run once every room's controls are bound: what a room sets over the binder's work.
    std::vector<std::function<void()>> afterBinding;
    // A Fader caption beyond ASCII, on the caption and the slider's name.

    // The combined chooser's item: 1-4 the original geometries, 5 the parabolic mirror and on.
    int opticsGeometry() const { return optics.geometry.box.getSelectedId(); }

    void buildMechanismControls();
    // The "Mechanism" Chooser's item id: 1 keys, 2 trammel, 3 harp, 4 coupled pendulums.
    int mechanismShown() const { return mechanics.mechanism.box.getSelectedId(); }
    // The ratio Fader's range and both second-length Faders follow the first length.
    void updateHarpLengthRange();
    void wireHarpRatio();

    // The gravity preset: its items and how it follows the gravity Fader.
    void buildGravityPreset();
    void followGravityPreset();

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
