/*
 * Tests the polarizer bench by pressing around its elements and by comparing painted views. Each
 * case builds its own model, shows it, and then finds the element's centre and radius from the
 * view, so the pointer follows the layout. A press can end in three ways: a held element whose
 * angle parameter is written, a posted command for the photodiode, or nothing at all.
 */
#include "experiment_view/ViewFixture.h"
#include "experiment_view/panels/PolarPanel.h"

#include <cmath>

namespace kinetara::test
{
namespace
{
    // The phase matters to the analyzer case alone; the others leave the motor at 0.
    LabModel benchModel (int source, int middle, double phase = 0.0)
    {
        LabModel model;
        model.room = PolarRoom::index;
        auto& room = model.section<PolarRoom>();
        room.parameters.source = source;
        room.parameters.middle = middle;
        room.state.phase = phase;
        return model;
    }

    // Angles run anticlockwise from the right, and the sine is negated because screen y grows
    // downwards: 90 degrees lies straight above the centre.
    juce::Point<float> atAngle (juce::Point<float> centre, double degrees, float distance)
    {
        const double t = juce::degreesToRadians (degrees);
        return centre + juce::Point<float> ((float) std::cos (t), (float) -std::sin (t)) * distance;
    }
} // namespace

// Which element a press takes hold of, and what the drag writes: the angle of the pointer around
// the element in half-turns, the analyzer's less the motor's phase.
TEST_F (ViewTest, ABenchPressTurnsTheElementUnderItOrReadsThePhotodiode)
{
    using P = PolarRoom;
    struct Case
    {
        const char* what;
        LabModel model;
        int element;
        double pointerDegrees;
        const char* parameter;   // null: no drag
        float written;
        bool reads;
    };
    // An axis looks the same after half a turn, so a pointer at 225 degrees writes 225 - 180 = 45.
    // The analyzer's phase of 0.25 counts as 0.25 * 180 = 45 degrees, so a pointer at 90 writes
    // 45. Elements that cannot be turned in the given setup have no parameter and must leave the
    // view idle.
    const Case cases[] {
        { "input polarizer", benchModel (P::linear, P::polarizer), 0, 30.0, "polarInputAngle", 30.0f, false },
        { "first polarizer, the lower end", benchModel (P::linear, P::polarizer), 1, 225.0, "polarFirstAngle", 45.0f, false },
        { "middle optic", benchModel (P::linear, P::quarterWave), 2, 100.0, "polarMiddleAngle", 100.0f, false },
        { "analyzer against the motor", benchModel (P::linear, P::polarizer, 0.25), 3, 90.0, "polarAnalyzer", 45.0f, false },
        { "input polarizer of unpolarized light", benchModel (P::unpolarized, P::polarizer), 0, 30.0, nullptr, 0.0f, false },
        { "the empty middle holder", benchModel (P::linear, P::empty), 2, 30.0, nullptr, 0.0f, false },
        { "photodiode", benchModel (P::linear, P::polarizer), 4, 30.0, nullptr, 0.0f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        link.posted.clear();
        show (c.model);
        // At the edge of the reach: the element's radius and 9 px.
        const auto centre = polar_panel::elementCentre (*view, c.element);
        const auto at = atAngle (centre, c.pointerDegrees, polar_panel::elementRadius (*view) + 8.5f);
        view->mouseDown (press (at, left()));
        if (c.parameter == nullptr)
        {
            EXPECT_TRUE (view->dragState().idle());
            EXPECT_EQ (link.posted.size(), c.reads ? 1u : 0u);
            if (c.reads)
            {
                EXPECT_EQ (link.posted[0].type, UiCommandType::roomCommand);
                EXPECT_EQ (link.posted[0].code, 0);
            }
            // The release is sent here too, so the next case starts from a finished press.
            view->mouseUp (press (at, left()));
            continue;
        }
        auto* parameter = link.findParameter (c.parameter);
        EXPECT_EQ (view->dragState().dragId, polar_panel::axisDrag);
        // The drag id is the same for every turning element; heldElement tells which one has been
        // taken.
        EXPECT_EQ (view->dragState().heldElement, c.element);
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValue()), c.written, 0.051f);

        // Within 7 px of the centre the angle stays.
        view->mouseDrag (press (atAngle (centre, c.pointerDegrees + 50.0, 6.5f), left()));
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValue()), c.written, 0.051f);
        view->mouseUp (press (at, left()));
        EXPECT_TRUE (view->dragState().idle());
        EXPECT_TRUE (link.posted.empty());
    }
}

TEST_F (ViewTest, TheBenchReadsItsTransmissionAndDimsABypassedOptic)
{
    EXPECT_EQ (polar_panel::formatPercent (0.125), "12.5%");
    EXPECT_EQ (polar_panel::formatPercent (0.0), "0.0%");

    // The empty holder: no glyph inside the middle element.
    auto fitted = benchModel (PolarRoom::linear, PolarRoom::polarizer);
    auto bypassed = benchModel (PolarRoom::linear, PolarRoom::empty);
    show (fitted);
    const auto withOptic = paintView (*view, now);
    show (bypassed);
    const auto without = paintView (*view, now);
    const auto middle = polar_panel::elementCentre (*view, 2);
    // Staying 8 px inside the radius keeps most of the rim out of the comparison, so the
    // difference comes from the optic.
    const float inner = polar_panel::elementRadius (*view) - 8.0f;
    const juce::Rectangle<int> disc ((int) (middle.x - inner), (int) (middle.y - inner), (int) (2 * inner), (int) (2 * inner));
    EXPECT_FALSE (samePixels (withOptic, without, disc));
    // A dark pixel slightly off the centre shows that the empty holder has nothing bright drawn
    // there, which the comparison above cannot tell.
    const auto centreColour = without.getPixelAt ((int) middle.x + 4, (int) middle.y - 9);
    EXPECT_LT (centreColour.getBrightness(), 0.25f);
    EXPECT_TRUE (view->getTooltip().contains ("photodiode"));
}
} // namespace kinetara::test
