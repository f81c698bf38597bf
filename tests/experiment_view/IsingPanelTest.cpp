/*
 * Drives the spin lattice's panel with mouse events and model updates, then checks the commands it
 * posts, the pixels it paints and the history it keeps. The fixture shows a restarted model before
 * each test, so the view starts with one history sample. Presses and drags go into the view and
 * come out as commands in link.posted, which posted() turns into comparable cells. State goes the
 * other way: a test edits the model, calls show, and then reads the picture or the ring.
 */
#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/IsingPanel.h"

namespace kinetara::test
{
class IsingPanelTest : public ViewTest
{
protected:
    LabModel model;
    juce::Rectangle<float> lattice;

    IsingPanelTest()
    {
        model.room = IsingRoom::index;
        IsingRoom::restart (model.section<IsingRoom>().state, {});
        show (model);
        // Measured once from the view's present bounds; a test that resizes the view has to
        // measure the lattice again.
        lattice = ising_panel::latticeArea (view->getLocalBounds().toFloat());
    }

    // The half cell added to each index puts the point in the middle of the cell, so small
    // rounding cannot move a press into a neighbour. Cell (0, 0) lies half a cell in from the
    // lattice's corner.
    juce::Point<float> cellCentre (int column, int row) const
    {
        const float c = lattice.getWidth() / (float) IsingRoom::side;
        return { lattice.getX() + ((float) column + 0.5f) * c, lattice.getY() + ((float) row + 0.5f) * c };
    }

    struct Cell
    {
        int column, row, code;
        bool operator== (const Cell&) const = default;
    };

    std::vector<Cell> posted() const
    {
        std::vector<Cell> cells;
        for (const auto& c : link.posted)
        {
            EXPECT_EQ (c.type, UiCommandType::paintSpin);
            cells.push_back ({ (int) c.x, (int) c.y, c.code });
        }
        return cells;
    }

    // Here s must be the state inside this fixture's model, since show passes on the model and
    // would miss a change made to a copy.
    void sweepTo (IsingRoom::State& s, std::int64_t sweeps, float field)
    {
        s.sweepCount = sweeps;
        model.section<IsingRoom>().parameters.H = field;
        show (model);
    }
};

TEST_F (IsingPanelTest, ACornerToCornerDragPaintsTheDiagonalWithoutGaps)
{
    view->mouseDown (press (cellCentre (0, 0), left()));
    view->mouseDrag (press (cellCentre (27, 27), left()));
    const auto cells = posted();
    ASSERT_EQ (cells.size(), 28u);
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ (cells[(size_t) i], (Cell { i, i, 0 }));
    view->mouseUp (press (cellCentre (27, 27), left()));
    EXPECT_TRUE (view->dragState().idle());
}

TEST_F (IsingPanelTest, BrushLinesRoundHalvesToEvenAndRestartAfterLeavingTheLattice)
{
    // A right press paints down at once.
    view->mouseDown (press (cellCentre (0, 0), right()));
    EXPECT_EQ (posted(), (std::vector<Cell> { { 0, 0, 1 } }));

    // From (0, 0) to (2, 1): the middle row 0.5 goes to the even row 0.
    view->mouseDrag (press (cellCentre (2, 1), right()));
    EXPECT_EQ (posted(), (std::vector<Cell> { { 0, 0, 1 }, { 1, 0, 1 }, { 2, 1, 1 } }));

    // The same cell again posts nothing.
    view->mouseDrag (press (cellCentre (2, 1) + juce::Point<float> (1.0f, 1.0f), right()));
    EXPECT_EQ (link.posted.size(), 3u);

    // Out of the lattice and back in: a new line, no cells in between.
    view->mouseDrag (press ({ lattice.getRight() + 30.0f, lattice.getY() + 5.0f }, right()));
    EXPECT_EQ (link.posted.size(), 3u);
    view->mouseDrag (press (cellCentre (20, 2), right()));
    EXPECT_EQ (posted().back(), (Cell { 20, 2, 1 }));
    EXPECT_EQ (link.posted.size(), 4u);
}

// The cells come from a kept picture: at full strength, and a changed spin shows at once.
TEST_F (IsingPanelTest, TheCellsFollowTheSpins)
{
    // 0.3 of a cell to the right of the centre is still short of the edge at 0.5, so the pixel
    // belongs to cell (3, 4).
    const auto inside = cellCentre (3, 4).translated (0.3f * lattice.getWidth() / 28.0f, 0.0f).toInt();
    const auto before = paintView (*view, now);
    // An up cell of alpha step (3 x 4 + 7 x 3) mod 9 = 6 over the lattice box.
    const auto expected = juce::Colour (0xff151923).overlaidWith (juce::Colour (0xfff6b576).withAlpha (0.62f + 6 * 0.024f));
    const auto shown = before.getPixelAt (inside.x, inside.y);
    EXPECT_NEAR (shown.getRed(), expected.getRed(), 2);
    EXPECT_NEAR (shown.getGreen(), expected.getGreen(), 2);
    EXPECT_NEAR (shown.getBlue(), expected.getBlue(), 2);

    // Spins are stored row by row: column 3 of row 4 is entry 4 x 28 + 3 = 115.
    model.section<IsingRoom>().state.spins[(size_t) (4 * IsingRoom::side + 3)] = -1;
    show (model);
    const auto after = paintView (*view, now);
    EXPECT_NE (before.getPixelAt (inside.x, inside.y), after.getPixelAt (inside.x, inside.y));
    EXPECT_TRUE (samePixels (before, after, { 0, 0, panelWidth, inside.y - 30 }));
}

// Only flipped cells are drawn again into the kept picture; the result must be the picture a
// fresh view draws whole, at the screen's density and at twice it.
TEST_F (IsingPanelTest, FlippedCellsDrawnAloneMatchTheWholeLattice)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto paintAtScale = [&] (ExperimentView& v) {
            juce::Image image (juce::Image::ARGB, juce::roundToInt (panelWidth * scale), juce::roundToInt (panelHeight * scale), true);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            v.paintAt (g, now);
            return image;
        };
        auto& spins = model.section<IsingRoom>().state.spins;
        show (model);
        // The picture is dropped, but the paint is needed: it fills the kept picture with the old
        // spins, so the paint after the flips has something to update.
        paintAtScale (*view);
        // Seeded anew for each scale, so both rounds flip the same cells and the second round
        // turns them back.
        std::uint32_t random = 12345;
        for (auto& spin : spins)
            if (xorshift32 (random) % 3 == 0)
                spin = (std::int8_t) -spin;
        show (model);
        const auto kept = paintAtScale (*view);

        const auto whole = paintAtScale (*freshView (model));
        EXPECT_TRUE (samePixels (kept, whole, kept.getBounds()));
    }
}

TEST_F (IsingPanelTest, APressOutsideTheLatticeStartsNothing)
{
    view->mouseDown (press ({ lattice.getX() - 2.0f, lattice.getCentreY() }, left()));
    EXPECT_TRUE (link.posted.empty());
    EXPECT_TRUE (view->dragState().idle());
}

TEST_F (IsingPanelTest, TheLoopEmptiesOnARestartOrACounterGoingBackAndScalesInHalves)
{
    auto& s = model.section<IsingRoom>().state;
    // A reference to the view's own ring, so the counts below follow each show without another
    // lookup.
    const auto& ring = view->histories().ising;
    ASSERT_EQ (ring.count, 1);
    EXPECT_FLOAT_EQ (ising_panel::fieldScale (*view), 1.0f);

    sweepTo (s, 1, 0.3f);
    sweepTo (s, 1, 0.4f);   // no sweep: no sample
    sweepTo (s, 2, 1.6f);
    EXPECT_EQ (ring.count, 3);
    // The field is now 0.2, yet the scale stays wide because the 1.6 sample is still in the ring;
    // in steps of a half, 1.6 needs 2.0.
    sweepTo (s, 3, 0.2f);
    EXPECT_FLOAT_EQ (ising_panel::fieldScale (*view), 2.0f);

    sweepTo (s, 1, 0.2f);   // a restored take's earlier counter
    EXPECT_EQ (ring.count, 1);
    EXPECT_FLOAT_EQ (ising_panel::fieldScale (*view), 1.0f);

    sweepTo (s, 5, 0.2f);
    IsingRoom::restart (s, {});
    show (model);
    EXPECT_EQ (ring.count, 1);
    // The restart touches the state and not H, so the one new sample carries the 0.2 set before
    // it.
    EXPECT_FLOAT_EQ (ring.newest().field, 0.2f);
}
} // namespace kinetara::test
