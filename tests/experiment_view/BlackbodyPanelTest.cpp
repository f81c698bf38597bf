/*
 * Checks the blackbody panel at two levels: its free functions for the wavelength axis and the
 * cached emitter colour, then its mouse and paint behaviour inside a real view. The fixture owns a
 * LabModel set to the blackbody room, and the tests hand it to the view with show, again after
 * each edit. Drags run the other way: the view writes the processor's parameter tree, read back
 * with plain, while room commands gather in link.posted.
 */
#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/BlackbodyPanel.h"

namespace kinetara::test
{
TEST (BlackbodyPanelMapping, ScreenToWavelengthInvertsWavelengthToScreen)
{
    const auto plot = blackbody_panel::plotArea ({ 0.0f, 0.0f, (float) panelWidth, (float) panelHeight });
    // Dividing by lambda makes the tolerance relative: 1e-5 allows 0.001 at 100 but 0.16 at 16000,
    // so both ends of the axis are held equally tightly.
    for (const double lambda : { 100.0, 380.0, 500.0, 2897.77, 16000.0 })
        EXPECT_NEAR (blackbody_panel::xToWavelength (plot, blackbody_panel::wavelengthToX (plot, lambda)) / lambda, 1.0, 1e-5) << lambda;
    // Outside the axis the mapping holds the ends.
    EXPECT_EQ (blackbody_panel::wavelengthToX (plot, 20.0), plot.getX());
    EXPECT_EQ (blackbody_panel::wavelengthToX (plot, 40000.0), plot.getRight());
}

TEST (BlackbodyPanelMemory, RebuildsOnlyWhenTheTemperatureChanges)
{
    blackbody_panel::Memory memory;
    BlackbodyRoom::Parameters p;
    blackbody_panel::updateColour (memory, p);
    p.emissivity = 0.3f;
    p.probe = 900.0f;
    blackbody_panel::updateColour (memory, p);
    // The first call must build even for default parameters; the second, with only emissivity and
    // probe changed, must reuse that result.
    EXPECT_EQ (memory.rebuilds, 1);
    // The three bands are shares of one whole, so they sum to 1.
    EXPECT_NEAR (memory.uv + memory.visible + memory.ir, 1.0, 1e-9);
    p.temperature = 3000.0f;
    blackbody_panel::updateColour (memory, p);
    EXPECT_EQ (memory.rebuilds, 2);
    EXPECT_GT (memory.colour[0], memory.colour[2]);   // a cool emitter is red
}

class BlackbodyPanelTest : public ViewTest
{
protected:
    BlackbodyPanelTest()
    {
        model.room = BlackbodyRoom::index;
        show (model);
    }

    void setPlain (const char* id, float value)
    {
        auto* p = processor.getParameterTree().getParameter (id);
        // setValueNotifyingHost takes a normalised 0..1 value, hence the conversion from plain
        // units.
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
    juce::Rectangle<float> plot() const { return blackbody_panel::plotArea (view->getLocalBounds().toFloat()); }
    float xOf (double lambda) const { return blackbody_panel::wavelengthToX (plot(), lambda); }

    LabModel model;
};

// The peak holds the temperature without a jump and follows Wien's law; the plot jumps the probe
// to the press and reads it on release; the strip's handles take the nearer drawn edge even when
// the two settings are reversed.
TEST_F (BlackbodyPanelTest, HandlesHoldTheirParameters)
{
    auto& p = model.section<BlackbodyRoom>().parameters;
    p.filter = true;   // the room's copy keeps the edges sorted: 380 .. 780
    show (model);
    // The tree is set with low above high while the model draws 380 .. 780, so the left drawn edge
    // belongs to the High parameter and the right one to Low.
    setPlain ("blackbodyFilter", 1.0f);
    setPlain ("blackbodyFilterLow", 780.0f);
    setPlain ("blackbodyFilterHigh", 380.0f);
    const auto strip = blackbody_panel::colourBar (view->getLocalBounds().toFloat());

    const struct
    {
        const char* what;
        juce::Point<float> pressAt;
        float dragToLambda;
        std::int32_t dragId;
        const char* parameter;
        // Both are compared as ratios within 0.002, about 11.5 either way at 5772. The peak is
        // pressed 12 px off centre and must still read 5772; the first move then follows the
        // pointer itself, giving 2898 at 1000.
        float atPress, afterDrag;
    } cases[] {
        { "the peak handle", { xOf (BlackbodyRoom::peakWavelength (5772.0)) + 12.0f, plot().getY() }, 1000.0f, blackbody_panel::peakDrag,
          "blackbodyTemperature", 5772.0f, 2898.0f },
        { "the left drawn edge, set reversed", { xOf (380.0) + 2.0f, strip.getCentreY() }, 420.0f, blackbody_panel::edgeDrag,
          "blackbodyFilterHigh", 380.0f, 420.0f },
        { "the right drawn edge, set reversed", { xOf (780.0) - 2.0f, strip.getY() - 3.0f }, 700.0f, blackbody_panel::edgeDrag,
          "blackbodyFilterLow", 780.0f, 700.0f },
        { "the plot", { xOf (2000.0), plot().getCentreY() }, 3000.0f, blackbody_panel::probeDrag, "blackbodyProbe", 2000.0f, 3000.0f },
    };
    // Nothing resets the tree between cases: by the third, High is already 420 and Low must still
    // read 780.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        link.posted.clear();
        view->mouseDown (press (c.pressAt, left()));
        EXPECT_EQ (view->dragState().dragId, c.dragId);
        EXPECT_NEAR (plain (c.parameter) / c.atPress, 1.0f, 0.002f);
        const juce::Point<float> to { xOf (c.dragToLambda), c.pressAt.y };
        view->mouseDrag (press (to, left()));
        EXPECT_NEAR (plain (c.parameter) / c.afterDrag, 1.0f, 0.002f);
        view->mouseUp (press (to, left()));
        EXPECT_TRUE (view->dragState().idle());
        if (c.dragId == blackbody_panel::probeDrag)
        {
            // One command for the whole gesture: press and move may not add their own.
            ASSERT_EQ (link.posted.size(), 1u);
            EXPECT_EQ (link.posted[0].type, UiCommandType::roomCommand);
            EXPECT_EQ (link.posted[0].code, 24);
        }
        else
        {
            EXPECT_TRUE (link.posted.empty());
        }
    }
}

// Without the filter the strip holds nothing, and a right press nothing anywhere.
TEST_F (BlackbodyPanelTest, TheStripIsInertWithoutTheFilter)
{
    const auto strip = blackbody_panel::colourBar (view->getLocalBounds().toFloat());
    // The right press lands at the plot's centre, inside the area where a left press starts a
    // probe drag.
    for (const auto& [at, mods] : { std::pair { juce::Point<float> { xOf (380.0), strip.getCentreY() }, left() },
                                    std::pair { plot().getCentre(), right() } })
    {
        view->mouseDown (press (at, mods));
        EXPECT_TRUE (view->dragState().idle());
        view->mouseUp (press (at, mods));
    }
    EXPECT_TRUE (link.posted.empty());
}

// A photon's tick and the tallies appear once one has arrived; emissivity 0 still draws.
TEST_F (BlackbodyPanelTest, PhotonsAndADarkEmitterRedraw)
{
    const auto before = paintView (*view, now);
    auto& room = model.section<BlackbodyRoom>();
    BlackbodyRoom::emitPhoton (room.state, room.parameters, 0, 1.0f);
    show (model);
    const auto lit = paintView (*view, now);
    EXPECT_FALSE (samePixels (before, lit, plot().toNearestInt()));

    room.parameters.emissivity = 0.0f;
    show (model);
    // Compared with the lit picture, which already has the photon, so only the emissivity differs.
    EXPECT_FALSE (samePixels (lit, paintView (*view, now), plot().toNearestInt()));
    EXPECT_TRUE (view->getTooltip().startsWith ("Move the peak handle"));
}
} // namespace kinetara::test
