/*
 * Supplies fonts and colours, fills circles and arrows under narrowed clips, thins a dragged
 * stroke in place, and redraws a finished picture mostly by copying rows. Circles become polygons
 * through addCircle and are filled in whatever colour the caller has set. PanelRows works in two
 * stages: split examines a picture once and stores opaque pieces of it, then draw places them and
 * needs the same picture again where a piece cannot be used. Two pieces of state outlast a call:
 * the message thread's kept path and a per-thread count of opaque targets.
 */
#include "ui/DrawingHelpers.h"

#include "core/EventKind.h"
#include "ui/CarriedTypeface.h"
#include "ui/EditorPalette.h"
#include "ui/WindowContext.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <tuple>
#include <vector>

namespace kinetara
{
juce::Font makeFont (float height, int styleFlags)
{
    // The carried typeface itself, so that a view draws the same wherever it is painted.
    juce::Font font (carriedTypeface ((styleFlags & juce::Font::bold) != 0));
    font.setHeight (height);
    return font;
}

juce::Font makeHeadingFont (float height)
{
    return makeFont (height, juce::Font::bold).withExtraKerningFactor (0.13f);
}

void drawTextIn (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, const juce::Font& font,
                 juce::Colour colour, juce::Justification justification)
{
    g.setFont (font);
    g.setColour (colour);
    g.drawText (text, area, justification, true);
}

juce::Colour sphereColour (int id)
{
    static constexpr std::array<juce::uint32, 6> colours { 0xffffbd83, 0xff90dcea, 0xffcbb1ff,
                                                            0xfff9a29e, 0xffa1d0a9, 0xffe4d897 };
    // Ids count from 1 and wrap after six, so 1 and 7 both give entry 0. C++ keeps the sign of a
    // remainder, hence the added 6: id 0 gives -1, then 5, instead of an index before the array.
    const int index = ((id - 1) % 6 + 6) % 6;
    return juce::Colour (colours[(size_t) index]);
}

juce::Colour eventKindColour (int kind)
{
    if (kind == kindNumber (EventKind::sphere))
        return EditorPalette::cyan;
    if (kind == kindNumber (EventKind::split) || kind == kindNumber (EventKind::orbit) || kind == kindNumber (EventKind::pendulum))
        return EditorPalette::lavender;
    return EditorPalette::peach;
}

juce::Colour tankEventColour (int kind)
{
    switch (kind)
    {
        case kindNumber (EventKind::drop): return EditorPalette::peach;
        case kindNumber (EventKind::reflect): return EditorPalette::cyan;
        case kindNumber (EventKind::cancel): return juce::Colour (0xffa6a8cf);
        default: return EditorPalette::lavender;
    }
}

juce::Colour pickupColour (int index)
{
    static constexpr std::array<juce::uint32, 4> colours { 0xff66f1de, 0xffac8ef2, 0xffffbd83, 0xff86bcff };
    return juce::Colour (colours[(size_t) juce::jlimit (0, 3, index)]);
}

juce::String pitchClassName (int pitchClass)
{
    return juce::MidiMessage::getMidiNoteName (((pitchClass % 12) + 12) % 12 + 60, true, false, 4);
}

void addCircle (juce::Path& path, juce::Point<float> centre, float radius, bool reversed)
{
    constexpr float pi = juce::MathConstants<float>::pi;
    if (! (radius > 0.0f))
        return;
    // A side of an n-sided polygon strays radius * (1 - cos (pi / n)) from the arc; setting that
    // to 0.1 and solving for n gives the count. Radius 10 gives acos (0.99) = 0.1415, so 22.2,
    // rounded up to 23 sides. For tiny radii the inner maximum keeps acos within its domain, and
    // the lower limit gives 8 sides.
    const int sides = juce::jlimit (8, 256, (int) std::ceil (pi / std::acos (juce::jmax (0.0f, 1.0f - 0.1f / radius))));
    const float step = (reversed ? -2.0f : 2.0f) * pi / (float) sides;
    const float turnC = std::cos (step), turnS = std::sin (step);
    float x = radius, y = 0.0f;
    path.startNewSubPath (centre.x + x, centre.y);
    for (int k = 1; k < sides; ++k)
    {
        const float nx = x * turnC - y * turnS;
        y = x * turnS + y * turnC;
        x = nx;
        path.lineTo (centre.x + x, centre.y + y);
    }
    path.closeSubPath();
}

juce::Path& scratchPath (juce::Path& own)
{
    static juce::Path kept;
    // On the message thread the next call clears the path this one returned, so finish with one
    // shape before asking for another. existsAndIsCurrentThread asks without creating a message
    // manager.
    auto& path = juce::MessageManager::existsAndIsCurrentThread() ? kept : own;
    path.clear();
    return path;
}

void fillCircle (juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    juce::Path own;
    auto& disc = scratchPath (own);
    addCircle (disc, centre, 0.5f * diameter);
    const ScopedTightClip clip (g, disc.getBounds());
    g.fillPath (disc);
}

void strokeCircle (juce::Graphics& g, juce::Point<float> centre, float diameter, float line)
{
    juce::Path ring;
    addCircle (ring, centre, 0.5f * (diameter + line));
    addCircle (ring, centre, 0.5f * (diameter - line), true);
    const ScopedTightClip clip (g, ring.getBounds());
    g.fillPath (ring);
}

void drawPanelOutline (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    g.setColour (EditorPalette::outline);
    // A 1 px line is centred on its path, hence the half-pixel inset. The size stops at zero for
    // areas narrower than a pixel.
    g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, juce::jmax (0.0f, area.getWidth() - 1.0f),
                            juce::jmax (0.0f, area.getHeight() - 1.0f), cornerSize, 1.0f);
}

void drawVectorArrow (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, juce::Colour colour)
{
    if (from.getDistanceFrom (to) < 0.5f)
        return;
    const ScopedTightClip clip (g, juce::Rectangle<float> (from, to).expanded (7.0f));
    g.setColour (colour.withAlpha (0.79f));
    g.drawArrow ({ from, to }, 1.1f, 5.0f, 7.0f);
}

void appendStrokePoint (StrokeBuffer& points, int& count, StrokePoint p) noexcept
{
    if (count < 1 || count > maxStrokePoints)
        return;

    const auto& last = points[(size_t) count - 1];
    const float dx = p.x - last.x, dy = p.y - last.y;
    // Squared distances are compared: 0.0441 is 0.21 * 0.21. Testing before the thinning means a
    // skipped point costs a full stroke nothing.
    if (dx * dx + dy * dy < 0.0441f)
        return;

    if (count == maxStrokePoints)
    {
        // Copying forwards in place works because slot 2i is read before anything is written to
        // it. Point 0 stays, 2 moves to 1 and the last, 96, to 48; that leaves 49 points, and the
        // new one goes into slot 49.
        for (int i = 1; i <= 48; ++i)
            points[(size_t) i] = points[(size_t) (2 * i)];
        count = 49;
    }

    points[(size_t) count++] = p;
}
} // namespace kinetara

namespace kinetara
{
namespace
{
    // The largest rectangle of one opaque colour in rows [top, bottom) of an ARGB picture's first
    // `width` columns, built from each row's longest run; none when it is smaller than a 128 px
    // square, where the fill would not pay for the copy's narrower clip.
    std::pair<juce::Rectangle<int>, juce::Colour> plainRectangle (const juce::Image& picture, int width, int top, int bottom)
    {
        constexpr long long minimumArea = 128 * 128;
        if (picture.getFormat() != juce::Image::ARGB || width <= 0 || bottom <= top)
            return {};
        struct Run
        {
            int x0 = 0, x1 = 0;
            juce::uint32 argb = 0;
        };
        const int rows = bottom - top;
        std::vector<Run> runs ((size_t) rows);
        const juce::Image::BitmapData pixels (picture, 0, top, width, rows);
        for (int y = 0; y < rows; ++y)
        {
            const auto* line = reinterpret_cast<const juce::PixelARGB*> (pixels.getLinePointer (y));
            auto& best = runs[(size_t) y];
            for (int x = 0; x < width;)
            {
                int end = x + 1;
                while (end < width && line[end].getNativeARGB() == line[x].getNativeARGB())
                    ++end;
                // Strictly longer, so of equal runs the leftmost stays. A row without an opaque
                // pixel keeps the empty run 0 to 0, which stops the search below at that row.
                if (line[x].getAlpha() == 255 && end - x > best.x1 - best.x0)
                    best = { x, end, line[x].getNativeARGB() };
                x = end;
            }
        }

        long long bestArea = 0;
        std::pair<juce::Rectangle<int>, juce::Colour> found;
        // Each row is tried as the top edge and extended downwards while the colour matches; the
        // columns shrink to what the runs share. Runs 0 to 300 and 50 to 400 leave 50 to 300, an
        // area of 250 * 2 = 500.
        for (int y0 = 0; y0 < rows; ++y0)
        {
            int x0 = runs[(size_t) y0].x0, x1 = runs[(size_t) y0].x1;
            for (int y1 = y0; y1 < rows && runs[(size_t) y1].argb == runs[(size_t) y0].argb; ++y1)
            {
                x0 = juce::jmax (x0, runs[(size_t) y1].x0);
                x1 = juce::jmin (x1, runs[(size_t) y1].x1);
                // Besides an empty overlap, this stops when even the present width carried down to
                // the last row could not beat the best area so far.
                if (x1 <= x0 || (long long) (x1 - x0) * (rows - y0) <= bestArea)
                    break;
                const long long area = (long long) (x1 - x0) * (y1 - y0 + 1);
                if (area > bestArea)
                {
                    bestArea = area;
                    // Opaque, so premultiplying changed nothing.
                    found = { { x0, top + y0, x1 - x0, y1 - y0 + 1 }, juce::Colour (runs[(size_t) y0].argb) };
                }
            }
        }
        return bestArea >= minimumArea ? found : std::pair<juce::Rectangle<int>, juce::Colour> {};
    }

    // The widest run of the first `width` columns that is opaque in every one of rows [top, top + rows).
    juce::Rectangle<int> widestOpaqueColumns (const juce::Image& picture, int width, int top, int rows)
    {
        const juce::Image::BitmapData pixels (picture, 0, top, width, rows);
        int best = 0, bestX = 0;
        for (int x = 0, run = 0; x < width; ++x)
        {
            bool opaque = true;
            for (int y = 0; y < rows && opaque; ++y)
                opaque = pixels.getPixelColour (x, y).getAlpha() == 255;
            run = opaque ? run + 1 : 0;
            if (run > best)
            {
                best = run;
                bestX = x + 1 - run;
            }
        }
        return { bestX, top, best, best > 0 ? rows : 0 };
    }
} // namespace

void PanelRows::split (const juce::Image& picture, int w, int h, int ends, bool checkOpaque)
{
    // Cleared first, so that each early return below leaves the object marked as not split and
    // draw answers false.
    clear();
    const int rows = h - 2 * ends;
    if (! picture.isValid() || rows <= 0 || ends < 0 || w > picture.getWidth() || h > picture.getHeight())
        return;
    if (checkOpaque)
    {
        const juce::Image::BitmapData pixels (picture, 0, ends, w, rows);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < w; ++x)
                if (pixels.getPixelColour (x, y).getAlpha() != 255)
                    return;
    }
    // For an ARGB picture the conversion makes a separate copy, while the left and right pieces
    // below are clipped views that share the picture's pixels. After repainting the picture, split
    // it again, or old and new pixels would be drawn together.
    middle = picture.getClippedImage ({ 0, ends, w, rows }).convertedToFormat (juce::Image::RGB);
    width = w;
    height = h;
    endRows = ends;
    std::tie (plain, plainColour) = plainRectangle (picture, w, ends, h - ends);
    for (int i = 0; i < 2 && ends > 0; ++i)
    {
        const int top = i == 0 ? 0 : h - ends;
        const auto area = widestOpaqueColumns (picture, w, top, ends);
        if (! area.isEmpty())
            endSpans[(size_t) i] = { area, picture.getClippedImage (area).convertedToFormat (juce::Image::RGB),
                                     picture.getClippedImage ({ 0, top, area.getX(), ends }),
                                     picture.getClippedImage ({ area.getRight(), top, w - area.getRight(), ends }) };
    }
}

namespace
{
    // A count, not a flag, so that when a nested scope ends the outer one still holds. Being per
    // thread, it leaves painting on other threads unaffected.
    thread_local int opaqueTargets = 0;
} // namespace

ScopedOpaqueTarget::ScopedOpaqueTarget() noexcept { ++opaqueTargets; }
ScopedOpaqueTarget::~ScopedOpaqueTarget() { --opaqueTargets; }
bool ScopedOpaqueTarget::active() noexcept { return opaqueTargets > 0; }

bool PanelRows::draw (juce::Graphics& g, const juce::Image& picture, int x, int y) const
{
    if (middle.isNull())
        return false;
    for (const auto& end : endSpans)
    {
        const int top = &end == &endSpans[0] ? 0 : height - endRows;
        // The corner pieces are drawn separately only once the opaque span has been copied;
        // otherwise the whole end comes from the picture, so that no corner is blended twice.
        if (! end.area.isEmpty() && WindowContext::copyOpaque (g, end.opaque, end.opaque.getBounds(), { x + end.area.getX(), y + top }))
        {
            // An empty part draws nothing.
            g.drawImageAt (end.left, x, y + top);
            g.drawImageAt (end.right, x + end.area.getRight(), y + top);
        }
        else
        {
            g.drawImage (picture, x, y + top, width, endRows, 0, top, width, endRows);
        }
    }
    if (WindowContext::copyOpaque (g, middle, middle.getBounds(), { x, y + endRows }))
        return true;
    if (plain.isEmpty() || ScopedOpaqueTarget::active())
    {
        g.drawImageAt (middle, x, y + endRows);
        return true;
    }
    // The plain area counts from the picture's top, end rows included: with endRows 8, a plain
    // area at row 20 and y = 100, the middle starts at 108 and the fill at 120.
    const auto area = plain + juce::Point<int> (x, y);
    {
        const juce::Graphics::ScopedSaveState state (g);
        // The exclusion must end with this block: were it still in force, the fill below would be
        // clipped away.
        g.excludeClipRegion (area);
        g.drawImageAt (middle, x, y + endRows);
    }
    const juce::Graphics::ScopedSaveState state (g);
    g.setColour (plainColour);
    // Opaque, so writing the colour over what is there is the blend, without its arithmetic.
    g.getInternalContext().fillRect (area, true);
    return true;
}
} // namespace kinetara
