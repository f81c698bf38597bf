/*
 * Drives the gravitational lens panel with mouse presses and reads the results from the
 * parameters, the posted commands and the panel's kept memory. The first tests check the mapping
 * between sky and screen, the dragging that relies on it, and the double-click that posts a
 * command instead of dragging. The last two check the rendered sky that the view keeps between
 * models: when it is rendered again, and that a paint from it matches that of a fresh view.
 */
#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/GravlensPanel.h"

namespace kinetara::test
{
namespace
{
    // What a parameter sees of the view's edits: the gestures it opens and the values written.
    struct EditCount final : juce::AudioProcessorParameter::Listener
    {
        // Registers with the parameter for exactly its own lifetime, so it must be destroyed
        // before the parameter is.
        explicit EditCount (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
        ~EditCount() override { parameter.removeListener (this); }
        void parameterValueChanged (int, float) override { ++writes; }
        void parameterGestureChanged (int, bool starting) override { begun += starting ? 1 : 0; }

        juce::AudioProcessorParameter& parameter;
        int begun = 0, writes = 0;
    };
} // namespace

class GravlensPanelTest : public ViewTest
{
protected:
    // The initialiser of sky, further down, has run by the time this body does, so the room is
    // already chosen.
    GravlensPanelTest() { show (sky); }

    juce::Rectangle<float> area() const { return gravlens_panel::sceneArea (view->getLocalBounds().toFloat()); }
    // The clamped case below works out its limits from the same 3.4, so the two must change
    // together.
    juce::Point<float> screen (float x, float y) const { return gravlens_panel::skyToScreen (area(), 3.4f, { x, y }); }
    const gravlens_panel::Memory& memory() { return view->panelMemory<gravlens_panel::Memory>(); }

    LabModel sky = []
    {
        LabModel m;
        m.room = GravlensRoom::index;
        return m;
    }();
};

TEST_F (GravlensPanelTest, SkyPointsRoundTrip)
{
    for (const auto p : { juce::Point<float> (0.0f, 0.0f), juce::Point<float> (-3.3f, 2.9f), juce::Point<float> (1.7f, -3.4f) })
    {
        const auto back = gravlens_panel::screenToSky (area(), 3.4f, gravlens_panel::skyToScreen (area(), 3.4f, p));
        EXPECT_NEAR (back.x, p.x, 1e-4f);
        EXPECT_NEAR (back.y, p.y, 1e-4f);
    }
    EXPECT_FLOAT_EQ (area().getWidth(), area().getHeight());
}

TEST_F (GravlensPanelTest, LeftMovesTheStarRightMovesTheLensWithinTheField)
{
    const struct
    {
        const char* what;
        juce::ModifierKeys mods;
        juce::Point<float> to;
        const char *x, *y;
        float wantX, wantY;
    } cases[] {
        { "left: the star jumps and follows", left(), { 1.2f, -0.7f }, "gravlensSourceX", "gravlensSourceY", 1.2f, -0.7f },
        { "right: the lens", right(), { -0.9f, 0.4f }, "gravlensLensX", "gravlensLensY", -0.9f, 0.4f },
        { "both buttons: the lens, held within 0.97 of the field", juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::rightButtonModifier),
          { 3.39f, -3.39f }, "gravlensLensX", "gravlensLensY", 0.97f * 3.4f, -0.97f * 3.4f },
    };
    // Every case starts with a press at (0.5, 0.5), so values left by the case before do not
    // matter. The drag id is the same for star and lens; the buttons pick the pair of parameters.
    // With both down the lens wins, and 3.39 is held at 0.97 * 3.4 = 3.298.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        view->mouseDown (press (screen (0.5f, 0.5f), c.mods));
        EXPECT_EQ (view->dragState().dragId, gravlens_panel::skyDrag);
        EXPECT_NEAR (plain (c.x), 0.5f, 0.01f);   // the press itself moves the point
        view->mouseDrag (press (screen (c.to.x, c.to.y), c.mods));
        view->mouseUp (press (screen (c.to.x, c.to.y), c.mods));
        EXPECT_NEAR (plain (c.x), c.wantX, 0.01f);
        EXPECT_NEAR (plain (c.y), c.wantY, 0.01f);
    }
    EXPECT_TRUE (link.posted.empty());
}

// A double-click's first press drags the star as any press does; its second only flashes.
TEST_F (GravlensPanelTest, TheSecondPressOfADoubleClickFlashesWithoutMovingTheStar)
{
    const auto at = screen (-1.0f, 1.5f);
    view->mouseDown (press (at, left(), 1));
    view->mouseUp (press (at, left(), 1));
    EXPECT_NEAR (plain ("gravlensSourceX"), -1.0f, 0.01f);
    EXPECT_TRUE (link.posted.empty());

    // Starts counting after the first click, so the zeros below speak for the second press alone.
    EditCount edits (*processor.getParameterTree().getParameter ("gravlensSourceX"));
    const float x = plain ("gravlensSourceX"), y = plain ("gravlensSourceY");
    view->mouseDown (press (at + juce::Point<float> (2.0f, 1.0f), left(), 2));
    // Far from the star at (-1, 1.5), so a drag that wrote would show in the values.
    view->mouseDrag (press (screen (2.0f, 2.0f), left(), 2));
    view->mouseUp (press (screen (2.0f, 2.0f), left(), 2));
    ASSERT_EQ (link.posted.size(), 1u);
    EXPECT_EQ (link.posted[0].type, UiCommandType::roomCommand);
    EXPECT_EQ (link.posted[0].code, 0);
    EXPECT_EQ (plain ("gravlensSourceX"), x);
    EXPECT_EQ (plain ("gravlensSourceY"), y);
    EXPECT_EQ (edits.begun, 0);
    EXPECT_EQ (edits.writes, 0);
}

TEST_F (GravlensPanelTest, TheLensedSkyIsRenderedOnlyForANewScene)
{
    // Copied out, since memory() returns a reference and the count behind it goes on changing.
    const int first = memory().renders;
    auto model = sky;
    auto& room = model.section<GravlensRoom>();
    room.parameters.echo = 0.5f;   // not drawn
    room.parameters.guides = false;
    room.state.flashes = 3;
    show (model);
    EXPECT_EQ (memory().renders, first);
    room.parameters.sourceX = 0.5f;
    show (model);
    EXPECT_EQ (memory().renders, first + 1);

    // Far from the source the pixels are clear, so the stars show through.
    EXPECT_EQ (memory().image.getPixelAt (0, 0).getAlpha(), 0);
}

// The guide lines are kept with the sky in the frame's picture: switching them drops them from the
// next paint, and switching them back draws them again, as a view that never showed the other looks.
TEST_F (GravlensPanelTest, SwitchingTheGuidesRedrawsTheKeptSky)
{
    // The first paint has to contain the lines, or turning them off would change nothing and prove
    // nothing.
    ASSERT_TRUE (sky.section<GravlensRoom>().parameters.guides);
    paintView (*view, now);
    for (const bool guides : { false, true })
    {
        SCOPED_TRACE (guides);
        auto model = sky;
        model.section<GravlensRoom>().parameters.guides = guides;
        show (model);
        const auto switched = paintView (*view, now);

        // A stale picture would still hold the lines, or lack them on the second pass, and so
        // differ from the fresh view's.
        EXPECT_TRUE (samePixels (switched, paintedFresh (model), switched.getBounds()));
    }
}
} // namespace kinetara::test
