// The take through the host state calls: saved, loaded into another processor and replayed there
// sample for sample; saved while it records; damaged in the state; loaded over a running replay.
#include "processor/TakeParameters.h"
#include "sound/SceneSnapshot.h"
#include "sound/SnapshotRecords.h"
#include "support/ProcessorFixture.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace kinetara::test
{
namespace
{
// Unscoped, so the values convert to the int that postTakeCommand is given.
enum TakeCommand
{
    recordTake = 1,
    playTake = 2,
    stopTake = 3,
    clearTake = 4
};

class TakeStateCalls : public ProcessorFixture
{
public:
    // Blocks of `size` until `samples` are rendered, with notes, a parameter change and a command
    // along the way; returns the left and right channels one after the other per block.
    std::vector<float> perform (Processor& p, int samples, int size = 512, bool withInput = true)
    {
        std::vector<float> out;
        for (int done = 0, n = 0; done < samples; done += size, ++n)
        {
            // The last block is cut to what is left: 48,000 samples in blocks of 512 are 93 full
            // blocks and one of 384.
            const int length = std::min (size, samples - done);
            juce::MidiBuffer midi;
            if (withInput)
            {
                // Notes start in blocks 1, 8, 15 and so on, and end three blocks later. Block 8
                // starts note 68; block 11 computes 60 + (11 - 3) % 12 = 68 and ends the same
                // note.
                if (n % 7 == 1)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 60 + n % 12, (juce::uint8) 100), length / 2);
                if (n % 7 == 4)
                    midi.addEvent (juce::MidiMessage::noteOff (1, 60 + (n - 3) % 12), 0);
                if (n == 5)
                    p.setParameterById ("gravity", 4.0f);
                // Reached only by runs of ten blocks or more. A run of 4,096 samples has blocks 0
                // to 7, so it gets the gravity change but no sphere.
                if (n == 9)
                {
                    UiCommand c;
                    c.type = UiCommandType::dropSphere;
                    c.x = 0.2f;
                    c.y = 0.5f;
                    p.postUiCommand (c);
                }
            }
            block (p, length, &midi);
            // The fixture's buffer is reused by the next block, so it is copied now. As left and
            // right alternate per block, two results compare directly only if they were rendered
            // with the same block size.
            for (int ch = 0; ch < 2; ++ch)
                out.insert (out.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + length);
        }
        return out;
    }

    // Records `samples` from the next block on; returns what was heard while it recorded.
    std::vector<float> record (Processor& p, int samples)
    {
        // A posted command waits for the next block, so the first block of perform is also the
        // first of the take.
        p.postTakeCommand (recordTake);
        auto heard = perform (p, samples);
        p.postTakeCommand (stopTake);
        // Stop needs a block to take effect. These 64 samples are in neither the take nor the
        // returned sound.
        block (p, 64);
        return heard;
    }

    std::vector<float> replay (Processor& p, int samples)
    {
        // Rendered without input, so the notes, the parameter change and the command can come from
        // the take alone. The block size is the one record uses, which lets the two results be
        // compared as they are.
        p.postTakeCommand (playTake);
        return perform (p, samples, 512, false);
    }

    static juce::MemoryBlock save (Processor& p)
    {
        juce::MemoryBlock state;
        p.getStateInformation (state);
        return state;
    }

    // Empty both when the state is not readable XML and when it holds no take, so callers assert
    // on the text before they rely on it.
    static juce::String takeText (const juce::MemoryBlock& state)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        if (xml == nullptr)
            return {};
        const auto* child = xml->getChildByName ("PERFORMANCE_TAKE");
        return child == nullptr ? juce::String() : child->getStringAttribute ("data");
    }

    // The state must hold a take: its element is used without a check. The rest of the state stays
    // as it was, so a test can damage the take alone.
    static juce::MemoryBlock withTakeText (const juce::MemoryBlock& state, const juce::String& text)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        xml->getChildByName ("PERFORMANCE_TAKE")->setAttribute ("data", text);
        juce::MemoryBlock changed;
        juce::AudioProcessor::copyXmlToBinary (*xml, changed);
        return changed;
    }

    // The block of 64 lets the processing side take over the loaded take; before it the status
    // would not yet show the load.
    std::unique_ptr<Processor> loaded (const juce::MemoryBlock& state)
    {
        auto p = makeProcessor();
        p->setStateInformation (state.getData(), (int) state.getSize());
        block (*p, 64);
        return p;
    }

    static bool finite (const std::vector<float>& samples)
    {
        return std::all_of (samples.begin(), samples.end(), [] (float x) { return std::isfinite (x); });
    }

    // One second at 48 kHz, which is why the first test expects a length of exactly 1.0.
    static constexpr int takeSamples = 48000;
};

TEST_F (TakeStateCalls, ASavedTakeReplaysSampleForSampleInAnotherProcessor)
{
    const auto heard = record (*processor, takeSamples);
    const auto state = save (*processor);
    const auto text = takeText (state);
    ASSERT_TRUE (text.isNotEmpty());

    auto other = loaded (state);
    EXPECT_EQ (other->getTakeStatus().state.load(), TakeStatus::ready);
    EXPECT_EQ (other->getTakeStatus().lengthSeconds.load(), 1.0);
    // Exact equality of floats is meant: one differing bit in one sample fails the test, unless it
    // is only the sign of a zero.
    EXPECT_EQ (replay (*other, takeSamples), heard);

    // What was loaded saves as it was stored.
    EXPECT_EQ (takeText (save (*other)), text);
}

// Values that lie on or just past their bound must not make a take unreadable. The take is
// unpacked, its start is changed, and it then goes through placing, saving and loading like any
// other.
TEST_F (TakeStateCalls, DriftedStartValuesSaveLoadAndReplay)
{
    record (*processor, 4096);
    juce::MemoryBlock blob;
    ASSERT_TRUE (takeBlobOf (takeText (save (*processor)), blob));
    const auto parameters = takeParametersOf (processor->getRegistry());
    auto take = readTakeBlob (blob, parameters);
    ASSERT_NE (take, nullptr);

    // A phase that reached exactly 1 and a voltage a rounding step past its bound.
    take->start->soundWaves.keys.phases[0] = 1.0;
    // nextafter gives the very next float above 20, the smallest possible overshoot.
    take->start->rooms.laboratory.roomStates.of<CircuitRoom>().vc = std::nextafter (20.0f, 21.0f);
    processor->placeLoadedTake (std::move (take));
    block (*processor, 64);

    const auto state = save (*processor);
    ASSERT_TRUE (takeText (state).isNotEmpty());
    auto other = loaded (state);
    EXPECT_EQ (other->getTakeStatus().state.load(), TakeStatus::ready);
    const auto replayed = replay (*other, 4096);
    // The start was changed after recording, so there is no recorded sound to compare with; the
    // replay must merely stay free of NaN and infinity.
    EXPECT_TRUE (finite (replayed));
}

// One thread encodes the take over and over while the test's thread renders and records.
TEST_F (TakeStateCalls, SavesWhileRecordingEachDecodeAndReplay)
{
    std::atomic<bool> recording { true };
    std::vector<juce::String> texts;
    // No ASSERT may come between here and the join: its early return would destroy a thread that
    // is still joinable, which ends the program. Empty texts, from before anything is recorded,
    // are dropped.
    std::thread saver ([&] {
        while (recording.load())
            if (auto text = processor->encodeTake(); text.isNotEmpty())
                texts.push_back (std::move (text));
    });

    processor->postTakeCommand (recordTake);
    const auto heard = perform (*processor, 3 * takeSamples, 256);
    // The order matters. The flag ends the loop, the join makes texts readable from this thread,
    // and only then is Stop posted, so no text was encoded after the recording had stopped.
    recording.store (false);
    saver.join();
    processor->postTakeCommand (stopTake);
    block (*processor, 64);

    ASSERT_FALSE (texts.empty());
    const auto parameters = takeParametersOf (processor->getRegistry());
    for (const auto& text : texts)
    {
        juce::MemoryBlock blob;
        ASSERT_TRUE (takeBlobOf (text, blob));
        ASSERT_NE (readTakeBlob (blob, parameters), nullptr);
    }

    // A take saved part way replays what had been heard up to its length.
    for (const auto& text : { texts.front(), texts.back() })
    {
        auto other = makeProcessor();
        other->decodeTake (text);
        block (*other, 64);
        const auto seconds = other->getTakeStatus().lengthSeconds.load();
        // The length is published in seconds, so the sample count is recovered by rounding; plain
        // truncation could lose a sample to the division.
        const auto samples = (int) std::llround (seconds * 48000.0);
        ASSERT_GT (samples, 0);
        const auto replayed = replay (*other, samples);

        // The recording was heard in 256-sample blocks, the replay in 512: compare channel by channel.
        const auto channelOf = [] (const std::vector<float>& v, int size, int total, int ch) {
            std::vector<float> out;
            for (int done = 0, at = 0; done < total; done += size)
            {
                const int length = std::min (size, total - done);
                out.insert (out.end(), v.begin() + at + ch * length, v.begin() + at + (ch + 1) * length);
                at += 2 * length;
            }
            return out;
        };
        for (int ch = 0; ch < 2; ++ch)
        {
            auto heardChannel = channelOf (heard, 256, 3 * takeSamples, ch);
            // The take holds the beginning of the recording, so the heard channel is cut to the
            // take's length before comparing.
            heardChannel.resize ((size_t) samples);
            EXPECT_EQ (channelOf (replayed, 512, samples, ch), heardChannel) << ch;
        }
    }
}

TEST_F (TakeStateCalls, DamagedTakesAreClearedAndTheRestLoads)
{
    record (*processor, 4096);
    // Recording 4,096 samples set this to 4 in block 5. The 2,048 samples recorded below end with
    // block 3 and do not touch it, so finding it there later shows that the rest of the state was
    // loaded.
    const float gravity = value ("gravity");
    const auto state = save (*processor);
    const auto text = takeText (state);
    ASSERT_TRUE (text.isNotEmpty());

    // A wave pose's stored text: valid zlib and base-64, not a take.
    juce::MemoryBlock foreignBlob ("\x3e\0\0\0\0\0\0\0\x01", 9);
    // A flipped character can leave the inflated bytes as they were (a match distance moved within a
    // run of zeros): take the first one from the middle that really damages the take.
    juce::MemoryBlock original;
    ASSERT_TRUE (takeBlobOf (text, original));
    juce::String flipped;
    for (int at = text.length() / 2; at < text.length() && flipped.isEmpty(); ++at)
    {
        // The replacement always differs from the character it replaces: an A becomes B, anything
        // else becomes A.
        const auto candidate = text.replaceSection (at, 1, text[at] == 'A' ? "B" : "A");
        juce::MemoryBlock blob;
        // A candidate counts as damaged if it no longer unpacks or unpacks to other bytes.
        if (! takeBlobOf (candidate, blob) || blob != original)
            flipped = candidate;
    }
    ASSERT_TRUE (flipped.isNotEmpty());

    // The entries fail at different stages: one is not base-64 at all, while another unpacks
    // without error and is refused for its content.
    const struct
    {
        const char* name;
        juce::String text;
    } cases[] = {
        { "flipped", flipped },
        { "truncated", text.substring (0, text.length() * 2 / 3) },
        { "foreign", encodeBase64 (compressBlock (foreignBlob)) },
        { "not base-64", "12.!!!!" },
    };

    for (const auto& c : cases)
    {
        // The receiving processor first gets a good take of its own, so a final state of none
        // shows that a failed load clears the old take and does not keep it.
        auto other = makeProcessor();
        other->postTakeCommand (recordTake);
        perform (*other, 2048);
        other->postTakeCommand (stopTake);
        block (*other, 64);
        ASSERT_EQ (other->getTakeStatus().state.load(), TakeStatus::ready) << c.name;

        const auto damaged = withTakeText (state, c.text);
        other->setStateInformation (damaged.getData(), (int) damaged.getSize());
        block (*other, 64);
        EXPECT_EQ (other->getTakeStatus().state.load(), TakeStatus::none) << c.name;
        EXPECT_TRUE (takeText (save (*other)).isEmpty()) << c.name;
        EXPECT_EQ (other->getParameterTree().getRawParameterValue ("gravity")->load(), gravity) << c.name;
    }
}

TEST_F (TakeStateCalls, ABadTakeLoadedDuringAReplayEndsItLive)
{
    record (*processor, takeSamples);
    processor->postTakeCommand (playTake);
    // Plays 4,096 of 48,000 samples, so the replay is far from its end when the bad take arrives.
    perform (*processor, 4096, 512, false);
    ASSERT_EQ (processor->getTakeStatus().state.load(), TakeStatus::playing);

    processor->decodeTake ("12.damaged");
    // The first of these blocks drops the take and ends the replay. The input given here is
    // therefore played live.
    const auto after = perform (*processor, 4096);
    EXPECT_EQ (processor->getTakeStatus().state.load(), TakeStatus::none);
    EXPECT_TRUE (finite (after));
    EXPECT_TRUE (processor->encodeTake().isEmpty());

    // Nothing left to replay.
    processor->postTakeCommand (playTake);
    block (*processor, 512);
    EXPECT_EQ (processor->getTakeStatus().state.load(), TakeStatus::none);
}

// A host restores the state it saved (or loaded) again after the instance changed: what it gets back
// is that state, whatever of it the instance still held, however often it restores it.
TEST_F (TakeStateCalls, TheSameStateRestoredAgainUndoesLaterChanges)
{
    // 12,000 samples, which is the 0.25 seconds expected below. Gravity is set after recording
    // because perform itself changes it to 4 in block 5.
    record (*processor, takeSamples / 4);
    processor->setParameterById ("gravity", 3.0f);
    processor->setPoseName (1, "kept");
    const auto state = save (*processor);
    const auto text = takeText (state);
    ASSERT_TRUE (text.isNotEmpty());

    using Change = std::function<void (Processor&)>;
    // Each change is undone by the same saved state. The new take is half as long and its block 5
    // sets gravity to 4 again, so it disturbs more than the take.
    const std::pair<const char*, Change> changes[] {
        { "nothing", [] (Processor&) {} },
        { "a parameter and a pose name", [] (Processor& p) { p.setParameterById ("gravity", 7.0f); p.setPoseName (1, "other"); } },
        { "a new take", [this] (Processor& p) { record (p, takeSamples / 8); } },
        { "the take cleared", [this] (Processor& p) { p.postTakeCommand (clearTake); block (p, 64); } },
    };
    // The second round runs the same changes on a processor that has already been restored from
    // this state several times.
    for (int loads = 0; loads < 2; ++loads)
        for (const auto& [what, change] : changes)
        {
            change (*processor);
            processor->setStateInformation (state.getData(), (int) state.getSize());
            // The length is read after a block, since a loaded take is not taken over before one
            // runs.
            block (*processor, 64);
            EXPECT_EQ (processor->getParameterTree().getRawParameterValue ("gravity")->load(), 3.0f) << what;
            // The display name puts a letter before the stored name; index 1 shows as B.
            EXPECT_EQ (processor->getPoseDisplayName (1), "B  kept") << what;
            EXPECT_EQ (processor->getTakeStatus().lengthSeconds.load(), 0.25) << what;
            EXPECT_EQ (takeText (save (*processor)), text) << what;
        }
}

} // namespace
} // namespace kinetara::test
