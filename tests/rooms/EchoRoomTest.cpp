/*
 * Exercises the spin echo simulation at two levels. Most tests drive a bare sequence or heap
 * directly: a command or note starts the spins, repeated ticks advance them by a fixed step, and
 * the events and end state are compared with the closed-form decay and echo times. The remaining
 * tests go through a room fixture, which adds parameters, timed keys and rendered sound. The
 * helpers at the top carry the direct tests: settings must be complete before a sequence is
 * programmed, and a sequence must be programmed or excited before stepping tells anything.
 */
#include "rooms/EchoRoom.h"
#include "state/StateCodec.h"
#include "state/StateDigest.h"
#include "support/RoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace kinetara::test
{
namespace
{
    using Room = EchoRoom;

    constexpr int tip = kindNumber (EventKind::echoTip), refocusing = kindNumber (EventKind::echoRefocus),
                  echo = kindNumber (EventKind::echoRephase);

    // Builds parameters from the defaults plus one change. Tests go through here because the
    // isochromats are derived from the other values and are handed separately to every command and
    // tick.
    template <class Change>
    Room::Parameters settings (Change&& change)
    {
        Room::Parameters p;
        change (p);
        // Must follow the change: configured earlier, the isochromats would still describe the
        // default T1, T2 and spread.
        p.isochromats = Room::configure (p);
        return p;
    }

    Room::Parameters defaults()
    {
        return settings ([] (Room::Parameters&) {});
    }

    std::vector<SoundEvent> eventsOf (const EventBatch& batch)
    {
        // Only the first `count` entries belong to the batch, so the rest of its storage is left
        // out.
        return { batch.events.begin(), batch.events.begin() + batch.count };
    }

    // A sequence that has just run the pulse program of the settings.
    Room::Sequence programmed (const Room::Parameters& p, std::vector<SoundEvent>* events = nullptr)
    {
        Room::Sequence s;
        EventBatch out;
        // The -1 stands where a note number goes for a keyed sequence; here it marks the main
        // sequence, as in stepFor's default.
        Room::handleCommand (s, p, p.isochromats, Room::programCode, 0, -1, false, out);
        if (events != nullptr)
            *events = eventsOf (out);
        return s;
    }

    // Steps the sequence through `seconds` of spin time, collecting its events with their times.
    struct Timed
    {
        SoundEvent event;
        double time = 0.0;
    };

    // Advances by whole steps and rounds their number, so a quotient that lands a hair below an
    // integer does not lose its last step. The sequence is changed in place, so successive calls
    // continue from where the last one stopped.
    std::vector<Timed> stepFor (Room::Sequence& s, const Room::Parameters& p, double seconds, int note = -1)
    {
        std::vector<Timed> heard;
        for (long i = 0; i < std::lround (seconds / Room::step); ++i)
        {
            // A fresh batch per tick keeps an event from being collected twice.
            EventBatch out;
            Room::tick (s, p, p.isochromats, Room::step, 0, note, out);
            // The time is read after the tick, so it is the end of the step in which the event
            // arose.
            for (const auto& e : eventsOf (out))
                heard.push_back ({ e, s.time });
        }
        return heard;
    }

    int countOf (const std::vector<Timed>& heard, int kind)
    {
        return (int) std::count_if (heard.begin(), heard.end(), [kind] (const Timed& t) { return t.event.kind == kind; });
    }

    // Condenses a whole record into one number, which lets a test state that nothing changed
    // without naming the fields.
    template <class Record>
    std::uint64_t digestOf (const Record& record)
    {
        StateDigest digest;
        digest.add (record);
        return digest.result();
    }
} // namespace

TEST (EchoRoom, ASingleEchoRefocusesAtTwiceTheInterval)
{
    const auto p = defaults();
    std::vector<SoundEvent> started;
    auto s = programmed (p, &started);
    // The tipped signal rises through the gate at once.
    ASSERT_EQ (started.size(), 2u);
    EXPECT_EQ (started[0].kind, tip);
    EXPECT_EQ (started[0].note, 60);
    EXPECT_EQ (started[1].kind, kindNumber (EventKind::echoGateUp));
    EXPECT_EQ (started[1].note, 67);

    // The two stretches end at 0.15 s and 0.25 s of spin time. The refocusing pulse at half of
    // 0.18 s falls in the first and the echo at 0.18 s in the second.
    const auto beforeEcho = stepFor (s, p, 0.15);
    const auto rest = stepFor (s, p, 0.1);

    ASSERT_EQ (countOf (beforeEcho, refocusing), 1);
    EXPECT_EQ (countOf (rest, echo), 1);
    EXPECT_NEAR (s.lastEchoTime, 0.18, 1e-12);
    // The refocusing undoes the dephasing from the spread but not the T2 decay, so the echo peaks
    // on the exponential at 0.18 s rather than at full height.
    EXPECT_NEAR (s.lastEchoAmplitude, std::exp (-0.18 / p.isochromats.effectiveT2), 0.01);
    EXPECT_LT (s.beforeRefocus, 0.01);   // the spread had dephased the signal by the refocusing pulse
    EXPECT_EQ (s.done, 2);
}

TEST (EchoRoom, WithoutSpreadTheSignalOnlyDecays)
{
    // T2 capped at twice T1.
    const struct
    {
        // In the first case twice T1 is 1.84, above T2, so 0.32 stands. In the second it is 0.08,
        // which replaces the 1.8.
        double t1, t2, effectiveT2;
    } cases[] { { 0.92, 0.32, 0.32 }, { 0.04, 1.8, 0.08 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.t2);
        const auto p = settings ([&c] (Room::Parameters& q) {
            q.spread = 0.0;
            q.t1 = c.t1;
            q.t2 = c.t2;
            // The train keeps the refocusing pulses in play: with no spread there is nothing for
            // them to gather, so they must leave the magnitude on the plain exponential.
            q.protocol = Room::echoTrain;
        });
        EXPECT_DOUBLE_EQ (p.isochromats.effectiveT2, c.effectiveT2);
        auto s = programmed (p);
        for (int i = 0; i < 8; ++i)
        {
            stepFor (s, p, 0.035);
            // The expectation uses the sequence's own time, not a multiple of 0.035, so rounding
            // to whole steps cannot shift the curve. The last check falls near 0.28 s.
            EXPECT_NEAR (Room::transverseMagnitude (s.netMagnetisation), std::exp (-s.time / c.effectiveT2), 1e-9) << s.time;
        }
    }
}

TEST (EchoRoom, ManualRefocusing)
{
    // Seconds from the excitation to code 146 (negative: no excitation at all), and when an echo is
    // then expected (-1 none).
    const struct
    {
        // The middle case is excited, but its pulse comes only 1 ms later, which is too soon for
        // an echo to be scheduled.
        double after;
        double echoAt;
    } cases[] { { -1.0, -1.0 }, { 0.001, -1.0 }, { 0.04, 0.08 } };

    const auto p = settings ([] (Room::Parameters& q) { q.protocol = Room::manualPulses; });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.after);
        Room::Sequence s;
        Room::resetSequence (s);
        EventBatch out;
        if (c.after >= 0.0)
        {
            Room::handleCommand (s, p, p.isochromats, Room::exciteCode, 0, -1, false, out);
            stepFor (s, p, c.after);
        }
        const auto before = digestOf (s);
        // The batch still holds the excitation's events; clearing it makes entry 0 below the
        // refocusing pulse.
        out.count = 0;
        Room::handleCommand (s, p, p.isochromats, Room::refocusCode, 0, -1, false, out);
        // With nothing excited the pulse has to be a complete no-op: no event, and a state that
        // digests to the same value as before.
        if (c.after < 0.0)
        {
            EXPECT_EQ (out.count, 0);
            EXPECT_EQ (digestOf (s), before);
            continue;
        }
        ASSERT_GE (out.count, 1);
        EXPECT_EQ (out.events[0].kind, refocusing);
        EXPECT_EQ (out.events[0].note, 65);
        // The spins need as long to regroup as they had to spread. Excited at 0 and refocused at
        // 0.04, they meet at 2 * 0.04 - 0 = 0.08; -1 means no echo is pending.
        EXPECT_DOUBLE_EQ (s.manualEcho, c.echoAt < 0.0 ? -1.0 : 2.0 * s.time - s.excitationTime);
        // Runs from 0.04 to 0.14 s in the last case, well past the echo expected at 0.08 s.
        const auto heard = stepFor (s, p, 0.1);
        EXPECT_EQ (countOf (heard, echo), c.echoAt < 0.0 ? 0 : 1);
        if (c.echoAt >= 0.0)
        {
            EXPECT_NEAR (s.lastEchoTime, c.echoAt, 1e-9);
        }
    }
}

TEST (EchoRoom, SpinTimeRateIsCappedAt1_1)
{
    const struct
    {
        // The cap applies to the product of clock and time scale. Clock 1.2 at scale 0.5 gives
        // 0.6; capping the clock first would give 0.55.
        double clock, timeScale, rate;
    } cases[] { { 0.22, 1.0, 0.22 }, { 1.2, 1.0, 1.1 }, { 1.2, 0.5, 0.6 }, { 1.0, 2.0, 1.1 } };
    for (const auto& c : cases)
    {
        const auto p = settings ([&c] (Room::Parameters& q) { q.clock = c.clock; });
        EXPECT_DOUBLE_EQ (Room::simulationRate (p, c.timeScale), c.rate) << c.clock << " " << c.timeScale;
    }
}

TEST (EchoRoom, AnEnsembleStepsOnceForEachWholeAccumulatedStep)
{
    const auto p = defaults();
    const struct
    {
        double increment;
        // Calls, counted from 1, in which time must advance. At 0.3 the sum reaches 1.2 on call 4
        // and leaves 0.2, then reaches 1.1 on call 7.
        std::vector<int> steppingCalls;
    } cases[] { { 0.3, { 4, 7 } }, { 2.5, { 1, 2, 3, 4, 5, 6, 7, 8 } } };   // never two steps in one call

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.increment);
        auto s = programmed (p);
        const Room::StepContext context { p, c.increment, 0 };
        std::vector<int> stepped;
        for (int call = 1; call <= 8; ++call)
        {
            const double before = s.time;
            EventBatch out;
            stepSpinEchoEnsemble (s, -1, context, out);
            // Time moves only when a step is taken, so an exact comparison is enough to detect
            // one.
            if (s.time != before)
            {
                stepped.push_back (call);
                EXPECT_NEAR (s.time - before, Room::step, 1e-15);
            }
        }
        EXPECT_EQ (stepped, c.steppingCalls);
    }
}

TEST (EchoRoom, NotesTakeTheFreeSlotsAndANinthIsIgnored)
{
    const auto p = defaults();
    Room::Heap heap;
    for (int i = 0; i < Room::noteSlots; ++i)
    {
        EventBatch out;
        Room::handleNote (heap, p, 60 + i, 0.5f, 0, out);
        ASSERT_GE (out.count, 1);
        EXPECT_EQ (out.events[0].kind, tip);
        EXPECT_EQ (out.events[0].note, 60 + i);
        // Slots fill in ascending order and `current` follows the newest note.
        EXPECT_EQ (heap.current, i);
        EXPECT_TRUE (Room::isSequenceActive (heap.notes[(size_t) i]));
    }
    // Digesting the whole heap also catches a refused note that disturbs a running sequence or
    // moves `current`.
    const auto full = digestOf (heap);
    EventBatch out;
    Room::handleNote (heap, p, 80, 0.5f, 0, out);
    EXPECT_EQ (out.count, 0);
    EXPECT_EQ (digestOf (heap), full);

    // A reset stops the note sequences but keeps their slots until their receivers die away.
    Room::resetNoteSequences (heap);
    EXPECT_EQ (heap.current, -1);
    for (const auto& n : heap.notes)
    {
        EXPECT_GE (n.note, 0);
        EXPECT_FALSE (Room::isSequenceActive (n));
    }
}

TEST (EchoRoom, PulseKeysPlayTheMainSequence)
{
    // Pitch class 0 runs the program, 2 excites, 4 refocuses, 5 resets; others do nothing.
    RoomFixture fixture (Room::index);
    fixture.set (param::echoKeyboardMode, 1.0f);
    // Key 48 is pitch class 0, 62 is 2, 64 is 4, 61 is 1 and 65 is 5, so the presses come as
    // program, excite, refocus, nothing, reset.
    const TimedNote keys[] { { 48, 0.1 }, { 62, 0.5 }, { 64, 0.6 }, { 61, 0.7 }, { 65, 0.8 } };
    const auto run = fixture.run (1.0, keys);
    std::vector<int> kinds;
    for (const auto& e : run.events)
        if (e.kind == tip || e.kind == refocusing)
            kinds.push_back (e.kind);
    // The tips belong to keys 48 and 62 and the refocusing follows the second of them; keys 61 and
    // 65 add no pulse.
    EXPECT_EQ (kinds, (std::vector<int> { tip, tip, refocusing }));
    const auto& heap = fixture.laboratory().heap<Room>();
    EXPECT_EQ (heap.main.running, 0);
    // In this keyboard mode the keys act on the main sequence alone, so no note slot may be taken.
    for (const auto& n : heap.notes)
        EXPECT_EQ (n.note, -1);
}

// The note sequences joined the block later: an older take holds the main ensemble alone, and a
// free slot stores only its note.
TEST (EchoRoom, NoteSequencesTravelFromTheirOwnVersion)
{
    const auto p = defaults();
    auto written = std::make_unique<Room::Heap>();
    written->main = programmed (p);
    EventBatch out;
    Room::handleNote (*written, p, 64, 0.75f, 0, out);
    // Moves slot 0 away from its starting state, so that its digest below shows the progress was
    // stored and not just the launch.
    stepFor (written->notes[0].sequence, p, 0.05, 64);

    // The last version without note sequences and the first with them; the same version goes to
    // writer and reader.
    for (const int version : { Room::noteSequencesGate - 1, Room::noteSequencesGate })
    {
        SCOPED_TRACE (version);
        StateWriter writer;
        ASSERT_TRUE (writer.record (*written, version));
        const auto blob = writer.getData();
        auto read = std::make_unique<Room::Heap>();
        StateReader reader (blob);
        ASSERT_TRUE (reader.record (*read, version));
        // Leftover bytes would mean that writer and reader disagree about the layout, which would
        // shift whatever follows this block.
        EXPECT_EQ (reader.bytesLeft(), 0);
        EXPECT_EQ (digestOf (read->main), digestOf (written->main));
        const bool notes = version >= Room::noteSequencesGate;
        EXPECT_EQ (read->notes[0].note, notes ? 64 : -1);
        EXPECT_EQ (read->current, notes ? 0 : -1);
        if (notes)
        {
            EXPECT_EQ (digestOf (read->notes[0].sequence), digestOf (written->notes[0].sequence));
            EXPECT_EQ (read->notes[1].note, -1);
        }
    }
}

// A receiver that is not listened to still renders, at gain 0: a stopped note sequence dies away
// and frees its slot, and run off silences the receivers without a click.
TEST (EchoRoom, ReceiversNotListenedToFallSilentAndFreeTheirSlots)
{
    // Turns off the event sounds, so that the measured peak comes from the receivers alone.
    const auto quietEvents = [] (RoomFixture& f) {
        for (const auto kind : { param::evtEchoTip, param::evtEchoRefocus, param::evtEchoRephase, param::evtEchoGateUp, param::evtEchoGateDown })
            f.set (kind, 0.0f);
    };

    {
        RoomFixture fixture (Room::index);
        fixture.set (param::echoSpread, 0.0f);
        // A clock of 1.2 meets the 1.1 cap at normal time scale, so the decay passes as quickly as
        // the room allows.
        fixture.set (param::echoClock, 1.2f);
        std::vector<TimedNote> chord;
        for (int i = 0; i < Room::noteSlots; ++i)
            chord.push_back ({ 60 + i, 0.1 });
        fixture.run (4.0, chord);
        for (const auto& n : fixture.laboratory().heap<Room>().notes)
            EXPECT_EQ (n.note, -1);
        // Key times count from the fixture's start and not from each run: 4.1 lies 0.1 s into the
        // run that follows the first 4 s.
        const TimedNote later[] { { 72, 4.1 } };
        const auto run = fixture.run (0.2, later);
        ASSERT_FALSE (run.events.empty());
        EXPECT_EQ (run.events[0].kind, tip);
        EXPECT_EQ (run.events[0].note, 72);
    }

    {
        RoomFixture fixture (Room::index);
        quietEvents (fixture);
        fixture.set (param::echoClock, 1.2f);
        const TimedCommand start[] { { 0, 0.0 } };
        const auto heard = fixture.run (0.15, {}, start);
        // Proves the receivers were audible to begin with; without it the silence below would show
        // nothing.
        EXPECT_GT (heard.peak, 0.01f);
        fixture.set (param::run, 0.0f);
        // Leaves 0.25 s for the fade, so the next 0.05 s can be required to be exactly zero.
        fixture.run (0.25);
        const auto silent = fixture.run (0.05);
        EXPECT_EQ (silent.peak, 0.0f);
    }
}
} // namespace kinetara::test
