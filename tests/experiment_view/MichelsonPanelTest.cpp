/*
 * Checks how the Michelson panel maps points, answers drags and keeps its fringe picture. The
 * fixture owns a model and shows it; a change made through shown() reaches the view only with the
 * next show(model). Drags are judged by the parameters they write and by the command a release
 * posts. The picture tests look into the view's kept images: when they are rebuilt, whether single
 * pixels match the room's intensity, and whether the stretched copy follows a mirror.
 */
#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/MichelsonPanel.h"

namespace kinetara::test
{
class MichelsonPanelTest : public ViewTest
{
protected:
    LabModel model;

    MichelsonPanelTest()
    {
        model.room = MichelsonRoom::index;
        show (model);
    }

    juce::Rectangle<float> bounds() const { return view->getLocalBounds().toFloat(); }
    MichelsonRoom::Parameters& shown() { return model.section<MichelsonRoom>().parameters; }
};

TEST_F (MichelsonPanelTest, ImagePointsMapBothWays)
{
    const auto f = michelson_panel::fringeArea (bounds());
    ASSERT_GT (f.getWidth(), 0.0f);
    EXPECT_FLOAT_EQ (f.getWidth(), f.getHeight());
    // Image coordinates run from -1 to 1 on both axes; the points include a corner and an edge.
    for (const juce::Point<float> p : { juce::Point<float> { -1.0f, -1.0f }, { 0.0f, 0.0f }, { 0.35f, -0.8f }, { 1.0f, 0.5f } })
    {
        const auto back = michelson_panel::viewToImage (f, michelson_panel::imageToView (f, p));
        EXPECT_NEAR (back.x, p.x, 1e-5f);
        EXPECT_NEAR (back.y, p.y, 1e-5f);
    }
}

// The photodiode jumps to a press in the image and its release reads it; the mirrors move by
// their arms' scales and stop at their ends.
TEST_F (MichelsonPanelTest, PressesMoveThePhotodiodeAndTheMirrors)
{
    const auto b = bounds();
    const auto f = michelson_panel::fringeArea (b);
    const auto bench = michelson_panel::benchArea (b);
    const auto& room = view->shownModel().section<MichelsonRoom>();
    // Both handles are worked out once. The loop below never shows a new model, so they stay at
    // these positions on screen even after a case has changed a mirror's parameter.
    const auto handleA = michelson_panel::mirrorHandle (b, room, 0);
    const auto handleB = michelson_panel::mirrorHandle (b, room, 1);
    // Mirrors are pressed beside their handle's point on purpose: the 10 pixel offset must not
    // enter the result. For mirror A, 0.047 of the bench height upwards is 1.0; the very long
    // drags end at -2.5 and 2.5.
    const struct
    {
        const char* what;
        juce::Point<float> pressAt, dragTo;
        std::int32_t dragId;
        const char* parameter;
        float afterDrag;
        bool reads;
    } cases[] {
        { "the image", michelson_panel::imageToView (f, { 0.5f, -0.25f }), michelson_panel::imageToView (f, { -0.5f, 0.75f }),
          michelson_panel::photodiodeDrag, "michelsonProbeY", 0.75f, true },
        { "mirror A, one micrometre up", handleA + juce::Point<float> { 10.0f, 0.0f },
          handleA + juce::Point<float> { 10.0f, -0.047f * bench.getHeight() }, michelson_panel::mirrorADrag, "michelsonMirrorA", 1.0f, false },
        { "mirror A, far down", handleA, handleA + juce::Point<float> { 0.0f, 2000.0f }, michelson_panel::mirrorADrag, "michelsonMirrorA",
          -2.5f, false },
        { "mirror B, far right", handleB + juce::Point<float> { 0.0f, 20.0f }, handleB + juce::Point<float> { 3000.0f, 20.0f },
          michelson_panel::mirrorBDrag, "michelsonMirrorB", 2.5f, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        link.posted.clear();
        view->mouseDown (press (c.pressAt, left()));
        EXPECT_EQ (view->dragState().dragId, c.dragId);
        if (c.dragId == michelson_panel::photodiodeDrag)
        {
            // Read before any drag event, so the value can only come from the press.
            EXPECT_NEAR (plain ("michelsonProbeX"), 0.5f, 0.002f);
        }
        view->mouseDrag (press (c.dragTo, left()));
        EXPECT_NEAR (plain (c.parameter), c.afterDrag, 0.002f);
        view->mouseUp (press (c.dragTo, left()));
        EXPECT_TRUE (view->dragState().idle());
        // An assertion, because posted[0] is read next and would not exist in an empty list.
        ASSERT_EQ (link.posted.size(), c.reads ? 1u : 0u);
        if (c.reads)
        {
            EXPECT_EQ (link.posted[0].type, UiCommandType::roomCommand);
            EXPECT_EQ (link.posted[0].code, 0);
        }
    }
}

// A pixel marked in the kept picture survives every update that leaves the optics as they were.
TEST_F (MichelsonPanelTest, TheImageIsRebuiltOnlyWhenItsOpticsChange)
{
    // A reference to the view's own member, so that after a rebuild it still names the picture now
    // in use.
    auto& image = view->pictures().michelsonFringes;
    ASSERT_TRUE (image.isValid());
    const auto bright = image.getPixelAt (64, 64);
    const juce::Colour mark { 0xffff00ff };
    // Paints the mark afresh each time, then applies the change and updates the view. The changes
    // add up, since they all go to the same model.
    const auto rebuilt = [&] (auto change)
    {
        image.setPixelAt (0, 0, mark);
        change (shown());
        show (model);
        return image.getPixelAt (0, 0) != mark;
    };
    EXPECT_FALSE (rebuilt ([] (auto&) {}));
    EXPECT_FALSE (rebuilt ([] (auto& p) { p.probeX = 0.7f; }));
    EXPECT_FALSE (rebuilt ([] (auto& p) { p.mirrorA = p.mirrorB = 1.25f; }));   // the same path difference
    EXPECT_TRUE (rebuilt ([] (auto& p) { p.mirrorB = 1.5f; }));
    // Setting mirror B back to 1.25 makes the arms equal again, so the darker centre measured
    // below is due to the port and not to a path difference.
    EXPECT_TRUE (rebuilt ([] (auto& p) { p.mirrorB = 1.25f; p.complementary = true; }));
    // The other port turns the bright centre dark.
    EXPECT_LT (image.getPixelAt (64, 64).getBrightness(), 0.5f * bright.getBrightness());
}
} // namespace kinetara::test

namespace kinetara::test
{
// Every quarter of the image shows its own points, for rings and for straight fringes.
TEST_F (MichelsonPanelTest, EachPixelShowsTheIntensityAtItsPoint)
{
    for (const bool rings : { true, false })
    {
        shown().rings = rings;
        shown().mirrorB = 0.1f;
        show (model);
        const auto& image = view->pictures().michelsonFringes;
        const auto& room = view->shownModel().section<MichelsonRoom>();
        // One pixel from each quarter, so a picture that is mirrored or has its axes swapped is
        // noticed.
        for (const auto& [i, j] : { std::pair { 3, 17 }, std::pair { 120, 9 }, std::pair { 7, 110 }, std::pair { 100, 90 } })
        {
            // Coordinates of the pixel's centre in a picture 128 pixels wide: i = 120 gives 241 /
            // 128 - 1, about 0.883.
            const double x = (2.0 * i + 1.0) / 128.0 - 1.0, y = (2.0 * j + 1.0) / 128.0 - 1.0;
            const double I = MichelsonRoom::intensityAt (room.parameters, room.state, x, y).intensity;
            // Dims the picture towards its corners: the factor is 1 in the centre and falls to
            // 0.72 once x * x + y * y reaches 1.25.
            const double m = 1.0 - 0.28 * juce::jlimit (0.0, 1.0, 0.8 * (x * x + y * y));
            const auto expected = juce::Colour (0xff101120).interpolatedWith (
                wavelengthToColour (632.8).interpolatedWith (juce::Colour (0xffffebd9), 0.42f), (float) (std::pow (I, 0.85) * m));
            // Compared without tolerance, so the constants above have to change together with the
            // panel's.
            EXPECT_EQ (image.getPixelAt (i, j).toString(), expected.toString()) << rings << " " << i << " " << j;
        }
    }
}
// Into the view's own picture the stretched image comes from a kept stretch: after the mirror
// moves the view shows what a view opened there shows.
TEST_F (MichelsonPanelTest, KeptImageFollowsTheMirror)
{
    const auto image = michelson_panel::fringeArea (bounds()).toNearestInt();
    const auto before = paintOwnPicture (*view, now);
    shown().mirrorB = 0.13f;
    show (model);
    const auto after = paintOwnPicture (*view, now);

    // A view opened on the moved mirror has no earlier stretch to fall back on, so it serves as
    // the reference.
    EXPECT_TRUE (samePixels (after, paintOwnPicture (*freshView (model), now), image));
    // Without this, a mirror move that changed nothing visible would let a stale stretch pass the
    // check above.
    EXPECT_FALSE (samePixels (before, after, image));
}
} // namespace kinetara::test
