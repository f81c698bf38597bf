#pragma once

#include "rooms/LabModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <span>

namespace kinetara
{
class ExperimentView;

// One room's panel: how it is drawn, what a press on it does, what it records from successive
// models and what its tooltip says. Every function may be null; a room without a row shows only
// the frame and its name.
struct PanelRow
{
    int room = -1;
    // Draws the whole panel over the view's bounds.
    void (*paint) (juce::Graphics&, const ExperimentView&, double nowMs) = nullptr;
    // The press rules, tried in the room's order.
    void (*press) (ExperimentView&, const juce::MouseEvent&) = nullptr;
    // The room's drag ids (first to last inclusive) and what a drag and its release do.
    std::int32_t firstDragId = 0;
    std::int32_t lastDragId = -1;
    void (*drag) (ExperimentView&, const juce::MouseEvent&) = nullptr;
    void (*release) (ExperimentView&) = nullptr;
    // A wheel turn of `step` (12 with Shift, else 1; negative turning down).
    void (*wheel) (ExperimentView&, const juce::MouseEvent&, int step) = nullptr;
    // The room's mode: a change of it ends a drag, as a change of room does.
    std::int32_t (*mode) (const LabModel&) = nullptr;
    // What ending one of the room's drags does, however it ends (a release, another room).
    void (*finish) (ExperimentView&) = nullptr;
    // The recorders: the first compares the view's old copy with the incoming model before the
    // copy, the second the new copy with what it remembered at its last sample.
    void (*recordBeforeCopy) (ExperimentView&, const LabModel& incoming) = nullptr;
    void (*recordAfterCopy) (ExperimentView&) = nullptr;
    // The help sentence for the model shown, a constant; null for none.
    const char* (*tooltip) (const LabModel&) = nullptr;
    // Every parameter ID the row's rules name.
    std::span<const char* const> parameterIds {};
};

// The row of a room, or null when it has none yet.
const PanelRow* findPanel (int room) noexcept;
// The row whose drag ids hold `dragId`, or null.
const PanelRow* findPanelOfDrag (std::int32_t dragId) noexcept;
// Every row, in room order.
std::span<const PanelRow* const> panelRows() noexcept;

// The room's name as the Room chooser shows it; empty outside 0..43.
juce::String roomDisplayName (int room);
// Shows a room without a panel: the frame and the room's name.
void paintRoomWithoutPanel (juce::Graphics& g, const ExperimentView& view);
} // namespace kinetara
