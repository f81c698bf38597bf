#include "parameters/RegistrationOrder.h"
#include "parameters/RoomChoice.h"
#include "processor/Processor.h"
#include "support/FixedPlayHead.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace kinetara;

// Every MIDI event the plug-in hands the host lies inside the block it comes with, in time
// order, whatever the block size: in every laboratory, in busy rooms, with events held for the
// beat grid and arpeggio notes waiting in their queues.
namespace
{
struct Laboratory
{
    const char* name;
    std::function<void (Processor&)> enter;
    bool sendsMidi;   // Sound Waves plays no MIDI notes
};

void chooseRoom (Processor& p, int room)
{
    p.setParameterById ("workshopActive", 1.0f);
    const auto choice = roomChoiceWrites (room);
    for (int i = 0; i < choice.count; ++i)
        p.setParameterById (registeredParameterIds[(size_t) choice.writes[(size_t) i].parameter],
                            choice.writes[(size_t) i].value);
}

Laboratory room (const char* name, int index)
{
    return { name, [index] (Processor& p) { chooseRoom (p, index); }, true };
}

const Laboratory laboratories[] {
    { "Particle Lab", [] (Processor& p) { p.setParameterById ("glassArpeggio", 1.0f); }, true },
    { "Wave Tank", [] (Processor& p)
      {
          // The water kinds send no MIDI until given a channel.
          p.setParameterById ("lab", 1.0f);
          for (const char* id : { "evtDropChannel", "evtReflectChannel", "evtOverlapChannel" })
              p.setParameterById (id, 1.0f);
      }, true },
    { "Sound Waves", [] (Processor& p) { p.setParameterById ("soundWavesActive", 1.0f); }, false },
    room ("Experiments, room 0", 0),
    room ("Experiments, room 9", 9),
    room ("Experiments, room 19", 19),
    room ("Experiments, room 31", 31),
    room ("Experiments, room 8", 8),
    room ("Experiments, room 40", 40),
};

struct Grid
{
    const char* name;
    float quantize;
    bool hostPlaying;   // a stopped host holds every event of a Nearest grid for the lookahead
};

const Grid grids[] { { "Free", 0.0f, true }, { "Next 1/16", 1.0f, true }, { "Nearest 1/8 triplet", 4.0f, true },
                     { "Nearest 1/16, stopped", 3.0f, false } };

struct Outcome
{
    int events = 0;
    juce::String fault;   // the first event outside its block or out of order
};

// Four seconds of a host at 120 BPM in blocks of `size`, four notes in, each block checked.
Outcome play (const Laboratory& lab, const Grid& grid, int size)
{
    constexpr double rate = 48000.0;
    constexpr int total = 192000;
    auto p = std::make_unique<Processor>();
    p->prepareToPlay (rate, size);
    lab.enter (*p);
    p->setParameterById ("quantize", grid.quantize);

    test::FixedPlayHead head;
    head.info.setIsPlaying (grid.hostPlaying);
    head.info.setBpm (120.0);
    p->setPlayHead (&head);

    Outcome outcome;
    juce::AudioBuffer<float> buffer (2, size);
    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += size)
    {
        const int n = std::min (size, total - start);
        midi.clear();
        for (const int note : { 0, 1, 2, 3 })
        {
            const int on = 5000 + note * 42023;
            if (on >= start && on < start + n)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + 7 * note, (juce::uint8) 100), on - start);
            if (on + 9000 >= start && on + 9000 < start + n)
                midi.addEvent (juce::MidiMessage::noteOff (1, 48 + 7 * note), on + 9000 - start);
        }
        head.info.setTimeInSamples (start);
        head.info.setPpqPosition (start * 120.0 / (60.0 * rate));
        buffer.setSize (2, n, false, false, true);
        p->processBlock (buffer, midi);

        int previous = 0;
        for (const auto m : midi)
        {
            ++outcome.events;
            if (outcome.fault.isEmpty() && (m.samplePosition < previous || m.samplePosition >= n))
                outcome.fault = "an event at " + juce::String (m.samplePosition) + " after one at " + juce::String (previous)
                              + " in the block of " + juce::String (n) + " from sample " + juce::String (start);
            previous = std::max (previous, m.samplePosition);
        }
    }
    p->setPlayHead (nullptr);
    return outcome;
}

// The fixture's JUCE machinery; each run makes its own processor, prepared for its block size.
class MidiOutputBlocks : public test::ProcessorFixture, public ::testing::WithParamInterface<int>
{
    void SetUp() override {}
};
} // namespace

TEST_P (MidiOutputBlocks, EveryEventInsideItsBlockInTimeOrder)
{
    const int size = GetParam();
    for (const auto& lab : laboratories)
        for (const auto& grid : grids)
        {
            const auto outcome = play (lab, grid, size);
            const auto row = std::string (lab.name) + ", " + grid.name + ", blocks of " + std::to_string (size);
            EXPECT_TRUE (outcome.fault.isEmpty()) << row << ": " << outcome.fault;
            if (lab.sendsMidi)
            {
                EXPECT_GT (outcome.events, 0) << row << ": no MIDI to check";
            }
            std::printf ("%-24s %-22s %5d  %4d events\n", lab.name, grid.name, size, outcome.events);
        }
}

INSTANTIATE_TEST_SUITE_P (BlockSizes, MidiOutputBlocks, ::testing::Values (1, 7, 64, 333, 512, 4096, 8192));
