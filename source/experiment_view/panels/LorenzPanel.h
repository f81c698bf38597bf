#pragma once

#include "experiment_view/PanelHistories.h"
#include "experiment_view/PanelTable.h"
#include "rooms/LorenzRoom.h"

#include <utility>

namespace kinetara
{
// Room 4: the two trajectories projected with the view's rotation, their fading trails, the
// section plane whose upward crossings play, and the distance the trajectories have drifted.
extern const PanelRow lorenzPanel;

namespace lorenz_panel
{
    inline constexpr std::int32_t rotationDrag = 3;
    inline constexpr float degreesPerPixel = 0.7f;

    // The trails after one more model: cleared on a restart or a clock that went back, appended
    // when empty or when the clock moved.
    void record (LorenzTrails& trails, const RoomSection<LorenzRoom>& room) noexcept;
    // The rotation after a horizontal drag of `pixels` from a press at `start` degrees.
    float rotationAfter (float start, float pixels) noexcept;
    // The sample range [from, to) of trail piece `piece` of six, oldest first, for n samples.
    std::pair<int, int> pieceRange (int piece, int n) noexcept;
    juce::String separationText (const LorenzRoom::State& state);
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace lorenz_panel
} // namespace kinetara
