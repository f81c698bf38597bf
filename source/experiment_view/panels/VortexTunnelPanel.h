#pragma once

#include "experiment_view/ExperimentView.h"
#include "experiment_view/HistoryRing.h"
#include "experiment_view/PanelTable.h"
#include "rooms/VortexTunnelRoom.h"

#include <array>
#include <vector>

namespace kinetara
{
// Room 29: the tunnel's flow as a cached 128 x 64 image (vorticity or speed), optional velocity
// arrows, the outlet sponge, the cylinder, the two probes and rings of recent events, a strip
// chart of the lift coefficient and a readout column. The cylinder and the probes are dragged; a
// click elsewhere gusts downward, a right-click upward.
extern const PanelRow vortexTunnelPanel;

namespace vortex_panel
{
    inline constexpr std::int32_t handleDrag = 44;

    // The flow image and the lift chart, kept between updates.
    struct Memory : PanelMemory
    {
        static constexpr int room = VortexTunnelRoom::index;

        juce::Image image;   // invalid until first rendered
        HistoryRing<float, 240> lift;
        int renders = 0;
        // What the outlet's shade and line add to a row of the field's whole pixels, as the
        // graphics context would blend them, made for `outletFor`: the shade byte by byte from
        // column `shadeFrom` (what it adds and the share of the pixel it keeps), the line's pixels.
        mutable std::vector<std::array<std::uint16_t, 2>> outletShade;
        mutable std::vector<juce::PixelARGB> outletLine;
        mutable int shadeFrom = 0, lineFrom = 0;
        mutable juce::Rectangle<float> outletFor;
        // The box's stroked edge, made for `edgeFor` at `edgeScale` pixels a point.
        mutable juce::Path edge;
        mutable juce::Rectangle<float> edgeFor;
        mutable float edgeScale = 0.0f;
    };

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> bounds) noexcept;
    // Tunnel fractions to the screen and back (not clamped).
    juce::Point<float> fieldToScreen (juce::Rectangle<float> field, juce::Point<float> fraction) noexcept;
    juce::Point<float> screenToField (juce::Rectangle<float> field, juce::Point<float> at) noexcept;
    // The shedding estimate as the column reads it: "Measuring" until there is one.
    juce::String strouhalText (float strouhal);
    juce::Colour cellColour (const std::array<std::int8_t, 3>& cell, bool speedView) noexcept;
    void renderField (Memory& memory, const VortexTunnelRoom::View& flow, bool speedView);
    // What the update records from the incoming model, against the one shown before it.
    void record (Memory& memory, const LabModel& shown, const LabModel& incoming);
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace vortex_panel
} // namespace kinetara
