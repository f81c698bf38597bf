#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/GasPanel.h"

#include <cmath>

namespace kinetara::test
{
TEST (GasPanelHistogram, RangeBinsAndTheExpectedCurve)
{
    GasRoom::State s;
    {
        const auto empty = gas_panel::speedHistogram (s);
        EXPECT_EQ (empty.range, 4.0);
        for (const int n : empty.counts)
            EXPECT_EQ (n, 0);
        EXPECT_EQ (empty.expected (1.0), 0.0);   // no temperature, a flat curve
    }

    // Four molecules: two light at speeds 1 and 5, two heavy at rest; the fastest sets the range.
    s.moleculeCount = 4;
    s.molecules[0] = { 1.0f, 1.0f, 0.6f, 0.8f, 0 };
    s.molecules[1] = { 2.0f, 1.0f, 3.0f, -4.0f, 0 };
    s.molecules[2] = { 3.0f, 1.0f, 0.0f, 0.0f, 1 };
    s.molecules[3] = { 4.0f, 1.0f, 0.0f, 0.0f, 1 };
    const auto h = gas_panel::speedHistogram (s);
    EXPECT_DOUBLE_EQ (h.range, 5.1);
    EXPECT_EQ (h.counts[0], 2);
    EXPECT_EQ (h.counts[3], 1);    // 1 / (5.1 / 18) = 3.5
    EXPECT_EQ (h.counts[17], 1);
    // Half of it light, half heavy: the curve is the mean of the two densities.
    const double kT = GasRoom::measure (s), v = 1.3;
    EXPECT_NEAR (h.expected (v), 4.0 * (5.1 / 18.0) * 0.5 * (GasRoom::speedDensity (v, kT, 1.0) + GasRoom::speedDensity (v, kT, 4.0)), 1e-12);
    EXPECT_LT (GasRoom::speedDensity (2.5, kT, 4.0), GasRoom::speedDensity (2.5, kT, 1.0));
}

class GasPanelTest : public ViewTest
{
protected:
    LabModel model;
    juce::Rectangle<float> chamber;

    GasPanelTest()
    {
        model.room = GasRoom::index;
        model.section<GasRoom>().state.pistonPosition = 4.0f;
        show (model);
        chamber = gas_panel::chamberArea (view->getLocalBounds().toFloat());
    }

    float pistonX (float position) const { return chamber.getX() + chamber.getWidth() / 5.6f * position; }
    float gasWidth() { return processor.getParameterTree().getParameter ("gasWidth")->convertFrom0to1 (processor.getParameterTree().getParameter ("gasWidth")->getValue()); }
};

TEST_F (GasPanelTest, ThePistonKeepsItsGrabOffsetAndStopsAtItsEnds)
{
    // Grabbed 10 px right of the piston: a move of the pointer moves the piston as far.
    const float y = chamber.getCentreY();
    view->mouseDown (press ({ pistonX (4.0f) + 10.0f, y }, left()));
    ASSERT_EQ (view->dragState().dragId, gas_panel::pistonDrag);
    const struct
    {
        float pointerX;
        float width;
    } moves[] {
        { pistonX (3.0f) + 10.0f, 3.0f },
        { pistonX (5.0f) + 10.0f, 5.0f },
        { pistonX (0.5f) + 10.0f, 1.35f },
        { pistonX (7.0f) + 10.0f, 5.6f },
    };
    for (const auto& m : moves)
    {
        view->mouseDrag (press ({ m.pointerX, y }, left()));
        EXPECT_NEAR (gasWidth(), m.width, 0.006) << m.pointerX;
    }
    view->mouseUp (press ({ 0.0f, y }, left()));
    EXPECT_TRUE (view->dragState().idle());
    EXPECT_TRUE (link.posted.empty());

    // 15 px off the piston, or above the chamber, starts nothing.
    for (const juce::Point<float> miss : { juce::Point<float> { pistonX (4.0f) + 15.0f, y }, { pistonX (4.0f), chamber.getY() - 9.0f } })
    {
        view->mouseDown (press (miss, left()));
        EXPECT_TRUE (view->dragState().idle()) << miss.toString();
        view->mouseUp (press (miss, left()));
    }
}
// The gas's glow and walls are kept between paints: after the piston moves or the wall's setting
// changes, the view draws what a view that never showed the old ones does, at both pixel scales.
TEST_F (GasPanelTest, TheKeptGasFollowsThePistonAndTheWall)
{
    const auto paintScaled = [] (ExperimentView& v, double at, float scale) {
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) v.getWidth() * scale), juce::roundToInt ((float) v.getHeight() * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        v.paintAt (g, at);
        return image;
    };
    const struct
    {
        float piston;
        bool bath;
    } steps[] { { 4.0f, false }, { 2.5f, false }, { 2.5f, true }, { 4.0f, true } };
    for (const float scale : { 1.0f, 2.0f })
    {
        juce::Image last;
        for (const auto& step : steps)
        {
            auto m = model;
            m.section<GasRoom>().state.pistonPosition = step.piston;
            m.section<GasRoom>().parameters.bath = step.bath;
            show (m);
            const auto shown = paintScaled (*view, now, scale);

            const auto expected = paintScaled (*freshView (m), now, scale);
            EXPECT_TRUE (samePixels (shown, expected, expected.getBounds())) << step.piston << " " << step.bath << " x" << scale;
            if (last.isValid())
            {
                EXPECT_FALSE (samePixels (last, shown, (chamber * scale).getSmallestIntegerContainer()));
            }
            last = shown;
        }
    }
}
// The histogram is kept between paints while its inputs stay: after a molecule's speed, the
// temperature or the mixture changes, the view draws what a view that never showed the old one does.
TEST_F (GasPanelTest, TheKeptHistogramFollowsTheSpeeds)
{
    auto m = model;
    auto& s = m.section<GasRoom>().state;
    s.moleculeCount = 4;
    s.molecules[0] = { 1.0f, 1.0f, 0.6f, 0.8f, 0 };
    s.molecules[1] = { 2.0f, 1.0f, 3.0f, -4.0f, 0 };
    s.molecules[2] = { 3.0f, 1.0f, 1.0f, 0.0f, 1 };
    s.molecules[3] = { 4.0f, 1.0f, 0.0f, 2.0f, 1 };
    const auto box = juce::Rectangle<int> (0, juce::roundToInt (chamber.getBottom()) + 50, view->getWidth(),
                                           view->getHeight() - juce::roundToInt (chamber.getBottom()) - 50);
    const std::function<void (GasRoom::State&)> changes[] {
        [] (GasRoom::State&) {},
        [] (GasRoom::State& t) { t.molecules[2].vx = 2.0f; },                   // a bar moves
        [] (GasRoom::State& t) { t.molecules[1].vy = -5.0f; },                  // the range and the curve
        [] (GasRoom::State& t) { t.molecules[3].species = 0; },                 // the mixture
        [] (GasRoom::State& t) { t.moleculeCount = 3; },
    };
    juce::Image last;
    for (size_t i = 0; i < std::size (changes); ++i)
    {
        changes[i] (s);
        show (m);
        const auto shown = paintView (*view, now);
        EXPECT_TRUE (samePixels (shown, paintView (*freshView (m), now), shown.getBounds())) << i;
        if (last.isValid())
        {
            EXPECT_FALSE (samePixels (last, shown, box)) << i;
        }
        last = shown;
    }
}
// A fast molecule's trail can reach over the kept histogram, and shows there.
TEST_F (GasPanelTest, AFastTrailShowsOverTheHistogram)
{
    const auto painted = [this] (float vy) {
        auto m = model;
        auto& s = m.section<GasRoom>().state;
        s.moleculeCount = 1;
        s.molecules[0] = { 2.0f, GasRoom::chamberHeight - 0.05f, 0.0f, vy, 0 };
        show (m);
        return paintView (*view, now);
    };
    // The same speed either way, so the same histogram; only the trail's side differs.
    const auto up = painted (30.0f), down = painted (-30.0f);
    // The histogram's box starts 61 px below the chamber; the trail reaches about 100 px.
    const juce::Rectangle<int> inTheBox (0, juce::roundToInt (chamber.getBottom()) + 62, view->getWidth(), 30);
    EXPECT_FALSE (samePixels (up, down, inTheBox));
}
} // namespace kinetara::test
