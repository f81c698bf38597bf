/*
 * Drives the Tank with synthetic presses, drags and releases and checks its two outputs: commands
 * drained from the processor, and parameter values with their gestures. Draining empties the
 * queue, so a later check in the same test sees just what was posted since. Several tests end on
 * an empty queue to show that a press taken by a pickup, an oscillator or a mode did not also drop
 * something in the water.
 */
#include "editor/TankFixture.h"

#include "parameters/ParameterIds.h"

namespace kinetara::test
{
namespace
{
    // A link whose parameter set lacks every ID, to show that the Tank's lookups are guarded.
    struct BareLink final : ViewLink
    {
        // The comma counts the call and then reports success, so the Tank never sees a refusal
        // from this link.
        bool postUiCommand (const UiCommand&) override { return ++posted, true; }
        bool postStroke (const float*, int, int) override { return ++posted, true; }
        juce::RangedAudioParameter* findParameter (const juce::String&) override { return nullptr; }
        void placeWavePickup (int, TankPoint, bool) override { ++posted; }
        int posted = 0;
    };
} // namespace

TEST_F (TankTest, AClickInWaterPostsTheDropItsModeAsks)
{
    // The rows cross sphere mode with Shift. In water Shift turns type 6 into 7 but leaves a
    // sphere at 20; on the plate, experiment 5, sphere mode is ignored and 6 and 7 come back.
    struct Case { bool spheres; int geometry; bool shift; int type; };
    const Case cases[] {
        { false, 0, false, 6 }, { false, 0, true, 7 }, { true, 0, false, 20 }, { true, 0, true, 20 },
        { true, 5, false, 6 }, { true, 5, true, 7 },   // no spheres fall onto the plate
    };
    const TankPoint water { -2.0f, 0.5f };
    for (const auto& c : cases)
    {
        snap->tank.experiment = c.geometry;
        show();
        tank->droppingSpheres = c.spheres;
        tank->mouseDown (at (water, c.shift ? leftShift() : left()));
        tank->mouseUp (at (water, {}));
        const auto posted = drainCommands (processor);
        ASSERT_EQ (posted.size(), 1u) << c.type;
        EXPECT_EQ (posted[0].type, c.type);
        EXPECT_NEAR (posted[0].x, water.x, 1.0e-5f);
        EXPECT_NEAR (posted[0].y, water.y, 1.0e-5f);
    }

    // Outside the outline and inside the solid barrier nothing goes; a drawn wall is the processor's to refuse.
    snap->tank.experiment = 4;
    // Cells are stored row by row, 42 to a row: column 10 of row 14 is index 598.
    snap->tank.wallMask[(size_t) (14 * 42 + 10)] = 1;
    show();
    tank->droppingSpheres = false;
    for (const TankPoint p : { TankPoint { 4.8f, 3.0f }, TankPoint { 0.12f, 2.0f } })
        tank->mouseDown (at (p, left()));
    EXPECT_TRUE (drainCommands (processor).empty());
    tank->mouseDown (at (WaveTank::cellCentre (10, 14), left()));
    EXPECT_EQ (drainCommands (processor).size(), 1u);
}

TEST_F (TankTest, RightClickRemovesCOrDOrTheFirstSphereMarkerWithinFourteenPixels)
{
    snap->fallingHeights[1] = 1.0f;
    snap->fallingPositions[1] = { 0.5f, 0.2f };
    snap->fallingHeights[4] = 1.0f;
    snap->fallingPositions[4] = { 0.55f, 0.2f };
    show();
    const auto water = tank->tankToScreen ({ 0.5f, 0.2f }, 0.0f);
    const auto marker = water - juce::Point<float> (0.0f, 23.0f);

    // 13.9 px below the marker is inside the reach of 14 px, and 14.1 px is outside. The reach is
    // measured from the marker, 23 px above the water point: the second press is only 8.9 px from
    // that point and still removes nothing.
    tank->mouseDown (at (marker + juce::Point<float> (0.0f, 13.9f), right()));
    auto posted = drainCommands (processor);
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0].type, 27);
    EXPECT_EQ (posted[0].code, 1);   // the lowest slot of the two in reach
    EXPECT_EQ (posted[0].x, 0.5f);
    EXPECT_EQ (posted[0].y, 0.2f);
    tank->mouseDown (at (marker + juce::Point<float> (0.0f, 14.1f), right()));
    EXPECT_TRUE (drainCommands (processor).empty());

    // C goes on a right-click, L never does.
    setPlain ("pickupMask", 7.0f);
    // Bit 0 is L, 1 is R, 2 is C and 3 is D. The hit test goes by the snapshot's mask and the
    // removal changes the parameter, so both are set; taking C out of 7 leaves 3.
    snap->tank.pickupMask = 7;
    show();
    tank->mouseDown (at (snap->tank.pickups[0], right()));
    EXPECT_EQ (plain ("pickupMask"), 7.0f);
    tank->mouseDown (at (snap->tank.pickups[2], right()));
    EXPECT_EQ (plain ("pickupMask"), 3.0f);
    EXPECT_TRUE (drainCommands (processor).empty());
}

TEST_F (TankTest, DraggingAPickupWritesItsPositionInOneGestureAndSelectsIt)
{
    show();
    auto* x = processor.getParameterTree().getParameter ("pickupLX");
    auto* y = processor.getParameterTree().getParameter ("pickupLY");
    GestureCount gx { *x }, gy { *y };
    int selected = -1;
    tank->onPickupSelected = [&] (int i) { selected = i; };

    // Pressed 4 px beside its centre: the pickup keeps that offset.
    const auto press = tank->tankToScreen (snap->tank.pickups[0], 0.0f) + juce::Point<float> (4.0f, 0.0f);
    tank->mouseDown (at (press, left()));
    EXPECT_EQ (tank->draggedPickupIndex(), 0);
    EXPECT_EQ (selected, 0);
    tank->mouseDrag (at (press + juce::Point<float> (50.0f, -30.0f), left()));
    tank->mouseDrag (at (press + juce::Point<float> (100.0f, 20.0f), left()));
    // L starts at (-1.25, 0.75) and the last drag is 100 px right and 20 px down, so 1.0 and 0.2
    // units on. Had the pickup jumped to the pointer, x would read -0.21, outside the tolerance.
    EXPECT_NEAR (plain ("pickupLX"), -0.25f, 0.006f);
    EXPECT_NEAR (plain ("pickupLY"), 0.95f, 0.006f);
    tank->mouseUp (at (press + juce::Point<float> (100.0f, 20.0f), {}));
    EXPECT_EQ (tank->draggedPickupIndex(), -1);
    EXPECT_EQ (gx.begins, 1);
    EXPECT_EQ (gx.ends, 1);
    EXPECT_EQ (gy.begins, 1);
    EXPECT_EQ (gy.ends, 1);
    EXPECT_TRUE (drainCommands (processor).empty());

    // A drag still running when the view goes ends its gestures.
    tank->mouseDown (at (press, left()));
    // The snapshot still has L at its old place, so the same press took it again. No release
    // follows: the end counted below has to come from the Tank's destruction.
    tank.reset();
    EXPECT_EQ (gx.ends, 2);
}

TEST_F (TankTest, AnOscillatorDraggedOntoAWallOrOffTheWaterStaysWhereItWas)
{
    snap->tank.wallMask[(size_t) (14 * 42 + 25)] = 1;
    show();
    setPlain ("waveOscAX", -1.0f);
    setPlain ("waveOscAY", 0.0f);
    setPlain ("waveOscBX", 1.5f);
    setPlain ("waveOscBY", 0.0f);
    tank->oscillatorMode = true;
    GestureCount gestures { *processor.getParameterTree().getParameter ("waveOscAX") };

    const auto a = tank->tankToScreen ({ -1.0f, 0.0f }, 0.0f);
    tank->mouseDown (at (a + juce::Point<float> (0.0f, 5.0f), left()));
    ASSERT_EQ (tank->draggedOscillatorIndex(), 0);
    // The press was 5 px below A's centre and the Tank keeps that offset, so adding it to a target
    // puts the centre itself on the target.
    const juce::Point<float> offset (0.0f, 5.0f);
    // A refused position leaves the parameter alone but does not end the drag: the third move, to
    // open water, is still followed within the same single gesture.
    tank->mouseDrag (at (tank->tankToScreen (WaveTank::cellCentre (25, 14), 0.0f) + offset, left()));   // the wall
    EXPECT_EQ (plain ("waveOscAX"), -1.0f);
    tank->mouseDrag (at (tank->tankToScreen ({ 4.9f, 3.2f }, 0.0f) + offset, left()));                  // off the ellipse
    EXPECT_EQ (plain ("waveOscAX"), -1.0f);
    tank->mouseDrag (at (tank->tankToScreen ({ -0.5f, 0.3f }, 0.0f) + offset, left()));
    EXPECT_NEAR (plain ("waveOscAX"), -0.5f, 0.006f);
    EXPECT_NEAR (plain ("waveOscAY"), 0.3f, 0.006f);
    tank->mouseUp (at (a, {}));
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    // On the plate there are no oscillators to take.
    snap->tank.experiment = 5;
    show();
    tank->mouseDown (at (tank->tankToScreen ({ -0.5f, 0.3f }, 0.0f), left()));
    EXPECT_EQ (tank->draggedOscillatorIndex(), -1);
    EXPECT_TRUE (drainCommands (processor).empty());
}

TEST_F (TankTest, AddPickupTakesCThenDAndNothingOnceBothAreShown)
{
    std::vector<int> reported;
    tank->onPickupSelected = [&] (int i) { reported.push_back (i); };

    // The mask starts at 3, L and R. C adds 4 and makes 7, D adds 8 and makes 15; after that no
    // bit is left, and the third call neither moves D nor reports a selection.
    tank->addPickup ({ -2.0f, -1.0f });
    EXPECT_EQ (plain ("pickupMask"), 7.0f);
    EXPECT_NEAR (plain ("pickupCX"), -2.0f, 0.006f);
    tank->addPickup ({ 2.0f, 1.0f });
    EXPECT_EQ (plain ("pickupMask"), 15.0f);
    EXPECT_NEAR (plain ("pickupDY"), 1.0f, 0.006f);
    const float dx = plain ("pickupDX");
    tank->addPickup ({ 0.0f, 0.0f });
    EXPECT_EQ (plain ("pickupMask"), 15.0f);
    EXPECT_EQ (plain ("pickupDX"), dx);
    EXPECT_EQ (reported, (std::vector<int> { 2, 3 }));

    // In pickup mode a double click in water adds one, a single click nothing.
    setPlain ("pickupMask", 3.0f);
    tank->pickupMode = true;
    show();
    tank->mouseDown (at (TankPoint { 1.0f, 1.0f }, left(), 1));
    EXPECT_EQ (plain ("pickupMask"), 3.0f);
    tank->mouseDown (at (TankPoint { 1.0f, 1.0f }, left(), 2));
    EXPECT_EQ (plain ("pickupMask"), 7.0f);
    EXPECT_TRUE (drainCommands (processor).empty());
}

TEST_F (TankTest, AWallStrokeIsPostedWholeAsTankWallSegments)
{
    show();
    tank->drawingWalls = true;
    tank->mouseDown (at (TankPoint { -2.0f, 0.0f }, left()));
    // The press and ten moves make 11 points, ending at (1.0, 1.0). The release at (1.5, 1.0) adds
    // the twelfth, and 12 points give 11 segments.
    for (int k = 1; k <= 10; ++k)
        tank->mouseDrag (at (TankPoint { -2.0f + 0.3f * (float) k, 0.1f * (float) k }, left()));
    EXPECT_TRUE (tank->currentStroke().active);
    EXPECT_EQ (tank->currentStroke().count, 11);
    tank->mouseUp (at (TankPoint { 1.5f, 1.0f }, {}));
    EXPECT_FALSE (tank->currentStroke().active);

    const auto posted = drainCommands (processor);
    ASSERT_EQ (posted.size(), 11u);
    for (size_t i = 0; i < posted.size(); ++i)
    {
        EXPECT_EQ (posted[i].type, 22);
        EXPECT_EQ (posted[i].code, i + 1 == posted.size() ? 1 : 0);
    }
    EXPECT_NEAR (posted[0].x, -2.0f, 1.0e-5f);
    EXPECT_NEAR (posted.back().x2, 1.5f, 1.0e-5f);

    // A click without movement is one point, which the processor refuses.
    tank->mouseDown (at (TankPoint { 0.0f, 0.0f }, left()));
    tank->mouseUp (at (TankPoint { 0.0f, 0.0f }, {}));
    EXPECT_TRUE (drainCommands (processor).empty());
}

TEST_F (TankTest, AViewWithoutATankAreaTakesNoInput)
{
    snap->fallingHeights[0] = 1.0f;
    snap->tank.pickupMask = 15;
    show();
    // 60 px is less than the 72 px the side insets take, so the area is empty and the scale is
    // zero. Pickups and oscillators then fall on one point, and a press there would hit them if
    // nothing checked the area first.
    tank->setSize (60, 80);
    GestureCount gestures { *processor.getParameterTree().getParameter ("pickupLX") };
    const float maskBefore = plain ("pickupMask");
    const juce::Point<float> centre { 30.0f, 40.0f };   // where every tank point lands

    for (const auto mods : { left(), leftShift(), right() })
    {
        tank->mouseDown (at (centre, mods, 2));
        tank->mouseDrag (at (centre + juce::Point<float> (5.0f, 5.0f), mods));
        tank->mouseUp (at (centre, {}));
    }
    for (bool* mode : { &tank->drawingWalls, &tank->pickupMode, &tank->oscillatorMode })
    {
        *mode = true;
        // The double click matters in pickup mode, where it would otherwise add a pickup and
        // change the mask.
        tank->mouseDown (at (centre, left(), 2));
        tank->mouseDrag (at (centre + juce::Point<float> (9.0f, 0.0f), left()));
        tank->mouseUp (at (centre, {}));
        *mode = false;
    }
    EXPECT_TRUE (drainCommands (processor).empty());
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_EQ (plain ("pickupMask"), maskBefore);

    // It still draws its frame and texts.
    const auto image = paintImage();
    EXPECT_GT (image.getPixelAt (30, 2).getAlpha(), 0);
}

// The Tank skips a parameter it cannot find, so a misspelt ID would not crash but silently stop a
// drag. This test makes such a slip visible.
TEST_F (TankTest, EveryParameterTheTankNamesExists)
{
    auto& tree = processor.getParameterTree();
    for (const auto& row : pickupIds)
        for (const char* id : { row[0], row[1] })
            EXPECT_NE (tree.getParameter (id), nullptr) << id;
    for (size_t k = 0; k < 2; ++k)
        for (const char* id : waveOscillatorIds[k])
            EXPECT_NE (tree.getParameter (id), nullptr) << id;
    EXPECT_NE (tree.getParameter ("pickupMask"), nullptr);
}

TEST (TankLookups, ALayoutWithoutTheTanksParametersDragsNothing)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BareLink link;
    Tank tank (link);
    tank.setBounds (0, 0, 1072, 761);
    auto snap = std::make_unique<LabSnapshot>();
    // All four pickups are shown, so the press below does land on L and only the failed lookup
    // keeps the drag from starting.
    snap->tank.pickupMask = 15;
    tank.updateAt (*snap, 0.0);
    auto event = [&] (juce::Point<float> p, juce::ModifierKeys mods)
    {
        return juce::MouseEvent { juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &tank, &tank, juce::Time (0), p, juce::Time (0), 1, false };
    };
    const auto l = tank.tankToScreen (snap->tank.pickups[0], 0.0f);
    tank.mouseDown (event (l, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (tank.draggedPickupIndex(), -1);
    tank.mouseDrag (event (l + juce::Point<float> (20.0f, 0.0f), juce::ModifierKeys::leftButtonModifier));
    tank.mouseUp (event (l, {}));

    tank.oscillatorMode = true;
    tank.mouseDown (event (tank.tankToScreen ({}, 0.0f), juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (tank.draggedOscillatorIndex(), -1);
    juce::Image image (juce::Image::ARGB, 1072, 761, true);
    juce::Graphics g (image);
    tank.paintAt (g, 0.0);
    // With no mask to read, "add" takes C.
    tank.addPickup ({});
    // Counted over the whole test: the press on L, its drag and release and the press in
    // oscillator mode posted nothing, and addPickup made the one call.
    EXPECT_EQ (link.posted, 1);
}
} // namespace kinetara::test
