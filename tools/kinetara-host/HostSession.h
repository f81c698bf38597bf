#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "../common/Files.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kinetara::host
{
// One parameter of the plug-in's own (not the adapter's MIDI-controller stand-ins or its bypass).
struct OwnParameter
{
    int hostIndex = -1;
    juce::String id;
    juce::AudioProcessorParameter* parameter = nullptr;
};

struct NoteEvent
{
    double startSeconds = 0.0;
    double lengthSeconds = 0.5;
    int note = 60;
    int velocity = 100;
    int channel = 1;
};

// The host's bypass switched on or off; it applies from the block that holds the time on.
struct BypassChange
{
    double seconds = 0.0;
    bool on = true;
};

struct RenderRequest
{
    double seconds = 4.0;
    juce::MidiMessageSequence input; // timestamps in seconds
    std::vector<std::pair<juce::String, float>> plainValues; // parameter ID, value in its own range
    double tempo = 0.0; // host transport: playing at this tempo when above 0
    std::vector<BypassChange> bypass; // through the plug-in's bypass parameter, in time order
    // When set, each block's audio and MIDI go here as they are made (false stops the render with
    // its error) and the result keeps neither.
    std::function<bool (const juce::AudioBuffer<float>& audio, juce::int64 start, const juce::MidiBuffer& midi,
                        juce::String& error)> onBlock;
};

struct RenderResult
{
    juce::AudioBuffer<float> audio;
    juce::MidiMessageSequence midi; // timestamps in seconds
    double wallSeconds = 0.0;
    double realTimeFactor = 0.0; // rendered seconds per wall-clock second
    bool ok = false;
    juce::String error;
};

// The plain values a parameter takes: a numeric range, or for a choice or a switch the indices
// 0 to steps - 1 with their names.
struct PlainRange
{
    double minimum = 0.0;
    double maximum = 1.0;
    juce::StringArray names; // empty for a numeric range
};

// What a file handed to the state command holds.
enum class StateKind
{
    pluginState, // the plug-in's own state, as the plug-in writes it
    hostState,   // the host's wrapper around it, as kinetara-host state --file writes it
    unrecognised
};

// A loaded plug-in instance driven like a host drives it.
class HostSession
{
public:
    // Loads the first plug-in of a VST3 bundle; null with an error text when that fails.
    static std::unique_ptr<HostSession> load (const juce::File& bundle, double sampleRate, int blockSize,
                                              juce::String& error);

    ~HostSession();

    juce::AudioPluginInstance& plugin() noexcept { return *instance; }
    const juce::PluginDescription& description() const noexcept { return pluginDescription; }
    double sampleRate() const noexcept { return rate; }
    int blockSize() const noexcept { return block; }

    // The plug-in's own parameters in its layout order, found through the IDs its state names.
    std::vector<OwnParameter> ownParameters();
    const OwnParameter* ownParameterById (const juce::String& id);
    juce::AudioProcessorParameter* parameterById (const juce::String& id);
    bool setPlainValue (const juce::String& id, float plainValue);
    PlainRange plainRange (const OwnParameter& parameter);
    // Empty when the parameter takes value, else what is wrong with it.
    juce::String checkPlainValue (const OwnParameter& parameter, double value);

    RenderResult render (const RenderRequest& request);

    juce::MemoryBlock saveState();
    void loadState (const juce::MemoryBlock& state);

    // The plug-in's own state inside the host's wrapper: what the plug-in itself writes and reads.
    juce::MemoryBlock savePluginState();
    void loadPluginState (const juce::MemoryBlock& pluginState);
    // The root tag of the plug-in's own state ("Kinetara").
    juce::String pluginStateTag();

    static juce::String describeLayout (const juce::AudioProcessor::BusesLayout& layout);

private:
    HostSession() = default;

    juce::AudioPluginFormatManager formats;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::PluginDescription pluginDescription;
    double rate = 48000.0;
    int block = 512;
    std::vector<OwnParameter> ownCache;
};

// Reads note lists such as "60@0:0.5,64@0.5" (NOTE@SECONDS[:LENGTH]): notes 0 to 127 starting
// inside a render of renderSeconds, lengths above 0 (0.5 s when left out). On a malformed entry
// returns nothing and names the entry in error.
std::vector<NoteEvent> parseNoteList (const juce::String& text, double renderSeconds, juce::String& error);
juce::MidiMessageSequence toSequence (const std::vector<NoteEvent>& notes);

// Reads bypass lists such as "ON@1,OFF@2.5" (ON@SECONDS and OFF@SECONDS by turns, ON first, times
// rising inside a render of renderSeconds). On a malformed entry returns nothing and names the
// entry in error.
std::vector<BypassChange> parseBypassList (const juce::String& text, double renderSeconds, juce::String& error);

// The events of a standard MIDI file, timestamps in seconds (by its tempo map, or by its frames
// for an SMPTE division), in time order, without the file's meta events. On a file that is not
// one, or whose time division the standard does not allow, returns nothing and says why in error
// ("is not a MIDI file ...").
juce::MidiMessageSequence readMidiFile (const juce::MemoryBlock& data, juce::String& error);

StateKind classifyState (const juce::MemoryBlock& data, const juce::String& pluginStateTag);

// The parameter IDs a hosted plug-in's state names, and their plain values as the state keeps them.
juce::StringArray parameterIdsInState (const juce::MemoryBlock& state);
std::map<juce::String, juce::String> parameterValuesInState (const juce::MemoryBlock& state);
// The plug-in's own state in a file of either kind, or null when it is neither.
std::unique_ptr<juce::XmlElement> pluginStateOf (const juce::MemoryBlock& data, const juce::String& pluginStateTag);
// A child of the plug-in's own state ("LAB_PROJECT", "WAVE_POSES", "PERFORMANCE_TAKE"), or null.
std::unique_ptr<juce::XmlElement> pluginStateChild (const juce::MemoryBlock& hostState, const juce::String& tag);

// A WAV written as the audio comes, of `frames` frames told in advance: 24-bit integer samples, or
// 32 for floats that keep every bit. Into a device or FIFO, which cannot seek back, the header is
// written finished at once, so the bytes are those a file gets.
class WavStream
{
public:
    WavStream (cli::OutputWriter& target, double sampleRate, int channels, int bitsPerSample, juce::int64 frames);
    // Empty when the stream can be written, else why not.
    const juce::String& error() const noexcept { return problem; }
    bool write (const juce::AudioBuffer<float>& audio, int start, int count);
    // Writes the header; the target is then complete.
    bool finish();

private:
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::String problem;
};

// A standard MIDI file of one track written as the events come (960 ticks a quarter at the tempo,
// 120 BPM when it is 0), the same bytes a sequence with matched pairs gives: a note-on while that
// note sounds is preceded by its note-off. Into a stream that cannot seek back, the track is held
// until finish, three or four bytes an event.
class MidiFileStream
{
public:
    MidiFileStream (juce::OutputStream& target, bool seekable, double tempo);
    void add (const juce::uint8* data, int size, double seconds);
    bool finish();

private:
    static constexpr int ticksPerQuarter = 960;
    void put (const juce::uint8* data, int size, double seconds);
    static void writeNumber (juce::OutputStream& track, juce::uint32 value);

    juce::OutputStream& out;
    bool seekable;
    double bpm;
    juce::int64 lengthAt = 0;
    juce::MemoryOutputStream buffered;
    int lastTick = 0;
    juce::uint8 lastStatus = 0;
    juce::int64 events = 0;
    std::array<std::array<bool, 128>, 16> noteSounding {};
};

// Each leaves either the whole file or, on failure, none behind; false with the reason in error.
bool writeWav (const cli::OutputPath& path, const juce::AudioBuffer<float>& audio, double sampleRate, int bitsPerSample,
               juce::String& error);
using cli::writeData;
} // namespace kinetara::host
