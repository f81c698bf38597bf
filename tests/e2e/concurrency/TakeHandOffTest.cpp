// The take between the audio thread and the state calls: saves read complete blocks while the
// audio thread records, and loaded takes (good, empty) arrive during recording and replay. Built
// and run under ThreadSanitizer by the test command; here it checks that both sides keep working.
#include "processor/Processor.h"
#include "support/TakeFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

using namespace kinetara;

namespace
{
constexpr int blockSize = 256;

class TakeHandOff : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { juceInit = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    static void TearDownTestSuite() { juceInit.reset(); }
    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInit;
};

} // namespace

TEST_F (TakeHandOff, SavesAndLoadsWhileTheAudioThreadRecordsAndReplays)
{
    auto processor = std::make_unique<Processor>();
    processor->prepareToPlay (48000.0, blockSize);

    std::atomic<bool> stop { false };
    std::atomic<int> played { 0 };
    std::atomic<bool> allFinite { true };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        auto* decay = dynamic_cast<juce::RangedAudioParameter*> (processor->getParameterTree().getParameter ("decay"));
        for (int b = 0; ! stop; ++b)
        {
            buffer.clear();
            midi.clear();
            if (b % 20 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + b % 24, (juce::uint8) 100), 3);
            processor->beginAutomationBlock (blockSize);
            processor->addAutomationPoint (*decay, b % blockSize, 0.5f);
            processor->processBlock (buffer, midi);
            processor->endAutomationBlock();
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < blockSize; ++i)
                    allFinite = allFinite && std::isfinite (buffer.getSample (ch, i));
            played = b + 1;
        }
    });

    auto waitBlocks = [&] (int n)
    {
        const int target = played + n;
        while (played < target)
            std::this_thread::sleep_for (std::chrono::microseconds (200));
    };
    auto state = [&] { return processor->getTakeStatus().state.load(); };

    bool consistent = true;
    int copies = 0;
    std::unique_ptr<TakeRecording> saved;
    for (int round = 0; round < 6; ++round)
    {
        // Saves in a loop while the take records.
        processor->postTakeCommand (1);
        waitBlocks (2);
        for (int save = 0; save < 20; ++save)
        {
            if (auto copy = test::copyForSave (*processor, consistent))
            {
                ++copies;
                saved = std::move (copy);
            }
            juce::MemoryBlock block;
            processor->getStateInformation (block);
            waitBlocks (1);
        }
        ASSERT_NE (saved, nullptr);

        // A load while recording ends the recording with the loaded take in place.
        processor->placeLoadedTake (std::move (saved));
        waitBlocks (2);
        EXPECT_EQ (state(), TakeStatus::ready);

        // A load during a replay ends the replay; an empty one clears the take.
        processor->postTakeCommand (2);
        waitBlocks (3);
        saved = test::copyForSave (*processor, consistent);
        processor->placeLoadedTake (round % 2 == 0 ? std::move (saved) : nullptr);
        waitBlocks (2);
        EXPECT_EQ (state(), round % 2 == 0 ? TakeStatus::ready : TakeStatus::none);
        saved.reset();
    }
    stop = true;
    audio.join();

    EXPECT_TRUE (consistent);
    EXPECT_GT (copies, 0);
    EXPECT_TRUE (allFinite.load());
}
