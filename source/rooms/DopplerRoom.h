#pragma once

#include "core/RecordDescription.h"
#include "rooms/RoomFramework.h"

#include <array>
#include <cstdint>
#include <limits>

namespace kinetara
{
// Room 36: a sound transmitter flies along a straight rail past two microphones. Every output
// sample solves the retarded time of the flight at each microphone (one emission while subsonic,
// up to two inside the Mach cone), spreads and Doppler-weights it, and synthesises the emitted
// waveform at the retarded phase with the harmonics faded out before they alias. Earlier flights
// keep sounding until their last wave has passed. Metres and seconds of flight time.
struct DopplerRoom
{
    static constexpr int index = 36;

    enum Direction : std::int32_t { leftToRight, rightToLeft, stationary };
    enum Shape : std::int32_t { sine, harmonicTone, oddHarmonics };
    enum Capture : std::int32_t { stereoPair, microphoneA, microphoneB };

    struct Parameters
    {
        float span = 460.0f;        // m, rail length
        float pathY = -22.0f;       // m
        float speed = 220.0f;       // m/s
        float waveSpeed = 343.0f;   // m/s
        float pitch = 220.0f;       // Hz
        float clock = 1.0f;         // flight seconds per second
        float level = 0.75f;        // monitor level
        float fronts = 0.16f;       // s between drawn wavefronts
        float aX = -50.0f, aY = 67.0f;
        float bX = 102.0f, bY = 117.0f;
        std::int32_t direction = leftToRight;
        std::int32_t shape = sine;
        std::int32_t capture = stereoPair;
        bool monitor = true;
    };

    // A straight flight: where it starts, how fast, for how long, through which medium.
    struct Flight
    {
        double startX = -230.0, startY = 0.0;
        double velocityX = 220.0;
        double flightTime = 460.0 / 220.0;
        double waveSpeed = 343.0;
    };

    // Event flags per microphone.
    static constexpr std::uint32_t firstWaveFlag = 1, machFlag = 2, abeamFlag = 4;

    struct Transmitter
    {
        double startX = -230.0, startY = 0.0;
        double velocityX = 220.0;
        double flightTime = 460.0 / 220.0;
        double waveSpeed = 343.0;
        double elapsed = 0.0;       // flight time since launch
        double frequency = 220.0;   // Hz
        float strength = 1.0f;
        std::int32_t root = 0;      // the note the events build on
        std::int32_t shape = sine;
        bool launched = false;
        bool sounding = false;
        std::array<std::uint32_t, 2> flags {};   // microphones A, B

        Flight flight() const noexcept { return { startX, startY, velocityX, flightTime, waveSpeed }; }
    };

    static constexpr int earlierSlots = 7, historyLength = 192;

    struct Emission
    {
        double time = 0.0;    // of emission, within the flight
        double delay = 0.0;   // s from emission to arrival
        double mach = 0.0;    // radial Mach term r: the received frequency is f / |1 - r|
    };

    struct Emissions
    {
        std::array<Emission, 2> emissions {};
        std::int32_t count = 0;
    };

    static constexpr double never = std::numeric_limits<double>::infinity();

    // When the waves of one flight reach one microphone; they depend on nothing else.
    struct ArrivalTimes
    {
        double first = never;    // the least of the start wave, the end wave and the Mach front
        double mach = never;
        double abeam = never;
        double last = never;     // the later of the start and end waves
    };

    // What one microphone hears of a flight at one time.
    struct Arrivals
    {
        Emissions emissions {};
        double firstArrival = never;
        double machArrival = never;
        double abeamArrival = never;
        double lastArrival = never;
    };

    // A flight's arrival times at both microphones, worked out again when one of them moves.
    struct ArrivalCache
    {
        std::array<float, 4> microphones { std::numeric_limits<float>::quiet_NaN() };   // A x, y, B x, y; NaN: nothing cached
        std::array<ArrivalTimes, 2> times {};
    };

    struct Heap
    {
        Transmitter current {};
        std::array<Transmitter, earlierSlots> earlier {};
        std::array<std::array<float, historyLength>, 2> pressureHistory {};   // A, B
        double historyAccumulator = 0.0;
        std::int64_t pressureIndex = 0;
        // Derived from the flights and the microphones; not stored.
        ArrivalCache currentArrivals {};
        std::array<ArrivalCache, earlierSlots> earlierArrivals {};
        bool valid = true;
    };

    // The room has no state beyond its heap record.
    struct State
    {
    };

    // What the panel draws beside the heap block's copy in the display model.
    struct Display
    {
        Flight course {};
        std::array<Arrivals, 2> arrivals {};   // A, B at the current elapsed time
        float monitorGain = 1.0f;              // flight seconds per output second
        float monitorBandLimit = 21600.0f;     // Hz
    };
    using View = Display;

    struct Pressures
    {
        float a = 0.0f, b = 0.0f;
    };

    static constexpr RoomClock clock = RoomClock::audioRate;
    static constexpr EventKind firstKind = EventKind::dopplerLaunch;
    static constexpr EventKind lastKind = EventKind::dopplerAbeamB;
    static constexpr RoomBounds bounds { -3.8f, 3.8f, 0.0f, 0.0f };
    static constexpr std::array<int, 2> commandCodes { 0, 57 };
    static constexpr int snapshotGate = 48;
    static constexpr int earlierSlotsGate = 59;   // the earlier flights joined the snapshot later

    static constexpr int launchCode = 57;
    static constexpr double tail = 0.065;   // s a flight sounds past its last wave

    static Flight flightPath (const Parameters& p) noexcept;
    static double machAngle (const Flight& f) noexcept;
    static Emissions retardedEmissions (const Transmitter& t, double px, double py, double time) noexcept;
    static ArrivalTimes arrivalTimes (const Transmitter& t, double px, double py) noexcept;
    static Arrivals arrivals (const Transmitter& t, double px, double py, double time) noexcept;
    static int activeTransmitterCount (const Heap& heap) noexcept;

    // A new flight of the current course; a still-sounding current flight moves to the first free
    // earlier slot, and with none free nothing is launched.
    static OptionalEvent launchTransmitter (Heap& heap, const Parameters& p, double frequency, int root, float strength) noexcept;
    // One output sample: the pressures at both microphones; the events of the moments passed in it
    // are appended to `out`.
    static Pressures renderSample (Heap& heap, const Parameters& p, double dt, float timeScale, EventBatch& out) noexcept;
    // The two microphones' pressures as the monitor mixes them, left and right.
    static std::array<float, 2> monitorMix (const Parameters& p, Pressures pressures) noexcept;

    static void buildDisplay (const Heap& heap, const Parameters& p, Display& display) noexcept;

    // Roles. Entry restarts the room, and so does a heap that a restored scene left out; a note
    // launches at its own pitch, codes 0 and 57 at the set pitch.
    static bool bind (RoomRefs<DopplerRoom> room, const Parameters& next, BindingCall call) noexcept;
    static void restart (RoomRefs<DopplerRoom> room) noexcept;
    static void onNote (RoomRefs<DopplerRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept;
    static void onCommand (RoomRefs<DopplerRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept;
    static void display (const Parameters& p, const State&, const Heap& heap, View& view) noexcept { buildDisplay (heap, p, view); }
};

template <class Io, RecordOf<DopplerRoom::Parameters> P>
void describe (Io& io, P& p)
{
    // In the room's parameter order: the three choices first.
    io.int32 (p.direction, p.shape, p.capture);
    io (p.span, p.pathY, p.speed, p.waveSpeed, p.pitch, p.clock, p.level, p.fronts, p.aX, p.aY, p.bX, p.bY, p.monitor);
}

template <class Io, RecordOf<DopplerRoom::State> S>
void describe (Io&, S&)
{
}

template <class Io, RecordOf<DopplerRoom::Transmitter> T>
void describe (Io& io, T& t)
{
    io (t.startX, t.startY, t.velocityX, t.flightTime, t.waveSpeed);
    io.clamped (0.0, 45.0, t.elapsed);
    io (t.frequency, t.strength);
    io.int32 (t.root, t.shape);
    io (t.sounding);
}

// The checks of a stored flight, its event flags among them.
template <class Io, RecordOf<DopplerRoom::Transmitter> T>
void checkTransmitter (Io& io, T& t)
{
    io.check (std::abs (t.startX) <= 400.0 && std::abs (t.startY) <= 240.0 && std::abs (t.velocityX) <= 2500.0 && t.flightTime > 0.0
              && t.flightTime <= 27.0 && within (t.waveSpeed, 140.0, 1800.0) && within (t.elapsed, 0.0, 45.0) && t.frequency > 0.0
              && t.frequency <= 13000.0 && within (t.strength, 0.0f, 1.0f) && within (t.root, -24, 35) && within (t.shape, 0, 2)
              && t.flags[0] <= 7u && t.flags[1] <= 7u);
}

template <class Io, RecordOf<DopplerRoom::Heap> H>
void describe (Io& io, H& h)
{
    io (h.current.launched);
    if (! h.current.launched)
    {
        if constexpr (Io::reading)
            h = DopplerRoom::Heap {};
        return;
    }
    io (h.current);
    io.phase (h.historyAccumulator);
    io.count (h.pressureIndex);
    io.check (h.pressureIndex >= 0 && h.pressureIndex < DopplerRoom::historyLength);
    io.uint32 (h.current.flags[0], h.current.flags[1]);
    io (h.pressureHistory[0], h.pressureHistory[1]);
    checkTransmitter (io, h.current);
    if (io.version >= DopplerRoom::earlierSlotsGate)
        for (auto& t : h.earlier)
        {
            io (t.sounding);
            if (! t.sounding)
            {
                if constexpr (Io::reading)
                    t = DopplerRoom::Transmitter {};
                continue;
            }
            io (t);
            io.uint32 (t.flags[0], t.flags[1]);
            io.check (t.sounding);
            checkTransmitter (io, t);
            if constexpr (Io::reading)
                t.launched = true;
        }
    if constexpr (Io::reading)
    {
        h.currentArrivals = {};
        h.earlierArrivals = {};
        h.valid = io.ok;
    }
}
} // namespace kinetara
