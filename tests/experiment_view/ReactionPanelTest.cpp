/*
 * Checks the reaction room's panel at two levels: the free functions that map between grid and
 * screen and colour a cell, and a view driven by presses, drags and paints. Brush strokes must
 * arrive as commands in link.posted, while probe drags must change host parameters and post
 * nothing. The stroke and probe tests place the pointer through reactionToScreen, so they lean on
 * the mapping test at the top.
 */
#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/ReactionPanel.h"

namespace kinetara::test
{
TEST (ReactionPanelMapping, ScreenToGridInvertsGridToScreen)
{
    // The grid's right edge may reach 1184 - 150 = 1034 px in the wide view and 400 - 150 = 250 px
    // in the narrow one; the 80:48 shape must hold in both.
    for (const auto size : { juce::Point<float> (1184.0f, 740.0f), juce::Point<float> (400.0f, 740.0f) })
    {
        const auto grid = reaction_panel::gridArea ({ 0.0f, 0.0f, size.x, size.y });
        EXPECT_NEAR (grid.getWidth() / grid.getHeight(), 80.0f / 48.0f, 1e-4f);
        // The column keeps at least 126 px.
        EXPECT_LE (grid.getRight(), size.x - 24.0f - 126.0f + 0.01f);
        for (const auto p : { juce::Point<float> (-1.0f, -1.0f), juce::Point<float> (0.3f, -0.7f), juce::Point<float> (1.0f, 1.0f) })
        {
            const auto back = reaction_panel::screenToReaction (grid, reaction_panel::reactionToScreen (grid, p));
            EXPECT_NEAR (back.x, p.x, 1e-5f);
            EXPECT_NEAR (back.y, p.y, 1e-5f);
        }
    }
}

TEST (ReactionPanelImage, HighValuesSaturateAndTheReliefClampsAtTheEdges)
{
    auto field = std::make_unique<ReactionRoom::Field>();
    field->fill (0.9f);
    EXPECT_EQ (reaction_panel::cellColour (*field, 10, 10), juce::Colour (0xfffaf0ca));
    // The last column and row have no neighbours beyond them; in a flat field they must still get
    // the colour of an inner cell.
    EXPECT_EQ (reaction_panel::cellColour (*field, 79, 47), juce::Colour (0xfffaf0ca));
    field->fill (0.0f);
    (*field)[0] = 0.5f;   // the corner cell: its own lower neighbour
    EXPECT_NE (reaction_panel::cellColour (*field, 0, 0), juce::Colour (0xfffaf0ca));
    EXPECT_EQ (reaction_panel::cellColour (*field, 40, 20), juce::Colour (0xff091b20));
}

class ReactionPanelTest : public ViewTest
{
protected:
    ReactionPanelTest()
    {
        LabModel model;
        model.room = ReactionRoom::index;
        show (model);
    }

    juce::Rectangle<float> grid() const { return reaction_panel::gridArea (view->getLocalBounds().toFloat()); }
    juce::Point<float> at (float x, float y) const { return reaction_panel::reactionToScreen (grid(), { x, y }); }
};

// A press paints at once; a slow stroke waits until it has moved 0.65 brush radii, a fast one
// sends at most 48 commands per event, the last on the pointer.
TEST_F (ReactionPanelTest, StrokesSendBrushCommandsInSteps)
{
    LabModel fine;
    fine.room = ReactionRoom::index;
    fine.section<ReactionRoom>().parameters.brush = 2.0f;
    show (fine);
    // With 80 columns, -1 to 1 spans 79 gaps, so a cell is 1/39.5 wide and a step of 1.3 cells is
    // about 0.033.
    const float step = 0.65f * 2.0f / 39.5f;   // 0.65 radii across, in grid units
    const struct
    {
        const char* what;
        juce::ModifierKeys button;
        float dx;
        // The press counts as one: 0.9 of a step adds nothing, 1.05 adds one, and 1.9 / 0.033 is
        // almost 58 steps, which the limit cuts to 48, so 49 in all.
        size_t sent;
        int code;
    } cases[] {
        { "a slow left stroke", left(), 0.9f * step, 1, 26 },
        { "one step", left(), 1.05f * step, 2, 26 },
        { "a fast right stroke", right(), 1.9f, 49, 27 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        link.posted.clear();
        const auto from = at (-0.95f, 0.1f);
        view->mouseDown (press (from, c.button));
        EXPECT_EQ (view->dragState().dragId, reaction_panel::brushDrag);
        const auto to = at (-0.95f + c.dx, 0.1f);
        view->mouseDrag (press (to, c.button));
        view->mouseUp (press (to, c.button));
        // Stops on a wrong count, since front() and back() below need a command to read.
        ASSERT_EQ (link.posted.size(), c.sent);
        for (const auto& command : link.posted)
            EXPECT_EQ (command.code, c.code);
        EXPECT_NEAR (link.posted.front().x, -0.95f, 1e-4f);
        if (c.sent > 1)
        {
            // The last command sits on the pointer, not at the step's end: in the one-step case
            // the two are 0.05 * 0.033 = 0.0016 apart, well over the tolerance.
            EXPECT_NEAR (link.posted.back().x, -0.95f + c.dx, 1e-4f);
        }
    }
}

TEST_F (ReactionPanelTest, ProbesAreDraggedAndPostNothing)
{
    const ReactionRoom::Parameters defaults;
    view->mouseDown (press (at (defaults.probes[1].x, defaults.probes[1].y) + juce::Point<float> (8.0f, 8.0f), left()));
    EXPECT_EQ (view->dragState().dragId, reaction_panel::probeDrag);
    // The press was 8 px off the probe in x and y, yet the probe lands on the pointer: a kept
    // offset would miss by far more than 0.002.
    view->mouseDrag (press (at (0.5f, -0.5f), left()));
    view->mouseUp (press (at (0.5f, -0.5f), left()));
    EXPECT_NEAR (plain ("reactionProbeBX"), 0.5f, 0.002f);
    EXPECT_NEAR (plain ("reactionProbeBY"), -0.5f, 0.002f);
    EXPECT_NEAR (plain ("reactionProbeAX"), defaults.probes[0].x, 0.002f);
    EXPECT_TRUE (link.posted.empty());
    EXPECT_TRUE (view->getTooltip().startsWith ("Left-drag to seed"));
}

// The image shows at full strength, whatever was drawn before it.
TEST_F (ReactionPanelTest, TheFieldImageIsOpaque)
{
    auto model = std::make_unique<LabModel>();
    model->room = ReactionRoom::index;
    auto& room = model->section<ReactionRoom>();
    room.state.V.fill (0.9f);
    room.state.initialised = true;
    show (*model);
    const auto image = paintView (*view, now);
    const auto g = grid();
    const auto pixel = image.getPixelAt (juce::roundToInt (g.getX() + 0.3f * g.getWidth()), juce::roundToInt (g.getY() + 0.3f * g.getHeight()));
    const juce::Colour top (0xfffaf0ca);
    // Blending would show here: at 90 % opacity over black, red would fall from 250 to 225, far
    // outside the tolerance of 3.
    EXPECT_NEAR (pixel.getRed(), top.getRed(), 3);
    EXPECT_NEAR (pixel.getGreen(), top.getGreen(), 3);
    EXPECT_NEAR (pixel.getBlue(), top.getBlue(), 3);
}
} // namespace kinetara::test

namespace kinetara::test
{
// The edges' caption is drawn once with the backdrop: switching the wrapping shows at the next
// paint as it does in a view that never showed the old setting.
TEST_F (ViewTest, SwitchingTheEdgesShowsTheirCaptionAtTheNextPaint)
{
    const auto differing = [] (const juce::Image& a, const juce::Image& b)
    {
        int count = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return count;
    };
    for (const bool wrap : { false, true })
    {
        SCOPED_TRACE (wrap ? "to wrapped" : "to reflecting");
        LabModel model;
        model.room = ReactionRoom::index;
        model.section<ReactionRoom>().parameters.wrap = ! wrap;
        show (model);
        // This paint has to come before the switch, so that the view has already drawn the old
        // caption and could wrongly keep it.
        const auto before = paintView (*view, now);
        model.section<ReactionRoom>().parameters.wrap = wrap;
        show (model);
        const auto after = paintView (*view, now);

        // Without this, the next check would pass even if the setting had no effect on the
        // picture.
        EXPECT_GT (differing (before, after), 0);
        EXPECT_EQ (differing (after, paintedFresh (model)), 0);
    }
}
} // namespace kinetara::test
