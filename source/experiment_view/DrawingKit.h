#pragma once

#include "ui/DrawingHelpers.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cmath>
#include <span>

namespace kinetara
{
// The palette and primitives every experiment panel is drawn with. Stateless: the palette is
// built once at load, in declaration order, since later entries reuse earlier ones.
struct ExperimentColours
{
    static const juce::Colour ink;       // values, bright labels, the highlight of glow dots
    static const juce::Colour caption;   // captions, formulas, hints, faint grid lines
    static const juce::Colour gold;
    static const juce::Colour violet;
    static const juce::Colour teal;      // also the default event-ring colour
    static const std::array<juce::Colour, 4> ringColours;
    static const std::array<juce::Colour, 2> speciesColours;
    static const std::array<juce::Colour, 3> ionColours;
    static const std::array<juce::Colour, 3> sourceColours;
    static const std::array<juce::Colour, 9> wavelengthRamp;   // at wavelengthStops
};

inline constexpr std::array<double, 9> wavelengthStops { 220.0, 391.0, 430.0, 475.0, 515.0, 551.0, 587.0, 630.0, 780.0 };

// The ramp's colour at a wavelength in nm, held at its ends.
juce::Colour wavelengthToColour (double nanometres) noexcept;

// The default sans-serif face at a height; small bold text gets a little letter spacing.
juce::Font fittedTextFont (float height, bool bold);
// One line of text squeezed into the rectangle (rounded to whole pixels); nothing when it is empty.
void drawFittedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Colour colour,
                     float height, bool bold, juce::Justification justification);
// The box one line of text takes when drawFittedText lays it in `area` at its full width.
juce::Rectangle<float> fittedTextBox (const juce::String& text, juce::Rectangle<float> area, float height, bool bold,
                                      juce::Justification justification);

// Where a label may go: an area and how the label sits in it.
struct LabelPlace
{
    juce::Rectangle<float> area;
    juce::Justification justification = juce::Justification::centredLeft;
};
// The first of the places whose text box keeps `gap` clear of every box taken; the first place
// when none does.
LabelPlace clearLabelPlace (const juce::String& text, std::span<const LabelPlace> places, std::span<const juce::Rectangle<float>> taken,
                            float height, bool bold, float gap = 3.0f);
// The box one line of fitted text needs: its measured advance by its font's height.
juce::Point<float> fittedTextSize (const juce::String& text, float height, bool bold);
// A box of `size` out from `anchor` along the unit `direction`, its nearest side `clearance` away:
// where a label goes to stay clear of the mark it names.
juce::Rectangle<float> boxBeyond (juce::Point<float> anchor, juce::Point<float> direction, float clearance, juce::Point<float> size) noexcept;

// A lit ball with a soft halo 2.25 radii wide.
void drawGlowDot (juce::Graphics& g, juce::Point<float> centre, juce::Colour colour, float radius);
// A line with two wider, fainter strokes under it; `alphaScale` dims all three.
void drawGlowStroke (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float alphaScale = 1.0f);

// drawGlowStroke as the stroke of strokePolyline.
struct GlowStroke
{
    juce::Colour colour;
    float alphaScale = 1.0f;
    void operator() (juce::Graphics& g, const juce::Path& path) const { drawGlowStroke (g, path, colour, alphaScale); }
};

// The graphics context's lines, dashed lines, strokes and fills, each under a clip narrowed to
// it (ScopedTightClip): a small shape under the whole panel's clip pays for all its rows.
void drawLineTightly (juce::Graphics& g, juce::Line<float> line);
void drawLineTightly (juce::Graphics& g, juce::Line<float> line, float thickness);
void drawLineTightly (juce::Graphics& g, float x1, float y1, float x2, float y2);
void drawLineTightly (juce::Graphics& g, float x1, float y1, float x2, float y2, float thickness);
void drawDashedLineTightly (juce::Graphics& g, juce::Line<float> line, const float* dashLengths, int numDashLengths, float thickness);
void drawEllipseTightly (juce::Graphics& g, juce::Rectangle<float> area, float thickness);
void strokePathTightly (juce::Graphics& g, const juce::Path& path, const juce::PathStrokeType& stroke);
void fillPathTightly (juce::Graphics& g, const juce::Path& path);
void fillEllipseTightly (juce::Graphics& g, juce::Rectangle<float> area);
void fillRoundedRectangleTightly (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize);

// Angles kept as fractions of a turn: turn 0 points up and turns run clockwise on screen.
juce::Point<float> turnFractionToVector (double turn, float radius) noexcept;
// In [0, 1).
float vectorToTurnFraction (juce::Point<float> offset) noexcept;

// The whole pixels inside `area`.
inline juce::Rectangle<int> wholePixelsWithin (juce::Rectangle<float> area) noexcept
{
    return juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (area.getX()), (int) std::ceil (area.getY()), (int) std::floor (area.getRight()),
                                                     (int) std::floor (area.getBottom()));
}

inline juce::Rectangle<float> centredSquare (juce::Point<float> centre, float radius) noexcept
{
    return { centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius };
}

// "C4" for 60, with sharps; empty outside 0..127.
juce::String midiNoteName (int note);

// A column of readouts, top down: each row `rowHeight` high while the column lasts, its caption
// the row's top 15 points and its value the rest.
struct ReadoutBox
{
    juce::Rectangle<float> caption, value;
};
template <std::size_t count>
std::array<ReadoutBox, count> readoutRows (juce::Rectangle<float> column, float rowHeight)
{
    std::array<ReadoutBox, count> boxes;
    for (auto& box : boxes)
    {
        box.value = column.removeFromTop (juce::jmin (rowHeight, column.getHeight()));
        box.caption = box.value.removeFromTop (juce::jmin (box.value.getHeight(), 15.0f));
    }
    return boxes;
}

// The frame every panel starts with: a radial glow, an optional border and the rounded corners.
struct PanelFrame
{
    juce::Colour inner;
    juce::Colour outer;
    juce::Point<float> glowCentre;
    juce::Point<float> outerPoint;   // the corner the outer colour sits at
    juce::Colour border;
    float borderInset = -1.0f;       // below 0: no border
    // What else of the panel stays put between frames, drawn over the frame into the same
    // picture; `variant` tells its looks apart (null: nothing more).
    void (*fixedLayer) (juce::Graphics&, juce::Rectangle<float> bounds, int variant) = nullptr;
    int variant = 0;

    bool operator== (const PanelFrame&) const = default;
};
inline constexpr float panelCorner = 13.0f;
void drawPanelFrame (juce::Graphics& g, juce::Rectangle<float> bounds, const PanelFrame& frame);

// A frame's radial fill costs more than the rest of a panel together; it changes only with the
// size, so it is drawn once at the screen's pixel density and copied after that.
class PanelBackdrop
{
public:
    void draw (juce::Graphics& g, juce::Rectangle<int> bounds, const PanelFrame& frame);
    // What the last draw covered with opaque rows, when it was at these bounds and pixel scale.
    juce::Rectangle<int> opaqueArea (juce::Rectangle<int> bounds, float pixelScale) const noexcept
    {
        return bounds == size && juce::jmax (1.0f, pixelScale) == scale ? rows.middleArea (size.getX(), size.getY())
                                                                         : juce::Rectangle<int>();
    }

private:
    juce::Image image;
    PanelRows rows;   // the rows between the rounded ends: copied, not blended
    juce::Rectangle<int> size;
    float scale = 0.0f;
    PanelFrame drawn {};
};

// Readouts cut row by row off the top of a column.
struct ReadoutRowStyle
{
    bool stacked = true;           // caption above the value; else side by side
    float rowHeight = 39.0f;
    float captionHeight = 14.0f;   // stacked only
    float valueHeight = 0.0f;      // stacked only; 0: the rest of the row
    float captionFontHeight = 10.3f;
    float valueFontHeight = 15.3f;
    bool boldCaption = true;       // stacked captions; side-by-side captions are regular
    float captionShare = 0.0f;     // side by side: the caption's share of the width; 0: the whole row
    juce::Colour separator = juce::Colours::transparentBlack;   // side by side: a line under the row
    // Side by side: the value goes under its caption even where the two would share a line, so
    // that the rows of one card match.
    bool valueUnder = false;
};
// Whether a side-by-side row's caption and value share one line in a row `width` wide.
bool readoutRowSharesLine (const juce::String& caption, const juce::String& value, float width, const ReadoutRowStyle& style);
void drawReadoutRow (juce::Graphics& g, juce::Rectangle<float>& column, const juce::String& caption,
                     const juce::String& value, juce::Colour valueColour, const ReadoutRowStyle& style);

// A card of side-by-side rows: when one row's caption and value cannot share its line, every
// value goes under its caption, so that the rows match.
struct ReadoutRow
{
    juce::String caption, value;
    juce::Colour colour;
};
void drawReadoutCard (juce::Graphics& g, juce::Rectangle<float>& column, std::span<const ReadoutRow> rows, ReadoutRowStyle style);

// A panel's recent-event ring: age / lifetime u grows it to 2 (a u + b) px across while its
// alpha falls from k to 0.
struct EventFlashStyle
{
    double lifetimeMs = 510.0;
    float a = 24.0f;
    float b = 5.0f;
    float k = 0.58f;
};
struct EventFlash
{
    bool visible = false;
    float diameter = 0.0f;
    float alpha = 0.0f;
};
EventFlash eventFlash (double ageMs, const EventFlashStyle& style) noexcept;

// The lookup table JUCE's software renderer makes for an untransformed fill of `gradient` at full
// opacity; `gradient` is moved as the renderer moves it, to pixel centres, for its pixel iterators.
// Returns the table's entries.
int rendererGradientTable (juce::ColourGradient& gradient, juce::HeapBlock<juce::PixelARGB>& table);

// Copies `area` of an opaque picture kept in the view's own coordinates to the same place: by rows
// where the context allows it, else through JUCE; at full opacity either way, since an image is
// drawn at the current colour's opacity.
void drawKeptArea (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> area);

// A small image of cells stretched by a centre-aligned linear filter into `screen`, an RGB picture
// of `area` (the cells' grid rounded out to whole pixels) at `scale` pixels per unit. Cheaper than
// the graphics context's filtered stretch through a clip, and the picture can be kept.
void stretchCellImage (const juce::Image& cells, juce::Image& screen, juce::Rectangle<float> grid, juce::Rectangle<int> area, float scale);
} // namespace kinetara
