/*
 * Turns fills of paths into a list of single-pixel operations, then replays that list over other
 * pictures. Both `addPath` forms go through `add`, which walks an edge table and appends to `ops`,
 * while `extent` grows to hold each position. `fold` may then shorten the list, and `drawOnto`
 * applies it in list order. Replaying works with or without folding, but the order of fills on a
 * pixel must survive, since blends don't commute.
 */
#include "views/TankPainting.h"

#include <algorithm>
#include <optional>

namespace kinetara::tank
{
void RecordedFills::addPath (const juce::Path& path, juce::Colour colour, juce::Point<int> origin)
{
    add (path, colour.getPixelARGB(), nullptr, origin);
}

void RecordedFills::addPath (const juce::Path& path, const juce::Image& gradient, juce::Point<int> origin)
{
    add (path, {}, &gradient, origin);
}

// `path` and `gradient` share device coordinates; `origin` is subtracted only when a position is
// stored. The gradient is read as PixelARGB, so it must be an ARGB image.
void RecordedFills::add (const juce::Path& path, juce::PixelARGB colour, const juce::Image* gradient, juce::Point<int> origin)
{
    // What the renderer's solid and gradient fillers do with each pixel the edge table hands them.
    struct Recorder
    {
        std::vector<Op>& ops;
        juce::Rectangle<int>& extent;
        juce::PixelARGB solid;
        const juce::Image::BitmapData* gradient;
        juce::Point<int> origin;
        int y = 0;

        juce::PixelARGB colourAt (int x) const noexcept
        {
            if (gradient == nullptr)
                return solid;
            // Beyond the gradient's image the colour is transparent, which leaves the picture as
            // it is when blended.
            return juce::isPositiveAndBelow (x, gradient->width) && juce::isPositiveAndBelow (y, gradient->height)
                     ? *reinterpret_cast<const juce::PixelARGB*> (gradient->getPixelPointer (x, y))
                     : juce::PixelARGB();
        }
        void push (int x, Blend blend, int level, juce::PixelARGB c)
        {
            const juce::Point<int> at (x - origin.x, y - origin.y);
            // `clear` empties only `ops`, so the first operation afterwards starts `extent` anew
            // instead of joining the old one.
            extent = ops.empty() ? juce::Rectangle<int> (at.x, at.y, 1, 1) : extent.getUnion ({ at.x, at.y, 1, 1 });
            ops.push_back ({ (std::int16_t) at.x, (std::int16_t) at.y, blend, (std::uint8_t) level, c });
        }
        void setEdgeTableYPos (int newY) noexcept { y = newY; }
        void handleEdgeTablePixel (int x, int level) { push (x, Blend::overScaled, level, colourAt (x)); }
        void handleEdgeTablePixelFull (int x) { push (x, Blend::over, 255, colourAt (x)); }
        void handleEdgeTableLine (int x, int width, int level)
        {
            for (int i = x; i < x + width; ++i)
            {
                // A gradient's colour differs by pixel, so its coverage stays in `level` and is
                // applied at replay.
                if (gradient != nullptr)
                {
                    push (i, level < 0xff ? Blend::overScaled : Blend::over, level, colourAt (i));
                    continue;
                }
                // For a solid colour the coverage goes into the alpha once for the whole run:
                // opaque at level 128 becomes alpha 128, recorded as `over`.
                auto p = solid;
                p.multiplyAlpha (level);
                push (i, p.getAlpha() >= 0xff ? Blend::set : Blend::over, 255, p);
            }
        }
        void handleEdgeTableLineFull (int x, int width)
        {
            for (int i = x; i < x + width; ++i)
                push (i, gradient == nullptr && solid.getAlpha() >= 0xff ? Blend::set : Blend::over, 255, colourAt (i));
        }
    };

    if (path.isEmpty())
        return;
    const auto bounds = path.getBounds().getSmallestIntegerContainer().expanded (2);
    const juce::EdgeTable table (bounds, path, juce::AffineTransform());
    // Recorder holds only a pointer to this, so it has to outlive `iterate`.
    std::optional<juce::Image::BitmapData> pixels;
    if (gradient != nullptr)
        pixels.emplace (*gradient, juce::Image::BitmapData::readOnly);
    Recorder recorder { ops, extent, colour, pixels ? &*pixels : nullptr, origin };
    table.iterate (recorder);
}

// Sorting brings a pixel's operations together, and a stable sort keeps their order of making.
void RecordedFills::fold()
{
    // Row by row, each pixel's fills in the order they were made.
    std::stable_sort (ops.begin(), ops.end(), [] (const Op& a, const Op& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    const auto hides = [] (const Op& op) { return op.blend == Blend::set || (op.blend == Blend::over && op.colour.getAlpha() == 255); };
    std::vector<Op> folded;
    folded.reserve (ops.size());
    for (size_t first = 0; first < ops.size();)
    {
        size_t end = first + 1;
        while (end < ops.size() && ops[end].x == ops[first].x && ops[end].y == ops[first].y)
            ++end;
        size_t from = first;
        // Finds the last operation that hides what lies under it. For `over`, `set`, `overScaled`
        // that is the second: the first is dropped and the other two become one `set`.
        for (size_t k = first; k < end; ++k)
            if (hides (ops[k]))
                from = k;
        // `from` also stays at `first` when nothing hides, hence the second test; such a group is
        // copied unchanged, because its result depends on the picture.
        if (hides (ops[from]))
        {
            // This starting colour never shows, as the operation at `from` replaces it.
            juce::PixelRGB p;
            p.set (juce::PixelARGB());
            for (size_t k = from; k < end; ++k)
                apply (ops[k], p);
            folded.push_back ({ ops[first].x, ops[first].y, Blend::set, 255, juce::PixelARGB (255, p.getRed(), p.getGreen(), p.getBlue()) });
        }
        else
            folded.insert (folded.end(), ops.begin() + (std::ptrdiff_t) first, ops.begin() + (std::ptrdiff_t) end);
        first = end;
    }
    ops.swap (folded);
}

void RecordedFills::apply (const Op& op, juce::PixelRGB& p) noexcept
{
    switch (op.blend)
    {
        case Blend::set: p.set (op.colour); break;
        case Blend::over: p.blend (op.colour); break;
        case Blend::overScaled: p.blend (op.colour, (juce::uint32) op.level); break;
    }
}

// `rows` is indexed by each operation's y, so it needs a range for every recorded row. Two calls,
// with `beyond` off and on, make each operation once.
void RecordedFills::drawOnto (const juce::Image& picture, const std::vector<juce::Range<int>>& rows, bool beyond) const
{
    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readWrite);
    jassert (pixels.pixelStride == 3 && fitsIn ({ pixels.width, pixels.height }));
    for (const auto& op : ops)
    {
        // With a row's range 10 to 20, x 12 is drawn when `beyond` is false and skipped when it is
        // true.
        if (rows[(size_t) op.y].contains (op.x) == beyond)
            continue;
        apply (op, *reinterpret_cast<juce::PixelRGB*> (pixels.getPixelPointer (op.x, op.y)));
    }
}
} // namespace kinetara::tank
