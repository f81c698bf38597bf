/*
 * Checks how the processor turns the host's play head into its musical clock, and what latency it
 * reports. The fixture lends the processor a head that is playing at position 8.5 and 120 bpm. The
 * clock tests edit that head in place and call readTransport again, with no audio block in
 * between.
 */
#include "processor/Processor.h"
#include "support/FixedPlayHead.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

using namespace kinetara;

namespace
{
class HostTransport : public test::ProcessorFixture
{
protected:
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        processor->setPlayHead (&head);
        head.info.setIsPlaying (true);
        head.info.setPpqPosition (8.5);
        head.info.setBpm (120.0);
    }

    void TearDown() override
    {
        // The processor holds only a pointer to head, so it is detached before the base fixture
        // tears down.
        processor->setPlayHead (nullptr);
        ProcessorFixture::TearDown();
    }

    test::FixedPlayHead head;
};
} // namespace

TEST_F (HostTransport, TempoOutsideTwentyToFourHundredCountsAsAStoppedClock)
{
    struct Case
    {
        double bpm;
        bool running;
    };
    for (const auto c : { Case { 19.9, false }, Case { 20.0, true }, Case { 120.0, true }, Case { 400.0, true },
                          Case { 400.1, false }, Case { std::numeric_limits<double>::infinity(), false } })
    {
        head.info.setBpm (c.bpm);
        const auto t = processor->readTransport();
        // A tempo out of range stops the rate but keeps the host's position, unlike a stopped
        // host, which resets both.
        EXPECT_DOUBLE_EQ (t.position, 8.5) << c.bpm;
        if (c.running)
            EXPECT_DOUBLE_EQ (t.quarterNotesPerSample, c.bpm / (60.0 * 48000.0)) << c.bpm;
        else
            EXPECT_EQ (t.quarterNotesPerSample, 0.0) << c.bpm;
    }
}

TEST_F (HostTransport, AStoppedHostOrAMissingTempoGivesTheDefaults)
{
    // 6/8 would give 3 quarter notes per bar, so the 4.0 expected below can only be the default.
    head.info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 6, 8 });
    head.info.setIsPlaying (false);
    auto t = processor->readTransport();
    EXPECT_EQ (t.position, 0.0);
    EXPECT_EQ (t.quarterNotesPerSample, 0.0);
    EXPECT_EQ (t.quarterNotesPerBar, 4.0);

    head.info.setIsPlaying (true);
    head.info.setBpm ({});
    t = processor->readTransport();
    EXPECT_EQ (t.position, 0.0);
    EXPECT_EQ (t.quarterNotesPerBar, 4.0);
}

TEST_F (HostTransport, TimeSignaturesGiveBeatsPerBar)
{
    head.info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 6, 8 });
    head.info.setPpqPositionOfLastBarStart (6.0);
    auto t = processor->readTransport();
    // 6 beats of an eighth are 6 * 4 / 8 = 3 quarter notes, and a bar start at 6.0 is then 6 / 3 =
    // 2 bars in.
    EXPECT_DOUBLE_EQ (t.quarterNotesPerBar, 3.0);
    EXPECT_DOUBLE_EQ (t.lastBarStart, 6.0);
    EXPECT_DOUBLE_EQ (t.barCount, 2.0);

    head.info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 1, 16 });
    t = processor->readTransport();
    EXPECT_DOUBLE_EQ (t.quarterNotesPerBar, 0.25);
}

TEST_F (HostTransport, PrepareWithNearestQuantiseReportsHalfASecondOfLatency)
{
    auto* quantize = processor->getParameterTree().getParameter ("quantize");
    quantize->setValueNotifyingHost (quantize->convertTo0to1 (3.0f));
    // The latency is read after prepareToPlay, which knows the sample rate: 44100 / 2 = 22050.
    processor->prepareToPlay (44100.0, 512);
    EXPECT_EQ (processor->getLatencySamples(), 22050);

    quantize->setValueNotifyingHost (quantize->convertTo0to1 (1.0f));
    processor->prepareToPlay (44100.0, 512);
    EXPECT_EQ (processor->getLatencySamples(), 0);
}
