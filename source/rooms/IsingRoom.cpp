/*
 * Runs the spin lattice and turns its large changes into sound events. Two running totals, the
 * spin total and the bond sum, stand in for the whole lattice in measurements: restoreState counts
 * them from the spins, and flip keeps them current afterwards, so later spin changes must go
 * through flip. A tick advances the clocks, runs at most one Metropolis sweep and then compares
 * the new magnetization with the remembered polarity, order flag and jump timer. Painting changes
 * spins directly; notes only set a field pulse, which later sweeps feel.
 */
#include "rooms/IsingRoom.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
namespace
{
    constexpr int side = IsingRoom::side;
    constexpr int sites = IsingRoom::sites;
    constexpr int left = 0, right = 1, up = 2, down = 3;

    // Built once so that the sweep needs no remainders to find neighbours. Site 0, for example,
    // gets 27 on its left, 1 on its right, 756 above and 28 below.
    constexpr std::array<std::array<std::int16_t, 4>, sites> makeNeighbours()
    {
        std::array<std::array<std::int16_t, 4>, sites> table {};
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c)
            {
                auto& n = table[(std::size_t) (r * side + c)];
                n[left] = (std::int16_t) (r * side + (c + side - 1) % side);
                n[right] = (std::int16_t) (r * side + (c + 1) % side);
                n[up] = (std::int16_t) (((r + side - 1) % side) * side + c);
                n[down] = (std::int16_t) (((r + 1) % side) * side + c);
            }
        return table;
    }

    int neighbourSum (const IsingRoom::State& s, int site) noexcept
    {
        const auto& n = IsingRoom::neighbours[(std::size_t) site];
        return s.spins[(std::size_t) n[left]] + s.spins[(std::size_t) n[right]] + s.spins[(std::size_t) n[up]]
             + s.spins[(std::size_t) n[down]];
    }

    // One spin turned over, with the totals it changes.
    void flip (IsingRoom::State& s, int site) noexcept
    {
        auto& spin = s.spins[(std::size_t) site];
        // The neighbour sum and both totals need the old spin, so the spin is negated last. The
        // local exchange energy goes from -spin * n to +spin * n, a change of 2 * spin * n: an up
        // spin among four up neighbours adds 8.
        const int n = neighbourSum (s, site);
        s.bondSum += 2 * spin * n;
        s.spinTotal -= 2 * spin;
        spin = (std::int8_t) -spin;
    }

    // Every event of the room carries its energy as its first companion magnitude.
    SoundEvent isingEvent (EventKind kind, float x, float y, float energy, int note) noexcept
    {
        auto e = makeRoomEvent (kind, x, y, energy, note);
        e.speed = energy;
        return e;
    }

    // The room position of a lattice cell's centre.
    float cellX (int column) noexcept { return (((float) column + 0.5f) / (float) side - 0.5f) * 8.0f; }
    float cellY (int row) noexcept { return (((float) row + 0.5f) / (float) side - 0.5f) * 5.0f; }

    // Inside the band the previous polarity stands, so noise around zero causes no reversals. Once
    // nonzero, the result cannot return to 0.
    std::int8_t polarityOf (float m, std::int8_t previous) noexcept
    {
        if (m > IsingRoom::signBand)
            return 1;
        if (m < -IsingRoom::signBand)
            return -1;
        return previous;
    }
} // namespace

const std::array<std::array<std::int16_t, 4>, IsingRoom::sites> IsingRoom::neighbours = makeNeighbours();

void IsingRoom::restart (State& state, const Parameters& p) noexcept
{
    // The count outlives the reset. The random state does not: it returns to the seed, so each
    // random start draws the same pattern.
    const auto restarts = state.restartCount + 1;
    state = State {};
    state.restartCount = restarts;

    for (int site = 0; site < sites; ++site)
    {
        std::int8_t spin = 1;
        switch (p.initial)
        {
            case random:  spin = (xorshift32 (state.random) & 1u) != 0 ? 1 : -1; break;
            case allDown: spin = -1; break;
            case split:   spin = site % side < side / 2 ? 1 : -1; break;
            default:      break;
        }
        state.spins[(std::size_t) site] = spin;
    }
    restoreState (state);

    // Detectors start from the new lattice, so order already present is not announced by the first
    // sweep. The split start has m = 0, hence sign 0.
    const float m = measure (state);
    state.sign = polarityOf (m, 0);
    state.ordered = std::abs (m) >= p.order;
    state.initialised = true;
}

void IsingRoom::restoreState (State& state) noexcept
{
    int total = 0, bonds = 0;
    for (int site = 0; site < sites; ++site)
    {
        const int s = state.spins[(std::size_t) site];
        const auto& n = neighbours[(std::size_t) site];
        total += s;
        // Right and down alone count each bond once. All spins up give -2 * 784 = -1568, or -2 per
        // spin without a field.
        bonds -= s * (state.spins[(std::size_t) n[right]] + state.spins[(std::size_t) n[down]]);
    }
    state.spinTotal = total;
    state.bondSum = bonds;
}

float IsingRoom::externalField (const State& state, const Parameters& p) noexcept
{
    float h = p.H;
    // A triangle wave: -amplitude at phase 0, zero at 0.25, +amplitude at 0.5 and back down again.
    if (p.cycle)
        h += (1.0f - 4.0f * std::abs (state.cyclePhase - 0.5f)) * p.amplitude;
    if (state.pulseTime > 0.0f)
        h += state.pulseField;
    return h;
}

float IsingRoom::energyPerSpin (const State& state, const Parameters& p) noexcept
{
    return ((float) state.bondSum - externalField (state, p) * (float) state.spinTotal) / (float) sites;
}

void IsingRoom::pulseField (State& state, float value) noexcept
{
    state.pulseField = std::clamp (value, -pulseLimit, pulseLimit);
    // A new pulse replaces a running one and its remaining time; the two do not add up.
    state.pulseTime = pulseSeconds;
}

bool IsingRoom::paintSpins (State& state, int column, int row, int sign) noexcept
{
    // A lattice never set up has no spins to turn; the binding sets it up first.
    if (! state.initialised)
        return false;
    bool changed = false;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = std::abs (dy) - 2; dx <= 2 - std::abs (dy); ++dx)
        {
            // The second remainder handles negative coordinates: column 0 with dx = -2 gives -2,
            // then 26. The sign must be +1 or -1, since flip can only negate a spin.
            const int c = ((column + dx) % side + side) % side;
            const int r = ((row + dy) % side + side) % side;
            const int site = r * side + c;
            if (state.spins[(std::size_t) site] != sign)
            {
                flip (state, site);
                changed = true;
            }
        }
    return changed;
}

int IsingRoom::latticeCell (float coordinate) noexcept
{
    // Written so that a value that is not a number also lands on 0.
    if (! (coordinate > 0.0f))
        return 0;
    return (int) std::min (coordinate, (float) (side - 1));
}

OptionalEvent IsingRoom::paint (State& state, float column, float row, int code, int root) noexcept
{
    const int c = latticeCell (column), r = latticeCell (row);
    const bool up = code == 0;
    if (! paintSpins (state, c, r, up ? 1 : -1))
        return {};
    return { isingEvent (EventKind::isingSeed, cellX (c), cellY (r), 2.9f, root + (up ? 72 : 60)), true };
}

EventBatch IsingRoom::tick (State& state, const Parameters& p, float dt, int root, float timeScale) noexcept
{
    EventBatch batch;
    if (p.cycle)
    {
        const float phase = state.cyclePhase + p.frequency * dt;
        state.cyclePhase = phase - std::floor (phase);
    }
    state.pulseTime = std::max (state.pulseTime - dt, 0.0f);
    state.jumpRefractory = std::max (state.jumpRefractory - dt, 0.0f);

    state.sweepAccumulator += p.rate * dt;
    if (state.sweepAccumulator < 1.0f)
        return batch;
    // The surplus carries over, which keeps the average rate. At 15 sweeps per second and dt =
    // 0.01, each call adds 0.15, so the seventh sweeps and leaves 0.05.
    state.sweepAccumulator -= 1.0f;
    ++state.sweepCount;
    // Taken here, not at the previous sweep, so spins painted in between do not count as a jump.
    const int before = state.spinTotal;

    // Flip thresholds on the 2^32 scale of a draw, by spin and neighbour sum. A flip that lowers
    // the energy must always be taken: 2^32 itself is above every draw.
    const float h = externalField (state, p);
    // The field is held for the whole sweep, so ten values cover all cases. An up spin with
    // neighbour sum 2, no field and T = 2.15 has dE = 4 and flips with probability exp(-1.86),
    // about 0.16.
    std::array<std::array<double, 5>, 2> threshold {};
    for (int si = 0; si < 2; ++si)
        for (int ni = 0; ni < 5; ++ni)
        {
            const double s = si == 0 ? -1.0 : 1.0, n = (double) (2 * ni - 4);
            const double dE = 2.0 * s * (n + (double) h);
            threshold[(std::size_t) si][(std::size_t) ni] = dE <= 0.0 ? 0x1p32 : std::exp (-dE / (double) p.T) * 0x1p32;
        }

    int flips = 0, lastFlipped = -1;
    for (int attempt = 0; attempt < sites; ++attempt)
    {
        // Sites are drawn with replacement: one sweep can try a site twice and miss another.
        const int site = (int) (xorshift32 (state.random) % (std::uint32_t) sites);
        const std::uint32_t y = xorshift32 (state.random);
        const int s = state.spins[(std::size_t) site];
        const int n = neighbourSum (state, site);
        if ((double) y < threshold[(std::size_t) (s > 0 ? 1 : 0)][(std::size_t) ((n + 4) / 2)])
        {
            flip (state, site);
            ++flips;
            lastFlipped = site;
        }
    }
    state.acceptedFraction = (float) flips / (float) sites;

    const float m = measure (state);
    const auto polarity = polarityOf (m, state.sign);
    // Sign 0 means no polarity yet, so the first one is adopted silently.
    if (state.sign != 0 && polarity != state.sign)
        append (batch, isingEvent (EventKind::isingReversal, 2.0f * (float) polarity, 0.0f, 5.6f, root + (polarity > 0 ? 64 : 52)));
    state.sign = polarity;

    // Order must fall well below its threshold before it can sound again: with 0.74, below 0.67.
    if (! state.ordered && std::abs (m) >= p.order)
    {
        state.ordered = true;
        append (batch, isingEvent (EventKind::isingOrder, 3.0f * m, -1.9f, 6.2f, root + (m > 0.0f ? 76 : 67)));
    }
    else if (std::abs (m) < p.order - orderHysteresis)
    {
        state.ordered = false;
    }

    const float previous = (float) before / (float) sites;
    const float jump = std::abs (m - previous);
    // A jump of 0.1 needs at least 40 net flips one way, since each moves the total by 2. The
    // event sits at the last flipped site, which must therefore exist.
    if (jump >= jumpThreshold && state.jumpRefractory <= 0.0f && lastFlipped >= 0)
    {
        state.jumpRefractory = 0.16f * std::max (timeScale, 1.0f);
        append (batch, isingEvent (EventKind::isingBurst, cellX (lastFlipped % side), cellY (lastFlipped / side),
                                   std::min (16.0f * jump + 2.0f, 7.5f), root + (m > previous ? 57 : 50)));
    }
    return batch;
}

bool IsingRoom::bind (RoomRefs<IsingRoom> room, const Parameters& next, BindingCall call) noexcept
{
    const bool startChanged = next.initial != room.parameters.initial;
    // A lattice not yet set up restarts even when state is to be kept.
    return ! room.state.initialised || (! call.keepState && (call.entered || startChanged));
}

void IsingRoom::onNote (RoomRefs<IsingRoom> room, int note, float velocity, int, ShortEventBatch&) noexcept
{
    // Velocity 1 gives 2.0, exactly the pulse limit; velocity 0 still pushes with 0.45.
    const float strength = 1.55f * velocity + 0.45f;
    pulseField (room.state, note < 60 ? -strength : strength);
}
} // namespace kinetara
