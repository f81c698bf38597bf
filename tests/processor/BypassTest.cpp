// The host's bypass and deactivation in the middle of a note, in each area that makes notes: every
// note-on the plug-in sent gets its note-off, the bypassed blocks are silent and carry nothing but
// those note-offs, and nothing sounds on once the plug-in plays again.
#include "support/ProcessorFixture.h"

#include "parameters/RegistrationOrder.h"
#include "parameters/RoomChoice.h"

#include <map>
#include <utility>
#include <vector>

using namespace kinetara;

namespace
{
enum class Area { particleLab, soundWaves, room };

enum class Interruption
{
    bypassReleasedInside,   // the host's note-off comes while bypassed
    bypassStillHeld,        // the host's note-off comes well after the bypass
    deactivation            // releaseResources, then prepareToPlay again
};

struct Case
{
    const char* name;
    Area area;
    Interruption interruption;
};

constexpr int blockSize = 512;
constexpr int bypassBlocks = 40;

struct Produced
{
    int block = 0;
    juce::uint8 status = 0, note = 0;
};

class Bypass : public test::ProcessorFixture,
               public ::testing::WithParamInterface<Case>
{
public:
    void set (const char* id, float value) { processor->setParameterById (id, value); }

    void enter (Area area)
    {
        set ("midi", 1.0f);
        if (area == Area::soundWaves)
            set ("soundWavesActive", 1.0f);
        if (area == Area::room)
        {
            set ("workshopActive", 1.0f);
            const auto choice = roomChoiceWrites (5);
            for (int i = 0; i < choice.count; ++i)
                set (registeredParameterIds[choice.writes[(size_t) i].parameter], choice.writes[(size_t) i].value);
        }
        block (blockSize);
    }

    // One host block; bypassed ones go through the adapter's bypass call.
    float run (int index, bool bypass, const std::vector<juce::MidiMessage>& in)
    {
        juce::MidiBuffer midi;
        for (const auto& message : in)
            midi.addEvent (message, 0);
        buffer.setSize (2, blockSize, false, false, true);
        if (bypass)
            processor->processBlockBypassed (buffer, midi);
        else
            processor->processBlock (buffer, midi);

        for (const auto m : midi)
        {
            const auto message = m.getMessage();
            produced.push_back ({ index, (juce::uint8) (m.data[0] & 0xf0), (juce::uint8) (message.isNoteOnOrOff() ? m.data[1] : 0) });
            channels.push_back (message.getChannel());
        }
        return buffer.getMagnitude (0, blockSize);
    }

    // Note-ons minus note-offs per channel and note over the blocks up to `last`.
    std::map<std::pair<int, int>, int> openNotes (int last) const
    {
        std::map<std::pair<int, int>, int> open;
        for (size_t i = 0; i < produced.size(); ++i)
            if (produced[i].block <= last && (produced[i].status == 0x90 || produced[i].status == 0x80))
                if (const int n = open[{ channels[i], produced[i].note }] += produced[i].status == 0x90 ? 1 : -1; n == 0)
                    open.erase ({ channels[i], produced[i].note });
        return open;
    }

    std::vector<Produced> produced;
    std::vector<int> channels;
};
} // namespace

TEST_P (Bypass, EveryNoteIsClosedAndNothingSoundsOn)
{
    const auto c = GetParam();
    const bool bypassing = c.interruption != Interruption::deactivation;
    enter (c.area);

    // Live until some of the plug-in's notes sound (Sound Waves sends none: its tone is the note);
    // the break comes at the next block start.
    float before = 0.0f, during = 0.0f, after = 0.0f;
    int breakBlock = 0;
    for (int b = 0; breakBlock == 0; ++b)
    {
        ASSERT_LT (b, 400) << c.name << ": the fixture sends no note that sounds";
        std::vector<juce::MidiMessage> in;
        if (b == 2)
            in.push_back (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
        before += run (b, false, in);
        if (b >= 20 && (c.area == Area::soundWaves || ! openNotes (b).empty()))
            breakBlock = b + 1;
    }

    const int resumeBlock = bypassing ? breakBlock + bypassBlocks : breakBlock;
    const int releaseBlock = c.interruption == Interruption::bypassStillHeld ? resumeBlock + 30 : breakBlock + 10;
    const int endBlock = resumeBlock + 100;
    for (int b = breakBlock; b < endBlock; ++b)
    {
        std::vector<juce::MidiMessage> in;
        if (b == releaseBlock)
            in.push_back (juce::MidiMessage::noteOff (1, 60));
        if (bypassing && b == breakBlock + 5)
            in.push_back (juce::MidiMessage::noteOn (2, 72, (juce::uint8) 90));   // not echoed, not played later
        if (bypassing && b == breakBlock + 8)
            in.push_back (juce::MidiMessage::noteOff (2, 72));

        if (b == breakBlock && ! bypassing)
        {
            processor->releaseResources();
            processor->prepareToPlay (48000.0, blockSize);
        }
        // The simulations stop making new sounds, so that what follows is what was left sounding.
        if (c.area != Area::soundWaves && b == breakBlock + 1)
            set ("run", 0.0f);

        const bool bypass = b < resumeBlock;
        (bypass ? during : after) += run (b, bypass, in);
    }

    EXPECT_GT (before, 0.0f) << c.name << ": the fixture sounds nothing before the break";
    EXPECT_EQ (during, 0.0f) << c.name;
    EXPECT_LT (after, 1.0e-6f) << c.name << ": something sounds on after the plug-in plays again";

    // The first block of the break (the first bypassed one, or the first after reactivation) closes
    // every note; bypassed blocks carry those note-offs alone.
    EXPECT_TRUE (openNotes (breakBlock).empty()) << c.name;
    EXPECT_TRUE (openNotes (endBlock).empty()) << c.name;
    for (const auto& p : produced)
        if (p.block >= breakBlock && p.block < resumeBlock)
        {
            EXPECT_TRUE (p.block == breakBlock && p.status == 0x80) << c.name << ": block " << p.block << " status " << (int) p.status;
        }
}

INSTANTIATE_TEST_SUITE_P (
    AreasAndInterruptions, Bypass,
    ::testing::Values (Case { "Particle Lab, released while bypassed", Area::particleLab, Interruption::bypassReleasedInside },
                       Case { "Particle Lab, held across the bypass", Area::particleLab, Interruption::bypassStillHeld },
                       Case { "Particle Lab, deactivated", Area::particleLab, Interruption::deactivation },
                       Case { "Sound Waves, released while bypassed", Area::soundWaves, Interruption::bypassReleasedInside },
                       Case { "Sound Waves, held across the bypass", Area::soundWaves, Interruption::bypassStillHeld },
                       Case { "Sound Waves, deactivated", Area::soundWaves, Interruption::deactivation },
                       Case { "room 5, released while bypassed", Area::room, Interruption::bypassReleasedInside },
                       Case { "room 5, held across the bypass", Area::room, Interruption::bypassStillHeld },
                       Case { "room 5, deactivated", Area::room, Interruption::deactivation }),
    [] (const auto& info) { return "case" + std::to_string (info.index); });

// A take cannot hold a bypassed stretch: the bypass ends a recording where it stands and a replay
// with the live state back, and the take replays as recorded.
TEST_F (Bypass, EndsATakeRecordingOrReplay)
{
    processor->postTakeCommand (1);
    for (int b = 0; b < 20; ++b)
        run (b, false, {});
    ASSERT_EQ (processor->getTakeStatus().state.load(), TakeStatus::recording);
    run (20, true, {});
    EXPECT_EQ (processor->getTakeStatus().state.load(), TakeStatus::ready);
    EXPECT_EQ (processor->getTakeStatus().lengthSeconds.load(), 20.0 * blockSize / 48000.0);

    run (21, false, {});
    processor->postTakeCommand (2);
    run (22, false, {});
    ASSERT_EQ (processor->getTakeStatus().state.load(), TakeStatus::playing);
    run (23, true, {});
    EXPECT_EQ (processor->getTakeStatus().state.load(), TakeStatus::ready);
}
