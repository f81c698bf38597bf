#pragma once

#include "core/RecordDescription.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace kinetara
{
// Room 42: an ensemble of 65 spin isochromats with Gaussian-distributed detuning relaxes with T1 and
// T2 while excitation and refocusing pulses tip it, and the dephased signal refocuses into echoes.
// One main pulse sequence and up to eight note sequences (one per played note) run side by side,
// each stepped by 0.5 ms of spin time on its own accumulator, and each heard at the audio rate
// through a quadrature receiver. Magnetisation is 1 at equilibrium; seconds of spin time.
struct EchoRoom
{
    static constexpr int index = 42;
    static constexpr int snapshotGate = 54;
    static constexpr int noteSequencesGate = 61;   // the note sequences joined the snapshot later

    static constexpr int isochromatCount = 65;
    static constexpr int noteSlots = 8;
    static constexpr double step = 0.0005;          // s of spin time per sequence step
    static constexpr double quietToStop = 0.18;     // s of a silent ended program before it stops
    static constexpr double freedBelow = 2e-5;      // receiver output under which a stopped note frees its slot

    enum Protocol : std::int32_t { freeInduction, singleEcho, echoTrain, manualPulses };

    static constexpr int programCode = 144, exciteCode = 145, refocusCode = 146, resetCode = 147;

    struct Vector
    {
        double x = 0.0, y = 0.0, z = 1.0;
    };

    // What the magnetisations derive from the field, detuning and relaxation settings; remade when they
    // change. The regular step's rotation and relaxation are made here once.
    struct Isochromats
    {
        std::array<double, isochromatCount> detunings {};   // Hz
        std::array<double, isochromatCount> weights {};     // sum 1
        double larmorFrequency = 0.0;                       // MHz
        double effectiveT2 = 0.0;                           // s
        std::array<double, isochromatCount> stepCos {}, stepSin {};
        double stepE1 = 1.0, stepE2 = 1.0;
    };

    struct Parameters
    {
        // The parameters' float defaults, widened as the binding widens them; times in seconds.
        double field = 3.0;            // T
        double offset = 1.2f;          // Hz
        double spread = 8.0;           // Hz
        double t1 = 920.0 * 0.001;
        double t2 = 320.0 * 0.001;
        double interval = 90.0 * 0.001;
        double clock = 0.22f;          // spin seconds per second
        double flip = 90.0, invert = 180.0;                 // degrees
        double phase = 0.0, refocusPhase = 90.0;            // degrees
        double gate = 0.42f;
        double carrier = 330.0;        // Hz
        double gain = 0.26f;
        std::int32_t protocol = singleEcho;
        std::int32_t count = 4;
        bool receive = true, compensate = true, lift = true, fieldPitch = true;
        bool pulseKeys = false;        // "Pulse commands" in place of pitched echoes
        double cueLevel = -5.0;        // dB; the voices apply it, the room does not

        // Derived by configure; not a parameter.
        Isochromats isochromats {};

        Parameters() noexcept;
    };

    // One running pulse sequence, its receiver with it.
    struct Sequence
    {
        std::array<Vector, isochromatCount> magnetisations {};
        Vector netMagnetisation {};
        double pulseInterval = 0.09;    // s, of the programmed train
        double refocusFlip = 180.0, refocusPhase = 90.0;
        std::int32_t refocusCount = 0;     // refocusing pulses of the program
        std::int32_t done = 0;          // its pulses and echoes passed
        double time = 0.0;
        double accumulator = 0.0;       // fractions of a step
        double excitationTime = 0.0;
        double manualEcho = -1.0;       // expected time of a manual echo, -1 none
        double lastEchoAmplitude = 0.0;          // magnitude
        double beforeRefocus = 0.0;     // magnitude just before the last refocusing pulse
        double lastEchoTime = 0.0;
        double receiverPhase = 0.0;     // rad
        double filterX = 0.0, filterY = 0.0;
        std::uint32_t runCounter = 0;
        std::uint32_t echoesDetected = 0;
        std::uint8_t running = 0, gate = 0;
    };

    struct NoteSequence
    {
        Sequence sequence {};
        std::int32_t note = -1;         // -1: the slot is free
        float velocity = 0.0f;
        double quiet = 0.0;             // s the ended program has been silent
    };

    struct Heap
    {
        Sequence main {};
        std::array<NoteSequence, noteSlots> notes {};
        std::int32_t current = -1;      // the note slot shown, -1 none
        bool valid = true;
    };

    // The room has no state beyond its heap record.
    struct State
    {
    };

    // What the panel reads beside the heap block's copy: the sequence shown (the current note's
    // while it runs, else the main one), the notes sounding in slot order, and the receiver's
    // reference frequency, which the sound engine fills in.
    struct View
    {
        Sequence shown {};
        double receiverCentre = 330.0;   // Hz
        std::array<std::int32_t, noteSlots> soundingNotes {};
        std::int64_t soundingCount = 0;
        std::int32_t shownNote = -1;
    };

    // The step context of one sample: what every sequence's accumulator gains and what its step reads.
    struct StepContext
    {
        const Parameters& parameters;
        double increment = 0.0;   // steps per sample
        int root = 0;
    };

    static constexpr RoomClock clock = RoomClock::own;
    static constexpr EventKind firstKind = EventKind::echoTip;
    static constexpr EventKind lastKind = EventKind::echoGateDown;
    static constexpr RoomBounds bounds { -2.0f, 2.0f, 0.0f, 0.0f };
    static constexpr std::array<int, 5> commandCodes { 0, programCode, exciteCode, refocusCode, resetCode };

    static Isochromats configure (const Parameters& p) noexcept;
    static double simulationRate (const Parameters& p, double timeScale) noexcept { return std::fmin (timeScale * p.clock, 1.1); }
    static double transverseMagnitude (const Vector& v) noexcept { return std::sqrt (v.x * v.x + v.y * v.y); }

    static void resetSequence (Sequence& s) noexcept;
    static void resetNoteSequences (Heap& heap) noexcept;
    static void refreshGate (Sequence& s, const Parameters& p) noexcept;
    static bool isSequenceActive (const NoteSequence& n) noexcept { return n.note >= 0 && n.sequence.running != 0; }
    // A running sequence whose program has passed all its pulses and echoes.
    static bool programEnded (const Sequence& s) noexcept { return s.done >= 2 * s.refocusCount && s.manualEcho < 0.0; }

    static void applyPulse (Sequence& s, const Isochromats& iso, double flip, double phase) noexcept;
    static void precess (Sequence& s, const Parameters& p, const Isochromats& iso, double t) noexcept;

    // One step of dt while the sequence runs; its events are appended to `out`. Note -1 is the main
    // sequence, whose events build on the root.
    static void tick (Sequence& s, const Parameters& p, const Isochromats& iso, double dt, int root, int note, EventBatch& out) noexcept;
    static void handleCommand (Sequence& s, const Parameters& p, const Isochromats& iso, int code, int root, int note, bool noteGate,
                               EventBatch& out) noexcept;
    // A played note takes the first free slot and runs the pulse program there; with all slots
    // taken it is ignored.
    static void handleNote (Heap& heap, const Parameters& p, int note, float velocity, int root, EventBatch& out) noexcept;

    // The receiver's carrier and reference frequencies for a sequence (note -1: the main one).
    static std::array<double, 2> carrierFrequencies (const Parameters& p, double timeScale, double sampleRate, int note) noexcept;
    // One output sample of a sequence's receiver; a receiver not listened to renders at gain 0, so
    // it decays without a click and its slot can be freed.
    static std::array<float, 2> renderSample (Sequence& s, const Parameters& p, double sampleRate, double carrier, bool listening) noexcept;

    static void buildDisplay (const Parameters& p, const Heap& heap, View& view) noexcept;

    // Roles. Entry restarts the room, and so does a heap that a restored scene left out; the field,
    // detuning and relaxation settings remake the isochromats, a new gate refreshes the gate flags.
    static bool bind (RoomRefs<EchoRoom> room, Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<EchoRoom> room) noexcept;
    // The run counter tells the view a new run began.
    static void keepAcrossRestart (const Heap& before, Heap& after) noexcept { after.main.runCounter = before.main.runCounter; }
    static void tickSample (RoomRefs<EchoRoom> room, Heap& heap, const RoomSampleTick& sample, EventBatch& out) noexcept;
    static void onNote (RoomRefs<EchoRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<EchoRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
    static void display (const Parameters& p, const State&, const Heap& heap, View& view) noexcept { buildDisplay (p, heap, view); }
};

// One sample of a sequence's own clock: its accumulator gains the context's increment, and a whole
// step, once reached, runs (at most one per call).
void stepSpinEchoEnsemble (EchoRoom::Sequence& e, int note, const EchoRoom::StepContext& context, EventBatch& out) noexcept;

template <class Io, RecordOf<EchoRoom::Parameters> P>
void describe (Io& io, P& p)
{
    // In the room's parameter order.
    io (p.field, p.offset, p.spread, p.t1, p.t2, p.interval, p.clock, p.flip, p.invert, p.phase, p.refocusPhase, p.gate, p.carrier, p.gain);
    io.int32 (p.protocol, p.count);
    io (p.receive, p.compensate, p.lift, p.cueLevel, p.fieldPitch, p.pulseKeys);
}

template <class Io, RecordOf<EchoRoom::State> S>
void describe (Io&, S&)
{
}

template <class Io, RecordOf<EchoRoom::Vector> V>
void describe (Io& io, V& v)
{
    io (v.x, v.y, v.z);
    io.check (v.x * v.x + v.y * v.y + v.z * v.z <= 1.002);
}

// A stored ensemble; a run counter of 0 stores nothing more.
template <class Io, RecordOf<EchoRoom::Sequence> S>
void describe (Io& io, S& s)
{
    io.uint32 (s.runCounter);
    if (s.runCounter == 0)
        return;
    io (s.time);
    io.phase (s.accumulator);
    io (s.excitationTime, s.manualEcho);
    io.clamped (0.0, 1.001, s.lastEchoAmplitude, s.beforeRefocus);
    io (s.lastEchoTime);
    io.wrapped (2.0 * std::numbers::pi, s.receiverPhase);
    io.magnitude (0.56, s.filterX, s.filterY);
    io.check (s.time >= 0.0 && s.excitationTime >= 0.0 && s.manualEcho >= -1.0 && s.lastEchoTime >= 0.0);
    io.uint32 (s.echoesDetected);
    io.flags (s.gate, s.running);
    io (s.pulseInterval, s.refocusFlip, s.refocusPhase);
    io.check (within (s.pulseInterval, 0.015, 0.43) && within (s.refocusFlip, 0.0, 230.01) && std::abs (s.refocusPhase) <= 180.01);
    io.int32 (s.refocusCount, s.done);
    io.check (within (s.refocusCount, 0, 8) && within (s.done, 0, 2 * s.refocusCount));
    io (s.netMagnetisation);
    for (auto& v : s.magnetisations)
        io (v);
}

template <class Io, RecordOf<EchoRoom::Heap> H>
void describe (Io& io, H& h)
{
    io (h.main);
    if (io.version >= EchoRoom::noteSequencesGate)
    {
        io.int32 (h.current);
        io.check (within (h.current, -1, EchoRoom::noteSlots - 1));
        for (auto& n : h.notes)
        {
            io.int32 (n.note);
            io.check (within (n.note, -1, 127));
            if (n.note < 0)
            {
                if constexpr (Io::reading)
                    n = EchoRoom::NoteSequence {};
                continue;
            }
            io (n.velocity);
            io.clamped (0.0, 0.181, n.quiet);
            io (n.sequence);
            io.check (n.velocity > 0.0f && n.velocity <= 1.0f && n.sequence.runCounter != 0);
        }
    }
    if constexpr (Io::reading)
        h.valid = io.ok;
}
} // namespace kinetara
