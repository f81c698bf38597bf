#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/OpticsPanel.h"

namespace kinetara::test
{
TEST (OpticsPanelTexts, StatusLineNamesTheArrivals)
{
    OpticsRoom::Scene scene;
    scene.rays = 16;
    EXPECT_EQ (optics_panel::statusLine (scene), juce::String (juce::CharPointer_UTF8 ("0 / 16 rays   \xc2\xb7   No detector hit")));
    scene.arrivalCount = 1;
    EXPECT_EQ (optics_panel::statusLine (scene), juce::String (juce::CharPointer_UTF8 ("1 / 16 rays   \xc2\xb7   Single arrival")));
    scene.arrivalCount = 5;
    scene.arrivalSpread = 0.01234f;
    EXPECT_EQ (optics_panel::statusLine (scene), juce::String (juce::CharPointer_UTF8 ("5 / 16 rays   \xc2\xb7   12.3 ms spread")));
}

TEST (OpticsPanelTexts, SegmentLightsBetweenItsStartAndAQuarterSecondAfterItsEnd)
{
    OpticsRoom::RaySegment s;
    s.t0 = 1.0f;
    s.t1 = 2.0f;
    const struct
    {
        float t;
        bool beads, lit;
        float from, to;
    } cases[] {
        { 0.99f, false, false, 0.0f, 0.0f },
        { 1.5f, false, true, 0.0f, 0.5f },
        { 1.5f, true, true, 0.32f, 0.5f },    // the bead trails 0.18 of the segment
        { 1.1f, true, true, 0.0f, 0.1f },
        { 2.2f, false, true, 0.0f, 1.0f },    // the front has left: the whole segment glows on
        { 2.28f, false, false, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.t);
        const auto part = optics_panel::litPart (s, c.t, c.beads);
        EXPECT_EQ (part.lit, c.lit);
        if (c.lit)
        {
            EXPECT_NEAR (part.from, c.from, 1e-5);
            EXPECT_NEAR (part.to, c.to, 1e-5);
        }
    }
    EXPECT_EQ (optics_panel::beadRadius (true, 48), 5.1f);
    EXPECT_EQ (optics_panel::beadRadius (true, 49), 3.2f);
    EXPECT_EQ (optics_panel::beadRadius (false, 96), 2.45f);
}

namespace
{
    // Counts each parameter's gestures, so that a drag is seen to be one gesture.
    struct GestureCounter final : juce::AudioProcessorParameter::Listener
    {
        int begun = 0, ended = 0;
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { ++(starting ? begun : ended); }
    };
} // namespace

class OpticsPanelTest : public ViewTest
{
protected:
    LabModel model;
    std::unique_ptr<OpticsRoom::Heap> heap = std::make_unique<OpticsRoom::Heap>();

    OpticsPanelTest() { traced (0); }

    void traced (int shape, int mask = 0)
    {
        model.room = OpticsRoom::index;
        auto& room = model.section<OpticsRoom>();
        room.parameters.shapeChoice = shape;
        room.parameters.receiverMask = mask;
        room.parameters.receiverAX = -1.0f;
        room.parameters.receiverBX = 1.0f;
        OpticsRoom::configure (*heap, OpticsRoom::setupOf (room.parameters));
        OpticsRoom::display (room.parameters, room.state, *heap, room.view);
        show (model);
    }

    juce::Point<float> onScreen (OpticsRoom::Point p) const { return view->modelToScreen ({ p.x, p.y }); }
    const OpticsRoom::Scene& scene() const { return model.section<OpticsRoom>().view; }

    void click (juce::Point<float> at, juce::ModifierKeys mods, int clicks = 1)
    {
        view->mouseDown (press (at, mods, clicks));
        view->mouseUp (press (at, mods, clicks));
    }
};

TEST_F (OpticsPanelTest, DraggingTheSnappedSourceLetsFocusGoAndClampsAsOneGesture)
{
    auto* x = processor.getParameterTree().getParameter ("optSourceX");
    GestureCounter gestures;
    x->addListener (&gestures);

    const auto source = onScreen (scene().source);
    view->mouseDown (press (source, left()));
    EXPECT_EQ (plain ("optFocus"), 0.0f);
    EXPECT_NEAR (plain ("optSourceX"), -3.1618822f, 1e-3);
    EXPECT_NEAR (plain ("optSensorX"), 3.1618822f, 1e-3);
    EXPECT_EQ (gestures.begun, 2);   // the one-shot write of where it was drawn, then the drag's own

    // Far past the bench's right edge and above its top.
    view->mouseDrag (press (source + juce::Point<float> (2000.0f, -900.0f), left()));
    view->mouseDrag (press (source + juce::Point<float> (3000.0f, -1900.0f), left()));
    EXPECT_EQ (plain ("optSourceX"), 4.8f);
    EXPECT_EQ (plain ("optSourceY"), -2.85f);
    view->mouseUp (press (source, left()));
    EXPECT_EQ (gestures.begun, 2);
    EXPECT_EQ (gestures.ended, 2);
    EXPECT_TRUE (view->dragState().idle());
    EXPECT_TRUE (link.posted.empty());
    x->removeListener (&gestures);
}

TEST_F (OpticsPanelTest, PressesAwayFromTheHandlesLaunchAndDoubleClicksPlaceReceivers)
{
    const auto empty = view->modelToScreen ({ 0.0f, -1.5f });
    click (empty, left());
    ASSERT_EQ (link.posted.size(), 1u);
    EXPECT_EQ (link.posted[0].type, UiCommandType::roomCommand);
    EXPECT_EQ (link.posted[0].code, 0);

    // Right presses launch nothing; double-clicks place A, then B, then nothing more.
    click (empty, right());
    EXPECT_EQ (link.posted.size(), 1u);
    click (empty, left(), 2);
    EXPECT_EQ (plain ("optProbeMask"), 1.0f);
    EXPECT_NEAR (plain ("optProbeAX"), 0.0f, 1e-3);
    EXPECT_NEAR (plain ("optProbeAY"), -1.5f, 1e-3);
    const auto other = view->modelToScreen ({ 2.0f, 1.0f });
    click (other, left(), 2);
    EXPECT_EQ (plain ("optProbeMask"), 3.0f);
    EXPECT_NEAR (plain ("optProbeBX"), 2.0f, 1e-3);
    click (view->modelToScreen ({ -2.0f, 1.0f }), left(), 2);
    EXPECT_EQ (plain ("optProbeMask"), 3.0f);

    // A right press on a present receiver removes it; presses outside the area do nothing.
    traced (0, 3);
    click (onScreen (scene().receiverA), right());
    EXPECT_EQ (plain ("optProbeMask"), 2.0f);
    const auto area = view->getModelArea();
    click ({ area.getX() - 6.0f, area.getCentreY() }, left());
    EXPECT_EQ (link.posted.size(), 1u);
}

TEST_F (OpticsPanelTest, ReceiverDragEndsWhenTheGeometryChanges)
{
    view->setParameters (param::optProbeMask, 1.0f);
    traced (0, 1);
    const auto at = onScreen (scene().receiverA);
    view->mouseDown (press (at, left()));
    view->mouseDrag (press (at + juce::Point<float> (30.0f, 0.0f), left()));
    EXPECT_GT (plain ("optProbeAX"), -1.0f);
    EXPECT_FALSE (view->dragState().idle());

    traced (1, 1);   // the Egg: another geometry
    EXPECT_TRUE (view->dragState().idle());
    const float x = plain ("optProbeAX");
    view->mouseDrag (press (at + juce::Point<float> (90.0f, 0.0f), left()));
    EXPECT_EQ (plain ("optProbeAX"), x);
}

// The paths picture may carry the frame beneath it: at every pixel density a row of it above the
// bench shows what a bare scene shows there, with no seam at its ends (at 600 x 400 and 1.5 its
// edge falls between the frame's pixels).
TEST_F (OpticsPanelTest, ThePathsPictureMeetsTheFrameAtEveryPixelDensity)
{
    LabModel bare;
    bare.room = OpticsRoom::index;
    view->setBounds (0, 0, 600, 400);
    const auto picture = view->getModelArea().expanded (10.0f).getSmallestIntegerContainer();
    for (const float scale : { 1.0f, 1.5f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto paintAtScale = [&] (const LabModel& shown) {
            show (shown);
            juce::Image image (juce::Image::ARGB, juce::roundToInt (600.0f * scale), juce::roundToInt (400.0f * scale), true);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            view->paintAt (g, now);
            return image;
        };
        const auto traced = paintAtScale (model);
        const auto empty = paintAtScale (bare);
        const int left = (int) std::floor ((float) picture.getX() * scale) - 2;
        const int right = (int) std::ceil ((float) picture.getRight() * scale) + 2;
        const juce::Rectangle<int> row { left, juce::roundToInt ((float) (picture.getY() + 3) * scale), right - left, 1 };
        EXPECT_TRUE (samePixels (traced, empty, row));
    }
}

TEST_F (OpticsPanelTest, SceneWithoutOutlineShowsOnlyTheGrid)
{
    const auto traced = paintView (*view, now);
    LabModel bare;
    bare.room = OpticsRoom::index;
    show (bare);
    const auto empty = paintView (*view, now);
    const auto area = view->getModelArea().getSmallestIntegerContainer();
    EXPECT_FALSE (samePixels (traced, empty, area));

    // The bare scene's area holds the grid's dots and nothing that a press could take.
    click (view->modelToScreen ({ -3.162f, 0.0f }), left());
    EXPECT_TRUE (link.posted.empty());
    EXPECT_TRUE (view->dragState().idle());
}

// Each frame the lit picture restores only what the last frame lit: after the pulse has run on,
// with beads or without, the view shows what a view opened at its last moment shows.
TEST_F (OpticsPanelTest, LitPiecesLeaveNothingBehindAsThePulseRuns)
{
    const auto area = view->getModelArea().expanded (10.0f).getSmallestIntegerContainer();
    for (const bool beads : { false, true })
    {
        SCOPED_TRACE (beads);
        auto& room = model.section<OpticsRoom>();
        room.parameters.beads = beads;
        const float length = scene().pulseLength;
        for (const float share : { 0.05f, 0.2f, 0.45f, 0.7f, 0.95f })
        {
            room.state.pulseTime = share * length;
            OpticsRoom::fillSharedView (room.parameters, room.state, model.shared.of<OpticsRoom>().view);
            show (model);
            paintOwnPicture (*view, now);
        }
        EXPECT_TRUE (samePixels (paintOwnPicture (*view, now), paintOwnPicture (*freshView (model), now), area));
    }
}
} // namespace kinetara::test
