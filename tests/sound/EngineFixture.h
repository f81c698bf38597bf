#pragma once

#include "processor/ParameterRegistry.h"
#include "parameters/RegistrationOrder.h"
#include "parameters/TestProcessor.h"
#include "sound/SoundEngine.h"

#include <gtest/gtest.h>

#include <memory>

namespace kinetara::test
{
// A sound engine bound to a full parameter tree, prepared at 48 kHz, driven block by block
// the way the processor drives it.
class EngineFixture : public ::testing::Test
{
protected:
    static constexpr double rate = 48000.0;

    EngineFixture()
    {
        for (const auto& id : registrationOrder())
            registry.registerAutomationParameter (id);
        registry.snapshotParameters();
        engine->bindParameters (registry.snapshot());
        prepare (rate);
    }

    void prepare (double sampleRate)
    {
        registry.snapshotParameters();
        engine->prepareToPlay (sampleRate, registry.handleOf ("quantize").get());
        midiOut.ensureSize (32768);
        buffer.setSize (2, 4096);
    }

    void set (const juce::String& id, float plainValue)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (host.tree.getParameter (id));
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        registry.snapshotParameters();
    }

    // One control step and render of n samples, with the host playing at bpm from position.
    void block (int n, double bpm = 0.0, double position = 0.0, bool reset = false, const juce::MidiBuffer& input = {})
    {
        TakeBlock context;
        context.position = position;
        context.quarterNotesPerSample = bpm / (60.0 * engine->sampleRate());
        context.samples = n;
        context.reset = reset ? 1 : 0;
        midiOut.clear();
        engine->beginBlock (midiOut);
        engine->prepareSubBlock (context, 0, true, {});
        buffer.setSize (2, n, false, false, true);
        buffer.clear();
        engine->renderSubBlock (buffer, input, 0, n, false);
    }

    TestProcessor host;
    ParameterRegistry registry { host.tree, (size_t) host.getParameters().size() };
    std::unique_ptr<SoundEngine> engine = std::make_unique<SoundEngine>();
    juce::MidiBuffer midiOut;
    juce::AudioBuffer<float> buffer;
};
} // namespace kinetara::test
