#include "HostSession.h"

#include "../common/CommandLine.h"
#include "state/StateXml.h"

#include <algorithm>
#include <chrono>
#include <string_view>

namespace kinetara::host
{
namespace
{
    // The VST3 adapter names each parameter by a 31-bit hash of its string ID.
    juce::String vst3IdFor (const juce::String& id)
    {
        const auto hash = static_cast<juce::uint32> (id.hashCode()) & 0x7fffffffu;
        return juce::String (hash);
    }

    // The guard the plug-in itself reads host data through: JUCE 7's parser never returns on some
    // processing instructions.
    std::unique_ptr<juce::XmlElement> xmlFromBinary (const juce::MemoryBlock& block)
    {
        return readStateXml (block.getData(), (int) block.getSize());
    }

    juce::MemoryBlock componentState (const juce::XmlElement& wrapper)
    {
        juce::MemoryBlock component;
        if (auto* child = wrapper.getChildByName ("IComponent"))
            if (! component.fromBase64Encoding (child->getAllSubText()))
                component.reset();
        return component;
    }

    // A hosted VST3 plug-in's state is the host's wrapper around the component's own state
    // (here JUCE's binary XML of the parameter tree) and the controller's.
    std::unique_ptr<juce::XmlElement> stateXml (const juce::MemoryBlock& hostState)
    {
        const auto wrapper = xmlFromBinary (hostState);
        return wrapper == nullptr ? nullptr : xmlFromBinary (componentState (*wrapper));
    }

    juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostState, const juce::XmlElement& componentXml)
    {
        auto wrapper = xmlFromBinary (hostState);
        juce::MemoryBlock component, result;
        juce::AudioProcessor::copyXmlToBinary (componentXml, component);
        if (wrapper != nullptr)
            if (auto* child = wrapper->getChildByName ("IComponent"))
            {
                child->deleteAllTextElements();
                child->addTextElement (component.toBase64Encoding());
                juce::AudioProcessor::copyXmlToBinary (*wrapper, result);
            }
        return result;
    }

    class PlayingHead final : public juce::AudioPlayHead
    {
    public:
        double tempo = 0.0;
        double sampleRate = 48000.0;
        juce::int64 samplePosition = 0;

        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            if (tempo <= 0.0)
                return info;

            const double seconds = (double) samplePosition / sampleRate;
            const double ppq = seconds * tempo / 60.0;
            info.setIsPlaying (true);
            info.setBpm (tempo);
            info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
            info.setTimeInSamples (samplePosition);
            info.setTimeInSeconds (seconds);
            info.setPpqPosition (ppq);
            info.setPpqPositionOfLastBarStart (std::floor (ppq / 4.0) * 4.0);
            info.setBarCount ((juce::int64) std::floor (ppq / 4.0));
            return info;
        }
    };
}

std::unique_ptr<HostSession> HostSession::load (const juce::File& bundle, double sampleRate, int blockSize,
                                                juce::String& error)
{
    std::unique_ptr<HostSession> session (new HostSession());
    session->rate = sampleRate;
    session->block = blockSize;
    session->formats.addFormat (new juce::VST3PluginFormat());

    juce::OwnedArray<juce::PluginDescription> found;
    juce::VST3PluginFormat vst3;
   #if JUCE_WINDOWS
    // JUCE 7 opens a Windows module only by its own path; a bundle keeps it in Contents/x86_64-win.
    const auto module = bundle.isDirectory()
                            ? bundle.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (bundle.getFileName())
                            : bundle;
    vst3.findAllTypesForFile (found, module.getFullPathName());
   #else
    vst3.findAllTypesForFile (found, bundle.getFullPathName());
   #endif
    if (found.isEmpty())
    {
        error = "no VST3 plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }

    session->pluginDescription = *found[0];
    session->instance = session->formats.createPluginInstance (session->pluginDescription, sampleRate, blockSize, error);
    if (session->instance == nullptr)
        return nullptr;

    return session;
}

HostSession::~HostSession()
{
    if (instance == nullptr)
        return;

    // A host deletes the editor before the plug-in. Left alive, it keeps the plug-in's GUI (and on
    // Windows its repaint threads) running while the module unloads.
    delete instance->getActiveEditor();
    instance->releaseResources();
}

std::map<juce::String, juce::String> parameterValuesInState (const juce::MemoryBlock& state)
{
    std::map<juce::String, juce::String> values;
    if (const auto xml = stateXml (state))
        for (const auto* child : xml->getChildWithTagNameIterator ("PARAM"))
            values[child->getStringAttribute ("id")] = child->getStringAttribute ("value");
    return values;
}

juce::StringArray parameterIdsInState (const juce::MemoryBlock& state)
{
    juce::StringArray ids;
    if (const auto xml = stateXml (state))
        for (const auto* child : xml->getChildWithTagNameIterator ("PARAM"))
            ids.add (child->getStringAttribute ("id"));
    return ids;
}

std::vector<OwnParameter> HostSession::ownParameters()
{
    if (! ownCache.empty())
        return ownCache;

    std::map<juce::String, int> byVst3Id;
    const auto& params = instance->getParameters();
    for (int i = 0; i < params.size(); ++i)
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (params[i]))
            byVst3Id[hosted->getParameterID()] = i;

    for (const auto& id : parameterIdsInState (saveState()))
    {
        const auto it = byVst3Id.find (vst3IdFor (id));
        if (it != byVst3Id.end())
            ownCache.push_back ({ it->second, id, params[it->second] });
    }

    // The host's order is the plug-in's layout order; the state's is not.
    std::sort (ownCache.begin(), ownCache.end(), [] (const auto& a, const auto& b) { return a.hostIndex < b.hostIndex; });
    return ownCache;
}

const OwnParameter* HostSession::ownParameterById (const juce::String& id)
{
    ownParameters();
    for (const auto& p : ownCache)
        if (p.id == id)
            return &p;
    return nullptr;
}

juce::AudioProcessorParameter* HostSession::parameterById (const juce::String& id)
{
    const auto* own = ownParameterById (id);
    return own == nullptr ? nullptr : own->parameter;
}

bool HostSession::setPlainValue (const juce::String& id, float plainValue)
{
    // The plug-in's state holds plain values, so going through it sets them exactly.
    const auto hostState = saveState();
    auto xml = stateXml (hostState);
    if (xml == nullptr)
        return false;

    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
    {
        if (child->getStringAttribute ("id") == id)
        {
            child->setAttribute ("value", (double) plainValue);
            loadState (withComponentState (hostState, *xml));
            return true;
        }
    }
    return false;
}

juce::MemoryBlock HostSession::saveState()
{
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    return state;
}

void HostSession::loadState (const juce::MemoryBlock& state)
{
    instance->setStateInformation (state.getData(), (int) state.getSize());
}

juce::MemoryBlock HostSession::savePluginState()
{
    const auto wrapper = xmlFromBinary (saveState());
    return wrapper == nullptr ? juce::MemoryBlock() : componentState (*wrapper);
}

StateKind classifyState (const juce::MemoryBlock& data, const juce::String& pluginStateTag)
{
    const auto xml = xmlFromBinary (data);
    if (xml == nullptr)
        return StateKind::unrecognised;
    if (xml->hasTagName (pluginStateTag))
        return StateKind::pluginState;
    if (xml->hasTagName ("VST3PluginState"))
        if (const auto inner = xmlFromBinary (componentState (*xml)); inner != nullptr && inner->hasTagName (pluginStateTag))
            return StateKind::hostState;
    return StateKind::unrecognised;
}

juce::String HostSession::pluginStateTag()
{
    const auto xml = xmlFromBinary (savePluginState());
    return xml == nullptr ? juce::String() : xml->getTagName();
}

PlainRange HostSession::plainRange (const OwnParameter& own)
{
    // The texts at both ends are the plain range when they are numbers and the text of the current
    // value reads as the plain value the state holds; otherwise (choices, switches) the state
    // holds an index.
    auto& p = *own.parameter;
    PlainRange range;
    double low = 0.0, high = 0.0, shown = 0.0, held = 0.0;
    const auto values = parameterValuesInState (saveState());
    const auto it = values.find (own.id);
    const bool numeric = cli::parseNumber (p.getText (0.0f, 64).toStdString(), low)
                         && cli::parseNumber (p.getText (1.0f, 64).toStdString(), high)
                         && cli::parseNumber (p.getText (p.getValue(), 64).toStdString(), shown)
                         && it != values.end() && cli::parseNumber (it->second.toStdString(), held)
                         && std::abs (shown - held) <= 1.0e-3 * juce::jmax (1.0, std::abs (held));
    if (numeric)
    {
        range.minimum = juce::jmin (low, high);
        range.maximum = juce::jmax (low, high);
        return range;
    }

    const int steps = juce::jlimit (2, 1024, p.getNumSteps());
    for (int i = 0; i < steps; ++i)
        range.names.add (p.getText ((float) i / (float) (steps - 1), 64));
    range.minimum = 0.0;
    range.maximum = steps - 1;
    return range;
}

juce::String HostSession::checkPlainValue (const OwnParameter& own, double value)
{
    const auto range = plainRange (own);
    const auto number = [] (double v) { return juce::String (cli::formatNumber (v)); };
    if (range.names.isEmpty())
    {
        const double tolerance = 1.0e-6 * juce::jmax (1.0, std::abs (range.minimum), std::abs (range.maximum));
        if (value < range.minimum - tolerance || value > range.maximum + tolerance)
            return "outside its range " + number (range.minimum) + " to " + number (range.maximum);
        return {};
    }

    if (value != std::floor (value) || value < range.minimum || value > range.maximum)
    {
        juce::StringArray listed;
        for (int i = 0; i < range.names.size() && i < 24; ++i)
            listed.add (juce::String (i) + " " + range.names[i]);
        return "expected a whole number from 0 to " + juce::String (range.names.size() - 1) + " ("
               + listed.joinIntoString (", ") + (range.names.size() > 24 ? ", ..." : "") + ")";
    }
    return {};
}

void HostSession::loadPluginState (const juce::MemoryBlock& pluginState)
{
    juce::XmlElement wrapper ("VST3PluginState");
    wrapper.createNewChildElement ("IComponent")->addTextElement (pluginState.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (wrapper, hostState);
    loadState (hostState);
}

std::unique_ptr<juce::XmlElement> pluginStateChild (const juce::MemoryBlock& hostState, const juce::String& tag)
{
    if (const auto xml = stateXml (hostState))
        if (const auto* child = xml->getChildByName (tag))
            return std::make_unique<juce::XmlElement> (*child);
    return nullptr;
}

juce::String HostSession::describeLayout (const juce::AudioProcessor::BusesLayout& layout)
{
    juce::StringArray outs;
    for (const auto& set : layout.outputBuses)
        outs.add (set.getDescription());
    return outs.joinIntoString (", ");
}

RenderResult HostSession::render (const RenderRequest& request)
{
    RenderResult result;

    for (const auto& [id, value] : request.plainValues)
    {
        if (! setPlainValue (id, value))
        {
            result.error = "unknown parameter " + id;
            return result;
        }
    }

    const int channels = juce::jmax (1, instance->getTotalNumOutputChannels());
    const auto totalSamples = (int) std::llround (request.seconds * rate);
    result.audio.setSize (channels, totalSamples);
    result.audio.clear();

    PlayingHead head;
    head.tempo = request.tempo;
    head.sampleRate = rate;
    instance->setPlayHead (&head);
    instance->setNonRealtime (false);
    instance->prepareToPlay (rate, block);

    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    int inputIndex = 0;
    const auto started = std::chrono::steady_clock::now();

    for (int start = 0; start < totalSamples; start += block)
    {
        const int n = juce::jmin (block, totalSamples - start);
        buffer.setSize (channels, n, false, false, true);
        buffer.clear();
        midi.clear();

        const double blockEnd = (double) (start + n) / rate;
        while (inputIndex < request.input.getNumEvents())
        {
            const auto& message = request.input.getEventPointer (inputIndex)->message;
            if (message.getTimeStamp() >= blockEnd)
                break;
            const int offset = juce::jlimit (0, n - 1, (int) std::floor (message.getTimeStamp() * rate) - start);
            midi.addEvent (message, offset);
            ++inputIndex;
        }

        head.samplePosition = start;
        instance->processBlock (buffer, midi);

        for (int ch = 0; ch < channels; ++ch)
            result.audio.copyFrom (ch, start, buffer, ch, 0, n);

        for (const auto metadata : midi)
        {
            auto message = metadata.getMessage();
            message.setTimeStamp ((double) (start + metadata.samplePosition) / rate);
            result.midi.addEvent (message);
        }
    }

    result.wallSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    result.realTimeFactor = result.wallSeconds > 0.0 ? request.seconds / result.wallSeconds : 0.0;
    result.midi.updateMatchedPairs();
    instance->releaseResources();
    instance->setPlayHead (nullptr);
    result.ok = true;
    return result;
}

std::vector<NoteEvent> parseNoteList (const juce::String& text, double renderSeconds, juce::String& error)
{
    static const juce::String form = "; expected NOTE@SECONDS[:LENGTH], for example 60@0.5:0.25";
    std::vector<NoteEvent> notes;
    error.clear();

    for (const auto& item : juce::StringArray::fromTokens (text, ",", ""))
    {
        const auto entry = "entry \"" + item + "\"";
        const auto noteText = item.upToFirstOccurrenceOf ("@", false, false).trim().toStdString();
        const auto timing = item.fromFirstOccurrenceOf ("@", false, false).trim();
        const auto startText = timing.upToFirstOccurrenceOf (":", false, false).toStdString();
        const auto lengthText = timing.fromFirstOccurrenceOf (":", false, false).toStdString();

        long long note = 0;
        double start = 0.0, length = 0.5;
        if (! item.containsChar ('@') || ! cli::parseWholeNumber (noteText, note) || ! cli::parseNumber (startText, start)
            || (timing.containsChar (':') && ! cli::parseNumber (lengthText, length)))
            error = entry + " is not a note" + form;
        else if (note < 0 || note > 127)
            error = entry + ": note " + juce::String (note) + " is outside 0 to 127" + form;
        else if (start < 0.0 || start >= renderSeconds)
            error = entry + ": the start " + juce::String (cli::formatNumber (start)) + " s is outside the render (0 to "
                    + juce::String (cli::formatNumber (renderSeconds)) + " s)" + form;
        else if (length <= 0.0 || length > 3600.0)
            error = entry + ": the length " + juce::String (cli::formatNumber (length)) + " s is not above 0 and at most 3600" + form;

        if (error.isNotEmpty())
            return {};

        NoteEvent event;
        event.note = (int) note;
        event.startSeconds = start;
        event.lengthSeconds = length;
        notes.push_back (event);
    }
    return notes;
}

juce::MidiMessageSequence toSequence (const std::vector<NoteEvent>& notes)
{
    juce::MidiMessageSequence sequence;
    for (const auto& n : notes)
    {
        sequence.addEvent (juce::MidiMessage::noteOn (n.channel, n.note, (juce::uint8) n.velocity).withTimeStamp (n.startSeconds));
        sequence.addEvent (juce::MidiMessage::noteOff (n.channel, n.note).withTimeStamp (n.startSeconds + n.lengthSeconds));
    }
    sequence.sort();
    sequence.updateMatchedPairs();
    return sequence;
}

namespace
{
    // Writes through a temporary file beside the target, so a failed write leaves nothing.
    template <typename Write>
    bool writeThroughTemporary (const juce::File& file, Write&& write)
    {
        juce::TemporaryFile temporary (file);
        {
            std::unique_ptr<juce::FileOutputStream> stream (temporary.getFile().createOutputStream().release());
            if (stream == nullptr || ! write (std::move (stream)))
                return false;
        }
        return temporary.overwriteTargetFileWithTemporary();
    }
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bitsPerSample)
{
    return writeThroughTemporary (file, [&] (std::unique_ptr<juce::FileOutputStream> stream)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), bitsPerSample, {}, 0));
        if (writer == nullptr)
            return false;
        stream.release(); // the writer owns it now
        return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    });
}

bool writeMidiFile (const juce::File& file, const juce::MidiMessageSequence& sequence, double tempo)
{
    constexpr int ticksPerQuarter = 960;
    const double bpm = tempo > 0.0 ? tempo : 120.0;

    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent ((int) std::llround (60'000'000.0 / bpm)));
    for (const auto* event : sequence)
    {
        auto message = event->message;
        message.setTimeStamp (std::round (message.getTimeStamp() * bpm / 60.0 * ticksPerQuarter));
        track.addEvent (message);
    }
    track.updateMatchedPairs();

    juce::MidiFile midiFile;
    midiFile.setTicksPerQuarterNote (ticksPerQuarter);
    midiFile.addTrack (track);

    return writeThroughTemporary (file, [&] (std::unique_ptr<juce::FileOutputStream> stream)
    {
        return midiFile.writeTo (*stream) && stream->getStatus().wasOk();
    });
}

bool writeData (const juce::File& file, const juce::MemoryBlock& data)
{
    return writeThroughTemporary (file, [&] (std::unique_ptr<juce::FileOutputStream> stream)
    {
        return stream->write (data.getData(), data.getSize()) && stream->getStatus().wasOk();
    });
}
} // namespace kinetara::host
