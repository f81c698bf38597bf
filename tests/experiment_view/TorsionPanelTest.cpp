/*
 * Drives the torsion room's panel through a real view: first the pure text functions, then
 * presses, drags and releases, then the kept twist history and the kept picture. The fixture owns
 * a model and hands it to the view with show, so a change to the model counts only after the next
 * show. Pointer positions are built from the panel's own transform and scene areas, so the tests
 * follow the layout instead of fixed pixels. Settings are read back by parameter name, while the
 * pluck arrives as a command in link.posted. The last test compares a view that lived through
 * several models with a fresh one fed the same sequence.
 */
#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/TorsionPanel.h"

namespace kinetara::test
{
// The readouts wait for what has not been measured yet; the measured G waits for the attractors.
TEST (TorsionPanelTexts, ReadoutsAndStatus)
{
    using S = TorsionRoom::State;
    // Sets just the four fields the texts read here; the rest of the state keeps its defaults.
    const auto state = [] (int side, double period, double stiffness, double G) {
        S s;
        s.attractorSide = side;
        s.calibratedPeriod = period;
        s.fibreStiffness = stiffness;
        s.measuredG = G;
        return s;
    };
    // Zero stands for "not measured yet" in the period, the stiffness and G. With G at zero the
    // side decides the wording: side 0 asks for the attractors to be placed, side 1 or -1 waits
    // for turning points. A stiffness of 2.05e-4 times 1e6 prints as 205.00, and 6.6743e-11 prints
    // as 6.67430 without its power of ten.
    const struct
    {
        S s;
        const char *status, *period, *stiffness, *measured;
    } cases[] {
        { state (0, 0.0, 0.0, 0.0), "ATTRACTORS PARKED", "Awaiting calibration", "Awaiting period", "Place attractors" },
        { state (1, 0.0, 0.0, 0.0), "ATTRACTORS +", "Awaiting calibration", "Awaiting period", "Awaiting turning points" },
        { state (-1, 508.123, 2.05e-4, 0.0), "ATTRACTORS -", "508.12 s", "205.00 \xc2\xb5Nm/rad", "Awaiting turning points" },
        { state (1, 508.0, 2.05e-4, 6.6743e-11), "ATTRACTORS +", "508.00 s", "205.00 \xc2\xb5Nm/rad", "6.67430" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (torsion_panel::statusText (c.s), c.status);
        EXPECT_EQ (torsion_panel::periodText (c.s), c.period);
        // The micro sign is two UTF-8 bytes in the table, so the expected text has to be decoded
        // as UTF-8; a juce::String made straight from a char pointer expects plain ASCII.
        EXPECT_EQ (torsion_panel::stiffnessText (c.s), juce::String::fromUTF8 (c.stiffness));
        EXPECT_EQ (torsion_panel::measuredGText (c.s), c.measured);
    }
}

// The magnification prints as the parameter holds it: a float, not its widened double.
TEST (TorsionPanelTexts, MagnificationInItsShortestForm)
{
    // 135.3f widened to double is about 135.300003, so printing the double's own shortest form
    // would show those extra digits. The text has to come from the float value again.
    const struct
    {
        float value;
        const char* text;
    } cases[] { { 135.0f, "135" }, { 135.3f, "135.3" }, { 1.0f, "1" }, { 260.0f, "260" }, { 12.5f, "12.5" } };
    for (const auto& c : cases)
        EXPECT_EQ (torsion_panel::magnifyText ((double) c.value), c.text) << c.value;
}

// Each test starts with the default torsion room already shown once, which also leaves a first
// sample in the twist history.
class TorsionPanelTest : public ViewTest
{
protected:
    LabModel model;

    TorsionPanelTest()
    {
        model.room = TorsionRoom::index;
        show (model);
    }

    RoomSection<TorsionRoom>& room() { return model.section<TorsionRoom>(); }
    juce::Rectangle<float> bounds() const { return view->getLocalBounds().toFloat(); }
    // Worked out anew at each call from the view's present size and the model's present settings;
    // a copy taken earlier does not follow later changes.
    torsion_panel::Transform transform() { return torsion_panel::transform (bounds(), room()); }
};

// A beam end pulled down plucks by 7.5e-5 rad a pixel, at most 7 mrad, posted at the release.
TEST_F (TorsionPanelTest, PullingABeamEndPlucksAtTheRelease)
{
    const auto t = transform();
    const float arm = (float) room().parameters.arm;
    // 40 px times 7.5e-5 is 0.003 rad; 100 px would give 0.0075 and is held at 0.007. Pulling the
    // left end down turns the beam the other way, hence the minus sign.
    const struct
    {
        const char* what;
        float k, dy, pluck;
    } cases[] {
        { "right end, 100 px down: clamped", 1.0f, 100.0f, 0.007f },
        { "right end, 40 px down", 1.0f, 40.0f, 0.003f },
        { "left end, 40 px down", -1.0f, 40.0f, -0.003f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // One view and one link serve all the cases, so the earlier pluck must go before the count
        // of one below can hold.
        link.posted.clear();
        // k picks the end: the beam reaches arm times the scale s to either side of the centre cx.
        const juce::Point<float> end { t.cx + t.s * c.k * arm, t.cy };
        view->mouseDown (press (end, left()));
        EXPECT_EQ (view->dragState().dragId, torsion_panel::beamDrag);
        view->mouseDrag (press (end + juce::Point<float> { 0.0f, c.dy }, left()));
        EXPECT_TRUE (link.posted.empty());
        view->mouseUp (press (end + juce::Point<float> { 0.0f, c.dy }, left()));
        // An ASSERT, since the lines below index the first command and must not run on an empty
        // list.
        ASSERT_EQ (link.posted.size(), 1u);
        EXPECT_EQ (link.posted[0].type, UiCommandType::roomCommand);
        EXPECT_EQ (link.posted[0].code, TorsionRoom::releaseCode);
        EXPECT_NEAR (link.posted[0].x, c.pluck, 1e-7f);
        EXPECT_TRUE (view->dragState().idle());
    }
}

// The attractor pair follows the pointer (the held side's sign on x, the gap as a distance); the
// gate moves along the lever's scale.
TEST_F (TorsionPanelTest, TheAttractorsAndTheGateFollowThePointer)
{
    const auto t = transform();
    const auto& p = room().parameters;
    const auto scene = torsion_panel::sceneArea (bounds());
    const auto strip = torsion_panel::traceStrip (bounds());
    // The lever's scale runs from -R to R over the scene's width less 14 px at each side, so an
    // angle a sits at a / R * half from the centre.
    const float R = (float) torsion_panel::angleRange (room());
    const float half = scene.getWidth() / 2.0f - 14.0f;
    const juce::Point<float> gate { scene.getCentreX() + (float) p.gate / R * half, strip.getY() + 24.0f };
    // The left attractor is the pair's negative side: minus poleX across, and poleOffset above the
    // centre line, as screen y grows downwards. The point's name hides the fixture's left(), which
    // is why the presses below write ViewTest::left().
    const juce::Point<float> left { t.cx - t.s * (float) p.poleX, t.cy - t.s * (float) p.balance.poleOffset };

    view->mouseDown (press (left, ViewTest::left()));
    EXPECT_EQ (view->dragState().dragId, torsion_panel::attractorDrag);
    // The pointer ends 1.2 units left of the centre and 0.5 below it, though the attractor began
    // on the upper side for a positive offset. Both settings still come out positive: x is
    // multiplied by the held side's sign and y is taken as a distance.
    view->mouseDrag (press ({ t.cx - 1.2f * t.s, t.cy + 0.5f * t.s }, ViewTest::left()));
    EXPECT_NEAR (plain ("torsionPoleX"), 1.2f, 0.002f);
    EXPECT_NEAR (plain ("torsionPoleY"), 0.5f, 0.002f);
    view->mouseUp (press ({ t.cx - 1.2f * t.s, t.cy + 0.5f * t.s }, ViewTest::left()));

    view->mouseDown (press (gate, ViewTest::left()));
    EXPECT_EQ (view->dragState().dragId, torsion_panel::gateDrag);
    view->mouseDrag (press ({ scene.getCentreX() - 0.5f * half, gate.y }, ViewTest::left()));
    // Half way to the left end of the scale is -0.5 R; the parameter counts in thousandths of R's
    // unit, hence the factor 1000.
    EXPECT_NEAR (plain ("torsionGate"), -0.5f * R * 1000.0f, 0.01f);
    view->mouseUp (press ({ scene.getCentreX() - 0.5f * half, gate.y }, ViewTest::left()));
    EXPECT_TRUE (link.posted.empty());
}

// The twist ring starts over when the room is entered again or its clock goes back.
TEST_F (TorsionPanelTest, TheTwistHistoryRestartsWithTheRoom)
{
    // A reference into the view's own memory, so the counts below follow each show without being
    // fetched again.
    const auto& ring = view->panelMemory<torsion_panel::Memory>().history;
    for (int i = 1; i <= 5; ++i)
    {
        room().state.simulatedTime = i;
        room().state.beamAngle = 1e-4 * i;
        show (model);
    }
    // One sample from the constructor's show and five from the loop.
    EXPECT_EQ (ring.count, 6);
    show (model);   // nothing moved
    EXPECT_EQ (ring.count, 6);

    // The clock steps from 5 back to 2: the six old samples go and the present one starts the
    // ring.
    room().state.simulatedTime = 2.0;
    show (model);
    EXPECT_EQ (ring.count, 1);

    // After a visit to another room the clock goes on from 2 to 3, which by itself would append
    // and give 2. A count of 1 shows that entering the room again is enough to restart the
    // history.
    LabModel other;
    other.room = BucklingRoom::index;
    show (other);
    room().state.simulatedTime = 3.0;
    show (model);
    EXPECT_EQ (ring.count, 1);
}
} // namespace kinetara::test

namespace kinetara::test
{
namespace
{
    // Counts differing pixels instead of answering yes or no, so a caller can ask for a change as
    // large as a text. The right and bottom edges of the box are left out, and a pixel outside
    // both images counts as equal, because JUCE returns a transparent colour there.
    int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> box)
    {
        int count = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return count;
    }
} // namespace

// The headings, grounds and captions are kept in the frame's picture; the texts the state and the
// settings change are drawn over it each frame: each change shows where its text sits, and a view
// kept across the changes shows what a view new to the same models shows.
TEST_F (TorsionPanelTest, TextsFollowTheStateOverTheKeptPicture)
{
    const auto b = bounds();
    const auto scene = torsion_panel::sceneArea (b), strip = torsion_panel::traceStrip (b);
    // The readout column begins 16 px right of the scene and ends 24 px before the view's right
    // edge, which makes the 40 px taken from its width.
    const auto right = [&] (float top, float height) {
        return juce::Rectangle<float> (scene.getRight() + 16.0f, top, b.getRight() - scene.getRight() - 40.0f, height).toNearestInt();
    };
    const auto status = juce::Rectangle<float> (b.getCentreX(), 14.0f, b.getWidth() / 2.0f - 24.0f, 20.0f).toNearestInt();
    const auto footer = juce::Rectangle<float> (b.getCentreX(), b.getBottom() - 20.0f, b.getWidth() / 2.0f - 24.0f, 14.0f).toNearestInt();
    // The changes pile up on one model, so their order matters: the attractors move from parked to
    // the negative side in the first case, and the last case can then show them being parked
    // again.
    const struct
    {
        const char* what;
        void (*change) (RoomSection<TorsionRoom>&);
        juce::Rectangle<int> where;
    } cases[] {
        { "attractors on the other side", [] (RoomSection<TorsionRoom>& r) { r.state.attractorSide = -1; }, status },
        { "period and stiffness measured", [] (RoomSection<TorsionRoom>& r) { r.state.calibratedPeriod = 508.0; r.state.fibreStiffness = 2.05e-4; },
          right (scene.getY(), scene.getHeight()) },
        { "reference shown", [] (RoomSection<TorsionRoom>& r) { r.parameters.reveal = true; }, right (strip.getY() + 13.0f, 35.0f) },
        { "later", [] (RoomSection<TorsionRoom>& r) { r.state.simulatedTime = 42.0; }, footer },
        { "attractors parked", [] (RoomSection<TorsionRoom>& r) { r.state.attractorSide = 0; }, status },
    };
    // Keeps each model in the order shown. The fresh view needs the whole sequence, not just the
    // latest model, because the panel also draws from its history.
    std::vector<LabModel> shown { model };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Painting before the change also makes sure a kept picture exists that could go stale.
        const auto before = paintView (*view, now);
        c.change (room());
        // Moves the clock on by one snapshot interval, so each new model arrives at a later time
        // than the one before.
        now += 1000.0 / snapshotsPerSecond;
        show (model);
        shown.push_back (model);
        const auto kept = paintView (*view, now);

        // More than 20 changed pixels in the text's own box, then no difference at all over the
        // whole view: the first catches a text that stayed old, the second anything left over
        // elsewhere.
        EXPECT_GT (differingPixels (kept, before, c.where), 20);
        EXPECT_EQ (differingPixels (kept, paintedFresh (shown), kept.getBounds()), 0);
    }
}
} // namespace kinetara::test
