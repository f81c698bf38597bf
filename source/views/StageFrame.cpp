#include "views/Stage.h"

#include "views/StagePainting.h"

#include <thread>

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
    assignTrailBuckets();
    if (planBands (g))
    {
        paintInBands (g, now);
        return;
    }
    for (int bucket = 0; bucket < trailBuckets; ++bucket)
        prepareTrail (bucket, now);
    drawScene (g, now, 0, true);
}

void Stage::prepareFrame (float pixelScale, double now)
{
    frameChamber = currentChamber();
    frameOutline = chamberPath (frameChamber);
    frameScale = pixelScale;
    frameFormula = formulaText();
    frameHint = hintText();
    prepareBackground();
    updateStrokedShapes();
    prepareBarriers (now);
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

bool Stage::busyEnoughForBands() const noexcept
{
    // A frame with little on it is drawn in one pass sooner than woken threads could help, and
    // without waking them: trail points, spheres and barriers stand for what is drawn.
    int load = 20 * snapshot.sphereCount + 10 * snapshot.barrierCount;
    for (const auto& trail : trails)
        load += trail.count;
    return load >= minBandLoad;
}

int Stage::stripOf (float y) const noexcept
{
    if (stripCount == 1)
        return 0;
    // The ends are strips 0 and stripCount - 1; every band but the last has the first one's rows.
    const int row = (int) std::floor (y);
    if (row < stripTops[1])
        return 0;
    if (row >= stripTops[(size_t) stripCount - 1])
        return stripCount - 1;
    return juce::jmin (stripCount - 2, 1 + (row - stripTops[1]) / (stripTops[2] - stripTops[1]));
}

bool Stage::planBands (juce::Graphics& g)
{
    // Scan lines are independent, so horizontal bands of one frame can be drawn on worker threads
    // and come out as one pass would draw them. Only at one device pixel per point: bands must
    // meet on whole device rows.
    static_assert (minBandRows > panelCorner);
    stripCount = 1;
    bandCount = lastBands = 0;
    const int w = getWidth(), h = getHeight();
    if (! parallelPaint || frameScale != 1.0f || w < 1 || h < 3 * minBandRows || ! busyEnoughForBands())
        return false;

    if (bandPool == nullptr)
    {
        // About half the machine: the host's audio and other plug-ins need the rest.
        bandWorkers = juce::jlimit (0, maxBandWorkers, juce::SystemStats::getNumCpus() / 2);
        if (bandWorkers == 0)
            return false;
        bandPool = std::make_unique<juce::ThreadPool> (bandWorkers);
    }

    // The panel's rounded ends are not opaque: this thread draws their rows straight into the
    // target. Between them every row is opaque, drawn into images and copied in.
    const int endRows = panelCorner;
    const int middle = h - 2 * endRows;
    const int count = juce::jlimit (1, maxBands, middle / minBandRows), rows = (middle + count - 1) / count;
    endAreas = { juce::Rectangle<int> { 0, 0, w, endRows }, juce::Rectangle<int> { 0, h - endRows, w, endRows } };
    stripTops[0] = 0;
    stripCount = 1;
    const auto clip = g.getClipBounds();
    for (int y = endRows; y < h - endRows; y += rows)
    {
        const juce::Rectangle<int> area (0, y, w, juce::jmin (rows, h - endRows - y));
        const int strip = stripCount++;
        stripTops[(size_t) strip] = y;
        if (! area.intersects (clip))
            continue;
        auto& band = bands[(size_t) bandCount++];
        band.area = area;
        band.strip = strip;
        band.done = false;
        if (band.image.getWidth() != area.getWidth() || band.image.getHeight() != area.getHeight())
            band.image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    }
    stripTops[(size_t) stripCount++] = h - endRows;
    stripTops[(size_t) stripCount] = h;
    return true;
}

void Stage::drawBand (int index, double now)
{
    auto& band = bands[(size_t) index];
    juce::Graphics g (band.image);
    g.setOrigin ({ 0, -band.area.getY() });
    g.reduceClipRegion (band.area);
    drawScene (g, now, band.strip, false);
    band.done = true;
    bandProgress.signal();
}

void Stage::makeTrailsTogether (double now)
{
    for (int b = nextTrail++; b < trailBuckets; b = nextTrail++)
    {
        prepareTrail (b, now);
        --unmadeTrails;
    }
    // Only the last few buckets are still being made: a short wait.
    while (unmadeTrails > 0)
        std::this_thread::yield();
}

void Stage::paintInBands (juce::Graphics& g, double now)
{
    // Every thread first makes trails, as many buckets as it gets, then bands.
    nextTrail = 0;
    unmadeTrails = trailBuckets;
    nextBand = 0;
    unfinishedBandJobs = bandWorkers;
    for (int k = 0; k < bandWorkers; ++k)
        bandPool->addJob ([this, now]
        {
            makeTrailsTogether (now);
            for (int b = nextBand++; b < bandCount; b = nextBand++)
                drawBand (b, now);
            --unfinishedBandJobs;
            bandProgress.signal();
        });
    makeTrailsTogether (now);

    const auto clip = g.getClipBounds();
    const auto drawHere = [&] (juce::Rectangle<int> area, int strip)
    {
        if (! area.intersects (clip))
            return;
        g.saveState();
        g.reduceClipRegion (area);
        drawScene (g, now, strip, true);
        g.restoreState();
        g.setOpacity (1.0f);
    };
    // Bands are copied in once they are done; while none is ready this thread draws the ends,
    // then helps with the rest.
    std::array<bool, maxBands> placed {};
    int endsLeft = 2;
    g.setOpacity (1.0f);
    for (int left = bandCount; left > 0 || endsLeft > 0;)
    {
        bool copied = false;
        for (int k = 0; k < bandCount; ++k)
            if (! placed[(size_t) k] && bands[(size_t) k].done)
            {
                // The overlays, the last layer, are mostly text, which one thread at a time may
                // draw: this one adds them to each band before copying it in.
                auto& band = bands[(size_t) k];
                {
                    juce::Graphics bandGraphics (band.image);
                    bandGraphics.setOrigin ({ 0, -band.area.getY() });
                    bandGraphics.reduceClipRegion (band.area);
                    paintOverlays (bandGraphics);
                }
                g.drawImageAt (band.image, 0, band.area.getY());
                placed[(size_t) k] = copied = true;
                --left;
            }
        if (copied)
            continue;
        if (endsLeft > 0)
        {
            --endsLeft;
            drawHere (endAreas[(size_t) endsLeft], endsLeft == 0 ? 0 : stripCount - 1);
        }
        else if (const int b = nextBand++; b < bandCount)
        {
            drawHere (bands[(size_t) b].area, bands[(size_t) b].strip);
            placed[(size_t) b] = true;
            --left;
        }
        else
            bandProgress.wait();
    }
    // No job may still be looking at the counters when the next frame resets them.
    while (unfinishedBandJobs > 0)
        bandProgress.wait();
    lastBands = bandCount + 2;
}
} // namespace kinetara
