/*
 * Loads a VST3 plug-in, reads and changes its parameters through its saved state, renders it block
 * by block, and reads and writes the MIDI and WAV data around a render. Saved state has two
 * layers, the host's wrapper and the plug-in's own XML encoded inside it, and the helpers at the
 * top unwrap and rewrap them. Note lists and MIDI files both become sequences timed in seconds,
 * which render cuts into blocks and sample offsets. The two stream classes write while data still
 * arrives, and their output is complete only after finish.
 */
#include "HostSession.h"

#include "core/MidiInOrder.h"
#include "state/StateXml.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string_view>

namespace kinetara::host
{
namespace
{
    // The VST3 adapter names each parameter by a 31-bit hash of its string ID.
    juce::String vst3IdFor (const juce::String& id)
    {
        // hashCode is signed, so it is made unsigned before the top bit is cleared: a hash of -1
        // gives 2147483647. The decimal text of that number is the ID the host sees.
        const auto hash = static_cast<juce::uint32> (id.hashCode()) & 0x7fffffffu;
        return juce::String (hash);
    }

    // The guard the plug-in itself reads host data through: JUCE 7's parser never returns on some
    // processing instructions.
    std::unique_ptr<juce::XmlElement> xmlFromBinary (const juce::MemoryBlock& block)
    {
        return readStateXml (block.getData(), (int) block.getSize());
    }

    // Gives an empty block when there is no IComponent child or its text does not decode; the
    // reset drops whatever a failed decoding left behind.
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
        // Two decodings, the wrapper first and then the component inside it. Null when the wrapper
        // cannot be read.
        const auto wrapper = xmlFromBinary (hostState);
        return wrapper == nullptr ? nullptr : xmlFromBinary (componentState (*wrapper));
    }

    // Replaces just the component's text, so the wrapper's other children, such as the
    // controller's state, go back as they came. The result is empty when there is no wrapper or no
    // IComponent in it.
    juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostState, const juce::XmlElement& componentXml)
    {
        auto wrapper = xmlFromBinary (hostState);
        juce::MemoryBlock component, result;
        juce::AudioProcessor::copyXmlToBinary (componentXml, component);
        if (wrapper != nullptr)
            if (auto* child = wrapper->getChildByName ("IComponent"))
            {
                // addTextElement appends, so without this the old and new encodings would run
                // together.
                child->deleteAllTextElements();
                // JUCE's own base64 form, which starts with the byte count and a dot; text from a
                // standard encoder does not read back.
                child->addTextElement (component.toBase64Encoding());
                juce::AudioProcessor::copyXmlToBinary (*wrapper, result);
            }
        return result;
    }

    // Hands a writer's bytes on to a stream the writer does not own. With a header given, the
    // first bytes written are replaced by it and seeking back is refused.
    class PassOn final : public juce::OutputStream
    {
    public:
        // The target is held by reference and has to outlive this object.
        PassOn (juce::OutputStream& target, juce::MemoryBlock replacement) : out (target), header (std::move (replacement)) {}

        void flush() override { out.flush(); }
        juce::int64 getPosition() override { return position; }

        bool setPosition (juce::int64 newPosition) override
        {
            // A refused seek leaves position untouched, so later writes still continue where the
            // last one ended.
            if (! header.isEmpty() || ! out.setPosition (newPosition))
                return false;
            position = newPosition;
            return true;
        }

        bool write (const void* data, size_t size) override
        {
            const auto* bytes = static_cast<const char*> (data);
            const auto headerSize = (juce::int64) header.getSize();
            if (position < headerSize)
            {
                // While inside the header, the caller's bytes only count and the header's go out.
                // With a header of 44 bytes and position 40, a write of 10 sends the header's last
                // 4, drops the caller's first 4 and passes on the other 6.
                const auto inHeader = (size_t) juce::jmin<juce::int64> ((juce::int64) size, headerSize - position);
                if (! out.write (static_cast<const char*> (header.getData()) + position, inHeader))
                    return false;
                position += (juce::int64) inHeader;
                bytes += inHeader;
                size -= inHeader;
            }
            position += (juce::int64) size;
            // A write that fell wholly inside the header has nothing left to pass on and succeeds.
            return size == 0 || out.write (bytes, size);
        }

    private:
        juce::OutputStream& out;
        // Empty means every byte passes through unchanged and seeking is allowed.
        juce::MemoryBlock header;
        juce::int64 position = 0;
    };

    // The transport the plug-in sees during a render, at a steady tempo in 4/4 from sample 0.
    class PlayingHead final : public juce::AudioPlayHead
    {
    public:
        // Quarter notes a minute; 0 or less means no running transport, and getPosition then
        // returns a position with no fields set.
        double tempo = 0.0;
        double sampleRate = 48000.0;
        // First sample of the block being processed; render moves it on before each block.
        juce::int64 samplePosition = 0;

        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            if (tempo <= 0.0)
                return info;

            // At 120 BPM and 48000 Hz, sample 120000 is 2.5 seconds and 5 quarter notes, so the
            // last bar started at quarter note 4 and the bar count, from zero, is 1.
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

// Returns null with error set when nothing is found or the plug-in cannot be created. The rate and
// block size given here are also the ones render uses.
std::unique_ptr<HostSession> HostSession::load (const juce::File& bundle, double sampleRate, int blockSize,
                                                juce::String& error)
{
    std::unique_ptr<HostSession> session (new HostSession());
    session->rate = sampleRate;
    session->block = blockSize;
    // The session's format manager creates the instance; the separate format object below only
    // scans the file.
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

    // A bundle that holds several plug-ins is represented by its first one.
    session->pluginDescription = *found[0];
    // On failure the text in error comes from JUCE, and the session is destroyed without an
    // instance, which its destructor allows for.
    session->instance = session->formats.createPluginInstance (session->pluginDescription, sampleRate, blockSize, error);
    if (session->instance == nullptr)
        return nullptr;

    return session;
}

HostSession::~HostSession()
{
    // The case of a session whose loading failed.
    if (instance == nullptr)
        return;

    // A host deletes the editor before the plug-in. Left alive, it keeps the plug-in's GUI (and on
    // Windows its repaint threads) running while the module unloads.
    delete instance->getActiveEditor();
    instance->releaseResources();
}

// Plain values as the state's text, by the plug-in's own IDs. When an ID occurs twice the later
// entry wins; a state that cannot be read gives an empty map.
std::map<juce::String, juce::String> parameterValuesInState (const juce::MemoryBlock& state)
{
    std::map<juce::String, juce::String> values;
    if (const auto xml = stateXml (state))
        for (const auto* child : xml->getChildWithTagNameIterator ("PARAM"))
            values[child->getStringAttribute ("id")] = child->getStringAttribute ("value");
    return values;
}

// In the order of the state, which need not be the host's parameter order.
juce::StringArray parameterIdsInState (const juce::MemoryBlock& state)
{
    juce::StringArray ids;
    if (const auto xml = stateXml (state))
        for (const auto* child : xml->getChildWithTagNameIterator ("PARAM"))
            ids.add (child->getStringAttribute ("id"));
    return ids;
}

// Joins two views of the same parameters: the host knows them by hashed ID, the saved state by
// string ID. Each ID from the state is hashed and looked up among the host's, so a host parameter
// that the state does not mention is left out.
std::vector<OwnParameter> HostSession::ownParameters()
{
    // Built once and then kept. The caller gets a copy of the list, but the parameter pointers in
    // it belong to the instance and end with it.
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
    // Called for its effect of filling ownCache. The search runs over the member and not the
    // returned copy, so the pointer handed out stays valid after this call.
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

// Saves the whole state, changes one PARAM and loads everything back, so the other parameters
// return to what they held at the save. False, with nothing loaded, when the state cannot be read
// or has no such ID.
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
            // The edited XML goes into the same wrapper it was taken from, which keeps the
            // controller's part in step with it.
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

// The plug-in's own bytes without the host's wrapper; loadPluginState takes them back.
juce::MemoryBlock HostSession::savePluginState()
{
    const auto wrapper = xmlFromBinary (saveState());
    return wrapper == nullptr ? juce::MemoryBlock() : componentState (*wrapper);
}

// Tells the two layers apart by the root tag. A wrapper alone is not enough: what it holds must
// carry the plug-in's tag too, so another plug-in's host state is unrecognised.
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

// Learned from a state saved now instead of a fixed name, and used as the tag for classifyState
// and pluginStateOf. Empty when the saved state cannot be read.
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
    // The last test catches choices whose names are numbers. With choices "1", "2" and "4" and the
    // second one selected, the text shows 2 while the state holds index 1; they differ by 1 where
    // 0.001 is allowed. For a held value of 2000 the allowance is 2.
    const bool numeric = cli::parseNumber (p.getText (0.0f, 64).toStdString(), low)
                         && cli::parseNumber (p.getText (1.0f, 64).toStdString(), high)
                         && cli::parseNumber (p.getText (p.getValue(), 64).toStdString(), shown)
                         && it != values.end() && cli::parseNumber (it->second.toStdString(), held)
                         && std::abs (shown - held) <= 1.0e-3 * juce::jmax (1.0, std::abs (held));
    if (numeric)
    {
        // The text at 0 may be the larger one, when a parameter runs downwards.
        range.minimum = juce::jmin (low, high);
        range.maximum = juce::jmax (low, high);
        return range;
    }

    // At least 2, so the division by steps - 1 below cannot be by zero; at most 1024, because a
    // continuous parameter can report an enormous number of steps.
    const int steps = juce::jlimit (2, 1024, p.getNumSteps());
    // Samples the names at even distances: 5 steps are read at 0, 0.25, 0.5, 0.75 and 1.
    for (int i = 0; i < steps; ++i)
        range.names.add (p.getText ((float) i / (float) (steps - 1), 64));
    // The plain value is then an index into names. Filled names are what tells checkPlainValue
    // that this is a list and not a numeric range.
    range.minimum = 0.0;
    range.maximum = steps - 1;
    return range;
}

// An empty result means the value fits; otherwise it is the rest of a message, without the
// parameter's name.
juce::String HostSession::checkPlainValue (const OwnParameter& own, double value)
{
    const auto range = plainRange (own);
    const auto number = [] (double v) { return juce::String (cli::formatNumber (v)); };
    if (range.names.isEmpty())
    {
        // Lets a value at the very end pass despite rounding: for a range up to 20000 the
        // tolerance is 0.02.
        const double tolerance = 1.0e-6 * juce::jmax (1.0, std::abs (range.minimum), std::abs (range.maximum));
        if (value < range.minimum - tolerance || value > range.maximum + tolerance)
            return "outside its range " + number (range.minimum) + " to " + number (range.maximum);
        return {};
    }

    // An index has to be whole and gets no tolerance. The message lists the first 24 names at
    // most.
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

// Builds a wrapper that has a component part and no controller part, then loads it as if the host
// had saved it.
void HostSession::loadPluginState (const juce::MemoryBlock& pluginState)
{
    juce::XmlElement wrapper ("VST3PluginState");
    wrapper.createNewChildElement ("IComponent")->addTextElement (pluginState.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (wrapper, hostState);
    loadState (hostState);
}

// Accepts either layer and returns the plug-in's XML, owned by the caller, or null for data that
// is not this plug-in's.
std::unique_ptr<juce::XmlElement> pluginStateOf (const juce::MemoryBlock& data, const juce::String& pluginStateTag)
{
    switch (classifyState (data, pluginStateTag))
    {
        case StateKind::pluginState: return xmlFromBinary (data);
        case StateKind::hostState:   return stateXml (data);
        case StateKind::unrecognised: break;
    }
    return nullptr;
}

std::unique_ptr<juce::XmlElement> pluginStateChild (const juce::MemoryBlock& hostState, const juce::String& tag)
{
    // The parsed tree ends with this statement, so the child is copied before it is returned.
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

// Sets the values, prepares the instance, runs the blocks and releases it again. Without onBlock
// the audio and MIDI are collected in the result; with it each block is handed over and nothing is
// kept. The result's ok is set at the very end, so each early return leaves it as it started.
RenderResult HostSession::render (const RenderRequest& request)
{
    RenderResult result;

    // Done before prepareToPlay. An unknown ID ends the render, but values set before it stay in
    // the plug-in.
    for (const auto& [id, value] : request.plainValues)
    {
        if (! setPlainValue (id, value))
        {
            result.error = "unknown parameter " + id;
            return result;
        }
    }

    // A plug-in without audio outputs still gets one channel to run with.
    const int channels = juce::jmax (1, instance->getTotalNumOutputChannels());
    // Rounded to the nearest sample: 0.5 seconds at 44100 Hz is 22050.
    const auto totalSamples = (juce::int64) std::llround (request.seconds * rate);
    const bool keep = request.onBlock == nullptr;
    if (keep)
    {
        result.audio.setSize (channels, (int) totalSamples);
        result.audio.clear();
    }

    // A host bypasses through the parameter the plug-in names as its bypass, between blocks.
    auto* bypass = instance->getBypassParameter();
    // Also what allows the loop below to use bypass without a test: it is null there only when the
    // list is empty.
    if (! request.bypass.empty() && bypass == nullptr)
    {
        result.error = "the plug-in offers no bypass parameter";
        return result;
    }
    size_t nextBypass = 0;

    // Lives in this call's frame while the instance keeps its address, so each return after
    // setPlayHead has to detach it first.
    PlayingHead head;
    head.tempo = request.tempo;
    head.sampleRate = rate;
    instance->setPlayHead (&head);
    instance->setNonRealtime (false);
    instance->prepareToPlay (rate, block);

    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    int inputIndex = 0;
    // Started after prepareToPlay, so the real-time factor measures the blocks alone.
    const auto started = std::chrono::steady_clock::now();

    for (juce::int64 start = 0; start < totalSamples; start += block)
    {
        // The last block holds what is left: 1000 samples in blocks of 512 run as 512 and 488.
        const int n = (int) juce::jmin<juce::int64> (block, totalSamples - start);
        // The final true reuses the memory already there, so a shorter last block allocates
        // nothing.
        buffer.setSize (channels, n, false, false, true);
        buffer.clear();
        // The plug-in leaves its own output in this buffer, which would otherwise be fed back as
        // input to the next block.
        midi.clear();

        const double blockEnd = (double) (start + n) / rate;
        int lastOffset = 0;
        // inputIndex carries on from block to block and the walk stops at the first later event,
        // so the input has to be in time order. An event exactly at blockEnd belongs to the next
        // block.
        while (inputIndex < request.input.getNumEvents())
        {
            const auto& message = request.input.getEventPointer (inputIndex)->message;
            if (message.getTimeStamp() >= blockEnd)
                break;
            // At 48000 Hz in the block starting at 512, an event at 0.0125 seconds is sample 600
            // and gets offset 88. The limits catch rounding at a block's edge and times before
            // zero.
            const int offset = (int) juce::jlimit<juce::int64> (0, n - 1, (juce::int64) std::floor (message.getTimeStamp() * rate) - start);
            addMidiInOrder (midi, lastOffset, message.getRawData(), message.getRawDataSize(), offset);
            ++inputIndex;
        }

        // A change applies from the start of the block it falls in: with blocks of 512, a change
        // at sample 600 takes hold at 512. Of several changes in one block the last one counts.
        for (; nextBypass < request.bypass.size() && (juce::int64) std::llround (request.bypass[nextBypass].seconds * rate) < start + n; ++nextBypass)
            bypass->setValue (request.bypass[nextBypass].on ? 1.0f : 0.0f);

        // Has to precede processBlock, during which the plug-in asks for the position.
        head.samplePosition = start;
        instance->processBlock (buffer, midi);

        if (! keep)
        {
            // False from the callback ends the render early. The instance is released and the play
            // head detached as on the normal way out, and error holds what the callback put there.
            if (! request.onBlock (buffer, start, midi, result.error))
            {
                instance->releaseResources();
                instance->setPlayHead (nullptr);
                return result;
            }
            continue;
        }

        for (int ch = 0; ch < channels; ++ch)
            result.audio.copyFrom (ch, (int) start, buffer, ch, 0, n);

        // After processBlock the buffer holds what the plug-in left in it, with offsets counted
        // from the block's start.
        for (const auto metadata : midi)
        {
            auto message = metadata.getMessage();
            // Back to seconds from the start of the render: offset 88 in the block at 512 is
            // 0.0125 seconds at 48000 Hz.
            message.setTimeStamp ((double) (start + metadata.samplePosition) / rate);
            result.midi.addEvent (message);
        }
    }

    result.wallSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    // Above 1 is faster than real time: 10 seconds rendered in 2 give 5.
    result.realTimeFactor = result.wallSeconds > 0.0 ? request.seconds / result.wallSeconds : 0.0;
    // Needs the complete sequence, since a note's end may come many blocks after its start.
    result.midi.updateMatchedPairs();
    instance->releaseResources();
    instance->setPlayHead (nullptr);
    result.ok = true;
    return result;
}

// Returns the whole list or, at the first bad entry, an empty one with error set. Empty text is no
// error and gives no changes.
std::vector<BypassChange> parseBypassList (const juce::String& text, double renderSeconds, juce::String& error)
{
    static const juce::String form = "; expected ON@SECONDS,OFF@SECONDS,... by turns, for example ON@1,OFF@2.5";
    std::vector<BypassChange> changes;
    error.clear();

    for (const auto& item : juce::StringArray::fromTokens (text, ",", ""))
    {
        const auto entry = "entry \"" + item + "\"";
        const auto word = item.upToFirstOccurrenceOf ("@", false, false).trim().toUpperCase();
        const auto timeText = item.fromFirstOccurrenceOf ("@", false, false).trim().toStdString();
        double seconds = 0.0;
        // The state this entry has to switch to. The bypass starts off, so the first entry must be
        // ON and the words alternate from there.
        const bool on = changes.empty() || ! changes.back().on;
        // The order of the tests matters: seconds means something only after it was parsed. Times
        // must rise strictly, and the render's end itself is already outside.
        if (! item.containsChar ('@') || (word != "ON" && word != "OFF") || ! cli::parseNumber (timeText, seconds))
            error = entry + " is not a bypass change" + form;
        else if (word != (on ? "ON" : "OFF"))
            error = entry + ": the bypass is " + (on ? "off" : "on") + " there already" + form;
        else if (seconds < 0.0 || seconds >= renderSeconds)
            error = entry + ": the time " + juce::String (cli::formatNumber (seconds)) + " s is outside the render (0 to "
                    + juce::String (cli::formatNumber (renderSeconds)) + " s)" + form;
        else if (! changes.empty() && seconds <= changes.back().seconds)
            error = entry + ": the time comes before or with the change before it" + form;
        if (error.isNotEmpty())
            return {};
        changes.push_back ({ seconds, on });
    }
    return changes;
}

// All or nothing, like parseBypassList. Notes may come in any order and overlap, as toSequence
// sorts them.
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

        // Channel and velocity keep the defaults of NoteEvent, as the text has no place for them.
        // A note may end after the render does; its note-off is then not reached.
        NoteEvent event;
        event.note = (int) note;
        event.startSeconds = start;
        event.lengthSeconds = length;
        notes.push_back (event);
    }
    return notes;
}

namespace
{
// Walks every track's events as the standard lays them out, before JUCE reads them: JUCE reads a
// length that runs past its track, or a tempo of fewer than three bytes, beyond the bytes it has.
// Empty when the tracks are sound, else "track 2, byte 57: ...".
juce::String midiTrackProblem (const juce::uint8* bytes, size_t size)
{
    // Does not check its range: the caller makes sure four bytes are there, through the size test
    // in readMidiFile and the test of each chunk's header below.
    const auto bigEndian = [&] (size_t at)
    {
        return (size_t) bytes[at] << 24 | (size_t) bytes[at + 1] << 16 | (size_t) bytes[at + 2] << 8 | bytes[at + 3];
    };
    const auto hex = [] (int value) { return "0x" + juce::String::toHexString (value).paddedLeft ('0', 2); };
    int track = 0;
    // The first chunk follows the file header, 8 bytes plus the length it states: 14 for the usual
    // length of 6. The step to the next chunk is the assignment inside the loop.
    for (size_t chunk = 8 + bigEndian (4); chunk < size;)
    {
        const bool isTrack = size - chunk >= 4 && std::memcmp (bytes + chunk, "MTrk", 4) == 0;
        track += isTrack ? 1 : 0;
        const auto where = [&] (size_t at)
        {
            const auto name = isTrack ? "track " + juce::String (track) + ", byte " : juce::String ("byte ");
            return name + juce::String ((juce::int64) at) + ": ";
        };
        if (size - chunk < 8)
            return where (chunk) + "a chunk's header is cut short by the end of the file";
        const size_t length = bigEndian (chunk + 4), begin = chunk + 8;
        // Compared with what is left instead of adding to begin, so a huge length cannot overflow.
        if (length > size - begin)
            return where (chunk) + (isTrack ? "the track's" : "a chunk's") + " length " + juce::String ((juce::int64) length)
                   + " runs past the end of the file (byte " + juce::String ((juce::int64) size) + ")";
        const size_t end = begin + length;
        // Moved on before the track is walked, so the continue below reaches the next chunk.
        chunk = end;
        if (! isTrack)
            continue; // a chunk of another kind, which readers skip

        juce::String problem;
        // Reads a variable-length number at at and moves at behind it: 0x81 0x48 is 1 * 128 + 72 =
        // 200. On failure it returns false with the message in problem, which the caller returns.
        const auto number = [&] (size_t& at, size_t& value)
        {
            const size_t first = at;
            value = 0;
            for (int used = 0; used < 4; ++used)
            {
                if (at >= end)
                {
                    problem = where (first) + "a variable-length number runs past the track's end (byte "
                              + juce::String ((juce::int64) end) + ")";
                    return false;
                }
                const auto byte = bytes[at++];
                value = (value << 7) | (byte & 0x7f);
                if ((byte & 0x80) == 0)
                    return true;
            }
            problem = where (first) + "a variable-length number does not end within four bytes";
            return false;
        };
        const auto runsPast = [&] (size_t at, size_t need, const juce::String& what)
        {
            problem = where (at) + what + " of " + juce::String ((juce::int64) need) + " bytes runs past the track's end (byte "
                      + juce::String ((juce::int64) end) + ")";
            return problem;
        };

        int status = 0; // the running status: none before the first status byte
        for (size_t at = begin; at < end;)
        {
            // The time itself is not needed here, only the place where it ends.
            size_t delta = 0;
            if (! number (at, delta))
                return problem;
            if (at >= end)
                return where (at) + "the track ends after a time, without its event";
            const size_t event = at;
            const int first = bytes[at];
            if (first == 0xff || first == 0xf0 || first == 0xf7)
            {
                // -1 stands for no type byte, either because the track ends there or because this
                // is a system-exclusive event.
                const int type = first == 0xff && at + 1 < end ? bytes[at + 1] : -1;
                if (first == 0xff && type < 0)
                    return where (event) + "a meta event is cut short by the track's end (byte " + juce::String ((juce::int64) end) + ")";
                // Steps over the status byte, and over the type byte of a meta event, to the
                // length.
                at += first == 0xff ? 2 : 1;
                size_t length = 0;
                if (! number (at, length))
                    return problem;
                if (length > end - at)
                    return runsPast (event, length, first == 0xff ? "the meta event " + hex (type) + "'s data"
                                                                  : juce::String ("the system-exclusive data"));
                if (type == 0x51 && length != 3)
                    return where (event) + "a tempo event of " + juce::String ((juce::int64) length) + " bytes; a tempo is 3 bytes";
                // JUCE finds a system-exclusive message's end by its bytes, not by its length.
                if (first == 0xf7)
                    return where (event) + "an escaped (0xf7) event, which this reader cannot play";
                if (first == 0xf0 && length == 0)
                    return where (event) + "an empty system-exclusive message, without its 0xf7";
                // Each byte but the last has to be below 0x80, and the last has to be 0xf7: F0 03
                // 01 02 F7 passes with length 3.
                if (first == 0xf0)
                    for (size_t i = 0; i < length; ++i)
                        if (const auto byte = bytes[at + i]; i + 1 == length ? byte != 0xf7 : byte >= 0x80)
                            return where (at + i) + "the system-exclusive message of " + juce::String ((juce::int64) length)
                                   + " bytes does not end with its one 0xf7";
                at += length;
                continue;
            }
            // Starts from the running status. When the byte here is below 0x80 it is already the
            // first data byte, so at stays: after 90 3C 40, the bytes 3C 00 behind the next time
            // are another 0x90 message.
            int message = status;
            if (first >= 0x80)
            {
                message = first;
                ++at;
                if (first < 0xf0)
                    status = first; // only a channel message sets the running status
            }
            else if (status == 0)
            {
                return where (event) + "the data byte " + hex (first) + " comes before any status byte";
            }
            // The message's data bytes, all below 0x80.
            const int length = juce::MidiMessage::getMessageLengthFromFirstByte ((juce::uint8) message) - 1;
            if ((size_t) length > end - at)
                return runsPast (event, (size_t) length, "the message " + hex (message) + "'s data");
            for (int i = 0; i < length; ++i)
                if (bytes[at + (size_t) i] >= 0x80)
                    return where (at + (size_t) i) + "the byte " + hex (bytes[at + (size_t) i]) + " stands where the message "
                           + hex (message) + " has a data byte";
            at += (size_t) length;
        }
    }
    return {};
}
} // namespace

// Gives the file's events in one sequence timed in seconds, without its meta events. The text in
// error is a predicate such as "is damaged: ...", meant to follow the file's name, and error is
// left alone on success.
juce::MidiMessageSequence readMidiFile (const juce::MemoryBlock& data, juce::String& error)
{
    // The header's division: ticks a quarter note, or with its top bit set the frames a second
    // (negated) and the ticks a frame.
    const auto* header = static_cast<const juce::uint8*> (data.getData());
    // The 14 bytes are the whole header; the reads of the division here and of the header's length
    // in midiTrackProblem rely on them.
    if (data.getSize() < 14 || std::memcmp (header, "MThd", 4) != 0)
    {
        error = "is not a MIDI file (it does not start with a MIDI header)";
        return {};
    }
    const int division = (header[12] << 8) | header[13];
    double secondsPerTick = 0.0; // with frames; else from the tempo
    if (division == 0)
    {
        error = "has the time division 0, no ticks a quarter note, so its events have no times";
        return {};
    }
    if ((division & 0x8000) != 0)
    {
        // Read as a signed byte, 0xE7 is -25 and so 25 frames.
        const int frames = -(int) (juce::int8) header[12];
        const int ticks = header[13];
        if ((frames != 24 && frames != 25 && frames != 29 && frames != 30) || ticks == 0)
        {
            error = "has an SMPTE time division of " + juce::String (frames) + " frames a second and " + juce::String (ticks)
                    + " ticks a frame; the standard's are 24, 25, 29 (29.97 drop-frame) or 30 frames and at least one tick";
            return {};
        }
        // 25 frames of 40 ticks make a tick of 1/1000 second. A value of 29 stands for the rate
        // 30000/1001.
        secondsPerTick = 1.0 / ((frames == 29 ? 30000.0 / 1001.0 : (double) frames) * ticks);
    }

    if (const auto problem = midiTrackProblem (header, data.getSize()); problem.isNotEmpty())
    {
        error = "is damaged: " + problem;
        return {};
    }

    // Reads from data without copying it; data outlives the stream here.
    juce::MemoryInputStream in (data, false);
    juce::MidiFile midi;
    // The false keeps JUCE from adding note-offs that the file does not have.
    if (! midi.readFrom (in, false))
    {
        error = "is not a MIDI file (its tracks are damaged or cut short)";
        return {};
    }

    // The tempo map of every track, in time order: from each change on, its length of a tick.
    struct TempoChange
    {
        double tick, seconds, secondsPerTick;
    };
    // The map starts with an entry at tick 0, so back() below has something to return. Until a
    // tempo event, a quarter note lasts 0.5 seconds, 120 BPM: with 480 ticks a quarter note a tick
    // is 1/960 second.
    std::vector<TempoChange> tempo { { 0.0, 0.0, secondsPerTick > 0.0 ? secondsPerTick : 0.5 / division } };
    // With frames the length of a tick is fixed, so tempo events are passed over and the map keeps
    // its single entry.
    if (secondsPerTick == 0.0)
    {
        std::vector<std::pair<double, double>> changes;
        for (int t = 0; t < midi.getNumTracks(); ++t)
            for (const auto* event : *midi.getTrack (t))
                if (event->message.isTempoMetaEvent())
                    changes.emplace_back (event->message.getTimeStamp(), event->message.getTempoSecondsPerQuarterNote() / division);
        // Stable, so of two changes at the same tick the one found later stays later, and its
        // tempo holds from there.
        std::stable_sort (changes.begin(), changes.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [tick, length] : changes)
        {
            const auto& last = tempo.back();
            // Adds the time since the previous change at the previous tempo. With 480 ticks a
            // quarter note, a change at tick 960 after 120 BPM lies at 1 second; if it sets 60
            // BPM, tick 1440 lies at 2 seconds. The new entry is complete before push_back can
            // move the vector that last refers to.
            tempo.push_back ({ tick, last.seconds + (tick - last.tick) * last.secondsPerTick, length });
        }
    }

    // Each track is in time order, so one walk along the map times it.
    std::vector<juce::MidiMessage> events;
    for (int t = 0; t < midi.getNumTracks(); ++t)
    {
        // Starts over for each track, as each begins again at tick 0.
        size_t change = 0;
        for (const auto* event : *midi.getTrack (t))
        {
            const auto& message = event->message;
            if (message.isMetaEvent())
                continue; // the file's own, never sent to a plug-in
            const double tick = message.getTimeStamp();
            // An event on the very tick of a change already uses the new entry.
            while (change + 1 < tempo.size() && tempo[change + 1].tick <= tick)
                ++change;
            const auto& at = tempo[change];
            events.push_back (message.withTimeStamp (at.seconds + (tick - at.tick) * at.secondsPerTick));
        }
    }
    // Stable, so events at the same time keep the order of their tracks and, within a track, that
    // of the file.
    std::stable_sort (events.begin(), events.end(), [] (const auto& a, const auto& b) { return a.getTimeStamp() < b.getTimeStamp(); });
    juce::MidiMessageSequence sequence;
    for (auto& message : events)
        sequence.addEvent (std::move (message));
    return sequence;
}

juce::MidiMessageSequence toSequence (const std::vector<NoteEvent>& notes)
{
    juce::MidiMessageSequence sequence;
    for (const auto& n : notes)
    {
        sequence.addEvent (juce::MidiMessage::noteOn (n.channel, n.note, (juce::uint8) n.velocity).withTimeStamp (n.startSeconds));
        sequence.addEvent (juce::MidiMessage::noteOff (n.channel, n.note).withTimeStamp (n.startSeconds + n.lengthSeconds));
    }
    // Sorting comes first, because matching looks for a note's end behind its start.
    sequence.sort();
    sequence.updateMatchedPairs();
    return sequence;
}

// frames matters only when the target cannot seek: the header then promises that many, and the
// calls to write have to deliver exactly those. A failure is kept in problem and leaves writer
// null.
WavStream::WavStream (cli::OutputWriter& target, double sampleRate, int channels, int bitsPerSample, juce::int64 frames)
{
    juce::WavAudioFormat wav;
    juce::MemoryBlock finishedHeader;
    if (! target.seekable())
    {
        // The header JUCE writes first says "no samples" and is corrected by seeking back at the
        // end; a stream that cannot seek gets the finished header at once, for the frames to come.
        juce::MemoryBlock header;
        {
            // A writer that gets no samples leaves just a header in the block. The inner scope
            // deletes it together with its stream, so the header is complete before it is read
            // below.
            std::unique_ptr<juce::AudioFormatWriter> empty (wav.createWriterFor (new juce::MemoryOutputStream (header, false),
                                                                                 sampleRate, (unsigned int) channels,
                                                                                 bitsPerSample, {}, 0));
        }
        // One second of stereo at 48000 Hz and 24 bits is 48000 * 2 * 3 = 288000 bytes.
        const auto dataBytes = (juce::uint64) frames * (juce::uint64) channels * (juce::uint64) (bitsPerSample / 8);
        // The file's size fields have 32 bits; the limit lies 1 MiB below what they can hold,
        // which leaves room for the header.
        if (dataBytes >= 0xfff00000ull || header.getSize() < 12)
        {
            problem = "a WAV of more than 4 GiB needs a regular file, not a device or FIFO";
            return;
        }
        auto* bytes = static_cast<juce::uint8*> (header.getData());
        // The empty file's RIFF size plus the samples, with one more for the padding byte after an
        // odd number of bytes: 5 bytes add 6.
        const auto riff = juce::ByteOrder::littleEndianInt (bytes + 4) + (juce::uint32) (dataBytes + (dataBytes & 1));
        // Writes the lowest byte first, as WAV stores its numbers.
        const auto put = [bytes] (size_t at, juce::uint32 value)
        {
            for (int i = 0; i < 4; ++i)
                bytes[at + (size_t) i] = (juce::uint8) (value >> (8 * i));
        };
        // The RIFF chunk's size, and the data chunk's at the header's end.
        put (4, riff);
        // With no samples behind it, the data chunk's size is the last four bytes of the header.
        put (header.getSize() - 4, (juce::uint32) dataBytes);
        finishedHeader = std::move (header);
    }
    // For a seekable target finishedHeader is empty, so PassOn lets the writer go back and correct
    // its header. The writer owns the PassOn but not the target.
    writer.reset (wav.createWriterFor (new PassOn (target.output(), finishedHeader), sampleRate, (unsigned int) channels,
                                       bitsPerSample, {}, 0));
    if (writer == nullptr)
        problem = "the WAV writer refused " + juce::String (channels) + " channels at " + juce::String (bitsPerSample) + " bits";
}

// False without touching the audio when the constructor failed.
bool WavStream::write (const juce::AudioBuffer<float>& audio, int start, int count)
{
    return writer != nullptr && writer->writeFromAudioSampleBuffer (audio, start, count);
}

// Tells just whether there was a writer to close, so a second call returns false. No write may
// follow.
bool WavStream::finish()
{
    // Deleting the writer writes its header.
    const bool opened = writer != nullptr;
    writer.reset();
    return opened;
}

// Starts a format 1 file with one track. A tempo of 0 or less counts as 120 BPM.
MidiFileStream::MidiFileStream (juce::OutputStream& target, bool canSeek, double tempo)
    : out (target), seekable (canSeek), bpm (tempo > 0.0 ? tempo : 120.0)
{
    // Reading the letters as a big-endian number and writing it the same way puts them out in
    // their own order on any machine.
    out.writeIntBigEndian ((int) juce::ByteOrder::bigEndianInt ("MThd"));
    out.writeIntBigEndian (6);
    out.writeShortBigEndian (1);
    out.writeShortBigEndian (1);
    out.writeShortBigEndian ((short) ticksPerQuarter);
    out.writeIntBigEndian ((int) juce::ByteOrder::bigEndianInt ("MTrk"));
    // Where the track's length belongs. A seekable target gets a zero there to be replaced by
    // finish; otherwise the events collect in buffered, and the length is written once it is
    // known.
    lengthAt = out.getPosition();
    if (seekable)
        out.writeIntBigEndian (0);
    // Microseconds a quarter note, 500000 at 120 BPM. It states the same tempo that put uses to
    // turn seconds into ticks, so a reader gets the original times back.
    const auto tempoEvent = juce::MidiMessage::tempoMetaEvent ((int) std::llround (60'000'000.0 / bpm));
    put (tempoEvent.getRawData(), tempoEvent.getRawDataSize(), 0.0);
}

void MidiFileStream::add (const juce::uint8* data, int size, double seconds)
{
    if (size <= 0)
        return;
    // A note-on while the same note still sounds on its channel gets a note-off first, as a
    // sequence's matched pairs have it.
    const int status = data[0] & 0xf0;
    if (size >= 3 && (status == 0x80 || status == 0x90))
    {
        // One flag for each channel and note; the masks keep both indexes in range.
        auto& sounding = noteSounding[(size_t) (data[0] & 0x0f)][(size_t) (data[1] & 0x7f)];
        // A note-on with velocity 0 is a note-off by the MIDI standard.
        const bool on = status == 0x90 && data[2] != 0;
        if (on && sounding)
        {
            // Same channel and note as the new note-on: 0x92 gives 0x82.
            const juce::uint8 off[3] { (juce::uint8) (0x80 | (data[0] & 0x0f)), data[1], 0 };
            put (off, 3, seconds);
        }
        sounding = on;
    }
    put (data, size, seconds);
}

void MidiFileStream::put (const juce::uint8* data, int size, double seconds)
{
    auto& track = seekable ? out : (juce::OutputStream&) buffered;
    // Computed from the start of the file and not from the last event, so rounding does not add up
    // over a long render. At 120 BPM, 1.5 seconds are three quarter notes.
    const int tick = juce::roundToInt (std::round (seconds * bpm / 60.0 * ticksPerQuarter));
    // The format has no negative times, so an event earlier than the one before it is written at
    // distance 0.
    writeNumber (track, (juce::uint32) juce::jmax (0, tick - lastTick));
    lastTick = tick;

    // Read before data moves on below, and remembered at the end for the next event.
    const auto statusByte = data[0];
    // Running status: a channel message with the same status byte as the last event goes out
    // without it. After a meta or system-exclusive event lastStatus differs, so the next channel
    // message has its status in full, as the standard requires.
    if (statusByte == lastStatus && (statusByte & 0xf0) != 0xf0 && size > 1 && events > 0)
    {
        ++data;
        --size;
    }
    else if (statusByte == 0xf0)
    {
        // In a file a length stands behind the 0xf0. It counts the closing 0xf7 but not the 0xf0:
        // F0 01 02 F7 is written as F0 03 01 02 F7.
        track.writeByte ((char) statusByte);
        ++data;
        --size;
        writeNumber (track, (juce::uint32) size);
    }
    track.write (data, (size_t) size);
    lastStatus = statusByte;
    ++events;
}

void MidiFileStream::writeNumber (juce::OutputStream& track, juce::uint32 value)
{
    // The standard's variable-length quantity: seven bits a byte, the high bit on all but the last.
    juce::uint8 bytes[5];
    int n = 0;
    // Collects the lowest seven bits first: 200 gives 0x48 and then 0x81. Five bytes hold 35 bits,
    // enough for any 32-bit value.
    bytes[n++] = (juce::uint8) (value & 0x7f);
    while ((value >>= 7) != 0)
        bytes[n++] = (juce::uint8) ((value & 0x7f) | 0x80);
    // Written backwards, so the highest group leads: 0x81 0x48.
    while (n > 0)
        track.writeByte ((char) bytes[--n]);
}

bool MidiFileStream::finish()
{
    // Distance 0 and the end-of-track event, which has to be the last in the track, so nothing may
    // be added after finish.
    const juce::uint8 end[4] { 0, 0xff, 0x2f, 0 };
    if (! seekable)
    {
        buffered.write (end, sizeof (end));
        // Only now is the length known, so length and events go out together, behind the header
        // the constructor wrote.
        out.writeIntBigEndian ((int) buffered.getDataSize());
        return out.write (buffered.getData(), buffered.getDataSize());
    }
    out.write (end, sizeof (end));
    // The length counts neither itself nor what stands before it, hence the 4 for its own field.
    // With lengthAt 18 and an end at byte 60 it is 38.
    const auto length = out.getPosition() - lengthAt - 4;
    const auto finalPosition = out.getPosition();
    // Returns to the end after filling in the length, so the stream is not left in the middle of
    // the file.
    return out.setPosition (lengthAt) && out.writeIntBigEndian ((int) length) && out.setPosition (finalPosition);
}

// On failure error names the path or the cause, and commit has not succeeded.
bool writeWav (const cli::OutputPath& path, const juce::AudioBuffer<float>& audio, double sampleRate, int bitsPerSample,
               juce::String& error)
{
    // Declared before the WavStream, which writes through it and so has to be destroyed first.
    cli::OutputWriter target (path);
    if (target.open())
    {
        WavStream wav (target, sampleRate, audio.getNumChannels(), bitsPerSample, audio.getNumSamples());
        if (wav.error().isNotEmpty())
        {
            error = "cannot write " + path.written().getFullPathName() + ": " + wav.error();
            return false;
        }
        // The order counts: finish completes the header, and commit may run only after that. The
        // first failure skips the rest.
        if (wav.write (audio, 0, audio.getNumSamples()) && wav.finish() && target.commit())
            return true;
    }
    // The target's own message is preferred, since it can say more than that the write failed.
    error = target.error().isNotEmpty() ? target.error() : "cannot write " + path.written().getFullPathName();
    return false;
}
} // namespace kinetara::host
