#include "ui/ChangedArea.h"

#include "ui/DrawingHelpers.h"
#include "ui/WindowContext.h"

#include <cstring>

namespace kinetara
{
namespace
{
    // A paint later than this after its frame's picture may show a change the picture missed.
    constexpr double freshMs = 8.0;
    // Bands closer than this many rows are asked for as one.
    constexpr int bandGap = 4;
    // More rectangles than this cost the window more in clipping than they save.
    constexpr int mostRectangles = 24;
    // A view that changes around its opaque area, or over most of it, in this many of the last
    // eight frames pays for its picture without saving: it would be drawn twice a frame, or the
    // window would copy what it also clears. So for the next framesWithoutPicture it paints itself.
    constexpr int costlyFrames = 3;
    constexpr int framesWithoutPicture = 60;
} // namespace

void addTextRowsAndEdges (juce::RectangleList<int>& asked, juce::Rectangle<int> bounds, int textRows)
{
    const int rows = juce::jmin (bounds.getHeight(), textRows);
    for (const auto& strip : { bounds.withHeight (rows), bounds.withTop (bounds.getBottom() - rows) })
        if (asked.intersects (strip))
            asked.add (strip);
    asked.add (bounds.withHeight (1));
    asked.add (bounds.withTop (bounds.getBottom() - 1));
}

juce::RectangleList<int> ChangedArea::changedRectangles (const juce::Image& before, const juce::Image& after)
{
    juce::RectangleList<int> changed;
    if (before.getBounds() != after.getBounds() || before.getFormat() != after.getFormat())
    {
        changed.add (after.getBounds());
        return changed;
    }
    const juce::Image::BitmapData a (before, juce::Image::BitmapData::readOnly), b (after, juce::Image::BitmapData::readOnly);
    const int stride = a.pixelStride, bytes = a.width * stride;
    int bandTop = -1, bandBottom = -1, left = 0, right = 0;
    const auto close = [&]
    {
        if (bandTop >= 0)
            changed.addWithoutMerging ({ left, bandTop, right - left, bandBottom - bandTop });
        bandTop = -1;
    };
    for (int y = 0; y < a.height; ++y)
    {
        const auto* p = a.getLinePointer (y);
        const auto* q = b.getLinePointer (y);
        if (std::memcmp (p, q, (size_t) bytes) == 0)
            continue;
        int first = 0, last = bytes - 1;
        while (first + 8 <= bytes && std::memcmp (p + first, q + first, 8) == 0)
            first += 8;
        while (p[first] == q[first])
            ++first;
        while (last >= 8 && std::memcmp (p + last - 7, q + last - 7, 8) == 0)
            last -= 8;
        while (p[last] == q[last])
            --last;
        const int x0 = first / stride, x1 = last / stride + 1;
        if (bandTop >= 0 && y - bandBottom < bandGap)
        {
            left = juce::jmin (left, x0);
            right = juce::jmax (right, x1);
        }
        else
        {
            close();
            bandTop = y;
            left = x0;
            right = x1;
        }
        bandBottom = y + 1;
    }
    close();
    if (changed.getNumRectangles() > mostRectangles)
    {
        const auto all = changed.getBounds();
        changed.clear();
        changed.add (all);
    }
    return changed;
}

void ChangedArea::repaintChanged (juce::Component& view, const std::function<void (juce::Graphics&)>& paint,
                                  const std::function<juce::Rectangle<int>()>& opaque)
{
    const auto bounds = view.getLocalBounds();
    // The pictures are at one pixel a point; at any other scale the view paints itself.
    const float scale = juce::Component::getApproximateScaleFactorForComponent (&view);
    if (bounds.isEmpty() || scale != 1.0f || plainFrames > 0)
    {
        plainFrames = juce::jmax (0, plainFrames - 1);
        forget();
        view.repaint();
        return;
    }
    if (next.getBounds() != bounds)
        next = juce::Image (juce::Image::RGB, bounds.getWidth(), bounds.getHeight(), false);
    // The view covers its opaque area whole; only around it must the picture start from black.
    juce::RectangleList<int> under (bounds);
    under.subtract (shownOpaque);
    for (const auto& r : under)
        next.clear (r, juce::Colours::black);
    {
        const ScopedOpaqueTarget opaqueTarget;
        // The window's context, so that what the view copies from its own pictures is copied by rows here too.
        WindowContext context (next, {}, juce::RectangleList<int> (next.getBounds()));
        juce::Graphics g (context);
        paint (g);
    }
    const auto inside = opaque().getIntersection (bounds);
    const bool compared = shown.isValid() && inside == shownOpaque;
    auto changed = compared ? changedRectangles (shown, next) : juce::RectangleList<int> (bounds);
    // Around the opaque area the view paints itself, and JUCE shades a shape a level short of
    // opaque where it crosses the right edge of what is being painted: there only a repaint of
    // the whole view gives the pixels a whole paint gives.
    bool around = false;
    long long changedPixels = 0;
    for (const auto& r : changed)
    {
        around = around || ! inside.contains (r);
        changedPixels += (long long) r.getWidth() * r.getHeight();
    }
    if (around)
        changed = bounds;
    if (compared)
    {
        const bool costly = around || 2 * changedPixels > (long long) inside.getWidth() * inside.getHeight();
        costlySeen = (costlySeen << 1 | (costly ? 1u : 0u)) & 0xffu;
        if (juce::countNumberOfBits (costlySeen) >= costlyFrames)
        {
            costlySeen = 0;
            plainFrames = framesWithoutPicture;
        }
    }
    std::swap (shown, next);
    shownOpaque = inside;
    asked = changed;
    askedAtMs = juce::Time::getMillisecondCounterHiRes();
    for (const auto& r : changed)
        view.repaint (r);
}

void ChangedArea::paint (juce::Graphics& g, const std::function<void (juce::Graphics&)>& paintItself)
{
    const auto clip = g.getClipBounds();
    bool fromPicture = ! asked.isEmpty() && shown.isValid() && ! g.isVectorDevice()
                    && g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f
                    && juce::Time::getMillisecondCounterHiRes() - askedAtMs <= freshMs;
    if (fromPicture)
    {
        // Only a paint of what was asked for, and nothing more, may come from the picture.
        juce::RectangleList<int> beyond (clip);
        beyond.subtract (asked);
        for (const auto& r : beyond)
            fromPicture = fromPicture && ! g.getInternalContext().clipRegionIntersects (r);
    }
    if (! fromPicture)
    {
        forget();
        paintItself (g);
        return;
    }
    asked.clear();
    {
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (shownOpaque);
        if (! WindowContext::copyOpaque (g, shown, shown.getBounds(), {}))
            g.drawImageAt (shown, 0, 0);
    }
    if (! shownOpaque.contains (clip))
    {
        const juce::Graphics::ScopedSaveState state (g);
        g.excludeClipRegion (shownOpaque);
        paintItself (g);
    }
}

void ChangedArea::forget() noexcept
{
    shown = {};
    asked.clear();
}
} // namespace kinetara
