// The processor's hand-offs with real threads: an audio thread plays blocks (with host automation
// points) while the message thread does what an editor and a host do at the same time: posts
// commands, pulls snapshots and pickup histories, saves and loads the state with its lab project
// and poses, names poses and sets parameters. Built and run under ThreadSanitizer by the test
// command; here it checks that every side keeps working.
#include "processor/Processor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace kinetara;

namespace
{
constexpr int blockSize = 256;
constexpr int blocks = 1500; // 8 s of audio

struct AudioThread
{
    Processor& processor;
    std::atomic<bool> done { false };
    std::atomic<int> played { 0 };
    std::atomic<bool> allFinite { true };

    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        auto* gain = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameterTree().getParameter ("gain"));

        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            midi.clear();
            if (b % 40 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + b % 24, (juce::uint8) 100), 0);

            // As the VST3 adapter does: the block's automation points, then the block.
            processor.beginAutomationBlock (blockSize);
            if (gain != nullptr)
                processor.addAutomationPoint (*gain, b % blockSize, 0.5f + 0.3f * (float) std::sin (b * 0.1));
            processor.processBlock (buffer, midi);
            processor.endAutomationBlock();

            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        allFinite = false;
            played = b + 1;
        }
        done = true;
    }
};
} // namespace

class HandOff : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { juceInit = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    static void TearDownTestSuite() { juceInit.reset(); }
    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInit;
};

TEST_F (HandOff, EditorAndHostWorkWhileTheAudioThreadPlays)
{
    auto processor = std::make_unique<Processor>();
    processor->prepareToPlay (48000.0, blockSize);

    juce::MemoryBlock startState;
    processor->getStateInformation (startState);

    AudioThread audio { *processor };
    std::thread thread ([&] { audio.run(); });

    auto snapshot = std::make_unique<LabSnapshot>();
    auto history = std::make_unique<PickupHistory>();
    std::int64_t seenSnapshot = -1, seenHistory = -1;
    int snapshots = 0, posted = 0, saves = 0;

    for (int round = 0; ! audio.done; ++round)
    {
        UiCommand spawn;
        spawn.type = UiCommandType::spawnSphere;
        spawn.x = -2.0f + 0.1f * (float) (round % 40);
        spawn.y = -1.0f;
        posted += processor->postUiCommand (spawn) ? 1 : 0;

        UiCommand barrier;
        barrier.type = UiCommandType::addBarrier;
        barrier.x = -1.0f;
        barrier.y = 0.5f;
        barrier.x2 = 1.0f;
        barrier.y2 = 0.5f;
        processor->postUiCommand (barrier);

        const float stroke[] = { -2.0f, 1.0f, -1.0f, 1.2f, 0.0f, 1.0f };
        processor->postStroke (stroke, 3, 0);

        if (processor->pullLabSnapshot (*snapshot, &seenSnapshot))
            ++snapshots;
        int activePickups = 0;
        processor->pullPickupHistory (*history, activePickups, seenHistory);
        [[maybe_unused]] const auto status = processor->getTakeStatus().state.load();

        processor->setParameterById ("gravity", (float) (round % 20));
        processor->setPoseName (round % 3, "pose " + juce::String (round));

        if (round % 8 == 0)
        {
            juce::MemoryBlock state;
            processor->getStateInformation (state); // reads the lab project and the wave poses
            ++saves;
            if (round % 32 == 0)
                processor->setStateInformation (round % 64 == 0 ? startState.getData() : state.getData(),
                                                (int) (round % 64 == 0 ? startState.getSize() : state.getSize()));
        }
        if (round % 16 == 0)
        {
            UiCommand store;
            store.type = UiCommandType::storePose;
            store.code = round % 3;
            processor->postUiCommand (store);
            processor->readWavePoses (processor->writeWavePoses());
        }
        std::this_thread::sleep_for (std::chrono::microseconds (300));
    }
    thread.join();

    EXPECT_EQ (audio.played.load(), blocks);
    EXPECT_TRUE (audio.allFinite.load());
    EXPECT_GT (posted, 0);
    EXPECT_GT (snapshots, 0);
    EXPECT_GT (saves, 0);

    // After the threads, the state still reads back whole.
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    auto fresh = std::make_unique<Processor>();
    fresh->setStateInformation (state.getData(), (int) state.getSize());
    juce::MemoryBlock again;
    fresh->getStateInformation (again);
    EXPECT_GT (again.getSize(), 1000u);
}

// Recalls of a Wave Tank pose while blocks run: the published clear counter only rises, and each
// thread writes only its own copy of it.
TEST_F (HandOff, WavePoseRecallsWhileTheAudioThreadPlays)
{
    auto processor = std::make_unique<Processor>();
    processor->prepareToPlay (48000.0, blockSize);
    processor->setParameterById ("lab", 1.0f);
    {
        // The pose is stored and handed over before the audio thread starts.
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        UiCommand store;
        store.type = UiCommandType::storePose;
        processor->postUiCommand (store);
        for (int b = 0; b < 3; ++b)
            processor->processBlock (buffer, midi);
    }
    ASSERT_TRUE (processor->isWavePoseRecallable (0));

    AudioThread audio { *processor };
    std::thread thread ([&] { audio.run(); });

    auto snapshot = std::make_unique<LabSnapshot>();
    std::uint64_t highest = 0;
    bool fell = false;
    int recalls = 0;
    for (int round = 0; ! audio.done; ++round)
    {
        if (round % 4 == 0 && processor->isWavePoseRecallable (0))
        {
            processor->recallWavePose (0);
            ++recalls;
        }
        if (processor->pullLabSnapshot (*snapshot))
        {
            fell = fell || snapshot->clearCounter < highest;
            highest = std::max (highest, snapshot->clearCounter);
        }
        std::this_thread::sleep_for (std::chrono::microseconds (300));
    }
    thread.join();

    EXPECT_GT (recalls, 0);
    EXPECT_FALSE (fell);
    EXPECT_GE (highest, (std::uint64_t) recalls);
}

// Sound Waves: the editor pulls the scope ring and the snapshot, loads demonstrations and chords,
// moves the panels and fires pulses while the audio thread plays the waveguide.
TEST_F (HandOff, SoundWavesPageWorksWhileTheAudioThreadPlays)
{
    auto processor = std::make_unique<Processor>();
    for (const char* id : { "soundWavesActive", "soundGuide", "soundListen", "soundMultiReflect" })
        processor->setParameterById (id, 1.0f);
    processor->prepareToPlay (48000.0, blockSize);

    AudioThread audio { *processor };
    std::thread thread ([&] { audio.run(); });

    auto ring = std::make_unique<ScopeRing>();
    auto snapshot = std::make_unique<LabSnapshot>();
    std::int64_t seenRing = 0, seenSnapshot = -1;
    int rings = 0;
    bool ordered = true;
    for (int round = 0; ! audio.done; ++round)
    {
        const auto before = seenRing;
        if (processor->pullScopeRing (*ring, seenRing))
        {
            ++rings;
            ordered = ordered && seenRing > before && ring->fill <= ScopeRing::capacity;
        }
        processor->pullLabSnapshot (*snapshot, &seenSnapshot);
        processor->loadSoundDemonstration (round % 5);
        processor->loadChord (round % 8, 48 + round % 12);
        processor->setSoundObstacle (round % 2, 0.2f + 0.01f * (float) (round % 70));
        processor->setParameterById ("guideFxType", (float) (round / 50 % 9));
        UiCommand pulse;
        pulse.type = UiCommandType::guidePulse;
        processor->postUiCommand (pulse);
        [[maybe_unused]] const auto settings = processor->getSoundWaveSettings();
        std::this_thread::sleep_for (std::chrono::microseconds (300));
    }
    thread.join();
    // The demonstrations may have left the waveguide off, and a fast audio thread may have finished
    // before the first pull: with the waveguide on, a few more blocks publish to the next pull.
    for (const char* id : { "soundWavesActive", "soundGuide", "soundListen" })
        processor->setParameterById (id, 1.0f);
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int b = 0; b * blockSize < 4 * 2400; ++b)
            processor->processBlock (buffer, midi);
    }
    if (processor->pullScopeRing (*ring, seenRing))
        ++rings;

    EXPECT_EQ (audio.played.load(), blocks);
    EXPECT_TRUE (audio.allFinite.load());
    EXPECT_GT (rings, 0);
    EXPECT_TRUE (ordered);
}
