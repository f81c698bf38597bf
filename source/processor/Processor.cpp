#include "processor/Processor.h"

#include "editor/Editor.h"
#include "processor/HostAutomationBridge.h"
#include "parameters/ParameterLayout.h"
#include "parameters/RegistrationOrder.h"

#include <cmath>

namespace kinetara
{
namespace
{
    constexpr size_t midiBufferBytes = 32768;
}

juce::AudioProcessor::BusesProperties Processor::busLayout()
{
    return BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

Processor::Processor()
    : juce::AudioProcessor (busLayout()),
      parameters (*this, nullptr, "Kinetara", createParameterLayout()),
      registry (parameters, (size_t) getParameters().size())
{
    for (const auto& id : registrationOrder())
        registry.registerAutomationParameter (id);

    registry.snapshotParameters();
    hostAutomationBridge = std::make_unique<HostAutomationBridge> (*this, automation);
}

Processor::~Processor() = default;

int32_t Processor::queryIAudioProcessor (const Steinberg::TUID iid, void** obj)
{
    return hostAutomationBridge->query (iid, obj);
}

bool Processor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

void Processor::reset()
{
    resetRequest.store (true);
}

juce::AudioProcessorEditor* Processor::createEditor()
{
    return new Editor (*this);
}

void Processor::prepareToPlay (double sampleRate, int)
{
    registry.snapshotParameters();
    currentSampleRate = sampleRate;

    engine.prepareToPlay (sampleRate);

    lookahead = (int) std::ceil (0.5 * sampleRate);
    const auto* quantize = parameters.getRawParameterValue ("quantize");
    const int latency = (quantize != nullptr && quantize->load() >= 3.0f) ? lookahead : 0;
    wantedLatency.store (latency);
    if (latency != getLatencySamples())
        setLatencySamples (latency);

    for (auto& buffer : outputMidi)
    {
        buffer.clear();
        buffer.ensureSize (midiBufferBytes);
    }

    resetRequest.store (true);
}

Transport Processor::readTransport() const noexcept
{
    Transport t;
    auto* playHead = getPlayHead();
    if (playHead == nullptr)
        return t;

    const auto position = playHead->getPosition();
    if (! position.hasValue())
        return t;

    if (const auto signature = position->getTimeSignature())
        if (signature->numerator > 0 && signature->denominator > 0)
            t.quarterNotesPerBar = std::max (0.25, signature->numerator * 4.0 / signature->denominator);

    const auto ppq = position->getPpqPosition();
    const auto bpm = position->getBpm();
    if (! position->getIsPlaying() || ! ppq.hasValue() || ! std::isfinite (*ppq))
        return t;

    t.position = *ppq;
    if (bpm.hasValue() && std::isfinite (*bpm) && *bpm >= 20.0 && *bpm <= 400.0)
        t.quarterNotesPerSample = *bpm / (currentSampleRate * 60.0);

    if (const auto barStart = position->getPpqPositionOfLastBarStart())
        t.lastBarStart = *barStart;

    if (const auto bars = position->getBarCount())
        t.barCount = (double) *bars;
    else
        t.barCount = t.lastBarStart / t.quarterNotesPerBar;

    return t;
}

void Processor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    if (! buffer.hasBeenCleared())
        buffer.clear();

    // Requests stay waiting until a block that can carry them.
    if (numSamples == 0)
    {
        midi.clear();
        return;
    }

    auto& midiOut = outputMidi[(size_t) spareMidi];
    midiOut.clear();

    takeCommand.exchange (0);

    const int blockScene = scene.load();
    const bool resetTaken = resetRequest.exchange (false);
    transport = readTransport();
    drainedCount = commandFifo.drain (drainedCommands);

    registry.snapshotParameters();
    automation.buildLiveQueue();

    TakeBlock piece;
    piece.quarterNotesPerSample = transport.quarterNotesPerSample;
    piece.quarterNotesPerBar = transport.quarterNotesPerBar;
    piece.lastBarStart = transport.lastBarStart;
    piece.barCount = transport.barCount;
    piece.scene = blockScene;

    // One control step per piece between automation boundaries; the block's requests and
    // commands belong to its first piece only.
    automation.forEachPiece (automation.liveQueue(), 0, numSamples, [&] (int start, int end, bool first)
    {
        piece.position = transport.position + start * transport.quarterNotesPerSample;
        piece.samples = end - start;
        piece.reset = first && resetTaken ? 1 : 0;
        piece.continued = first ? 0 : 1;

        const auto commands = first ? std::span<const UiCommand> (drainedCommands.data(), (size_t) drainedCount)
                                    : std::span<const UiCommand> {};
        engine.prepareSubBlock (piece, start, first, commands);
        engine.renderSubBlock (buffer, midi, midiOut, start, end - start, false);
    });

    if (engine.sceneDirty)
        engine.publishSnapshot();

    midi.swapWith (midiOut);
    spareMidi ^= 1;
}

void Processor::handleAsyncUpdate()
{
    const int latency = wantedLatency.load();
    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

void Processor::getStateInformation (juce::MemoryBlock& destination)
{
    if (const auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destination);
}

void Processor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return;

    parameters.replaceState (juce::ValueTree::fromXml (*xml));
    resetRequest.store (true);
}
} // namespace kinetara

// The adapter's creation entry point: one processor per plug-in instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new kinetara::Processor();
}
