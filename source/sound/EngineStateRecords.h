// Stored form of the sound engine's running records, as a take's start state keeps them.
#pragma once

#include "sound/SceneSnapshot.h"
#include "state/LabRecords.h"
#include "state/TankRecords.h"
#include "state/TakeRecords.h"

#include <cmath>

namespace kinetara
{

// The order of the io calls is the order of the stored fields, here and in the other describe
// functions. Changing it would make state stored earlier read back into the wrong fields.
template <class Io, RecordOf<StereoPair> P>
void describe (Io& io, P& p)
{
    io (p.left, p.right);
}

template <class Io, RecordOf<LinearRamp> R>
void describe (Io& io, R& r)
{
    // The increment is stored too, so a ramp caught halfway goes on with the same slope instead of
    // starting again over its full length.
    io (r.current, r.target, r.increment);
    io.int32 (r.left, r.length);
    // retarget divides by length, so it must be at least 1. left counts down from length to 0;
    // with length 64, a left of 65 fails the check.
    io.check (r.length >= 1 && within (r.left, 0, r.length));
}

template <class Io, RecordOf<Transport> T>
void describe (Io& io, T& t)
{
    io (t.position, t.quarterNotesPerSample, t.quarterNotesPerBar, t.lastBarStart, t.barCount);
}

template <class Io, RecordOf<ActiveArea> A>
void describe (Io& io, A& a)
{
    // The Particle Lab has no flag of its own: it is active when all three of these are false.
    io (a.soundWavesActive, a.experimentsActive, a.waveTankActive);
}

template <class Io, RecordOf<SubBlockControls> C>
void describe (Io& io, C& c)
{
    io (c.transport);
    io.int32 (c.subBlockStart, c.resetScene);
    io (c.pace, c.timeScale, c.liveStrength, c.liveBounce, c.gravityAngle, c.depth);
    io.int32 (c.gravitySync, c.motionMode);
    io (c.autoSlow, c.running, c.midiLive);
    // The last valid scene is sceneCount - 1, so sceneCount itself fails.
    io.check (within (c.resetScene, 0, SphereWorld::sceneCount - 1));
}

template <class Io, RecordOf<BeatGrid> G>
void describe (Io& io, G& g)
{
    io (g.eventGrid);
    io.int32 (g.quantizeMode, g.lookahead);
    // EventRouter adds the lookahead to the current sample count to get a due time. A negative one
    // would put that time in the past.
    io.check (g.lookahead >= 0);
}

template <class Io, RecordOf<ControlStepState::Pending> P>
void describe (Io& io, P& p)
{
    io (p.pace, p.timeScale, p.bounce, p.depth);
    io.int32 (p.gravitySync);
    io (p.autoSlow, p.run, p.midiLive);
}

template <class Io, RecordOf<ControlStepState::Remembered> R>
void describe (Io& io, R& r)
{
    io (r.shape, r.field, r.angle, r.laserAngle, r.gravitySpin, r.buoyancy, r.binary, r.ringValues, r.wind, r.sunWeights,
        r.points, r.strength);
}

// Beside the live settings: what the control step compares from one piece to the next (its areas,
// host flag and expected position travel in the header).
template <class Io, RecordOf<ControlStepState> C>
void describeControlExtras (Io& io, C& c)
{
    io (c.settingsInitialised, c.current, c.beatGrid, c.pending, c.wasExperiments, c.lastRun, c.lastTimeScale, c.remembered,
        c.rememberedValid);
}

template <class Io, RecordOf<MidiNoteSlot> S>
void describe (Io& io, S& s)
{
    io.int64 (s.start, s.end);
    io.uint8 (s.velocity);
    // A MIDI velocity has seven bits, but the byte that holds it could go up to 255.
    io.check (s.velocity < 128);
}

template <class Io, RecordOf<WindPad> P>
void describe (Io& io, P& p)
{
    // The two phases come first although the struct declares them last; the stored order is
    // independent of the declaration.
    io (p.phase, p.wobble, p.activity, p.frequency, p.level);
}

template <class Io, RecordOf<MotionControllerMemory> M>
void describe (Io& io, M& m)
{
    // Storing the last values sent keeps the comparison going after a restore, so that unchanged
    // controllers need not be sent again. A value of -1 matches no controller value and so counts
    // as not yet sent.
    io.int32 (m.lastValues, m.channel, m.firstController, m.body);
}

template <class Io, RecordOf<EventLogEntry> E>
void describe (Io& io, E& e)
{
    io (e.x, e.y, e.level);
    io.int32 (e.kind);
    io.int64 (e.serial);
    io.int32 (e.note, e.side, e.source);
}

template <class Io, RecordOf<EventLog> L>
void describe (Io& io, L& log)
{
    io (log.entries);
    // The serial also picks the slot for the next entry: add raises it first and then takes it
    // modulo 32. After serial 40 the next entry is 41 and goes to slot 9, so entries and serial
    // have to be kept together.
    io.int64 (log.serial);
}

template <class Io, RecordOf<DelayedEvent> E>
void describe (Io& io, E& e)
{
    io (e.event);
    // The due time is an absolute sample count, not a remaining delay, so it only makes sense
    // together with the sample clock it was taken from.
    io.int64 (e.due);
}

template <class Io, RecordOf<DelayedNote> N>
void describe (Io& io, N& n)
{
    io (n.event);
    io.int64 (n.due);
    io.int32 (n.note, n.channel);
    io (n.level);
    // Channel 0 is valid and means that the note sends no MIDI; 1 to 16 are the MIDI channels.
    io.check (within (n.note, 0, 127) && within (n.channel, 0, 16));
}

template <class Io, RecordOf<ResonatorMode> M>
void describe (Io& io, M& m)
{
    io (m.x, m.y, m.s, m.k);
}

template <class Io, RecordOf<VoiceContext> C>
void describe (Io& io, C& c)
{
    io (c.particleLabActive, c.experimentsActive);
    io.int32 (c.scene);
    io (c.motion);
}

template <class Io, RecordOf<PickupReading> R>
void describe (Io& io, R& r)
{
    io (r.heights);
    io.uint32 (r.events);
}

template <class Io, RecordOf<PickupHistory> H>
void describe (Io& io, H& h)
{
    io (h.readings);
    io.int64 (h.validFrom, h.writeCounter);
    io.uint8 (h.eventMask);
}

template <class Io, RecordOf<TankListening> L>
void describe (Io& io, L& l)
{
    io (l.pickupStart, l.clock);
    io.flags (l.resetByte);
    // The filters are an array of arrays, so each pickup's four values go through a call of their
    // own.
    for (auto& pickup : l.filters)
        io (pickup);
}

template <class Io, RecordOf<SoundLayer> L>
void describe (Io& io, L& l)
{
    io.flags (l.on);
    io.int32 (l.shape);
    io (l.frequency, l.level, l.phase, l.duty);
    io.check (within (l.shape, 0, 5));
}

template <class Io, RecordOf<SoundWaveSettings> S>
void describe (Io& io, S& s)
{
    io (s.layers, s.timeScale, s.sampleRate);
    io.int32 (s.heldKey);
    io.flags (s.sumOn, s.guideOn);
    io (s.obstacleA, s.obstacleB, s.reflection);
    io.flags (s.playKeys, s.echoOnly);
    io.int32 (s.chordKeys);
    io (s.chordVelocities);
    io.int32 (s.pulseCount);
    io (s.source, s.listeningPoint);
    io.int32 (s.obstacleMaterialA, s.obstacleMaterialB);
    io.flags (s.multipleReflections, s.guideKeys, s.pitchLock);
    // Both the held key and each chord key accept -1 beside the key numbers 0 to 127.
    io.check (within (s.heldKey, -1, 127) && allWithin (s.chordKeys, -1, 127));
}

template <class Io, RecordOf<GuidePath> P>
void describe (Io& io, P& p)
{
    io (p.length, p.gain);
}

template <class Io, RecordOf<SoundTracePoint> P>
void describe (Io& io, P& p)
{
    io (p.minA, p.maxA, p.minB, p.maxB, p.minDifference, p.maxDifference, p.firstA, p.firstB);
}

template <class Io, RecordOf<SoundTrace> T>
void describe (Io& io, T& t)
{
    io.int32 (t.writeIndex, t.pointCount);
    io (t.window);
    io.flags (t.frozen);
    // pointCount is a length and may equal the capacity, while writeIndex is a position and must
    // stay below it. Both are checked before the points themselves are described.
    io.check (within (t.pointCount, 1, SoundTrace::capacity) && within (t.writeIndex, 0, SoundTrace::capacity - 1));
    io (t.points);
}

template <class Io, RecordOf<SoundWavesState::TraceControl> T>
void describe (Io& io, T& t)
{
    io (t.samplesPerPoint, t.count, t.pointOpen);
    io.int32 (t.pointsLeft, t.publishCountdown);
    io (t.window);
    io.int32 (t.effectType);
    io (t.holdsData, t.open);
}

// The countdown follows, checked against the take's rate.
template <class Io, RecordOf<LiveToneState> T>
void describe (Io& io, T& t)
{
    io (t.target.value);
    // The target and the running frequency further down share the limits 100 to 900, so a tone
    // moving from one to the other stays within them. The same holds for level, with 0 to 0.17.
    io.clamped (100.0f, 900.0f, t.target.frequency);
    io.clamped (0.0f, 0.17f, t.target.level);
    io.clamped (0.0f, 1.0f, t.target.brightness);
    // Pan is signed, so one limit covers both directions: -0.83 to 0.83.
    io.magnitude (0.83, t.target.pan);
    io.phase (t.phase);
    io.clamped (100.0f, 900.0f, t.frequency);
    io.clamped (0.0f, 0.17f, t.level);
    io.clamped (0.0f, 0.3f, t.secondWeight);
    io.clamped (0.0f, 0.37f, t.thirdWeight);
    io.magnitude (0.83, t.pan);
}

} // namespace kinetara
