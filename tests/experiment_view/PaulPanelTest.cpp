#include "experiment_view/ViewFixture.h"
#include "experiment_view/panels/PaulPanel.h"

namespace kinetara::test
{
namespace
{
    LabModel paulModel (int species = 0)
    {
        LabModel model;
        model.room = PaulRoom::index;
        model.section<PaulRoom>().parameters.species = species;
        return model;
    }

    juce::Rectangle<float> bounds() { return { 0.0f, 0.0f, (float) panelWidth, (float) panelHeight }; }

    juce::Point<float> screenOf (juce::Point<float> trap)
    {
        const auto c = paul_panel::trapCircle (bounds());
        return { c.cx + c.r * trap.x, c.cy + c.r * trap.y };
    }
} // namespace

// An aim posts the species held at the press, from its start, with the drag as its vector: a
// click without a drag posts the zero vector (the room picks the direction), a long drag is cut
// to 1.8 aperture radii, and a selection changed mid-drag does not move the aim to another ion.
TEST_F (ViewTest, APaulAimLaunchesTheIonHeldAtThePress)
{
    const struct
    {
        const char* what;
        juce::Point<float> start, end;
        int species, switchedTo;
        juce::Point<float> vector;
    } cases[] {
        { "click", { 0.2f, -0.1f }, { 0.2f, -0.1f }, 1, 1, {} },
        { "short", { 0.0f, 0.0f }, { 0.3f, 0.4f }, 0, 0, { 0.3f, 0.4f } },
        { "long", { -0.5f, 0.0f }, { 1.5f, 0.0f }, 2, 2, { 1.8f, 0.0f } },   // the pointer may leave the disc
        { "switched", { 0.1f, 0.1f }, { 0.1f, 0.3f }, 0, 2, { 0.0f, 0.2f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        show (paulModel (c.species));
        link.posted.clear();
        view->mouseDown (press (screenOf (c.start), left()));
        EXPECT_EQ (view->dragState().dragId, paul_panel::aimDrag);
        show (paulModel (c.switchedTo));
        view->mouseDrag (press (screenOf (c.end), left()));
        EXPECT_TRUE (link.posted.empty());
        view->mouseUp (press (screenOf (c.end), left()));
        ASSERT_EQ (link.posted.size(), 1u);
        const auto& launch = link.posted[0];
        EXPECT_EQ (launch.type, UiCommandType::roomCommand);
        EXPECT_EQ (launch.code, 97 + c.species);
        EXPECT_NEAR (launch.x, c.start.x, 1e-4);
        EXPECT_NEAR (launch.y, c.start.y, 1e-4);
        EXPECT_NEAR (launch.x2, c.vector.x, 1e-4);
        EXPECT_NEAR (launch.y2, c.vector.y, 1e-4);
    }
}

// The tabs move their detectors within +-0.86; a press outside disc, tabs and chart starts nothing.
TEST_F (ViewTest, PaulGateTabsMoveTheirDetectors)
{
    for (const bool isX : { true, false })
    {
        show (paulModel());
        const auto tab = paul_panel::gateTab (bounds(), {}, isX);
        view->mouseDown (press (tab + juce::Point<float> (5.0f, 5.0f), left()));
        EXPECT_EQ (view->dragState().dragId, isX ? paul_panel::gateXDrag : paul_panel::gateYDrag);
        view->mouseDrag (press (screenOf ({ 0.4f, -0.3f }), left()));
        EXPECT_NEAR (plain (isX ? "paulGateX" : "paulGateY"), isX ? 0.4f : -0.3f, 2e-3);
        view->mouseDrag (press (screenOf ({ 1.5f, 1.5f }), left()));
        EXPECT_NEAR (plain (isX ? "paulGateX" : "paulGateY"), 0.86f, 2e-3);
        view->mouseUp (press (screenOf ({ 1.5f, 1.5f }), left()));
    }
    show (paulModel());
    link.posted.clear();
    view->mouseDown (press ({ 30.0f, 30.0f }, left()));
    EXPECT_TRUE (view->dragState().idle());
    view->mouseDown (press (screenOf ({}), right()));
    EXPECT_TRUE (view->dragState().idle());
    EXPECT_TRUE (link.posted.empty());
}

// The chart tunes drive and bias for the selected species at the press: its top edge gives
// a = 0.325 at once, its right edge q = 1.12.
TEST_F (ViewTest, PaulChartSetsDriveAndBiasAtThePress)
{
    show (paulModel (0));
    const auto chart = paul_panel::stabilityChart (bounds());
    ASSERT_GT (chart.getHeight(), 0.0f);
    const double k = PaulRoom::mathieuScale ({}, 0);
    view->mouseDown (press ({ chart.getX() + 0.25f * chart.getWidth(), chart.getY() + 0.01f }, left()));
    EXPECT_EQ (view->dragState().dragId, paul_panel::chartDrag);
    const double top = 0.65 * (0.5 - 0.01 / chart.getHeight());
    EXPECT_NEAR (plain ("paulBias"), std::min (top / (4.0 * k), 8.0), 0.01);
    EXPECT_NEAR (plain ("paulDrive"), 0.28 / (2.0 * k), 0.05);
    view->mouseDrag (press ({ chart.getRight() + 30.0f, chart.getCentreY() }, left()));
    EXPECT_NEAR (plain ("paulDrive"), std::min (1.12 / (2.0 * k), 70.0), 0.05);
    EXPECT_NEAR (plain ("paulBias"), 0.0, 0.01);
    view->mouseUp (press ({ chart.getRight(), chart.getCentreY() }, left()));
}

// The trails follow the ions; a relaunch clears only that ion's rings, a clock gone back or
// another room before clears all.
TEST_F (ViewTest, PaulTrailsClearPerIonOnARelaunch)
{
    RoomRun run (PaulRoom::index);
    const auto step = [&] { run.advance (6); show (run.model); };
    for (int i = 0; i < 30; ++i)
        step();
    for (int j = 0; j < 3; ++j)
    {
        EXPECT_EQ (paul_panel::trailCount (*view, j), 30) << j;
        EXPECT_EQ (paul_panel::strobeCount (*view, j), (int) run.model.section<PaulRoom>().state.rfCycles) << j;
    }
    auto& state = run.model.section<PaulRoom>().state;
    PaulRoom::launchPresetIon (state, run.model.section<PaulRoom>().parameters, 1, 60);
    step();
    EXPECT_EQ (paul_panel::trailCount (*view, 1), 1);
    EXPECT_LE (paul_panel::strobeCount (*view, 1), 1);
    EXPECT_EQ (paul_panel::trailCount (*view, 0), 31);
    EXPECT_GT (paul_panel::strobeCount (*view, 0), 1);

    state.rfCycles -= 1;
    show (run.model);
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ (paul_panel::trailCount (*view, j), 1) << j;
}

// The panel's status texts as one table.
// The column (chart points, cards and their texts) is kept as a picture: a changed mass, an
// escaped ion, another selected species, a moved chart point and a new size show as a view that
// only ever showed those models shows them.
TEST_F (ViewTest, PaulColumnFollowsItsInputsAndSize)
{
    std::vector<LabModel> shown { paulModel() };
    show (shown.back());
    paintView (*view, now);
    const auto showNext = [&] (LabModel next) {
        shown.push_back (next);
        show (next);
        return samePixels (paintView (*view, now), paintedFresh (shown), view->getLocalBounds());
    };
    auto model = paulModel();
    model.section<PaulRoom>().parameters.mass[1] = 120.0;
    EXPECT_TRUE (showNext (model)) << "mass";
    model.section<PaulRoom>().state.ions[2].active = 0;
    EXPECT_TRUE (showNext (model)) << "escaped";
    model.section<PaulRoom>().parameters.species = 2;
    EXPECT_TRUE (showNext (model)) << "selected";
    // Both print as q 0.500: only the chart's point moves.
    model.section<PaulRoom>().state.stability.species[1].mathieuQ = 0.5001;
    EXPECT_TRUE (showNext (model)) << "chart point";
    model.section<PaulRoom>().state.stability.species[1].mathieuQ = 0.5004;
    EXPECT_TRUE (showNext (model)) << "chart point alone";
    view->setBounds (0, 0, panelWidth - 140, panelHeight - 60);
    EXPECT_TRUE (showNext (model)) << "size";
}

TEST (PaulPanel, StatusTexts)
{
    EXPECT_EQ (paul_panel::focusText (0.0), "FIELD NEUTRAL");
    EXPECT_EQ (paul_panel::focusText (0.000009), "FIELD NEUTRAL");
    EXPECT_EQ (paul_panel::focusText (0.2), "X FOCUSING");
    EXPECT_EQ (paul_panel::focusText (-0.2), "Y FOCUSING");

    PaulRoom::Parameters p;
    const auto defaults = PaulRoom::configure (p);
    EXPECT_TRUE (paul_panel::speciesFloquetText (p, defaults.species[0]).startsWith ("Floquet X/Y   "));
    EXPECT_TRUE (paul_panel::speciesFloquetText (p, defaults.species[0]).endsWith (" kHz"));
    p.drive = 70.0;
    p.mass[0] = 9.0;
    const auto wild = PaulRoom::configure (p);
    EXPECT_TRUE (paul_panel::speciesFloquetText (p, wild.species[0]).startsWith ("Growth / RF cycle   "));
    // The boundary table: the region's tip closes before q 0.91, and 0 at q 0.
    const auto& table = paul_panel::boundaryTable();
    EXPECT_EQ (table[0], 0.0f);
    EXPECT_GT (table[40], 0.0f);
    EXPECT_EQ (table[80], 0.0f);
}
} // namespace kinetara::test
