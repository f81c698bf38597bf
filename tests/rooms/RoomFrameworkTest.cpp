/*
 * Pins down what the rooms have in common: event batches, numeric helpers, state digests, the
 * Laboratory's records and commands, the shared clock and the binding to audio blocks. CircuitRoom
 * is the usual subject: a note or command sets its running flag and ticks advance its time t, so
 * these two values show whether control reached the room. Whole records are compared by digest,
 * taken before and after an action. Where the way from block to room matters, RoomFixture feeds in
 * notes, commands and parameters; elsewhere Laboratory is called directly.
 */
#include "rooms/Laboratory.h"
#include "rooms/RoomFramework.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace kinetara::test
{
namespace
{
    // The remaining fields keep their defaults, so the kind alone identifies an event in the batch
    // tests.
    SoundEvent eventOfKind (int kind)
    {
        SoundEvent e;
        e.kind = kind;
        return e;
    }

    template <class Record>
    std::uint64_t digestOf (const Record& record)
    {
        StateDigest digest;
        digest.add (record);
        return digest.result();
    }

    // Every room of the chooser has its row; the silent path is a number past them.
    constexpr int roomWithoutRow = roomCount;
} // namespace

TEST (RoomFramework, BatchesDropWhatDoesNotFit)
{
    ShortEventBatch fresh;
    EXPECT_EQ (fresh.count, 0);
    for (const auto& e : fresh.events)
    {
        EXPECT_EQ (e.note, -1);
        EXPECT_EQ (e.kind, 0);
        EXPECT_FLOAT_EQ (e.radius, 0.31f);
    }

    struct Case
    {
        const char* what;
        int already;    // in the short batch
        int merged;     // events of the EventBatch merged into it
        int expected;
    };
    // The short batch holds 24 events. With 20 present and 64 offered, the first 4 fit, kinds 100
    // to 103 in places 20 to 23, and the other 60 are dropped.
    const Case cases[] = {
        { "a 25th event", 24, 1, 24 },
        { "a full batch into 20", 20, 64, 24 },
        { "into an empty batch", 0, 10, 10 },
        { "nothing", 5, 0, 5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ShortEventBatch batch;
        for (int i = 0; i < c.already; ++i)
            append (batch, eventOfKind (1));
        EventBatch from;
        for (int i = 0; i < c.merged; ++i)
            append (from, eventOfKind (100 + i));
        appendAll (batch, from);
        // A wrong count ends the test here, because the loop below uses the expected count to
        // index the events.
        ASSERT_EQ (batch.count, c.expected);
        // The first free places take the first events, in order.
        for (int i = c.already; i < c.expected; ++i)
            EXPECT_EQ (batch.events[(size_t) i].kind, 100 + i - c.already);
    }

    ShortEventBatch optional;
    // The flag decides whether the event counts as present. The first one is skipped without
    // leaving a gap, so kind 8 lands in place 0.
    append (optional, OptionalEvent { eventOfKind (7), false });
    append (optional, OptionalEvent { eventOfKind (8), true });
    ASSERT_EQ (optional.count, 1);
    EXPECT_EQ (optional.events[0].kind, 8);
}

TEST (RoomFramework, Helpers)
{
    // xorshift32 with the shifts 13, 17, 5 in that order: from 1 the first word is 270369.
    std::uint32_t stream = 1;
    // Traced from 1: the left shift by 13 gives 8193, the right shift by 17 changes nothing as
    // 8193 is below 2^17, and the left shift by 5 gives 8193 ^ 262176 = 270369.
    EXPECT_EQ (xorshift32 (stream), 270369u);
    EXPECT_EQ (stream, 270369u);
    for (int i = 0; i < 100000; ++i)
    {
        const double u = uniformOpen (stream);
        ASSERT_GT (u, 0.0);
        ASSERT_LT (u, 1.0);
        // Zero is the one state an xorshift generator cannot leave, since shifting and combining
        // zeros gives zero again.
        ASSERT_NE (stream, 0u);
    }
    // The largest 32-bit word, moved up by half and scaled, gives 1 - 2^-33. A double holds that
    // exactly, so it does not round up to 1; a float would.
    EXPECT_LT ((4294967295.0 + 0.5) * 0x1p-32, 1.0);

    // A vector without length has no direction. The helper answers with the x axis, so callers get
    // no NaN from dividing by zero.
    const auto unit = unitVector (0.0, 0.0);
    EXPECT_EQ (unit.x, 1.0);
    EXPECT_EQ (unit.y, 0.0);
    const auto slanted = unitVector (3.0, -4.0);
    EXPECT_DOUBLE_EQ (slanted.x, 0.6);
    EXPECT_DOUBLE_EQ (slanted.y, -0.8);

    struct Phase
    {
        double phase, fraction;
    };
    // The fraction is measured from the next lower integer, so -0.25 becomes 0.75. Truncating
    // toward zero would leave it negative.
    for (const auto& c : { Phase { -0.25, 0.75 }, Phase { 2.5, 0.5 }, Phase { -3.0, 0.0 }, Phase { 0.0, 0.0 } })
        EXPECT_DOUBLE_EQ (fractionalPart (c.phase), c.fraction) << c.phase;

    struct Crossing
    {
        double previous, current;
        bool crossed;
    };
    // Reaching the level counts as crossing and leaving it does not. A signal that stops exactly
    // at 0 and then rises is therefore reported once, on arrival.
    for (const auto& c : { Crossing { -0.1, 0.0, true }, Crossing { 0.0, 0.1, false }, Crossing { 0.1, -0.1, false },
                           Crossing { -1.0, 2.0, true } })
        EXPECT_EQ (crossedUpward (c.previous, c.current, 0.0), c.crossed) << c.previous << " to " << c.current;

    const auto e = makeRoomEvent (EventKind::circuitRising, 1.5f, -2.0f, 4.0f, 67);
    EXPECT_EQ (e.kind, kindNumber (EventKind::circuitRising));
    EXPECT_FLOAT_EQ (e.speed, 2.0f);
    EXPECT_EQ (e.note, 67);
    EXPECT_EQ (e.material, -1);
}

TEST (RoomFramework, IntegerSettingsAreDefinedForEveryValue)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float value;
        ParameterRange range;
        std::int32_t expected;
    };
    // NaN becomes the range's minimum, and infinities and values beyond the 32-bit range, such as
    // 3e9, end at the nearer limit. This has to be settled before the conversion, because casting
    // such a float to an integer is undefined in C++. Within the range the fraction is cut toward
    // zero: -2.9 gives -2, not -3.
    const Case cases[] = {
        { std::nanf (""), { 0.0f, 3.0f }, 0 },
        { std::nanf (""), { 2.0f, 9.0f }, 2 },
        { inf, { 0.0f, 3.0f }, 3 },
        { -inf, { 0.0f, 3.0f }, 0 },
        { 3.0e9f, { 0.0f, 3.0f }, 3 },
        { -3.0e9f, { -5.0f, 5.0f }, -5 },
        { 2.9f, { 0.0f, 3.0f }, 2 },
        { -2.9f, { -5.0f, 5.0f }, -2 },
        { -2.9f, { 0.0f, 3.0f }, 0 },
        { 1.0f, { 0.0f, 3.0f }, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (integerSetting (c.value, c.range), c.expected) << c.value << " in " << c.range.minimum << ".." << c.range.maximum;
}

TEST (StateDigest, CoversValuesNotPadding)
{
    // The state's padding after its flag differs; its values do not.
    alignas (CircuitRoom::State) unsigned char filled[sizeof (CircuitRoom::State)];
    std::memset (filled, 0xa5, sizeof (filled));
    // The record is built in the prefilled buffer, whose alignas makes the address valid for it.
    auto* dirty = new (filled) CircuitRoom::State;
    *dirty = CircuitRoom::State {};
    // Overwrites everything from the byte after running to the end of the record. This relies on
    // running being one byte wide and the last field: a field placed behind it would be
    // overwritten too, and the digests would then differ.
    std::memset (reinterpret_cast<unsigned char*> (&dirty->running) + 1, 0x5a,
                 sizeof (CircuitRoom::State) - offsetof (CircuitRoom::State, running) - 1);
    EXPECT_EQ (digestOf (*dirty), digestOf (CircuitRoom::State {}));

    struct Change
    {
        const char* what;
        void (*apply) (Laboratory&);
    };
    // Each entry alters a single value in a fresh laboratory, so a failure names the one value the
    // digest misses. The lambdas capture nothing, which lets them convert to the plain function
    // pointer.
    const Change changes[] = {
        { "circuit time", [] (Laboratory& lab) { lab.states().of<CircuitRoom>().t = 1e-9; } },
        { "running flag", [] (Laboratory& lab) { lab.states().of<CircuitRoom>().running = 1; } },
        { "a parameter", [] (Laboratory& lab) { lab.parameters<CircuitRoom>().V0 = 8.5f; } },
        { "shared accumulator", [] (Laboratory& lab) { lab.states().sharedAccumulator = 0.5; } },
        { "display clock", [] (Laboratory& lab) { lab.states().displayClock = 0.5; } },
        { "active room", [] (Laboratory& lab) { lab.setActiveRoom (5); } },
    };
    const Laboratory fresh;
    for (const auto& c : changes)
    {
        Laboratory lab;
        c.apply (lab);
        EXPECT_NE (laboratoryDigest (lab), laboratoryDigest (fresh)) << c.what;
    }
    // The text always has 16 digits here, with the leading zero kept.
    EXPECT_EQ (digestText (0x0123456789abcdefull), "0123456789abcdef");
}

TEST (Laboratory, FreshRecordsAndCopies)
{
    Laboratory lab;
    EXPECT_EQ (lab.activeRoom(), 0);
    EXPECT_EQ (lab.states().sharedAccumulator, 0.0);
    EXPECT_EQ (lab.states().displayClock, 0.0);
    EXPECT_EQ (digestOf (lab.states()), digestOf (RoomStates {}));
    EXPECT_EQ (digestOf (lab.defaultStates()), digestOf (RoomStates {}));

    // A take's start state: copied out, the rooms run on, copied back.
    lab.setActiveRoom (CircuitRoom::index);
    lab.handleNote (60, 1.0f, 0);
    for (int i = 0; i < 500; ++i)
        lab.tickActiveRoom (1.0f / 360.0f, 0);
    const RoomStates saved = lab.states();
    const auto before = digestOf (saved);
    for (int i = 0; i < 500; ++i)
        lab.tickActiveRoom (1.0f / 360.0f, 0);
    // Without this check the restore below could pass simply because the room had stood still.
    EXPECT_NE (digestOf (lab.states()), before);
    lab.states() = saved;
    EXPECT_EQ (digestOf (lab.states()), before);
}

TEST (Laboratory, ResetAndRestart)
{
    Laboratory lab;
    lab.setActiveRoom (CircuitRoom::index);
    lab.parameters<CircuitRoom>().R = 30.0f;
    lab.handleNote (60, 1.0f, 0);
    lab.tickActiveRoom (1.0f / 360.0f, 0);
    // Both clocks get values other than zero, so that a restart which cleared them would change
    // the digest.
    lab.states().sharedAccumulator = 0.4;
    lab.states().displayClock = 0.3;

    // Restarting room 5 changes nothing, not even the shared accumulator.
    const auto running = digestOf (lab.states());
    lab.restartActiveRoom();
    EXPECT_EQ (digestOf (lab.states()), running);

    // Code 1 resets every room's state and reports nothing; parameters stay.
    const auto batch = lab.handleCommand ({ 1, 0.0f, 0.0f, 0.0f, 0.0f, true, 0 });
    EXPECT_EQ (batch.count, 0);
    // The comparison is with a whole default RoomStates, so the shared accumulator and the display
    // clock set above must be back at zero as well.
    EXPECT_EQ (digestOf (lab.states()), digestOf (RoomStates {}));
    EXPECT_EQ (lab.parameters<CircuitRoom>().R, 30.0f);
    EXPECT_EQ (lab.activeRoom(), CircuitRoom::index);
}

TEST (Laboratory, RoomWithoutRowIsSilent)
{
    Laboratory lab;
    lab.setActiveRoom (roomWithoutRow);
    EXPECT_FALSE (roomRow (roomWithoutRow).built);
    // Numbers outside the table, below as well as above, must give a row marked as not built
    // instead of reading past its ends.
    EXPECT_FALSE (roomRow (-1).built);
    EXPECT_FALSE (roomRow (44).built);
    const auto before = digestOf (lab.states());
    EXPECT_EQ (lab.handleNote (60, 1.0f, 0).count, 0);
    EXPECT_EQ (lab.handleCommand ({ 0, 0.0f, 0.0f, 0.0f, 0.0f, true, 0 }).count, 0);
    EXPECT_EQ (lab.tickActiveRoom (1.0f / 360.0f, 0).count, 0);
    lab.restartActiveRoom();
    EXPECT_EQ (digestOf (lab.states()), before);
}

TEST (Laboratory, DisplayModelHoldsOnlyTheActiveRoomsLiveValues)
{
    Laboratory lab;
    auto model = std::make_unique<LabModel>();
    lab.setActiveRoom (CircuitRoom::index);
    lab.parameters<CircuitRoom>().C = 7.5f;
    lab.handleNote (60, 1.0f, 0);
    lab.fillLabModel (*model);
    EXPECT_EQ (model->room, CircuitRoom::index);
    EXPECT_EQ (model->section<CircuitRoom>().parameters.C, 7.5f);
    EXPECT_EQ (model->section<CircuitRoom>().state.running, 1);

    // Another room: the section filled before returns to its defaults.
    lab.setActiveRoom (roomWithoutRow);
    // The same model is filled a second time. The new room has no section of its own to write, so
    // the values of the earlier room would stay visible unless the filling cleared them.
    lab.fillLabModel (*model);
    EXPECT_EQ (model->room, roomWithoutRow);
    EXPECT_EQ (model->section<CircuitRoom>().parameters.C, CircuitRoom::Parameters {}.C);
    EXPECT_EQ (model->section<CircuitRoom>().state.running, 0);
}

TEST (RoomClock, SharedTicksPerSecond)
{
    struct Case
    {
        const char* what;
        bool slow;
        double ticks;
    };
    for (const auto& c : { Case { "time scale 1", false, 360.0 }, Case { "manual slow", true, 90.0 } })
    {
        SCOPED_TRACE (c.what);
        RoomFixture fixture (CircuitRoom::index, 480);
        fixture.set (param::manualSlow, c.slow ? 1.0f : 0.0f);
        const std::vector<TimedNote> release { { 60, 0.0 } };
        fixture.run (1.0, release);
        // The circuit's time counts the ticks since the release (1/360 s each, slowed 200 times).
        const double ticks = fixture.laboratory().states().of<CircuitRoom>().t * CircuitRoom::slowDown * 360.0;
        EXPECT_NEAR (ticks, c.ticks, 1.01);
    }
}

TEST (RoomBinding, RoomChangeDropsQueuedEventsAndEndsNotes)
{
    // Quantised to the next 1/16 on a playing host, a release waits in the queue.
    RoomFixture queued (CircuitRoom::index);
    queued.set (param::quantize, 1.0f);
    queued.setTempo (120.0);
    queued.block (512);
    juce::MidiBuffer note;
    note.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 100);
    queued.block (512, note);
    // Makes sure the release is really waiting. An empty queue here would let the check after the
    // room change pass for nothing.
    ASSERT_GT (queued.soundEngine().router().eventQueue().count, 0);
    queued.choose (ProbeRoom::index);
    queued.block (512);
    EXPECT_EQ (queued.soundEngine().router().eventQueue().count, 0);

    // A sounding MIDI note ends at the start of the next sub-block.
    RoomFixture sounding (CircuitRoom::index);
    sounding.block (512);
    sounding.block (512, note);
    bool on = false;
    for (const auto m : sounding.midiOutput())
        on = on || (m.getMessage().isNoteOn() && m.getMessage().getNoteNumber() == 55);
    ASSERT_TRUE (on);
    sounding.choose (ProbeRoom::index);
    sounding.block (512);
    bool offAtStart = false;
    // The position must be 0 as well: a note-off later in the block would mean the old room's note
    // sounded on into the new room.
    for (const auto m : sounding.midiOutput())
        offAtStart = offAtStart || (m.getMessage().isNoteOff() && m.getMessage().getNoteNumber() == 55 && m.samplePosition == 0);
    EXPECT_TRUE (offAtStart);
}

TEST (RoomBinding, RunOffKeepsNotesAwayFromTheRoom)
{
    RoomFixture fixture (CircuitRoom::index);
    fixture.set (param::run, 0.0f);
    const std::vector<TimedNote> notes { { 60, 0.1 } };
    const auto run = fixture.run (0.5, notes);
    EXPECT_TRUE (run.events.empty());
    EXPECT_EQ (fixture.laboratory().states().of<CircuitRoom>().running, 0);

    // A command still releases; only the clock waits for run.
    const std::vector<TimedCommand> command { { 0, 0.6 } };
    // The fixture's time carries on from the first run, so 0.6 s falls inside this one, which
    // covers 0.5 to 1.0 s.
    const auto released = fixture.run (0.5, {}, command);
    EXPECT_EQ (released.events.size(), 1u);
    // The release took place but t has not moved, so an exact zero is the right comparison.
    EXPECT_EQ (fixture.laboratory().states().of<CircuitRoom>().t, 0.0);
}

TEST (RoomBinding, RoomCommandsNeedTheArea)
{
    struct Case
    {
        const char* what;
        bool area;
        int code;
        bool releases;
    };
    const Case cases[] = {
        { "code 0 in the area", true, 0, true },
        { "code 0 outside it", false, 0, false },
        { "code 2 outside it", false, 2, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        RoomFixture fixture (CircuitRoom::index);
        fixture.block (512);
        fixture.set (param::workshopActive, c.area ? 1.0f : 0.0f);
        const std::vector<TimedCommand> command { { c.code, 0.05 } };
        const auto run = fixture.run (0.2, {}, command);
        // Stops the case on a mismatch, since front on an empty list below would be undefined.
        ASSERT_EQ (run.events.empty(), ! c.releases);
        if (c.releases)
        {
            EXPECT_EQ (run.events.front().kind, kindNumber (EventKind::circuitRelease));
        }
        EXPECT_EQ (fixture.laboratory().states().of<CircuitRoom>().running == 1, c.releases);
    }
}

namespace
{
    // Carries the arguments through the single void pointer a pthread start function receives. It
    // owns neither the fixture nor the MIDI buffer; both must outlive the thread, which the join
    // ensures.
    struct SmallStackRun
    {
        RoomFixture* fixture = nullptr;
        const juce::MidiBuffer* midi = nullptr;
        bool done = false;
    };

    void* runOnSmallStack (void* argument)
    {
        auto& run = *static_cast<SmallStackRun*> (argument);
        // Requests a publish in the same block, so the small stack has to hold the processing and
        // the copying of the model together.
        run.fixture->soundEngine().changes().sceneDirty = true;
        run.fixture->block (512, *run.midi);
        run.done = true;
        return nullptr;
    }
} // namespace

TEST (RoomBinding, BlockAndPublishFitA64KiBStack)
{
    RoomFixture fixture (CircuitRoom::index);
    // The fixture's construction and its first block run on the test's own stack, so the thread is
    // measured on a block in normal running.
    fixture.block (512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 3);
    SmallStackRun run { &fixture, &midi };

    pthread_attr_t attributes;
    ASSERT_EQ (pthread_attr_init (&attributes), 0);
    ASSERT_EQ (pthread_attr_setstacksize (&attributes, 64 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ (pthread_create (&thread, &attributes, &runOnSmallStack, &run), 0);
    // Joining comes before any result is read: it guarantees that the thread has finished and that
    // its writes to run and the fixture are visible here.
    pthread_join (thread, nullptr);
    pthread_attr_destroy (&attributes);

    EXPECT_TRUE (run.done);
    EXPECT_EQ (fixture.publishedModel().room, CircuitRoom::index);
    EXPECT_EQ (fixture.publishedModel().section<CircuitRoom>().state.running, 1);
}
} // namespace kinetara::test

namespace kinetara::test
{
namespace
{
    // Shared by all LoggedBlock types, so the entries show the order across rooms. The test clears
    // it before use.
    std::vector<std::string> heapLog;

    template <char Name>
    struct LoggedBlock
    {
        LoggedBlock() { heapLog.push_back (std::string (1, Name) + "+"); }
        ~LoggedBlock() { heapLog.push_back (std::string (1, Name) + "-"); }
        std::array<double, 64> values {};
    };

    struct RoomA { using Heap = LoggedBlock<'A'>; };
    // Has no Heap type, so its slot must stay empty and add nothing to the log between A and C.
    struct RoomB {};
    struct RoomC { using Heap = LoggedBlock<'C'>; };
} // namespace

TEST (Laboratory, HeapBlocksComeWithTheirRoomsAndGoInReverse)
{
    heapLog.clear();
    {
        // The enclosing braces end the container's life before the last check, which then sees the
        // destructors' entries too.
        PerRoom<HeapSlot, RoomList<RoomA, RoomB, RoomC>> blocks;
        // The value is written and read through two separate lookups, so both must reach the same
        // block.
        blocks.of<RoomA>().block->values[3] = 1.5;
        EXPECT_EQ (blocks.of<RoomA>().block->values[3], 1.5);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ ((std::vector<std::string> { "A+", "C+" }), heapLog);
    }
    EXPECT_EQ ((std::vector<std::string> { "A+", "C+", "C-", "A-" }), heapLog);
    static_assert (! HasHeapBlock<CircuitRoom>);
}
} // namespace kinetara::test
