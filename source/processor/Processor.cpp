#include "processor/Processor.h"

#include "processor/HostAutomationBridge.h"
#include "processor/ParameterLayout.h"
#include "processor/ScenePresets.h"
#include "processor/TakeParameters.h"
#include "parameters/ParameterIds.h"
#include "parameters/RegistrationOrder.h"
#include "state/LabProject.h"
#include "state/StateXml.h"
#include "state/WavePoseState.h"

#include <cmath>
#include <optional>
#include <unordered_map>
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
    takeParameters = takeParametersOf (registry);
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

struct Processor::LoadedState
{
    juce::MemoryBlock bytes;                // empty for a state too large to keep twice
    juce::ValueTree parameters;             // what replaces the parameter tree, copied at each use
    WavePoseSlots wavePoses {};
    juce::String take;
    std::array<juce::String, 3> poseNames;
    int gravityReference = 1;
    int scene = 0;
    LabProject project;
};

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

    bypassed = false;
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

void Processor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Nothing of the laboratory runs while bypassed. The first bypassed block closes every note the
    // plug-in opened, so that none hangs in a receiver or sounds on afterwards; the host's input is
    // not passed on, an instrument's MIDI output carrying only its own notes. A take cannot hold the
    // gap: its recording or replay ends here.
    buffer.clear();
    auto& midiOut = outputMidi[(size_t) spareMidi];
    midiOut.clear();
    if (! bypassed && buffer.getNumSamples() > 0)
    {
        bypassed = true;
        engine.beginBlock (midiOut);
        if (takeState == TakeStatus::playing)
            endTakeReplay (0);
        if (takeState == TakeStatus::recording)
            setTakeIdle (false);
        engine.silenceAll (0);
    }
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
        static const juce::Identifier paramType ("PARAM"), idKey ("id"), valueKey ("value");

        std::vector<const juce::RangedAudioParameter*> known;
        known.reserve ((size_t) all.size());
        for (const auto* parameter : all)
            if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
                known.push_back (ranged);

        // A state lists its parameters in the layout's order, so each is looked for after the last
        // one found first; a map, built at the first one out of place, finds the others.
        std::unordered_map<juce::String, size_t> byId;
        size_t next = 0;
        auto indexOf = [&] (const juce::String& id) -> std::optional<size_t>
        {
            if (next < known.size() && known[next]->getParameterID() == id)
                return next;
            if (byId.empty())
                for (size_t i = 0; i < known.size(); ++i)
                    byId.emplace (known[i]->getParameterID(), i);
            const auto found = byId.find (id);
            return found != byId.end() ? std::optional<size_t> (found->second) : std::nullopt;
        };

        // Taken out and put back in order: dropping many duplicates one by one from the middle would
        // cost the square of their number.
        std::vector<juce::ValueTree> children;
        children.reserve ((size_t) state.getNumChildren());
        for (const auto& child : state)
            children.push_back (child);
        state.removeAllChildren (nullptr);

        std::vector<bool> read (known.size(), false);
        for (auto& child : children)
        {
            if (const auto index = child.hasType (paramType) ? indexOf (child.getProperty (idKey).toString()) : std::nullopt)
            {
                if (read[*index])
                    continue;
                read[*index] = true;
                next = *index + 1;

                const auto& parameter = *known[*index];
                const auto& range = parameter.getNormalisableRange();
                const auto value = readFiniteNumber (child, valueKey);
                if (! value.has_value())
                    child.setProperty (valueKey, defaultOf (parameter), nullptr);
                else if (const auto inRange = std::clamp (*value, (double) range.start, (double) range.end); inRange != *value)
                    child.setProperty (valueKey, inRange, nullptr);
            }
            state.appendChild (child, nullptr);
        }

        for (size_t i = 0; i < known.size(); ++i)
            if (! read[i])
            {
                juce::ValueTree param (paramType);
                param.setProperty (idKey, known[i]->getParameterID(), nullptr).setProperty (valueKey, defaultOf (*known[i]), nullptr);
                state.appendChild (param, nullptr);
            }
    }
}

void Processor::setStateInformation (const void* data, int sizeInBytes)
{
    const juce::ScopedLock lock (stateLoadLock);
    const bool again = lastLoaded != nullptr && data != nullptr && sizeInBytes > 0 && ! lastLoaded->bytes.isEmpty()
                    && lastLoaded->bytes.matches (data, (size_t) sizeInBytes);
    if (! again)
    {
        auto state = readState (data, sizeInBytes);
        if (state == nullptr)
            return;
        lastLoaded = std::move (state);
    }
    applyState (*lastLoaded);
}

std::unique_ptr<Processor::LoadedState> Processor::readState (const void* data, int sizeInBytes)
{
    const auto xml = readStateXml (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return nullptr;

    auto state = std::make_unique<LoadedState>();
    constexpr int largestKept = 16 * 1024 * 1024;
    if (sizeInBytes <= largestKept)
        state->bytes.append (data, (size_t) sizeInBytes);

    // The parsed tree becomes the parameter tree itself once the other parts are taken out of it.
    auto loaded = juce::ValueTree::fromXml (*xml);
    state->scene = clampedProperty (loaded, "scene", 0, 0, SphereWorld::sceneCount - 1);
    const auto project = loaded.getChildWithName ("LAB_PROJECT");
    const auto wavePoses = loaded.getChildWithName ("WAVE_POSES");
    const auto take = loaded.getChildWithName ("PERFORMANCE_TAKE");
    for (const auto& child : { project, wavePoses, take })
        loaded.removeChild (child, nullptr);

    kinetara::readWavePoses (wavePoses, state->wavePoses);
    state->take = take.getProperty ("data").toString();
    for (size_t slot = 0; slot < state->poseNames.size(); ++slot)
        state->poseNames[slot] = loaded.getProperty ("poseName" + juce::String ((int) slot)).toString();
    state->gravityReference = clampedProperty (loaded, "gravityReference", 1, -1, (int) gravityReferences.size() - 1);
    state->project = readLabProject (project, state->scene);
    state->parameters = std::move (loaded);
    readParameterChildren (state->parameters, getParameters());
    return state;
}

void Processor::applyState (const LoadedState& state)
{
    {
        const juce::ScopedLock lock (poseLock);
        engine.placeWavePoses (state.wavePoses);
    }
    decodeTake (state.take);

    for (int slot = 0; slot < (int) poseNames.size(); ++slot)
        setPoseName (slot, state.poseNames[(size_t) slot]);

    parameters.replaceState (state.parameters.createCopy());

    // The scene and the reset go first, so that a block running between these steps resets the
    // world to the loaded scene before the project arrives; the project then always lands on it.
    gravityReference.store (state.gravityReference);
    scene.store (state.scene);
    resetRequest.store (true);

    engine.placeLabProject (state.project);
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
