/*
 * Checks the vortex tunnel panel at three levels. The mapping and image tests call the
 * vortex_panel functions directly: points go to the screen and back, cells become pixels, and a
 * Memory passed through record counts its renders and collects lift samples. The fixture tests
 * work through a whole view, pressing and dragging at places computed from the field's current
 * rectangle, then reading the processor's parameters and the commands posted on the link. The
 * resize test compares painted pixels, so both paints of a pair use the same time.
 */
#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/VortexTunnelPanel.h"
#include "ui/WindowContext.h"

namespace kinetara::test
{
namespace
{
    using Room = VortexTunnelRoom;
} // namespace

TEST (VortexTunnelPanelMapping, ScreenToFieldInvertsFieldToScreen)
{
    // Two sizes of different proportions, so an inverse that held only for one shape of the area
    // would fail on the other.
    for (const auto size : { juce::Point<float> (1184.0f, 740.0f), juce::Point<float> (500.0f, 300.0f) })
    {
        const auto field = vortex_panel::sceneArea ({ 0.0f, 0.0f, size.x, size.y });
        // The field is never taller than half its width, the 2:1 shape of the 128 by 64 picture;
        // the small slack absorbs float rounding.
        EXPECT_LE (field.getHeight(), field.getWidth() / 2.0f + 1e-3f);
        for (const auto f : { juce::Point<float> (0.0f, 0.0f), juce::Point<float> (0.23f, 0.5f), juce::Point<float> (1.0f, 1.0f) })
        {
            const auto back = vortex_panel::screenToField (field, vortex_panel::fieldToScreen (field, f));
            EXPECT_NEAR (back.x, f.x, 1e-5f);
            EXPECT_NEAR (back.y, f.y, 1e-5f);
        }
    }
    // Zero stands for no reading yet and shows a word; any other value here is cut to three
    // decimals, 0.2134 giving 0.213.
    EXPECT_EQ (vortex_panel::strouhalText (0.0f), "Measuring");
    EXPECT_EQ (vortex_panel::strouhalText (0.2134f), "0.213");
}

// Both views, pixel for pixel, on a few cells; the rest keeps the ground.
TEST (VortexTunnelPanelImage, RendersEachCellInBothViews)
{
    auto flow = std::make_unique<Room::View>();
    // The vorticity view takes its colour from the third component, as the ramp checks at the end
    // show, while the speed view colours a cell whose first component alone is set.
    flow->cells[0] = { 60, 0, 93 };
    flow->cells[1] = { 0, -120, -40 };
    // The ends of each component's range.
    flow->cells[2] = { -128, 127, -128 };
    flow->cells[3] = { 127, -128, 127 };
    // Cells are stored row by row, so row 63, column 127 is the far corner; a picture with swapped
    // axes or a flipped row order would put this colour elsewhere.
    flow->cells[(size_t) (63 * Room::columns + 127)] = { 127, 127, -127 };
    for (const bool speed : { false, true })
    {
        SCOPED_TRACE (speed ? "speed" : "vorticity");
        vortex_panel::Memory memory;
        // The same memory type is filled afresh for each view, so neither pass can succeed on a
        // picture left by the other.
        vortex_panel::renderField (memory, *flow, speed);
        ASSERT_TRUE (memory.image.isValid());
        EXPECT_EQ (memory.image.getWidth(), 128);
        EXPECT_EQ (memory.image.getHeight(), 64);
        // The last pair, (50, 20), is a cell the test never set: it stands for the ground between
        // the written ones.
        for (const auto& [c, r] : { std::pair { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 }, { 127, 63 }, { 50, 20 } })
            EXPECT_EQ (memory.image.getPixelAt (c, r), vortex_panel::cellColour (flow->cells[(size_t) (r * Room::columns + c)], speed));
    }
    // The ramps' ends.
    EXPECT_EQ (vortex_panel::cellColour ({ 0, 0, 0 }, false), juce::Colour (0xff101e2a));
    // The sign picks the hue: 93 and -93 have the same size but end on different colours.
    EXPECT_EQ (vortex_panel::cellColour ({ 0, 0, 93 }, false), juce::Colour (0xff6be9de));
    EXPECT_EQ (vortex_panel::cellColour ({ 0, 0, -93 }, false), juce::Colour (0xffcf78ba));
    EXPECT_EQ (vortex_panel::cellColour ({ 60, 0, 0 }, true), juce::Colour (0xff428782));
}

// The image is rendered again only when the flow stepped or what it shows changed; the lift chart
// starts over on a return to the room and when the lattice restarted.
TEST (VortexTunnelPanelImage, ReRendersOnlyWhenItsInputsChange)
{
    auto shown = std::make_unique<LabModel>();
    auto incoming = std::make_unique<LabModel>();
    // Coming from a different room makes the first record a return, so the 0.5 appended below must
    // not survive it.
    shown->room = 3;
    incoming->room = Room::index;
    // Starting at 10 leaves room for the count to fall later, which is how the restart below shows
    // itself.
    incoming->section<Room>().view.steps = 10;
    vortex_panel::Memory memory;
    memory.lift.append (0.5f);
    vortex_panel::record (memory, *shown, *incoming);
    EXPECT_EQ (memory.renders, 1);
    EXPECT_EQ (memory.lift.count, 1);   // cleared on the return, then this model's sample

    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change) (RoomSection<Room>&);
        bool renders;
    };
    const Case cases[] {
        { "nothing changed", [] (RoomSection<Room>&) {}, false },
        { "a step", [] (RoomSection<Room>& r) { ++r.view.steps; }, true },
        { "the view", [] (RoomSection<Room>& r) { r.parameters.view = 1; }, true },
        { "the cylinder moved", [] (RoomSection<Room>& r) { r.parameters.y = 0.6f; }, true },
        { "a probe moved", [] (RoomSection<Room>& r) { r.parameters.probes[0].x = 0.7f; }, false },
        { "the vectors", [] (RoomSection<Room>& r) { r.parameters.vectors = true; }, false },
    };
    for (const auto& c : cases)
    {
        // Bringing the shown model level with the incoming one first means that a case differs
        // only by its own change. Earlier changes stay in both: after the step case both hold 11
        // steps.
        SCOPED_TRACE (c.what);
        *shown = *incoming;
        c.change (incoming->section<Room>());
        // The counter runs on through all the cases, so only its growth is compared.
        const int before = memory.renders;
        vortex_panel::record (memory, *shown, *incoming);
        EXPECT_EQ (memory.renders - before, c.renders ? 1 : 0);
    }

    *shown = *incoming;
    // The count drops from 11 to 3. Steps otherwise only grow, so a lower number tells record that
    // the lattice began again and that the older lift samples belong to another run.
    incoming->section<Room>().view.steps = 3;   // a restart
    incoming->section<Room>().view.lift = -0.4f;
    vortex_panel::record (memory, *shown, *incoming);
    ASSERT_EQ (memory.lift.count, 1);
    EXPECT_EQ (memory.lift.newest(), -0.4f);
}

// Shows the room with an otherwise default model, and turns field fractions into view positions.
// The field is worked out anew on each call, so positions stay right after a resize.
class VortexTunnelPanelTest : public ViewTest
{
protected:
    VortexTunnelPanelTest()
    {
        LabModel model;
        model.room = Room::index;
        show (model);
    }

    juce::Rectangle<float> field() const { return vortex_panel::sceneArea (view->getLocalBounds().toFloat()); }
    juce::Point<float> at (float x, float y) const { return vortex_panel::fieldToScreen (field(), { x, y }); }
};

// Press, drag, release: what each press holds or posts.
TEST_F (VortexTunnelPanelTest, PointerRules)
{
    const Room::Parameters d;
    // The field is 128 cells wide, so a cell measures width / 128 and the radius is half the
    // diameter in cells: a diameter of 16 in a field 1024 pixels wide would give 64 pixels.
    const float radius = field().getWidth() * d.diameter / 256.0f;
    struct Case
    {
        const char* what;
        juce::Point<float> from;
        juce::ModifierKeys button;
        const char* heldX;   // null: nothing held
        const char* heldY;
        int posted;          // the gust's code, 0 none
    };
    // Presses on handles land off centre, always with a shift in x, so that the jump to the
    // pointer can be seen. The rim press is 4 pixels outside the circle and still has to catch it.
    // In the open flow the button chooses the gust, 46 for left and 45 for right.
    const Case cases[] {
        { "probe A", at (d.probes[0].x, d.probes[0].y) + juce::Point<float> (9.0f, 9.0f), left(), "flowProbeAX", "flowProbeAY", 0 },
        { "probe B", at (d.probes[1].x, d.probes[1].y) + juce::Point<float> (-9.0f, 0.0f), left(), "flowProbeBX", "flowProbeBY", 0 },
        { "the cylinder's rim", at (d.x, d.y) + juce::Point<float> (radius + 4.0f, 0.0f), left(), "flowX", "flowY", 0 },
        { "right on the cylinder", at (d.x, d.y), right(), nullptr, nullptr, 0 },
        { "left in the flow", at (0.7f, 0.2f), left(), nullptr, nullptr, 46 },
        { "right in the flow", at (0.7f, 0.8f), right(), nullptr, nullptr, 45 },
        { "left of the field", field().getTopLeft() - juce::Point<float> (6.0f, 0.0f), left(), nullptr, nullptr, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Emptied for each case, so the counts below cover this gesture alone.
        link.posted.clear();
        const float startX = c.heldX != nullptr ? plain (c.heldX) : 0.0f;
        view->mouseDown (press (c.from, c.button));
        if (c.heldX != nullptr)
        {
            EXPECT_EQ (view->dragState().dragId, vortex_panel::handleDrag);
            // The handle jumps to the press, then follows the drag.
            EXPECT_NEAR (plain (c.heldX), vortex_panel::screenToField (field(), c.from).x, 0.002f);
            // Guards the check before it: the handle must really have moved, not merely have been
            // near the press already.
            EXPECT_NE (plain (c.heldX), startX);
            const auto to = at (0.3f, 0.45f);
            view->mouseDrag (press (to, c.button));
            view->mouseUp (press (to, c.button));
            EXPECT_NEAR (plain (c.heldX), 0.3f, 0.002f);
            EXPECT_NEAR (plain (c.heldY), 0.45f, 0.002f);
        }
        else
        {
            EXPECT_EQ (view->dragState().dragId, 0);
            view->mouseUp (press (c.from, c.button));
        }
        // Moving a handle goes through the parameters and posts no command; neither does a right
        // press on the cylinder or a press outside the field.
        if (c.posted == 0)
        {
            EXPECT_TRUE (link.posted.empty());
        }
        else
        {
            ASSERT_EQ (link.posted.size(), 1u);
            EXPECT_EQ (link.posted[0].code, c.posted);
            // The gust carries the place of the press as fractions of the field, not as pixels.
            const auto f = vortex_panel::screenToField (field(), c.from);
            EXPECT_NEAR (link.posted[0].x, f.x, 1e-5f);
            EXPECT_NEAR (link.posted[0].y, f.y, 1e-5f);
        }
    }
    EXPECT_TRUE (view->getTooltip().startsWith ("Drag the cylinder or the vorticity probes."));
}

// The field's picture keeps the outlet's shade where the box covers it whole, and the box's edge
// keeps its outline, both made for the field's place: after a resize the view shows what a view
// opened at that size shows, and the window's copy of the picture shows what a plain paint shows.
TEST_F (VortexTunnelPanelTest, KeptOutletFollowsTheFieldsPlace)
{
    const auto paintInWindow = [this] (ExperimentView& v)
    {
        juce::Image image (juce::Image::ARGB, v.getWidth(), v.getHeight(), true);
        WindowContext context (image);
        juce::Graphics g (context);
        v.paintAt (g, now);
        return image;
    };
    // Painting once at the first size fills whatever the view keeps; without it the resize would
    // have no old picture to show by mistake.
    paintView (*view, now);
    for (const auto size : { juce::Point<int> (1000, 640), juce::Point<int> (1184, 740) })
    {
        SCOPED_TRACE (size.toString());
        view->setSize (size.x, size.y);
        // Taken after the resize, since field() reads the current bounds. Rounding outward and
        // adding a pixel brings the outline on the box's edge into the comparison.
        const auto box = field().getSmallestIntegerContainer().expanded (1);
        const auto painted = paintView (*view, now);
        LabModel model;
        model.room = Room::index;
        // This view has never been painted at another size, so it serves as the reference.
        auto fresh = freshView (model);
        EXPECT_TRUE (samePixels (painted, paintView (*fresh, now), box));
        EXPECT_TRUE (samePixels (paintInWindow (*view), painted, box));
    }
}
} // namespace kinetara::test
