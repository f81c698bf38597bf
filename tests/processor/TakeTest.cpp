// The take's transitions, limits and replay mechanics, case by case.
#include "AllocationCounter.h"

#include "core/Take.h"
#include "parameters/ParameterIndices.h"
#include "processor/Processor.h"
#include "support/ProcessorFixture.h"
#include "support/TakeFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kinetara;
using namespace kinetara::test;

namespace
{
class Takes : public ProcessorFixture
{
public:
    int state() const { return processor->getTakeStatus().state.load(); }
    // Returned by reference to the live take, so each call sees what the latest block left there.
    // Copy a value that must outlast the next block.
    const Take& take() const { return processor->liveTake().take; }
    std::int64_t counter() const { return engine().sampleCounter(); }

    void run (int samples, juce::MidiBuffer* midi = nullptr) { block (samples, midi); }
    // The block that carries the command counts: command (1, 612) alone makes a take of 612
    // samples, while the block that carries Stop is not part of the take.
    void command (int c, int samples = 512)
    {
        processor->postTakeCommand (c);
        run (samples);
    }
};

// check is a plain function, so a failed ASSERT inside it leaves that case and the later cases
// still run.
struct Case
{
    const char* name;
    std::function<void (Takes&)> check;
};

// The command numbers are 1 for record, 2 for play, 3 for stop and 4 for clear.
const Case cases[] = {
    { "the first block records every parameter, an unchanged second none",
      [] (Takes& t)
      {
          t.command (1);
          t.run (512);
          ASSERT_EQ (t.take().blocks.size(), 2u);
          // The first block has no earlier values to compare with, so it stores the whole set.
          // Later blocks store just what differs, which makes the take complete from its first
          // block on.
          EXPECT_EQ (t.take().blocks[0].changes, registeredParameterCount);
          EXPECT_EQ (t.take().blocks[1].changes, 0);
          t.processor->setParameterById ("bounce", 0.5f);
          t.run (512);
          ASSERT_EQ (t.take().blocks[2].changes, 1);
          EXPECT_EQ (t.take().changes.back().value, 0.5f);
      } },
    { "a block of 0 samples records nothing and leaves the command waiting",
      [] (Takes& t)
      {
          t.processor->postTakeCommand (1);
          // A block without samples must not use up the posted command; the recording begins with
          // the 512 samples that follow.
          t.run (0);
          EXPECT_EQ (t.state(), TakeStatus::none);
          t.run (512);
          EXPECT_EQ (t.state(), TakeStatus::recording);
          // Nor may it add an entry: a recorded block of 0 samples would make the take invalid, as
          // the case with damaged copies shows.
          t.run (0);
          EXPECT_EQ (t.take().blocks.size(), 1u);
          EXPECT_EQ (t.take().lengthSamples, 512);
      } },
    { "a 48 kHz take does not play at 44.1 kHz, and plays back at 48 kHz",
      [] (Takes& t)
      {
          t.command (1);
          t.command (3);
          t.processor->prepareToPlay (44100.0, 512);
          EXPECT_FALSE (t.processor->getTakeStatus().rateMatches.load());
          // Play is refused while the rates differ and the take stays ready. The refused command
          // does not wait for the rate to return, so it is posted again at 48 kHz.
          t.command (2);
          EXPECT_EQ (t.state(), TakeStatus::ready);
          t.processor->prepareToPlay (48000.0, 512);
          EXPECT_TRUE (t.processor->getTakeStatus().rateMatches.load());
          t.command (2);
          EXPECT_EQ (t.state(), TakeStatus::playing);
      } },
    { "recording stops full where the next block would pass 300 seconds",
      [] (Takes& t)
      {
          t.command (1, 4096);
          // 300 seconds are 14,400,000 samples. 3,515 blocks of 4,096 give 14,397,440, and one
          // more would give 14,401,536, so that block is left out whole and not cut.
          while (t.state() == TakeStatus::recording)
              t.run (4096);
          EXPECT_EQ (t.state(), TakeStatus::full);
          EXPECT_LE (t.take().lengthSamples, 14400000);
          EXPECT_GT (t.take().lengthSamples + 4096, 14400000);
          EXPECT_EQ (t.processor->getTakeStatus().lengthSeconds.load(), (double) t.take().lengthSamples / 48000.0);
          t.command (2);
          EXPECT_EQ (t.state(), TakeStatus::playing) << "a full take replays";
      } },
    { "a take ending 100 samples into a host block: the rest of it is live",
      [] (Takes& t)
      {
          // The first host block plays 512 of the 612 samples and the second plays the other 100.
          // Its remaining 412 samples continue from the saved live state, which gives backup +
          // 412.
          t.command (1, 612);
          t.command (3);
          t.processor->postTakeCommand (2);
          t.run (512);
          const auto backup = t.processor->liveBackupState().sampleCounter;
          EXPECT_EQ (t.state(), TakeStatus::playing);
          t.run (512);
          EXPECT_EQ (t.state(), TakeStatus::ready);
          EXPECT_EQ (t.counter(), backup + 412);
      } },
    { "a recorded block of 1,024 over host blocks of 256 is one piece",
      [] (Takes& t)
      {
          t.command (1, 1024);
          t.command (3);
          t.processor->postTakeCommand (2);
          for (int k = 0; k < 4; ++k)
          {
              t.run (256);
              // The recorded block stays one piece for the engine, whose start moves back with
              // each host block: 0, -256, -512, -768.
              EXPECT_EQ (t.engine().controlStep().controls().subBlockStart, -256 * k) << k;
          }
          // All 1,024 samples are used up here, yet the state changes only when the next block
          // begins.
          EXPECT_EQ (t.state(), TakeStatus::playing);
          t.run (256);
          EXPECT_EQ (t.state(), TakeStatus::ready);
      } },
    { "a MIDI note sounding when recording began sounds again when the replay starts",
      [] (Takes& t)
      {
          SoundEvent e;
          e.kind = 0;
          e.energy = 0.5f;
          t.processor->getSoundEngine().playSoundEvent (e, true, 0);
          // The event goes to the sound engine directly, so the note it chose has to be looked up
          // in the table.
          const auto& table = t.processor->getSoundEngine().instruments().midiNoteTable();
          int sounding = -1;
          // Looks for the first slot with a velocity that ends later than the current sample; -1
          // stays if there is none.
          for (int s = 0; s < MidiNoteTable::slotCount && sounding < 0; ++s)
              if (table.slots[(size_t) s].end > t.counter() && table.slots[(size_t) s].velocity != 0)
                  sounding = s;
          ASSERT_GE (sounding, 0);
          // Copied, because the blocks that follow may change the table.
          const auto velocity = table.slots[(size_t) sounding].velocity;
          t.command (1, 64);
          t.command (3, 64);

          t.processor->postTakeCommand (2);
          juce::MidiBuffer out;
          // The buffer goes in empty, so a note found in it afterwards was put there by the
          // processor.
          t.run (64, &out);
          bool resent = false;
          for (const auto m : out)
          {
              const auto message = m.getMessage();
              // A slot number holds channel and note together: slot 130 is channel 130 / 128 + 1 =
              // 2 and note 130 % 128 = 2.
              resent = resent || (m.samplePosition == 0 && message.isNoteOn() && message.getChannel() == sounding / 128 + 1
                                  && message.getNoteNumber() == sounding % 128 && message.getVelocity() == velocity);
          }
          EXPECT_TRUE (resent);
      } },
    { "Record while playing ends the replay and records from the restored state",
      [] (Takes& t)
      {
          t.command (1);
          t.run (512);
          t.command (3);
          t.command (2);
          const auto backup = t.processor->liveBackupState().sampleCounter;
          // One command does three things in this block: it ends the replay, puts the live state
          // back and starts a new take from it. The old take's two blocks are gone, and the
          // counter has moved on by these 512 samples.
          t.command (1);
          EXPECT_EQ (t.state(), TakeStatus::recording);
          EXPECT_EQ (t.processor->liveTake().start->sampleCounter, backup);
          EXPECT_EQ (t.counter(), backup + 512);
          EXPECT_EQ (t.take().blocks.size(), 1u);
      } },
    { "a reset during a replay reaches the first live block",
      [] (Takes& t)
      {
          t.command (1);
          t.run (512);
          t.command (3);
          t.processor->postTakeCommand (2);
          t.run (512);
          const auto resets = t.engine().resetsApplied();
          // The take has 1,024 samples and half are played. The next block plays the rest and
          // holds the reset back; the one after it is live and applies it once.
          t.processor->reset();
          t.run (512);
          EXPECT_EQ (t.engine().resetsApplied(), resets) << "not during the replay";
          t.run (512);
          EXPECT_EQ (t.state(), TakeStatus::ready);
          EXPECT_EQ (t.engine().resetsApplied(), resets + 1);
      } },
    { "a take used up at a block's end is finished before the next block's command",
      [] (Takes& t)
      {
          t.command (1);
          t.command (3);
          t.command (2);
          EXPECT_EQ (t.state(), TakeStatus::playing);
          // The 512 samples were used up by the block before. That replay is finished first, so
          // the command starts a new one, now 256 samples in, and does not meet the old one.
          t.command (2, 256);
          EXPECT_EQ (t.state(), TakeStatus::playing) << "a new replay from the start";
          EXPECT_EQ (t.processor->getTakeStatus().positionSeconds.load(), 256.0 / 48000.0);
      } },
    { "prepareToPlay leaves a recording ready, and a replay without restoring the live state",
      [] (Takes& t)
      {
          t.command (1);
          t.run (512);
          t.processor->prepareToPlay (48000.0, 512);
          EXPECT_EQ (t.state(), TakeStatus::ready);
          EXPECT_EQ (t.take().blocks.size(), 2u);
          // A live block makes the counter of the saved live state greater than zero. The 0
          // expected at the end therefore shows that prepareToPlay did not bring that state back.
          t.run (512);
          t.command (2);
          EXPECT_GT (t.processor->liveBackupState().sampleCounter, 0);
          t.processor->prepareToPlay (48000.0, 512);
          EXPECT_EQ (t.state(), TakeStatus::ready);
          EXPECT_EQ (t.counter(), 0);
      } },
    { "a state without a take, loaded during a replay, ends it with the live state back and clears the take",
      [] (Takes& t)
      {
          juce::MemoryBlock takeless;
          Takes::makeProcessor()->getStateInformation (takeless);
          t.command (1);
          t.run (512);
          t.command (3);
          t.command (2, 256);
          const auto backup = t.processor->liveBackupState().sampleCounter;
          // The load is only handed over here. The next block ends the replay, returns to the live
          // state and renders 256 samples from it, hence backup + 256.
          t.processor->setStateInformation (takeless.getData(), (int) takeless.getSize());
          EXPECT_EQ (t.state(), TakeStatus::playing) << "until the audio thread's next block";
          t.run (256);
          EXPECT_EQ (t.state(), TakeStatus::none);
          EXPECT_TRUE (t.take().empty());
          EXPECT_EQ (t.counter(), backup + 256);
      } },
    { "the Wave Tank poses a replay brings back, and those its end brings back, are published again",
      [] (Takes& t)
      {
          // Reads what the engine has published and looks at the first pose alone.
          auto storedNow = [&t]
          {
              std::array<WavePose, 3> poses;
              t.engine().readWavePoses (poses);
              return poses[0].stored;
          };
          t.processor->setParameterById ("lab", 1.0f);
          t.run (512);
          t.command (1);
          UiCommand store;
          store.type = UiCommandType::storePose;
          // Posted after the first recorded block, so the take's start has no pose and its second
          // block stores one.
          t.processor->postUiCommand (store);
          t.run (512);
          t.run (512);
          ASSERT_TRUE (storedNow());
          t.command (3);
          // Plays 256 samples, which is before the store at sample 512 of the take, so no pose may
          // be visible yet.
          t.command (2, 256);
          EXPECT_FALSE (storedNow()) << "the take's start had no pose";
          t.processor->postTakeCommand (3);
          t.run (256);
          EXPECT_TRUE (storedNow()) << "the live state's pose";
      } },
    { "a loaded take whose blocks do not index its items clears the take",
      [] (Takes& t)
      {
          t.command (1);
          t.run (512);
          t.command (3);
          // Each change breaks one rule a take must keep: the blocks' end indices account for the
          // items of each list exactly, the length is the sum of the blocks, and no block is
          // empty.
          const std::function<void (Take&)> damages[] = {
              [] (Take& k) { k.midi.push_back ({}); },
              [] (Take& k) { k.changes.pop_back(); },
              [] (Take& k) { k.blocks.back().pointEnd = 5; },
              [] (Take& k) { k.lengthSamples += 1; },
              [] (Take& k) { k.blocks.front().samples = 0; },
          };
          for (const auto& damage : damages)
          {
              bool consistent = true;
              auto copy = copyForSave (*t.processor, consistent);
              ASSERT_NE (copy, nullptr);
              // Taken before the damaged copy is placed, because that load clears the live take
              // and would leave nothing to copy. Placing it afterwards restores the take for the
              // next round.
              auto intact = copyForSave (*t.processor, consistent);
              damage (copy->take);
              t.processor->placeLoadedTake (std::move (copy));
              t.run (512);
              EXPECT_EQ (t.state(), TakeStatus::none);
              t.processor->placeLoadedTake (std::move (intact));
              t.run (512);
              EXPECT_EQ (t.state(), TakeStatus::ready);
          }
      } },
    { "clear empties the take; stop of an empty take leaves none",
      [] (Takes& t)
      {
          t.command (1);
          t.command (4);
          EXPECT_EQ (t.state(), TakeStatus::none);
          EXPECT_TRUE (t.take().empty());
          // Play without a take changes nothing.
          t.command (2);
          EXPECT_EQ (t.state(), TakeStatus::none);
      } },
};
} // namespace

TEST_F (Takes, Cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from a new processor, so a case that fails half way leaves nothing
        // behind for the next.
        processor = makeProcessor();
        c.check (*this);
    }
}

// Recording, a replay across host blocks with its end inside one, Record while playing, Clear and
// the swap of a loaded take: the audio thread allocates nothing.
TEST_F (Takes, TransitionsAllocateNothingOnTheAudioThread)
{
    // Room for the events is reserved before counting starts, and clear keeps that storage.
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    auto runCounted = [&] (int samples)
    {
        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 5);
        // The last argument keeps the existing memory where it is large enough. Any growth happens
        // before the counter exists and is not counted.
        buffer.setSize (2, samples, false, false, true);
        kinetara::testing::CountAllocationsOnThisThread counter;
        processor->processBlock (buffer, midi);
        return counter.count();
    };
    // These blocks run outside the count, so setup that happens on first use is not charged to the
    // transitions.
    for (int i = 0; i < 4; ++i)
        block (512);

    bool consistent = true;
    long allocations = 0;
    processor->postTakeCommand (1);
    for (int i = 0; i < 6; ++i)
        allocations += runCounted (512);
    processor->postTakeCommand (3);
    allocations += runCounted (512);
    processor->postTakeCommand (2);
    // The take has 3,072 samples. Ten host blocks of 300 play 3,000, the eleventh plays 72 and
    // goes on live for 228, so the end lies inside a block.
    for (int i = 0; i < 14; ++i)
        allocations += runCounted (300);
    EXPECT_EQ (state(), TakeStatus::ready);
    processor->postTakeCommand (2);
    allocations += runCounted (300);
    processor->postTakeCommand (1);
    allocations += runCounted (300);
    // The copy is allocated in this call, outside runCounted. Only the swap in the next block is
    // counted.
    processor->placeLoadedTake (copyForSave (*processor, consistent));
    allocations += runCounted (300);
    processor->postTakeCommand (4);
    allocations += runCounted (300);
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (state(), TakeStatus::none);
}

// The low four bits of the status byte are the channel and make no difference: 0x8f and 0x9f are
// accepted like 0x90. Of the controllers, 120 and 123 are taken and 64 is not. A note cut to two
// bytes is refused.
TEST (TakeMidi, RecordsNotesAndTheTwoResetControllersOnly)
{
    const struct { std::array<std::uint8_t, 3> bytes; int size; bool recorded; } rows[] = {
        { { 0x90, 60, 100 }, 3, true },  { { 0x8f, 60, 0 }, 3, true },   { { 0x9f, 127, 127 }, 3, true },
        { { 0xb0, 120, 0 }, 3, true },   { { 0xb3, 123, 0 }, 3, true },  { { 0xb0, 64, 127 }, 3, false },
        { { 0xa0, 60, 10 }, 3, false },  { { 0xe0, 0, 64 }, 3, false },  { { 0xf0, 1, 2 }, 3, false },
        { { 0x90, 60, 100 }, 2, false }, { { 0xc0, 5, 0 }, 3, false },
    };
    for (const auto& r : rows)
        EXPECT_EQ (isTakeMidiEvent (r.bytes.data(), r.size), r.recorded) << std::hex << (int) r.bytes[0] << " " << (int) r.bytes[1];
}
