#pragma once

#include "experiment_view/ExperimentView.h"
#include "experiment_view/PanelTable.h"
#include "rooms/MichelsonRoom.h"

namespace kinetara
{
// Room 15: the bench of laser, beam splitter, the two mirrors and the detector; the interference
// image at the output with the photodiode on it; and the photodiode's reading scanned over
// +-1.2 micrometres of path difference around the mirrors as they stand. The mirrors drag along
// their arms; a press in the image moves the photodiode, and its release reads it.
extern const PanelRow michelsonPanel;

namespace michelson_panel
{
    inline constexpr std::int32_t photodiodeDrag = 16;
    inline constexpr std::int32_t mirrorADrag = 17;
    inline constexpr std::int32_t mirrorBDrag = 18;
    inline constexpr int imageSide = 128;

    // The interference image as the screen shows it, kept while neither the image nor its place
    // changes: its stretch costs more than the rest of the panel. A picture at the view's own
    // coordinates, since its resampling depends on where it lands.
    struct Memory : PanelMemory
    {
        static constexpr int room = MichelsonRoom::index;

        mutable juce::Image screen;
        mutable juce::Rectangle<float> area;
        mutable std::array<double, 5> key {};
        mutable std::array<bool, 2> switches {};
    };

    juce::Rectangle<float> benchArea (juce::Rectangle<float> bounds) noexcept;
    juce::Rectangle<float> fringeArea (juce::Rectangle<float> bounds) noexcept;
    juce::Point<float> splitterPoint (juce::Rectangle<float> bounds) noexcept;
    // Mirror 0 (A) on the vertical arm, 1 (B) on the horizontal one, following the sweep.
    juce::Point<float> mirrorHandle (juce::Rectangle<float> bounds, const RoomSection<MichelsonRoom>& room, int mirror) noexcept;
    // A screen point of the image (each coordinate in [-1, 1]) in the view, and back.
    juce::Point<float> imageToView (juce::Rectangle<float> fringes, juce::Point<float> point) noexcept;
    juce::Point<float> viewToImage (juce::Rectangle<float> fringes, juce::Point<float> point) noexcept;
    // Builds the interference image again when what it shows has changed.
    void renderFringes (const ExperimentView& view);
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace michelson_panel
} // namespace kinetara
