#include "views/Stage.h"

#include "views/StagePainting.h"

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
    if (! paintInBands (g, now))
        drawScene (g, now);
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
    prepareTrails (now);
    prepareEvents (now);
    prepareSpheres();
}

void Stage::drawScene (juce::Graphics& g, double now) const
{
    drawBackground (g);

    // Inside the rounded panel. The grid in the background reaches its corners exactly; what is
    // drawn over it is kept out of the four corner squares, which keeps the clip a rectangle list
    // (a path clip costs every later fill a scan-line intersection).
    g.saveState();
    clipToPanelInside (g, getLocalBounds());
    drawChamberAndFields (g);
    drawBodies (g, now);
    g.restoreState();
    drawPanelOutline (g, getLocalBounds().toFloat(), 12.0f);
    paintOverlays (g);
}

void Stage::drawBand (int index, double now)
{
    auto& band = bands[(size_t) index];
    juce::Graphics g (band.image);
    g.setOrigin ({ 0, -band.area.getY() });
    g.reduceClipRegion (band.area);
    drawScene (g, now);
    band.done = true;
    bandProgress.signal();
}

bool Stage::paintInBands (juce::Graphics& g, double now)
{
    // Scan lines are independent, so horizontal bands of one frame can be drawn on worker threads
    // and come out as one pass would draw them. Only at one device pixel per point: bands must
    // meet on whole device rows.
    static_assert (minBandRows > panelCorner);
    bandCount = lastBands = 0;
    const int w = getWidth(), h = getHeight();
    if (! parallelPaint || frameScale != 1.0f || w < 1 || h < 3 * minBandRows)
        return false;

    if (bandPool == nullptr)
    {
        bandWorkers = juce::jlimit (0, maxBandWorkers, juce::SystemStats::getNumCpus() - 1);
        if (bandWorkers == 0)
            return false;
        bandPool = std::make_unique<juce::ThreadPool> (bandWorkers);
    }

    // The panel's rounded ends are not opaque: this thread draws their rows straight into the
    // target. Between them every row is opaque, drawn into images and copied in.
    const int endRows = panelCorner;
    const int middle = h - 2 * endRows;
    const int count = juce::jlimit (1, maxBands, middle / minBandRows), rows = (middle + count - 1) / count;
    const auto clip = g.getClipBounds();
    const juce::Rectangle<int> ends[] { { 0, 0, w, endRows }, { 0, h - endRows, w, endRows } };
    for (int y = endRows; y < h - endRows; y += rows)
    {
        const juce::Rectangle<int> area (0, y, w, juce::jmin (rows, h - endRows - y));
        if (! area.intersects (clip))
            continue;
        auto& band = bands[(size_t) bandCount++];
        band.area = area;
        band.done = false;
        if (band.image.getWidth() != area.getWidth() || band.image.getHeight() != area.getHeight())
            band.image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    }

    nextBand = 0;
    unfinishedBandJobs = bandWorkers;
    for (int k = 0; k < bandWorkers; ++k)
        bandPool->addJob ([this, now]
        {
            for (int b = nextBand++; b < bandCount; b = nextBand++)
                drawBand (b, now);
            --unfinishedBandJobs;
            bandProgress.signal();
        });

    const auto drawHere = [&] (juce::Rectangle<int> area)
    {
        if (! area.intersects (clip))
            return;
        g.saveState();
        g.reduceClipRegion (area);
        drawScene (g, now);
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
                g.drawImageAt (bands[(size_t) k].image, 0, bands[(size_t) k].area.getY());
                placed[(size_t) k] = copied = true;
                --left;
            }
        if (copied)
            continue;
        if (endsLeft > 0)
            drawHere (ends[--endsLeft]);
        else if (const int b = nextBand++; b < bandCount)
        {
            drawHere (bands[(size_t) b].area);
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
    return true;
}
} // namespace kinetara
