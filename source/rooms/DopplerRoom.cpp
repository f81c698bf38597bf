/*
 * Turns launches into flights and flights into two microphone signals, one output sample at a
 * time, with no state outside the heap passed in. A launch copies the course into the current
 * flight, and renderSample then advances the sounding flights, takes their arrival times from a
 * cache, solves which emissions are being heard now and sums their waveforms. The phase comes from
 * the emission time itself, so nothing has to be accumulated between samples. The cached arrival
 * times gate that solve, trigger the events and decide when a flight falls silent. The display
 * path runs the same solver on a const heap.
 */
#include "rooms/DopplerRoom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetara
{
namespace
{
    constexpr double twoPi = 2.0 * std::numbers::pi;

    // Smoothstep: the slope is zero at both ends, so a gain driven by it starts and stops without
    // a corner. Input outside 0 to 1 is clamped.
    double fade (double x) noexcept
    {
        x = std::clamp (x, 0.0, 1.0);
        return x * x * (3.0 - 2.0 * x);
    }

    // Events lie along the rail, scaled so that the whole flight fits.
    SoundEvent dopplerEvent (EventKind kind, const DopplerRoom::Transmitter& t, double px, double value, int note) noexcept
    {
        // The speed times the flight time gives the rail length, of which 0.52 is a little over
        // half. The floor of 290 m also covers a stationary flight, whose product is zero. A 460 m
        // rail gives 239 m, so the floor applies and a microphone at x = 102 lands at about 1.34.
        const double scale = 3.8 / std::max (std::abs (t.velocityX) * t.flightTime * 0.52, 290.0);
        const auto energy = (float) std::clamp (value, 0.12, 1.0);
        auto e = makeRoomEvent (kind, (float) std::clamp (px * scale, -3.8, 3.8), 0.0f, energy, std::clamp (note, 24, 108));
        e.speed = 3.6f * energy + 1.1f;
        e.impulse = energy;
        return e;
    }

    struct Microphone
    {
        double x = 0.0, y = 0.0;
    };

    std::array<Microphone, 2> microphonesOf (const DopplerRoom::Parameters& p) noexcept
    {
        return { { { (double) p.aX, (double) p.aY }, { (double) p.bX, (double) p.bY } } };
    }

    // The heard signal and its envelope in the monitor band, and the signal in the display band.
    struct Wave
    {
        double heard = 0.0, envelope = 0.0, shown = 0.0;
    };

    // The weights of each shape sum to 1, which keeps a waveform within its envelope. A harmonic
    // number of 0 ends the list, and the last table holds the greatest number per shape, where the
    // sine recurrence may stop.
    constexpr std::array<std::array<double, 4>, 3> harmonicWeights { { { 1.0, 0.0, 0.0, 0.0 }, { 0.79, 0.15, 0.06, 0.0 }, { 0.62, 0.21, 0.11, 0.06 } } };
    constexpr std::array<std::array<int, 4>, 3> harmonicNumbers { { { 1, 0, 0, 0 }, { 1, 2, 3, 0 }, { 1, 3, 5, 7 } } };
    constexpr std::array<int, 3> highest { 1, 3, 7 };

    // fade ((q - 1) * 3) of a quotient q = R / n is exactly 1 once R clears n * 4 / 3; a little
    // above that, the division and the fade are skipped without changing a bit.
    constexpr std::array<std::array<double, 4>, 3> fullAbove { { { 1.34, 0.0, 0.0, 0.0 }, { 1.34, 2.68, 4.02, 0.0 }, { 1.34, 4.02, 6.7, 9.38 } } };

    // R is how many times the received fundamental fits below the band edge. Harmonic n is silent
    // up to R = n and full from 4n / 3: for n = 3 and R = 3.5 the argument is 0.5, and so is the
    // gain.
    double bandFade (double R, double n, double fullAbove) noexcept { return R > fullAbove ? 1.0 : fade ((R / n - 1.0) * 3.0); }

    // The emitted waveform at the retarded phases, its harmonics faded out towards the band edge.
    // One copy per shape, so that its harmonics unroll.
    template <int shape>
    Wave waveOf (const DopplerRoom::Transmitter& t, const DopplerRoom::Emissions& emissions, double band, double shownBand, bool showing) noexcept
    {
        const auto& weights = harmonicWeights[(size_t) shape];
        const auto& numbers = harmonicNumbers[(size_t) shape];
        const auto& full = fullAbove[(size_t) shape];
        const double f = t.frequency;
        double y = 0.0, envelope = 0.0, shown = 0.0;
        for (int i = 0; i < emissions.count; ++i)
        {
            const auto& e = emissions.emissions[(size_t) i];
            const double z = std::abs (1.0 - e.mach);
            const double R = band * z / f, Rs = shownBand * z / f;
            // Skips the emission, before the costly sine and cosine, when its fundamental lies
            // beyond the heard band and the display has no use for it either.
            if (R <= 1.0 && ! (showing && Rs > 1.0))
                continue;
            // Likewise the edges' fades away from the flight's ends.
            const double edge = (e.time > 0.0131 ? 1.0 : fade (e.time / 0.013)) * (t.flightTime - e.time > 0.0221 ? 1.0 : fade ((t.flightTime - e.time) / 0.022));
            // Distance, edge fade and Doppler gain in one weight. The delay times the wave speed
            // is the path in metres, and the gain halves at 42 m. The 0.0324 keeps the root at
            // 0.18 or more, so the boost near the Mach front, where z nears 0, stays finite.
            const double u = 42.0 / (e.delay * t.waveSpeed + 42.0) * edge * 0.33 / std::sqrt (z * z + 0.0324);
            // The phase within (-pi, pi]; its multiples by the Chebyshev recurrence from one sine and cosine.
            const double turns = f * e.time;
            // Whole turns are removed in double precision before the cast to float; a long
            // flight's full phase would lose its fraction there. 440.3 turns become 0.3 of a turn,
            // about 1.885.
            const double p = twoPi * (turns - std::nearbyint (turns));
            // Single precision for the two transcendental calls: far finer than anything heard, and
            // they are most of the room's cost.
            const double c1 = std::cos ((float) p);
            // Entry n holds sin (n p), starting from sin 0 = 0 and sin p. Even entries are filled
            // for the odd shape too, because each step needs the two before it. The size of 8 fits
            // harmonic 7 and no higher.
            std::array<double, 8> multiples { 0.0, std::sin ((float) p) };
            for (int n = 2; n <= highest[shape]; ++n)
                multiples[(size_t) n] = 2.0 * c1 * multiples[(size_t) n - 1] - multiples[(size_t) n - 2];
            double w = 0.0, ws = 0.0;
            for (size_t h = 0; h < 4 && numbers[h] > 0; ++h)
            {
                const double n = numbers[h];
                const double s = multiples[(size_t) numbers[h]] * weights[h];
                w += s * bandFade (R, n, full[h]);
                if (showing)
                    ws += s * bandFade (Rs, n, full[h]);
            }
            if (R > 1.0)
            {
                y += w * u;
                // The same weight without the waveform. The fundamental's fade is never below that
                // of a higher harmonic and the weights sum to 1, so this sum bounds the size of y.
                envelope += bandFade (R, 1.0, full[0]) * u;
            }
            if (showing && Rs > 1.0)
                shown += ws * u;
        }
        // tanh from one exponential: the library's goes through expm1, twice the cost here.
        const auto soft = [] (double v) {
            if (v == 0.0)   // a flight not heard here: its zero, sign and all, without the exponential
                return v;
            // This quotient is tanh of |v|, and copysign puts the sign back. v = 1 gives 0.46 *
            // 0.762, about 0.35, so one flight stays within 0.46 at a microphone.
            const float t = std::exp (-2.0f * std::abs ((float) v));
            return 0.46 * std::copysign ((double) ((1.0f - t) / (1.0f + t)), v);
        };
        return { soft (y), soft (envelope), showing ? soft (shown) : 0.0 };
    }

    // Picks the compiled copy for a shape known only at run time. The clamp sends out-of-range
    // values to the nearest shape, and the default case serves 2.
    Wave waveAt (const DopplerRoom::Transmitter& t, const DopplerRoom::Emissions& emissions, double band, double shownBand, bool showing) noexcept
    {
        switch (std::clamp (t.shape, 0, 2))
        {
            case DopplerRoom::sine: return waveOf<DopplerRoom::sine> (t, emissions, band, shownBand, showing);
            case DopplerRoom::harmonicTone: return waveOf<DopplerRoom::harmonicTone> (t, emissions, band, shownBand, showing);
            default: return waveOf<DopplerRoom::oddHarmonics> (t, emissions, band, shownBand, showing);
        }
    }
} // namespace

// Centres the rail on x = 0. With a span of 460 and a speed of 220, left to right starts at -230
// and lasts about 2.09 s; right to left starts at 230 with a negative velocity. The speed divides,
// so a moving course needs it above zero.
DopplerRoom::Flight DopplerRoom::flightPath (const Parameters& p) noexcept
{
    Flight f;
    f.startY = p.pathY;
    f.waveSpeed = p.waveSpeed;
    // A stationary course ignores span and speed and sounds from the middle of the rail for a
    // fixed 2.2 s.
    if (p.direction == stationary)
    {
        f.startX = 0.0;
        f.velocityX = 0.0;
        f.flightTime = 2.2;
        return f;
    }
    const double d = p.direction == rightToLeft ? -1.0 : 1.0;
    f.startX = -d * (double) p.span / 2.0;
    f.velocityX = d * (double) p.speed;
    f.flightTime = (double) p.span / (double) p.speed;
    return f;
}

double DopplerRoom::machAngle (const Flight& f) noexcept
{
    const double v = std::abs (f.velocityX);
    // Below the wave speed there is no cone and the angle is 0. At twice the wave speed asin (0.5)
    // gives 30 degrees. The test on v avoids 0 / 0.
    return f.waveSpeed <= v && v > 0.0 ? std::asin (f.waveSpeed / v) : 0.0;
}

// Finds the delays s for which a wave emitted at time - s arrives exactly now. Lengths are divided
// by the wave speed, so X, Y and s are all seconds, and (X + b s)^2 + Y^2 = s^2 becomes f s^2 - 2
// G s - D = 0. At b = 2, X = -4, Y = 1 this gives G = -8, D = 17, L = 13 and the delays 1.465 and
// 3.869: two waves heard at once.
DopplerRoom::Emissions DopplerRoom::retardedEmissions (const Transmitter& t, double px, double py, double time) noexcept
{
    Emissions out;
    const double c = t.waveSpeed, perC = 1.0 / c, b = t.velocityX * perC, f = 1.0 - b * b;
    const double X = (px - (t.startX + t.velocityX * time)) * perC, Y = (py - t.startY) * perC;
    const double G = X * b, D = X * X + Y * Y;

    const auto accept = [&] (double s) {
        // Written as a negation so that NaN is rejected along with negative delays, which would
        // mean hearing a wave before it was emitted.
        if (! (s >= 0.0))
            return;
        const double emitted = time - s;
        if (emitted < 0.0 || emitted > t.flightTime || out.count >= 2)
            return;
        // The share of the speed directed at the microphone at emission, over the wave speed:
        // positive on approach, negative on departure. Head on at b = 0.5 it is 0.5, and the
        // received frequency doubles. At zero distance there is no direction, so it is 0.
        const double r = s > 1e-12 ? (s * b + X) * b / s : 0.0;
        out.emissions[(size_t) out.count++] = { emitted, s, r };
    };

    // At the wave speed itself the quadratic term vanishes and dividing by f would blow up. The
    // linear equation left has a positive delay only when G is negative, that is, once the
    // transmitter has passed the microphone.
    if (std::abs (f) < 1e-10)
    {
        if (G < -1e-10)
            accept (-D / (2.0 * G));
        return out;
    }
    const double L = G * G + f * D;
    // Possible only above the wave speed, where f is negative: the microphone is still outside the
    // Mach cone.
    if (L < 0.0)
        return out;
    // Adding the root with G's own sign avoids subtracting two nearly equal numbers. The other
    // solution follows from the product of the roots, -D / f. q is zero only with the transmitter
    // at the microphone, where both delays are 0.
    const double q = G + std::copysign (std::sqrt (L), G);
    const double s1 = q / f, s2 = q != 0.0 ? -D / q : 0.0;
    const double lo = std::min (s1, s2), hi = std::max (s1, s2);
    accept (lo);
    // On the Mach front both solutions merge; without this test one wave would be counted twice.
    if (hi - lo > 1e-10)
        accept (hi);
    return out;
}

DopplerRoom::ArrivalTimes DopplerRoom::arrivalTimes (const Transmitter& t, double px, double py) noexcept
{
    ArrivalTimes a;
    const double c = t.waveSpeed, dy = py - t.startY;
    // Arrival time of the wave emitted at a given flight time: that time plus the travel from
    // where the transmitter then was.
    const auto reach = [&] (double emitted) { return emitted + std::hypot (px - (t.startX + t.velocityX * emitted), dy) / c; };
    const double start = reach (0.0), end = reach (t.flightTime);
    if (t.velocityX != 0.0)
    {
        const double b = std::abs (t.velocityX) / c;
        if (b > 1.0)
        {
            // Emission time of the wave that forms the Mach front, where the speed towards the
            // microphone equals the wave speed. With v = 686, c = 343, 400 m along and 100 m
            // aside, it is 0.499 s and arrives at 0.836 s, well before the start wave at 1.202 s.
            const double e = (px - t.startX) / t.velocityX - std::abs (dy) / (std::sqrt (b * b - 1.0) * std::abs (t.velocityX));
            if (e >= 0.0 && e <= t.flightTime)
                a.mach = reach (e);
        }
        // The moment of passing the microphone, turned into the time it is heard. A microphone
        // beyond the rail's ends keeps the value never, as does a stationary flight.
        const double e = (px - t.startX) / t.velocityX;
        if (e >= 0.0 && e <= t.flightTime)
            a.abeam = reach (e);
    }
    // The arrival time is a convex function of the emission time. Its least value is therefore at
    // an end of the flight or at the Mach front, and its greatest at an end.
    a.first = std::min ({ start, end, a.mach });
    a.last = std::max (start, end);
    return a;
}

DopplerRoom::Arrivals DopplerRoom::arrivals (const Transmitter& t, double px, double py, double time) noexcept
{
    const auto times = arrivalTimes (t, px, py);
    return { retardedEmissions (t, px, py, time), times.first, times.mach, times.abeam, times.last };
}

int DopplerRoom::activeTransmitterCount (const Heap& heap) noexcept
{
    int n = heap.current.sounding ? 1 : 0;
    for (const auto& t : heap.earlier)
        n += t.sounding ? 1 : 0;
    return n;
}

OptionalEvent DopplerRoom::launchTransmitter (Heap& heap, const Parameters& p, double frequency, int root, float strength) noexcept
{
    if (heap.current.sounding)
    {
        const auto free = std::find_if (heap.earlier.begin(), heap.earlier.end(), [] (const Transmitter& t) { return ! t.sounding; });
        // All slots are taken, so the launch is dropped with the heap untouched and no event is
        // returned.
        if (free == heap.earlier.end())
            return {};
        *free = heap.current;
        // The cache must move with its flight. It is checked against the microphones only, so a
        // slot left with its former flight's times would pass them off as the new one's.
        heap.earlierArrivals[(size_t) (free - heap.earlier.begin())] = heap.currentArrivals;
    }
    const auto path = flightPath (p);
    auto& t = heap.current;
    // The course is copied, so later changes to span, speed or direction leave a running flight as
    // it is.
    t.startX = path.startX;
    t.startY = path.startY;
    t.velocityX = path.velocityX;
    t.flightTime = path.flightTime;
    t.waveSpeed = path.waveSpeed;
    t.frequency = frequency;
    t.strength = std::clamp (strength, 0.0f, 1.0f);
    t.root = root;
    t.shape = std::clamp (p.shape, 0, 2);
    t.launched = t.sounding = true;
    t.elapsed = 0.0;
    t.flags = {};
    // The NaN in a fresh cache compares unequal to any position, which forces the new flight's
    // times to be worked out on its first sample.
    heap.currentArrivals = {};
    return { dopplerEvent (EventKind::dopplerLaunch, t, t.startX, 0.4 + 0.18 * (double) t.strength, root + 55), true };
}

DopplerRoom::Pressures DopplerRoom::renderSample (Heap& heap, const Parameters& p, double dt, float timeScale, EventBatch& out) noexcept
{
    // Paces the pressure history at 4800 entries per second: at 48 kHz each sample adds 0.1, so
    // about every tenth is stored. The cap of 1 limits slower rates to one entry per sample.
    heap.historyAccumulator += std::min (4800.0 * dt, 1.0);
    const bool due = heap.historyAccumulator >= 1.0;

    const double k = (double) p.clock * (double) timeScale;
    // Band edges in flight-time Hz, at 0.45 of the output and history rates. At 48 kHz and k = 1
    // they are 21600 and 2160; at k = 0.5 they double, since slowed playback halves every pitch. k
    // and dt divide here and must be above zero.
    const double band = 0.45 / (k * dt), shownBand = 0.45 * std::min (1.0 / dt, 4800.0) / k;
    const auto microphones = microphonesOf (p);
    const std::array<float, 4> at { p.aX, p.aY, p.bX, p.bY };

    std::array<double, 2> pressure {}, envelope {}, shown {};
    constexpr std::array<std::array<EventKind, 3>, 2> kinds { { { EventKind::dopplerFirstA, EventKind::dopplerMachA, EventKind::dopplerAbeamA },
                                                               { EventKind::dopplerFirstB, EventKind::dopplerMachB, EventKind::dopplerAbeamB } } };
    constexpr std::array<std::uint32_t, 3> flags { firstWaveFlag, machFlag, abeamFlag };
    constexpr std::array<int, 3> offsets { 0, -17, 12 };
    constexpr std::array<double, 3> values { 0.54, 0.9, 0.46 };

    // Moves one flight on by one sample and adds what it contributes to the shared sums and
    // events.
    const auto advance = [&] (Transmitter& t, ArrivalCache& cache) {
        if (! t.sounding)
            return;
        // The arrival times follow from the flight and the microphones alone.
        if (cache.microphones != at)
        {
            cache.microphones = at;
            for (size_t m = 0; m < 2; ++m)
                cache.times[m] = arrivalTimes (t, microphones[m].x, microphones[m].y);
        }
        // A moment fires in the sample whose interval, open at its start and closed at its end,
        // contains it. The flag prevents a repeat if a moved microphone shifts the moment later,
        // and an infinite moment never matches.
        const double before = t.elapsed;
        t.elapsed += dt * k;
        double last = t.flightTime;
        for (size_t m = 0; m < 2; ++m)
        {
            const auto& times = cache.times[m];
            const std::array<double, 3> moments { times.first, times.mach, times.abeam };
            for (size_t j = 0; j < 3; ++j)
                if ((t.flags[m] & flags[j]) == 0 && before < moments[j] && moments[j] <= t.elapsed)
                {
                    t.flags[m] |= flags[j];
                    append (out, dopplerEvent (kinds[m][j], t, microphones[m].x, (double) t.strength * values[j],
                                               t.root + (m == 0 ? 60 : 67) + offsets[j]));
                }
            last = std::max (last, times.last);
            // No wave of the flight is at the microphone before its first or after its last one
            // (the margin lies far above the solve's rounding); a sum that hears nothing stays as it is.
            if (t.elapsed + 1e-6 < times.first || t.elapsed > times.last + 1e-6)
                continue;
            const auto emissions = retardedEmissions (t, microphones[m].x, microphones[m].y, t.elapsed);
            const auto wave = waveAt (t, emissions, band, shownBand, due);
            pressure[m] += (double) t.strength * wave.heard;
            envelope[m] += (double) t.strength * wave.envelope;
            shown[m] += (double) t.strength * wave.shown;
        }
        // last covers the flight's end and the final wave at both microphones. Only after the tail
        // beyond that does the flight go silent and free its slot for a launch.
        t.sounding = t.elapsed <= tail + last;
    };

    for (size_t i = 0; i < heap.earlier.size(); ++i)
        advance (heap.earlier[i], heap.earlierArrivals[i]);
    advance (heap.current, heap.currentArrivals);

    // One gain for both microphones keeps their balance. It follows the envelopes, not the
    // waveforms, so it does not ripple at audio rate: two flights summing to 0.92 give about 0.65.
    // As the envelope bounds the pressure, the result stays within about 0.6.
    const double g = 0.6 / std::max ({ 0.6, envelope[0], envelope[1] });
    if (due)
    {
        const auto index = (size_t) (heap.pressureIndex % historyLength);
        heap.pressureHistory[0][index] = (float) (shown[0] * g);
        heap.pressureHistory[1][index] = (float) (shown[1] * g);
        // Subtracting 1 instead of clearing keeps the remainder, so the average pace holds when
        // the rate is no multiple of 4800. The index then points at the oldest entry, the next to
        // be overwritten.
        heap.historyAccumulator -= 1.0;
        heap.pressureIndex = (heap.pressureIndex + 1) % historyLength;
    }
    return { (float) (pressure[0] * g), (float) (pressure[1] * g) };
}

// A single microphone goes to both sides; any other capture value gives A left and B right.
std::array<float, 2> DopplerRoom::monitorMix (const Parameters& p, Pressures pressures) noexcept
{
    const float k = p.level * 1.55f;
    switch (p.capture)
    {
        case microphoneA: return { k * pressures.a, k * pressures.a };
        case microphoneB: return { k * pressures.b, k * pressures.b };
        default: return { k * pressures.a, k * pressures.b };
    }
}

void DopplerRoom::buildDisplay (const Heap& heap, const Parameters& p, Display& display) noexcept
{
    // launched stays set after a flight has fallen silent, so its course remains on display until
    // the next launch or a restart.
    display.course = heap.current.launched ? heap.current.flight() : flightPath (p);
    const auto microphones = microphonesOf (p);
    for (size_t m = 0; m < 2; ++m)
    {
        // Before a launch the planned course is heard at nothing yet.
        Transmitter planned = heap.current;
        if (! heap.current.launched)
        {
            const auto f = display.course;
            planned.startX = f.startX;
            planned.startY = f.startY;
            planned.velocityX = f.velocityX;
            planned.flightTime = f.flightTime;
            planned.waveSpeed = f.waveSpeed;
        }
        display.arrivals[m] = arrivals (planned, microphones[m].x, microphones[m].y, heap.current.elapsed);
        // The arrival times of a planned course are useful forecasts, but the solver would also
        // report emissions at elapsed time 0, for instance with a microphone on the transmitter.
        if (! heap.current.launched)
            display.arrivals[m].emissions = {};
    }
}

bool DopplerRoom::bind (RoomRefs<DopplerRoom> room, const Parameters&, BindingCall call) noexcept
{
    // keepState overrides both reasons to start afresh.
    return ! call.keepState && (call.entered || ! room.heap().valid);
}

void DopplerRoom::restart (RoomRefs<DopplerRoom> room) noexcept
{
    room.heap() = Heap {};
}

void DopplerRoom::onNote (RoomRefs<DopplerRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept
{
    // Equal temperament from note 69 at 440 Hz, so note 57 gives 220 Hz. The clamp bounds only the
    // root of the events: note 90 sounds at its true pitch but shifts them by 24, not 30.
    const double frequency = 440.0 * std::pow (2.0, (note - 69) / 12.0);
    append (out, launchTransmitter (room.heap(), room.parameters, frequency, root + std::clamp (note - 60, -24, 24), velocity));
}

void DopplerRoom::onCommand (RoomRefs<DopplerRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    // Neither coordinate is used for the launch, yet a command with a non-finite one is dropped
    // whole.
    if (! std::isfinite (command.x) || ! std::isfinite (command.y))
        return;
    if (command.code == 0 || command.code == launchCode)
        append (out, launchTransmitter (room.heap(), room.parameters, (double) room.parameters.pitch, command.root, 1.0f));
}
} // namespace kinetara
