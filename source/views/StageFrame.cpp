#include "views/Stage.h"

#include "views/StagePainting.h"

#include <cmath>

namespace kinetara
{
using namespace stage;

void Stage::paint (juce::Graphics& g)
{
    paintAt (g, juce::Time::getMillisecondCounterHiRes());
}

void Stage::paintAt (juce::Graphics& g, double now)
{
    prepareFrame (g.getInternalContext().getPhysicalPixelScaleFactor(), now);
    // What this frame puts on screen, for the next ask to repaint.
    makeLayerKey (scratchLayerKey, frameFormula, frameHint);
    if (! (scratchLayerKey == shown.key))
        shown.unknown = true;
    addMovingParts (now, shown.painted);
    const bool halves = planHalves (g, now);
    prepareTrails (now);
    if (halves)
        paintInHalves (g, now);
    else
        drawScene (g, now, 0, true);
}

void Stage::prepareFrame (float pixelScale, double now)
{
    frameChamber = currentChamber();
    frameOutline = chamberPath (frameChamber);
    frameScale = pixelScale;
    frameFormula = formulaText();
    frameHint = hintText();
    updateStrokedShapes();
    prepareBarriers (now);
    prepareBackground();
    prepareEvents (now);
    prepareSpheres();
}

void Stage::drawScene (juce::Graphics& g, double now, int strip, bool withOverlays) const
{
    drawBackground (g);

    // Inside the rounded panel. The grid in the background reaches its corners exactly; what is
    // drawn over it is kept out of the four corner squares, which keeps the clip a rectangle list
    // (a path clip costs every later fill a scan-line intersection).
    g.saveState();
    clipToPanelInside (g, getLocalBounds());
    drawChamberAndFields (g);
    drawBodies (g, now, strip);
    g.restoreState();
    drawPanelOutline (g, getLocalBounds().toFloat(), 12.0f);
    if (withOverlays)
        paintOverlays (g);
}

double Stage::trailFade() const noexcept
{
    return snapshot.scene == harmonographScene ? harmonographTrailFadeMs : trailFadeMs;
}

int Stage::stripOf (float y) const noexcept
{
    return stripCount > 1 && (int) std::floor (y) >= lowerStripTop ? 1 : 0;
}

bool Stage::planHalves (juce::Graphics& g, double now)
{
    // Scan lines are independent, so the halves of a frame come out as one pass would draw them.
    // A second thread costs more CPU than it saves time unless the frame is heavy: only long
    // trails (seconds of them behind many spheres) make one that a single thread draws in more
    // than about 3.5 ms. Only at one device pixel per point: the halves must meet on whole rows.
    static_assert (endRows == panelCorner && minHalfRows > endRows);
    stripCount = 1;
    lastBands = 0;
    const int w = getWidth(), h = getHeight();
    if (! parallelPaint || frameScale != 1.0f || g.isVectorDevice() || w < 1 || h < 2 * minHalfRows || juce::SystemStats::getNumCpus() < 2)
        return false;
    // What trails cost goes with their length on screen.
    float trailPixels = 0.0f;
    for (const auto& trail : trails)
        walkTrail (trail, now, trailFade(), [&trailPixels] (const TrailPoint& older, const TrailPoint& newer, float)
        {
            trailPixels += std::hypot (newer.x - older.x, newer.y - older.y);
        });
    trailPixels *= worldScale();
    const int split = h / 2;
    lowerBand = { 0, split, w, h - endRows - split };
    if (trailPixels < minHalvesTrailPixels || ! lowerBand.intersects (g.getClipBounds()))
        return false;

    if (bandPool == nullptr)
        bandPool = std::make_unique<juce::ThreadPool> (1);
    if (lowerBandImage.getWidth() != w || lowerBandImage.getHeight() != lowerBand.getHeight())
        lowerBandImage = juce::Image (juce::Image::RGB, w, lowerBand.getHeight(), false);
    stripCount = 2;
    lowerStripTop = split;
    return true;
}

void Stage::paintInHalves (juce::Graphics& g, double now)
{
    bandPool->addJob ([this, now]
    {
        {
            juce::Graphics band (lowerBandImage);
            band.setOrigin ({ 0, -lowerBand.getY() });
            band.reduceClipRegion (lowerBand);
            drawScene (band, now, 1, false);
        }
        lowerBandDone.signal();
    });

    const auto clip = g.getClipBounds();
    const auto drawHere = [&] (juce::Rectangle<int> area, int strip)
    {
        if (! area.intersects (clip))
            return;
        g.saveState();
        g.reduceClipRegion (area);
        drawScene (g, now, strip, true);
        g.restoreState();
    };
    const int w = getWidth(), h = getHeight();
    drawHere ({ 0, 0, w, lowerBand.getY() }, 0);
    drawHere ({ 0, h - endRows, w, endRows }, 1);

    lowerBandDone.wait();
    // The overlays, the last layer, are mostly text, which one thread at a time may draw: this
    // one adds them to the band before copying it in.
    {
        juce::Graphics band (lowerBandImage);
        band.setOrigin ({ 0, -lowerBand.getY() });
        band.reduceClipRegion (lowerBand);
        paintOverlays (band);
    }
    g.setOpacity (1.0f);
    g.drawImageAt (lowerBandImage, 0, lowerBand.getY());
    lastBands = 3;
}
} // namespace kinetara
