// A take replays what was recorded bit for bit, whatever the host's block size.
#include "parameters/RegistrationOrder.h"
#include "parameters/RoomChoice.h"
#include "processor/Processor.h"
#include "rooms/RoomTable.h"
#include "support/ProcessorFixture.h"
#include "support/TakeFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace kinetara;
using namespace kinetara::test;

namespace
{
// Type alone is required; the zero defaults let a command without a position or code be posted by
// its type.
UiCommand command (int type, float x = 0, float y = 0, int code = 0, float x2 = 0, float y2 = 0)
{
    UiCommand c;
    c.type = type;
    c.x = x;
    c.y = y;
    c.code = code;
    c.x2 = x2;
    c.y2 = y2;
    return c;
}

// A failed ASSERT returns from this helper alone, so the performance that called it runs on to its
// end with the failure noted.
void automate (Processor& p, const char* id, std::initializer_list<std::pair<int, float>> points)
{
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p.getParameterTree().getParameter (id));
    // The cast gives null for an unknown id as well as for a parameter that is not ranged, so one
    // check covers both.
    ASSERT_NE (parameter, nullptr) << id;
    for (const auto& [offset, value] : points)
        ASSERT_TRUE (p.addAutomationPoint (*parameter, offset, value)) << id;
}

// Notes held across blocks, automation with ramps and steps, parameter gestures between blocks,
// the area's own commands, a reset from the host and one from the editor.
Performance common (std::function<void (Processor&, int, juce::MidiBuffer&)> area)
{
    // The area callback is captured by value, so the Performance stays usable after common has
    // returned, also when it was built from a temporary.
    return [area] (Processor& p, int b, juce::MidiBuffer& midi)
    {
        if (b == 2) midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 100);
        // 511 is the last sample of a recorded block of 512, and the note-off in block 9 falls on
        // the first: both edges of a block are covered.
        if (b == 5) midi.addEvent (juce::MidiMessage::noteOn (2, 64, (juce::uint8) 70), 511);
        // Ends the note begun at sample 100 of block 2, so it was held for 7 * 512 - 100 = 3,484
        // samples across several blocks.
        if (b == 9) midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
        if (b == 20) midi.addEvent (juce::MidiMessage::noteOn (1, 67, (juce::uint8) 127), 33);
        // Ends note 64 on channel 2, which gets no note-off of its own.
        if (b == 31) midi.addEvent (juce::MidiMessage::allNotesOff (2), 7);
        if (b == 6) p.setParameterById ("bounce", 0.7f);
        if (b == 8) automate (p, "decay", { { 0, 0.3f }, { 300, 0.6f } });
        // Two points share offset 17, which makes a step from 0.2 to 0.25 before the ramp to 0.9
        // at 400. Their order in the list matters.
        if (b == 11) automate (p, "time", { { 17, 0.2f }, { 17, 0.25f }, { 400, 0.9f } });
        if (b == 14) p.setParameterById ("space", 0.8f);
        if (b == 40) p.reset();
        if (b == 52) p.postUiCommand (command (UiCommandType::resetSimulation));
        area (p, b, midi);
    };
}

// enter puts a fresh processor into the area before anything is recorded; perform then adds the
// area's own events block by block.
struct AreaCase
{
    const char* name;
    std::function<void (Processor&)> enter;
    std::function<void (Processor&, int, juce::MidiBuffer&)> perform;
};

// The first entry must keep an empty enter: the test with another instance takes areaCases[0] and
// does not call it.
const AreaCase areaCases[] = {
    { "Particle Lab", [] (Processor&) {},
      [] (Processor& p, int b, juce::MidiBuffer&)
      {
          if (b == 3) p.postUiCommand (command (UiCommandType::dropSphere, 0.2f, 0.5f));
          if (b == 4) p.postUiCommand (command (UiCommandType::spawnSphere, -0.3f, 0.1f));
          if (b == 10) p.postUiCommand (command (UiCommandType::addBarrier, -1.0f, 0.0f, 0, 1.0f, 0.0f));
          if (b == 12) p.postUiCommand (command (UiCommandType::storePose));
          if (b == 25) p.postUiCommand (command (UiCommandType::dropSphere, -0.4f, 0.6f));
          if (b == 30) p.postUiCommand (command (UiCommandType::recallPose, 0, 0, 1));
          if (b == 44) p.postUiCommand (command (UiCommandType::dropSphere, 0.1f, 0.7f));
      } },
    { "Wave Tank", [] (Processor& p) { p.setParameterById ("lab", 1.0f); },
      [] (Processor& p, int b, juce::MidiBuffer&)
      {
          if (b == 3) p.postUiCommand (command (UiCommandType::tankDropUp, 0.5f, 0.2f));
          if (b == 4) p.postUiCommand (command (UiCommandType::fallingSphere, 0.3f, 0.0f, 0, 0.0f, 0.05f));
          if (b == 10) p.postUiCommand (command (UiCommandType::tankWallSegment, -1.0f, -1.0f, 0, 1.0f, 1.0f));
          if (b == 12) p.postUiCommand (command (UiCommandType::storePose));
          if (b == 18) p.postUiCommand (command (UiCommandType::exciteSources));
          if (b == 30) p.postUiCommand (command (UiCommandType::recallPose, 0, 0, 1));
          if (b == 44) p.postUiCommand (command (UiCommandType::tankDropDown, -0.2f, 0.4f));
      } },
    { "Sound Waves", [] (Processor& p) { p.setParameterById ("soundWavesActive", 1.0f); p.setParameterById ("soundListen", 1.0f); },
      [] (Processor& p, int b, juce::MidiBuffer& midi)
      {
          // Set inside the performance and not in enter, so this change is part of the recorded
          // blocks and not of the take's start.
          if (b == 1) p.setParameterById ("soundGuide", 1.0f);
          if (b == 3) p.setParameterById ("guideFxType", 2.0f);
          if (b == 7) p.postUiCommand (command (UiCommandType::guidePulse));
          // Held until block 33, so the phase reset in block 22 and the mix ramp in block 26 both
          // fall while the key is down.
          if (b == 15) midi.addEvent (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 90), 250);
          if (b == 22) p.postUiCommand (command (UiCommandType::resetOscillatorPhases));
          if (b == 26) automate (p, "guideFxMix", { { 0, 0.1f }, { 256, 0.9f } });
          if (b == 33) midi.addEvent (juce::MidiMessage::noteOff (1, 72), 0);
      } },
};

class TakeReplay : public ProcessorFixture
{
public:
    // Something already sounds and moves when recording starts; the take is recorded in blocks of
    // 512 and replayed at every size, each replay compared with the recording.
    static void expectReplaysAsRecorded (Processor& p, const Performance& perform, const std::string& name)
    {
        TakeDriver driver (p);
        for (int i = 0; i < 20; ++i)
            driver.idle();
        // Note 55 gets no note-off before recording starts, so the take begins with a key held
        // whose note-on it does not contain.
        juce::MidiBuffer held;
        held.addEvent (juce::MidiMessage::noteOn (1, 55, (juce::uint8) 80), 0);
        p.beginAutomationBlock (512);
        driver.block (512, held);

        // 64 blocks of 512 make 32,768 samples and leave room after the last shared event, the
        // editor's reset in block 52.
        constexpr int blocks = 64;
        const auto recorded = driver.record (blocks, 512, perform);
        ASSERT_EQ (p.getTakeStatus().state.load(), TakeStatus::ready) << name;
        // Live blocks move the engine on past the end of the recording, so a replay can match only
        // if it goes back to the take's start state.
        for (int i = 0; i < 8; ++i)
            driver.idle();

        // 32 splits a recorded block into sixteen host blocks and 4096 joins eight. 1000 does not
        // line up with 512: its second host block starts 488 samples into the second recorded
        // block.
        for (const int size : { 32, 256, 1000, 4096 })
        {
            const auto replayed = driver.replay (size, blocks * 512);
            expectSameTake (recorded, replayed, (name + " at " + std::to_string (size)).c_str());
            // A take used up exactly at a block's end is finished in the following block, so one
            // more is run before the state is read.
            driver.idle (size);
            EXPECT_EQ (p.getTakeStatus().state.load(), TakeStatus::ready) << name;
        }
    }
};

// Declared without a body: a type that is not a RoomList fails to compile here instead of giving
// an empty suite.
template <class List>
struct TestTypesOf;

// Unpacks the room list into the type list googletest wants, so a room added to BuiltRooms is
// tested without a change here.
template <class... Rooms>
struct TestTypesOf<RoomList<Rooms...>>
{
    using type = ::testing::Types<Rooms...>;
};

template <class Room>
class TakeRoomReplay : public ProcessorFixture
{
};

TYPED_TEST_SUITE (TakeRoomReplay, TestTypesOf<BuiltRooms>::type);
} // namespace

// A take copied out as a save reads it and placed into another instance, which has run a different
// course, replays there exactly as it was recorded: the start state holds all the engine needs.
TEST_F (TakeReplay, ReplaysInAnotherInstanceAsRecorded)
{
    // Its enter does nothing, so leaving out the call changes nothing for this area.
    const auto& area = areaCases[0];
    auto p = makeProcessor();
    TakeDriver driver (*p);
    for (int i = 0; i < 10; ++i)
        driver.idle();
    const auto recorded = driver.record (64, 512, common (area.perform));

    // copyForSave reports through this flag as well as through its result, so both are checked
    // before the copy is used.
    bool consistent = true;
    auto copy = copyForSave (*p, consistent);
    ASSERT_NE (copy, nullptr);
    EXPECT_TRUE (consistent);

    auto other = makeProcessor();
    TakeDriver otherDriver (*other);
    // The second instance gets another lab and quantize value and runs 15 blocks instead of 10, so
    // a value missing from the take's start would show up as a difference in the replay.
    other->setParameterById ("lab", 1.0f);
    other->setParameterById ("quantize", 4.0f);
    for (int i = 0; i < 15; ++i)
        otherDriver.idle();
    other->placeLoadedTake (std::move (copy));
    // The placed take is taken over in a block, so one has to run before the status is read.
    otherDriver.idle();
    ASSERT_EQ (other->getTakeStatus().state.load(), TakeStatus::ready);
    for (const int size : { 256, 1000 })
        expectSameTake (recorded, otherDriver.replay (size, 64 * 512), ("another instance at " + std::to_string (size)).c_str());
}

// Every room of the table, through the real binding: its notes and commands, a reset of all rooms
// and a host reset, replayed bit for bit.
TYPED_TEST (TakeRoomReplay, ReplaysBitForBit)
{
    using Room = TypeParam;
    // The class of a typed test has a base that depends on the type parameter, so an unqualified
    // makeProcessor would not be found.
    auto p = ProcessorFixture::makeProcessor();
    p->setParameterById ("workshopActive", 1.0f);
    // A room is chosen by a short list of parameter writes. Each names its parameter by
    // registration index, which registeredParameterIds turns into the id; entries from count on
    // are not read.
    const auto choice = roomChoiceWrites (Room::index);
    for (int i = 0; i < choice.count; ++i)
        p->setParameterById (registeredParameterIds[(size_t) choice.writes[(size_t) i].parameter], choice.writes[(size_t) i].value);

    const auto perform = common ([] (Processor& q, int b, juce::MidiBuffer& midi)
    {
        // Spreads the room's commands five blocks apart: the first code is posted in block 3, the
        // second in block 8, the third in block 13.
        int at = 3;
        for (const int code : Room::commandCodes)
        {
            if (b == at)
                q.postUiCommand (command (UiCommandType::roomCommand, 0.5f, -0.25f, code, 0.1f, 0.2f));
            at += 5;
        }
        if (b == 27) q.postUiCommand (command (UiCommandType::roomCommand, 0.0f, 0.0f, 2));
        if (b == 35) q.postUiCommand (command (UiCommandType::roomCommand, 0.0f, 0.0f, 1));
        // Gives note 52 in block 4 and note 71 in block 23. Neither gets a note-off, so both keys
        // are still down at the host reset in block 40.
        if (b == 4 || b == 23) midi.addEvent (juce::MidiMessage::noteOn (1, 48 + b, (juce::uint8) 110), 200);
    });
    TakeReplay::expectReplaysAsRecorded (*p, perform, "room " + std::to_string (Room::index));
}

// In each area: notes, automation, parameter gestures, the area's edits, a stored and recalled
// pose and both kinds of reset.
TEST_F (TakeReplay, ReplaysBitForBitAtAnyHostBlockSize)
{
    for (const auto& area : areaCases)
    {
        // A new processor for each area keeps the parameters and the take of one area out of the
        // next.
        auto p = makeProcessor();
        area.enter (*p);
        expectReplaysAsRecorded (*p, common (area.perform), area.name);
    }
}
