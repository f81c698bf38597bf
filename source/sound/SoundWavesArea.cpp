/*
 * Runs the sound wave area's settings, held keys, trace and scope capture. Once per sub-block
 * takeSettings turns parameters into the settings in force, the effect unit's set-up and the phase
 * steps of layers and keys. Key changes go through updateSoundWavePitches as well, so steps and
 * chord follow the key list at once. Per sample, the dry and processed signals feed two displays:
 * a trace of minimum and maximum points, and a scope ring handed to the editor under a spin lock.
 * Changes that the display must show raise flags.sceneDirty.
 */
#include "sound/SoundWavesArea.h"

#include "rooms/LabSnapshot.h"
#include "sound/EngineParameters.h"
#include "sound/MidiInput.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kinetara
{
namespace
{
    // Both tables hold milliseconds; resetSoundTrace converts them to samples.
    constexpr std::array<float, 5> traceWindows { 10.0f, 40.0f, 160.0f, 640.0f, 2000.0f };
    constexpr std::array<float, 7> timebaseWindows { 1.0f, 2.0f, 5.0f, 20.0f, 80.0f, 320.0f, 1000.0f };
}

// Binds to a snapshot of zeros first, so the handles can be read before the real parameters are
// bound.
SoundWaveParameters::SoundWaveParameters()
{
    bind (ParameterSnapshot::zeros());
}

int SoundWaveParameters::bind (const ParameterSnapshot& snapshot)
{
    namespace f = param::family;
    ParameterBinder set { snapshot };
    set (listen, param::soundListen); set (sum, param::soundSum); set (guide, param::soundGuide);
    set (reflect, param::soundReflect); set (playKeys, param::soundPlayKeys); set (echoOnly, param::soundEchoOnly);
    set (multiReflect, param::soundMultiReflect); set (guideKeys, param::soundGuideKeys);
    set (pitchLock, param::soundPitchLock); set (guidePitchLock, param::guidePitchLock);
    set (sourceX, param::soundSourceX); set (microphoneX, param::soundMicrophoneX);
    set (obstacleA, param::soundObstacleA); set (obstacleB, param::soundObstacleB);
    set (materialA, param::soundObstacleMaterialA); set (materialB, param::soundObstacleMaterialB);
    set (fxType, param::guideFxType); set (fxMix, param::guideFxMix); set (fxDry, param::guideFxDry);
    set (fxWindow, param::guideFxWindow); set (fxAdditional, param::guideFxAdditional); set (fxTimebase, param::guideFxTimebase);
    set (layerOn, f::soundLayerOn); set (layerShape, f::soundLayerShape); set (layerHz, f::soundLayerHz);
    set (layerLevel, f::soundLayerLevel); set (layerPhase, f::soundLayerPhase); set (layerDuty, f::soundLayerDuty);
    set (fxControls, f::guideFxControl);
    return set.missing;
}

SoundWavesArea::SoundWavesArea (Inputs inputs, ChangeFlags& changeFlags)
    : clock (inputs.clock), p (inputs.parameters), run (inputs.run), flags (changeFlags),
      scope (std::make_unique<ScopeCapture>())
{
}

// clock.rate must already hold the new rate, since the trace and the pitches are computed from it.
// The window is set before resetSoundTrace, which sizes the trace from it.
void SoundWavesArea::prepare (double sampleRate)
{
    keys = HeldKeys {};
    effectUnit.allocate (sampleRate);
    current.sampleRate = sampleRate;
    traceControl.window = 40.0f;
    resetSoundTrace (false);
    restartCapture();
    // One-pole coefficient for a 6 ms time constant: at 48000 Hz it is 1 - exp(-1/288), about
    // 0.0035 per sample.
    smoothing = (float) (1.0 - std::exp (-1.0 / (sampleRate * 0.006)));
    updateSoundWavePitches();
}

// Type 0 is the bypass, used outside the area and while the guide is off. A choice of 1 or more in
// fxAdditional overrides fxType and is numbered after it: 1 gives type 9. The clamp keeps the
// result a valid type whatever the parameters hold.
int SoundWavesArea::effectTypeFromParameters (bool active) const noexcept
{
    if (! active || ! current.guideOn)
        return 0;
    const int additional = asInt (p.fxAdditional);
    const int type = additional >= 1 ? additional + 8 : asInt (p.fxType);
    return std::clamp (type, 0, effectTypeCount - 1);
}

// A timebase of 1 or more overrides the window choice and counts from 1, so 3 selects 5 ms and
// values above 7 select the last entry. At 0 the fxWindow index applies, clamped to its table.
float SoundWavesArea::traceWindowFromParameters() const noexcept
{
    const int timebase = asInt (p.fxTimebase);
    if (timebase >= 1)
        return timebaseWindows[(size_t) std::min (timebase, (int) timebaseWindows.size()) - 1];
    return traceWindows[(size_t) std::clamp (asInt (p.fxWindow), 0, (int) traceWindows.size() - 1)];
}

void SoundWavesArea::takeSettings (bool active, float timeScale) noexcept
{
    const bool guideBefore = current.guideOn != 0;

    // The settings in force, with what only the audio thread fills carried over.
    if (active)
    {
        // Starting from a copy keeps the fields that are not written below, such as the pulse
        // count and the chord.
        SoundWaveSettings next = current;
        for (size_t i = 0; i < (size_t) soundLayerCount; ++i)
        {
            auto& layer = next.layers[i];
            layer.on = isOn (p.layerOn[i]) ? 1 : 0;
            layer.shape = asInt (p.layerShape[i]);
            layer.frequency = p.layerHz[i].get();
            layer.level = p.layerLevel[i].get();
            layer.phase = p.layerPhase[i].get();
            layer.duty = p.layerDuty[i].get();
        }
        next.timeScale = timeScale;
        next.sampleRate = clock.rate;
        next.sumOn = isOn (p.sum) ? 1 : 0;
        next.guideOn = isOn (p.guide) ? 1 : 0;
        next.reflection = p.reflect.get();
        next.obstacleA = p.obstacleA.get();
        next.obstacleB = p.obstacleB.get();
        next.obstacleMaterialA = asInt (p.materialA);
        next.obstacleMaterialB = asInt (p.materialB);
        next.playKeys = isOn (p.playKeys) ? 1 : 0;
        next.echoOnly = isOn (p.echoOnly) ? 1 : 0;
        next.source = p.sourceX.get();
        next.listeningPoint = p.microphoneX.get();
        next.multipleReflections = isOn (p.multiReflect) ? 1 : 0;
        next.guideKeys = isOn (p.guideKeys) ? 1 : 0;
        // Guide and open air each have their own pitch lock. This reads next.guideOn, so it must
        // come after that field is set.
        next.pitchLock = isOn (next.guideOn ? p.guidePitchLock : p.pitchLock) ? 1 : 0;
        next.heldKey = keys.noteCount > 0 ? keys.notes[(size_t) keys.noteCount - 1] : -1;

        // A byte comparison, so the settings must remain a plain struct without owned memory.
        if (std::memcmp (&next, &current, sizeof next) != 0)
            flags.sceneDirty = true;
        current = next;

        // A guide switch starts a free-running trace for the window in force.
        if ((current.guideOn != 0) != guideBefore)
            resetSoundTrace (false);
        updateSoundWavePitches();
    }

    // The effect unit follows the guide every sub-block; outside it, the bypass.
    const int previousType = effectType;
    const int type = effectTypeFromParameters (active);
    std::array<float, effectControlCount> controls {};
    // The controls lie in one flat array, a run of effectControlCount for each type from type 1
    // on. Type 0 has no run, and the guard keeps its index from going below zero.
    if (type > 0)
        for (size_t n = 0; n < (size_t) effectControlCount; ++n)
            controls[n] = p.fxControls[(size_t) (type - 1) * effectControlCount + n].get();
    const float mix = isOn (p.fxDry) ? 0.0f : p.fxMix.get() * 0.01f;
    effectUnit.configure (type, mix, controls);

    if (active && current.guideOn)
    {
        const float window = traceWindowFromParameters();
        // True for a single-shot trace, running or finished. With listening on, such a trace gives
        // way to a free-running one.
        const bool capturing = soundTrace.frozen != 0 || traceControl.pointsLeft > 0;
        if (window != traceControl.window || type != traceControl.effectType || (isOn (p.listen) && capturing))
        {
            traceControl.window = window;
            // Must be set before the reset, which copies it into traceControl.effectType.
            // Otherwise the types would still differ at the next sub-block and the trace would
            // restart again.
            effectType = type;
            resetSoundTrace (false);
        }
    }

    if (type != previousType || active != wasActive || (current.guideOn != 0) != guideBefore)
    {
        if (type != previousType)
            flags.sceneDirty = true;
        restartCapture();
    }
    effectType = type;
    wasActive = active;
}

// Derives what depends on the held keys: the latest key, the layer steps, the chord and the key
// slots. Steps are cycles per sample, capped at 0.45 of the sample rate to stay below half of it;
// at 48000 Hz the cap is 21600 Hz.
void SoundWavesArea::updateSoundWavePitches() noexcept
{
    auto& s = current;
    const int count = std::clamp ((int) keys.noteCount, 0, HeldKeys::noteCapacity);
    const int key = count > 0 ? keys.notes[(size_t) count - 1] : -1;
    s.heldKey = key;

    const double rate = clock.rate;
    const double ceiling = 0.45 * s.sampleRate;
    // The latest key tunes layer 0 and the other layers keep their ratio to it. With layers at 220
    // and 330 Hz, key 69 (440 Hz) gives ratio 2, hence 440 and 660 Hz.
    const double ratio = key >= 0 ? 440.0 * std::exp2 ((key - 69) / 12.0) / (double) s.layers[0].frequency : 1.0;
    const double speed = s.pitchLock && key >= 0 ? 1.0 : (double) s.timeScale;
    for (size_t i = 0; i < (size_t) soundLayerCount; ++i)
        layerStep[i] = std::min (ceiling, (double) s.layers[i].frequency * speed * ratio) / rate;

    // The last five held keys, ascending, are the chord the keys play.
    const int chordSize = std::min (count, soundLayerCount);
    // One -1 is written out per layer. If soundLayerCount grew, the added entries would start at
    // 0, which is a real key.
    std::array<std::int32_t, soundLayerCount> chord { -1, -1, -1, -1, -1 };
    // The notes are in press order, so the copy takes the latest ones. 60, 64, 67, 71, 74, 48
    // gives 48, 64, 67, 71, 74. Only the filled part is sorted, which leaves the -1 entries at the
    // end.
    std::copy (keys.notes.begin() + (count - chordSize), keys.notes.begin() + count, chord.begin());
    std::sort (chord.begin(), chord.begin() + chordSize);
    s.chordKeys = chord;
    for (size_t k = 0; k < (size_t) soundLayerCount; ++k)
        s.chordVelocities[k] = chord[k] >= 0 ? keys.velocities[(size_t) (chord[k] & 127)] : 0.0f;

    auto inChord = [&] (int note) { return note >= 0 && std::find (chord.begin(), chord.begin() + chordSize, note) != chord.begin() + chordSize; };

    if (keysSwitch())
    {
        for (int k = 0; k < chordSize; ++k)
        {
            const int note = chord[(size_t) k];
            // A note that already has a slot keeps it, so its phase and level run on without a
            // break.
            if (std::any_of (keys.slots.begin(), keys.slots.end(), [note] (const SoundKeySlot& slot) { return slot.note == note; }))
                continue;
            // The slot of a released key, else the quietest; a slot still in the chord goes last.
            size_t best = 0;
            float bestScore = 3.0f;
            for (size_t i = 0; i < keys.slots.size(); ++i)
            {
                const float score = inChord (keys.slots[i].note) ? 2.0f : keys.slots[i].level;
                if (score < bestScore)
                {
                    bestScore = score;
                    best = i;
                }
            }
            // All but the note starts at zero, so the new key comes in from silence.
            keys.slots[best] = SoundKeySlot { note, 0, 0.0, 0.0f, 0 };
        }
    }

    const double keySpeed = s.pitchLock ? 1.0 : (double) s.timeScale;
    for (size_t i = 0; i < keys.slots.size(); ++i)
    {
        const int note = keys.slots[i].note;
        slotStep[i] = note >= 0 ? std::min (ceiling, 440.0 * std::exp2 ((note - 69) / 12.0) * keySpeed) / rate : 0.0;
    }
}

// Keeps each note once, with the latest press last. A repeated key moves to the end; when the list
// is full of other keys, the oldest is dropped.
void SoundWavesArea::pressKey (int note, float velocity, bool running) noexcept
{
    note &= 127;
    auto& list = keys.notes;
    int count = std::clamp ((int) keys.noteCount, 0, HeldKeys::noteCapacity);
    const auto end = std::remove (list.begin(), list.begin() + count, note);
    count = (int) (end - list.begin());
    if (count == HeldKeys::noteCapacity)
    {
        std::move (list.begin() + 1, list.end(), list.begin());
        --count;
    }
    list[(size_t) count++] = note;
    keys.noteCount = count;
    keys.velocities[(size_t) note] = velocity;

    // Starts the trace over so that it does not mix the old pitch with the new.
    if (current.guideOn && running && traceControl.holdsData)
        resetSoundTrace (false);
    // Phases restart only while the gate is practically closed; at an audible level the waveform
    // would jump.
    if (keys.gateLevel <= 1e-4f)
        keys.phases = {};
    updateSoundWavePitches();
    flags.sceneDirty = true;
}

void SoundWavesArea::pruneHeldKeys (const MidiInput& midi) noexcept
{
    auto& list = keys.notes;
    const int count = std::clamp ((int) keys.noteCount, 0, HeldKeys::noteCapacity);
    // remove_if keeps the order of the remaining notes, so the last one is still the latest press.
    const auto end = std::remove_if (list.begin(), list.begin() + count, [&midi] (int note) { return midi.isNoteFree (note); });
    keys.noteCount = (std::int32_t) (end - list.begin());
    updateSoundWavePitches();
    flags.sceneDirty = true;
}

void SoundWavesArea::firePulse() noexcept
{
    ++keys.pulseCount;
    current.pulseCount = keys.pulseCount;
    keys.pulseClock = 0.0;
    // With listening off, the pulse is recorded once over the window and then held.
    if (! isOn (p.listen))
        resetSoundTrace (true);
}

// Clears the trace and sizes it for traceControl.window. 40 ms at 48000 Hz are 1920 samples,
// spread over at most SoundTrace::capacity points, so a point covers one sample or more, not
// necessarily a whole number. The published window is recomputed from the rounded sample count: 1
// ms at 44100 Hz becomes 44 samples, about 0.998 ms.
void SoundWavesArea::resetSoundTrace (bool singleShot) noexcept
{
    auto& t = soundTrace;
    t.points.fill (SoundTracePoint {});
    t.writeIndex = 0;
    t.frozen = 0;

    const double rate = clock.rate;
    const double total = std::max (1.0, std::round ((double) traceControl.window * rate / 1000.0));
    const int points = (int) std::min (total, (double) SoundTrace::capacity);
    t.pointCount = points;
    t.window = (float) (total * 1000.0 / rate);

    auto& c = traceControl;
    c.samplesPerPoint = total / (double) points;
    c.count = 0.0;
    c.pointOpen = false;
    // Zero means free-running: the ring is overwritten until the next reset.
    c.pointsLeft = singleShot ? points : 0;
    c.effectType = effectType;
    c.holdsData = false;
    flags.sceneDirty = true;
}

void SoundWavesArea::addSoundTracePoint (float dry, float processed) noexcept
{
    auto& t = soundTrace;
    if (t.frozen || ! t.usable())
        return;

    auto& c = traceControl;
    auto& point = c.open;
    const float d = processed - dry;
    if (! c.pointOpen)
    {
        // The last two values hold the point's first samples and are not updated by later ones.
        point = { dry, dry, processed, processed, d, d, dry, processed };
        c.pointOpen = true;
    }
    else
    {
        point.minA = std::min (point.minA, dry);
        point.maxA = std::max (point.maxA, dry);
        point.minB = std::min (point.minB, processed);
        point.maxB = std::max (point.maxB, processed);
        point.minDifference = std::min (point.minDifference, d);
        point.maxDifference = std::max (point.maxDifference, d);
    }

    c.count += 1.0;
    // The remainder carries over, so fractional lengths average out: at 2.5 samples per point,
    // points close after 3 and 2 samples in turn. The small tolerance absorbs rounding in the
    // running count.
    if (c.count >= c.samplesPerPoint - 1e-9)
    {
        t.points[(size_t) t.writeIndex] = point;
        t.writeIndex = (t.writeIndex + 1) % t.pointCount;
        c.count = std::max (0.0, c.count - c.samplesPerPoint);
        c.pointOpen = false;
        c.holdsData = true;
        // A single shot writes exactly pointCount points from index 0, so it freezes with the
        // write index back at 0 and the points in time order.
        if (c.pointsLeft > 0 && --c.pointsLeft == 0)
        {
            t.frozen = 1;
            flags.sceneDirty = true;
        }
    }

    // Republished at 30 Hz while it runs.
    if (++c.publishCountdown >= (int) (clock.rate / 30.0))
    {
        c.publishCountdown = 0;
        flags.sceneDirty = true;
    }
}

// Only the working ring is emptied; the editor keeps the published one until the next hand-over.
// The version is left alone, so the editor still recognises that as new.
void SoundWavesArea::restartCapture() noexcept
{
    auto& ring = scope->working;
    ring.sampleRate = clock.rate;
    ring.writePosition = 0;
    ring.fill = 0;
    scope->publishCounter = 0;
}

void SoundWavesArea::captureScope (float dry, float processed) noexcept
{
    auto& s = *scope;
    pushScopeFrame (s.working, dry, processed);

    // Twenty times a second; a busy lock tries again at the next sample.
    if (++s.publishCounter < (int) (s.working.sampleRate / 20.0) || ! s.lock.tryEnter())
        return;
    ++s.working.version;
    s.working.effectType = effectUnit.type();
    s.publishCounter = 0;
    s.published = s.working;
    s.lock.exit();
}

// This side may wait for the lock, which is held for the length of one ring copy. When nothing new
// is there, copy and lastSeen stay untouched.
bool SoundWavesArea::pullScopeRing (ScopeRing& copy, std::int64_t& lastSeen) const noexcept
{
    const juce::SpinLock::ScopedLockType lock (scope->lock);
    if (scope->published.version == lastSeen)
        return false;
    copy = scope->published;
    lastSeen = copy.version;
    return true;
}

void SoundWavesArea::fillSnapshot (LabSnapshot& s) const noexcept
{
    s.soundWaves = current;
    s.soundTrace = soundTrace;
    // Taken from the effect unit itself, so the display names the effect that is configured there.
    s.effectType = effectUnit.type();
}
} // namespace kinetara
