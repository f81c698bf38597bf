/*
 * Computes solitary waves on a canal from a closed formula and reports their meetings as sound
 * events. configure turns the parameters into a Solution, a table of exponentials that surfaceAt
 * evaluates at any place and time; findCrests and the gauges are built on that. tickSample paces
 * tick, which advances the time, compares crests and gauges with what State remembers and appends
 * events. The Solution lives inside Parameters, so bind must renew it whenever a wave field
 * changes, before anything reads the surface.
 */
#include "rooms/CanalRoom.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
namespace
{
    // Two equal heights would make the pair phase the logarithm of 0 and the crossing time a
    // division by 0.
    constexpr double sameHeight = 1e-5;
    constexpr double crestFloor = 0.015;
    constexpr double gaugeHysteresis = 0.002;
    constexpr double heightStep = 2e-6;
    constexpr int scanSteps = 160;
    constexpr int bisections = 9;

    SoundEvent canalEvent (EventKind kind, double x, double energy, int note) noexcept
    {
        const auto s = (float) energy;
        auto e = makeRoomEvent (kind, (float) std::clamp (x, -3.0, 3.0), 0.0f, s, std::clamp (note, 24, 108));
        e.speed = 2.7f * s + 1.4f;
        e.impulse = s;
        return e;
    }

    double displayX (const CanalRoom::Parameters& p, const CanalRoom::State& state, double position) noexcept
    {
        // The visible span maps onto 6 units centred on the window: with a span of 52, a wave 26
        // depths ahead of the centre lands at 3.
        return (position - state.frameOffset) * 6.0 / p.span;
    }

    void refreshGauge (std::uint8_t& flag, const CanalRoom::Parameters& p, const CanalRoom::State& state, double gate) noexcept
    {
        // Sets the flag silently and without hysteresis, giving tick a baseline to detect the next
        // change from.
        flag = CanalRoom::gaugeElevation (p, state, gate) >= p.threshold ? 1 : 0;
    }
} // namespace

int CanalRoom::Solution::activeCount() const noexcept
{
    return (int) std::count_if (solitons.begin(), solitons.end(), [] (const Soliton& s) { return s.active; });
}

// solution is declared last, so the other members already hold their defaults when configure reads
// them. It must stay after them.
CanalRoom::Parameters::Parameters() noexcept
    : solution (configure (*this))
{
}

CanalRoom::Solution CanalRoom::configure (const Parameters& p) noexcept
{
    Solution s;
    const int count = std::clamp (p.count, 1, slots);
    s.waveSpeed = std::sqrt (std::max (p.gravity * p.depth, 0.0));
    for (int i = 0; i < count; ++i)
    {
        auto& k = s.solitons[(size_t) i];
        k.height = p.heights[(size_t) i];
        k.kappa = std::sqrt (0.75 * k.height);
        k.speed = k.height / 2.0;
        k.start = k.effectiveStart = p.starts[(size_t) i];
        // A height of 0, or a negative one whose root is not a number, leaves the slot inactive
        // and out of the later divisions by kappa.
        k.active = k.kappa > 0.0;
        // Of two nearly equal waves the later slot is dropped, and just active ones are compared.
        for (int j = 0; j < i; ++j)
            if (s.solitons[(size_t) j].active && std::abs (s.solitons[(size_t) j].height - k.height) < sameHeight)
                k.active = false;
        if (k.active)
            s.mass += 2.0 * k.height * p.depth * p.depth / k.kappa;
    }

    // Pair phases, from the nominal starts; the slower soliton carries the phase in its start.
    std::array<std::array<double, slots>, slots> phase {};
    for (int i = 0; i < slots; ++i)
        for (int j = i + 1; j < slots; ++j)
        {
            auto& a = s.solitons[(size_t) i];
            auto& b = s.solitons[(size_t) j];
            if (! a.active || ! b.active)
                continue;
            // Negative for two unequal waves. Heights 0.24 and 0.075 have kappas 0.424 and 0.237,
            // so delta is about -2.53: the slower wave ends up 5.3 depths back and the faster one
            // 3.0 forward.
            const double delta = 2.0 * std::log (std::abs ((a.kappa - b.kappa) / (a.kappa + b.kappa)));
            phase[(size_t) i][(size_t) j] = phase[(size_t) j][(size_t) i] = delta;
            auto& slow = a.speed < b.speed ? a : b;
            auto& fast = a.speed < b.speed ? b : a;
            // Moving the slower start by the phase cancels the same phase in the table entries
            // that hold both waves. While the faster one is still behind, those entries dominate
            // and both waves travel from their nominal starts.
            slow.effectiveStart += delta / (2.0 * slow.kappa);
            slow.shift += delta / (2.0 * slow.kappa);
            fast.shift -= delta / (2.0 * fast.kappa);
            // Where the unshifted paths meet: starts -15 and 2.5 with speeds 0.12 and 0.0375 give
            // t = 17.5 / 0.0825, about 212, at position 10.5. A negative time means the faster
            // wave began ahead, and no crossing is stored.
            const double t = (slow.start - fast.start) / (fast.speed - slow.speed);
            if (t >= 0.0 && s.crossingCount < maxCrossings)
                s.crossings[(size_t) s.crossingCount++] = { t, fast.speed * t + fast.start, &fast == &a ? i : j, &slow == &a ? i : j };
        }

    double latest = 0.0;
    for (int c = 0; c < s.crossingCount; ++c)
        latest = std::max (latest, s.crossings[(size_t) c].time);
    // Leaves 150 time units after the last crossing for the waves to part, within 410 to 1400. The
    // upper limit matches the time range in describe.
    s.runLength = std::min (1400.0, std::max (410.0, latest + 150.0));

    // Each bit of subset selects a slot. The empty subset is usable and contributes the constant 1
    // of the tau function, so two active waves give four entries. A subset with an inactive slot
    // is abandoned.
    for (int subset = 0; subset < (1 << slots); ++subset)
    {
        TauEntry entry;
        bool usable = true;
        for (int j = 0; j < slots && usable; ++j)
        {
            if ((subset & (1 << j)) == 0)
                continue;
            const auto& k = s.solitons[(size_t) j];
            usable = k.active;
            entry.x += 2.0 * k.kappa;
            entry.t -= 2.0 * k.kappa * k.speed;
            entry.constant -= 2.0 * k.kappa * k.effectiveStart;
            for (int i = 0; i < j; ++i)
                if ((subset & (1 << i)) != 0)
                    entry.constant += phase[(size_t) i][(size_t) j];
        }
        if (usable)
            s.table[(size_t) s.entryCount++] = entry;
    }
    return s;
}

// The elevation is 4/3 of the second derivative of log tau, which equals the variance of the
// entries' x rates weighted by their exponentials; the slope is likewise the third central moment.
// At the centre of a lone wave the rates 0 and 2 kappa weigh the same, so the variance is kappa²
// and the elevation 4/3 * 0.75 a = a.
CanalRoom::Surface CanalRoom::surfaceAt (const Solution& s, double x, double t) noexcept
{
    if (s.entryCount == 0)
        return {};
    std::array<double, maxEntries> e {};
    double m = -HUGE_VAL;
    for (int k = 0; k < s.entryCount; ++k)
    {
        const auto& entry = s.table[(size_t) k];
        e[(size_t) k] = entry.x * x + entry.t * t + entry.constant;
        m = std::max (m, e[(size_t) k]);
    }
    double W = 0.0, first = 0.0;
    for (int k = 0; k < s.entryCount; ++k)
    {
        // Subtracting the largest exponent turns it into exp (0) = 1, so nothing overflows far
        // from the origin. The common factor cancels in the divisions by W.
        e[(size_t) k] = std::exp (e[(size_t) k] - m);
        W += e[(size_t) k];
        first += e[(size_t) k] * s.table[(size_t) k].x;
    }
    if (! (W > 0.0))
        return {};
    const double mu = first / W;
    double second = 0.0, third = 0.0;
    for (int k = 0; k < s.entryCount; ++k)
    {
        const double d = s.table[(size_t) k].x - mu;
        second += e[(size_t) k] * d * d;
        third += e[(size_t) k] * d * d * d;
    }
    return { (4.0 / 3.0) * second / W, (4.0 / 3.0) * third / W };
}

double CanalRoom::referenceAt (const Solution& s, double x, double t) noexcept
{
    double sum = 0.0;
    for (const auto& k : s.solitons)
        if (k.active)
        {
            // The absolute value keeps e at 1 or below, using the symmetry of the sech² profile.
            // At the centre e is 1 and the term is exactly the height.
            const double e = std::exp (-2.0 * k.kappa * std::abs (x - (k.speed * t + k.start)));
            sum += 4.0 * k.height * e / ((1.0 + e) * (1.0 + e));
        }
    return sum;
}

CanalRoom::Crests CanalRoom::findCrests (const Solution& s, double t) noexcept
{
    Crests found;
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const auto& k : s.solitons)
        if (k.active)
        {
            const double centre = k.speed * t + k.start, half = 2.5 / k.kappa;
            // The window covers each wave both on its nominal path and after its shift, since its
            // crest moves from one to the other during an overtaking.
            lo = std::min (lo, centre - half + std::min (k.shift, 0.0));
            hi = std::max (hi, centre + half + std::max (k.shift, 0.0));
        }
    // With no active wave lo and hi keep their infinities, and the result has no crests and a
    // highest of 0.
    if (! (hi > lo))
        return found;

    const double step = (hi - lo) / scanSteps;
    auto previous = surfaceAt (s, lo, t);
    bool any = false;
    for (int i = 1; i <= scanSteps; ++i)
    {
        const double x = lo + step * i;
        const auto here = surfaceAt (s, x, t);
        // A crest is where the slope turns from positive to zero or below. Ripples whose samples
        // do not exceed crestFloor are ignored.
        if (previous.slope > 0.0 && here.slope <= 0.0 && std::max (previous.elevation, here.elevation) > crestFloor)
        {
            double a = x - step, b = x;
            // a keeps a positive slope and b does not, so the crest stays between them. Nine
            // halvings cut the step by 512, for the default waves at time 0 from about 0.21 depths
            // to 0.0004.
            for (int n = 0; n < bisections; ++n)
            {
                const double mid = 0.5 * (a + b);
                (surfaceAt (s, mid, t).slope > 0.0 ? a : b) = mid;
            }
            const double at = 0.5 * (a + b);
            const Crest crest { at, surfaceAt (s, at, t).elevation };
            if (found.count < maxCrests)
                found.crests[(size_t) found.count++] = crest;
            // Tracked apart from the list, so the highest crest is right even when the list is
            // full.
            if (! any || crest.height > found.highest.height)
                found.highest = crest;
            any = true;
        }
        previous = here;
    }
    return found;
}

void CanalRoom::refreshGauges (State& state, const Parameters& p) noexcept
{
    refreshGauge (state.gaugeA, p, state, p.gateA);
    refreshGauge (state.gaugeB, p, state, p.gateB);
}

void CanalRoom::restart (State& state, const Parameters& p, bool launched) noexcept
{
    const auto runs = state.runs + 1;
    state = State {};
    state.runs = runs;
    // The remembered crests and gauges are seeded from time 0. Left at 0, the first tick would
    // report a separation, and a gate already under a wave would sound.
    const auto crests = findCrests (p.solution, 0.0);
    state.crestCount = crests.count;
    state.previousHeight = crests.highest.height;
    refreshGauges (state, p);
    state.launched = launched ? 1 : 0;
}

SoundEvent CanalRoom::launch (State& state, const Parameters& p, int note) noexcept
{
    restart (state, p, true);
    return canalEvent (EventKind::canalLaunch, 0.0, 0.61, note);
}

EventBatch CanalRoom::tick (State& state, const Parameters& p, double timeScale, int root) noexcept
{
    EventBatch batch;
    if (state.launched == 0)
        return batch;
    const auto& solution = p.solution;

    const double before = state.time;
    // One tick covers 90 / 150 = 0.6 time units at the default clock and a time scale of 1. The
    // cap keeps the last tick from running past the end.
    const double dt = std::min (solution.runLength - state.time, timeScale * p.clock / ticksPerSecond);
    state.time += dt;
    state.frameOffset += dt * p.drift;

    for (int c = 0; c < solution.crossingCount; ++c)
    {
        const auto& crossing = solution.crossings[(size_t) c];
        // The interval is open at its start and closed at its end, so a crossing falling on a tick
        // boundary is reported once.
        if (crossing.time > before && crossing.time <= state.time)
        {
            ++state.referenceCount;
            append (batch, canalEvent (EventKind::canalReference, displayX (p, state, crossing.position), 0.55, root + 69 + crossing.slower));
        }
    }

    const auto crests = findCrests (solution, state.time);
    const double x = displayX (p, state, crests.highest.position);
    if (crests.count < state.crestCount)
    {
        append (batch, canalEvent (EventKind::canalMerge, x, 0.67, root + 52));
        // A new merger may report its own lowest height.
        state.falling = state.minimumReported = 0;
    }
    else if (crests.count > state.crestCount)
    {
        append (batch, canalEvent (EventKind::canalSeparate, x, 0.67, root + 76));
    }

    // While crests are merged, the highest one sinks and rises again; the first rise after a fall
    // marks the minimum. For the default pair it lies near 0.24 - 0.075 = 0.165. heightStep
    // filters out the error of the crest search.
    if (crests.count < solution.activeCount() && state.minimumReported == 0)
    {
        if (crests.highest.height < state.previousHeight - heightStep)
        {
            state.falling = 1;
        }
        else if (state.falling != 0 && crests.highest.height > state.previousHeight + heightStep)
        {
            append (batch, canalEvent (EventKind::canalMinimum, x, 0.58, root + 59));
            state.minimumReported = 1;
        }
    }
    state.previousHeight = crests.highest.height;
    state.crestCount = crests.count;

    // Reads the time and frame offset advanced above. With the threshold at 0.052 a gauge fires at
    // 0.054 and rearms at 0.050; the way down makes no sound.
    const auto gauge = [&] (std::uint8_t& flag, double gate, EventKind kind, int note)
    {
        const double elevation = gaugeElevation (p, state, gate);
        if (flag == 0 && elevation >= p.threshold + gaugeHysteresis)
        {
            flag = 1;
            append (batch, canalEvent (kind, (gate - 0.5) * 6.0, std::clamp (2.1 * elevation + 0.45, 0.48, 0.83), note));
        }
        else if (flag != 0 && elevation <= p.threshold - gaugeHysteresis)
        {
            flag = 0;
        }
    };
    gauge (state.gaugeA, p.gateA, EventKind::canalProbeA, root + 64);
    gauge (state.gaugeB, p.gateB, EventKind::canalProbeB, root + 71);

    // Has to come last, as restart wipes the state used above. A looped run begins without a
    // launch event, while a finished one keeps its final time, so the display holds the last
    // surface.
    if (state.time >= solution.runLength)
    {
        if (p.loop)
            restart (state, p, true);
        else
            state.launched = 0;
    }
    return batch;
}

void CanalRoom::buildDisplay (const Parameters& p, const State& state, View& view) noexcept
{
    const auto& s = p.solution;
    view.crests = findCrests (s, state.time);
    view.gaugeElevationA = gaugeElevation (p, state, p.gateA);
    view.gaugeElevationB = gaugeElevation (p, state, p.gateB);
    for (int k = 0; k < profilePoints; ++k)
    {
        // Samples run from one edge of the moving window to the other, both included.
        const double x = ((double) k / (profilePoints - 1) - 0.5) * p.span + state.frameOffset;
        view.surface[(size_t) k] = (float) surfaceAt (s, x, state.time).elevation;
        view.reference[(size_t) k] = (float) referenceAt (s, x, state.time);
    }
}

bool CanalRoom::bind (RoomRefs<CanalRoom> room, Parameters& next, BindingCall call) noexcept
{
    const auto& now = room.parameters;
    // Exact comparison: a value that is not a number counts as changed.
    bool waves = ! (next.depth == now.depth) || ! (next.gravity == now.gravity) || std::clamp (next.count, 1, slots) != std::clamp (now.count, 1, slots);
    for (int i = 0; i < slots; ++i)
        waves = waves || ! (next.heights[(size_t) i] == now.heights[(size_t) i]) || ! (next.starts[(size_t) i] == now.starts[(size_t) i]);
    const bool gauges = ! (next.span == now.span) || ! (next.gateA == now.gateA) || ! (next.gateB == now.gateB) || ! (next.threshold == now.threshold);

    // A restored take keeps its state but still needs the solution of its parameters.
    if (call.entered || call.keepState || waves)
        next.solution = configure (next);
    else
        next.solution = now.solution;
    if (call.keepState)
        return false;
    if (call.entered || waves)
        return true;
    if (gauges)
        refreshGauges (room.state, next);
    return false;
}

EventBatch CanalRoom::tickSample (State& state, const Parameters& p, const RoomSampleTick& sample) noexcept
{
    if (state.launched == 0)
        return {};
    // At 48 kHz each sample adds 0.003125, so a tick falls once in 320 samples. The remainder is
    // carried over, and the time scale stretches the tick's length rather than its rate.
    state.accumulator += ticksPerSecond * sample.dt;
    if (state.accumulator < 1.0)
        return {};
    state.accumulator -= 1.0;
    return tick (state, p, (double) sample.timeScale, sample.root);
}

void CanalRoom::onNote (RoomRefs<CanalRoom> room, int note, float, int, ShortEventBatch& out) noexcept
{
    // The note sets the pitch of the launch event; the waves depend on the parameters alone.
    append (out, launch (room.state, room.parameters, note));
}

void CanalRoom::onCommand (RoomRefs<CanalRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    if (command.code == 0 || command.code == 160)
        append (out, launch (room.state, room.parameters, command.root + 60));
    else if (command.code == 161)
        restart (room.state, room.parameters, false);
}
} // namespace kinetara
