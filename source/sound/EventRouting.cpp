/*
 * Turns sound events into flashes for the views, synthesised voices and MIDI notes.
 * handleSoundEvent filters an event and either queues it in delayedEvents until a grid time or
 * passes it straight to playSoundEvent, which settles one note and level and adds any harmony.
 * Queue times and cue holds are absolute samplesRendered counts, while sampleOffset places MIDI
 * within the block.
 */
#include "sound/SoundEngine.h"

#include <cmath>

namespace kinetara
{
namespace
{
    constexpr std::array<int, 6> sideDrumNotes { 36, 38, 42, 45, 46, 51 };

    enum Voicing { note = 0, majorTriad = 1, minorTriad = 2, drum = 3 };

    constexpr int sparkClass = 3;
    constexpr int arpeggioClass = 4;
} // namespace

void SoundEngine::handleSoundEvent (const SoundEvent& event, bool midiOutput, int sampleOffset) noexcept
{
    if (waveTankActive)
        pickupHistory.noteEvent (event.kind);

    // The views flash every event, sounding or not.
    seenEvents.add ({ event.x, event.y, std::clamp (std::sqrt (std::max (0.0f, event.energy)) * 0.32f, 0.08f, 1.0f),
                      event.kind, 0, -1, event.side, event.tag });
    sceneDirty = true;

    if (! p.eventEnabled (event.kind))
        return;
    if (event.role == sparkClass && ! event.is (EventKind::sphere))
        return;

    const double bps = transport.quarterNotesPerSample;
    const bool nearest = quantizeMode >= 3;
    if (eventGrid > 0.0f && bps > 0.0)
    {
        const double grid = eventGrid;
        const double position = transport.position + (sampleOffset - subBlockStart) * bps;
        // With a grid of 0.25 and a position of 1.10, ceil gives 1.25 and round gives 1.00. The
        // small subtraction keeps a position that rounding left a hair past a grid line on that
        // line instead of a whole step later.
        const double target = nearest ? std::round (position / grid) : std::ceil (position / grid - 1.0e-8);
        // The nearest line may already lie behind, so lookahead is added: 0.10 quarter notes back
        // at 1/24000 per sample is -2400 samples plus lookahead.
        const double delay = std::round ((grid * target - position) / bps) + (nearest ? lookahead : 0);
        // An event due now, or one the queue does not accept, falls through and sounds at once
        // instead of being lost.
        if (delay >= 1.0 && delayedEvents.push ({ event, samplesRendered + (int64_t) delay }))
            return;
    }
    else if (nearest && eventGrid > 0.0f)
    {
        // With no moving transport there is no line to aim at; the plain lookahead keeps the
        // latency of the nearest modes constant.
        if (delayedEvents.push ({ event, samplesRendered + lookahead }))
            return;
    }

    playSoundEvent (event, midiOutput, sampleOffset);
}

void SoundEngine::playSoundEvent (const SoundEvent& event, bool midiOutput, int sampleOffset) noexcept
{
    const int kind = event.kind;
    if (! p.eventEnabled (kind))
        return;
    const auto k = (size_t) kind;

    if (experimentsActive && asInt (p.workshopCueDensity) == 1)
    {
        const double interval = eventMinInterval (kind);
        if (interval > 0.0)
        {
            // An event inside the hold is discarded whole, with no voice, MIDI or played-note
            // mark, and does not extend the hold. At 48000 Hz an interval of 0.05 s blocks the
            // kind for 2400 samples.
            if (samplesRendered < holdUntil[k])
                return;
            holdUntil[k] = samplesRendered + (int64_t) std::ceil (interval * rate);
        }
    }

    int n = noteForEvent (event);
    if (kind == kindNumber (EventKind::drop))
        n += 12;
    else if (kind == kindNumber (EventKind::cancel))
        n -= 12;
    const int noteOverride = asInt (p.eventNote[k]);
    // An override of 0 or more also replaces the octave shifts above.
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
        if (noteOverride < 0 && asInt (p.wallNote[(size_t) event.side]) == 0)
            n = sideDrumNotes[(size_t) event.side];
        drumNote = true;
    }
    else if (constrain || (chordOn && voicing == Voicing::note))
    {
        // Held notes win over the plain constraint; with chord on but nothing held, the note stays
        // as it is unless constrain is on.
        if (chordOn && anyNoteHeld())
            n = nearestAllowed (n, allowedPitchClasses (true));
        else if (constrain)
            n = nearestAllowed (n, allowedPitchClasses (false));
    }

    const float level = std::clamp (std::sqrt (std::max (0.0f, event.energy)) * (kind == kindNumber (EventKind::drop) ? 1.2f : isWaterKind (kind) ? 0.55f : 0.23f),
                                    0.035f, 1.0f);

    auto voiced = event;
    if (voicing == Voicing::drum)
        voiced.instrument = 7;
    startVoice (voiced, n, level);

    playedNotes.add ({ event.x, event.y, level, kind, 0, n, event.side, -1 });
    lastPlayedNote = n;

    const int channel = asInt (p.eventChannel[k]);
    const double length = kind == kindNumber (EventKind::split) ? 0.105 : 0.056 + 0.095 * level;
    if (midiOutput && channel != 0)
        sendMidiNote (n, level, drumNote ? 10 : channel, sampleOffset, length);
    if (drumNote)
        return;

    // The side's triad takes precedence over the kind's own harmony. The octave needs n below 116
    // because 115 + 12 is exactly 127.
    if (voicing == Voicing::majorTriad)
        playHarmonyNotes (event, n, level, channel, midiOutput, sampleOffset, length, 4, 7);
    else if (voicing == Voicing::minorTriad)
        playHarmonyNotes (event, n, level, channel, midiOutput, sampleOffset, length, 3, 7);
    else if (kind == kindNumber (EventKind::nova))
        playHarmonyNotes (event, n, level, channel, midiOutput, sampleOffset, length, 7, 12);
    else if ((kind == kindNumber (EventKind::alignment) || kind == kindNumber (EventKind::overlap)) && n < 116)
        startVoice (event, n + 12, 0.57f * level);

    if (event.role == arpeggioClass)
    {
        const auto mask = allowedPitchClasses (chordOn);
        constexpr std::array<int, 3> intervals { 4, 7, 12 };
        int previous = n;
        for (int i = 1; i <= 3; ++i)
        {
            // From 60 with every pitch class allowed this queues 64, 67 and 72 at about 57, 114
            // and 171 ms, each softer than the last. From 120 the last two both become 127, which
            // is queued once.
            const int m = nearestAllowed (std::min (n + intervals[(size_t) i - 1], 127), mask);
            if (m == n)
                continue;
            if (m != previous)
                delayedNotes.push ({ event, samplesRendered + (int64_t) (0.057 * i * rate), m, channel, (1.0f - 0.15f * (float) i) * level });
            previous = m;
        }
    }
}

int SoundEngine::noteAbove (int base, int interval) noexcept
{
    const int h = std::min (base + interval, 127);
    return isOn (p.constrainExplicit) ? nearestAllowed (h, allowedPitchClasses (isOn (p.chord))) : h;
}

void SoundEngine::playHarmonyNotes (const SoundEvent& event, int note, float level, int channel, bool midiOutput,
                                    int sampleOffset, double lengthSeconds, int interval1, int interval2) noexcept
{
    int previous = note;
    for (const int interval : { interval1, interval2 })
    {
        const int h = noteAbove (note, interval);
        // Capping at 127 or snapping can merge notes: from 124, intervals 4 and 7 both give 127,
        // and only the first sounds.
        if (h == note || h == previous)
            continue;
        startVoice (event, h, 0.58f * level);
        if (midiOutput && channel != 0)
            sendMidiNote (h, 0.74f * level, channel, sampleOffset, lengthSeconds);
        previous = h;
    }
}
} // namespace kinetara
