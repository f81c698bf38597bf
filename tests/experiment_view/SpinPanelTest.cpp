/*
 * Checks the spin room's panel: the path state text, the mapping from pointer to dial angles,
 * dragging the dials, firing from the source, and how atoms and shutters are painted. The analysis
 * is derived from the other parameters by SpinRoom::configure, so tests that change the arms,
 * layout or tag call it again before they read or show the result. Dial 0 sets the First
 * parameters and dial 1 the Last ones.
 */
#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/SpinPanel.h"

#include <cmath>

namespace kinetara::test
{
TEST (SpinPanelTexts, PathStateFollowsTheAnalysis)
{
    // With both arms open the coherent layout reads Coherent, and shutting the down arm makes it
    // Filtered. A tag, or the sequential layout, gives Resolved even with both arms open.
    const struct
    {
        int layout;
        bool tag, openDown;
        const char* text;
    } cases[] {
        { SpinRoom::coherent, false, true, "Coherent" },
        { SpinRoom::coherent, false, false, "Filtered" },
        { SpinRoom::coherent, true, true, "Resolved" },
        { SpinRoom::sequential, false, true, "Resolved" },
    };
    for (const auto& c : cases)
    {
        SpinRoom::Parameters p;
        p.layout = c.layout;
        p.tag = c.tag;
        p.openDown = c.openDown;
        // Has to follow the three assignments, since the analysis is computed from them.
        p.analysis = SpinRoom::configure (p);
        EXPECT_EQ (spin_panel::pathStateText (p), juce::String (c.text)) << c.layout << c.tag << c.openDown;
    }
}

// Polar from the distance (180 at the rim), azimuth counter-clockwise from screen right, and the
// azimuth left alone within 0.75 px of the centre.
TEST (SpinPanelDials, AnglesFromThePointer)
{
    const juce::Point<float> c { 100.0f, 100.0f };
    // Polar is 7.5 degrees per pixel and stops at 180: 12 px give 90, 24 px give 180, 40 px stay
    // at 180, and 0.5 px give 3.75. Screen y points down, so the point above the centre has
    // azimuth 90.
    const struct
    {
        juce::Point<float> at;
        float polar, azimuth;
        bool turns;
    } cases[] {
        { { 112.0f, 100.0f }, 90.0f, 0.0f, true },
        { { 100.0f, 76.0f }, 180.0f, 90.0f, true },
        { { 60.0f, 100.0f }, 180.0f, 180.0f, true },
        { { 100.5f, 100.0f }, 3.75f, 0.0f, false },
    };
    for (const auto& k : cases)
    {
        const auto a = spin_panel::dialAnglesAt (c, k.at);
        EXPECT_NEAR (a.polar, k.polar, 1e-4f);
        EXPECT_EQ (a.turnsAzimuth, k.turns);
        // Where the azimuth is left alone its returned value has no meaning for the caller, so it
        // is not compared.
        if (k.turns)
        {
            EXPECT_NEAR (std::remainder (a.azimuth - k.azimuth, 360.0f), 0.0f, 1e-4f);   // -180 is 180
        }
    }
}

class SpinPanelTest : public ViewTest
{
protected:
    SpinPanelTest()
    {
        model.room = SpinRoom::index;
        auto& room = model.section<SpinRoom>();
        // The defaults need their analysis too before the first show.
        room.parameters.analysis = SpinRoom::configure (room.parameters);
        show (model);
    }

    juce::Rectangle<float> scene() const { return spin_panel::sceneArea (view->getLocalBounds().toFloat()); }

    LabModel model;
};

// A dial press holds that analyzer's angles and jumps to the pointer; the source's strip posts
// code 53; the right button does nothing.
TEST_F (SpinPanelTest, DialsDragTheirAnalyzerAndTheSourceSends)
{
    const auto S = scene();
    const auto B = spin_panel::dialCentre (S, 1);
    // 12 px straight up gives 90 for both angles, and they are set by the press itself, before any
    // drag.
    view->mouseDown (press (B + juce::Point<float> (0.0f, -12.0f), left()));
    EXPECT_EQ (view->dragState().dragId, spin_panel::dialDrag);
    EXPECT_NEAR (plain ("spinLabLastPolar"), 90.0f, 0.1f);
    EXPECT_NEAR (plain ("spinLabLastAzimuth"), 90.0f, 0.1f);
    // About 42 px from the centre lies past the rim, so polar stops at 180, while the direction
    // down and left still sets azimuth to -135.
    view->mouseDrag (press (B + juce::Point<float> (-30.0f, 30.0f), left()));
    EXPECT_NEAR (plain ("spinLabLastPolar"), 180.0f, 0.1f);
    EXPECT_NEAR (plain ("spinLabLastAzimuth"), -135.0f, 0.1f);
    // The other analyzer keeps its angle while this dial is dragged.
    EXPECT_NEAR (plain ("spinLabFirstPolar"), 0.0f, 1e-4f);
    view->mouseUp (press (B, left()));

    // 0.3 px times 7.5 gives 2.25 degrees of polar, and being within 0.75 px of the centre the
    // press leaves the azimuth at 0.
    view->mouseDown (press (spin_panel::dialCentre (S, 0) + juce::Point<float> (0.3f, 0.0f), left()));
    EXPECT_NEAR (plain ("spinLabFirstPolar"), 2.25f, 0.1f);
    EXPECT_NEAR (plain ("spinLabFirstAzimuth"), 0.0f, 1e-4f);
    view->mouseUp (press (B, left()));

    // A point in the source's strip: a tenth of the way across the scene and 5 px above its
    // bottom.
    const juce::Point<float> source { S.getX() + 0.1f * S.getWidth(), S.getBottom() - 5.0f };
    view->mouseDown (press (source, right()));
    EXPECT_TRUE (link.posted.empty());
    view->mouseDown (press (source, left()));
    view->mouseUp (press (source, left()));
    // The earlier right press posted nothing, so this single command belongs to the left click.
    ASSERT_EQ (link.posted.size(), 1u);
    EXPECT_EQ (link.posted[0].code, 53);
    EXPECT_TRUE (view->getTooltip().startsWith ("Click the source"));
}

// Atoms in flight show, a shut arm draws its shutter, queued atoms do not; tiny views still draw.
TEST_F (SpinPanelTest, AtomsShuttersAndSmallViews)
{
    const auto S = scene();
    // The reference picture: both arms open and no atoms. The later pictures are compared with it.
    const auto idle = paintView (*view, now);
    auto& room = model.section<SpinRoom>();
    SpinRoom::fireBurst (room.state, room.parameters, 1, 0, 0.5f);
    // Negative progress means the atom has not left the source yet, so the scene must match the
    // idle one pixel for pixel.
    room.state.atoms[0].progress = -0.13f;   // queued behind the source
    show (model);
    EXPECT_TRUE (samePixels (idle, paintView (*view, now), S.toNearestInt()));
    room.state.atoms[0].progress = 0.5f;
    show (model);
    const auto flying = paintView (*view, now);
    EXPECT_FALSE (samePixels (idle, flying, S.toNearestInt()));

    room.parameters.openUp = false;
    room.parameters.analysis = SpinRoom::configure (room.parameters);
    // Clears the atom in flight, so that a difference from the idle picture can only come from the
    // shut arm.
    room.state = {};
    show (model);
    // A narrow box, 4 by 16 px, around the point 0.61 along the upper arm, where the shutter is
    // expected.
    const auto shut = spin_panel::beamPoint (S, 0.61, 1.0, 0.0, false).toInt();
    EXPECT_FALSE (samePixels (idle, paintView (*view, now), juce::Rectangle<int> (shut.x - 2, shut.y - 8, 4, 16)));

    // Back to a default model, so the small views are drawn with open arms and no atoms.
    show ([] { LabModel m; m.room = SpinRoom::index; return m; }());
    for (const auto size : { juce::Point<int> (300, 200), juce::Point<int> (30, 30) })
    {
        view->setSize (size.x, size.y);
        EXPECT_GT (distinctColours (paintView (*view, now)), 2) << size.x << "x" << size.y;
    }
}
} // namespace kinetara::test
