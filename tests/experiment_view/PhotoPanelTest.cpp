/*
 * Drives the photo room's panel through the view fixture and reads the outcome in three places:
 * parameter values, posted commands and painted pixels. Models go in with show(), and pointer
 * positions come from the panel's own layout functions applied to the current view bounds, so they
 * move with the layout. The picture tests need a fixed order: paint the old state, show the
 * changed model, then paint again, because the earlier image is the reference for the comparison.
 */
#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/PhotoPanel.h"

namespace kinetara::test
{
TEST (PhotoPanelTexts, StateFollowsTheThresholdAndTheVoltage)
{
    // Cathode 3 at 405 stays below threshold at both ends of the voltage range. Cathode 0 at the
    // same wavelength is above it, and there the voltage decides: 0.35 still reads above threshold
    // while 0.97 reads stopped, so the switch lies between them.
    const struct
    {
        int cathode;
        float wavelength, V;
        const char* state;
    } cases[] {
        { 3, 405.0f, -2.0f, "BELOW THRESHOLD" },   // whatever the voltage
        { 3, 405.0f, 7.0f, "BELOW THRESHOLD" },
        { 0, 405.0f, 0.35f, "ABOVE THRESHOLD" },
        { 0, 405.0f, 0.97f, "COLLECTOR STOPPED" },
        { 0, 300.0f, -1.0f, "ABOVE THRESHOLD" },
    };
    for (const auto& c : cases)
    {
        PhotoRoom::Parameters p;
        p.cathode = c.cathode;
        p.wavelength = c.wavelength;
        p.V = c.V;
        EXPECT_EQ (photo_panel::stateText (p), juce::String (c.state)) << c.cathode << " " << c.V;
    }
}

class PhotoPanelTest : public ViewTest
{
protected:
    PhotoPanelTest()
    {
        LabModel model;
        model.room = PhotoRoom::index;
        show (model);
    }

    // Read from the view at each call, so areas computed after a resize use the new size.
    juce::Rectangle<float> bounds() const { return view->getLocalBounds().toFloat(); }
};

// The strip and the plot jump to the press and follow the pointer within their ends; a press on
// the tube sends a photon and holds nothing.
TEST_F (PhotoPanelTest, TheStripTunesThePlotSetsTheVoltageTheTubeFires)
{
    const auto strip = photo_panel::spectrumStrip (bounds());
    const auto plot = photo_panel::plotArea (bounds());
    // Each row presses once and drags once. The strip maps linearly from 220 to 780, so its centre
    // gives (220 + 780) / 2 = 500. The plot starts at -2 V and reaches 0 V at 2/9 of its width, so
    // its full width spans 9 V. Points beyond an end take the value of that end, and a drag that
    // leaves the area vertically still follows x.
    const struct
    {
        const char* what;
        juce::Point<float> pressAt, dragTo;
        std::int32_t dragId;
        const char* parameter;
        float atPress, afterDrag;
    } cases[] {
        { "3 px left of the strip", { strip.getX() - 3.0f, strip.getCentreY() }, { strip.getCentreX(), strip.getCentreY() },
          photo_panel::wavelengthDrag, "photoWavelength", 220.0f, 500.0f },
        { "the strip, dragged past its end", { strip.getCentreX(), strip.getY() }, { strip.getRight() + 40.0f, 0.0f },
          photo_panel::wavelengthDrag, "photoWavelength", 500.0f, 780.0f },
        { "the plot at 0 V", { plot.getX() + plot.getWidth() * 2.0f / 9.0f, plot.getCentreY() }, { plot.getX() - 10.0f, 0.0f },
          photo_panel::voltageDrag, "photoVoltage", 0.0f, -2.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        view->mouseDown (press (c.pressAt, left()));
        EXPECT_EQ (view->dragState().dragId, c.dragId);
        EXPECT_NEAR (plain (c.parameter), c.atPress, 0.05f);
        view->mouseDrag (press (c.dragTo, left()));
        EXPECT_NEAR (plain (c.parameter), c.afterDrag, 0.05f);
        view->mouseUp (press (c.dragTo, left()));
        EXPECT_TRUE (view->dragState().idle());
    }
    // The drags above wrote parameters and posted no commands, so the single command counted below
    // must come from the tube press.
    EXPECT_TRUE (link.posted.empty());

    const auto tube = photo_panel::tubeArea (bounds());
    view->mouseDown (press (tube.getCentre(), left()));
    EXPECT_TRUE (view->dragState().idle());
    view->mouseUp (press (tube.getCentre(), left()));
    ASSERT_EQ (link.posted.size(), 1u);
    EXPECT_EQ (link.posted[0].type, UiCommandType::roomCommand);
    EXPECT_EQ (link.posted[0].code, 0);
    EXPECT_TRUE (view->getTooltip().startsWith ("Click the tube to send a photon."));
}

// Particles in flight and the wavelength show; a small view still draws.
TEST_F (PhotoPanelTest, FlightsAndTheWavelengthRedrawAndSmallViewsStillDraw)
{
    LabModel lit;
    lit.room = PhotoRoom::index;
    auto& room = lit.section<PhotoRoom>();
    room.parameters.wavelength = 300.0f;
    // Photons are fired at i = 0, 5, 10, 15, 20 and 25, six in all, and 30 ticks of 1/360 s
    // advance the room by 1/12 s, which leaves particles on their way when the model is shown.
    for (int i = 0; i < 30; ++i)
    {
        if (i % 5 == 0)
            PhotoRoom::firePhoton (room.state, room.parameters, 1.0f);
        PhotoRoom::tick (room.state, room.parameters, 1.0f / 360.0f, 0);
    }
    // The view still shows the fixture's default model here; painting after show (lit) would leave
    // nothing to compare with.
    const auto idle = paintView (*view, now);
    show (lit);
    const auto flying = paintView (*view, now);
    EXPECT_FALSE (samePixels (idle, flying, photo_panel::tubeArea (bounds()).toNearestInt()));
    EXPECT_FALSE (samePixels (idle, flying, photo_panel::plotArea (bounds()).toNearestInt()));   // the curve follows the wavelength

    // Too narrow, too low and both at once. More than two colours means that something beyond a
    // flat background was drawn.
    for (const auto size : { juce::Point<int> (80, 740), juce::Point<int> (1184, 120), juce::Point<int> (30, 30) })
    {
        view->setSize (size.x, size.y);
        EXPECT_GT (distinctColours (paintView (*view, now)), 2) << size.x << "x" << size.y;
    }
}
// The tube's light, electrodes and field marks come from a kept picture: after each of its inputs
// changes the view shows what a view opened there shows.
TEST_F (PhotoPanelTest, KeptTubeFollowsTheBeamTheLampAndTheField)
{
    LabModel model;
    model.room = PhotoRoom::index;
    auto& p = model.section<PhotoRoom>().parameters;
    const auto tube = photo_panel::tubeArea (bounds()).getSmallestIntegerContainer();
    // The changes add up, since p belongs to the one model used throughout: the last row has the
    // new wavelength and the switched lamp as well as V = -1.5.
    const struct
    {
        const char* what;
        void (*change) (PhotoRoom::Parameters&);
    } changes[] {
        { "the wavelength", [] (PhotoRoom::Parameters& q) { q.wavelength = 610.0f; } },
        { "the lamp", [] (PhotoRoom::Parameters& q) { q.lamp = ! q.lamp; } },
        { "no field", [] (PhotoRoom::Parameters& q) { q.V = 0.0f; } },
        { "an accelerating field", [] (PhotoRoom::Parameters& q) { q.V = -1.5f; } },
    };
    for (const auto& c : changes)
    {
        SCOPED_TRACE (c.what);
        // Showing and painting the state before the change fills the kept picture, so a missed
        // update would leave stale pixels in the second paint.
        show (model);
        const auto before = paintOwnPicture (*view, now);
        c.change (p);
        show (model);
        const auto after = paintOwnPicture (*view, now);
        // Both checks are needed: the first finds a picture that was not renewed, the second a
        // change that makes no visible difference and would let the first pass for nothing.
        EXPECT_TRUE (samePixels (after, paintOwnPicture (*freshView (model), now), tube));
        EXPECT_FALSE (samePixels (before, after, tube));
    }
}
} // namespace kinetara::test
