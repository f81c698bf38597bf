/*
 * Takes sound events from their arrival to voices and MIDI notes. handleSoundEvent logs an event
 * for the views and either queues it for a beat-grid point or passes it straight to
 * playSoundEvent, which picks note and level and adds harmony or arpeggio notes. The per-sample
 * release plays queued events through playSoundEvent too, while queued arpeggio notes go directly
 * to the instruments. Queue times and cue hold-offs are absolute sample counts on the shared
 * clock, so the release has to follow that clock as it advances.
 */
#include "sound/EventRouter.h"

#include "sound/Instruments.h"
#include "sound/MidiInput.h"
#include "sound/TankHub.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
namespace
{
    constexpr std::array<int, 6> sideDrumNotes { 36, 38, 42, 45, 46, 51 };

    // These numbers are compared with the integer read from the sideVoicing parameter, so
    // renumbering them would change what existing settings mean.
    enum Voicing { note = 0, majorTriad = 1, minorTriad = 2, drum = 3 };

    constexpr int sparkClass = 3;
    constexpr int arpeggioClass = 4;
} // namespace

void EventRouter::handleSoundEvent (const SoundEvent& event, bool midiOutput, int sampleOffset) noexcept
{
    // The tank hears of the event before the switch test, so kinds that are switched off reach it
    // as well.
    tank.noteEvent (event.kind);

    // The views flash every event, sounding or not.
    seenEvents.add ({ event.x, event.y, std::clamp (std::sqrt (std::max (0.0f, event.energy)) * 0.32f, 0.08f, 1.0f),
                      event.kind, 0, -1, event.side, event.tag });
    flags.sceneDirty = true;

    if (! p.eventEnabled (event.kind))
        return;
    if (event.role == sparkClass && ! event.is (EventKind::sphere))
        return;

    const auto& transport = controls.transport;
    const double bps = transport.quarterNotesPerSample;
    const bool nearest = grid.nearest();
    const auto now = clock.samplesRendered;
    if (grid.eventGrid > 0.0f && bps > 0.0)
    {
        const double step = grid.eventGrid;
        // The transport position belongs to the start of the sub-block, so only the samples since
        // then are added.
        const double position = transport.position + (sampleOffset - controls.subBlockStart) * bps;
        // The small tolerance keeps an event that lies on a grid point, but is a rounding error
        // past it, from waiting a whole step.
        const double target = nearest ? std::round (position / step) : std::ceil (position / step - 1.0e-8);
        // With a step of 0.25, position 1.1 and 24000 samples per beat, rounding up aims at 1.25
        // and waits 3600 samples. Nearest aims at 1.0, which is 2400 samples ago; a lookahead of
        // 3000 turns that into a wait of 600.
        const double delay = std::round ((step * target - position) / bps) + (nearest ? grid.lookahead : 0);
        // A delay below one sample or a full queue falls through, so the event plays at once and
        // is not lost.
        if (delay >= 1.0 && delayedEvents.push ({ event, now + (int64_t) delay }))
            return;
    }
    else if (nearest && grid.eventGrid > 0.0f)
    {
        // Without a moving transport there is no grid position, but the Nearest modes still wait
        // the lookahead, which keeps their latency the same.
        if (delayedEvents.push ({ event, now + grid.lookahead }))
            return;
    }

    playSoundEvent (event, midiOutput, sampleOffset);
}

void EventRouter::playSoundEvent (const SoundEvent& event, bool midiOutput, int sampleOffset) noexcept
{
    const int kind = event.kind;
    // Checked again because a queued event may have waited while its switch was turned off. It
    // also guarantees that kind is a valid index below.
    if (! p.eventEnabled (kind))
        return;
    const auto k = (size_t) kind;

    const auto now = clock.samplesRendered;
    if (areas.experimentsActive && asInt (p.workshopCueDensity) == 1)
    {
        const double interval = eventMinInterval (kind);
        if (interval > 0.0)
        {
            if (now < holdUntil[k])
                return;
            // An interval of 0.1 s at 48000 Hz blocks this kind for 4800 samples. Events dropped
            // meanwhile do not extend the hold.
            holdUntil[k] = now + (int64_t) std::ceil (interval * clock.rate);
        }
    }

    int n = instruments.noteForEvent (event);
    if (kind == kindNumber (EventKind::drop))
        n += 12;
    else if (kind == kindNumber (EventKind::cancel))
        n -= 12;
    const int noteOverride = asInt (p.eventNote[k]);
    // An override replaces the octave shifts above as well.
    n = noteOverride >= 0 ? noteOverride : std::clamp (n, 0, 127);

    const bool onSide = event.side >= 0 && event.side < 6;
    const int voicing = onSide ? asInt (p.sideVoicing[(size_t) event.side]) : Voicing::note;
    const bool chordOn = isOn (p.chord);
    const bool constrain = isOn (p.constrainExplicit);
    bool drumNote = false;

    if (event.role == sparkClass && kind == kindNumber (EventKind::sphere))
    {
        n = asInt (p.sparkDrum);
        drumNote = true;
    }
    else if (voicing == Voicing::drum)
    {
        // The side's own drum note applies only when neither an override nor a wall note is set.
        if (noteOverride < 0 && asInt (p.wallNote[(size_t) event.side]) == 0)
            n = sideDrumNotes[(size_t) event.side];
        drumNote = true;
    }
    else if (constrain || (chordOn && voicing == Voicing::note))
    {
        // Held keys steer the note only while chord is on. With chord on, no key held and
        // constrain off, the note stays as it is.
        if (chordOn && midiInput.anyNoteHeld())
            n = nearestAllowedNote (n, instruments.allowedPitchClasses (true));
        else if (constrain)
            n = nearestAllowedNote (n, instruments.allowedPitchClasses (false));
    }

    // For an energy of 4 the root is 2, which gives 0.46 for an ordinary kind, while a drop
    // reaches 2.4 and is cut to 1.
    const float level = std::clamp (std::sqrt (std::max (0.0f, event.energy)) * (kind == kindNumber (EventKind::drop) ? 1.2f : isWaterKind (kind) ? 0.55f : 0.23f),
                                    0.035f, 1.0f);

    auto voiced = event;
    if (voicing == Voicing::drum)
        voiced.instrument = 7;
    instruments.startVoice (voiced, n, level);

    playedNotes.add ({ event.x, event.y, level, kind, 0, n, event.side, -1 });
    lastPlayedNote = n;

    const int channel = asInt (p.eventChannel[k]);
    const double length = kind == kindNumber (EventKind::split) ? 0.105 : 0.056 + 0.095 * level;
    // Drum notes go out on channel 10, the General MIDI percussion channel, yet a channel setting
    // of 0 still silences them.
    if (midiOutput && channel != 0)
        instruments.sendMidiNote (n, level, drumNote ? 10 : channel, sampleOffset, length);
    if (drumNote)
        return;

    // A side's triad takes precedence over the intervals of the kind, so a nova on a major side
    // gets 4 and 7, not 7 and 12.
    if (voicing == Voicing::majorTriad)
        playHarmonyNotes (event, n, level, channel, midiOutput, sampleOffset, length, 4, 7);
    else if (voicing == Voicing::minorTriad)
        playHarmonyNotes (event, n, level, channel, midiOutput, sampleOffset, length, 3, 7);
    else if (kind == kindNumber (EventKind::nova))
        playHarmonyNotes (event, n, level, channel, midiOutput, sampleOffset, length, 7, 12);
    else if ((kind == kindNumber (EventKind::alignment) || kind == kindNumber (EventKind::overlap)) && n < 116)
        instruments.startVoice (event, n + 12, 0.57f * level);

    if (event.role == arpeggioClass)
    {
        const auto mask = instruments.allowedPitchClasses (chordOn);
        constexpr std::array<int, 3> intervals { 4, 7, 12 };
        int previous = n;
        for (int i = 1; i <= 3; ++i)
        {
            // From note 60 the candidates are 64, 67 and 72 before snapping. At 48000 Hz they fall
            // due after 2736, 5472 and 8208 samples, at 0.85, 0.7 and 0.55 of the level.
            const int m = nearestAllowedNote (std::min (n + intervals[(size_t) i - 1], 127), mask);
            if (m == n)
                continue;
            // Two intervals can snap to the same note, which then sounds once. A full queue drops
            // the note.
            if (m != previous)
                delayedNotes.push ({ event, now + (int64_t) (0.057 * i * clock.rate), m, channel, (1.0f - 0.15f * (float) i) * level });
            previous = m;
        }
    }
}

int EventRouter::noteAbove (int base, int interval) noexcept
{
    const int h = std::min (base + interval, 127);
    return isOn (p.constrainExplicit) ? nearestAllowedNote (h, instruments.allowedPitchClasses (isOn (p.chord))) : h;
}

void EventRouter::playHarmonyNotes (const SoundEvent& event, int note, float level, int channel, bool midiOutput,
                                    int sampleOffset, double lengthSeconds, int interval1, int interval2) noexcept
{
    int previous = note;
    for (const int interval : { interval1, interval2 })
    {
        const int h = noteAbove (note, interval);
        // Capping at 127 or snapping can make an added note equal to the base or to the one
        // before; doubling it would only make it louder.
        if (h == note || h == previous)
            continue;
        instruments.startVoice (event, h, 0.58f * level);
        if (midiOutput && channel != 0)
            instruments.sendMidiNote (h, 0.74f * level, channel, sampleOffset, lengthSeconds);
        previous = h;
    }
}
void EventRouter::releaseDueEvents (int i, bool midiOutput) noexcept
{
    // Calls playSoundEvent, not handleSoundEvent, so the event is neither logged as seen nor
    // delayed twice. Playing must not add to delayedEvents, because releaseDue sets the count from
    // the kept entries afterwards.
    delayedEvents.releaseDue (clock.samplesRendered, [this, i, midiOutput] (const DelayedEvent& entry)
                              { playSoundEvent (entry.event, midiOutput, i); });
}

void EventRouter::releaseDueNotes (int i, bool midiOutput) noexcept
{
    delayedNotes.releaseDue (clock.samplesRendered, [this, i, midiOutput] (const DelayedNote& entry)
    {
        if (! p.eventEnabled (entry.event.kind))
            return;
        instruments.startVoice (entry.event, entry.note, entry.level);
        if (midiOutput && entry.channel != 0)
            instruments.sendMidiNote (entry.note, entry.level, entry.channel, i, 0.093);
    });
}
void EventRouter::copyState (const EventRouterState& from, EventRouterState& to) noexcept
{
    auto copyQueue = [] (const auto& source, auto& destination)
    {
        // The count is limited to the capacity so that the copy below stays inside both arrays.
        // Entries past the count keep their old content, which nothing reads.
        destination.count = std::clamp (source.count, 0, source.capacity);
        std::copy_n (source.entries.begin(), destination.count, destination.entries.begin());
    };
    copyQueue (from.delayedEvents, to.delayedEvents);
    copyQueue (from.delayedNotes, to.delayedNotes);
    to.holdUntil = from.holdUntil;
    to.seenEvents = from.seenEvents;
    to.playedNotes = from.playedNotes;
    to.lastPlayedNote = from.lastPlayedNote;
}
} // namespace kinetara
