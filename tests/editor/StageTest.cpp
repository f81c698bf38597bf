/*
 * Drives a Stage directly, with a hand-filled LabSnapshot going in and synthetic mouse events
 * playing the user. A test edits the fixture's snapshot, hands it over with show() or updateAt(),
 * and then checks what the Stage hit-tests, remembers or paints. Mouse handling is judged by its
 * two outputs: commands, which drainCommands takes from the processor's queue, and parameter
 * values. Posted commands are not carried out here, so a removed or thrown sphere stays in the
 * snapshot until the test itself changes it.
 */
#include "editor/EditorFixture.h"
#include "views/Stage.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace kinetara::test
{
namespace
{
    using Stage = Editor::Stage;

    // Returns the queued commands oldest first and leaves the queue empty, so each call reports
    // just what was posted since the one before. Several tests call it and ignore the result to
    // start from an empty queue.
    std::vector<UiCommand> drainCommands (Processor& processor)
    {
        // Nothing runs the audio thread in these tests, so the test may play its part.
        auto& fifo = const_cast<CommandFifo&> (processor.getCommandFifo());
        // Sized to the queue's full capacity so that a single drain can take everything; the first
        // n entries are the ones filled in.
        auto out = std::make_unique<std::array<UiCommand, CommandFifo::capacity>>();
        const int n = fifo.drain (*out);
        return { out->begin(), out->begin() + n };
    }

    // With KINETARA_CAPTURE_DIR set, keeps a picture for a person to look at.
    void writeCapture (const juce::Image& image, const char* name)
    {
        const auto dir = juce::SystemStats::getEnvironmentVariable ("KINETARA_CAPTURE_DIR", {});
        if (dir.isEmpty())
            return;
        juce::File file (juce::File (dir).getChildFile (name));
        // FileOutputStream appends to an existing file, so without this a second run would write
        // its picture behind the old one.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    // The default radius of 0.31 is part of the expected numbers in the hit test below; changing
    // it moves the edge cases there.
    Sphere sphereAt (float x, float y, int id, float radius = 0.31f)
    {
        Sphere s;
        s.x = x;
        s.y = y;
        s.id = id;
        s.radius = radius;
        return s;
    }

    // Members are destroyed in reverse order of declaration: the Stage goes before the processor
    // it posts to, and JUCE's GUI setup goes last. Keep that order, since a test may end with a
    // sphere still held and the Stage then posts a release from its destructor.
    class StageTest : public ::testing::Test
    {
    protected:
        juce::ScopedJuceInitialiser_GUI gui;
        Processor processor;
        std::unique_ptr<Stage> stage = makeStage (processor);
        std::unique_ptr<LabSnapshot> snap = std::make_unique<LabSnapshot>();

        StageTest()
        {
            // Pixel expectations depend on this size: it puts the world origin at (500, 300) and
            // gives about 82.9 pixels per world unit.
            stage->setBounds (0, 0, 1000, 600);
            // The log generation. It stays at 1 unless a test raises it to make the Stage forget
            // its trails and events.
            snap->clearCounter = 1;
        }

        void addSphere (float x, float y, int id)
        {
            // Slots fill in call order, so the first sphere added is slot 0 whatever its id. Tests
            // that expect a slot and tests that expect an id rely on the two being different
            // numbers.
            snap->spheres[(size_t) snap->sphereCount++] = sphereAt (x, y, id);
        }

        // Every layer at once: 24 spinning spheres with vectors and paths, suns, pegs, gates, water,
        // vortex, barriers, events and the log.
        void showBusyScene()
        {
            snap->scene = 13;
            snap->field = 2;
            snap->pegsOn = 1;
            snap->buoyancy = 1;
            snap->vortex = 1.0f;
            snap->sunWeights = { 1.0f, 0.5f, 0.0f, 0.0f };
            snap->sunPositions = { { { -0.72f, 0.0f }, { 0.72f, 0.0f }, {}, {} } };
            for (int i = 0; i < 24; ++i)
            {
                // Ids run from 1 to 24, because 0 is what heldSphereId() returns when nothing is
                // held. The x positions go from -3 to 2.75 in steps of 0.25.
                addSphere (-3.0f + 0.25f * (float) i, 0.5f * std::sin ((float) i), i + 1);
                // Cycles through -1, 0, 1, 2, 3, so the scene mixes spheres with material -1 and
                // four others.
                snap->spheres[(size_t) i].material = i % 5 - 1;
                snap->spheres[(size_t) i].spin = 1.0f;
                snap->spheres[(size_t) i].vx = 2.0f;
            }
            snap->barrierCount = 2;
            snap->barriers[0] = { -2.0f, 2.0f, 2.0f, 2.2f, 1, 1.0f, 0.05f, 0.0f };
            snap->barriers[1] = { 1.0f, 1.0f, 1.0f, 1.0f, 0, 1.0f, 0.0f, 0.0f };   // zero length: skipped, not divided by
            // The count and the slots belong together: the event with sequence n lives in slot n %
            // 32, so a count of 2 means slots 1 and 2 hold the news and slot 0 is not read as new.
            snap->eventCounter = 2;
            snap->events[1] = { 0.0f, 2.0f, 1.0f, 3, 1, -1, -1, 0, 0 };
            snap->events[2] = { 4.0f, 0.0f, 0.6f, 1, 2, -1, 2, -1, 0 };
            snap->soundedNoteCounter = 1;
            snap->soundedNotes[1] = { 0.0f, 0.0f, 1.0f, 1, 1, 64, -1, -1, 0 };
            stage->showVectors = true;
            stage->showLog = true;
            show();
            // One update leaves a trail with a single point, which has no segment to draw. Each
            // step of 0.05 exceeds the 0.02 spacing between stored points, so after three more
            // updates every sphere has a four-point path.
            for (int k = 0; k < 3; ++k)
            {
                for (auto& s : snap->spheres)
                    s.x += 0.05f;
                show();
            }
        }

        // Stamps new events with a time the test doesn't choose. Tests that compare frames at
        // exact moments call updateAt() instead.
        void show() { stage->update (*snap); }

        // Builds an event from a world position, so tests stay in world units while the Stage
        // receives view pixels. The time is given by hand, which makes drag speeds exact. Each
        // event names its own position as the press point and says it was not dragged, so anything
        // the Stage knows about the press must come from its own mouseDown.
        juce::MouseEvent event (Vec2 world, juce::ModifierKeys mods, std::int64_t ms, int clicks = 1)
        {
            const auto p = stage->worldToView (world);
            return { juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                     stage.get(), stage.get(), juce::Time (ms), p, juce::Time (ms), clicks, false };
        }

        static juce::ModifierKeys left() { return juce::ModifierKeys::leftButtonModifier; }
        static juce::ModifierKeys leftShift()
        {
            return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
        }
        static juce::ModifierKeys right() { return juce::ModifierKeys::rightButtonModifier; }

        float plain (const char* id)
        {
            auto* p = processor.getParameterTree().getParameter (id);
            // getValue() is normalised to 0..1; the conversion gives the units that the snapshot
            // and the mouse positions use. The id must exist, as p is used unchecked.
            return p->convertFrom0to1 (p->getValue());
        }
    };
} // namespace

// The insets are 24 pixels left and right and 43 above and below: 1000 - 48 = 952 and 600 - 86 =
// 514. The height sets the scale, with 6.2 world units fitting into 514 pixels.
TEST_F (StageTest, MapsTheWorldIntoTheInsetRectangle)
{
    const auto r = stage->worldBounds();
    EXPECT_EQ (r, juce::Rectangle<float> (24.0f, 43.0f, 952.0f, 514.0f));
    EXPECT_NEAR (stage->worldScale(), 514.0f / 6.2f, 1.0e-4f);
    EXPECT_EQ (stage->worldToView ({}), juce::Point<float> (500.0f, 300.0f));

    const Vec2 w = stage->viewToWorld (stage->worldToView ({ 1.25f, -2.0f }));
    EXPECT_NEAR (w.x, 1.25f, 1.0e-5f);
    EXPECT_NEAR (w.y, -2.0f, 1.0e-5f);

    // Two insets of 24 already exceed a width of 40, so no world rectangle is left. The scale
    // becomes 0, and viewToWorld has to answer with the origin instead of dividing by it.
    stage->setBounds (0, 0, 40, 40);   // too small to show the world: no division by zero
    EXPECT_EQ (stage->worldScale(), 0.0f);
    EXPECT_EQ (stage->viewToWorld ({ 10.0f, 10.0f }), Vec2 {});
}

// The result is a slot, not an id, and -1 means no sphere. With about 82.9 pixels per unit a
// radius of 0.31 is 25.7 pixels, so such a sphere can be hit up to 32.7 pixels from its centre:
// 25.7 + 6.9 hits and 25.7 + 7.5 misses.
TEST_F (StageTest, SphereHitTestTakesTheNearestWithinSevenPixelsOfTheRim)
{
    addSphere (0.0f, 0.0f, 1);
    addSphere (1.0f, 0.0f, 2);
    addSphere (0.5f, 0.0f, 3);
    snap->spheres[2].radius = 0.1f;
    show();
    const float s = stage->worldScale();
    const auto c = stage->worldToView ({});

    struct Case { float dx; int slot; };
    const Case cases[] {
        { 0.0f, 0 },
        { -(0.31f * s + 6.9f), 0 },               // just inside the slack
        { -(0.31f * s + 7.5f), -1 },              // just beyond it
        { 0.5f * s, 2 },                          // small sphere 3, nearest although 1 and 2 reach it
        { 0.75f * s, 1 },                         // equal distance to 2 and 3: the earlier slot wins
    };
    for (const auto& k : cases)
        EXPECT_EQ (stage->sphereAt (c + juce::Point<float> (k.dx, 0.0f)), k.slot) << k.dx;
}

// Follows one sphere through the ways a trail can end. Whenever a trail is cleared while its
// sphere remains, the same update stores the current position again, which is why the counts below
// fall to 1 and not to 0.
TEST_F (StageTest, TrailsFollowSpheresAndAreClearedByGenerationAndChamber)
{
    addSphere (0.0f, 0.0f, 5);
    snap->eventCounter = 3;
    // Puts sequence j into slot j, as the Stage expects for a count of 3; the checks on slot 2
    // below look for exactly this event.
    for (int j = 1; j <= 3; ++j)
        snap->events[(size_t) j].sequence = j;
    show();
    ASSERT_EQ (stage->sphereTrails()[0].id, 5);
    EXPECT_EQ (stage->sphereTrails()[0].count, 1);

    // 0.015 per update adds a point only once 0.02 has accumulated from the latest stored point.
    for (const float x : { 0.015f, 0.03f, 0.045f, 0.06f })
    {
        snap->spheres[0].x = x;
        show();
    }
    EXPECT_EQ (stage->sphereTrails()[0].count, 3);   // 0, 0.03, 0.06

    // Chamber preset changes: trails go, events stay.
    snap->shape = 3;
    show();
    EXPECT_EQ (stage->sphereTrails()[0].count, 1);
    EXPECT_EQ (stage->eventStamps()[2].event.sequence, 2);

    // New log generation: trails and events go even with the same spheres.
    snap->clearCounter = 2;
    // The count restarts together with the generation. The Stage has to take its last seen
    // sequence back to 0 as well, or the next events, numbered from 1 again, would look old.
    snap->eventCounter = 0;
    show();
    EXPECT_EQ (stage->eventStamps()[2].event.sequence, 0);
    // Side and tag return to -1 and not to 0, since tag 0 is a real value: it names barrier 0 in
    // the ripple test.
    EXPECT_EQ (stage->eventStamps()[2].event.side, -1);
    EXPECT_EQ (stage->eventStamps()[2].event.tag, -1);
    EXPECT_EQ (stage->lastSeenEventSequence(), 0u);
    EXPECT_EQ (stage->sphereTrails()[0].count, 1);

    // A removed sphere loses its trail; a new one takes the first free slot.
    snap->spheres[0] = sphereAt (1.0f, 1.0f, 9);
    show();
    EXPECT_EQ (stage->sphereTrails()[0].id, 9);
    EXPECT_EQ (stage->sphereTrails()[0].count, 1);
}

TEST_F (StageTest, TwentyFifthSphereIdWaitsForAFreeTrail)
{
    for (int i = 0; i < 24; ++i)
        addSphere ((float) i * 0.1f - 1.2f, 0.0f, i + 1);
    show();
    // Works only if the Stage releases the trails of vanished ids before it looks for a free one
    // for new ids. In the other order id 25 would go without a trail for this update.
    snap->spheres[23].id = 25;   // the 24th leaves, the 25th arrives in its slot
    show();
    // Counts matches instead of stopping at the first, so an id that was given two trails fails as
    // well.
    int found = 0;
    for (const auto& t : stage->sphereTrails())
        found += t.id == 25 ? 1 : 0;
    EXPECT_EQ (found, 1);   // the freed trail of id 24 went to it within the same update
}

// The event ring has 32 slots, so a jump from 0 to 100 leaves just 69 to 100 available. Anything
// older has been overwritten, and reading it would show newer events under the wrong number.
TEST_F (StageTest, AJumpInTheEventCountTakesOnlyTheNewest32)
{
    snap->eventCounter = 100;
    // The oldest, 69, lands in slot 5 and the newest, 100, in slot 4, so the block wraps past the
    // end of the ring.
    for (int j = 69; j <= 100; ++j)
        snap->events[(size_t) (j % 32)].sequence = j;
    show();
    EXPECT_EQ (stage->lastSeenEventSequence(), 100u);
    std::vector<std::int64_t> seen;
    for (const auto& stamp : stage->eventStamps())
        seen.push_back (stamp.event.sequence);
    // Slot order is not age order here, so the list is sorted before its ends are compared.
    std::sort (seen.begin(), seen.end());
    EXPECT_EQ (seen.front(), 69);
    EXPECT_EQ (seen.back(), 100);
    for (int j = 69; j <= 100; ++j)
        EXPECT_EQ (stage->eventStamps()[(size_t) (j % 32)].event.sequence, j);
}

TEST (StageTrailWalk, StopsAtTheFirstFadedSegment)
{
    Stage::SphereTrail trail;
    trail.id = 1;
    const double times[] { 0.0, 500.0, 800.0, 900.0, 1000.0 };   // oldest to newest
    for (const double t : times)
    {
        // Fills the ring as the Stage does: write at head, advance with wrap-around, raise the
        // count. Head thus points at the next slot to write, and the newest point lies just before
        // it.
        trail.points[(size_t) trail.head] = { (float) t, 0.0f, t };
        trail.head = (trail.head + 1) % Stage::trailLength;
        ++trail.count;
    }

    struct Case { double now, fade; int segments; float newestFade; };
    // A segment's fade follows the age of its older end. At 1000 with a fade of 430 the segments
    // starting at 900 and 800 are 100 and 200 old and are drawn; the one starting at 500 is 500
    // old and ends the walk. At 1300 the one from 900 survives with 1 - 400/430, and at 1400 it is
    // gone too.
    const Case cases[] {
        { 1000.0, Stage::trailFadeMs, 2, (float) (1.0 - 100.0 / 430.0) },    // cut where the older end (500) is too old
        { 1300.0, Stage::trailFadeMs, 1, (float) (1.0 - 400.0 / 430.0) },
        { 1400.0, Stage::trailFadeMs, 0, 0.0f },
        { 1000.0, Stage::harmonographTrailFadeMs, 4, (float) (1.0 - 100.0 / 4000.0) },
    };
    for (const auto& c : cases)
    {
        int segments = 0;
        float first = 0.0f;
        Stage::walkTrail (trail, c.now, c.fade, [&] (const Stage::TrailPoint& older, const Stage::TrailPoint& newer, float m)
        {
            EXPECT_LT (older.time, newer.time);
            // The walk starts at the newest segment, so the first value of m is the strongest one.
            if (segments++ == 0)
                first = m;
        });
        EXPECT_EQ (segments, c.segments) << c.now;
        if (c.segments > 0)
            EXPECT_NEAR (first, c.newestFade, 1.0e-6f);
    }

    // The ring wraps: the walk still runs newest to oldest across index 0.
    Stage::SphereTrail wrapped;
    // With a full ring, head is also the oldest point: index 3 gets time 10000, and the times rise
    // through the end of the array and on to index 2, the newest. The fade is long enough that age
    // cuts nothing, so n points must give n - 1 segments.
    wrapped.count = Stage::trailLength;
    wrapped.head = 3;
    for (int i = 0; i < Stage::trailLength; ++i)
        wrapped.points[(size_t) i].time = 10'000.0 + (double) ((i - 3 + Stage::trailLength) % Stage::trailLength);
    int segments = 0;
    Stage::walkTrail (wrapped, 10'000.0 + 179.0, 1.0e6, [&] (auto&, auto&, float) { ++segments; });
    EXPECT_EQ (segments, Stage::trailLength - 1);
}

// A release soon after the last move throws with the smoothed velocity, and a pause before it
// weakens the throw. The expected scale is 1 up to 25 ms and falls in a straight line to 0 at 125
// ms: at 75 ms it is (125 - 75) / 100 = 0.5.
TEST_F (StageTest, ThrowVelocityIsSmoothedAndScaledByTheReleaseDelay)
{
    struct Case { std::int64_t releaseDelay; float scale; };
    const Case cases[] { { 10, 1.0f }, { 25, 1.0f }, { 75, 0.5f }, { 125, 0.0f }, { 130, 0.0f } };
    for (const auto& c : cases)
    {
        // Each case starts from the same single sphere at the origin, with whatever the case
        // before it left in the queue thrown away.
        snap->sphereCount = 0;
        addSphere (0.0f, 0.0f, 4);
        show();
        drainCommands (processor);

        stage->mouseDown (event ({ 0.0f, 0.0f }, left(), 1000));
        ASSERT_EQ (stage->heldSphereId(), 4);
        EXPECT_EQ (stage->hintText(), "Release to drop or throw");
        // 0.2 units in 20 ms is a raw speed of 10. Blended from 0 with weight 0.5 it becomes 0 +
        // 0.5 * (10 - 0) = 5.
        stage->mouseDrag (event ({ 0.2f, 0.0f }, left(), 1020));   // u = 10, k = 0.5
        stage->mouseDrag (event ({ 0.2f, 0.0f }, left(), 1020));   // dt 0: still a move, no velocity change
        EXPECT_NEAR (stage->smoothedThrowVelocity().x, 5.0f, 1.0e-4f);
        // Releases away from the last drag point. The position must still reach the queue as a
        // final drag, but it must not count as movement: the release below keeps y at 0 although
        // the pointer ended 0.1 off in y.
        stage->mouseUp (event ({ 0.3f, 0.1f }, left(), 1020 + c.releaseDelay));
        EXPECT_EQ (stage->heldSphereId(), 0);

        const auto commands = drainCommands (processor);
        // One grab, two moves, the final move to the release point, then the release. The order
        // matters because the release must act on a sphere already at its last position.
        ASSERT_EQ (commands.size(), 5u);
        EXPECT_EQ (commands[0].type, UiCommandType::grabSphere);
        EXPECT_EQ (commands[0].code, 4);
        EXPECT_EQ (commands[1].type, UiCommandType::dragSphere);
        EXPECT_EQ (commands[2].type, UiCommandType::dragSphere);
        EXPECT_EQ (commands[3].type, UiCommandType::dragSphere);
        EXPECT_NEAR (commands[3].x, 0.3f, 1.0e-4f);
        EXPECT_NEAR (commands[3].y, 0.1f, 1.0e-4f);
        EXPECT_EQ (commands[4].type, UiCommandType::releaseSphere);
        EXPECT_NEAR (commands[4].x, 5.0f * c.scale, 1.0e-4f) << c.releaseDelay;
        EXPECT_NEAR (commands[4].y, 0.0f, 1.0e-4f);
    }
}

// The weight of a sample grows with the time since the one before. After 80 ms it is 1 and the new
// speed, 0.8 / 0.08 = 10, replaces the old. After 4 ms it is 0.25, so standing still gives 10 +
// 0.25 * (0 - 10) = 7.5.
TEST_F (StageTest, SparseDragSamplesCountFullyAndDenseOnesAreSmoothed)
{
    addSphere (0.0f, 0.0f, 1);
    show();
    stage->mouseDown (event ({ 0.0f, 0.0f }, left(), 0));
    stage->mouseDrag (event ({ 0.8f, 0.0f }, left(), 80));   // dt 80: k = 1, velocity 10
    EXPECT_NEAR (stage->smoothedThrowVelocity().x, 10.0f, 1.0e-4f);
    stage->mouseDrag (event ({ 0.8f, 0.0f }, left(), 84));   // dt 4: k = 0.25 towards 0
    EXPECT_NEAR (stage->smoothedThrowVelocity().x, 7.5f, 1.0e-4f);
}

TEST_F (StageTest, ClicksAddRemoveAndGrabAsTheirButtonsSay)
{
    addSphere (1.0f, 0.5f, 7);
    show();

    struct Case { const char* what; Vec2 at; juce::ModifierKeys mods; int clicks; bool drawing; int type; int code; };
    // A type of -1 means that no command may be posted. The point close to the wall is at y =
    // -2.78, just 0.07 from the ceiling at -2.85, and is refused although it lies inside.
    const Case cases[] {
        { "right on empty space", { -2.0f, 0.0f }, right(), 1, false, -1, 0 },
        { "right on a sphere", { 1.0f, 0.5f }, right(), 1, false, UiCommandType::removeSphere, 7 },
        { "right on a sphere while drawing", { 1.0f, 0.5f }, right(), 1, true, UiCommandType::removeSphere, 7 },
        { "double click inside", { -2.0f, 0.0f }, left(), 2, false, UiCommandType::spawnSphere, 0 },
        { "double click outside the chamber", { 4.95f, 0.0f }, left(), 2, false, -1, 0 },
        { "double click close to the wall", { 0.0f, -2.78f }, left(), 2, false, -1, 0 },
        { "single click on empty space", { -2.0f, 0.0f }, left(), 1, false, -1, 0 },
        { "double click on a sphere grabs it", { 1.0f, 0.5f }, left(), 2, false, UiCommandType::grabSphere, 7 },
    };
    for (const auto& c : cases)
    {
        stage->drawingMode = c.drawing;
        stage->mouseDown (event (c.at, c.mods, 0, c.clicks));
        // Drained before the button goes up, so the command has to come from the press alone.
        const auto commands = drainCommands (processor);
        if (c.type < 0)
        {
            EXPECT_TRUE (commands.empty()) << c.what;
        }
        else
        {
            ASSERT_EQ (commands.size(), 1u) << c.what;
            EXPECT_EQ (commands[0].type, c.type) << c.what;
            // The code carries the sphere's id, 7, and not its slot, which is 0. An id still names
            // the right sphere if the slots have been rearranged by the time the command is
            // handled.
            EXPECT_EQ (commands[0].code, c.code) << c.what;
            if (c.type == UiCommandType::spawnSphere)
                EXPECT_NEAR (commands[0].x, c.at.x, 1.0e-4f);
        }
        // Ends a grab so that the next case begins with nothing held. The sphere itself is still
        // there for later cases, since the removal commands above were merely queued.
        if (stage->heldSphereId() != 0)
        {
            stage->mouseUp (event (c.at, left(), 0));
            drainCommands (processor);
        }
        stage->mouseUp (event (c.at, {}, 0));   // ends any stroke a drawing-mode press began
        drainCommands (processor);
    }
}

TEST_F (StageTest, AGrabTheQueueRefusesLeavesTheStageIdle)
{
    addSphere (0.0f, 0.0f, 2);
    show();
    UiCommand filler;
    filler.type = UiCommandType::resetSimulation;
    // Posting returns false once the queue is full, which ends the loop and leaves no room for the
    // grab that follows.
    while (processor.postUiCommand (filler))
    {
    }
    stage->mouseDown (event ({ 0.0f, 0.0f }, left(), 0));
    // If the Stage counted the sphere as held after a refused grab, it would go on to post moves
    // and a release for a sphere that was never grabbed.
    EXPECT_EQ (stage->heldSphereId(), 0);
    // Makes room again, so that a wrongly posted release would fit into the queue and be noticed.
    drainCommands (processor);
    stage->mouseUp (event ({ 0.0f, 0.0f }, left(), 10));
    EXPECT_TRUE (drainCommands (processor).empty());
}

TEST_F (StageTest, StrokesAreRecordedThinnedAndPostedWhole)
{
    stage->drawingMode = true;

    // Freehand: points closer than 0.21 are skipped; the release point joins.
    stage->mouseDown (event ({ -1.0f, 0.0f }, left(), 0));
    for (const float x : { -0.9f, -0.7f, -0.4f, -0.35f })
        stage->mouseDrag (event ({ x, 0.0f }, left(), 0));
    // Distance is measured from the last stored point: -0.9 is 0.1 from -1 and is skipped, -0.7 is
    // 0.3 away and is kept, -0.4 likewise, and -0.35 is too close again.
    EXPECT_EQ (stage->currentStroke().count, 3);   // -1, -0.7, -0.4
    // The release point at 0 is 0.4 from the last one and becomes the fourth, which makes three
    // segments. Nothing reaches the queue before this moment.
    stage->mouseUp (event ({ 0.0f, 0.0f }, {}, 0));
    EXPECT_FALSE (stage->currentStroke().active);
    auto commands = drainCommands (processor);
    ASSERT_EQ (commands.size(), 3u);
    for (const auto& c : commands)
        EXPECT_EQ (c.type, UiCommandType::barrierStrokeSegment);
    // The last segment carries code 1 and ends at the release point.
    EXPECT_EQ (commands[2].code, 1);
    EXPECT_NEAR (commands[2].x2, 0.0f, 1.0e-5f);

    // Shift at the release: one straight segment from the press point.
    stage->mouseDown (event ({ -1.0f, 1.0f }, left(), 0));
    // These points are recorded as freehand and lie off the final line; the release with Shift
    // must drop them all and keep just the press point.
    for (const float x : { -0.5f, 0.0f, 0.5f })
        stage->mouseDrag (event ({ x, 1.5f }, left(), 0));
    stage->mouseUp (event ({ 1.0f, 1.0f }, juce::ModifierKeys::shiftModifier, 0));
    commands = drainCommands (processor);
    ASSERT_EQ (commands.size(), 1u);
    EXPECT_NEAR (commands[0].x, -1.0f, 1.0e-5f);
    EXPECT_NEAR (commands[0].x2, 1.0f, 1.0e-5f);

    // A click without movement leaves one point; a Shift segment back onto the press point has
    // no length. Neither is posted.
    stage->mouseDown (event ({ 0.5f, 0.5f }, left(), 0));
    // Both 0.6 and 0.55 are closer than 0.21 to the press point, so neither the drag nor the
    // release adds a second point.
    stage->mouseDrag (event ({ 0.6f, 0.5f }, left(), 0));
    stage->mouseUp (event ({ 0.55f, 0.5f }, {}, 0));
    EXPECT_EQ (stage->currentStroke().count, 1);
    EXPECT_TRUE (drainCommands (processor).empty());

    stage->mouseDown (event ({ 0.5f, 0.5f }, left(), 0));
    // With Shift held the stroke is two points, the press and the pointer. The release moves the
    // second one back onto the first, so the count stays 2 while the length is 0.
    stage->mouseDrag (event ({ 1.5f, 0.5f }, leftShift(), 0));
    stage->mouseUp (event ({ 0.5f, 0.5f }, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ (stage->currentStroke().count, 2);
    EXPECT_TRUE (drainCommands (processor).empty());
}

// A stroke needs at least two points, no more than maxStrokePoints, and some length in each
// segment. One repeated point spoils the whole stroke, as with the third point here, even when the
// other segments are fine.
TEST (StageStroke, PostableOnlyWithLengthInEverySegment)
{
    StrokeBuffer points {};
    points[0] = { 0.0f, 0.0f };
    points[1] = { 0.0f, 0.0f };
    EXPECT_FALSE (Stage::strokeIsPostable (points, 1));
    EXPECT_FALSE (Stage::strokeIsPostable (points, 2));
    points[1] = { 0.3f, 0.0f };
    EXPECT_TRUE (Stage::strokeIsPostable (points, 2));
    points[2] = { 0.3f, 0.0f };
    EXPECT_FALSE (Stage::strokeIsPostable (points, 3));
    EXPECT_FALSE (Stage::strokeIsPostable (points, maxStrokePoints + 1));
}

TEST_F (StageTest, EveryHandleParameterExistsInTheLayout)
{
    auto& tree = processor.getParameterTree();
    // In these tables h.x and h.y are parameter ids, not coordinates. An id missing from the
    // layout yields a null parameter, so a renamed parameter shows up here. The lambda is generic
    // so that it accepts each table whatever its type.
    auto check = [&] (const auto& handles)
    {
        for (const auto& h : handles)
        {
            EXPECT_NE (tree.getParameter (h.x), nullptr) << h.x;
            EXPECT_NE (tree.getParameter (h.y), nullptr) << h.y;
        }
    };
    check (Stage::windZoneHandles);
    check (Stage::sunHandles);
    check (Stage::portalHandles);
}

TEST_F (StageTest, WindZoneHandleDragsItsParametersInOneGestureAndStaysInside)
{
    snap->field = 0;
    snap->windZones[1] = { -1.0f, 0.5f, 0.78f, 1.35f, -35.0f, 4.0f };
    addSphere (-1.0f, 0.5f, 3);   // under the zone centre: the handle comes first
    show();

    auto* x = processor.getParameterTree().getParameter ("windBX");
    int begins = 0, ends = 0;
    // Counts gesture starts and ends. A host takes one begin and end pair as one user action, so a
    // drag must not open a new gesture for every mouse move.
    struct Gestures : juce::AudioProcessorParameter::Listener
    {
        int& b; int& e;
        Gestures (int& bb, int& ee) : b (bb), e (ee) {}
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { (starting ? b : e)++; }
    } listener { begins, ends };
    x->addListener (&listener);

    // Presses 0.1 beside the centre at -1. The handle keeps that offset instead of jumping to the
    // pointer: dragging to 0.1 puts the centre at 0.0, as the check on windBX expects.
    stage->mouseDown (event ({ -0.9f, 0.5f }, left(), 0));
    EXPECT_TRUE (stage->handleDragRunning());
    EXPECT_EQ (stage->heldSphereId(), 0);
    stage->mouseDrag (event ({ 0.1f, -0.5f }, left(), 10));
    EXPECT_NEAR (plain ("windBX"), 0.0f, 0.011f);
    EXPECT_NEAR (plain ("windBY"), -0.5f, 0.011f);

    stage->mouseUp (event ({ 0.1f, -0.5f }, {}, 30));
    EXPECT_FALSE (stage->handleDragRunning());
    EXPECT_EQ (begins, 1);
    EXPECT_EQ (ends, 1);
    // The listener is a local object while the parameter belongs to the processor, which lives on
    // after this test body, so it must be taken off here.
    x->removeListener (&listener);
    // A handle drag works through parameters alone and posts nothing to the command queue.
    EXPECT_TRUE (drainCommands (processor).empty());

    // Hidden zones are not handles: the press reaches the sphere under it.
    stage->showWindZones = false;
    // The snapshot has not been updated since the drag, so the zone's centre is still right here.
    // Only its hidden state lets the press through to the sphere.
    stage->mouseDown (event ({ -1.0f, 0.5f }, left(), 40));
    EXPECT_FALSE (stage->handleDragRunning());
    EXPECT_EQ (stage->heldSphereId(), 3);
}

// Scene 11 has both suns and portals, and the field decides which can be dragged: suns with field
// 2, portals with field 0. A sun of weight 0 cannot be taken.
TEST_F (StageTest, SunsNotPortalsAreHandlesInTheWormholeWithTheOrbitalField)
{
    snap->scene = 11;
    snap->field = 2;
    snap->portalA = { -2.0f, 0.0f };
    snap->sunPositions = { { { 2.0f, 0.0f }, { 0.0f, 1.0f }, { 0.0f, -1.0f }, { 1.0f, 1.0f } } };
    snap->sunWeights = { 1.0f, 0.0f, 1.0f, 0.0f };
    show();

    stage->mouseDown (event ({ -2.0f, 0.0f }, left(), 0));   // a portal: not a handle here
    EXPECT_FALSE (stage->handleDragRunning());
    stage->mouseUp (event ({ -2.0f, 0.0f }, {}, 0));
    stage->mouseDown (event ({ 0.0f, 1.0f }, left(), 0));    // sun B has weight 0
    EXPECT_FALSE (stage->handleDragRunning());
    stage->mouseUp (event ({ 0.0f, 1.0f }, {}, 0));
    stage->mouseDown (event ({ 2.1f, 0.0f }, left(), 0));    // sun A
    EXPECT_TRUE (stage->handleDragRunning());
    // The press was 0.1 to the right of the sun, so dragging to 1.6 places it at 1.5.
    stage->mouseDrag (event ({ 1.6f, 0.5f }, left(), 0));
    EXPECT_NEAR (plain ("sunAX"), 1.5f, 0.002f);
    EXPECT_NEAR (plain ("sunAY"), 0.5f, 0.002f);
    stage->mouseUp (event ({ 1.6f, 0.5f }, {}, 0));
    EXPECT_EQ (stage->hintText(), "Drag spheres and portals   /   Double-click to add   /   Right-click to remove");

    snap->field = 0;
    show();
    stage->mouseDown (event ({ -2.0f, 0.0f }, left(), 0));   // now the portal is one
    EXPECT_TRUE (stage->handleDragRunning());
    // The handle is held back at -2.81, which leaves 0.04 to the ceiling, while x, well within
    // range, is kept as it is.
    stage->mouseDrag (event ({ -2.0f, -9.0f }, left(), 0));  // far beyond the ceiling at -2.85
    EXPECT_NEAR (plain ("portalAX"), -2.0f, 0.002f);
    EXPECT_NEAR (plain ("portalAY"), -2.81f, 0.002f);
    stage->mouseUp (event ({ -2.0f, -9.0f }, {}, 0));
}

TEST_F (StageTest, DestroyingTheStageReleasesWhatItHolds)
{
    addSphere (0.0f, 0.0f, 6);
    show();
    stage->mouseDown (event ({ 0.0f, 0.0f }, left(), 0));
    // Gives the pointer a clear speed, so the zero velocity expected below shows that a Stage
    // being destroyed drops the sphere and doesn't throw it.
    stage->mouseDrag (event ({ 0.5f, 0.0f }, left(), 20));
    // Takes away the grab and the move, so that what remains in the queue can come from the
    // destructor alone.
    drainCommands (processor);
    stage.reset();
    const auto commands = drainCommands (processor);
    ASSERT_EQ (commands.size(), 1u);
    EXPECT_EQ (commands[0].type, UiCommandType::releaseSphere);
    EXPECT_EQ (commands[0].x, 0.0f);
    EXPECT_EQ (commands[0].y, 0.0f);
}

TEST_F (StageTest, StruckBarrierRipplesForFourTenthsOfASecond)
{
    Barrier barrier;
    barrier.endX = 2.0f;
    barrier.deflection = 0.1f;
    snap->barriers[0] = barrier;
    snap->barrierCount = 1;
    snap->eventCounter = 1;
    snap->events[1].sequence = 1;
    snap->events[1].x = 0.5f;
    snap->events[1].level = 1.0f;
    // The tag names the barrier that was hit, by its index in the snapshot; barrierBend compares
    // it with the index it is given.
    snap->events[1].tag = 0;
    show();

    // Ripples are timed from the moment the Stage first saw the event, so the test reads that
    // stamp and counts from it.
    const double seen = stage->eventStamps()[1].time;
    // The shape at rest is half a sine wave whose height is the deflection: a quarter of the way
    // along it is sin(45°) * 0.1, about 0.071.
    const float straight = std::sin (juce::MathConstants<float>::pi * 0.25f) * 0.1f;
    EXPECT_NE (stage->barrierBend (barrier, 0, 0.25f, seen + 50.0), straight);
    EXPECT_FLOAT_EQ (stage->barrierBend (barrier, 0, 0.25f, seen + 450.0), straight);
    EXPECT_FLOAT_EQ (stage->barrierBend (barrier, 1, 0.25f, seen + 50.0), straight);   // another barrier's hit
    EXPECT_FLOAT_EQ (stage->barrierBend (barrier, 0, 0.0f, seen + 50.0), 0.0f);        // the ends stay put
}

TEST_F (StageTest, AStruckBarrierIsRedrawnWhileItRipplesAndComesBackToRest)
{
    Barrier barrier;
    barrier.x = -2.0f;
    barrier.endX = 2.0f;
    barrier.deflection = 0.1f;
    snap->barriers[0] = barrier;
    snap->barrierCount = 1;
    const double t0 = 1.0e6;
    // Paints a fresh, cleared image at a given time, so two frames can differ just through the
    // Stage's own state and that time.
    const auto paint = [&] (double now)
    {
        juce::Image image (juce::Image::ARGB, 1000, 600, true);
        juce::Graphics g (image);
        stage->paintAt (g, now);
        return image;
    };
    const auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    // Paints the barrier before the hit. This is the reference for the end, and it also gives the
    // Stage a resting frame from which it might keep strokes.
    stage->updateAt (*snap, t0 - 1000.0);
    const auto rest = paint (t0 - 1000.0);
    snap->eventCounter = 1;
    snap->events[1] = { 0.5f, 0.0f, 1.0f, 0, 1, -1, -1, 0, 0 };   // a hit on barrier 0
    stage->updateAt (*snap, t0);
    EXPECT_FALSE (same (paint (t0 + 50.0), rest));
    // Ripple and flash are over: the strokes kept from the rippling frames must not linger.
    EXPECT_TRUE (same (paint (t0 + 1000.0), rest));
}

TEST_F (StageTest, FormulaAndHintFollowTheScene)
{
    struct Case { int scene, field, shape; float strength, radius; const char* formula; };
    // Formula text depends on field, scene and shape. With field 2 the shown μ is six times the
    // strength, 1.5 * 6 = 9.00. Scene 9 has its own formula although its field is 0, and shape 4
    // appends the radius.
    const Case cases[] {
        { 0, 0, 0, 9.81f, 0.0f, "a = g     /     g 9.81 m/s²" },
        { 0, 1, 0, 4.0f, 0.0f, "a = −k·r     /     k 4.00 s⁻²" },
        { 3, 2, 0, 1.5f, 0.0f, "a ∝ −r/r³     /     μ 9.00" },
        { 7, 3, 0, 2.0f, 0.0f, "F ∝ q₁q₂/r²     /     k 2.00" },
        { 10, 4, 0, 1.25f, 0.0f, "F = q(v × B)     /     B 1.25" },
        { 9, 0, 0, 9.5f, 0.0f, "x = A cos(ωₓt)     /     y = B sin(ωᵧt + φ)" },
        { 0, 0, 4, 9.81f, 2.5f, "a = g     /     g 9.81 m/s²     /     r 2.50 m" },
    };
    for (const auto& c : cases)
    {
        snap->scene = c.scene;
        snap->field = c.field;
        snap->shape = c.shape;
        snap->fieldStrength = c.strength;
        snap->chamberRadius = c.radius;
        show();
        // The expected strings hold characters beyond ASCII, so they must be decoded explicitly as
        // UTF-8.
        EXPECT_EQ (stage->formulaText(), juce::String::fromUTF8 (c.formula)) << c.formula;
    }

    snap->shape = 0;
    snap->chamberRadius = 0.0f;
    snap->scene = 0;
    snap->field = 2;
    show();
    EXPECT_EQ (stage->hintText(), "Drag spheres and suns   /   Double-click to add   /   Right-click to remove");
    // Takes effect without another update, and the drawing hint replaces the scene's own.
    stage->drawingMode = true;
    EXPECT_EQ (stage->hintText(), "Draw freehand  /  Shift-drag a straight segment");
}

TEST_F (StageTest, PaintsTheBusiestSceneIntoAnImage)
{
    showBusyScene();
    juce::Image image (juce::Image::ARGB, 1000, 600, true);
    {
        // The inner scope ends the Graphics before the image is saved and its pixels are read, so
        // all drawing is complete by then.
        juce::Graphics g (image);
        stage->paintEntireComponent (g, false);
    }
    writeCapture (image, "stage-busiest.png");
    // The panel is drawn everywhere, and the spheres light their centres.
    EXPECT_GT (image.getPixelAt (500, 20).getAlpha(), 200);
    // The snapshot was last shown after its final shift, so its positions are those that were
    // painted.
    const auto centre = stage->worldToView (snap->spheres[12].position()).toInt();
    EXPECT_GT (image.getPixelAt (centre.x, centre.y).getBrightness(), 0.4f);
}

// Paints the same state once in a single pass and once split into bands, and demands equal pixels.
// A shape lost or drawn twice where two bands meet would show up as a difference.
TEST_F (StageTest, BandsDrawnOnWorkerThreadsMatchOnePass)
{
    showBusyScene();
    // One time for all four paints; trails and ripples fade with time, so separate clock readings
    // would make the frames differ on their own.
    const double now = juce::Time::getMillisecondCounterHiRes();
    const auto paint = [&] (bool parallel, juce::Rectangle<int> clip)
    {
        juce::Image image (juce::Image::ARGB, 1000, 600, true);
        juce::Graphics g (image);
        g.reduceClipRegion (clip);
        stage->parallelPaint = parallel;
        stage->paintAt (g, now);
        return image;
    };
    const auto largestDifference = [] (const juce::Image& a, const juce::Image& b)
    {
        int largest = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                // The channels are promoted to int before the subtraction, so a negative
                // difference survives until std::abs.
                for (const int d : { p.getAlpha() - q.getAlpha(), p.getRed() - q.getRed(), p.getGreen() - q.getGreen(),
                                     p.getBlue() - q.getBlue() })
                    largest = std::max (largest, std::abs (d));
            }
        return largest;
    };

    const auto single = paint (false, { 0, 0, 1000, 600 });
    const auto banded = paint (true, { 0, 0, 1000, 600 });
    // Read straight after the banded paint, before another paint replaces the figure. With one
    // processor there may be nothing to split between, so the band count is not checked then.
    if (juce::SystemStats::getNumCpus() > 1)
        EXPECT_GT (stage->lastFrameBands(), 1);
    EXPECT_EQ (largestDifference (single, banded), 0);

    // Under a partial clip JUCE squeezes shapes running past its right edge into 255/256 of the
    // last column; a band is not clipped there, so that column may differ by a level or two.
    const juce::Rectangle<int> part (130, 70, 410, 333);
    EXPECT_LE (largestDifference (paint (false, part), paint (true, part)), 2);
}
} // namespace kinetara::test
