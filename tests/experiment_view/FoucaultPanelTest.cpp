/*
 * Checks the Foucault pendulum panel by sending presses and drags to a view and reading back what
 * they did. The screen points come from the panel's own floor mapping, so the first test, which
 * checks that mapping, underpins the other two. A press is judged by the drag it starts, the
 * parameter it writes and the command posted on release; the drawing is judged by comparing two
 * paints made at the same time value.
 */
#include "experiment_view/ViewFixture.h"
#include "experiment_view/panels/FoucaultPanel.h"

#include <cmath>

namespace kinetara::test
{
namespace
{
    LabModel pendulumModel (float gate = 90.0f)
    {
        LabModel model;
        model.room = FoucaultRoom::index;
        model.section<FoucaultRoom>().parameters.gate = gate;
        return model;
    }

    // The screen point at a bearing (degrees clockwise from north) and a fraction of the floor's radius.
    juce::Point<float> onFloor (const ExperimentView& view, double degrees, float fraction)
    {
        // swingDirection takes turns, so 90 degrees goes in as 0.25. The direction is scaled
        // before it is mapped: fraction 0 is the floor's centre and 1 its edge.
        const auto d = FoucaultRoom::swingDirection (degrees / 360.0);
        return foucault_panel::floorToScreen (view, juce::Point<float> (d[0], d[1]) * fraction);
    }
} // namespace

TEST_F (ViewTest, TheFloorMappingInvertsAndNorthIsUp)
{
    show (pendulumModel());
    for (const juce::Point<float> p : { juce::Point<float> (0.0f, 0.0f), { 0.5f, -0.25f }, { -1.0f, 0.0f }, { 0.3f, 0.9f } })
    {
        const auto back = foucault_panel::screenToFloor (*view, foucault_panel::floorToScreen (*view, p));
        EXPECT_NEAR (back.x, p.x, 1e-5f);
        EXPECT_NEAR (back.y, p.y, 1e-5f);
    }
    const auto centre = foucault_panel::floorArea (*view).getCentre();
    // Screen y grows downwards, so a point to the north has the smaller y.
    EXPECT_LT (onFloor (*view, 0.0, 0.5f).y, centre.y);   // north
    EXPECT_GT (onFloor (*view, 90.0, 0.5f).x, centre.x);  // east
    EXPECT_NEAR (foucault_panel::bearingOf (*view, onFloor (*view, -120.0, 0.7f)), -120.0, 1e-3);
    EXPECT_FALSE (foucault_panel::floorArea (*view).intersects (foucault_panel::globeArea (*view)));
}

// What a press takes hold of and what it writes at once: the bob's bearing and reach on the
// floor, either gate end (the far one half a turn round), the latitude on the globe, nothing
// elsewhere. Letting the bob go releases it.
TEST_F (ViewTest, APendulumPressSetsTheBobTheGateOrTheLatitude)
{
    show (pendulumModel (30.0f));
    const auto globe = foucault_panel::globeArea (*view);
    struct Case
    {
        const char* what;
        juce::Point<float> at;
        std::int32_t dragId;
        const char* parameter;
        float written;
        bool releases;
    };
    // The gate is 30, so its ends lie at 30 and 210, away from the bob's points. The floor's
    // radius stands for an amplitude of 12: a quarter of it writes 3. The press 3 px beside the
    // gate's end expects the bearing of the pressed point, not 30, since the gate turns to the
    // pointer; at the far end half a turn comes off, 210 - 180 = 30.
    const Case cases[] {
        { "bob on the floor", onFloor (*view, 135.0, 0.5f), foucault_panel::bobDrag, "foucaultHeading", 135.0f, true },
        { "bob beyond south-west", onFloor (*view, -135.0, 0.25f), foucault_panel::bobDrag, "foucaultAmplitude", 3.0f, true },
        { "gate end at its bearing", onFloor (*view, 30.0, 0.925f) + juce::Point<float> (3.0f, 0.0f), foucault_panel::gateDrag,
          "foucaultGate", (float) foucault_panel::bearingOf (*view, onFloor (*view, 30.0, 0.925f) + juce::Point<float> (3.0f, 0.0f)), false },
        { "gate's far end", onFloor (*view, 210.0, 0.925f), foucault_panel::gateDrag, "foucaultGate", 30.0f, false },
        { "globe's top", { globe.getCentreX(), globe.getY() }, foucault_panel::globeDrag, "foucaultLatitude", 90.0f, false },
        { "globe's middle", globe.getCentre(), foucault_panel::globeDrag, "foucaultLatitude", 0.0f, false },
        { "beside both", { 4.0f, (float) panelHeight - 4.0f }, 0, nullptr, 0.0f, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        link.posted.clear();
        view->mouseDown (press (c.at, left()));
        EXPECT_EQ (view->dragState().dragId, c.dragId);
        if (c.parameter != nullptr)
        {
            auto* parameter = link.findParameter (c.parameter);
            EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValue()), c.written, 0.06f);
        }
        view->mouseUp (press (c.at, left()));
        EXPECT_TRUE (view->dragState().idle());
        // Stops the test on a wrong count, because the lines below read the first command.
        ASSERT_EQ (link.posted.size(), c.releases ? 1u : 0u);
        if (c.releases)
        {
            EXPECT_EQ (link.posted[0].type, UiCommandType::roomCommand);
            EXPECT_EQ (link.posted[0].code, 0);
        }
    }

    // The far end dragged round keeps following the pointer.
    view->mouseDown (press (onFloor (*view, 210.0, 0.925f), left()));
    // The hold stays on the far end, so the gate is the pointer's bearing plus half a turn: -100 +
    // 180 = 80.
    view->mouseDrag (press (onFloor (*view, -100.0, 0.9f), left()));
    auto* gate = link.findParameter ("foucaultGate");
    EXPECT_NEAR (gate->convertFrom0to1 (gate->getValue()), 80.0f, 0.06f);
    view->mouseUp (press ({}, left()));

    view->mouseDown (press (onFloor (*view, 135.0, 0.5f), right()));
    EXPECT_TRUE (view->dragState().idle());
}

TEST_F (ViewTest, ThePrecessionReadsItsSenseAndTheBobFollowsADrag)
{
    EXPECT_EQ (foucault_panel::formatRate (0.0), juce::String (juce::CharPointer_UTF8 ("0.00 \xc2\xb0/h")));
    // At latitude -30 the rate is 15.04 * sin 30 = 7.52 degrees an hour. The sign is shown as the
    // sense, CCW in the south and CW in the north; a zero rate has none.
    EXPECT_EQ (foucault_panel::formatRate (FoucaultRoom::measure (-30.0f)),
               juce::String (juce::CharPointer_UTF8 ("7.52 \xc2\xb0/h CCW")));
    EXPECT_TRUE (foucault_panel::formatRate (FoucaultRoom::measure (48.85f)).endsWith (" CW"));

    // While the bob is drawn back it sits at the release point, not where the swing has it.
    auto model = pendulumModel();
    auto& room = model.section<FoucaultRoom>();
    // The release, the parameters and the press below agree on bearing 90 and amplitude 12, so a
    // change in the picture comes from the hold, not from new settings.
    FoucaultRoom::releaseBob (room.state, 90.0, 12.0f, 0);
    room.state.swingPhase = 0.5;   // at the far end, west
    room.parameters.heading = 90.0f;
    room.parameters.amplitude = 12.0f;
    show (model);
    const auto west = onFloor (*view, -90.0, 1.0f), east = onFloor (*view, 90.0, 1.0f);
    const auto swinging = paintView (*view, now);
    view->mouseDown (press (east, left()));
    const auto drawnBack = paintView (*view, now);
    view->mouseUp (press (east, left()));
    const auto around = [] (juce::Point<float> p) { return juce::Rectangle<int> ((int) p.x - 3, (int) p.y - 3, 6, 6); };
    // The bob has left the west end and appeared at the east, so both small boxes must change.
    EXPECT_FALSE (samePixels (swinging, drawnBack, around (west)));
    EXPECT_FALSE (samePixels (swinging, drawnBack, around (east)));
    EXPECT_TRUE (view->getTooltip().contains ("latitude"));
}
} // namespace kinetara::test
