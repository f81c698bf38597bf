// Every row of the room table meets the same contract, through the real binding and clock.
#include "processor/AllocationCounter.h"
#include "rooms/Laboratory.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace kinetara::test
{
namespace
{
    template <class List>
    struct TestTypesOf;

    // The specialization unpacks the room list's pack into the type list GoogleTest wants. The
    // primary template above has no body, so passing anything but a RoomList fails to compile.
    template <class... Rooms>
    struct TestTypesOf<RoomList<Rooms...>>
    {
        using type = ::testing::Types<Rooms...>;
    };

    template <class Record>
    std::uint64_t digestOf (const Record& record)
    {
        StateDigest digest;
        digest.add (record);
        return digest.result();
    }

    // Commands on multiples of 7,680 samples, which 64, 480 and 512 all divide.
    constexpr double commandGrid = 7680.0 / RoomFixture::rate;

    // Gives each of the room's own codes once, the first at 30 grid units (230,400 samples) and
    // the next ones 25 units apart. Whole multiples keep every entry on the grid. The times grow
    // with the number of codes, so a room with a long list needs a run long enough to reach the
    // tail.
    template <class Room>
    std::vector<TimedCommand> listedCommands()
    {
        std::vector<TimedCommand> commands;
        double at = 30 * commandGrid;
        for (const int code : Room::commandCodes)
        {
            commands.push_back ({ code, at, 0.5f, -0.25f });
            at += 25 * commandGrid;
        }
        commands.push_back ({ 2, at, 0.0f, 0.0f });            // the end of a drag
        commands.push_back ({ 1, at + 10 * commandGrid });     // every room back to its start
        // The room's first code comes once more after the reset, so the digest at the end also
        // covers how the room answers from its starting state.
        commands.push_back ({ Room::commandCodes.front(), at + 20 * commandGrid });
        return commands;
    }

    const std::vector<TimedNote> notes { { 60, 0.5, 100 }, { 64, 7.3, 40 }, { 48, 13.01, 127 } };

    // What sets a room going where its defaults leave it at rest.
    template <class Room>
    void setGoing (RoomFixture& fixture)
    {
        if constexpr (std::is_same_v<Room, PolarRoom>)
            fixture.set (param::polarScan, 1.0f);   // the analyzer's motor
        if constexpr (std::is_same_v<Room, MichelsonRoom>)
            fixture.set (param::michelsonSweep, 1.0f);   // mirror B runs the fringes
        if constexpr (std::is_same_v<Room, TunnelingRoom>)
            fixture.set (param::tunnelBeam, 1.0f);
    }

    // Fields a room reads only in one of its modes are followed in that mode.
    template <class Room>
    void enterModeReading (RoomFixture& fixture, const juce::String& id)
    {
        // The mode is chosen from the parameter's id: an id starting with rhythmBeadNote gets mode
        // 2, any other gets 0. In other rooms the function does nothing.
        if constexpr (std::is_same_v<Room, RhythmRoom>)
            fixture.set (param::rhythmExtended, id.startsWith ("rhythmBeadNote") ? 2.0f : 0.0f);   // Melody orbits
    }

    // Each call builds its own fixture, so two results differ in nothing but the block size they
    // were given.
    template <class Room>
    RoomRun twentySeconds (int blockSize)
    {
        RoomFixture fixture (Room::index, blockSize);
        setGoing<Room> (fixture);
        return fixture.run (20.0, notes, listedCommands<Room>());
    }
} // namespace

template <class Room>
class RoomConformance : public ::testing::Test
{
};

// Each test below is instantiated once per type in BuiltRooms, so a room added to that list has to
// meet the whole contract without further registration.
TYPED_TEST_SUITE (RoomConformance, TestTypesOf<BuiltRooms>::type);

TYPED_TEST (RoomConformance, RowDescribesTheRoom)
{
    using Room = TypeParam;
    const auto& row = roomRow (Room::index);
    EXPECT_TRUE (row.built);
    EXPECT_EQ (row.room, Room::index);
    EXPECT_NE (row.bind, nullptr);
    EXPECT_NE (row.fillSection, nullptr);
    EXPECT_LE (row.kinds.first, row.kinds.last);
    EXPECT_FALSE (Room::commandCodes.empty());
    // The pointers are compared, not the contents: the row has to refer to the shared parameter
    // table itself, and an equal copy would fail.
    EXPECT_EQ (row.parameters.data(), param::roomParameters[(size_t) Room::index].data());

    // The room switches' table names the same kinds.
    const int tableRow = Room::index - firstWorkshopRoom;
    // Rooms numbered below firstWorkshopRoom give a negative row and have no entry in that table,
    // so they must not index it.
    if (tableRow >= 0)
    {
        EXPECT_EQ (row.kinds.first, workshopRooms[(size_t) tableRow].firstEventKind);
        EXPECT_EQ (row.kinds.last, workshopRooms[(size_t) tableRow].lastEventKind);
    }
}

TYPED_TEST (RoomConformance, DefaultRecordsAreTheParameterDefaults)
{
    using Room = TypeParam;
    RoomFixture fixture (Room::index);
    const Laboratory& lab = fixture.laboratory();
    // The state is compared before the first block runs, because a block may already advance the
    // room.
    EXPECT_EQ (digestOf (lab.states().template of<Room>()), digestOf (typename Room::State {}));

    // The binding's first pass reads every field from the parameters' defaults; the record's own
    // defaults must already be those values.
    fixture.block (64);
    EXPECT_EQ (lab.activeRoom(), Room::index);
    EXPECT_EQ (digestOf (lab.template parameters<Room>()), digestOf (typename Room::Parameters {}));
}

TYPED_TEST (RoomConformance, BindingReadsOneParameterPerField)
{
    using Room = TypeParam;
    const auto slice = roomRow (Room::index).parameters;
    // The arrays are sized for every registered parameter because the slice holds indices into the
    // full list, not positions within the room. The values can all be zero, since what counts here
    // is how many fields are read.
    std::vector<float> values ((size_t) registeredParameterCount, 0.0f);
    std::vector<ParameterRange> ranges ((size_t) registeredParameterCount);
    typename Room::Parameters record {};
    RoomParameterReader reader ({ values.data(), slice, ranges.data() });
    reader.record (record, stateFormatVersion);
    EXPECT_TRUE (reader.ok);
    EXPECT_EQ (reader.fieldsRead(), (int) slice.size());
}

TYPED_TEST (RoomConformance, EachParameterReachesTheRecord)
{
    using Room = TypeParam;
    RoomFixture fixture (Room::index);
    fixture.block (64);
    const Laboratory& lab = fixture.laboratory();

    // Definitions are looked up by id, so the test does not depend on their order matching the
    // registered indices.
    std::map<juce::String, ParameterDefinition> definitions;
    for (const auto& d : parameterDefinitions())
        definitions[d.id] = d;

    for (const auto index : roomRow (Room::index).parameters)
    {
        SCOPED_TRACE (registeredParameterIds[index]);
        const auto& d = definitions.at (registeredParameterIds[index]);
        enterModeReading<Room> (fixture, d.id);
        fixture.block (64);
        // The digest is taken after a block in the chosen mode. Taken earlier, it would include
        // the mode change, and the comparison below could pass without the parameter under test
        // having any effect.
        const auto before = digestOf (lab.template parameters<Room>());
        // Picks an end of the range that differs from the default: a default at the maximum moves
        // to the minimum, one at the minimum or in between moves to the maximum.
        const float other = d.defaultValue == d.maximum ? d.minimum : d.maximum;
        fixture.set (index, other);
        fixture.block (64);
        EXPECT_NE (digestOf (lab.template parameters<Room>()), before);
        // Putting the default back and finding the old digest shows that the change left nothing
        // behind, and the next parameter starts from a known record.
        fixture.set (index, d.defaultValue);
        fixture.block (64);
        EXPECT_EQ (digestOf (lab.template parameters<Room>()), before);
    }
}

TYPED_TEST (RoomConformance, RestartIsRepeatable)
{
    using Room = TypeParam;
    RoomFixture fixture (Room::index);
    fixture.run (2.0, notes);
    auto& lab = fixture.laboratory();
    const auto running = fixture.digest();

    lab.restartActiveRoom();
    const auto once = fixture.digest();
    const auto onceState = lab.states().template of<Room>();
    // Rooms without a heap block get a pointer to int that stays null, which lets the declaration
    // compile for every room. Where there is a block, the copy lives on the free store instead of
    // the test's stack.
    std::unique_ptr<std::conditional_t<HasHeapBlock<Room>, typename HeapOf<Room>::type, int>> onceHeap;
    if constexpr (HasHeapBlock<Room>)
        onceHeap = std::make_unique<typename Room::Heap> (lab.template heap<Room>());
    lab.restartActiveRoom();
    // Counters a room keeps across resets count restarts; all else must come out the same.
    if constexpr (requires (typename Room::State& s) { Room::keepAcrossReset (onceState, s); })
        Room::keepAcrossReset (onceState, lab.states().template of<Room>());
    // The hook takes the saved record first and the live one second, and carries the kept counters
    // over. If the first restart left a counter at 2 and the second made it 3, it is 2 again
    // before the digests are compared. A room without the hook skips this.
    if constexpr (requires { Room::keepAcrossRestart (*onceHeap, lab.template heap<Room>()); })
        Room::keepAcrossRestart (*onceHeap, lab.template heap<Room>());
    EXPECT_EQ (fixture.digest(), once);
    if (roomRow (Room::index).restart == nullptr)
    {
        EXPECT_EQ (once, running);   // a room without a restart is left as it was
    }
}

TYPED_TEST (RoomConformance, TwentySecondsAreTheSameAtEveryBlockSize)
{
    using Room = TypeParam;
    const auto reference = twentySeconds<Room> (512);
    // Two silent runs would compare equal without proving anything, so the test stops here if no
    // event came.
    ASSERT_FALSE (reference.events.empty());
    EXPECT_TRUE (reference.audioFinite);

    const auto kinds = roomRow (Room::index).kinds;
    for (const auto& e : reference.events)
    {
        EXPECT_GE (e.kind, kinds.first);
        EXPECT_LE (e.kind, kinds.last);
        EXPECT_TRUE (Room::bounds.contains (e.x, e.y)) << e.x << ", " << e.y;
        EXPECT_TRUE (std::isfinite (e.energy));
    }

    // The 7,680-sample grid is 15 blocks of 512, 120 of 64 and 16 of 480, so the listed commands
    // fall on a block start at each size. Size 512 appears again to show that a second run repeats
    // the reference before other sizes are held against it.
    for (const int size : { 512, 64, 480 })
    {
        SCOPED_TRACE (size);
        const auto again = twentySeconds<Room> (size);
        EXPECT_EQ (again.events, reference.events);
        EXPECT_EQ (again.digest, reference.digest);
        EXPECT_TRUE (again.audioFinite);
    }
}

// Listening through the notes and commands: the rule's target stays finite and the tone sounds; a
// room heard through its own audio has no tone.
TYPED_TEST (RoomConformance, ListenedToneStaysFinite)
{
    using Room = TypeParam;
    RoomFixture fixture (Room::index);
    fixture.set (param::workshopListen, 1.0f);
    const auto run = fixture.run (20.0, notes, listedCommands<Room>());
    EXPECT_TRUE (run.audioFinite);
    EXPECT_GT (run.peak, 0.0f);
    const auto& shown = fixture.soundEngine().workingSnapshot();
    EXPECT_TRUE (std::isfinite (shown.liveSoundValue));
    // A null measurement marks a room heard through its own audio. Its level must then be exactly
    // zero, while the peak check above still demands sound from it.
    if (liveSoundMeasurement (Room::index) != nullptr)
        EXPECT_GT (shown.liveSoundLevel, 0.0f);
    else
        EXPECT_EQ (shown.liveSoundLevel, 0.0f);
}

TYPED_TEST (RoomConformance, BlocksDoNotAllocate)
{
    using Room = TypeParam;
    RoomFixture fixture (Room::index);
    // One second of running lets work done on first use finish before the counting starts.
    fixture.run (1.0, notes);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 90), 17);
    std::array<UiCommand, 2> commands {};
    for (auto& c : commands)
        c.type = UiCommandType::roomCommand;
    commands[0].code = Room::commandCodes.front();
    commands[1].code = 2;

    // The MIDI buffer and the commands are built above this line because the counter starts with
    // its construction, and filling a MidiBuffer can allocate by itself.
    kinetara::testing::CountAllocationsOnThisThread allocations;
    fixture.block (512, midi, commands);
    for (int i = 0; i < 200; ++i)
        fixture.block (512);
    // A change of block size together with a note checks that neither makes a running engine
    // allocate.
    fixture.block (480, midi);
    EXPECT_EQ (allocations.count(), 0);
}

TYPED_TEST (RoomConformance, PublishedModelCarriesTheLiveRoom)
{
    using Room = TypeParam;
    RoomFixture fixture (Room::index);
    setGoing<Room> (fixture);
    fixture.run (3.0, notes);
    // Marks the scene as changed so that the next block publishes a model. That block must be the
    // last one before the comparison, or the live room would have moved on from what was
    // published.
    fixture.soundEngine().changes().sceneDirty = true;
    fixture.block (64);

    const auto& model = fixture.publishedModel();
    const auto& lab = fixture.laboratory();
    EXPECT_EQ (model.room, Room::index);
    EXPECT_EQ (digestOf (model.template section<Room>().state), digestOf (lab.states().template of<Room>()));
    EXPECT_EQ (digestOf (model.template section<Room>().parameters), digestOf (lab.template parameters<Room>()));
    // A room's running state is its state record and, when it keeps one, its heap block.
    const auto liveDigest = [] (const auto& state, const auto& heap) {
        StateDigest digest;
        digest.add (state);
        digest.add (heap);
        return digest.result();
    };
    // Rooms 0 to 2 rebuild their blocks from their records; a room whose view holds what its
    // panel draws shows no block.
    if constexpr (ShowsHeap<Room> && HasStateHeap<Room> && Room::index > 2)
    {
        EXPECT_EQ (digestOf (model.template section<Room>().heap), digestOf (lab.template heap<Room>()));
        const auto defaults = std::make_unique<typename Room::Heap>();
        // State and heap go into one digest, so the room counts as moved when either differs from
        // its defaults. A room that keeps its motion in the heap alone still passes.
        EXPECT_NE (liveDigest (model.template section<Room>().state, model.template section<Room>().heap),
                   liveDigest (typename Room::State {}, *defaults));
    }
    else
    {
        EXPECT_NE (digestOf (model.template section<Room>().state), digestOf (typename Room::State {}));
    }
}
} // namespace kinetara::test
