/*
 * Checks the diffusion panel from its geometry up to the mouse: the mapping between chamber and
 * screen, the density picture cell by cell, then presses, drags and repaints of a view. Chamber
 * coordinates run from -3.2 to 3.2 across and from -2 to 2 down, and the tests place their presses
 * through the panel's own mapping. A press either takes a handle, which writes parameters and
 * posts nothing, or injects tracers, which posts a command at once and starts no drag.
 */
#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/DiffusionPanel.h"

#include <cmath>

namespace kinetara::test
{
TEST (DiffusionPanelChamber, ScreenAndChamberMapBothWays)
{
    // In the first case 187 of the 600 pixels of height are not the chamber's, which leaves 413.
    // The last case is 186 high, one pixel short of that, so its chamber is empty.
    const struct
    {
        juce::Rectangle<float> bounds;
        float width;
    } cases[] {
        { { 0.0f, 0.0f, 1184.0f, 600.0f }, 660.8f },        // the height decides: 6.4 x 413 / 4
        { { 30.0f, 10.0f, 700.0f, 900.0f }, 464.88f },      // the width decides: 0.73 x 656 - 14
        { { 0.0f, 0.0f, 1184.0f, 186.0f }, 0.0f },          // no room for the chamber
    };
    for (const auto& c : cases)
    {
        const auto chamber = diffusion_panel::chamberArea (c.bounds);
        EXPECT_NEAR (chamber.getWidth(), c.width, 0.01) << c.bounds.toString();
        EXPECT_NEAR (chamber.getHeight(), c.width / 1.6f, 0.01);
        EXPECT_TRUE (chamber.isEmpty() || c.bounds.contains (chamber));
        if (chamber.isEmpty())
        {
            // An empty chamber has no width to divide by, so any point maps to the origin.
            EXPECT_EQ (diffusion_panel::screenToChamber (chamber, { 5.0f, 5.0f }), juce::Point<float> {});
            continue;
        }
        for (const juce::Point<float> at : { juce::Point<float> { -3.2f, -2.0f }, { 3.2f, 2.0f }, { 1.15f, 0.8f }, { 0.0f, 0.0f } })
        {
            const auto back = diffusion_panel::screenToChamber (chamber, diffusion_panel::chamberToScreen (chamber, at));
            EXPECT_NEAR (back.x, at.x, 1e-5);
            EXPECT_NEAR (back.y, at.y, 1e-5);
        }
        // The smallest x and y belong to the top left corner: y grows downwards in the chamber as
        // on the screen, with no flip.
        EXPECT_EQ (diffusion_panel::chamberToScreen (chamber, { -3.2f, -2.0f }), chamber.getTopLeft());
    }
}

TEST (DiffusionPanelDensity, EmptyChamberIsTheFloorAndTheWallsCutTheKernel)
{
    juce::Image image;
    DiffusionRoom::State s;
    diffusion_panel::renderDensity (image, s);
    // 64 x 40 cells over 6.4 x 4 units make each cell 0.1 wide and high.
    ASSERT_EQ (image.getWidth(), 64);
    ASSERT_EQ (image.getHeight(), 40);
    const juce::Colour floorColour { 0xff111d28 };
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ (image.getPixelAt (x, y), floorColour);

    // One tracer of A in the corner, one of B in the middle; B's cell mixes no A.
    DiffusionRoom::injectTracers (s, -3.15f, -1.95f, 0, 1, 0);
    // The cell is (0.05 + 3.2) / 0.1 = 32 across and (0.05 + 2) / 0.1 = 20 down. The tracer in the
    // corner lands in cell (0, 0) the same way.
    DiffusionRoom::injectTracers (s, 0.05f, 0.05f, 1, 1, 0);
    const auto* pixels = &image;
    diffusion_panel::renderDensity (image, s);
    EXPECT_EQ (&image, pixels);
    // The blend grows with the logarithm of the density and stops at 0.7: a density of 1 gives
    // 0.23 x ln 2, about 0.16, and the limit is reached near 20.
    const auto expected = [&] (juce::Colour species, float n) { return floorColour.interpolatedWith (species, juce::jmin (0.23f * std::log (1.0f + n), 0.7f)); };
    EXPECT_EQ (image.getPixelAt (0, 0), expected (ExperimentColours::speciesColours[0], 1.0f));
    // A tracer adds 1 / (1 + d squared) to a cell d cells away, up to two cells in x and in y.
    // Here d squared is 4, which gives 1/5; (2, 1) gives 1/6, and (3, 0) is already out of reach.
    EXPECT_EQ (image.getPixelAt (2, 0), expected (ExperimentColours::speciesColours[0], 0.2f));
    EXPECT_EQ (image.getPixelAt (2, 1), expected (ExperimentColours::speciesColours[0], 1.0f / 6.0f));
    EXPECT_EQ (image.getPixelAt (3, 0), floorColour);
    EXPECT_EQ (image.getPixelAt (32, 20), expected (ExperimentColours::speciesColours[1], 1.0f));
    EXPECT_EQ (image.getPixelAt (34, 22), expected (ExperimentColours::speciesColours[1], 1.0f / 9.0f));
}

class DiffusionPanelTest : public ViewTest
{
protected:
    LabModel model;
    // Taken once for the size the view has at the start; a test that resizes the view must ask
    // chamberArea again.
    juce::Rectangle<float> chamber;

    DiffusionPanelTest()
    {
        model.room = DiffusionRoom::index;
        show (model);
        chamber = diffusion_panel::chamberArea (view->getLocalBounds().toFloat());
    }

    juce::Point<float> at (float x, float y) const { return diffusion_panel::chamberToScreen (chamber, { x, y }); }
    // Gives the parameter in its own units rather than as the stored 0 to 1 value. The id must
    // name a ranged parameter of the tree, since the result of the cast is used directly.
    float value (const char* id)
    {
        auto* p = processor.getParameterTree().getParameter (id);
        return dynamic_cast<juce::RangedAudioParameter*> (p)->convertFrom0to1 (p->getValue());
    }
};

TEST_F (DiffusionPanelTest, PressesTakeTheMembraneTheProbesOrInject)
{
    const float top = chamber.getY();
    const struct
    {
        const char* what;
        juce::Point<float> point;
        // With membrane off its handle takes no presses, so the same spot counts as chamber or as
        // outside, depending on which side of the top edge it lies.
        bool rightButton, membrane;
        std::int32_t dragId;
        int code;   // posted, -1 none
    } cases[] {
        { "the membrane's handle", { chamber.getCentreX() + 6.0f, top - 8.0f }, false, true, diffusion_panel::membraneDrag, -1 },
        { "the hidden membrane's handle injects A", { chamber.getCentreX(), top + 1.0f }, false, false, 0, 20 },
        { "above the hidden membrane's handle: outside", { chamber.getCentreX(), top - 4.0f }, false, false, 0, -1 },
        { "probe A", at (-1.15f, -0.8f) + juce::Point<float> { 9.0f, 8.0f }, false, true, diffusion_panel::probeDrag, -1 },
        { "probe B", at (1.15f, 0.8f), false, true, diffusion_panel::probeDrag, -1 },
        { "probe B with the right button injects B", at (1.15f, 0.8f), true, true, 0, 21 },
        { "empty chamber, left", at (2.0f, -1.0f), false, true, 0, 20 },
        { "empty chamber, right", at (-2.0f, 1.5f), true, true, 0, 21 },
        { "beside the chamber", { chamber.getRight() + 3.0f, chamber.getCentreY() }, false, true, 0, -1 },
    };
    for (const auto& c : cases)
    {
        model.section<DiffusionRoom>().parameters.membrane = c.membrane;
        show (model);
        link.posted.clear();
        view->mouseDown (press (c.point, c.rightButton ? right() : left()));
        EXPECT_EQ (view->dragState().dragId, c.dragId) << c.what;
        // Checked before the release, because the injection belongs to the press.
        ASSERT_EQ (link.posted.size(), c.code >= 0 ? 1u : 0u) << c.what;
        if (c.code >= 0)
        {
            const auto& command = link.posted.front();
            EXPECT_EQ (command.type, UiCommandType::roomCommand);
            EXPECT_EQ (command.code, c.code) << c.what;
            // The command carries the place in chamber units, not in pixels.
            const auto expected = diffusion_panel::screenToChamber (chamber, c.point);
            EXPECT_FLOAT_EQ (command.x, expected.x) << c.what;
            EXPECT_FLOAT_EQ (command.y, expected.y) << c.what;
        }
        view->mouseUp (press (c.point, left()));
        EXPECT_TRUE (view->dragState().idle()) << c.what;
    }
}

TEST_F (DiffusionPanelTest, DragsFollowThePointerInsideTheirRanges)
{
    // Probe B moves to the pointer, not by its grab offset; beyond the chamber it stops at its range.
    view->mouseDown (press (at (1.15f, 0.8f) + juce::Point<float> { 5.0f, 0.0f }, left()));
    ASSERT_EQ (view->dragState().dragId, diffusion_panel::probeDrag);
    EXPECT_NEAR (value ("diffusionProbeBX"), 1.15f, 1e-4);   // no jump at the press
    view->mouseDrag (press (at (0.5f, -1.0f), left()));
    // In a chamber 660.8 pixels wide the 5 pixels of grab offset are about 0.048 units, so a
    // tolerance of 0.006 tells the pointer's place from one that kept the offset.
    EXPECT_NEAR (value ("diffusionProbeBX"), 0.5f, 0.006);
    EXPECT_NEAR (value ("diffusionProbeBY"), -1.0f, 0.006);
    // Both probes share one drag id, so this shows that the drag stays with the probe that was
    // pressed.
    EXPECT_NEAR (value ("diffusionProbeAX"), -1.15f, 1e-4);
    view->mouseDrag (press (at (9.0f, 9.0f), left()));
    // The probes stop 0.2 short of the walls, at 3.0 of 3.2 and 1.8 of 2.0.
    EXPECT_NEAR (value ("diffusionProbeBX"), 3.0f, 1e-4);
    EXPECT_NEAR (value ("diffusionProbeBY"), 1.8f, 1e-4);
    view->mouseUp (press (at (9.0f, 9.0f), left()));
    EXPECT_TRUE (link.posted.empty());

    view->mouseDown (press ({ chamber.getCentreX(), chamber.getY() }, left()));
    ASSERT_EQ (view->dragState().dragId, diffusion_panel::membraneDrag);
    view->mouseDrag (press (at (-1.3f, 0.0f), left()));
    EXPECT_NEAR (value ("diffusionDivider"), -1.3f, 1e-4);
    // The divider has a narrower range than the probes and stops at -2.8.
    view->mouseDrag (press (at (-6.0f, 0.0f), left()));
    EXPECT_NEAR (value ("diffusionDivider"), -2.8f, 1e-4);
    view->mouseUp (press (at (-6.0f, 0.0f), left()));
    EXPECT_TRUE (link.posted.empty());
}

// The image is the recorder's: rebuilt only while the overlay is on, and not shown while off.
TEST_F (DiffusionPanelTest, DensityImageFollowsTheOverlaySwitch)
{
    auto& room = model.section<DiffusionRoom>();
    DiffusionRoom::injectTracers (room.state, 0.0f, 0.0f, 0, 96, 0);
    show (model);
    // A reference to the view's own picture, so later reads see any rebuild, while shown below is
    // a copy of one pixel. It is valid before the first paint: show fills it.
    const auto& image = view->pictures().diffusionDensity;
    ASSERT_TRUE (image.isValid());
    const auto shown = image.getPixelAt (32, 20);
    EXPECT_NE (shown, juce::Colour (0xff111d28));
    const auto on = paintView (*view, now);

    room.parameters.density = false;
    // With the tracers gone, a rebuild would turn the pixel back to the floor colour, so an
    // unchanged pixel proves that none took place.
    room.state = {};
    show (model);
    EXPECT_EQ (image.getPixelAt (32, 20), shown);   // left as it was
    const auto off = paintView (*view, now);
    EXPECT_FALSE (samePixels (on, off, chamber.toNearestInt()));
}

TEST_F (DiffusionPanelTest, ShortViewStillDrawsTheHeaderAndTheHint)
{
    // At 150 high the view is below the 187 pixels needed around the chamber, so the colours
    // counted below come from the rest of the panel.
    view->setBounds (0, 0, 900, 150);
    show (model);
    EXPECT_TRUE (diffusion_panel::chamberArea (view->getLocalBounds().toFloat()).isEmpty());
    const auto image = paintView (*view, now);
    EXPECT_GT (distinctColours (image), 8);
    EXPECT_EQ (view->getTooltip(), "Left-click to inject A, right-click to inject B. Drag a probe or the membrane's top handle to move it.");
}
} // namespace kinetara::test
