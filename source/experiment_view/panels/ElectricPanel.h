#pragma once

#include "experiment_view/ExperimentView.h"
#include "experiment_view/HistoryRing.h"
#include "experiment_view/PanelTable.h"
#include "rooms/ElectricRoom.h"

namespace kinetara
{
// Room 14: the bench with its charges, the field lines and equipotentials they make, the probe's
// field arrow and the tracer's trail, and cards of readouts. Charges and the probe are dragged; a
// double-click releases a tracer from the probe, a Shift-drag throws one.
extern const PanelRow electricPanel;

namespace electric_panel
{
    inline constexpr std::int32_t handleDrag = 14;
    inline constexpr std::int32_t throwDrag = 15;

    // The field map's paths (0 field lines, 1 negative and 2 positive equipotentials, 3 the gate's)
    // with the settings they were traced for, the tracer's trail, and a throw in progress.
    struct Memory : PanelMemory
    {
        static constexpr int room = ElectricRoom::index;

        std::array<juce::Path, 4> paths;
        std::array<float, 9> charges {};
        float gate = 0.0f;
        bool grounded = false, contours = false, filled = false;
        int rebuilds = 0;

        HistoryRing<juce::Point<float>, 256> trail;
        std::int64_t trailLaunches = 0, trailStep = 0;

        juce::Point<float> throwStart, throwNow;   // bench units

        // The bench's ground, grid and map over the frame, kept opaque once the map stood still
        // for a frame: while a charge is dragged it is drawn in place.
        mutable juce::Image bench;
        mutable juce::Rectangle<float> benchArea;
        mutable int benchRebuilds = -1, seenRebuilds = -1;
    };

    juce::Rectangle<float> fieldArea (juce::Rectangle<float> bounds) noexcept;
    juce::Point<float> fieldToScreen (juce::Rectangle<float> area, juce::Point<float> p) noexcept;
    juce::Point<float> screenToField (juce::Rectangle<float> area, juce::Point<float> at) noexcept;
    // Retraces the paths when the charges or the map's settings changed.
    void renderFieldMap (Memory& memory, const ElectricRoom::Parameters& p);
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace electric_panel
} // namespace kinetara
