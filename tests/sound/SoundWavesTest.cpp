#include "EngineFixture.h"

#include <cmath>
#include <vector>

using namespace kinetara;

namespace
{
constexpr double sr = 48000.0;

// The engine in the Sound Waves area, played from MIDI and editor commands.
class SoundWaves : public kinetara::test::EngineFixture
{
protected:
    SoundWaves()
    {
        set ("soundWavesActive", 1.0f);
        block (1);
    }

    SoundWavesArea& area() { return engine->soundWavesArea(); }

    // One block with MIDI at its first sample and editor commands before it.
    void play (int n, const std::vector<juce::MidiMessage>& messages = {}, const std::vector<int>& commandTypes = {})
    {
        juce::MidiBuffer input;
        for (const auto& m : messages)
            input.addEvent (m, 0);
        std::vector<UiCommand> commands;
        for (const int type : commandTypes)
        {
            UiCommand c;
            c.type = type;
            commands.push_back (c);
        }

        TakeBlock context;
        context.samples = n;
        midiOut.clear();
        engine->beginBlock (midiOut);
        engine->prepareSubBlock (context, 0, true, commands);
        buffer.setSize (2, n, false, false, true);
        buffer.clear();
        engine->renderSubBlock (buffer, input, 0, n, false);
    }

    static juce::MidiMessage press (int note, int channel = 1) { return juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100); }
    static juce::MidiMessage release (int note, int channel = 1) { return juce::MidiMessage::noteOff (channel, note); }

    float peak() const { return buffer.getMagnitude (0, 0, buffer.getNumSamples()); }
};
} // namespace

TEST_F (SoundWaves, SilentWithStillPhasesWithoutListenOrKey)
{
    for (int b = 0; b < 20; ++b)
        play (512);
    EXPECT_EQ (peak(), 0.0f);
    for (const double phase : area().heldKeys().phases)
        EXPECT_EQ (phase, 0.0);

    // Listening sounds the layers and turns their phases.
    set ("soundListen", 1.0f);
    play (512);
    EXPECT_GT (peak(), 0.01f);
    EXPECT_GT (area().heldKeys().phases[0], 0.0);
}

// A held key transposes the layers so that layer A sounds it; pitch lock ignores the time scale.
TEST_F (SoundWaves, HeldKeyTransposesEveryLayer)
{
    struct Case
    {
        float globalTime;
        bool lock;
        int key;
        double hzA, hzB;
    };
    set ("soundBHz", 330.0f);
    for (const auto c : { Case { 0.0f, false, -1, 220.0, 330.0 }, Case { 0.0f, false, 69, 440.0, 660.0 },
                          Case { 0.5f, false, 69, 220.0, 330.0 }, Case { 0.5f, true, 69, 440.0, 660.0 },
                          Case { 0.5f, true, 57, 220.0, 330.0 } })
    {
        set ("globalTime", c.globalTime);
        set ("soundPitchLock", c.lock ? 1.0f : 0.0f);
        if (c.key >= 0)
            play (16, { press (c.key) });
        else
            play (16);
        EXPECT_NEAR (area().layerIncrement (0) * sr, c.hzA, 1e-6) << c.key << " " << c.globalTime;
        EXPECT_NEAR (area().layerIncrement (1) * sr, c.hzB, 1e-6) << c.key << " " << c.globalTime;
        if (c.key >= 0)
            play (16, { release (c.key) });
        EXPECT_EQ (area().settings().heldKey, -1);
    }
}

// A sixth key takes the slot of a released key, else the quietest; keys of the chord go last.
TEST_F (SoundWaves, SixthKeyStealsTheSlotOutsideTheChord)
{
    struct Case
    {
        int released;   // -1: none
        int sixth;
        int replaced;
    };
    for (const auto c : { Case { 62, 71, 62 }, Case { -1, 71, 60 } })
    {
        play (16, { press (60), press (62), press (64), press (65), press (67) });
        play (512);
        std::array<int, soundLayerCount> before {};
        for (size_t i = 0; i < before.size(); ++i)
            before[i] = area().heldKeys().slots[i].note;
        if (c.released >= 0)
            play (16, { release (c.released) });
        play (16, { press (c.sixth) });

        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ (area().heldKeys().slots[i].note, before[i] == c.replaced ? c.sixth : before[i]) << c.sixth;

        for (const int note : { 60, 62, 64, 65, 67, 71 })
            play (1, { release (note) });
        play (4800);
        for (const auto& slot : area().heldKeys().slots)
            EXPECT_EQ (slot.note, -1);
    }
}

TEST_F (SoundWaves, KeyVoiceEndsSoonAfterItsRelease)
{
    play (16, { press (69) });
    play (4800);
    EXPECT_GT (peak(), 0.01f);
    EXPECT_EQ (area().heldKeys().gateLevel, 0.0f);   // the key plays its own voice, not the layers
    play (4800, { release (69) });
    EXPECT_EQ (buffer.getMagnitude (0, 4800 - 480, 480), 0.0f);
}

// CC 123 releases the channel's notes; the Sound Waves keyboard drops them and keeps the others.
TEST_F (SoundWaves, AllNotesOffPrunesTheHeldKeys)
{
    play (16, { press (60, 1), press (64, 2), press (67, 1) });
    EXPECT_EQ (area().heldKeys().noteCount, 3);
    play (16, { juce::MidiMessage::allNotesOff (1) });
    EXPECT_EQ (area().heldKeys().noteCount, 1);
    EXPECT_EQ (area().heldKeys().notes[0], 64);
    EXPECT_EQ (area().settings().heldKey, 64);
    EXPECT_EQ (area().settings().chordKeys[0], 64);
    EXPECT_EQ (area().settings().chordKeys[1], -1);
}

// A pulse runs for the length of its longest path, then 30 ms more.
TEST_F (SoundWaves, PulseLastsItsPathsAndOnset)
{
    struct Case
    {
        bool multiple;
        double seconds;
    };
    set ("soundGuide", 1.0f);
    for (const auto c : { Case { false, 0.047493 }, Case { true, 0.091224 } })
    {
        set ("soundMultiReflect", c.multiple ? 1.0f : 0.0f);
        const int samples = (int) std::ceil (c.seconds * sr);
        play (samples - 1, {}, { UiCommandType::guidePulse });
        EXPECT_GE (area().heldKeys().pulseClock, 0.0) << c.seconds;
        play (1);
        EXPECT_EQ (area().heldKeys().pulseClock, -1.0) << c.seconds;
    }
    EXPECT_EQ (area().settings().pulseCount, 2);

    // Without the guide, or stopped, there is no pulse.
    set ("run", 0.0f);
    play (16, {}, { UiCommandType::guidePulse });
    EXPECT_EQ (area().heldKeys().pulseClock, -1.0);
    EXPECT_EQ (area().settings().pulseCount, 2);
}

// A pulse without Listen captures one sweep and freezes it; Listen lets the trace run again.
TEST_F (SoundWaves, PulseCapturesOneFrozenSweep)
{
    set ("soundGuide", 1.0f);
    play (16, {}, { UiCommandType::guidePulse });
    play (1920);
    EXPECT_EQ (area().trace().frozen, 1);
    EXPECT_EQ (area().trace().writeIndex, 0);   // every point written once
    set ("soundListen", 1.0f);
    play (16);
    EXPECT_EQ (area().trace().frozen, 0);
}

TEST_F (SoundWaves, PhaseCommandStartsTheLayersTogether)
{
    set ("soundListen", 1.0f);
    play (333);
    EXPECT_GT (area().heldKeys().phases[0], 0.0);
    play (0, {}, { UiCommandType::resetOscillatorPhases });
    for (const double phase : area().heldKeys().phases)
        EXPECT_EQ (phase, 0.0);
}

// Sum mode never reaches the effect unit, the trace or the scope; the guide does.
TEST_F (SoundWaves, SumModeBypassesTheEffect)
{
    juce::AudioBuffer<float> bypass;
    for (int type = 0; type <= 8; ++type)
    {
        engine = std::make_unique<SoundEngine>();
        engine->bindParameters (registry.snapshot());
        prepare (sr);
        set ("soundListen", 1.0f);
        set ("guideFxType", (float) type);
        for (int b = 0; b < 4; ++b)
            play (512);
        EXPECT_EQ (area().effect().type(), 0) << type;
        EXPECT_EQ (area().workingRing().fill, 0) << type;
        EXPECT_EQ (area().trace().writeIndex, 0) << type;
        if (type == 0)
            bypass.makeCopyOf (buffer);
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (0, i), bypass.getSample (0, i)) << type;
    }
    EXPECT_GT (bypass.getMagnitude (0, 0, 512), 0.01f);

    set ("soundGuide", 1.0f);
    play (512);
    EXPECT_EQ (area().effect().type(), 8);
    EXPECT_GT (area().workingRing().fill, 0);
}

// The guide's effect: the main choice, or an additional type from 9 on; the bypass outside the guide.
TEST_F (SoundWaves, EffectTypeFollowsTheChoices)
{
    struct Case
    {
        bool guide;
        float type, additional;
        int expected;
    };
    for (const auto c : { Case { true, 3, 0, 3 }, Case { true, 3, 1, 9 }, Case { true, 0, 13, 21 }, Case { false, 5, 2, 0 } })
    {
        set ("soundGuide", c.guide ? 1.0f : 0.0f);
        set ("guideFxType", c.type);
        set ("guideFxAdditional", c.additional);
        play (16);
        EXPECT_EQ (area().effect().type(), c.expected) << c.type << " " << c.additional;
    }
    set ("soundWavesActive", 0.0f);
    set ("soundGuide", 1.0f);
    play (16);
    EXPECT_EQ (area().effect().type(), 0);
}

// The trace's window: the sample count it covers, at most 1,024 points of a fractional number of
// samples, the remainder carried from point to point.
TEST_F (SoundWaves, TraceRestartFitsTheWindow)
{
    struct Case
    {
        float window;
        int points;
        double perPoint;
        int added, written;
        double left;
    };
    for (const auto c : { Case { 0.01f, 1, 1.0, 3, 0, 0.0 }, Case { 40.0f, 1024, 1.875, 15, 8, 0.0 },
                          Case { 40.0f, 1024, 1.875, 2, 1, 0.125 }, Case { 10.0f, 480, 1.0, 5, 5, 0.0 } })
    {
        area().setTraceWindow (c.window);
        area().resetSoundTrace (false);
        EXPECT_EQ (area().trace().pointCount, c.points) << c.window;
        EXPECT_DOUBLE_EQ (area().samplesPerPoint(), c.perPoint) << c.window;
        for (int i = 0; i < c.added; ++i)
            area().addSoundTracePoint (0.1f * (float) i, -0.1f * (float) i);
        EXPECT_EQ (area().trace().writeIndex, c.written % c.points) << c.window;
        EXPECT_NEAR (area().pointFill(), c.left, 1e-12) << c.window;
    }

    // One point of two samples keeps both extremes and the first pair.
    area().setTraceWindow (40.0f);
    area().resetSoundTrace (false);
    area().addSoundTracePoint (0.5f, 0.25f);
    area().addSoundTracePoint (-0.5f, 0.75f);
    const auto& p = area().trace().points[0];
    EXPECT_EQ (p.minA, -0.5f);
    EXPECT_EQ (p.maxA, 0.5f);
    EXPECT_EQ (p.minB, 0.25f);
    EXPECT_EQ (p.maxB, 0.75f);
    EXPECT_EQ (p.minDifference, -0.25f);
    EXPECT_EQ (p.maxDifference, 1.25f);
    EXPECT_EQ (p.firstA, 0.5f);
    EXPECT_EQ (p.firstB, 0.25f);

    // A single shot freezes after one sweep and takes nothing more.
    area().setTraceWindow (0.05f);
    area().resetSoundTrace (true);
    for (int i = 0; i < 2; ++i)
        area().addSoundTracePoint (1.0f, 1.0f);
    EXPECT_EQ (area().trace().frozen, 1);
    area().addSoundTracePoint (9.0f, 9.0f);
    EXPECT_EQ (area().trace().points[0].maxA, 1.0f);
}

// Switching the guide off and on again with the window and the effect unchanged restarts the trace
// over its whole window, rather than leaving it with no points to write into.
TEST_F (SoundWaves, GuideSwitchRestartsTheTrace)
{
    set ("soundListen", 1.0f);
    for (const float guide : { 1.0f, 0.0f, 1.0f })
    {
        set ("soundGuide", guide);
        play (64);
        EXPECT_TRUE (area().trace().usable());
    }
    for (int b = 0; b < 94; ++b)
        play (512);
    const auto& trace = area().trace();
    EXPECT_EQ (trace.pointCount, 1024);
    for (int i = 0; i < trace.pointCount; ++i)
        ASSERT_GT (std::max (std::abs (trace.points[(size_t) i].minA), std::abs (trace.points[(size_t) i].maxA)), 0.0f) << i;
}

// The trace restarts for a new window or effect, and for a key pressed while it holds data.
TEST_F (SoundWaves, TraceRestartsForWindowEffectAndKey)
{
    set ("soundGuide", 1.0f);
    set ("soundListen", 1.0f);
    play (512);
    struct Case
    {
        const char* id;
        float value;
        int points;
    };
    for (const auto c : { Case { "guideFxWindow", 0.0f, 480 }, Case { "guideFxTimebase", 1.0f, 48 },
                          Case { "guideFxTimebase", 7.0f, 1024 }, Case { "guideFxType", 2.0f, 1024 } })
    {
        play (300);
        set (c.id, c.value);
        play (1);
        EXPECT_EQ (area().trace().pointCount, c.points) << c.id;
        EXPECT_LE (area().trace().writeIndex, 1) << c.id;
    }
    play (3000);
    EXPECT_GT (area().trace().writeIndex, 1);
    play (1, { press (60) });
    EXPECT_LE (area().trace().writeIndex, 1);
}

// The scope ring is published every twentieth of a second, and a busy lock only delays that by
// single samples.
TEST_F (SoundWaves, ScopeRingPublishesTwentyTimesASecond)
{
    for (const double rate : { 48000.0, 44100.0 })
    {
        prepare (rate);
        set ("soundGuide", 0.0f);
        play (1);
        set ("soundGuide", 1.0f);
        set ("soundListen", 1.0f);
        const int interval = (int) (rate / 20.0);
        ScopeRing copy;
        std::int64_t seen = 0;
        engine->pullScopeRing (copy, seen);
        const auto first = seen;

        play (interval - 1);
        EXPECT_FALSE (engine->pullScopeRing (copy, seen)) << rate;
        play (1);
        ASSERT_TRUE (engine->pullScopeRing (copy, seen)) << rate;
        EXPECT_EQ (seen, first + 1);
        EXPECT_EQ (copy.fill, interval);
        EXPECT_EQ (copy.sampleRate, rate);

        area().scopeLock().enter();
        play (interval + 5);
        area().scopeLock().exit();
        play (1);
        ASSERT_TRUE (engine->pullScopeRing (copy, seen));
        EXPECT_EQ (copy.fill, 2 * interval + 6);
        EXPECT_FALSE (engine->pullScopeRing (copy, seen));
    }
}

// Leaving the area puts the keys and phases back at rest.
TEST_F (SoundWaves, LeavingTheAreaReleasesTheKeys)
{
    set ("soundListen", 1.0f);
    play (256, { press (64) });
    EXPECT_EQ (area().heldKeys().noteCount, 1);
    set ("soundWavesActive", 0.0f);
    play (16);
    EXPECT_EQ (area().heldKeys().noteCount, 0);
    EXPECT_EQ (area().heldKeys().phases[0], 0.0);
}

// The display snapshot carries the settings, the trace and the effect while the area is active,
// and keeps their last state after it.
TEST_F (SoundWaves, SnapshotCarriesTheSettingsAndTheTrace)
{
    set ("soundGuide", 1.0f);
    set ("soundListen", 1.0f);
    set ("guideFxType", 6.0f);
    play (512, { press (62) });
    engine->publishSnapshot();
    const auto& s = engine->workingSnapshot();
    EXPECT_EQ (s.soundWavesActive, 1);
    EXPECT_EQ (s.soundWaves.layers[0].on, 1);
    EXPECT_EQ (s.soundWaves.guideOn, 1);
    EXPECT_EQ (s.soundWaves.heldKey, 62);
    EXPECT_EQ (s.soundWaves.chordKeys[0], 62);
    EXPECT_EQ (s.effectType, 6);
    EXPECT_EQ (s.soundTrace.writeIndex, area().trace().writeIndex);
    EXPECT_GT (s.soundTrace.writeIndex, 0);

    set ("soundWavesActive", 0.0f);
    play (512);
    engine->publishSnapshot();
    EXPECT_EQ (engine->workingSnapshot().soundWavesActive, 0);
    EXPECT_EQ (engine->workingSnapshot().soundWaves.heldKey, 62);
}
