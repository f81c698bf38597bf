#pragma once

// What the Tank's painting files share: the projection, the outline shapes, the field picture,
// the bead surface and the legend item.

#include "lab/TankGrains.h"
#include "lab/WaveTank.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <vector>

namespace kinetara::tank
{
inline constexpr float twoPi = 6.2831855f;
inline constexpr float tankHeightUnits = 6.6666665f;
inline constexpr float maxDrawnHeight = 0.85f;

inline const juce::Colour crestColour { 0xff66f1de };
inline const juce::Colour troughColour { 0xffac8ef2 };

// A tank point at a height, seen from a camera tilted by `tiltDegrees` (0: straight down).
inline juce::Point<float> projectTankPoint (juce::Rectangle<float> area, TankPoint p, float height, float tiltDegrees,
                                            float relief) noexcept
{
    const float unit = area.getWidth() / 10.0f;
    const float x = p.x * unit + (area.getWidth() * 0.5f + area.getX());
    const float h = juce::jlimit (-maxDrawnHeight, maxDrawnHeight, height);
    const float a = tiltDegrees * twoPi / 360.0f;
    const float y = area.getHeight() * 0.5f + area.getY() + (std::cos (a) * p.y - std::sin (a) * relief * h) * unit;
    return { x, y };
}

// The drawn outline in tank units around (0, 0); shapes beyond 0..4 are the hexagon.
juce::Path tankOutlinePath (int shape);

inline constexpr int fieldWidth = 210, fieldHeight = 140;
// Columns of each row of the field picture; an empty range for a row not wanted.
using FieldRows = std::array<juce::Range<int>, fieldHeight>;

// The false-colour picture of the surface in a 210 x 140 image: every pixel, or those `only` names.
void renderTankField (juce::Image& image, const std::array<float, WaveTank::cellCount>& heights, float contrast,
                      bool contours, const FieldRows* only = nullptr);

// The field picture stretched over the tank area in device pixels, each pixel the bilinear blend
// the renderer's high-quality resampling gives it, made only inside the outline. The picture
// changes every frame while the water moves; drawn from here at 1:1 it costs a copy instead of
// the renderer's general resampling.
class FieldUpscale
{
public:
    // Sets the taps for `area` and `outline` in view pixels and `scale` device pixels per view
    // pixel, unless they are set; true when it set them, and then the picture's pixels beyond the
    // outline are blank until `surround` fills them. The picture reaches `reach` device pixels
    // beyond the outline.
    bool fit (juce::Rectangle<float> area, const juce::Path& outline, int shape, float scale, int reach);
    // The picture from a 210 x 140 field picture, of which it reads only `fieldRows`.
    void render (const juce::Image& field);
    const FieldRows& fieldRows() const noexcept { return reads; }
    // The columns of each of the picture's rows that the picture takes from the field.
    const std::vector<juce::Range<int>>& fieldSpans() const noexcept { return spans; }
    // Takes the picture's pixels beyond the outline from what lies under it, the view's opaque
    // panel in device pixels: then the picture is drawn whole, unclipped.
    void surround (const juce::Image& panel);
    bool fits (juce::Rectangle<float> area, int shape, float scale) const noexcept
    {
        return area == tapsArea && shape == tapsShape && scale == tapsScale;
    }
    const juce::Image& picture() const noexcept { return image; }
    // Where the picture's top-left pixel lies, in device pixels of the view.
    juce::Point<int> origin() const noexcept { return box.getPosition(); }
    // The view pixels the picture covers whole.
    juce::Rectangle<int> coveredBox() const noexcept { return inside; }
    // The rows of view pixels the outline touches, each a pixel or two wider, which the rim's
    // opaque stroke hides: a clip that needs no edge table of the tank's size.
    const juce::RectangleList<int>& waterRows() const noexcept { return region; }

private:
    struct Tap
    {
        std::int32_t first = 0, second = 0;
        std::uint32_t weight = 0;   // of the second, in 1/256
    };
    static Tap tapAt (float source, int last) noexcept;
    void setTaps (juce::Rectangle<float> area, const juce::Path& outline, float scale, int reach);

    juce::Image image;
    juce::Rectangle<int> box, inside;
    juce::Rectangle<float> tapsArea;
    int tapsShape = -1;
    float tapsScale = 0.0f;
    std::vector<Tap> columns, rows;
    // The columns of each row that the outline touches.
    std::vector<juce::Range<int>> spans;
    // The columns of each source row that the spans between it and its neighbours take.
    std::vector<juce::Range<int>> acrossSpans;
    juce::RectangleList<int> region;
    FieldRows reads {};
    // Each output lane's (a column's channel's) first source lane and the second's weight.
    std::vector<std::int32_t> laneSource;
    std::vector<float> laneWeight;
    // Two source rows stretched across, in 1/256 units, and which rows they are.
    std::array<std::vector<float>, 2> across;
    std::array<int, 2> acrossRow { -1, -1 };
    // A source row's channels, with room for the lane after the last.
    std::vector<float> sourceLanes;
    // Eight output lanes at a time where the processor shuffles bytes: the 16 source bytes from
    // `source` hold both pixels of each, and which bytes they are.
    struct LaneBlock
    {
        std::int32_t source = 0;
        std::array<std::int8_t, 16> first {}, second {};
        std::array<std::int16_t, 8> weight {};
    };
    std::vector<LaneBlock> blocks;
    std::vector<std::uint8_t> sourceBytes;
    void setBlocks();
    // Between two source rows: 256 * the upper (and the rounding), and lower - upper.
    std::vector<float> base, step;
    // A source row stretched across, from `across` or made in the buffer that does not hold `keep`.
    const float* stretchedRow (const juce::Image::BitmapData& field, int row, int keep);
};

// Fills of still shapes over a picture that changes under them, recorded once pixel by pixel as
// the software renderer makes them at 1:1 (the same coverage, the same blends) and made again over
// each new picture: the same pixels, without rasterising the shapes every frame.
class RecordedFills
{
public:
    void clear() noexcept { ops.clear(); }
    // A fill of `path` (device pixels) in `colour`, or with `gradient` over it, whose colour at each
    // pixel is `gradient`'s there; its pixels are kept relative to `origin`.
    void addPath (const juce::Path& path, juce::Colour colour, juce::Point<int> origin);
    void addPath (const juce::Path& path, const juce::Image& gradient, juce::Point<int> origin);
    // Takes each pixel's fills together, as one where what lies under it no longer shows.
    void fold();
    // Makes the recorded fills, in order, over a picture without alpha; of those beyond the
    // picture's `rows` only when `beyond` is set, of those inside them only when it is not.
    void drawOnto (const juce::Image& picture, const std::vector<juce::Range<int>>& rows, bool beyond) const;
    // Whether every recorded pixel lies in a picture of that size.
    bool fitsIn (juce::Rectangle<int> bounds) const noexcept { return bounds.contains (extent); }

private:
    enum class Blend : std::uint8_t { set, over, overScaled };
    struct Op
    {
        std::int16_t x = 0, y = 0;
        Blend blend = Blend::set;
        std::uint8_t level = 0;
        juce::PixelARGB colour;
    };
    void add (const juce::Path& path, juce::PixelARGB colour, const juce::Image* gradient, juce::Point<int> origin);
    static void apply (const Op& op, juce::PixelRGB& p) noexcept;

    std::vector<Op> ops;
    juce::Rectangle<int> extent;
};

// The oblique tank under the beads: its rim, floor and edge, and the beads' shadows on the floor.
// It changes only with the size, outline, tilt and blocked cells, so the view keeps it with its
// background.
void drawTankBeadBase (juce::Graphics& g, juce::Rectangle<float> area, int shape, float tiltDegrees,
                       const std::array<std::uint8_t, WaveTank::cellCount>& blocked);

// The beads over that base and, when shown, the plate's grains.
void drawTankBeads (juce::Graphics& g, juce::Rectangle<float> area, const std::array<float, WaveTank::cellCount>& heights,
                    const std::array<std::uint8_t, WaveTank::cellCount>& blocked, int shape, const TankGrains& grains,
                    float tiltDegrees, float relief, bool grainsShown, float contrast);

// A coloured dot and its caption; the dot's 13 px are taken from the left of `area`.
void drawLegendItem (juce::Graphics& g, const juce::String& caption, juce::Colour colour, juce::Rectangle<int>& area);
} // namespace kinetara::tank
