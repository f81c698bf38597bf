/*
 * Models a column pressed past its critical load and turns its changes of state into sound events.
 * Notes and commands alter State, a pulse by resetting its progress; tick then eases the load
 * ratio toward the pulse or the set load, tests it for buckling and asks solveElastica for the
 * deflection that the sensor compares with its height. solveElastica takes its integrals from
 * ellipticKE, and its result is what elasticaShape traces into an outline. State carries the
 * previous tick's flags, so events mark transitions rather than conditions.
 */
#include "rooms/BucklingRoom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetara
{
namespace
{
    constexpr double pi = std::numbers::pi;
    constexpr double onsetRatio = 1.006, straightenRatio = 0.994;   // the hysteresis of the onset
    constexpr double sensorRelease = 0.91;                          // of the sensor distance
    constexpr float branchX = 2.7f;

    SoundEvent bucklingEvent (EventKind kind, float x, float energy, int note) noexcept
    {
        auto e = makeRoomEvent (kind, x, 0.0f, energy, std::clamp (note, 0, 127));
        e.speed = energy;
        return e;
    }

    int modeOf (const BucklingRoom::Parameters& p) noexcept { return std::clamp (p.mode, 1, 3); }
} // namespace

// K is pi/2 over the common limit of the two means, and s sums the weighted squared
// half-differences that give E = (1 - s) K. For k = 0 both means are 1, the loop is skipped and K
// = E = pi/2. At k = 1 b stays 0 and never meets a, so the cap of 16 steps ends the loop with K
// still finite.
BucklingRoom::KE BucklingRoom::ellipticKE (double k) noexcept
{
    double a = 1.0, b = std::sqrt (std::max (0.0, 1.0 - k * k)), s = k * k / 2.0, w = 1.0;
    for (int step = 0; step < 16 && a - b > 1e-14; ++step)
    {
        const double c = (a - b) / 2.0;
        s += w * c * c;
        const double mean = (a + b) / 2.0;
        b = std::sqrt (a * b);
        a = mean;
        w *= 2.0;
    }
    const double K = (pi / 2.0) / a;
    return { K, (1.0 - s) * K };
}

BucklingRoom::Elastica BucklingRoom::solveElastica (const Parameters& p, double ratio) noexcept
{
    const int n = modeOf (p);
    const double width = (double) p.width * 0.001, thickness = (double) p.thickness * 0.001;
    // Bending stiffness in N m², from the section's width * thickness³ / 12. The defaults give
    // about 1.27, and with a length of 0.7 m in mode 1 a critical force near 25.6 N.
    const double EI = (double) p.modulus * 1e9 * width * thickness * thickness * thickness / 12.0;
    const double x = std::clamp (ratio, 0.0, maxRatio);
    Elastica e;
    e.criticalForce = std::pow (n * pi / (double) p.length, 2.0) * EI;
    e.axialForce = e.criticalForce * x;
    // The negated test also sends a ratio that is not a number out here, before the bisection.
    if (! (x > 1.0))
        return e;

    // K grows with k; the half whose K reaches the target holds the root.
    const double target = (pi / 2.0) * std::sqrt (x);
    // K(0.72) is about 1.87, above the largest target of 1.845 at maxRatio, so the root lies
    // inside the bracket. Raising maxRatio past about 1.41 would need a wider one.
    double lo = 0.0, hi = 0.72;
    for (int step = 0; step < 38; ++step)
    {
        const double mid = (lo + hi) / 2.0;
        if (ellipticKE (mid).K >= target)
            hi = mid;
        else
            lo = mid;
    }
    const double k = (lo + hi) / 2.0;
    const auto [K, E] = ellipticKE (k);
    e.modulus = k;
    e.period = 2.0 * n * K;
    e.chordRatio = 2.0 * E / K - 1.0;
    e.amplitude = 2.0 * k / e.period;
    e.curvature = 2.0 * k * e.period / (double) p.length;
    e.bendingMoment = e.curvature * EI;
    return e;
}

std::array<std::array<float, 2>, BucklingRoom::shapePoints> BucklingRoom::elasticaShape (const Elastica& elastica, int branch) noexcept
{
    // theta'' = -q sin theta with x' = cos theta, y' = sin theta, by classical Runge-Kutta steps.
    const double q = elastica.period * elastica.period, h = 1.0 / (shapePoints - 1);
    struct Point { double theta, omega, x, y; };
    const auto slope = [q] (const Point& s) { return Point { s.omega, -q * std::sin (s.theta), std::cos (s.theta), std::sin (s.theta) }; };
    const auto ahead = [] (const Point& s, const Point& d, double by) {
        return Point { s.theta + by * d.theta, s.omega + by * d.omega, s.x + by * d.x, s.y + by * d.y };
    };
    // The hinge carries no moment, so the slope starts at its extreme, 2 asin(k), with zero rate
    // of turn; its sign picks the side. A straight column has modulus and period 0 and yields a
    // level line.
    Point s { (branch < 0 ? -2.0 : 2.0) * std::asin (std::clamp (elastica.modulus, 0.0, 1.0)), 0.0, 0.0, 0.0 };
    std::array<std::array<float, 2>, shapePoints> points {};
    for (int i = 1; i < shapePoints; ++i)
    {
        const auto k1 = slope (s), k2 = slope (ahead (s, k1, h / 2.0)), k3 = slope (ahead (s, k2, h / 2.0)), k4 = slope (ahead (s, k3, h));
        s.theta += h / 6.0 * (k1.theta + 2.0 * k2.theta + 2.0 * k3.theta + k4.theta);
        s.omega += h / 6.0 * (k1.omega + 2.0 * k2.omega + 2.0 * k3.omega + k4.omega);
        s.x += h / 6.0 * (k1.x + 2.0 * k2.x + 2.0 * k3.x + k4.x);
        s.y += h / 6.0 * (k1.y + 2.0 * k2.y + 2.0 * k3.y + k4.y);
        points[(size_t) i] = { (float) s.x, (float) s.y };
    }
    return points;
}

void BucklingRoom::applyLoadPulse (State& state, int branch, float strength, int noteOffset) noexcept
{
    state.branch = branch < 0 ? -1 : 1;
    state.strength = std::clamp (strength, 0.0f, 1.0f);
    // The same range is checked when a State is read through describe.
    state.noteOffset = std::clamp (noteOffset, -18, 18);
    state.progress = 0.0;
}

EventBatch BucklingRoom::tick (State& state, const Parameters& p, float dt, int root) noexcept
{
    EventBatch batch;
    const double step = (double) dt;
    double cycleTerm = 0.0;
    if (p.cycle)
    {
        state.phase += step * (double) p.rate;
        state.phase -= std::floor (state.phase);
        cycleTerm = (double) p.depth * std::sin (2.0 * pi * state.phase);
    }
    // A pulse starts at 0.72 and peaks halfway at 1.18 for strength 0 or 1.38, which is maxRatio,
    // for strength 1. While it runs it replaces the set load and the cycle, though the phase keeps
    // turning.
    const double target = state.progress < 1.0 ? 0.72 + (0.46 + 0.2 * (double) state.strength) * std::sin (pi * state.progress)
                                               : (double) p.load + cycleTerm;
    state.progress = std::min (state.progress + 1.3 * step, 1.0);
    // The exponential form makes the lag, about 1/32 s, independent of the tick length.
    state.loadRatio += (std::clamp (target, 0.0, maxRatio) - state.loadRatio) * (1.0 - std::exp (-32.0 * step));

    const int a = root + 5 * modeOf (p) + state.noteOffset;
    // Between 0.994 and 1.006 the column keeps its previous state, so a load hovering at 1 does
    // not chatter.
    const bool buckled = state.loadRatio >= (state.buckled ? straightenRatio : onsetRatio);
    const bool onset = buckled && ! state.buckled;
    if (buckled != state.buckled)
        append (batch, buckled ? bucklingEvent (EventKind::bucklingOnset, 0.0f, 4.1f, a + 49)
                               : bucklingEvent (EventKind::bucklingStraighten, 0.0f, 4.1f, a + 44));

    const float x = (float) state.branch * branchX;
    // A branch changed while the column is straight stays silent here; the next onset announces
    // the side.
    if (buckled && (onset || state.branch != state.lastBranch))
        append (batch, state.branch > 0 ? bucklingEvent (EventKind::bucklingUp, x, 3.7f, a + 66)
                                        : bucklingEvent (EventKind::bucklingDown, x, 3.7f, a + 55));

    const double m = solveElastica (p, state.loadRatio).amplitude;
    // Once latched, the sensor lets go at 0.91 of its height: 0.12 fires at 0.12 and releases
    // below 0.1092.
    const double threshold = (double) p.height * (state.latched ? sensorRelease : 1.0);
    if (m >= threshold && ! state.latched)
        append (batch, bucklingEvent (EventKind::bucklingProbe, x, 4.4f, a + 74));
    state.latched = m >= threshold;
    state.buckled = buckled;
    state.lastBranch = state.branch;
    return batch;
}

// True asks for a restart. The room still holds the old parameters here, which is what makes the
// mode comparison work.
bool BucklingRoom::bind (RoomRefs<BucklingRoom> room, const Parameters& next, BindingCall call) noexcept
{
    return ! call.keepState && (call.entered || next.mode != room.parameters.mode);
}

void BucklingRoom::restart (RoomRefs<BucklingRoom> room) noexcept
{
    room.state = State {};
    // Starting at 0.9 or lower, with buckled false, makes a set load such as 1.2 climb through the
    // onset instead of beginning beyond it.
    room.state.loadRatio = std::min ((double) room.parameters.load, 0.9);
}

void BucklingRoom::onNote (RoomRefs<BucklingRoom> room, int note, float velocity, int, ShortEventBatch&) noexcept
{
    applyLoadPulse (room.state, (note & 1) != 0 ? -1 : 1, velocity, note - 60);
}

void BucklingRoom::onCommand (RoomRefs<BucklingRoom> room, const RoomCommand& command, ShortEventBatch&) noexcept
{
    // Choosing a branch leaves progress alone, so the load is undisturbed.
    if (command.code == 37 || command.code == 38)
        room.state.branch = command.code == 37 ? 1 : -1;
    else if (command.code == 0 || command.code == 39)
        applyLoadPulse (room.state, room.state.branch, 1.0f, 0);
}
} // namespace kinetara
