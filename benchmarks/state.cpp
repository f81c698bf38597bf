// The host's state calls with the plug-in's own full state: parameters away from their defaults, a
// Particle Lab project with barriers and three poses, Wave Tank poses, pose names and a 60 s take.
// "restoreSame" loads the state the instance just gave, again and again (what a validator does once
// per parameter); "restoreJustRead" loads each time a state just read after one parameter moved,
// so that only the take is what the instance holds already; "restoreChanged" alternates between
// two states that differ in every part; "save" is getStateInformation.
#include "processor/Processor.h"
#include "parameters/ParameterIds.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace kinetara;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

class StateSource
{
public:
    // variant 0 or 1: two states that differ in every parameter they set, every part and the take.
    explicit StateSource (int variant)
    {
        p->prepareToPlay (rate, blockSize);
        block();

        const float shift = (float) variant;
        stroke ({ -1.5f, -0.5f + 0.3f * shift, -0.5f, -0.2f, 0.5f, -0.4f }, 0);
        stroke ({ -1.0f, 1.0f, 1.0f, 1.2f - 0.4f * shift }, 0);
        for (int slot = 0; slot < 3; ++slot)
        {
            p->setParameterById ("poseSlot", (float) slot);
            block();
            send (UiCommandType::dropSphere);
            send (UiCommandType::storePose);
        }
        p->setParameterById ("lab", 1.0f);
        block();
        stroke ({ -1.0f, -0.6f + 0.2f * shift, 1.0f, -0.6f }, 1);
        for (int slot = 0; slot < 3; ++slot)
        {
            p->setParameterById ("poseSlot", (float) slot);
            block();
            send (UiCommandType::storePose);
        }
        p->setParameterById ("lab", 0.0f);
        p->setPoseName (0, variant == 0 ? "first" : "erste");
        p->setPoseName (2, variant == 0 ? "third pose" : "dritte");

        // Every parameter a step away from its default, the other way in the other variant.
        for (auto* parameter : p->getParameters())
        {
            const float d = parameter->getDefaultValue();
            const float step = variant == 0 ? 0.1f : 0.2f;
            parameter->setValueNotifyingHost (d + step <= 1.0f ? d + step : d - step);
        }
        p->setParameterById ("lab", 0.0f);
        p->setParameterById ("soundWavesActive", 0.0f);
        p->setParameterById ("workshopActive", 0.0f);
        p->setParameterById ("midi", 1.0f);
        block();

        // A 60 s take with a note every half second and a parameter change every second.
        p->postTakeCommand (1);
        const int blocks = (int) (60.0 * rate / blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer in;
            if (b % 47 == 0)
                in.addEvent (juce::MidiMessage::noteOn (1, 48 + (b / 47) % 24 + variant, (juce::uint8) 100), 0);
            if (b % 94 == 0)
                p->setParameterById ("gravity", 2.0f + (float) ((b / 94) % 10) + shift);
            block (&in);
        }
        p->postTakeCommand (3);
        block();

        p->getStateInformation (state);
    }

    void block (juce::MidiBuffer* in = nullptr)
    {
        juce::MidiBuffer none;
        p->processBlock (buffer, in != nullptr ? *in : none);
    }

    void send (int type)
    {
        UiCommand c;
        c.type = type;
        p->postUiCommand (c);
        block();
    }

    void stroke (std::initializer_list<float> xy, int kind)
    {
        const std::vector<float> points (xy);
        p->postStroke (points.data(), (int) points.size() / 2, kind);
        block();
    }

    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<Processor> p = std::make_unique<Processor>();
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MemoryBlock state;
};

StateSource& source (int variant)
{
    static StateSource a (0), b (1);
    return variant == 0 ? a : b;
}

void load (Processor& processor, const juce::MemoryBlock& state)
{
    processor.setStateInformation (state.getData(), (int) state.getSize());
}

void restoreSame (benchmark::State& bench)
{
    auto& s = source (0);
    load (*s.p, s.state);
    s.block();
    juce::MemoryBlock read;
    s.p->getStateInformation (read);

    for (auto _ : bench)
        load (*s.p, read);

    bench.counters["bytes"] = (double) read.getSize();
}

void restoreJustRead (benchmark::State& bench)
{
    auto& s = source (0);
    load (*s.p, s.state);
    s.block();
    auto* moved = s.p->getParameters()[7];
    int step = 0;

    for (auto _ : bench)
    {
        bench.PauseTiming();
        moved->setValueNotifyingHost ((float) (++step % 2));
        juce::MemoryBlock read;
        s.p->getStateInformation (read);
        bench.ResumeTiming();
        load (*s.p, read);
    }
}

void restoreChanged (benchmark::State& bench)
{
    auto& s = source (0);
    const auto& other = source (1).state;
    bool flip = false;

    for (auto _ : bench)
    {
        load (*s.p, flip ? s.state : other);
        flip = ! flip;
    }
    load (*s.p, s.state);
    bench.counters["bytes"] = (double) other.getSize();
}

void save (benchmark::State& bench)
{
    auto& s = source (0);
    load (*s.p, s.state);
    s.block();

    for (auto _ : bench)
    {
        juce::MemoryBlock out;
        s.p->getStateInformation (out);
        benchmark::DoNotOptimize (out.getData());
    }
}
} // namespace

BENCHMARK (restoreSame)->Unit (benchmark::kMillisecond);
BENCHMARK (restoreJustRead)->Unit (benchmark::kMillisecond);
BENCHMARK (restoreChanged)->Unit (benchmark::kMillisecond);
BENCHMARK (save)->Unit (benchmark::kMillisecond);
