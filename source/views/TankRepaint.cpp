#include "views/Tank.h"

#include "ui/ChangedArea.h"
#include "views/TankPainting.h"

namespace kinetara
{
using namespace tank;

namespace
{
    // The header's and the hint's rows.
    constexpr int textRows = 38;
}

void Tank::makeStillKey (StillKey& key) const
{
    key.size = getLocalBounds();
    key.shape = shape;
    key.geometry = geometry;
    key.slitWidth = slitWidth;
    key.blocked = blocked;
    key.shown = shownNow();
    key.heading = headingText();
    key.note = noteText();
    key.hint = hintText();
}

bool Tank::addMovingParts (double now, juce::RectangleList<int>& area) const
{
    // In the planar view only; the beads move over the whole tank, and a stroke or a dragged
    // oscillator anywhere.
    const auto tankArea = getTankArea();
    if (beadsView || oscillatorMode || stroke.active || tankArea.isEmpty())
        return false;

    const auto add = [&area] (juce::Rectangle<float> r) { area.addWithoutMerging (r.getSmallestIntegerContainer()); };
    const auto around = [] (juce::Point<float> p, float reach) { return juce::Rectangle<float> (2.0f * reach, 2.0f * reach).withCentre (p); };

    // The water and the rim's widest stroke around it.
    const auto outline = tankOutlinePath (shape).getBoundsTransformed (
        juce::AffineTransform::scale (tankArea.getWidth() / 10.0f).translated (tankArea.getCentre()));
    add (outline.expanded (8.0f));

    // The pickups with their widest ring and their label.
    for (int i = 0; i < 4; ++i)
        if (((pickupMask >> i) & 1) != 0)
            add (around (tankToScreen (pickupPositions[(size_t) i], 0.0f), 36.0f));
    if (movingSourceRunning)
        add (around (tankToScreen (movingSource, 0.0f), 12.0f));
    // The rings at their widest while they fade.
    for (const auto& stamp : recentEvents)
        if (stamp.event.sequence != 0 && (now - stamp.time) / ringMs < 1.0)
            add (around (tankToScreen ({ stamp.event.x, stamp.event.y }, 0.0f), 32.0f));
    if (grainsShown)
    {
        // The grains lie anywhere, also beyond the outline: their bounds.
        juce::Rectangle<float> grainBounds;
        const int grainCount = juce::jlimit (0, TankGrains::capacity, grains.grainCount);
        for (int i = 0; i < grainCount; ++i)
        {
            const auto dot = around (tankToScreen ({ grains.grains[(size_t) i].x, grains.grains[(size_t) i].y }, 0.0f), 3.0f);
            grainBounds = i == 0 ? dot : grainBounds.getUnion (dot);
        }
        if (grainCount > 0)
            add (grainBounds);
    }
    for (int i = 0; i < fallingSlots; ++i)
    {
        const float h = fallingHeights[(size_t) i];
        if (! (h > 0.0f))
            continue;
        const auto p = tankToScreen (fallingPositions[(size_t) i], 0.0f);
        add (juce::Rectangle<float> (p.x - 10.0f, p.y - 23.0f * h - 10.0f, 20.0f, 23.0f * h + 16.0f));
    }
    return true;
}

void Tank::repaintChanged()
{
    repaintChangedAt (juce::Time::getMillisecondCounterHiRes());
}

juce::RectangleList<int> Tank::repaintChangedAt (double now)
{
    juce::RectangleList<int> asked;
    if (! needsRepaint (now))
        return asked;

    makeStillKey (scratchStillKey);
    auto& area = shownFrames.painted;
    const bool whole = ! addMovingParts (now, area) || shownFrames.unknown || ! (scratchStillKey == shownFrames.key);
    std::swap (shownFrames.key, scratchStillKey);
    shownFrames.unknown = false;

    if (whole)
        asked.add (getLocalBounds());
    else
    {
        // Their bounds: every rectangle of the clip costs each fill more than the few pixels
        // between the parts.
        asked.add (area.getBounds().getIntersection (getLocalBounds()));
        // JUCE shades a shape cut by the clip's side a level short there: every shape drawn live
        // lies wholly in one part.
        addTextRowsAndEdges (asked, getLocalBounds(), textRows);
    }
    shownFrames.painted.clear();
    for (const auto& r : asked)
        repaint (r);
    return asked;
}

void Tank::visibilityChanged()
{
    // Another view may have drawn where this one was.
    shownFrames.unknown = true;
}
} // namespace kinetara
