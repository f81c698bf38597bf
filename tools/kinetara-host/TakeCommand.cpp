/*
 * Records a take in the plug-in through its in-process entry, replays it at one or more block
 * sizes and checks that each replay gives the recording's samples and MIDI bit for bit. The saved
 * state must then do the same in a fresh processor, and its take must come back unchanged through
 * the VST3 face. InProcessProcessor drives the plug-in block by block and fills a Pass, which the
 * hash and comparison helpers work on. runTake keeps the order, since each stage uses the one
 * before it, prints a tab-separated line for each result and writes the files last.
 */
#include "TakeCommand.h"

#include "HostSession.h"
#include "PluginLibrary.h"
#include "processor/InProcessHost.h"
#include "state/StateXml.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace kinetara::host
{
namespace
{
// Flushed at each line, so a reader on a pipe sees a result at once and keeps it if a later stage
// crashes.
void print (const juce::String& text)
{
    std::fputs (text.toRawUTF8(), stdout);
    std::fputc ('\n', stdout);
    std::fflush (stdout);
}

int fail (const juce::String& text)
{
    std::fprintf (stderr, "kinetara-host: %s\n", text.toRawUTF8());
    return 1;
}

// One processor of the library, driven as a host drives it, on this thread.
class InProcessProcessor
{
public:
    // Owns one processor from create to destroy and keeps only a reference to api, so the library
    // must outlive it. It is handed on by reference, because its destructor destroys the
    // processor.
    explicit InProcessProcessor (const KinetaraInProcessHost& a) : api (a), processor (api.create()) {}
    ~InProcessProcessor() { api.destroy (processor); }

    int channels() const { return juce::jmax (1, (int) api.outputChannels (processor)); }
    void prepare (double sampleRate, int blockSize)
    {
        rate = sampleRate;
        block = blockSize;
        api.prepare (processor, sampleRate, blockSize);
    }
    bool set (const juce::String& id, float value) { return api.setParameter (processor, id.toRawUTF8(), value) != 0; }
    // The commands posted in this code are 1 to record, 2 to replay and 3 to stop.
    void post (int command) { api.postTakeCommand (processor, command); }
    void bypass (bool on) { api.setBypass (processor, on ? 1 : 0); }
    KinetaraTakeView status() const
    {
        KinetaraTakeView view;
        api.readTakeStatus (processor, &view);
        return view;
    }
    juce::MemoryBlock save() const
    {
        int64_t size = 0;
        // The returned MemoryBlock copies the bytes, so it does not depend on how long the plug-in
        // keeps its own buffer.
        const auto* data = api.saveState (processor, &size);
        return { data, (size_t) size };
    }
    void load (const juce::MemoryBlock& state)
    {
        api.loadState (processor, static_cast<const uint8_t*> (state.getData()), (int64_t) state.getSize());
    }

    // One block of n samples with the input events at their offsets; the produced audio lands at
    // `at` in audio when it fits there, the produced MIDI in midi at its sample.
    void process (int n, const std::vector<KinetaraMidiEvent>& in, juce::AudioBuffer<float>& audio, juce::int64 at,
                  std::vector<std::pair<juce::int64, KinetaraMidiEvent>>& midi)
    {
        // The allocation is kept when a shorter block follows; clearing then matters, or the
        // previous block's output would go in as input.
        buffer.setSize (channels(), n, false, false, true);
        buffer.clear();
        out.resize (4096);
        const int produced = api.process (processor, buffer.getArrayOfWritePointers(), buffer.getNumChannels(), n, in.data(),
                                          (int32_t) in.size(), out.data(), (int32_t) out.size());
        // Offsets within a block become samples of the whole pass. The plug-in may report more
        // events than out can hold: of 4100, 4096 are kept and 4 are added to dropped.
        for (int i = 0; i < juce::jmin (produced, (int) out.size()); ++i)
            midi.emplace_back (at + out[(size_t) i].offset, out[(size_t) i]);
        dropped += juce::jmax (0, produced - (int) out.size());

        // Copies only what the target has room for: with 1000 samples, a block of 64 at 960 gives
        // 40. An empty target takes nothing, which replay uses for the block after the span.
        const auto fits = juce::jlimit<juce::int64> (0, n, audio.getNumSamples() - at);
        for (int ch = 0; ch < juce::jmin (audio.getNumChannels(), buffer.getNumChannels()); ++ch)
            if (fits > 0)
                audio.copyFrom (ch, (int) at, buffer, ch, 0, (int) fits);
    }

    double rate = 48000.0;
    int block = 512;
    int dropped = 0;

private:
    // Must stay declared before processor: members are initialised in this order, and processor is
    // made by calling api.create().
    const KinetaraInProcessHost& api;
    void* processor;
    juce::AudioBuffer<float> buffer;
    std::vector<KinetaraMidiEvent> out;
};

using MidiList = std::vector<std::pair<juce::int64, KinetaraMidiEvent>>;

// The size of audio limits what process stores there, but nothing limits midi, so the events past
// the span are erased afterwards.
struct Pass
{
    juce::AudioBuffer<float> audio; // the take's span
    MidiList midi;                  // what the plug-in produced inside the span
};

const char* stateName (int state)
{
    // The position is the plug-in's state number. Other code here tests 1 (recording) and 3
    // (playing) directly, so the order must not change.
    static const char* const names[] { "none", "recording", "ready", "playing", "full" };
    return state >= 0 && state < 5 ? names[state] : "unknown";
}

// 64-bit FNV-1a over the samples' bits and the MIDI events' samples and bytes.
juce::String hashOf (const juce::AudioBuffer<float>& audio, const MidiList& midi, size_t firstEvent = 0)
{
    // Audio goes in channel by channel, then the MIDI from firstEvent on. Each event counts with
    // its sample in the pass, not its offset in a block, so the same performance gives the same
    // hash at any block size.
    std::uint64_t h = 14695981039346656037ull;
    const auto add = [&h] (const void* data, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            h = (h ^ static_cast<const std::uint8_t*> (data)[i]) * 1099511628211ull;
    };
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        add (audio.getReadPointer (ch), sizeof (float) * (size_t) audio.getNumSamples());
    for (size_t i = firstEvent; i < midi.size(); ++i)
    {
        add (&midi[i].first, sizeof (juce::int64));
        add (&midi[i].second.size, 1);
        add (midi[i].second.data, midi[i].second.size);
    }
    return juce::String::toHexString ((juce::int64) h).paddedLeft ('0', 16);
}

bool sameEvent (const std::pair<juce::int64, KinetaraMidiEvent>& a, const std::pair<juce::int64, KinetaraMidiEvent>& b)
{
    // The event's offset is left out on purpose: it changes with the block size, while first does
    // not.
    return a.first == b.first && a.second.size == b.second.size
           && std::memcmp (a.second.data, b.second.data, a.second.size) == 0;
}

// How many events a replay sent at its start (note-offs for what sounded, note-ons for what
// sounds in the take's start) before the take's own; -1 when the rest is not the recording's MIDI.
int replayStartEvents (const MidiList& recorded, const MidiList& replayed)
{
    // With 10 events recorded and 12 replayed, the first 2 must be notes at sample 0, and replayed
    // events 2 to 11 must equal recorded events 0 to 9.
    const auto extra = (int) replayed.size() - (int) recorded.size();
    if (extra < 0)
        return -1;
    for (int i = 0; i < extra; ++i)
    {
        // Masking drops the channel, so 0x93 counts as a note-on (0x90).
        const auto status = replayed[(size_t) i].second.data[0] & 0xf0;
        if (replayed[(size_t) i].first != 0 || (status != 0x80 && status != 0x90))
            return -1;
    }
    for (size_t i = 0; i < recorded.size(); ++i)
        if (! sameEvent (recorded[i], replayed[i + (size_t) extra]))
            return -1;
    return extra;
}

bool sameAudio (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    // Compares bits, not values: 0.0 and -0.0 differ, while equal NaN patterns pass, which is why
    // finite is tested as well.
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}

bool finite (const juce::AudioBuffer<float>& audio)
{
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (! std::isfinite (audio.getSample (ch, i)))
                return false;
    return true;
}

// The input notes of [start, start + n) at their offsets in the block.
std::vector<KinetaraMidiEvent> inputFor (const juce::MidiMessageSequence& input, int& next, juce::int64 start, int n, double rate)
{
    // next carries on from call to call, so blocks must be asked for in rising order and the input
    // must be sorted by time.
    std::vector<KinetaraMidiEvent> events;
    while (next < input.getNumEvents())
    {
        const auto& message = input.getEventPointer (next)->message;
        // At 48000 Hz an event at 0.5 s falls on sample 24000, which is offset 448 in the
        // 512-sample block that starts at 23552.
        const auto at = (juce::int64) std::floor (message.getTimeStamp() * rate);
        if (at >= start + n)
            break;
        // Advanced before the size test, so a skipped long message (SysEx, for example) is not met
        // again.
        ++next;
        if (message.getRawDataSize() > 3)
            continue;
        KinetaraMidiEvent event {};
        event.offset = (int32_t) juce::jlimit<juce::int64> (0, n - 1, at - start);
        event.size = (uint8_t) message.getRawDataSize();
        std::memcpy (event.data, message.getRawData(), event.size);
        events.push_back (event);
    }
    return events;
}

// Replays the take from the next block in blocks of the processor's block size, over its span.
// False when the processor refused to play it at this rate.
bool replay (InProcessProcessor& processor, juce::int64 length, Pass& pass)
{
    pass.audio.setSize (processor.channels(), (int) length);
    pass.audio.clear();
    // Posted before the first block, so that the replay's start falls on sample 0 of the pass.
    processor.post (2);
    for (juce::int64 start = 0; start < length; start += processor.block)
    {
        const int n = (int) juce::jmin<juce::int64> (processor.block, length - start);
        processor.process (n, {}, pass.audio, start, pass.midi);
        if (start == 0)
        {
            // Read after one block, when the plug-in has had the chance to act on the command. Not
            // playing counts as refused only if the rate does not match: a take shorter than the
            // block may have ended already, and other failures show up in the comparison.
            const auto status = processor.status();
            if (status.state != 3 && status.rateMatches == 0)
                return false;
        }
    }
    // The replay ends in the block after the span; what it sends there is outside the take.
    Pass after;
    processor.process (processor.block, {}, after.audio, 0, after.midi);
    std::erase_if (pass.midi, [length] (const auto& e) { return e.first >= length; });
    return true;
}

juce::String line (const juce::StringArray& fields) { return fields.joinIntoString ("\t"); }

} // namespace

int runTake (const TakeRun& run)
{
    // Declared first and so destroyed last: the processors below run code that lives in this
    // library.
    InProcessLibrary library;
    juce::String error;
    if (! library.open (run.bundle, error))
        return fail (error);
    const auto& api = *library.api;

    const double replayRate = run.replayRate > 0.0 ? run.replayRate : run.rate;
    const auto replayBlocks = run.replayBlocks.empty() ? std::vector<int> { run.block } : run.replayBlocks;
    const auto total = (juce::int64) std::llround (run.seconds * run.rate);

    Pass recorded;
    juce::int64 length = 0;
    bool ok = true;
    // lastRefused is set by each pass that gets as far as replaying. lastReplayRefused keeps its
    // value from the replays before the reloaded pass overwrites it.
    bool lastRefused = false, lastReplayRefused = false;
    juce::MemoryBlock saved;
    std::unique_ptr<juce::XmlElement> ownState;
    // Points into ownState, so ownState must live as long as this is used; both outlast the
    // processors.
    const juce::XmlElement* sent = nullptr;   // the take the state holds
    Pass last;
    {
        InProcessProcessor processor (api);
        processor.prepare (run.rate, run.block);

        // Record at the first block; the notes and timed values as a host would send them.
        recorded.audio.setSize (processor.channels(), (int) total);
        recorded.audio.clear();
        processor.post (1);
        int nextNote = 0;
        size_t nextValue = 0, nextBypass = 0;
        auto values = run.values;
        // A stable sort keeps values with the same time in their given order, so the later one
        // wins. The bypass list is not sorted here and must come in time order.
        std::stable_sort (values.begin(), values.end(), [] (const auto& a, const auto& b) { return a.seconds < b.seconds; });
        for (juce::int64 start = 0; start < total; start += run.block)
        {
            const int n = (int) juce::jmin<juce::int64> (run.block, total - start);
            // A value applies from the start of the block that holds its time: at 48000 Hz with
            // blocks of 512, one at 1 s is set before the block at 47616, 384 samples early.
            for (; nextValue < values.size() && (juce::int64) std::llround (values[nextValue].seconds * run.rate) < start + n; ++nextValue)
                processor.set (values[nextValue].id, values[nextValue].value);
            for (; nextBypass < run.bypass.size() && (juce::int64) std::llround (run.bypass[nextBypass].seconds * run.rate) < start + n; ++nextBypass)
                processor.bypass (run.bypass[nextBypass].on);
            processor.process (n, inputFor (run.input, nextNote, start, n, run.rate), recorded.audio, start, recorded.midi);
        }
        // A bypass left on at the end must not carry over into the live second and the replays.
        processor.bypass (false);

        // Stop a take still recording, then a second live.
        if (processor.status().state == 1)
            processor.post (3);
        // These blocks let the stop take effect before the status is read, and the input goes on
        // where the recording left it. What they produce is compared with nothing.
        Pass live;
        live.audio.setSize (processor.channels(), (int) std::llround (run.rate));
        for (int start = 0; start < live.audio.getNumSamples(); start += run.block)
        {
            const int n = juce::jmin (run.block, live.audio.getNumSamples() - start);
            processor.process (n, inputFor (run.input, nextNote, total + start, n, run.rate), live.audio, start, live.midi);
        }

        const auto taken = processor.status();
        // The plug-in decides how long the take is, within what was rendered: 2.5 s at 48000 Hz
        // gives 120000 samples. The recording is then cut to that span, keeping its content, so
        // that replays are compared over the take alone.
        length = juce::jlimit<juce::int64> (0, total, std::llround (taken.lengthSeconds * run.rate));
        recorded.audio.setSize (recorded.audio.getNumChannels(), (int) length, true);
        std::erase_if (recorded.midi, [length] (const auto& e) { return e.first >= length; });
        ok = finite (recorded.audio);
        const auto reference = hashOf (recorded.audio, recorded.midi);
        print (line ({ "record", juce::String (run.block), reference }));

        // Plays the take on the given processor and compares it with the recording. A missing take
        // or a difference makes the run fail; a refusal for the rate is only printed and leaves ok
        // as it was.
        const auto replayPass = [&] (InProcessProcessor& player, const char* name)
        {
            Pass pass;
            if (length == 0)
            {
                print (line ({ name, juce::String (player.block), "No take" }));
                ok = false;
                return pass;
            }
            if (! replay (player, length, pass))
            {
                print (line ({ name, juce::String (player.block), "Rate mismatch" }));
                lastRefused = true;
                return pass;
            }
            lastRefused = false;
            const int startEvents = replayStartEvents (recorded.midi, pass.midi);
            const bool same = startEvents >= 0 && sameAudio (recorded.audio, pass.audio);
            ok = ok && same && finite (pass.audio);
            // The start events stay out of the hash, so a matching replay prints the same hash as
            // the record line. When the MIDI does not match, startEvents is -1 and all events are
            // hashed.
            print (line ({ name, juce::String (player.block), hashOf (pass.audio, pass.midi, (size_t) juce::jmax (0, startEvents)),
                           same ? "identical" : "DIFFERENT" }));
            return pass;
        };

        for (size_t i = 0; i < replayBlocks.size(); ++i)
        {
            // The same processor is prepared again for each block size, so the take has to survive
            // prepare. The status is printed after the first one because the rate match depends on
            // the replay rate.
            processor.prepare (replayRate, replayBlocks[i]);
            if (i == 0)
            {
                const auto before = processor.status();
                print (line ({ "take state", stateName (before.state) }));
                print (line ({ "take length", juce::String (before.lengthSeconds, 3) + " s", juce::String (length) + " samples" }));
                print (line ({ "rate matches", before.rateMatches != 0 ? "yes" : "no" }));
                print (line ({ "take bar", before.bar }));
            }
            // Overwritten each time, so the replay file gets the pass with the last block size.
            last = replayPass (processor, "replay");
        }
        lastReplayRefused = lastRefused;

        saved = processor.save();
        ownState = readStateXml (saved.getData(), (int) saved.getSize());
        sent = ownState != nullptr ? ownState->getChildByName ("PERFORMANCE_TAKE") : nullptr;

        InProcessProcessor fresh (api);
        // This processor knows the take only from the saved state, so it can match only if the
        // state holds all that the replay needs.
        fresh.load (saved);
        fresh.prepare (replayRate, run.block);
        if (sent == nullptr && length > 0)
        {
            print (line ({ "reloaded", juce::String (run.block), "the state holds no take" }));
            ok = false;
        }
        else
        {
            replayPass (fresh, "reloaded");
        }
        // Lost events are reported, but do not fail the run by themselves.
        if (processor.dropped + fresh.dropped > 0)
            print (line ({ "midi dropped", juce::String (processor.dropped + fresh.dropped) }));
    }

    // The bundle's VST3 face takes the state and gives the take back unchanged.
    auto session = HostSession::load (run.bundle, replayRate, run.block, error);
    if (session == nullptr)
        return fail (error);
    session->loadPluginState (saved);
    const auto returned = pluginStateChild (session->saveState(), "PERFORMANCE_TAKE");
    // Without a take in the state, none may come back either. Otherwise tags, attributes and
    // children must agree, attribute order included.
    const bool roundTrip = sent == nullptr ? returned == nullptr : returned != nullptr && sent->isEquivalentTo (returned.get(), false);
    print (line ({ "take round trip", roundTrip ? "ok" : "FAILED" }));
    session.reset();
    ok = ok && roundTrip;

    // The files last, each whole or not at all.
    juce::String failure;
    std::vector<std::unique_ptr<cli::OutputWriter>> written;
    // Does nothing for an unset path or after an earlier failure. Committed writers are kept in
    // written, so that a later failure can still abandon them.
    const auto write = [&] (const cli::OutputPath& path, const std::function<bool (cli::OutputWriter&)>& fill)
    {
        if (! path.isSet() || ! failure.isEmpty())
            return;
        auto writer = std::make_unique<cli::OutputWriter> (path);
        if (writer->open() && fill (*writer) && writer->commit())
            written.push_back (std::move (writer));
        else
            failure = writer->error().isNotEmpty() ? writer->error() : "cannot write " + path.written().getFullPathName();
    };
    const auto wavOf = [] (const juce::AudioBuffer<float>& audio, double rate)
    {
        // Holds audio by reference, so the buffer must live until write has run the function.
        // Samples go out as 32-bit floats, which keeps the bits that were compared.
        return [&audio, rate] (cli::OutputWriter& writer)
        {
            WavStream wav (writer, rate, audio.getNumChannels(), 32, audio.getNumSamples());
            return wav.error().isEmpty() && wav.write (audio, 0, audio.getNumSamples()) && wav.finish();
        };
    };
    write (run.out, wavOf (recorded.audio, run.rate));
    write (run.midiOut, [&] (cli::OutputWriter& writer)
    {
        MidiFileStream midi (writer.output(), writer.seekable(), 0.0);
        // The samples count at the recording rate, so dividing by it gives the seconds that add
        // expects.
        for (const auto& [at, event] : recorded.midi)
            midi.add (event.data, event.size, (double) at / run.rate);
        return midi.finish();
    });
    // A refused pass stopped after its first block, so its audio is not a replay. The other files
    // are still written.
    if (run.replayOut.isSet() && lastReplayRefused)
        print (line ({ "not written", run.replayOut.file().getFullPathName(), "the replay was refused" }));
    else
        write (run.replayOut, wavOf (last.audio, replayRate));
    write (run.stateOut, [&] (cli::OutputWriter& writer) { return writer.output().write (saved.getData(), saved.getSize()); });
    if (failure.isNotEmpty())
    {
        // One failed file takes back the ones already committed, so the run leaves a full set or
        // nothing.
        for (auto& writer : written)
            writer->abandon();
        return fail (failure);
    }

    // Reached with the files in place even when a check failed; the exit code and the printed
    // lines tell the difference.
    return ok ? 0 : 1;
}
} // namespace kinetara::host
