/*
 * Drives the processor block by block and watches the sound engine's counters, the MIDI buffer and
 * the audio that comes out. Resets and commands are posted between blocks and take effect in the
 * next block that has samples. Two tests count heap allocations around processBlock alone, under
 * heavy input, and the last one sweeps controls to the ends of their ranges and measures the
 * output.
 */
#include "AllocationCounter.h"

#include "parameters/ParameterIds.h"
#include "parameters/ParameterTables.h"
#include "processor/Processor.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

using namespace kinetara;

namespace
{
// Adds access to the engine's running total of resets. It counts up over the processor's life, so
// tests compare totals and first use up the reset that the first block brings.
class ProcessorBlocks : public test::ProcessorFixture
{
protected:
    int64_t resets() const { return processor->getSoundEngine().resetsApplied(); }
};
} // namespace

TEST_F (ProcessorBlocks, ConstructionRegistersTheEngineParametersAndPrimesTheSnapshot)
{
    const auto& registry = processor->getRegistry();
    EXPECT_EQ (registry.count(), 2019u);
    // Capacity covers the display settings as well, so it is larger than the count above.
    EXPECT_EQ (registry.capacity(), (size_t) processor->getParameters().size());
    // The test has run no block yet, so a default here means construction itself took a snapshot.
    EXPECT_FLOAT_EQ (registry.handleOf ("gravity").get(), 9.81f);
    EXPECT_FLOAT_EQ (registry.handleOf ("gain").get(), -5.5f);
}

TEST_F (ProcessorBlocks, ResetRequestsBeforeABlockCountAsOne)
{
    block (256); // the first block resets the new simulation
    ASSERT_EQ (resets(), 1);

    processor->reset();
    processor->reset();
    processor->reset();
    block (256);
    // Three requests raise the total from 1 to 2, not to 4. The block after this adds nothing, as
    // the request has been used up.
    EXPECT_EQ (resets(), 2);

    block (256);
    EXPECT_EQ (resets(), 2);
}

TEST_F (ProcessorBlocks, ZeroLengthBlockClearsMidiAndLeavesRequestsWaiting)
{
    block (64);
    ASSERT_EQ (resets(), 1);

    processor->reset();
    UiCommand spawn;
    spawn.type = UiCommandType::spawnSphere;
    ASSERT_TRUE (processor->postUiCommand (spawn));

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    // With no samples to render, the block empties the MIDI buffer but must not consume the reset
    // or the command, or both would be lost.
    block (0, &midi);
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_EQ (resets(), 1);
    EXPECT_EQ (processor->getCommandFifo().waiting(), 1);

    block (64);
    EXPECT_EQ (resets(), 2);
    EXPECT_EQ (processor->getCommandFifo().waiting(), 0);
    // The command survives being applied in the same block as a reset.
    EXPECT_EQ (processor->getSoundEngine().commandsApplied(), 1);
}

TEST_F (ProcessorBlocks, OutputLayoutsMonoAndStereoOnly)
{
    const std::pair<juce::AudioChannelSet, bool> cases[] = {
        { juce::AudioChannelSet::mono(), true },
        { juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::create5point1(), false },
        { juce::AudioChannelSet::disabled(), false },
    };
    for (const auto& [set, accepted] : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (set);
        EXPECT_EQ (processor->checkBusesLayoutSupported (layout), accepted) << set.getDescription();
    }
    // A layout with no output bus at all is refused too, which differs from the disabled bus in
    // the table.
    EXPECT_FALSE (processor->checkBusesLayoutSupported ({}));
    EXPECT_EQ (processor->getProgramName (-7), "Kinetara");
    EXPECT_EQ (processor->getProgramName (12), "Kinetara");
}

// The audio thread must never allocate: every block of a busy session is counted.
TEST_F (ProcessorBlocks, ProcessBlockNeverAllocates)
{
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    // Three points of two floats each, matching the count of 3 passed to postStroke.
    const float stroke[] = { -1.0f, 0.0f, 0.0f, 0.5f, 1.0f, 1.0f };

    long allocations = 0;
    for (int b = 0; b < 40; ++b)
    {
        for (int type = 0; type <= UiCommandType::last; ++type)
        {
            UiCommand c;
            c.type = type;
            c.x = 0.3f;
            c.y = -0.2f;
            c.code = type == UiCommandType::roomCommand ? 2 : 1;
            processor->postUiCommand (c);
        }
        processor->postStroke (stroke, 3, b % 2);
        // Resets fall in blocks 5, 15, 25 and 35, so they meet full command queues and held notes.
        if (b % 10 == 5)
            processor->reset();

        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, 48 + b % 24, 0.7f), b % 512);
        // Releases the key struck 21 blocks earlier: block 21 ends note 48 from block 0. Many keys
        // are therefore held at once, and the first 21 releases name keys not yet struck.
        midi.addEvent (juce::MidiMessage::noteOff (1, 48 + (b + 3) % 24), (b * 7) % 512);

        buffer.setSize (2, 512, false, false, true);
        // Created after the buffers are filled and sized, so that only processBlock is counted and
        // not the test's own work.
        kinetara::testing::CountAllocationsOnThisThread counter;
        processor->processBlock (buffer, midi);
        allocations += counter.count();
    }
    EXPECT_EQ (allocations, 0);
}

// Sound Waves at its busiest: the guide with both panels and repeated bounces, Listen, five held
// keys, pulses, a new trace window in every block and a new effect type every sixth, the scope ring
// publishing.
TEST_F (ProcessorBlocks, SoundWavesAtItsBusiestNeverAllocates)
{
    for (const auto& [id, v] : { std::pair { "soundWavesActive", 1.0f }, std::pair { "soundGuide", 1.0f },
                                 std::pair { "soundListen", 1.0f }, std::pair { "soundMultiReflect", 1.0f },
                                 std::pair { "soundObstacleA", 0.3f }, std::pair { "soundObstacleB", 0.8f } })
        processor->setParameterById (id, v);

    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    long allocations = 0;
    for (int b = 0; b < 132; ++b)
    {
        // 132 blocks give each of the 22 types six blocks in a row.
        const int type = b / 6 % 22;
        // One type number is spread over two parameters: type 5 gives 5 and 0, type 13 gives 8 and
        // 5.
        processor->setParameterById ("guideFxType", (float) std::min (type, 8));
        processor->setParameterById ("guideFxAdditional", (float) std::max (type - 8, 0));
        processor->setParameterById ("guideFxTimebase", (float) (b % 8));
        for (const int command : { UiCommandType::guidePulse, UiCommandType::resetOscillatorPhases })
        {
            UiCommand c;
            c.type = command;
            processor->postUiCommand (c);
        }

        midi.clear();
        for (int k = 0; k < 5; ++k)
            midi.addEvent (juce::MidiMessage::noteOn (1 + k % 2, 50 + 7 * k + b % 3, 0.8f), k * 40);
        // Sent on channel 1 only, while the keys alternate between channels 1 and 2, and placed at
        // sample 300, after the last note-on at 160.
        if (b % 11 == 10)
            midi.addEvent (juce::MidiMessage::allNotesOff (1), 300);

        buffer.setSize (2, 512, false, false, true);
        kinetara::testing::CountAllocationsOnThisThread counter;
        processor->processBlock (buffer, midi);
        allocations += counter.count();
    }
    EXPECT_EQ (allocations, 0);
    // Shows that the scope ring really published, so the zero above was not reached by an idle
    // path.
    EXPECT_GT (processor->getSoundEngine().soundWavesArea().workingRing().version, 0);
}

// Every Sound Waves control at either end of its range, each effect's four controls included,
// keeps the output finite and within the limiter's ceiling.
TEST_F (ProcessorBlocks, SoundWavesAtItsExtremesStaysFiniteAndLimited)
{
    auto& tree = processor->getParameterTree();
    // Converts an end of the normalised range to the real value that setParameterById takes. An id
    // without a parameter is passed over.
    auto setAtEnd = [&] (const juce::String& id, bool top)
    {
        if (auto* parameter = tree.getParameter (id))
            processor->setParameterById (id, dynamic_cast<juce::RangedAudioParameter*> (parameter)->convertFrom0to1 (top ? 1.0f : 0.0f));
    };

    for (const bool top : { true, false })
    {
        for (const char* id : { "soundReflect", "soundObstacleA", "soundSourceX", "soundMicrophoneX", "globalTime" })
            setAtEnd (id, top);
        // The second panel goes to the opposite end from the first, so the two do not share an
        // extreme.
        setAtEnd ("soundObstacleB", ! top);
        for (const char* letter : { "A", "B", "C", "D", "E" })
            for (const char* field : { "Hz", "Level", "Phase", "Duty", "Shape" })
                setAtEnd (juce::String ("sound") + letter + field, top);
        for (const char* id : { "soundWavesActive", "soundGuide", "soundListen", "soundMultiReflect", "soundBOn", "soundCOn" })
            processor->setParameterById (id, 1.0f);

        for (int type = 1; type < effectTypeCount; ++type)
        {
            processor->setParameterById ("guideFxType", (float) std::min (type, 8));
            processor->setParameterById ("guideFxAdditional", (float) std::max (type - 8, 0));
            setAtEnd ("guideFxMix", top);
            for (int n = 0; n < effectControlCount; ++n)
                setAtEnd (effectControlId (type, n), top);

            // Measured afresh for each type, but the processor is not rebuilt, so the change from
            // the previous effect is part of the test.
            float peak = 0.0f;
            bool finite = true;
            juce::MidiBuffer midi;
            for (int b = 0; b < 6; ++b)
            {
                midi.clear();
                // The first block runs without the new note; it then starts at full velocity on
                // the highest or lowest MIDI key.
                if (b == 1)
                    midi.addEvent (juce::MidiMessage::noteOn (1, top ? 127 : 0, (juce::uint8) 127), 0);
                buffer.setSize (2, 512, false, false, true);
                processor->processBlock (buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 512; ++i)
                    {
                        const float s = buffer.getSample (ch, i);
                        // Tracked apart from the peak because std::max keeps the old peak when the
                        // sample is NaN, which would hide it.
                        finite = finite && std::isfinite (s);
                        peak = std::max (peak, std::abs (s));
                    }
            }
            EXPECT_TRUE (finite) << type << (top ? " top" : " bottom");
            EXPECT_LE (peak, 0.94f) << type << (top ? " top" : " bottom");
        }
    }
}
