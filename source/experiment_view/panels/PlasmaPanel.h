#pragma once

#include "experiment_view/ExperimentView.h"
#include "experiment_view/HistoryRing.h"
#include "experiment_view/PanelTable.h"
#include "rooms/PlasmaRoom.h"

namespace kinetara
{
// Room 34: the electrons' phase space with the two probe columns, the field and density along the
// cell with the probe tabs, the fundamental amplitude's history on a log scale with the gate, and a
// readout column. A click in phase space kicks the plasma at that phase; the probe tabs drag.
extern const PanelRow plasmaPanel;

namespace plasma_panel
{
    inline constexpr std::int32_t probeDrag = 51;

    // Fills a list of rectangles as JUCE's software renderer does, pixel for pixel, for a fraction
    // of its work: its edge table keeps room for every rectangle on every row and sorts and clips
    // each row, which for the 4,096 dots was most of a frame.
    class DotFill
    {
    public:
        // Blends `dots` in `colour` into the picture's pixels, clipped to `clip`, as a
        // juce::Graphics on the picture clipped to `clip` does with fillRectList.
        void fill (const juce::Image::BitmapData& pixels, juce::Rectangle<int> clip, const juce::RectangleList<float>& dots, juce::Colour colour);

    private:
        struct Edge
        {
            int x, level;
        };
        struct Span
        {
            int x1, x2, y1, y2, first, last;
        };
        void clipRow (int row, int from, int to, int right);
        template <class Pixel>
        void blend (const juce::Image::BitmapData& pixels, int y, juce::PixelARGB colour, int row) const;

        std::vector<int> rowStart, rowCount, columnCount;
        std::vector<Span> spans, sorted;
        std::vector<Edge> edges, clipped;
    };

    struct AmplitudeSample
    {
        double time = 0.0;    // plasma time
        float amplitude = 0.0f;
    };

    // The fundamental amplitude at each new step of the run shown.
    struct Memory : PanelMemory
    {
        static constexpr int room = PlasmaRoom::index;

        HistoryRing<AmplitudeSample, 900> history;
        std::int64_t restarts = 0;
        std::uint64_t steps = 0;
        // The phase-space dots' list, its filler and the picture of the plot they go into, kept so
        // that a frame allocates none.
        mutable juce::RectangleList<float> dots;
        mutable DotFill dotFill;
        mutable juce::Image phasePicture;
        // The frame's pixels under the plot with the probes' columns over them, drawn again when
        // the frame's looks or place or a probe's position change.
        mutable juce::Image plotGround;
        mutable juce::Rectangle<int> groundArea;
        mutable PanelFrame groundFrame {};
        mutable std::pair<float, float> groundProbes {};
    };

    // Empties the ring when the view comes from another room, on a new run or a step count that
    // went back; a sample when it is empty or the step count moved.
    void record (Memory& memory, const PlasmaRoom& incoming, bool cameFromAnotherRoom) noexcept;

    juce::Rectangle<float> phaseSpaceArea (juce::Rectangle<float> bounds) noexcept;
    juce::Rectangle<float> fieldPlotArea (juce::Rectangle<float> bounds) noexcept;
    // The centre of probe 0 (A) or 1 (B)'s tab at `position` along the cell.
    juce::Point<float> probeTab (juce::Rectangle<float> bounds, int probe, float position) noexcept;
    // The field's scale on its plot, and the probe's dot on the curve at `position` on that scale.
    float fieldScale (const PlasmaRoom& record) noexcept;
    juce::Point<float> probeDot (juce::Rectangle<float> bounds, const PlasmaRoom& record, float position, float scale) noexcept;
    // Where the tab is drawn and pressed: its place, or beside the dot where that would cover it.
    juce::Point<float> probeTabClearOfDot (juce::Rectangle<float> bounds, const PlasmaRoom& record, int probe, float position) noexcept;
    inline constexpr float probeTabHalf = 8.0f, probeDotRadius = 3.7f;
    // The amplitude plot's height fraction of a level: 0.001 at the bottom, about 2.5 at the top.
    float levelFraction (double amplitude) noexcept;
    // "x.xxx %" of the total energy's drift from its reference, 0 without a reference.
    juce::String energyDriftText (const PlasmaRoom& record);

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace plasma_panel
} // namespace kinetara
