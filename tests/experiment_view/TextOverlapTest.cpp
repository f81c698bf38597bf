// Every text of every room panel stands clear of every other text and of the panel's frame: each
// panel after a run that fills it, at the size the editor gives the view in its smallest, default
// and largest window, painted through the text recorder. Two runs whose glyphs' ink comes nearer
// than `besideGap` side by side or `aboveGap` one above the other collide; a run with a shown glyph
// whose ink comes nearer the panel's rounded outline than `frameClearance` crosses its frame (the
// border line sits within a pixel of the outline).

#include "experiment_view/ViewFixture.h"

#include "editor/EditorGeometry.h"
#include "support/TextRecorder.h"
#include "ui/CarriedTypeface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kinetara::test
{
namespace
{
    constexpr int frameClearance = 5;

    // The view's size in an editor window of that size, with the window's default guide.
    juce::Point<int> viewSizeInWindow (juce::Point<int> window)
    {
        geometry::EditorView shown;
        shown.width = window.x;
        shown.height = window.y;
        shown.laboratory = geometry::Laboratory::experiments;
        shown.guideOpen = geometry::guideOpensByDefault (window.x);
        const auto bounds = geometry::editorGeometry (shown).mainView;
        return { bounds.getWidth(), bounds.getHeight() };
    }

    juce::Rectangle<int> shownInk (const RecordedGlyph& glyph) { return glyph.ink.getIntersection (glyph.clip); }

    // Side by side, two texts need about a space between them to read as two; one above the
    // other, a clear row more than their own ink.
    constexpr int besideGap = 3, aboveGap = 2;
    bool collide (const RecordedRun& a, const RecordedRun& b)
    {
        if (! a.visibleInk().expanded (besideGap, aboveGap).intersects (b.visibleInk()))
            return false;
        for (const auto& ga : a.glyphs)
            for (const auto& gb : b.glyphs)
                if (shownInk (ga).expanded (besideGap, aboveGap).intersects (shownInk (gb)))
                    return true;
        return false;
    }

    // Whether the ink keeps `frameClearance` inside the rounded outline of `panel`.
    bool inkClearOfFrame (juce::Rectangle<int> ink, juce::Rectangle<int> panel)
    {
        const auto inside = panel.reduced (frameClearance);
        if (! inside.contains (ink))
            return false;
        // In a corner, the ink's corner nearest the panel's stays within the arc brought in by the
        // same clearance.
        const float arc = panelCorner - (float) frameClearance;
        const float corner = panelCorner;
        for (const auto [x, y, cx, cy] : { std::array<float, 4> { (float) ink.getX(), (float) ink.getY(), panel.getX() + corner, panel.getY() + corner },
                                           { (float) ink.getRight(), (float) ink.getY(), panel.getRight() - corner, panel.getY() + corner },
                                           { (float) ink.getX(), (float) ink.getBottom(), panel.getX() + corner, panel.getBottom() - corner },
                                           { (float) ink.getRight(), (float) ink.getBottom(), panel.getRight() - corner, panel.getBottom() - corner } })
        {
            const bool inCorner = (x < cx) == (cx < (float) panel.getCentreX()) && (y < cy) == (cy < (float) panel.getCentreY());
            if (inCorner && std::hypot (x - cx, y - cy) > arc)
                return false;
        }
        return true;
    }

    // Every glyph of the run that shows, whole: a glyph the frame's clip cuts crosses it too.
    bool clearOfFrame (const RecordedRun& run, juce::Rectangle<int> panel)
    {
        return std::all_of (run.glyphs.begin(), run.glyphs.end(),
                            [&] (const RecordedGlyph& glyph) { return shownInk (glyph).isEmpty() || inkClearOfFrame (glyph.ink, panel); });
    }

    juce::String described (const RecordedRun& run)
    {
        return "\"" + run.text + "\" " + run.visibleInk().toString();
    }
} // namespace

class TextOverlap : public ::testing::Test
{
protected:
    const juce::ScopedJuceInitialiser_GUI gui;
    // As in the editor, whose Theme holds one: the panels' fonts resolve to the carried typeface.
    const CarriedTypefaceScope carried;
    Processor processor;
    RecordingLink link { processor };
    static constexpr juce::Point<int> windows[] { { minimumEditorWidth, minimumEditorHeight }, { 1184, 740 }, { maximumEditorWidth, maximumEditorHeight } };

    // The texts a room's panel draws after 5 s of its busy run, at the view's size in that window.
    std::vector<RecordedRun> paintedRuns (int room, juce::Point<int> window)
    {
        const auto size = viewSizeInWindow (window);
        auto view = makeExperimentView (link);
        view->setBounds (0, 0, size.x, size.y);
        RoomRun run (room);
        auto snapshot = snapshotOf (run.model);
        double now = 1.0e6;
        for (int frame = 0; frame < 5 * snapshotsPerSecond; ++frame)
        {
            run.advance (roomTicksPerSecond / snapshotsPerSecond);
            now += 1000.0 / snapshotsPerSecond;
            snapshot->labModel = run.model;
            view->updateAt (*snapshot, now);
        }

        juce::Image image (juce::Image::ARGB, size.x, size.y, true);
        TextRecorder recorder (image);
        {
            juce::Graphics g (recorder);
            view->paintAt (g, now);
        }
        writeCapture (image, "text-" + juce::String (room) + "-" + juce::String (window.x) + ".png");
        std::vector<RecordedRun> shown;
        for (auto& r : recorder.runs)
            if (! r.visibleInk().isEmpty())
                shown.push_back (std::move (r));
        return shown;
    }
};

TEST_F (TextOverlap, EveryPanelsTextsStandClearOfEachOtherAndOfTheFrame)
{
    int panelsWithText = 0;
    for (const auto* row : panelRows())
        for (const auto window : windows)
        {
            SCOPED_TRACE ("room " + juce::String (row->room) + " in a window of " + juce::String (window.x) + "x" + juce::String (window.y));
            const auto shown = paintedRuns (row->room, window);
            const juce::Rectangle<int> panel { viewSizeInWindow (window).x, viewSizeInWindow (window).y };
            panelsWithText += shown.empty() ? 0 : 1;
            for (size_t i = 0; i < shown.size(); ++i)
            {
                EXPECT_TRUE (clearOfFrame (shown[i], panel)) << described (shown[i]) << " crosses the frame";
                for (size_t j = i + 1; j < shown.size(); ++j)
                    EXPECT_FALSE (collide (shown[i], shown[j])) << described (shown[i]) << " meets " << described (shown[j]);
            }
        }
    EXPECT_EQ (panelsWithText, 3 * (int) panelRows().size());
}

// A card of readout rows puts its values beside their captions or under them, the same in every
// row: the cards of rooms 11, 12, 41 and 42, whose longest captions leave too little room beside
// them in the smallest window (room 41's rows are too short for two lines). Captions as the
// recorder reads them, without spaces.
TEST_F (TextOverlap, AReadoutCardsRowsAllShareTheirLineOrNone)
{
    const struct
    {
        int room;
        std::vector<const char*> captions;
    } cards[] {
        { RelativityRoom::index, { "Stationclock", "Shippropertime", "Clockdifference", "Lorentzfactor", "Radiorateaway/back" } },
        { PhotoRoom::index, { "Photonenergy", "Workfunction", "Cutoffwavelength", "Stoppingvoltage", "Measuredarrivals" } },
        { EchoRoom::index, { "Larmorfrequency", "Staticspread", "EffectiveT2", "Beforerefocus", "Lastecho", "Echoesdetected", "Receivercentre" } },
        { JetRoom::index, { "Seedwavelength", "Ohnesorge", "Minimumradius", "ProbeA", "ProbeB", "Time", "Seedmodeamplitude", "Volume/startingvolume" } },
    };
    for (const auto& card : cards)
        for (const auto window : windows)
        {
            SCOPED_TRACE ("room " + juce::String (card.room) + " in a window " + juce::String (window.x) + " wide");
            const auto shown = paintedRuns (card.room, window);
            int under = 0;
            for (const char* caption : card.captions)
            {
                const auto found = std::find_if (shown.begin(), shown.end(), [&] (const RecordedRun& r) { return r.text == caption; });
                ASSERT_NE (found, shown.end()) << caption;
                // Its value: the next text drawn.
                ASSERT_NE (found + 1, shown.end());
                const auto value = (found + 1)->ink;
                EXPECT_GT (value.getRight(), found->ink.getRight()) << caption;
                under += value.getCentreY() > found->ink.getBottom() ? 1 : 0;
            }
            EXPECT_TRUE (under == 0 || under == (int) card.captions.size()) << under << " of the rows put the value under";
        }
}
} // namespace kinetara::test
