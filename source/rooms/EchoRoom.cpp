/*
 * Steps weighted magnetisation vectors through pulses and free precession, reports echoes and gate
 * crossings as events, and turns the net vector into sound samples. Notes and commands meet in
 * handleCommand, which starts, alters or resets a Sequence. tickSample then feeds the accumulators
 * of the running sequences, and a full accumulator runs one tick, which splits its step at pulse
 * and echo times. Echo reports, the gate and the receiver read only the net magnetisation, so
 * sumNet has to follow each change of the vectors. precess relies on the tables that configure
 * derives from the parameters, so these must be remade before stepping with new settings.
 */
#include "rooms/EchoRoom.h"

#include <algorithm>
#include <numbers>

namespace kinetara
{
namespace
{
    constexpr double twoPi = 2.0 * std::numbers::pi;
    constexpr double degrees = twoPi / 360.0;
    // Half the width of the dead band around the gate: with a gate of 0.42 the flag rises at 0.432
    // and falls at 0.408, so a magnitude hovering at the gate does not fire event after event.
    constexpr double gateHysteresis = 0.012;
    constexpr double gyromagneticRatio = 42.577478461;   // MHz per tesla

    SoundEvent echoEvent (EventKind kind, float x, double energy, double speed, int note) noexcept
    {
        // Root plus offset can leave the MIDI range, for example root 60 with offset 72 gives 132,
        // which becomes 127.
        auto e = makeRoomEvent (kind, x, 0.0f, (float) energy, std::clamp (note, 0, 127));
        e.speed = (float) speed;
        e.impulse = (float) energy;
        return e;
    }

    void add (EventBatch& out, const SoundEvent& e) noexcept
    {
        // A full batch drops the event; the state of the sequence has already advanced and stays
        // as it is.
        if (out.count < EventBatch::capacity)
            out.push (e);
    }

    void sumNet (EchoRoom::Sequence& s, const EchoRoom::Isochromats& iso) noexcept
    {
        // The default z of Vector is 1, so the sum has to start from an explicit zero.
        EchoRoom::Vector net { 0.0, 0.0, 0.0 };
        for (int i = 0; i < EchoRoom::isochromatCount; ++i)
        {
            const auto& v = s.magnetisations[(size_t) i];
            const double w = iso.weights[(size_t) i];
            net.x += w * v.x;
            net.y += w * v.y;
            net.z += w * v.z;
        }
        s.netMagnetisation = net;
    }

    // A note-based event note, or the root-based one of a sequence without a note.
    int noteOr (int note, int offset, int root, int rootOffset) noexcept
    {
        return note >= 0 ? note + offset : root + rootOffset;
    }

    void reportEcho (EchoRoom::Sequence& s, int root, int note, EventBatch& out) noexcept
    {
        const double m = EchoRoom::transverseMagnitude (s.netMagnetisation);
        // Time and amplitude are recorded for each expected echo, also for one too weak to send an
        // event.
        s.lastEchoTime = s.time;
        s.lastEchoAmplitude = m;
        // An echo counts when it is plainly strong, or when it is weak but has grown by at least
        // 0.001 since just before the refocusing pulse. A magnitude of 0.01 passes if it was 0.005
        // before the pulse, but not if it was 0.0095.
        if (! (m > 0.025 || (m >= 0.001 && m >= s.beforeRefocus + 0.001)))
            return;
        // Successive echoes climb by two semitones and stop at twelve: the first adds 0, the
        // second 2, the seventh and later ones 12.
        const int previous = (int) std::min (s.echoesDetected, 6u);
        ++s.echoesDetected;
        const double energy = 0.8 + 3.5 * std::sqrt (m);
        add (out, echoEvent (EventKind::echoRephase, 0.0f, energy, 2.5 * energy + 1.4, noteOr (note, 12, root, 72) + 2 * previous));
    }

    void refocus (EchoRoom::Sequence& s, const EchoRoom::Isochromats& iso, double flip, double phase, int eventNote, EventBatch& out) noexcept
    {
        // This must be read before the pulse, because applyPulse overwrites the net vector and
        // reportEcho later compares the echo with the old magnitude.
        s.beforeRefocus = EchoRoom::transverseMagnitude (s.netMagnetisation);
        EchoRoom::applyPulse (s, iso, flip, phase);
        add (out, echoEvent (EventKind::echoRefocus, 2.0f, 2.8, 8.4, eventNote));
    }

    void checkGate (EchoRoom::Sequence& s, const EchoRoom::Parameters& p, int root, int note, EventBatch& out) noexcept
    {
        const double m = EchoRoom::transverseMagnitude (s.netMagnetisation);
        // The stored flag selects which threshold applies, so up and down events alternate for as
        // long as only this function changes it.
        if (s.gate == 0 && m >= p.gate + gateHysteresis)
        {
            s.gate = 1;
            add (out, echoEvent (EventKind::echoGateUp, 2.0f, 0.52, 2.7, noteOr (note, 7, root, 67)));
        }
        else if (s.gate != 0 && m <= p.gate - gateHysteresis)
        {
            s.gate = 0;
            add (out, echoEvent (EventKind::echoGateDown, -2.0f, 0.5, 2.65, noteOr (note, -7, root, 53)));
        }
    }
} // namespace

// Member initialisers run in declaration order and isochromats is declared last, so configure
// already sees the default field, offset, spread and times. Moving isochromats up in the struct
// would let it read uninitialised values.
EchoRoom::Parameters::Parameters() noexcept
    : isochromats (configure (*this))
{
}

EchoRoom::Isochromats EchoRoom::configure (const Parameters& p) noexcept
{
    Isochromats iso;
    double sum = 0.0;
    for (int i = 0; i < isochromatCount; ++i)
    {
        // The 65 points cover -4 to 4 standard deviations in steps of one eighth; index 32 is the
        // centre. With offset 1.2 and spread 8, index 40 has c = 1 and a detuning of 9.2 Hz.
        const double c = i / 8.0 - 4.0;
        iso.detunings[(size_t) i] = p.offset + p.spread * c;
        iso.weights[(size_t) i] = std::exp (-c * c / 2.0);
        sum += iso.weights[(size_t) i];
    }
    // Dividing by the sum makes the weights add up to 1, so a fully aligned ensemble has a net
    // magnitude of 1.
    for (auto& w : iso.weights)
        w /= sum;
    iso.larmorFrequency = p.field * gyromagneticRatio;
    // Transverse relaxation cannot last longer than twice T1: a T1 of 0.1 s limits a T2 of 0.32 s
    // to 0.2 s.
    iso.effectiveT2 = std::min (p.t2, 2.0 * p.t1);
    for (int i = 0; i < isochromatCount; ++i)
    {
        const double angle = twoPi * iso.detunings[(size_t) i] * step;
        iso.stepCos[(size_t) i] = std::cos (angle);
        iso.stepSin[(size_t) i] = std::sin (angle);
    }
    iso.stepE1 = std::exp (-step / p.t1);
    iso.stepE2 = std::exp (-step / iso.effectiveT2);
    return iso;
}

void EchoRoom::resetSequence (Sequence& s) noexcept
{
    // The fresh sequence is at equilibrium and not running. The receiver's phase and filter are
    // carried over so that its output does not jump, and the run counter moves on to mark a new
    // run.
    Sequence fresh;
    fresh.receiverPhase = s.receiverPhase;
    fresh.filterX = s.filterX;
    fresh.filterY = s.filterY;
    fresh.runCounter = s.runCounter + 1;
    s = fresh;
}

void EchoRoom::resetNoteSequences (Heap& heap) noexcept
{
    // The slots keep their note numbers and so remain taken, but their sequences no longer run,
    // which makes isSequenceActive false for them.
    for (auto& n : heap.notes)
        if (n.note >= 0)
            resetSequence (n.sequence);
    heap.current = -1;
}

void EchoRoom::refreshGate (Sequence& s, const Parameters& p) noexcept
{
    // Compares with the bare gate and sends no event, so moving the gate does not sound like a
    // crossing.
    s.gate = transverseMagnitude (s.netMagnetisation) >= p.gate ? 1 : 0;
}

// Rotates each vector by flip degrees about the transverse axis at angle phase, using Rodrigues'
// formula. From equilibrium, flip 90 and phase 0 take (0, 0, 1) to (0, -1, 0). The pulse takes no
// spin time: neither relaxation nor detuning acts during it.
void EchoRoom::applyPulse (Sequence& s, const Isochromats& iso, double flip, double phase) noexcept
{
    const double theta = flip * degrees, phi = phase * degrees;
    const double ct = std::cos (theta), st = std::sin (theta);
    const double cp = std::cos (phi), sp = std::sin (phi);
    for (auto& v : s.magnetisations)
    {
        // The part of the vector along the pulse axis, scaled by 1 - cos; a vector lying on the
        // axis comes out unchanged.
        const double d = (v.x * cp + v.y * sp) * (1.0 - ct);
        const double x = st * sp * v.z + v.x * ct + d * cp;
        const double y = v.y * ct - st * cp * v.z + d * sp;
        const double z = (v.y * cp - v.x * sp) * st + v.z * ct;
        v = { x, y, z };
    }
    sumNet (s, iso);
}

void EchoRoom::precess (Sequence& s, const Parameters& p, const Isochromats& iso, double t) noexcept
{
    // The regular step turns and relaxes by the values made at configure.
    const bool regular = t == step;
    const double e2 = regular ? iso.stepE2 : std::exp (-t / iso.effectiveT2);
    const double e1 = regular ? iso.stepE1 : std::exp (-t / p.t1);
    for (int i = 0; i < isochromatCount; ++i)
    {
        double c, sn;
        if (regular)
        {
            c = iso.stepCos[(size_t) i];
            sn = iso.stepSin[(size_t) i];
        }
        else
        {
            const double angle = twoPi * iso.detunings[(size_t) i] * t;
            c = std::cos (angle);
            sn = std::sin (angle);
        }
        auto& v = s.magnetisations[(size_t) i];
        const double x = (v.x * c - v.y * sn) * e2;
        const double y = (v.x * sn + v.y * c) * e2;
        // z relaxes towards the equilibrium value 1 while x and y decay towards 0.
        v = { x, y, (v.z - 1.0) * e1 + 1.0 };
    }
    sumNet (s, iso);
    s.time += t;
}

void EchoRoom::tick (Sequence& s, const Parameters& p, const Isochromats& iso, double dt, int root, int note, EventBatch& out) noexcept
{
    if (s.running == 0)
        return;
    const double end = s.time + dt;
    bool interrupted = false;
    while (s.done < 2 * s.refocusCount)
    {
        // Pulses and echoes alternate at whole multiples of the interval after excitation. With
        // 0.09 s, done = 0 refocuses at 0.09, done = 1 echoes at 0.18, done = 2 refocuses at 0.27.
        // The loop lets one step pass several of them.
        const double at = s.excitationTime + (s.done + 1) * s.pulseInterval;
        if (! (end >= at))
            break;
        // Precession up to the exact moment comes first, so the pulse or the echo reading does not
        // depend on where the step boundaries fall.
        precess (s, p, iso, at - s.time);
        interrupted = true;
        if (s.done % 2 == 1)
            reportEcho (s, root, note, out);
        else
            refocus (s, iso, s.refocusFlip, s.refocusPhase, noteOr (note, 5, root, 65), out);
        ++s.done;
    }
    if (s.manualEcho >= 0.0 && end >= s.manualEcho)
    {
        precess (s, p, iso, s.manualEcho - s.time);
        interrupted = true;
        reportEcho (s, root, note, out);
        s.manualEcho = -1.0;
    }
    if (interrupted)
    {
        precess (s, p, iso, end - s.time);
        // Setting the time outright removes the rounding left by adding up the partial steps.
        s.time = end;
    }
    else
        precess (s, p, iso, dt);
    checkGate (s, p, root, note, out);
}

void EchoRoom::handleCommand (Sequence& s, const Parameters& p, const Isochromats& iso, int code, int root, int note, bool noteGate,
                              EventBatch& out) noexcept
{
    if (note >= 0)
        note = std::clamp (note, 0, 127);
    int refocusCount = 0;
    switch (code)
    {
        case resetCode:
            resetSequence (s);
            return;
        case programCode:
            resetSequence (s);
            // An echo train gets 2 to 8 refocusing pulses, a single echo one, and the other
            // protocols none, which leaves a free decay.
            refocusCount = p.protocol == echoTrain ? std::clamp (p.count, 2, 8) : (p.protocol == singleEcho ? 1 : 0);
            // The train keeps its own copy of these values, so later parameter changes do not
            // alter a program under way.
            s.pulseInterval = p.interval;
            s.refocusFlip = p.invert;
            s.refocusPhase = p.refocusPhase;
            [[fallthrough]];
        case exciteCode:
            // Reached directly by exciteCode, the count is 0 and the magnetisation is not reset:
            // the pulse acts on whatever the earlier run left.
            s.refocusCount = refocusCount;
            s.done = 0;
            s.excitationTime = s.time;
            s.manualEcho = -1.0;
            s.running = 1;
            applyPulse (s, iso, p.flip, p.phase);
            add (out, echoEvent (EventKind::echoTip, -0.85f, 0.64, 3.0, note >= 0 ? note : root + 60));
            break;
        case refocusCode:
            if (s.running == 0)
                return;
            // A manual pulse cancels the rest of the programmed train.
            s.refocusCount = 0;
            s.done = 0;
            // Dephasing since the excitation takes equally long to undo: excited at 0 and
            // refocused at 0.05 s, the echo is due at 0.1 s. Within 2 ms of the excitation no echo
            // is scheduled.
            s.manualEcho = s.time > s.excitationTime + 0.002 ? 2.0 * s.time - s.excitationTime : -1.0;
            refocus (s, iso, p.invert, p.refocusPhase, note >= 0 ? note : root + 65, out);
            break;
        default: return;
    }
    checkGate (s, p, root, noteGate ? note : -1, out);
}

void EchoRoom::handleNote (Heap& heap, const Parameters& p, int note, float velocity, int root, EventBatch& out) noexcept
{
    for (int slot = 0; slot < noteSlots; ++slot)
    {
        auto& n = heap.notes[(size_t) slot];
        if (n.note >= 0)
            continue;
        // A slot starts from a blank sequence, so nothing of the previous note's receiver or
        // timing is heard.
        n = NoteSequence {};
        n.note = std::clamp (note, 0, 127);
        n.velocity = velocity;
        heap.current = slot;
        handleCommand (n.sequence, p, p.isochromats, programCode, root, n.note, true, out);
        return;
    }
}

std::array<double, 2> EchoRoom::carrierFrequencies (const Parameters& p, double timeScale, double sampleRate, int note) noexcept
{
    const double rate = simulationRate (p, timeScale);
    // Note 69 with a carrier of 330 gives 440 Hz; the carrier setting transposes notes in
    // proportion, so 660 gives 880 Hz.
    double f = note < 0 ? p.carrier : 440.0 * std::exp2 ((note - 69) / 12.0) * p.carrier / 330.0;
    if (p.fieldPitch)
        f *= std::sqrt (p.field / 3.0);
    // Slowed spin time shrinks the audible offset to offset times rate, and this adds the rest.
    // For 330 Hz, offset 1.2 and rate 0.22 at 3 T, the carrier is 330.936 and the reference 331.2,
    // the same as at rate 1.
    if (p.compensate)
        f += std::max (1.0 - rate, 0.0) * p.offset;
    f = std::clamp (f, 1.0, 0.33 * sampleRate);
    return { f, f + p.offset * rate };
}

std::array<float, 2> EchoRoom::renderSample (Sequence& s, const Parameters& p, double sampleRate, double carrier, bool listening) noexcept
{
    double g = listening && p.receive ? p.gain : 0.0;
    // Raises weak signals of a programmed train: the factor is 1 at magnitude 1, about 3.1 at 0.1
    // and about 13 near 0, where the added 0.006 keeps it finite.
    if (p.lift && g > 0.0 && s.refocusCount > 0)
        g *= std::sqrt (1.006 / (transverseMagnitude (s.netMagnetisation) + 0.006));
    // Coefficient of a one-pole low-pass, about 0.0154 at 48 kHz; the limit of 1 keeps it from
    // overshooting at low sample rates.
    const double k = std::min (740.0 / sampleRate, 1.0);
    s.filterX += (g * s.netMagnetisation.x - s.filterX) * k;
    s.filterY += (g * s.netMagnetisation.y - s.filterY) * k;
    s.receiverPhase += twoPi * carrier / sampleRate;
    // One subtraction is enough because carrierFrequencies limits the carrier to 0.33 of the
    // sample rate, less than a full turn per sample.
    if (s.receiverPhase >= twoPi)
        s.receiverPhase -= twoPi;
    const double c = std::cos (s.receiverPhase), sn = std::sin (s.receiverPhase);
    return { (float) (s.filterX * c - s.filterY * sn), (float) (s.filterY * c + s.filterX * sn) };
}

void stepSpinEchoEnsemble (EchoRoom::Sequence& e, int note, const EchoRoom::StepContext& context, EventBatch& out) noexcept
{
    e.accumulator += context.increment;
    if (! (e.accumulator >= 1.0))
        return;
    // Subtracting instead of clearing keeps the fraction, so the average step rate stays exact. At
    // rate 0.22 and 48 kHz the gain is about 0.0092 per sample, or a step roughly every 109
    // samples.
    e.accumulator -= 1.0;
    const auto& p = context.parameters;
    EchoRoom::tick (e, p, p.isochromats, EchoRoom::step, context.root, note, out);
}

void EchoRoom::buildDisplay (const Parameters&, const Heap& heap, View& view) noexcept
{
    view.shown = heap.main;
    view.shownNote = -1;
    if (heap.current >= 0 && heap.current < noteSlots)
        if (const auto& n = heap.notes[(size_t) heap.current]; isSequenceActive (n))
        {
            view.shown = n.sequence;
            view.shownNote = n.note;
        }
    view.soundingNotes = {};
    view.soundingCount = 0;
    for (const auto& n : heap.notes)
        if (isSequenceActive (n))
            view.soundingNotes[(size_t) view.soundingCount++] = n.note;
}

bool EchoRoom::bind (RoomRefs<EchoRoom> room, Parameters& next, BindingCall call) noexcept
{
    // The incoming times are in milliseconds and the stored ones in seconds, so the scaling has to
    // come before the comparison below.
    next.t1 *= 0.001;
    next.t2 *= 0.001;
    next.interval *= 0.001;
    const auto& now = room.parameters;
    if (next.field != now.field || next.offset != now.offset || next.spread != now.spread || next.t1 != now.t1 || next.t2 != now.t2)
        next.isochromats = configure (next);
    auto& heap = room.heap();
    if (next.gate != now.gate && ! call.keepState)
    {
        refreshGate (heap.main, next);
        for (auto& n : heap.notes)
            if (isSequenceActive (n))
                refreshGate (n.sequence, next);
    }
    return ! call.keepState && (call.entered || ! heap.valid);
}

void EchoRoom::restart (RoomRefs<EchoRoom> room) noexcept
{
    auto& heap = room.heap();
    if (! heap.valid)
        heap = Heap {};
    // The main sequence is reset rather than replaced, which keeps its receiver continuous and its
    // run counter rising; the note slots are emptied entirely.
    resetSequence (heap.main);
    for (auto& n : heap.notes)
        n = NoteSequence {};
    heap.current = -1;
}

void EchoRoom::tickSample (RoomRefs<EchoRoom> room, Heap& heap, const RoomSampleTick& sample, EventBatch& out) noexcept
{
    const auto& p = room.parameters;
    const StepContext context { p, simulationRate (p, sample.timeScale) * sample.dt / step, sample.root };
    if (heap.main.running != 0)
        stepSpinEchoEnsemble (heap.main, -1, context, out);
    for (auto& n : heap.notes)
        if (isSequenceActive (n))
            stepSpinEchoEnsemble (n.sequence, n.note, context, out);
}

void EchoRoom::onNote (RoomRefs<EchoRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept
{
    const auto& p = room.parameters;
    auto& heap = room.heap();
    EventBatch batch;
    if (! p.pulseKeys)
        handleNote (heap, p, note, velocity, root, batch);
    else
    {
        // The key's pitch class picks the command: C programs, D excites, E refocuses, F resets.
        // Both limits are multiples of 12, so keys beyond them act as C.
        const int key = std::clamp (note, 24, 108);
        switch (key % 12)
        {
            case 0: handleCommand (heap.main, p, p.isochromats, programCode, root, key, false, batch); break;
            case 2: handleCommand (heap.main, p, p.isochromats, exciteCode, root, key, false, batch); break;
            case 4: handleCommand (heap.main, p, p.isochromats, refocusCode, root, key, false, batch); break;
            case 5:
                resetNoteSequences (heap);
                handleCommand (heap.main, p, p.isochromats, resetCode, root, key, false, batch);
                break;
            default: break;
        }
    }
    appendAll (out, batch);
}

void EchoRoom::onCommand (RoomRefs<EchoRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    const int code = command.code == 0 ? programCode : command.code;
    if (code < programCode || code > resetCode)
        return;
    const auto& p = room.parameters;
    auto& heap = room.heap();
    if (code == resetCode)
        resetNoteSequences (heap);
    // Deselects the note slot so that the display returns to the main sequence the command acts
    // on.
    heap.current = -1;
    EventBatch batch;
    handleCommand (heap.main, p, p.isochromats, code, command.root, -1, false, batch);
    appendAll (out, batch);
}
} // namespace kinetara
