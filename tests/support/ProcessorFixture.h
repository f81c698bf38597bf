#pragma once

#include "core/UiCommand.h"
#include "processor/Processor.h"

#include <gtest/gtest.h>

#include <memory>

namespace kinetara::test
{
// A processor prepared at 48 kHz with 512-sample blocks, as a host prepares it, with JUCE's
// message machinery alive for the whole suite (parameter trees and listeners need it).
class ProcessorFixture : public ::testing::Test
{
public:
    static void SetUpTestSuite() { juceInit = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    static void TearDownTestSuite() { juceInit.reset(); }

    void SetUp() override { processor = makeProcessor(); }
    void TearDown() override { processor.reset(); }

    static std::unique_ptr<Processor> makeProcessor()
    {
        auto p = std::make_unique<Processor>();
        p->prepareToPlay (48000.0, 512);
        return p;
    }

    // One host block of the given length on the fixture's processor (or another one).
    void block (int samples = 32, juce::MidiBuffer* midiIn = nullptr) { block (*processor, samples, midiIn); }

    void block (Processor& p, int samples = 32, juce::MidiBuffer* midiIn = nullptr)
    {
        juce::MidiBuffer local;
        buffer.setSize (2, samples, false, false, true);
        p.processBlock (buffer, midiIn != nullptr ? *midiIn : local);
    }

    // Posts one command, which must find room in the FIFO.
    void post (int type, float x = 0, float y = 0, int code = 0, float x2 = 0, float y2 = 0)
    {
        UiCommand c;
        c.type = type;
        c.x = x;
        c.y = y;
        c.code = code;
        c.x2 = x2;
        c.y2 = y2;
        ASSERT_TRUE (processor->postUiCommand (c));
    }

    // Posts one command and runs the one-sample block that applies it.
    void send (int type, float x = 0, float y = 0, int code = 0, float x2 = 0, float y2 = 0)
    {
        post (type, x, y, code, x2, y2);
        block (1);
    }

    float value (const char* id) const { return processor->getParameterTree().getRawParameterValue (id)->load(); }
    const SoundEngine& engine() const { return processor->getSoundEngine(); }

    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInit;
    std::unique_ptr<Processor> processor;
    juce::AudioBuffer<float> buffer { 2, 512 };
};
} // namespace kinetara::test
