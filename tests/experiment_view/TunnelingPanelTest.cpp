/*
 * Checks the tunneling room's panel at three levels: the mapping between nanometres and pixels,
 * the recorder that keeps the solved curve and wave, and the presses and drags on the diagram and
 * plot. The fixture's shown() gives the model's parameters for changing, and show (model) must
 * follow before the view and its recorder can react. Drags are read back through the named
 * parameters, and the injection through link.posted.
 */
#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/TunnelingPanel.h"

namespace kinetara::test
{
class TunnelingPanelTest : public ViewTest
{
protected:
    LabModel model;

    TunnelingPanelTest()
    {
        model.room = TunnelingRoom::index;
        show (model);
    }

    juce::Rectangle<float> bounds() const { return view->getLocalBounds().toFloat(); }
    // Returns a reference to the model's own parameters; writing through it does not reach the
    // view until the next show.
    TunnelingRoom::Parameters& shown() { return model.section<TunnelingRoom>().parameters; }
};

TEST_F (TunnelingPanelTest, DiagramPositionsMapBothWays)
{
    const auto scene = tunneling_panel::sceneArea (bounds());
    ASSERT_GT (scene.getHeight(), 0.0f);
    // The diagram spans 8.8 nm, from -4.4 at its left edge to 4.4 at its right, so the samples
    // include both ends.
    for (const double nm : { -4.4, -0.3, 0.0, 2.75, 4.4 })
        EXPECT_NEAR (tunneling_panel::xToNm (scene, tunneling_panel::nmToX (scene, nm)), nm, 1e-5);
    EXPECT_NEAR (tunneling_panel::nmToX (scene, -4.4), scene.getX(), 1e-3f);
    // Too low a view leaves the diagram no height.
    EXPECT_EQ (tunneling_panel::sceneArea ({ 0.0f, 0.0f, 600.0f, 152.0f }).getHeight(), 0.0f);
}

// The whole curve is solved again only for a new barrier or mass; a new energy costs one solution.
TEST_F (TunnelingPanelTest, TheRecorderRebuildsOnlyOnItsInputs)
{
    auto& curves = view->histories().tunneling;
    ASSERT_EQ (curves.solution.regionCount, 1);
    EXPECT_NEAR (curves.solution.T, TunnelingRoom::solve (shown(), shown().E).T, 1e-12);
    // Plants values that no solution gives, a transmission of -1 and a wave value of 99, then
    // applies the change and shows the model. A planted value that is gone means its array was
    // written again: the first flag stands for the curve, the second for the wave. The values are
    // planted anew at each call, so the calls do not depend on each other's results.
    const auto marked = [&] (auto change)
    {
        curves.curve[7] = -1.0;
        curves.wave[5] = { 99.0, 0.0 };
        change (shown());
        show (model);
        return std::pair { curves.curve[7] != -1.0, curves.wave[5] != TunnelingRoom::Complex { 99.0, 0.0 } };
    };
    EXPECT_EQ (marked ([] (auto&) {}), (std::pair { false, false }));
    EXPECT_EQ (marked ([] (auto& p) { p.flux = 9.0f; p.log = true; }), (std::pair { false, false }));
    EXPECT_EQ (marked ([] (auto& p) { p.E = 0.5f; }), (std::pair { false, true }));
    EXPECT_EQ (marked ([] (auto& p) { p.width = 0.9f; }), (std::pair { true, true }));
    EXPECT_EQ (marked ([] (auto& p) { p.doubleBarrier = true; }), (std::pair { true, true }));
    EXPECT_EQ (curves.solution.regionCount, 3);
    // The curve's first point belongs to 0.02 eV, the same lowest energy that the plot's drag
    // stops at.
    EXPECT_NEAR (curves.curve[0], TunnelingRoom::solve (shown(), 0.02).T, 1e-12);
}

// The plot picks the energy at once; a barrier's top drags its height, its outer edge its width
// (a single barrier grows on both sides); a click on the source injects.
TEST_F (TunnelingPanelTest, PressesPickTheEnergyDragTheBarrierAndInject)
{
    const auto b = bounds();
    const auto plot = tunneling_panel::spectrumArea (b);
    const auto scene = tunneling_panel::sceneArea (b);
    const auto& p = shown();
    // The vertical scale depends on the energy and the height: Emax is 0.6 or more, and 0.28 of
    // the scene's height stands for Emax. The barrier top and the length of a 0.1 eV drag both
    // have to be computed from it.
    const double Emax = std::max ({ 0.6, 1.24 * p.E, 1.24 * p.V });
    const float yb = scene.getY() + scene.getHeight() * (float) (0.91 - 0.28 * p.V / Emax);
    const float k = scene.getWidth() / 8.8f;
    const float edge = tunneling_panel::nmToX (scene, p.width / 2.0);
    // The middle of the plot reads 1.51 eV, and a pointer 20 px left of it is held at 0.02. The
    // height and width presses miss their line by 3 and 2 px, yet the results contain just the
    // distance dragged, so that offset must be kept during a drag. Moving one edge out by 0.05 nm
    // adds 0.1 to the width, as both sides grow.
    const struct
    {
        const char* what;
        juce::Point<float> pressAt, dragTo;
        std::int32_t dragId;
        const char* parameter;
        float afterDrag;
    } cases[] {
        { "the plot at 1.51 eV", { plot.getX() + 0.5f * plot.getWidth(), plot.getCentreY() }, { plot.getX() - 20.0f, plot.getCentreY() },
          tunneling_panel::energyDrag, "tunnelEnergy", 0.02f },
        { "the barrier top, 0.1 eV up", { scene.getCentreX(), yb + 3.0f },
          { scene.getCentreX(), yb + 3.0f - 0.1f * 0.28f * scene.getHeight() / (float) Emax }, tunneling_panel::heightDrag, "tunnelHeight",
          0.45f },
        { "the right edge, 0.05 nm out", { edge + 2.0f, yb + 20.0f }, { edge + 2.0f + 0.05f * k, yb + 20.0f }, tunneling_panel::widthDrag,
          "tunnelWidth", 0.7f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        view->mouseDown (press (c.pressAt, left()));
        EXPECT_EQ (view->dragState().dragId, c.dragId);
        // The energy is the one setting here that must already have changed at the press, before
        // any drag.
        if (c.dragId == tunneling_panel::energyDrag)
        {
            EXPECT_NEAR (plain (c.parameter), 1.51f, 0.01f);
        }
        view->mouseDrag (press (c.dragTo, left()));
        EXPECT_NEAR (plain (c.parameter), c.afterDrag, 0.003f);
        view->mouseUp (press (c.dragTo, left()));
        EXPECT_TRUE (view->dragState().idle());
    }
    EXPECT_TRUE (link.posted.empty());

    // A point 5 % into the scene from the left lies on the source. It posts one command at the
    // press and leaves no drag behind.
    view->mouseDown (press ({ scene.getX() + 0.05f * scene.getWidth(), scene.getCentreY() }, left()));
    ASSERT_EQ (link.posted.size(), 1u);
    EXPECT_EQ (link.posted[0].type, UiCommandType::roomCommand);
    EXPECT_EQ (link.posted[0].code, 0);
    EXPECT_TRUE (view->dragState().idle());
}
} // namespace kinetara::test
