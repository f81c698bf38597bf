#include "processor/Processor.h"

#include "processor/HostAutomationBridge.h"
#include "processor/ParameterLayout.h"
#include "processor/ScenePresets.h"
#include "parameters/ParameterIds.h"
#include "parameters/RegistrationOrder.h"
#include "state/LabProject.h"
#include "state/StateXml.h"
#include "state/WavePoseState.h"

#include <cmath>
#include <map>
#include <set>
#include <vector>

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
    engine.bindParameters (registry.snapshot());
    engine.bindCommandParameters (registry.snapshot());
    hostAutomationBridge = std::make_unique<HostAutomationBridge> (*this, automation);

    take = std::make_unique<TakeRecording>();
    reserveTakeLimits (take->take);
    take->take.lastValues.assign (registry.count(), 0.0f);
    liveBackup = std::make_unique<SceneSnapshot>();
    liveBackupRing = std::make_unique<WorldHistory>();
    SoundEngine::reserveSnapshot (*take->start, currentSampleRate, engine.lookaheadSamples());
    SoundEngine::reserveSnapshot (*liveBackup, currentSampleRate, engine.lookaheadSamples());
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
    // A host is not ready for an exception here: an editor that cannot be built is no editor,
    // and the instance plays on without a window.
    try
    {
        return makeEditor().release();
    }
    catch (...)
    {
        return nullptr;
    }
}

void Processor::prepareToPlay (double sampleRate, int)
{
    // A running take stops where it is; the reset below replaces what a replay would restore.
    if (takeState == TakeStatus::recording || takeState == TakeStatus::playing)
        setTakeIdle (false);
    replayResetCarry = false;
    replayEndPending = false;

    registry.snapshotParameters();
    currentSampleRate = sampleRate;

    const auto* quantize = parameters.getRawParameterValue ("quantize");
    engine.prepareToPlay (sampleRate, quantize != nullptr ? quantize->load() : 0.0f);

    lookahead = engine.lookaheadSamples();
    const int latency = engine.wantedLatencySamples();
    wantedLatency.store (latency);
    if (latency != getLatencySamples())
        setLatencySamples (latency);

    for (auto& buffer : outputMidi)
    {
        buffer.clear();
        buffer.ensureSize (midiBufferBytes);
    }

    // Captures at this rate copy into the snapshots without allocating.
    snapshotRate.store (sampleRate);
    snapshotLookahead.store (lookahead);
    SoundEngine::reserveSnapshot (*liveBackup, sampleRate, lookahead);
    {
        const juce::ScopedLock lock (takeLock);
        SoundEngine::reserveSnapshot (*take->start, sampleRate, lookahead);
        if (pendingTake != nullptr)
            SoundEngine::reserveSnapshot (*pendingTake->start, sampleRate, lookahead);
    }
    takeStatus.rateMatches.store (take->rate == 0.0 || take->rate == sampleRate);

    resetRequest.store (true);
}

Transport Processor::readTransport() const noexcept
{
    // Without a playing host that reports both tempo and position, the engine runs on no clock.
    Transport t;
    auto* playHead = getPlayHead();
    if (playHead == nullptr)
        return t;

    const auto position = playHead->getPosition();
    if (! position.hasValue())
        return t;

    const auto ppq = position->getPpqPosition();
    const auto bpm = position->getBpm();
    if (! position->getIsPlaying() || ! ppq.hasValue() || ! bpm.hasValue())
        return t;

    if (const auto signature = position->getTimeSignature())
        if (signature->denominator != 0)
            t.quarterNotesPerBar = std::max (0.25, signature->numerator * 4.0 / signature->denominator);

    if (const auto barStart = position->getPpqPositionOfLastBarStart())
        t.lastBarStart = *barStart;

    t.position = *ppq;

    if (const auto bars = position->getBarCount())
        t.barCount = (double) *bars;
    else
        t.barCount = t.lastBarStart / t.quarterNotesPerBar;

    // A tempo outside 20 to 400 BPM, or a position that is not finite, counts as a stopped host.
    if (std::isfinite (*bpm) && *bpm >= 20.0 && *bpm <= 400.0 && std::isfinite (*ppq))
        t.quarterNotesPerSample = *bpm / (60.0 * currentSampleRate);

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
    engine.beginBlock (midiOut);

    // A loaded take, any take command and a take used up at the last block's end each end a
    // replay before anything else of this block.
    const int command = takeCommand.exchange (0);
    const bool takeReplaced = takePending.load (std::memory_order_acquire) && takeLock.tryEnter();
    if (takeState == TakeStatus::playing && (command != 0 || replayEndPending || takeReplaced))
        endTakeReplay (0);
    replayEndPending = false;
    if (takeReplaced)
    {
        swapInLoadedTake();
        takeLock.exit();
    }
    applyTakeCommand (command);

    // The state loader writes the scene before it raises the reset, so a reset taken here always
    // comes with its scene.
    bool resetTaken = resetRequest.exchange (false);
    blockScene = scene.load();
    transport = readTransport();
    drainedCount = commandFifo.drain (drainedCommands);

    // A replay ignores the host's input and the editor's commands; a reset waits for the first
    // live block.
    int liveStart = 0;
    if (takeState == TakeStatus::playing)
    {
        replayResetCarry = replayResetCarry || resetTaken;
        resetTaken = false;
        drainedCount = 0;
        liveStart = replayTake (buffer, midi);
    }

    if (liveStart < numSamples)
    {
        const bool reset = resetTaken || replayResetCarry;
        replayResetCarry = false;
        renderLive (buffer, midi, liveStart, reset);
    }

    if (engine.changes().projectDirty && takeState != TakeStatus::playing)
        engine.publishLabProject();

    if (engine.changes().sceneDirty)
        engine.publishSnapshot();

    midi.swapWith (midiOut);
    spareMidi ^= 1;
}

void Processor::renderLive (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int start, bool reset) noexcept
{
    const int numSamples = buffer.getNumSamples();
    registry.snapshotParameters();
    automation.buildLiveQueue();

    TakeBlock piece;
    piece.position = transport.position;
    piece.quarterNotesPerSample = transport.quarterNotesPerSample;
    piece.quarterNotesPerBar = transport.quarterNotesPerBar;
    piece.lastBarStart = transport.lastBarStart;
    piece.barCount = transport.barCount;
    piece.scene = blockScene;

    if (takeState == TakeStatus::recording)
    {
        auto context = piece;
        context.samples = numSamples;
        context.reset = reset ? 1 : 0;
        if (! recordTakeBlock (context, midi))
            setTakeIdle (true);
    }

    // One control step per piece between automation boundaries; the block's requests and
    // commands belong to its first piece only.
    automation.forEachPiece (automation.liveQueue(), start, numSamples, [&] (int from, int to, bool first)
    {
        piece.position = transport.position + from * transport.quarterNotesPerSample;
        piece.samples = to - from;
        piece.reset = first && reset ? 1 : 0;
        piece.continued = first ? 0 : 1;

        const auto commands = first ? std::span<const UiCommand> (drainedCommands.data(), (size_t) drainedCount)
                                    : std::span<const UiCommand> {};
        engine.prepareSubBlock (piece, from, first, commands);
        if (engine.takeLatencyChange() && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            triggerAsyncUpdate();
        engine.renderSubBlock (buffer, midi, from, to - from, false);
    });
}

void Processor::updateLatency()
{
    const auto* quantize = parameters.getRawParameterValue ("quantize");
    const int latency = quantize != nullptr && quantize->load() >= 3.0f ? lookahead : 0;
    wantedLatency.store (latency);
    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

void Processor::handleAsyncUpdate()
{
    freeRetiredTake();

    const int latency = engine.wantedLatencySamples();
    wantedLatency.store (latency);
    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

void Processor::getStateInformation (juce::MemoryBlock& destination)
{
    auto state = parameters.copyState();
    state.setProperty ("scene", scene.load(), nullptr);
    state.setProperty ("gravityReference", gravityReference.load(), nullptr);
    {
        const juce::ScopedLock lock (poseLock);
        for (size_t i = 0; i < poseNames.size(); ++i)
            state.setProperty ("poseName" + juce::String ((int) i), poseNames[i], nullptr);
    }

    auto project = std::make_unique<LabProject>();
    engine.copyLabProject (*project);
    if (project->scene == scene.load())
        state.appendChild (writeLabProject (*project), nullptr);

    if (auto waves = writeWavePoses(); waves.getNumChildren() > 0)
        state.appendChild (waves, nullptr);

    if (const auto text = encodeTake(); text.isNotEmpty())
    {
        juce::ValueTree child ("PERFORMANCE_TAKE");
        child.setProperty ("data", text, nullptr);
        state.appendChild (child, nullptr);
    }

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destination);
}

juce::ValueTree Processor::writeWavePoses() const
{
    auto slots = std::make_unique<WavePoseSlots>();
    {
        const juce::ScopedLock lock (poseLock);
        engine.readWavePoses (*slots);
    }
    return kinetara::writeWavePoses (*slots);
}

void Processor::readWavePoses (const juce::ValueTree& tree)
{
    // Decoded apart, then handed to the audio thread whole at its next block.
    auto slots = std::make_unique<WavePoseSlots>();
    kinetara::readWavePoses (tree, *slots);
    const juce::ScopedLock lock (poseLock);
    engine.placeWavePoses (*slots);
}

namespace
{
    int clampedProperty (const juce::ValueTree& tree, const juce::Identifier& name, int fallback, int low, int high)
    {
        const double value = readNumber (tree, name, fallback);
        return std::isfinite (value) ? (int) std::clamp (value, (double) low, (double) high) : fallback;
    }

    float defaultOf (const juce::RangedAudioParameter& parameter)
    {
        return parameter.convertFrom0to1 (parameter.getDefaultValue());
    }

    // Each known parameter is read from its first PARAM, and its value made one the parameter can
    // hold: a value that is not a finite number loads the default, one outside the range its nearest
    // end. Later PARAMs of a known ID are dropped; states saved before a parameter existed load it at
    // its default. Other children stay as they are.
    void readParameterChildren (juce::ValueTree& state, const juce::Array<juce::AudioProcessorParameter*>& all)
    {
        std::map<juce::String, const juce::RangedAudioParameter*> known;
        for (const auto* parameter : all)
            if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
                known.emplace (ranged->getParameterID(), ranged);

        // Taken out and put back in order: dropping many duplicates one by one from the middle would
        // cost the square of their number.
        std::vector<juce::ValueTree> children;
        children.reserve ((size_t) state.getNumChildren());
        for (const auto& child : state)
            children.push_back (child);
        state.removeAllChildren (nullptr);

        std::set<juce::String> read;
        for (auto& child : children)
        {
            const auto found = child.hasType ("PARAM") ? known.find (child.getProperty ("id").toString()) : known.end();
            if (found != known.end())
            {
                if (! read.insert (found->first).second)
                    continue;

                const auto& parameter = *found->second;
                const auto& range = parameter.getNormalisableRange();
                const auto value = readFiniteNumber (child, "value");
                if (! value.has_value())
                    child.setProperty ("value", defaultOf (parameter), nullptr);
                else if (const auto inRange = std::clamp (*value, (double) range.start, (double) range.end); inRange != *value)
                    child.setProperty ("value", inRange, nullptr);
            }
            state.appendChild (child, nullptr);
        }

        for (const auto* parameter : all)
            if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter); ranged != nullptr && read.count (ranged->getParameterID()) == 0)
            {
                juce::ValueTree param ("PARAM");
                param.setProperty ("id", ranged->getParameterID(), nullptr).setProperty ("value", defaultOf (*ranged), nullptr);
                state.appendChild (param, nullptr);
            }
    }
}

void Processor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = readStateXml (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return;

    const auto loaded = juce::ValueTree::fromXml (*xml);
    const int loadedScene = clampedProperty (loaded, "scene", 0, 0, SphereWorld::sceneCount - 1);

    auto copy = loaded.createCopy();
    for (const auto* child : { "LAB_PROJECT", "WAVE_POSES", "PERFORMANCE_TAKE" })
        copy.removeChild (copy.getChildWithName (child), nullptr);

    readWavePoses (loaded.getChildWithName ("WAVE_POSES"));
    decodeTake (loaded.getChildWithName ("PERFORMANCE_TAKE").getProperty ("data").toString());

    for (int slot = 0; slot < (int) poseNames.size(); ++slot)
        setPoseName (slot, loaded.getProperty ("poseName" + juce::String (slot)).toString());

    readParameterChildren (copy, getParameters());
    parameters.replaceState (copy);

    // The scene and the reset go first, so that a block running between these steps resets the
    // world to the loaded scene before the project arrives; the project then always lands on it.
    gravityReference.store (clampedProperty (loaded, "gravityReference", 1, -1, (int) gravityReferences.size() - 1));
    scene.store (loadedScene);
    resetRequest.store (true);

    auto project = std::make_unique<LabProject> (readLabProject (loaded.getChildWithName ("LAB_PROJECT"), loadedScene));
    engine.placeLabProject (*project);
}

// ---- Message-thread services ----

void Processor::setParameterById (const juce::String& id, float plainValue)
{
    auto* parameter = parameters.getParameter (id);
    // A non-finite value would poison the parameter and everything that reads it.
    if (parameter == nullptr || ! std::isfinite (plainValue))
        return;

    // Compare what the parameter would hold after snapping, so an unchanged value sends nothing.
    const float normalised = parameter->convertTo0to1 (plainValue);
    const float effective = parameter->convertTo0to1 (parameter->convertFrom0to1 (normalised));
    const float current = parameter->getValue();
    if (effective == current && ! std::isnan (current))
        return;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
}

void Processor::loadScene (int sceneIndex)
{
    const auto choice = sceneChoice (sceneIndex);
    if (choice.writes.empty())
        return;

    if (choice.gravityReference.has_value())
        gravityReference.store (*choice.gravityReference);
    for (const auto& write : choice.writes)
        setParameterById (registeredParameterIds[write.parameter], write.value);

    // The values are in place before the audio thread takes the reset and rebuilds the scene.
    scene.store (sceneIndex);
    resetRequest.store (true);
}

void Processor::setGravityReference (int reference)
{
    if (reference > (int) gravityReferences.size() - 1)
        return;

    gravityReference.store (reference < 0 ? -1 : reference);
    if (reference < 0)
        return;

    setParameterById ("gravity", gravityReferences[(size_t) reference].gravity);
    resetGravityDirection();
}

void Processor::resetGravityDirection()
{
    setParameterById ("gravitySpin", 0.0f);
    setParameterById ("gravitySync", 0.0f);
    setParameterById ("angle", 0.0f);
}

juce::String Processor::getPoseDisplayName (int slot) const
{
    if (slot < 0 || slot >= (int) poseNames.size())
        return {};

    const juce::ScopedLock lock (poseLock);
    const juce::String letter = juce::String::charToString ((juce::juce_wchar) ('A' + slot));
    const auto& name = poseNames[(size_t) slot];
    return name.isEmpty() ? letter : letter + "  " + name;
}

void Processor::setPoseName (int slot, const juce::String& name)
{
    if (slot < 0 || slot >= (int) poseNames.size())
        return;

    const auto cleaned = name.replaceCharacters ("\r\n\t", "   ").trim().substring (0, 24);
    const juce::ScopedLock lock (poseLock);
    poseNames[(size_t) slot] = cleaned;
}
} // namespace kinetara

// The adapter's creation entry point: one processor per plug-in instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new kinetara::Processor();
}
