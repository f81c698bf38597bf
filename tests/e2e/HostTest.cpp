// The built bundle loaded through JUCE's VST3 hosting, as a host loads it.
#include "HostSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

using namespace kinetara::host;

namespace
{
// Shorthand that turns a note list into the sequence a RenderRequest takes. A list that does not
// parse fails the calling test through EXPECT, since ASSERT returns without a value and cannot be
// used here. The test then goes on with whatever was parsed.
juce::MidiMessageSequence notes (const juce::String& list)
{
    juce::String error;
    const auto parsed = parseNoteList (list, 60.0, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return toSequence (parsed);
}

// The bundle holds the module at Contents/<architecture>/.
juce::File bundle() { return juce::File (KINETARA_VST3_MODULE).getParentDirectory().getParentDirectory().getParentDirectory(); }

// One session serves the whole suite, so values a test sets on it are still there for the next
// one. Tests that compare against defaults or load a project make their own instance with
// HostSession::load.
class HostedPlugin : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        juceInit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        // No assertion here: a failure in the suite's set-up would show as skipped tests. Each
        // test asserts the session instead.
        session = HostSession::load (bundle(), 48000.0, 512, loadError);
    }

    static void TearDownTestSuite()
    {
        // The session goes first, so the plug-in is destroyed while JUCE's message manager still
        // exists.
        session.reset();
        juceInit.reset();
    }

    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInit;
    static inline std::unique_ptr<HostSession> session;
    static inline juce::String loadError;
};
} // namespace

TEST_F (HostedPlugin, ReportsItsIdentityAndBuses)
{
    ASSERT_NE (session, nullptr) << loadError;
    const auto& d = session->description();
    EXPECT_EQ (d.name, "Kinetara");
    EXPECT_EQ (d.manufacturerName, "Talquen Audio");
    EXPECT_EQ (d.version, "5.2.0");
    EXPECT_EQ (d.category, "Instrument|Synth");
    EXPECT_TRUE (d.isInstrument);

    auto& p = session->plugin();
    EXPECT_EQ (p.getBusCount (true), 0);
    // ASSERT, because the lines below dereference output bus 0.
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 14.0);
}

TEST_F (HostedPlugin, AcceptsMonoAndStereoOutputOnly)
{
    ASSERT_NE (session, nullptr) << loadError;
    const std::pair<juce::AudioChannelSet, bool> cases[] = {
        { juce::AudioChannelSet::mono(), true },
        { juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::create5point1(), false },
        { juce::AudioChannelSet::quadraphonic(), false },
    };
    for (const auto& [set, accepted] : cases)
    {
        // A new layout for each case, holding one output bus and no inputs. The call only asks
        // whether the layout would be accepted and leaves the session's own buses as they are.
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (set);
        EXPECT_EQ (session->plugin().checkBusesLayoutSupported (layout), accepted) << set.getDescription();
    }
}

TEST_F (HostedPlugin, ListsItsOwnParametersInLayoutOrder)
{
    ASSERT_NE (session, nullptr) << loadError;
    const auto own = session->ownParameters();
    ASSERT_EQ (own.size(), 2026u);
    EXPECT_EQ (own.front().id, "shape");
    EXPECT_EQ (own.back().id, "guidePitchLock");
    // Strictly rising host indices rule out duplicates and reordering but allow gaps, so other
    // parameters may sit between these.
    for (size_t i = 1; i < own.size(); ++i)
        EXPECT_LT (own[i - 1].hostIndex, own[i].hostIndex);
}

TEST_F (HostedPlugin, StateSurvivesARoundTripIntoAFreshInstance)
{
    ASSERT_NE (session, nullptr) << loadError;
    ASSERT_TRUE (session->setPlainValue ("gravity", 3.5f));
    ASSERT_TRUE (session->setPlainValue ("gain", -12.0f));
    ASSERT_TRUE (session->setPlainValue ("shape", 4.0f));
    const auto saved = session->saveState();

    juce::String error;
    auto fresh = HostSession::load (bundle(), 48000.0, 512, error);
    ASSERT_NE (fresh, nullptr) << error;
    // Taken before loadState, while the fresh instance still holds its own values. The last check
    // needs them to show that gravity really changed, because a match proves nothing if 3.5 was
    // there from the start.
    const auto defaults = parameterValuesInState (fresh->saveState());
    fresh->loadState (saved);

    const auto before = parameterValuesInState (saved);
    const auto after = parameterValuesInState (fresh->saveState());
    // Compares every parameter in the state as text, which is also what covers the gain of -12.
    EXPECT_EQ (before, after);
    EXPECT_EQ (after.at ("gravity").getFloatValue(), 3.5f);
    EXPECT_EQ (after.at ("shape").getFloatValue(), 4.0f);
    EXPECT_NE (defaults.at ("gravity"), after.at ("gravity"));
}

TEST_F (HostedPlugin, RendersFiniteAudio)
{
    ASSERT_NE (session, nullptr) << loadError;
    RenderRequest request;
    request.seconds = 0.5;
    request.input = notes ("60@0.05:0.2,67@0.2");
    const auto result = session->render (request);
    ASSERT_TRUE (result.ok) << result.error;
    // 0.5 s at 48,000 Hz is 24,000 samples, or 46 blocks of 512 and 448 samples more, so the
    // length must also be right when the last block is not full.
    EXPECT_EQ (result.audio.getNumSamples(), 24000);
    for (int ch = 0; ch < result.audio.getNumChannels(); ++ch)
        for (int i = 0; i < result.audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (result.audio.getSample (ch, i)));
}

namespace
{
// Note-ons with their matching note-offs, by channel and note, in time order.
struct MidiNoteCheck
{
    int noteOns = 0;
    // Note-ons still open when the sequence ends. A note-off with nothing to close is not counted.
    int unmatched = 0;
    std::vector<double> onTimes;
    std::set<int> channels;
};

MidiNoteCheck checkNotes (const juce::MidiMessageSequence& midi)
{
    MidiNoteCheck check;
    // Counts open notes instead of flagging them, so overlapping notes of one pitch each need
    // their own note-off: on, on, off leaves 1 unmatched.
    std::map<std::pair<int, int>, int> open;
    for (int i = 0; i < midi.getNumEvents(); ++i)
    {
        const auto& m = midi.getEventPointer (i)->message;
        const auto key = std::make_pair (m.getChannel(), m.getNoteNumber());
        // JUCE treats a note-on of velocity 0 as a note-off by default, so such an event closes a
        // note here.
        if (m.isNoteOn())
        {
            ++check.noteOns;
            check.onTimes.push_back (m.getTimeStamp());
            check.channels.insert (m.getChannel());
            ++open[key];
        }
        else if (m.isNoteOff() && open[key] > 0)
        {
            // Reached only with a note open, so a count never goes below zero. Otherwise an early
            // stray note-off would cancel a later note-on that is never closed: off, on would give
            // 0 instead of 1.
            --open[key];
        }
    }
    for (const auto& [key, count] : open)
        check.unmatched += count;
    return check;
}
} // namespace

TEST_F (HostedPlugin, ParticleLabNotesSoundOnTheGridWithMatchedMidi)
{
    ASSERT_NE (session, nullptr) << loadError;
    RenderRequest request;
    request.seconds = 4.0;
    request.input = notes ("60@0:0.5,64@0.5,67@1,72@1.5,62@2");
    request.plainValues = { { "midi", 1.0f }, { "quantize", 0.0f } };
    const auto free = session->render (request);
    ASSERT_TRUE (free.ok) << free.error;

    float peak = 0.0f;
    for (int ch = 0; ch < free.audio.getNumChannels(); ++ch)
        for (int i = 0; i < free.audio.getNumSamples(); ++i)
        {
            const float s = free.audio.getSample (ch, i);
            // Checked before the peak is updated, because std::max (peak, NaN) returns peak and
            // would hide the bad sample.
            ASSERT_TRUE (std::isfinite (s));
            peak = std::max (peak, std::abs (s));
        }
    EXPECT_GT (peak, 0.01f);
    EXPECT_LE (peak, 0.94f + 1.0e-5f);

    // This local hides the notes() helper for the rest of the test. The input set above is reused
    // by the later renders.
    const auto notes = checkNotes (free.midi);
    // Without at least one note, the matching and channel checks below would pass on an empty
    // sequence.
    EXPECT_GT (notes.noteOns, 0);
    EXPECT_EQ (notes.unmatched, 0);
    for (const int channel : notes.channels)
        EXPECT_TRUE (channel == 1 || channel == 10) << channel;   // the kinds' default channel, drums on 10

    // "Next 1/16" at 120 BPM: every note starts on a multiple of 6,000 samples.
    request.tempo = 120.0;
    // The assignment replaces the whole list, so midi is given again. The grid follows from the
    // tempo: a quarter at 120 BPM is 0.5 s or 24,000 samples, and a sixteenth is a quarter of
    // that.
    request.plainValues = { { "midi", 1.0f }, { "quantize", 1.0f } };
    const auto gridded = session->render (request);
    ASSERT_TRUE (gridded.ok) << gridded.error;
    const auto onGrid = checkNotes (gridded.midi);
    EXPECT_GT (onGrid.noteOns, 0);
    EXPECT_EQ (onGrid.unmatched, 0);
    for (const double t : onGrid.onTimes)
    {
        const double samples = t * session->sampleRate();
        // Signed distance to the nearest grid line. Rounding rather than truncating keeps a
        // slightly early note close: sample 11,999 gives -1, not 5,999. The tolerance of one
        // sample absorbs the conversion through seconds.
        const double fromGrid = samples - 6000.0 * std::round (samples / 6000.0);
        EXPECT_LE (std::abs (fromGrid), 1.0) << "note-on at sample " << samples;
    }
    EXPECT_EQ (session->plugin().getLatencySamples(), 0);

    // The Nearest modes report the half-second lookahead. A change while playing reaches the
    // host through the message loop; the next activation reports it at once.
    request.seconds = 0.1;
    request.plainValues = { { "quantize", 3.0f } };
    // Rendered twice on purpose: the first run brings in the new mode, and the second starts with
    // it already set, so the latency read afterwards is settled.
    ASSERT_TRUE (session->render (request).ok);
    ASSERT_TRUE (session->render (request).ok);
    EXPECT_EQ (session->plugin().getLatencySamples(), 24000);

    // Checks that the latency goes away again, and also leaves the shared session at quantize 0,
    // where ReportsItsIdentityAndBuses expects a latency of 0.
    request.tempo = 0.0;
    request.plainValues = { { "quantize", 0.0f } };
    ASSERT_TRUE (session->render (request).ok);
    ASSERT_TRUE (session->render (request).ok);
    EXPECT_EQ (session->plugin().getLatencySamples(), 0);
}

// A project with drawn barriers, drawn tank walls, three poses and three wave poses, saved by the
// processor itself, survives the real VST3 path into a fresh instance and its first block.
TEST_F (HostedPlugin, LabProjectAndWavePosesSurviveTheHostRoundTrip)
{
    ASSERT_NE (session, nullptr) << loadError;
    juce::MemoryBlock fixture;
    ASSERT_TRUE (juce::File (KINETARA_E2E_FIXTURES).getChildFile ("lab-project.state").loadFileAsData (fixture));
    const auto fixtureXml = juce::AudioProcessor::getXmlFromBinary (fixture.getData(), (int) fixture.getSize());
    ASSERT_NE (fixtureXml, nullptr);

    juce::String error;
    auto first = HostSession::load (bundle(), 48000.0, 512, error);
    ASSERT_NE (first, nullptr) << error;
    // The fixture is the plug-in's own state and goes in by loadPluginState. From here to the
    // second instance the project travels by saveState and loadState, the host's route.
    first->loadPluginState (fixture);
    RenderRequest oneBlock;
    // Exactly one block of 512 samples. Both instances process it before saving, so a project that
    // loads well but is altered by the first block also fails.
    oneBlock.seconds = 512.0 / 48000.0;
    ASSERT_TRUE (first->render (oneBlock).ok);
    const auto saved = first->saveState();

    auto fresh = HostSession::load (bundle(), 48000.0, 512, error);
    ASSERT_NE (fresh, nullptr) << error;
    fresh->loadState (saved);
    ASSERT_TRUE (fresh->render (oneBlock).ok);
    const auto reloaded = fresh->saveState();

    // Each section is compared with the fixture and not with the first save, so a loss in either
    // load shows. The false argument makes the order of attributes count as well.
    for (const auto* tag : { "LAB_PROJECT", "WAVE_POSES" })
    {
        const auto* expected = fixtureXml->getChildByName (tag);
        ASSERT_NE (expected, nullptr) << tag;
        const auto after = pluginStateChild (reloaded, tag);
        ASSERT_NE (after, nullptr) << tag;
        EXPECT_TRUE (expected->isEquivalentTo (after.get(), false)) << tag;
    }
    // Confirms that the fixture really holds three poses, since two empty sections would also be
    // equivalent.
    EXPECT_EQ (fixtureXml->getChildByName ("WAVE_POSES")->getNumChildElements(), 3);

    const auto values = parameterValuesInState (reloaded);
    // Runs over the fixture's parameters and compares the values as text. One that is missing
    // after the reload makes at() throw, which fails the test, while extra parameters in the
    // reloaded state go unnoticed.
    for (auto* param : fixtureXml->getChildWithTagNameIterator ("PARAM"))
        EXPECT_EQ (values.at (param->getStringAttribute ("id")), param->getStringAttribute ("value"))
            << param->getStringAttribute ("id");

    // The pose names are attributes on the root of the plug-in's own XML, outside the two sections
    // compared above, so they are read from that state directly.
    const auto pluginState = fresh->savePluginState();
    const auto pluginXml = juce::AudioProcessor::getXmlFromBinary (pluginState.getData(), (int) pluginState.getSize());
    ASSERT_NE (pluginXml, nullptr);
    EXPECT_EQ (pluginXml->getStringAttribute ("poseName0"), fixtureXml->getStringAttribute ("poseName0"));
    EXPECT_EQ (pluginXml->getStringAttribute ("poseName2"), "third pose");
}
