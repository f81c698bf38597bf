/*
 * Tests the plasma room's panel from its text and level helpers up to whole painted views. The
 * fixture keeps one model that tests alter and show again, and the panel's history and kept
 * pictures live in the view between those calls, so the sequence of show() and paint calls is part
 * of what is tested. Pointer tests check which probe is held, what is posted and what is written.
 * Picture tests compare a long-used view with a fresh one, and the dot filler with JUCE's own
 * renderer.
 */
#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/PlasmaPanel.h"

namespace kinetara::test
{
TEST (PlasmaPanelTexts, LevelScaleAndEnergyDrift)
{
    // The scale is logarithmic, log10 (amplitude / 0.001) / 3.4, held to 0..1. An amplitude of
    // 0.01 is one decade above the floor and gives 1 / 3.4. For 2.6 the formula gives 3.415 / 3.4,
    // just over the top, so it reads 1. Zero has no logarithm and must still give 0.
    const struct
    {
        double amplitude;
        float fraction;
    } levels[] { { 0.0, 0.0f }, { 0.001, 0.0f }, { 0.01, 1.0f / 3.4f }, { 1.0, 3.0f / 3.4f }, { 2.6, 1.0f }, { 50.0, 1.0f } };
    for (const auto& l : levels)
        EXPECT_NEAR (plasma_panel::levelFraction (l.amplitude), l.fraction, 1e-6f) << l.amplitude;

    // The drift is (kinetic + electric - reference) / reference: 0.99 + 0.02 against 1 gives 1.000
    // %, and 1.99 against 2 gives -0.500 %. A reference of zero or below has no meaningful ratio
    // and reads as no drift.
    const struct
    {
        float reference, kinetic, electric;
        const char* text;
    } drifts[] {
        { 0.0f, 1.0f, 0.2f, "0.000 %" },
        { -1.0f, 1.0f, 0.2f, "0.000 %" },
        { 1.0f, 0.99f, 0.02f, "1.000 %" },
        { 2.0f, 1.0f, 0.99f, "-0.500 %" },
    };
    for (const auto& d : drifts)
    {
        auto r = std::make_unique<PlasmaRoom>();
        r->referenceEnergy = d.reference;
        r->kineticEnergy = d.kinetic;
        r->electricEnergy = d.electric;
        EXPECT_EQ (plasma_panel::energyDriftText (*r), d.text);
    }
}

// The model is a member so that a test can change it and show it again. The run is restarted from
// its parameters before the first show, which leaves one sample in the history before a test body
// starts.
class PlasmaPanelTest : public ViewTest
{
protected:
    std::unique_ptr<LabModel> model = std::make_unique<LabModel>();

    PlasmaPanelTest()
    {
        model->room = PlasmaRoom::index;
        auto& room = model->section<PlasmaRoom>();
        PlasmaRoom::restart (room.heap, room.parameters);
        show (*model);
    }

    juce::Rectangle<float> bounds() const { return view->getLocalBounds().toFloat(); }
};

// The nearer tab wins; a press in phase space posts the phase; a press elsewhere does nothing.
TEST_F (PlasmaPanelTest, PressesTakeTheNearerTabOrDriveAtThePhase)
{
    // Both probes are put at the same place along the cell, so x cannot tell the tabs apart and
    // the vertical distance has to decide.
    auto& p = model->section<PlasmaRoom>().parameters;
    p.probeA = 0.5f;
    p.probeB = 0.5f;
    show (*model);
    const auto a = plasma_panel::probeTab (bounds(), 0, 0.5f), b = plasma_panel::probeTab (bounds(), 1, 0.5f);
    // Phases run over the plot's inside, 12 px in from the frame. A quarter of that inner width
    // gives 0.25, whereas a quarter of the outer width would be slightly off.
    const auto inner = plasma_panel::phaseSpaceArea (bounds()).reduced (12.0f);
    const struct
    {
        const char* what;
        juce::Point<float> at;
        const char* held;   // null: no drag
        std::vector<float> posted;
    } cases[] {
        { "nearer A", a + juce::Point<float> { 0.0f, 4.0f }, "plasmaProbeA", {} },
        { "nearer B", b - juce::Point<float> { 0.0f, 4.0f }, "plasmaProbeB", {} },
        { "13 px from A", a + juce::Point<float> { 0.0f, 13.0f }, "plasmaProbeA", {} },
        { "a quarter across phase space", { inner.getX() + 0.25f * inner.getWidth(), inner.getCentreY() }, nullptr, { 0.25f } },
        { "the readout column", { inner.getRight() + 60.0f, inner.getCentreY() }, nullptr, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        link.posted.clear();
        view->mouseDown (press (c.at, left()));
        // Both tabs share one drag id, and 0 means that nothing is held. Which probe was taken
        // shows only in the held parameter, checked next.
        EXPECT_EQ (view->dragState().dragId, c.held != nullptr ? plasma_panel::probeDrag : 0);
        if (c.held != nullptr)
        {
            EXPECT_EQ (view->dragState().heldParameters[0]->getParameterID(), c.held);
        }
        view->mouseUp (press (c.at, left()));
        // This has to stop the test on a mismatch, because the loop below indexes link.posted by
        // the expected count.
        ASSERT_EQ (link.posted.size(), c.posted.size());
        for (size_t i = 0; i < c.posted.size(); ++i)
        {
            EXPECT_EQ (link.posted[i].code, 55);
            EXPECT_NEAR (link.posted[i].x, c.posted[i], 1e-5f);
            EXPECT_EQ (link.posted[i].y, 0.0f);
        }
    }
}

// The value is the pointer's share of the field plot's inner width, 12 px in from either side,
// held to 0..1. A point 50 px before the start gives 0 and one at twice the span gives 1. The
// moves share one press, so the drag must survive running past an end.
TEST_F (PlasmaPanelTest, DraggingATabFollowsThePointerAlongTheCell)
{
    const auto field = plasma_panel::fieldPlotArea (bounds());
    const float start = field.getX() + 12.0f, span = field.getWidth() - 24.0f;
    const auto tab = plasma_panel::probeTab (bounds(), 1, model->section<PlasmaRoom>().parameters.probeB);
    const struct
    {
        float x, value;
    } moves[] { { start + 0.4f * span, 0.4f }, { start - 50.0f, 0.0f }, { start + 2.0f * span, 1.0f } };
    view->mouseDown (press (tab, left()));
    for (const auto& m : moves)
    {
        view->mouseDrag (press ({ m.x, tab.y }, left()));
        EXPECT_NEAR (plain ("plasmaProbeB"), m.value, 1e-3f) << m.x;
    }
    view->mouseUp (press (tab, left()));
    EXPECT_TRUE (view->dragState().idle());
}

// A view too narrow for the plots has no width to map a press or a drag onto: nothing is written.
TEST_F (PlasmaPanelTest, ANarrowViewWritesNothing)
{
    // At 30 px the insets and the readout column leave the plots no usable width. The areas are
    // computed after this call because bounds() follows the view.
    view->setBounds (0, 0, 30, 740);
    const auto before = plain ("plasmaProbeA");
    const auto tab = plasma_panel::probeTab (bounds(), 0, model->section<PlasmaRoom>().parameters.probeA);
    view->mouseDown (press (tab, left()));
    view->mouseDrag (press (tab + juce::Point<float> { 8.0f, 0.0f }, left()));
    view->mouseUp (press (tab, left()));
    // Compared exactly, not within a tolerance: even a tiny write would be a fault.
    EXPECT_EQ (plain ("plasmaProbeA"), before);
    EXPECT_TRUE (link.posted.empty());
}

// The history takes one sample for each new step shown. The fixture's show gives the first and
// five ticks add five, hence 6. Leaving for another room or restarting the run empties it, and the
// show that follows adds its own sample, so the count falls to 1 and not to 0.
TEST_F (PlasmaPanelTest, HistoryStartsAgainWithANewRunOrAfterAnotherRoom)
{
    auto& r = model->section<PlasmaRoom>().heap;
    // The memory is looked up at each call, so no pointer into it is held while the view changes
    // rooms.
    const auto count = [this] { return view->findPanelMemory<plasma_panel::Memory>()->history.count; };
    const auto steps = [&] (int n) {
        for (int i = 0; i < n; ++i)
        {
            PlasmaRoom::tick (r, model->section<PlasmaRoom>().parameters, 60);
            show (*model);
        }
    };
    steps (5);
    EXPECT_EQ (count(), 6);
    show (*model);   // the same step again adds nothing
    EXPECT_EQ (count(), 6);

    const auto other = std::make_unique<LabModel>();
    other->room = 37;
    show (*other);
    show (*model);
    EXPECT_EQ (count(), 1);

    steps (3);
    // The three steps before this bring the count to 4, so the 1 below can only come from a
    // cleared history. The newest sample's time of 0 shows that it belongs to the new run.
    PlasmaRoom::restart (r, model->section<PlasmaRoom>().parameters);
    show (*model);
    EXPECT_EQ (count(), 1);
    EXPECT_EQ (view->findPanelMemory<plasma_panel::Memory>()->history.newest().time, 0.0);
}

// The readouts' captions are kept in the frame's picture: the fourth names the growth estimate of
// the two streams and the Debye scale of the warm plasma, and follows the regime.
TEST_F (PlasmaPanelTest, TheFourthCaptionFollowsTheRegime)
{
    const auto phase = plasma_panel::phaseSpaceArea (bounds());
    // Rebuilds the readout column from the phase-space plot: 19 px to its right, ending 24 px
    // before the view's edge (19 + 24 = 43), then 12 px in. It holds six rows of at most 43 px,
    // and three row heights down is the fourth caption, 13 px high. These numbers must follow the
    // panel's layout if it changes.
    const auto column = juce::Rectangle<float> { phase.getRight() + 19.0f, phase.getY(), bounds().getRight() - phase.getRight() - 43.0f, phase.getHeight() }
                            .reduced (12.0f);
    const float rowHeight = juce::jmin (43.0f, column.getHeight() / 6.0f);
    const auto caption = column.withY (column.getY() + 3.0f * rowHeight).withHeight (13.0f).toNearestInt();
    const auto captionPixels = [&] (int regime)
    {
        auto& room = model->section<PlasmaRoom>();
        room.parameters.regime = regime;
        PlasmaRoom::restart (room.heap, room.parameters);
        show (*model);
        // A clipped image still refers to the pixels of the full one; the copy makes each caption
        // stand alone.
        return paintView (*view, now).getClippedImage (caption).createCopy();
    };
    // Going back to regime 0 checks that the caption is restored, not merely that it changed once.
    const auto streams = captionPixels (0), warm = captionPixels (1), again = captionPixels (0);
    int differing = 0, returned = 0;
    for (int y = 0; y < caption.getHeight(); ++y)
        for (int x = 0; x < caption.getWidth(); ++x)
        {
            differing += streams.getPixelAt (x, y) != warm.getPixelAt (x, y) ? 1 : 0;
            returned += streams.getPixelAt (x, y) != again.getPixelAt (x, y) ? 1 : 0;
        }
    // More than 100 pixels must differ, so a stray edge pixel cannot pass for a different text.
    EXPECT_GT (differing, 100);
    EXPECT_EQ (returned, 0);
}

// The phase space is kept as a picture over a copy of the frame's pixels: after a new size, a
// probe moved or a run gone on, the view shows what a view that only ever showed that does.
TEST_F (PlasmaPanelTest, ThePhaseSpaceFollowsItsSizeProbesAndDots)
{
    RoomRun run (PlasmaRoom::index);
    run.advance (90);
    show (run.model);
    // This paint makes the kept picture at the old size. Without it the resize would have nothing
    // stale to replace.
    paintView (*view, now);
    view->setBounds (0, 0, panelWidth - 130, panelHeight - 90);
    // The models are copied in the order this view saw them. The fresh view has to go through the
    // same list, since what was shown earlier can remain in the panel's history.
    std::vector<LabModel> shown { *model, run.model };
    EXPECT_TRUE (samePixels (paintView (*view, now), paintedFresh (shown), view->getLocalBounds()));
    run.model.section<PlasmaRoom>().parameters.probeA = 0.01f;
    run.advance (30);
    show (run.model);
    shown.push_back (run.model);
    EXPECT_TRUE (samePixels (paintView (*view, now), paintedFresh (shown), view->getLocalBounds()));
}

// The dots' own filler must leave the pixels JUCE's fillRectList leaves, in either picture kind:
// overlaps that saturate, dots cut by the clip on each side (which merges a row's points), rows
// of touching or saturated dots beside a cut one, edges on whole and half pixels, and a field of
// random dots.
TEST (PlasmaDotFill, FillsAsTheSoftwareRendererDoes)
{
    const juce::Rectangle<int> clip { 20, 15, 90, 60 };
    // A fixed seed gives the same dots on every run, so a failure can be repeated.
    juce::Random random (55);
    const auto randomDots = [&] (int count, juce::Rectangle<float> area) {
        juce::RectangleList<float> dots;
        for (int i = 0; i < count; ++i)
            dots.addWithoutMerging ({ area.getX() + random.nextFloat() * area.getWidth(), area.getY() + random.nextFloat() * area.getHeight(), 1.4f, 1.4f });
        return dots;
    };
    const auto listOf = [] (std::initializer_list<juce::Rectangle<float>> rects) {
        juce::RectangleList<float> dots;
        for (const auto& r : rects)
            dots.addWithoutMerging (r);
        return dots;
    };
    // The clip covers x 20 to 110 and y 15 to 75. The cut dots cross one side each: 19.3 to 20.7,
    // 109.4 to 110.8, 14.5 to 15.9 and 74.3 to 75.7. The inside field starts 3 px in, so its 1.4
    // px dots stay clear of the edges.
    const struct
    {
        const char* name;
        juce::RectangleList<float> dots;
    } cases[] {
        { "field", randomDots (900, clip.toFloat().expanded (2.0f)) },
        { "inside", randomDots (300, clip.toFloat().reduced (3.0f)) },
        { "stacked", listOf ({ { 40.3f, 30.3f, 1.4f, 1.4f }, { 40.3f, 30.3f, 1.4f, 1.4f }, { 40.5f, 30.1f, 1.4f, 1.4f }, { 40.9f, 30.6f, 1.4f, 1.4f } }) },
        { "cut", listOf ({ { 19.3f, 40.2f, 1.4f, 1.4f }, { 109.4f, 41.7f, 1.4f, 1.4f }, { 60.2f, 14.5f, 1.4f, 1.4f }, { 61.7f, 74.3f, 1.4f, 1.4f } }) },
        { "pixel edges", listOf ({ { 30.0f, 20.0f, 1.4f, 1.4f }, { 31.0f, 20.5f, 1.4f, 1.4f }, { 32.5f, 21.0f, 2.0f, 1.0f }, { 30.0f, 20.0f, 3.0f, 3.0f } }) },
        { "repeated levels beside a cut", listOf ({ { 19.3f, 40.2f, 1.4f, 1.4f }, { 50.0f, 30.3f, 1.4f, 1.4f }, { 51.4f, 30.3f, 1.4f, 1.4f }, { 60.0f, 30.0f, 2.0f, 2.0f },
                                                    { 60.0f, 30.0f, 2.0f, 2.0f }, { 61.0f, 30.0f, 2.0f, 2.0f } }) },
    };
    // One filler serves every case and both formats, so anything it keeps from one fill must not
    // show in the next.
    plasma_panel::DotFill fill;
    for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
        for (const auto& c : cases)
        {
            // The images start uncleared, so the gradient has to cover them fully. It also varies
            // the colour under the dots, which makes a wrong blend of the half-transparent colour
            // visible.
            juce::Image expected (format, 130, 90, false), filled (format, 130, 90, false);
            for (auto* image : { &expected, &filled })
            {
                juce::Graphics g (*image);
                g.setGradientFill (juce::ColourGradient (juce::Colour (0xff081422), 0.0f, 0.0f, juce::Colour (0xff6a3050), 130.0f, 90.0f, false));
                g.fillAll();
            }
            const auto colour = juce::Colour (0xff7cf5d8).withAlpha (0.53f);
            {
                juce::Graphics g (expected);
                g.reduceClipRegion (clip);
                g.setColour (colour);
                g.fillRectList (c.dots);
            }
            // The pixel access ends with this statement, before the images are compared. The
            // comparison covers the whole image, so a write outside the clip fails too.
            fill.fill (juce::Image::BitmapData (filled, juce::Image::BitmapData::readWrite), clip, c.dots, colour);
            EXPECT_TRUE (samePixels (expected, filled, expected.getBounds())) << c.name << (format == juce::Image::RGB ? " in RGB" : " in ARGB");
        }
}
} // namespace kinetara::test
