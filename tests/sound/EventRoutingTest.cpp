/*
 * Follows sound events from their arrival to the notes and audio they cause. handleSoundEvent logs
 * an event as seen and then plays it or queues it for a grid point, while playSoundEvent sounds it
 * directly and may queue further notes. The tests compare the seen and played serials, the queue
 * counts and the due times, which are measured against the engine's sample counter. Settings need
 * a control step before they take effect, and successive transport positions have to join up, or
 * the jump empties the queues. MIDI input is covered too, from held notes to the spheres they
 * spawn.
 */
#include "EngineFixture.h"

#include <vector>

using namespace kinetara;
using kinetara::test::EngineFixture;

namespace
{
SoundEvent wallHit (float energy = 1.0f)
{
    SoundEvent e;
    e.kind = 0;   // "evtWall", on by default
    e.energy = energy;
    e.x = 1.0f;
    return e;
}
} // namespace

TEST (EventQueue, RefusesBeyondItsCapacityAndKeepsArrivalOrder)
{
    auto events = std::make_unique<EventQueue<DelayedEvent, 512>>();
    // The 513th push finds the queue full and is refused, so the last entry keeps due 511 and
    // nothing already waiting is overwritten.
    for (int i = 0; i < 513; ++i)
        events->push ({ SoundEvent {}, (int64_t) i });
    EXPECT_EQ (events->count, 512);
    EXPECT_EQ (events->entries[511].due, 511);

    auto notes = std::make_unique<EventQueue<DelayedNote, 256>>();
    for (int i = 0; i < 256; ++i)
        EXPECT_TRUE (notes->push ({ SoundEvent {}, 0, i, 1, 0.5f }));
    EXPECT_FALSE (notes->push ({}));
    EXPECT_EQ (notes->count, 256);

    // Release the due ones in order and close the gaps without reordering the rest.
    EventQueue<DelayedEvent, 8> q;
    for (const int due : { 5, 3, 9, 1, 7 })
        q.push ({ SoundEvent {}, due });
    std::vector<int64_t> played;
    // Of 5, 3, 9, 1, 7, the entries 3 and 1 are due at 4. They come out in arrival order, not
    // sorted by due time, and 5, 9, 7 close up behind them.
    q.releaseDue (4, [&] (const DelayedEvent& e) { played.push_back (e.due); });
    EXPECT_EQ (played, (std::vector<int64_t> { 3, 1 }));
    ASSERT_EQ (q.count, 3);
    EXPECT_EQ (q.entries[0].due, 5);
    EXPECT_EQ (q.entries[1].due, 9);
    EXPECT_EQ (q.entries[2].due, 7);
}

struct GridCase
{
    const char* name;
    int mode;              // "quantize"
    double bpm;            // 0: host stopped
    double position;       // beats at the block start
    int offset;            // sample offset of the event in the block
    int64_t expectedDelay; // -1: plays at once
};

// Joins the fixture to the case table, so each case gets a newly built and prepared engine.
class Quantisation : public EngineFixture, public ::testing::WithParamInterface<GridCase> {};

// 120 BPM at 48 kHz: a sixteenth is 6,000 samples, an eighth-note triplet 8,000, the lookahead 24,000.
TEST_P (Quantisation, PlacesEventsOnTheBeatGrid)
{
    const auto& c = GetParam();
    set ("quantize", (float) c.mode);
    block (64, c.bpm, c.position, true);

    const auto counter = engine->sampleCounter();
    const auto playedBefore = engine->router().played().serial;
    TakeBlock context;
    context.position = c.position;
    context.quarterNotesPerSample = c.bpm / (60.0 * rate);
    context.samples = 512;
    // The block above already moved past c.position. Marking this piece as continued lets the
    // position go back without counting as a jump.
    context.continued = 1;
    engine->prepareSubBlock (context, 0, false, {});
    engine->handleSoundEvent (wallHit(), false, c.offset);

    if (c.expectedDelay < 0)
    {
        EXPECT_EQ (engine->router().eventQueue().count, 0);
        EXPECT_EQ (engine->router().played().serial, playedBefore + 1);
    }
    else
    {
        ASSERT_EQ (engine->router().eventQueue().count, 1);
        // The due time is the counter plus the distance from the event's own sample to its target.
        // At offset 1 after beat 1, the next sixteenth is 6000 - 1 = 5999 samples away.
        EXPECT_EQ (engine->router().eventQueue().entries[0].due - counter, c.expectedDelay);
        EXPECT_EQ (engine->router().played().serial, playedBefore);
    }
}

// Nearest modes add the lookahead to the signed distance: 100 samples late gives 24000 - 100 =
// 23900, and 100 early gives 24100. With the host stopped there is no grid, so next modes play at
// once and nearest modes wait the plain 24,000. The case names become test names, so they have to
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P (Grid, Quantisation, ::testing::Values (
    GridCase { "FreePlaysAtOnce", 0, 120.0, 1.0, 1, -1 },
    GridCase { "NextOnTheSixteenthPlaysAtOnce", 1, 120.0, 1.0, 0, -1 },
    GridCase { "NextJustAfterWaitsForTheNextSixteenth", 1, 120.0, 1.0, 1, 5999 },
    GridCase { "NextTripletWaits", 2, 120.0, 1.0, 100, 7900 },
    GridCase { "NextWithTheHostStoppedPlaysAtOnce", 1, 0.0, 1.0, 1, -1 },
    GridCase { "NearestLateByHundredLandsOnThePointThroughTheLookahead", 3, 120.0, 1.0, 100, 23900 },
    GridCase { "NearestEarlyWaitsForThePointPlusLookahead", 3, 120.0, 1.25 - 100.0 / 24000.0, 0, 24100 },
    GridCase { "NearestTripletLate", 4, 120.0, 1.0, 50, 23950 },
    GridCase { "NearestWithTheHostStoppedDelaysByTheLookahead", 3, 0.0, 1.0, 7, 24000 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (EngineFixture, AFullDelayedQueuePlaysFurtherEventsAtOnce)
{
    set ("quantize", 1.0f);
    block (64, 120.0, 1.0, true);
    TakeBlock context;
    context.position = 1.0;
    context.quarterNotesPerSample = 120.0 / (60.0 * rate);
    context.samples = 512;
    context.continued = 1;
    engine->prepareSubBlock (context, 0, false, {});
    const auto playedBefore = engine->router().played().serial;
    // Offset 1 makes every event wait 5,999 samples. The first 512 fill the queue and the other
    // three sound immediately instead of being lost.
    for (int i = 0; i < 515; ++i)
        engine->handleSoundEvent (wallHit(), false, 1);
    EXPECT_EQ (engine->router().eventQueue().count, 512);
    EXPECT_EQ (engine->router().played().serial, playedBefore + 3);
}

TEST_F (EngineFixture, DelayedEventsSoundWhenTheirGridPointComes)
{
    set ("quantize", 1.0f);
    block (64, 120.0, 1.0, true);
    // Continue the transport exactly so that no jump clears the queue.
    double position = 1.0 + 64 * 120.0 / (60.0 * rate);
    TakeBlock context;
    context.position = position;
    context.quarterNotesPerSample = 120.0 / (60.0 * rate);
    context.samples = 512;
    engine->prepareSubBlock (context, 0, true, {});
    engine->handleSoundEvent (wallHit(), false, 1);
    ASSERT_EQ (engine->router().eventQueue().count, 1);
    // The event lies 64 + 1 samples past beat 1, so it is due in 6000 - 65 = 5935 samples, during
    // the twelfth block of 512.
    const auto due = engine->router().eventQueue().entries[0].due;
    const auto playedBefore = engine->router().played().serial;

    midiOut.clear();
    engine->beginBlock (midiOut);
    buffer.setSize (2, 512, false, false, true);
    // Each pass renders the prepared block, then prepares the next at the position where it ended.
    // The sample limit ends the loop if the counter stops advancing.
    for (int rendered = 0; engine->sampleCounter() <= due && rendered < 20000; rendered += 512)
    {
        engine->renderSubBlock (buffer, {}, 0, 512, false);
        position += 512 * context.quarterNotesPerSample;
        context.position = position;
        engine->prepareSubBlock (context, 0, true, {});
    }
    EXPECT_EQ (engine->router().eventQueue().count, 0);
    EXPECT_EQ (engine->router().played().serial, playedBefore + 1);
}

TEST_F (EngineFixture, ATransportJumpOrStopEmptiesBothQueues)
{
    set ("quantize", 1.0f);
    block (64, 120.0, 1.0, true);
    engine->handleSoundEvent (wallHit(), false, 1);
    // The note is due 10,000 samples ahead, so the 64-sample block below can empty the queue only
    // by clearing it, not by playing the note.
    engine->router().queueNote ({ wallHit(), engine->sampleCounter() + 10000, 60, 1, 0.5f });
    ASSERT_EQ (engine->router().eventQueue().count, 1);

    block (64, 0.0, 0.0);   // the host stopped
    EXPECT_EQ (engine->router().eventQueue().count, 0);
    EXPECT_EQ (engine->router().noteQueue().count, 0);
}

TEST_F (EngineFixture, SwitchingToFreeDropsPendingEvents)
{
    set ("quantize", 3.0f);
    // Nearest mode delays events by the lookahead even with the host stopped, so one is pending
    // when the mode changes.
    block (64, 0.0, 0.0, true);
    engine->handleSoundEvent (wallHit(), false, 1);
    ASSERT_EQ (engine->router().eventQueue().count, 1);
    set ("quantize", 0.0f);
    block (64);
    EXPECT_EQ (engine->router().eventQueue().count, 0);
    EXPECT_EQ (engine->wantedLatencySamples(), 0);
}

TEST_F (EngineFixture, ADisabledKindIsLoggedButSilent)
{
    set ("evtWall", 0.0f);
    block (64, 0.0, 0.0, true);
    const auto seen = engine->router().seen().serial;
    const auto played = engine->router().played().serial;
    // The seen serial counts arrivals and the played serial counts what sounds, so a disabled kind
    // moves the first alone.
    engine->handleSoundEvent (wallHit(), true, 0);
    EXPECT_EQ (engine->router().seen().serial, seen + 1);
    EXPECT_EQ (engine->router().played().serial, played);
}

TEST_F (EngineFixture, DrumVoicingPlaysTheSideDrumNoteOnChannelTen)
{
    // Parameter names count sides from 1 and the event's side field from 0.
    set ("sideVoicing2", 3.0f);   // "Drum (MIDI)" on side 1
    block (64, 0.0, 0.0, true);
    set ("run", 1.0f);
    set ("midi", 1.0f);
    block (64);
    // The engine still writes to the buffer passed to beginBlock inside block(). Clearing it
    // leaves just the notes of the event played next.
    midiOut.clear();
    auto e = wallHit();
    e.side = 1;
    engine->playSoundEvent (e, true, 3);
    ASSERT_EQ (midiOut.getNumEvents(), 1);
    const auto message = (*midiOut.cbegin()).getMessage();
    EXPECT_TRUE (message.isNoteOn());
    EXPECT_EQ (message.getChannel(), 10);
    EXPECT_EQ (message.getNoteNumber(), 38);
    EXPECT_EQ (engine->router().lastNote(), 38);
}

TEST_F (EngineFixture, AFullArpeggioQueueDropsTheFurtherNotes)
{
    block (64, 0.0, 0.0, true);
    // One slot is left free. An arpeggio queues three notes after its main one, so the first fits
    // and the other two are dropped.
    while (engine->router().noteQueue().count < 255)
        engine->router().queueNote ({ wallHit(), engine->sampleCounter() + 100000, 60, 0, 0.5f });
    auto e = wallHit();
    e.role = 4;   // arpeggio
    const auto played = engine->router().played().serial;
    engine->playSoundEvent (e, false, 0);
    EXPECT_EQ (engine->router().played().serial, played + 1);   // the main note has sounded
    EXPECT_EQ (engine->router().noteQueue().count, 256);
}

TEST_F (EngineFixture, ControllersOneTwentyAndOneTwentyThreeReleaseOnlyTheirChannel)
{
    block (64, 0.0, 0.0, true);
    const juce::uint8 c1[] = { 0x90, 60, 100 };      // C on channel 1
    const juce::uint8 c2[] = { 0x91, 64, 100 };      // E on channel 2
    const juce::uint8 c2b[] = { 0x91, 67, 100 };     // G on channel 2
    engine->handleMidiInput (c1, 3, 0);
    engine->handleMidiInput (c2, 3, 0);
    engine->handleMidiInput (c2b, 3, 0);
    // The result is a bit mask of pitch classes, note number modulo 12: 60, 64 and 67 set bits 0,
    // 4 and 7.
    EXPECT_EQ (engine->allowedPitchClasses (true), (1u << 0) | (1u << 4) | (1u << 7));

    const juce::uint8 allNotesOff[] = { 0xb1, 123, 0 };
    // Status 0xb1 is a controller on channel 2, so E and G are released while C on channel 1 stays
    // held.
    engine->handleMidiInput (allNotesOff, 3, 0);
    EXPECT_EQ (engine->midiInput().channelsHolding (64), 0);
    EXPECT_EQ (engine->midiInput().channelsHolding (67), 0);
    EXPECT_EQ (engine->midiInput().channelsHolding (60), 1);
    EXPECT_EQ (engine->allowedPitchClasses (true), 1u << 0);

    const juce::uint8 allSoundOff[] = { 0xb0, 120, 0 };
    engine->handleMidiInput (allSoundOff, 3, 0);
    EXPECT_FALSE (engine->anyNoteHeld());

    // A note-on with velocity 0 releases like a note-off.
    engine->handleMidiInput (c1, 3, 0);
    const juce::uint8 zeroVelocity[] = { 0x90, 60, 0 };
    engine->handleMidiInput (zeroVelocity, 3, 0);
    EXPECT_FALSE (engine->anyNoteHeld());
}

TEST_F (EngineFixture, NotesSpawnSpheresByPitchClass)
{
    block (64, 0.0, 0.0, true);
    const int before = engine->lab().world().sphereCount;
    const juce::uint8 c4[] = { 0x90, 60, 127 };
    const juce::uint8 c5[] = { 0x90, 72, 127 };
    engine->handleMidiInput (c4, 3, 0);
    engine->handleMidiInput (c5, 3, 0);
    ASSERT_EQ (engine->lab().world().sphereCount, before + 2);
    const auto& a = engine->lab().world().spheres[(size_t) before];
    const auto& b = engine->lab().world().spheres[(size_t) before + 1];
    // Notes 60 and 72 share pitch class 0 and so the same x, while each sphere keeps its full note
    // number.
    EXPECT_FLOAT_EQ (a.x, b.x);
    EXPECT_EQ (a.note, 60);
    EXPECT_EQ (b.note, 72);
}

TEST_F (EngineFixture, PrepareAtFortyFourPointOneWithNearestQuantiseWantsHalfASecond)
{
    // prepareToPlay receives the "quantize" value, so it is set first. The latency is then right
    // before any block has run: 0.5 * 44100 = 22050.
    set ("quantize", 3.0f);
    prepare (44100.0);
    EXPECT_EQ (engine->lookaheadSamples(), 22050);
    EXPECT_EQ (engine->wantedLatencySamples(), 22050);
    set ("quantize", 2.0f);
    prepare (44100.0);
    EXPECT_EQ (engine->wantedLatencySamples(), 0);
}

TEST_F (EngineFixture, RendersFiniteLimitedAudioWithMatchedMidiNotes)
{
    set ("midi", 1.0f);
    block (512, 0.0, 0.0, true);
    int on = 0, off = 0;
    float peak = 0.0f;
    for (int b = 0; b < 200; ++b)
    {
        juce::MidiBuffer input;
        if (b % 20 == 0)
            input.addEvent (juce::MidiMessage::noteOn (1, 60 + b / 20, (juce::uint8) 110), 10);
        block (512, 0.0, 0.0, false, input);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
            {
                const float s = buffer.getSample (ch, i);
                // std::max (peak, NaN) returns the old peak, so a NaN would slip past the bounds
                // below without this check.
                ASSERT_TRUE (std::isfinite (s));
                peak = std::max (peak, std::abs (s));
            }
        // block() clears midiOut at its start, so each message is counted once.
        for (const auto m : midiOut)
        {
            on += m.getMessage().isNoteOn() ? 1 : 0;
            off += m.getMessage().isNoteOff() ? 1 : 0;
        }
    }
    EXPECT_GT (peak, 1.0e-4f);
    EXPECT_LE (peak, 0.94f + 1.0e-6f);
    EXPECT_GT (on, 0);
    EXPECT_LE (on - off, 128);   // only notes still sounding at the end are open
}

TEST_F (EngineFixture, HarmonyNotesSkipDuplicatesAtTheTopOfTheRange)
{
    set ("sideVoicing1", 1.0f);   // "Major triad" on side 0
    set ("wallNote1", 125.0f);
    // With the constraint off, the explicit note 125 is played as set. The triad's upper notes,
    // 129 and 132, both come down to 127, which is sent once.
    set ("constrainExplicit", 0.0f);
    set ("midi", 1.0f);
    block (16, 0.0, 0.0, true);
    midiOut.clear();
    auto e = wallHit();
    e.side = 0;
    engine->playSoundEvent (e, true, 0);
    std::vector<int> notes;
    for (const auto m : midiOut)
        if (m.getMessage().isNoteOn())
            notes.push_back (m.getMessage().getNoteNumber());
    EXPECT_EQ (notes, (std::vector<int> { 125, 127 }));
}

TEST_F (EngineFixture, ArpeggioNotesFollowAtFiftySevenMillisecondSteps)
{
    set ("constrainExplicit", 0.0f);
    set ("scale", 4.0f);   // chromatic: every interval is allowed
    block (16, 0.0, 0.0, true);
    auto e = wallHit();
    e.role = 4;
    e.note = 60;
    const auto counter = engine->sampleCounter();
    engine->playSoundEvent (e, false, 0);
    ASSERT_EQ (engine->router().noteQueue().count, 3);
    // The queued notes have not sounded yet, so the last note is the main one, and the intervals
    // count from it.
    const int base = engine->router().lastNote();
    constexpr int intervals[] = { 4, 7, 12 };
    for (int i = 0; i < 3; ++i)
    {
        const auto& n = engine->router().noteQueue().entries[(size_t) i];
        // The steps come to about 2736, 5472 and 8208 samples at 48 kHz, and the cast drops any
        // fraction.
        EXPECT_EQ (n.due - counter, (int64_t) (0.057 * (i + 1) * rate));
        EXPECT_EQ (n.note, base + intervals[i]);
    }
}
