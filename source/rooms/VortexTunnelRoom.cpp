/*
 * Advances a lattice-Boltzmann flow past a cylinder and turns its lift and vorticity into sound
 * events. Each tick makes sure a valid lattice exists, then steps it: the kernel streams into the
 * workspace buffer, boundary passes repair the walls, the cylinder and the open ends there, and
 * the fluid cells are copied back. The force gathered at the cylinder feeds smoothed coefficients
 * in the state, which the detectors compare with gates and step counts. The mask and link list are
 * a cache keyed by cylinder geometry and must match it before a step. Gusts alter the lattice in
 * place between steps, while the display only reads it.
 */
#include "rooms/VortexTunnelRoom.h"

#include "rooms/VortexTunnelKernel.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
namespace
{
    using Room = VortexTunnelRoom;
    constexpr int C = Room::columns, R = Room::rows;

    // Directions: rest, the four axes, the four diagonals; x along the columns, y along the rows.
    constexpr std::array<int, 9> ex { 0, 1, 0, -1, 0, 1, -1, -1, 1 };
    constexpr std::array<int, 9> ey { 0, 0, 1, 0, -1, 1, 1, -1, -1 };
    // Both components reversed, for bounce-back: 5 (1, 1) pairs with 7 (-1, -1).
    constexpr std::array<int, 9> opposite { 0, 3, 4, 1, 2, 7, 8, 5, 6 };
    // Only y reversed, for the side walls: 5 (1, 1) pairs with 8 (1, -1).
    constexpr std::array<int, 9> mirrored { 0, 1, 4, 3, 2, 8, 7, 6, 5 };
    // The weights sum to 1, which lets an equilibrium's nine populations add up to its density.
    constexpr std::array<float, 9> weight { 4.0f / 9.0f, 1.0f / 9.0f, 1.0f / 9.0f, 1.0f / 9.0f, 1.0f / 9.0f,
                                            1.0f / 36.0f, 1.0f / 36.0f, 1.0f / 36.0f, 1.0f / 36.0f };

    // Over the nine directions these values sum to rho, and their momentum to rho times (u, v).
    // applyGust depends on both sums.
    float equilibrium (int k, float rho, float u, float v) noexcept
    {
        const float e = (float) ex[(size_t) k] * u + (float) ey[(size_t) k] * v;
        return weight[(size_t) k] * rho * (1.0f + 3.0f * e + 4.5f * e * e - 1.5f * (u * u + v * v));
    }

    struct Moments
    {
        float rho = 0.0f, u = 0.0f, v = 0.0f;
    };

    // Density is the plain sum and velocity the momentum over it. The division is not guarded, so
    // the cell must hold a nonzero density.
    Moments momentsAt (const Room::Populations& f, int c) noexcept
    {
        Moments m;
        float jx = 0.0f, jy = 0.0f;
        for (int k = 0; k < 9; ++k)
        {
            const float p = f[(size_t) k][(size_t) c];
            m.rho += p;
            jx += (float) ex[(size_t) k] * p;
            jy += (float) ey[(size_t) k] * p;
        }
        m.u = jx / m.rho;
        m.v = jy / m.rho;
        return m;
    }

    // The cell's velocity, 0 inside the cylinder.
    Moments flowAt (const Room::Workspace& ws, const Room::Heap& lattice, int c) noexcept
    {
        // A solid neighbour counts as fluid at rest, so a difference taken beside the cylinder
        // sees a still wall.
        return ws.solid[(size_t) c] != 0 ? Moments { 1.0f, 0.0f, 0.0f } : momentsAt (lattice.f, c);
    }

    const std::array<float, C> sponge = []
    {
        std::array<float, C> s {};
        for (int j = 103; j < C; ++j)
        {
            // The ramp is quadratic: 0.00016 at column 103, rising to 0.1 at column 127, where r
            // is 1. Earlier columns keep 0.
            const float r = (float) (j - 102) / 25.0f;
            s[(size_t) j] = 0.1f * r * r;
        }
        return s;
    }();

    SoundEvent flowEvent (EventKind kind, float fx, float fy, float value, int root, int offset) noexcept
    {
        // The tunnel's centre maps to 0, 0 and its ends to +-2.5 and +-1.5. A value of 0..1
        // becomes 0.65..8.25, and the note is held to 0..127.
        return makeRoomEvent (kind, (fx - 0.5f) * 5.0f, (fy - 0.5f) * 3.0f, 0.65f + 7.6f * std::clamp (value, 0.0f, 1.0f),
                              std::clamp (root + 60 + offset, 0, 127));
    }

    float unitClamp (float v) noexcept
    {
        // NaN has to be caught first: clamp would pass it through, and the callers cast the result
        // to int.
        return std::isnan (v) ? 0.0f : std::clamp (v, 0.0f, 1.0f);
    }

    // Zou-He inlet (u = 0.085, v = 0) at column 0 and pressure outlet (rho = 1) at column 127.
    void openEnds (Room::Workspace& ws) noexcept
    {
        // ws.next includes the padding rows, so cell 0 sits at index padding, unlike the pointers
        // in Sweep, which are already past it.
        auto at = [&ws] (int k, int c) -> float& { return ws.next[(size_t) k][(size_t) (Room::padding + c)]; };
        for (int i = 0; i < R; ++i)
        {
            const int in = i * C, out = i * C + C - 1;
            {
                // J is the inflow momentum. The density follows from the six known populations
                // divided by 1 - 0.085 = 0.915, and times 0.085 gives J. The three right-going
                // populations set next make the cell's x momentum J and its y momentum 0.
                const float J = (at (0, in) + at (2, in) + at (4, in) + 2.0f * (at (3, in) + at (6, in) + at (7, in))) * 0.085f / 0.915f;
                at (1, in) = at (3, in) + 2.0f * J / 3.0f;
                at (5, in) = at (7, in) + (at (4, in) - at (2, in)) / 2.0f + J / 6.0f;
                at (8, in) = at (6, in) + (at (2, in) - at (4, in)) / 2.0f + J / 6.0f;
            }
            {
                // With the density fixed at 1, the known populations give the outflow momentum J
                // directly. The three left-going ones are then filled in as at the inlet, with the
                // signs turned.
                const float J = at (0, out) + at (2, out) + at (4, out) + 2.0f * (at (1, out) + at (5, out) + at (8, out)) - 1.0f;
                at (3, out) = at (1, out) - 2.0f * J / 3.0f;
                at (6, out) = at (8, out) + (at (4, out) - at (2, out)) / 2.0f - J / 6.0f;
                at (7, out) = at (5, out) + (at (2, out) - at (4, out)) / 2.0f - J / 6.0f;
            }
        }
    }
} // namespace

void VortexTunnelRoom::buildMask (Workspace& ws, Geometry g) noexcept
{
    const float r2 = g.diameter * g.diameter / 4.0f;
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < C; ++j)
        {
            // Fractions scale by the last index, 63 or 127, so 0 and 1 fall on the outermost
            // cells. A cell exactly on the radius counts as fluid.
            const float h = (float) i - 63.0f * g.y, l = (float) j - 127.0f * g.x;
            const bool solid = r2 > h * h + l * l;
            ws.solid[(size_t) (i * C + j)] = solid ? 1 : 0;
            ws.fluid[(size_t) (i * C + j)] = solid ? 0 : 1;
        }

    // The links from fluid cells into the cylinder, in lattice order; the cylinder never reaches the
    // tunnel's edges, so every neighbour exists.
    ws.linkCount = 0;
    for (int c = 0; c < cellCount; ++c)
    {
        if (ws.solid[(size_t) c] != 0)
            continue;
        const int i = c / C, j = c % C;
        for (int k = 1; k < 9; ++k)
        {
            const int ni = i + ey[(size_t) k], nj = j + ex[(size_t) k];
            if (ni < 0 || ni >= R || nj < 0 || nj >= C || ws.solid[(size_t) (ni * C + nj)] == 0)
                continue;
            // The direction fits in the low four bits: cell 300 with direction 5 is stored as
            // 4805, and 4805 / 16 and 4805 % 16 give both back.
            if (ws.linkCount < linkCapacity)
                ws.links[(size_t) ws.linkCount++] = c * 16 + k;
        }
    }
    // Recorded last as the cache key. Restart and stepLattice compare it with the parameters to
    // decide whether to rebuild.
    ws.maskGeometry = g;
}

void VortexTunnelRoom::restart (Workspace& ws, Heap& lattice, State& state, const Parameters& p) noexcept
{
    const auto g = geometryOf (p);
    if (! (ws.maskGeometry == g))
        buildMask (ws, g);
    // Clearing the step count also silences the detectors until the new flow has run through
    // tick's warm-up.
    state = State {};

    const float r2 = g.diameter * g.diameter / 4.0f;
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < C; ++j)
        {
            const int c = i * C + j;
            float u = 0.0f, v = 0.0f;
            if (ws.solid[(size_t) c] == 0)
            {
                // Potential flow around the cylinder.
                const float h = (float) i - 63.0f * g.y, l = (float) j - 127.0f * g.x;
                // Holding d2 at r2 or more bounds m by 1 / r2. At the surface u is 0 on the
                // upstream point and 0.17, twice the inflow, at the sides.
                const float d2 = std::max (h * h + l * l, r2);
                const float m = r2 / (d2 * d2);
                u = 0.085f * (1.0f - (l * l - h * h) * m);
                v = -0.17f * m * l * h;
            }
            for (int k = 0; k < 9; ++k)
                lattice.f[(size_t) k][(size_t) c] = equilibrium (k, 1.0f, u, v);
        }

    // bind compares this with new parameters to see whether the cylinder has moved since the flow
    // was started.
    state.geometry = g;
    lattice.valid = true;
    // A small gust breaks the symmetry so the wake starts shedding.
    applyGust (ws, lattice, g.x + g.diameter / 128.0f, g.y, 0.046f);
}

bool VortexTunnelRoom::stepLattice (Workspace& ws, Heap& lattice, State& state, const Parameters& p) noexcept
{
    if (const auto g = geometryOf (p); ! (ws.maskGeometry == g))
        buildMask (ws, g);

    const float t = tau (p.diameter, p.reynolds);
    // The odd rate follows from the even one so that (1/plus - 0.5) * (1/minus - 0.5) stays
    // 0.1875. With diameter 16 and Reynolds number 110, t is about 0.537, plus 1.86 and minus
    // 0.18. Both need t above 0.5.
    const float plus = 1.0f / t, minus = 1.0f / (0.1875f / (t - 0.5f) + 0.5f);

    vortex_kernel::Sweep sweep {};
    for (int k = 0; k < 9; ++k)
    {
        sweep.f[k] = lattice.f[(size_t) k].data();
        // Starting past the padding makes row -1 and row R valid to index, which the wall pass
        // below uses.
        sweep.next[k] = ws.next[(size_t) k].data() + padding;
    }
    sweep.fluid = ws.fluid.data();
    sweep.sponge = sponge.data();
    sweep.plus = plus;
    sweep.minus = minus;
    // Nothing has been written to the lattice or the state yet, so a failed step leaves both as
    // they were.
    if (vortex_kernel::collideAndStream (sweep) != 0)
        return false;

    // What streamed off the top and bottom rows comes back, reflected, into the row it left.
    for (int k = 1; k < 9; ++k)
    {
        // A wall only turns y around: direction 7 leaving row 0 returns as 6 in the column where
        // it landed, keeping its momentum along the tunnel.
        const auto* next = sweep.next[k];
        if (ey[(size_t) k] == -1)
            for (int j = 0; j < C; ++j)
                sweep.next[mirrored[(size_t) k]][j] = next[j - C];
        else if (ey[(size_t) k] == 1)
            for (int j = 0; j < C; ++j)
                sweep.next[mirrored[(size_t) k]][(R - 1) * C + j] = next[R * C + j];
    }

    // Bounce-back at the cylinder: a population pushed into a solid cell returns, reversed, to the
    // cell it left, and hands the cylinder twice its momentum.
    double Fx = 0.0, Fy = 0.0;
    for (int n = 0; n < ws.linkCount; ++n)
    {
        // Each link reads a slot of a solid cell and writes a slot of a fluid cell, so no link
        // disturbs another.
        const int link = ws.links[(size_t) n], c = link / 16, k = link % 16;
        const float value = sweep.next[k][c + ex[(size_t) k] + C * ey[(size_t) k]];
        sweep.next[opposite[(size_t) k]][c] = value;
        Fx += 2.0 * (double) value * ex[(size_t) k];
        Fy += 2.0 * (double) value * ey[(size_t) k];
    }

    // This has to follow the wall pass, because the corner cells read populations reflected there.
    // It also overwrites what wrapped round a row's end: a right-going population from column 127
    // lands in column 0 of the next row.
    openEnds (ws);

    float* populations[9];
    for (int k = 0; k < 9; ++k)
        populations[k] = lattice.f[(size_t) k].data();
    vortex_kernel::takeStreamed (sweep, populations);

    ++state.steps;
    // Half the inflow speed squared times the diameter, at density 1: 0.085 * 0.085 / 2 =
    // 0.0036125. Dividing by it makes the force a coefficient.
    const float q = 0.0036125f * p.diameter;
    // Exponential smoothing with a time constant of about 18 lattice steps, so its length in
    // seconds follows the step rate.
    state.drag += 0.055f * ((float) Fx / q - state.drag);
    state.lift += 0.055f * ((float) Fy / q - state.lift);
    return true;
}

bool VortexTunnelRoom::applyGust (const Workspace& ws, Heap& lattice, float px, float py, float strength) noexcept
{
    // A stored take may hold any point; inside the tunnel the cells are the same.
    const int cj = std::clamp ((int) (128.0f * unitClamp (px)), 5, 122);
    // The limits keep the whole 9 x 9 patch inside, in columns 1..126 and rows 1..62, so no index
    // needs a test and the edge cells stay untouched.
    const int ci = std::clamp ((int) (64.0f * unitClamp (py)), 5, 58);
    if (ws.solid[(size_t) (ci * C + cj)] != 0)
        return false;

    for (int i = ci - 4; i <= ci + 4; ++i)
        for (int j = cj - 4; j <= cj + 4; ++j)
        {
            const int c = i * C + j;
            const float d2 = (float) ((i - ci) * (i - ci) + (j - cj) * (j - cj));
            // The patch is round: offset (3, 3) has d2 = 18 and gets 0.28 of the strength, while
            // (4, 3) reaches 25 and gets none.
            if (d2 >= 25.0f || ws.solid[(size_t) c] != 0)
                continue;
            const auto m = momentsAt (lattice.f, c);
            // The limit applies to the resulting velocity, not to the push, so repeated gusts
            // cannot pile up past 0.19.
            const float v = std::clamp (m.v + (1.0f - d2 / 25.0f) * strength, -0.19f, 0.19f);
            // Adding the difference of two equilibria changes only the transverse momentum.
            // Density, u and the cell's departure from equilibrium are kept.
            for (int k = 0; k < 9; ++k)
                lattice.f[(size_t) k][(size_t) c] += equilibrium (k, m.rho, m.u, v) - equilibrium (k, m.rho, m.u, m.v);
        }
    return true;
}

OptionalEvent VortexTunnelRoom::injectGust (const Workspace& ws, Heap& lattice, float px, float py, float strength, int root) noexcept
{
    if (! lattice.valid)
        return {};
    // Clamped here as well because the event is placed at this point.
    const float x = unitClamp (px), y = unitClamp (py);
    if (! applyGust (ws, lattice, x, y, strength))
        return {};
    // The default pulse of 0.07 gives a value of 0.56. A push toward larger y sounds a fourth...
    return { flowEvent (EventKind::flowGust, x, y, 8.0f * std::abs (strength), root, strength > 0.0f ? 12 : 7), true };
}

float VortexTunnelRoom::vorticityAt (const Workspace& ws, const Heap& lattice, float diameter, float px, float py) noexcept
{
    // Rounds to the nearest cell and stays one cell off the edges so that all four neighbours
    // exist: x = 0.55 gives 70.35, column 70.
    const int j = std::clamp ((int) (127.0f * unitClamp (px) + 0.5f), 1, 126);
    const int i = std::clamp ((int) (63.0f * unitClamp (py) + 0.5f), 1, 62);
    const int c = i * C + j;
    if (ws.solid[(size_t) c] != 0)
        return 0.0f;
    const auto right = flowAt (ws, lattice, c + 1), left = flowAt (ws, lattice, c - 1);
    const auto up = flowAt (ws, lattice, c + C), down = flowAt (ws, lattice, c - C);
    // Central differences of dv/dx - du/dy, scaled by diameter over inflow speed so that one gate
    // level suits any cylinder size.
    return (right.v - left.v - up.u + down.u) * 0.5f * diameter / 0.085f;
}

void VortexTunnelRoom::buildDisplay (const Workspace& ws, const Heap& lattice, const State& state, const Parameters& p, View& view) noexcept
{
    view.lift = state.lift;
    view.drag = state.drag;
    view.strouhal = state.strouhal;
    view.steps = state.steps;
    view.valid = lattice.valid;
    if (! lattice.valid)
    {
        view.curlA = view.curlB = 0.0f;
        view.cells = {};
        return;
    }
    view.curlA = vorticityAt (ws, lattice, p.diameter, p.probes[0].x, p.probes[0].y);
    view.curlB = vorticityAt (ws, lattice, p.diameter, p.probes[1].x, p.probes[1].y);

    // The cells' velocities row by row, each direction over the whole row: the sums of `flowAt`
    // in its order, over lanes of cells.
    std::array<float, cellCount> u, v;
    for (int i = 0; i < R; ++i)
    {
        std::array<float, C> rho {}, jx {}, jy {};
        const auto first = (size_t) (i * C);
        for (int k = 0; k < 9; ++k)
        {
            // This p hides the parameters inside the loop; the diameter is read from them again
            // further down.
            const float* p = lattice.f[(size_t) k].data() + first;
            const float x = (float) ex[(size_t) k], y = (float) ey[(size_t) k];
            for (size_t j = 0; j < (size_t) C; ++j)
            {
                rho[j] += p[j];
                jx[j] += x * p[j];
                jy[j] += y * p[j];
            }
        }
        for (size_t j = 0; j < (size_t) C; ++j)
        {
            const bool solid = ws.solid[first + j] != 0;
            u[first + j] = solid ? 0.0f : jx[j] / rho[j];
            v[first + j] = solid ? 0.0f : jy[j] / rho[j];
        }
    }
    // Clamping before the cast keeps it in range. At 60 per inflow speed, a velocity component
    // saturates near 0.18.
    const auto toByte = [] (float x) { return (std::int8_t) std::clamp (x, -127.0f, 127.0f); };
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < C; ++j)
        {
            const int c = i * C + j;
            auto& cell = view.cells[(size_t) c];
            cell[0] = toByte (u[(size_t) c] * 60.0f / 0.085f);
            cell[1] = toByte (v[(size_t) c] * 60.0f / 0.085f);
            if (ws.solid[(size_t) c] != 0)
            {
                cell[2] = 0;
                continue;
            }
            // At the tunnel's edge the missing neighbour is replaced by the cell itself, which
            // halves the difference there instead of reading outside.
            const int r = i * C + std::min (j + 1, C - 1), l = i * C + std::max (j - 1, 0);
            const int a = std::min (i + 1, R - 1) * C + j, b = std::max (i - 1, 0) * C + j;
            const float w = 0.5f * (v[(size_t) r] - v[(size_t) l] - u[(size_t) a] + u[(size_t) b]);
            // The same quantity as vorticityAt times 28, so the byte saturates at a vorticity of
            // about 4.5.
            cell[2] = toByte (28.0f * p.diameter * w / 0.085f);
        }
}

bool VortexTunnelRoom::bind (RoomRefs<VortexTunnelRoom> room, const Parameters& next, BindingCall call) noexcept
{
    // Keeping the state takes precedence over every reason to rebuild below.
    if (call.keepState)
        return false;
    if (call.entered || ! room.heap().valid)
        return true;
    // Moving or resizing the cylinder rebuilds the flow, at most at the display rate.
    return call.rebuildPermit && ! (geometryOf (next) == room.state.geometry);
}

void VortexTunnelRoom::restart (RoomRefs<VortexTunnelRoom> room) noexcept
{
    restart (room.heap().work, room.heap(), room.state, room.parameters);
}

// One call is one lattice step whatever the elapsed time, so that argument goes unused.
EventBatch VortexTunnelRoom::tick (RoomRefs<VortexTunnelRoom> room, float, int root) noexcept
{
    auto& ws = room.heap().work;
    auto& lattice = room.heap();
    auto& s = room.state;
    const auto& p = room.parameters;
    EventBatch out;

    if (! lattice.valid)
        restart (room);
    // An unstable flow is replaced by a fresh one, and the tick stays silent.
    if (! stepLattice (ws, lattice, s, p))
    {
        restart (room);
        return out;
    }

    // Detector times are counted in diameter transits: 16 / 0.085 gives 188 steps, so the first
    // 1128 steps make no event.
    const auto c = transit (p.diameter);
    const auto step = s.steps;
    if (step < 6 * c)
        return out;

    // Lift: each accepted crossing of the gate sounds and, when the previous crossing of the same
    // sign is recent, measures the shedding period.
    const int sign = s.lift > p.lift ? 1 : s.lift < -p.lift ? -1 : 0;
    if (sign != 0 && sign != s.lastSign)
    {
        auto& stored = s.crossings[sign > 0 ? 0 : 1];
        const auto h = stored;
        // Crossings of one sign must lie two transits apart. A rejected one leaves lastSign alone,
        // so it is tried again on later ticks while the lift stays past the gate.
        if (h == 0 || step - h >= 2 * c)
        {
            s.lastSign = sign;
            stored = step;
            if (h != 0 && step - h <= 18 * c)
            {
                // Diameter over period times inflow speed: 16 / (900 * 0.085) is about 0.209. The
                // first measurement is taken whole, later ones are blended in.
                const float m = p.diameter / ((float) (step - h) * 0.085f);
                s.strouhal = s.strouhal == 0.0f ? m : 0.65f * s.strouhal + 0.35f * m;
            }
            append (out, flowEvent (sign > 0 ? EventKind::flowLiftDown : EventKind::flowLiftUp, p.x, p.y + 0.1f * (float) sign,
                                    2.0f * std::abs (s.lift), root, sign > 0 ? 0 : 7));
        }
    }
    // The estimate lapses after 18 transits without an accepted crossing of either sign.
    if (s.strouhal > 0.0f && step - std::max (s.crossings[0], s.crossings[1]) > 18 * c)
        s.strouhal = 0.0f;

    for (size_t k = 0; k < 2; ++k)
    {
        const auto& probe = p.probes[k];
        const float w = vorticityAt (ws, lattice, p.diameter, probe.x, probe.y), a = std::abs (w);
        // A probe rearms only below 65% of its gate, 0.5525 for the default 0.85, so vorticity
        // hovering at the gate does not retrigger it.
        if (a < 0.65f * p.probeLevel)
            s.disarmed[k] = false;
        // Even a rearmed probe waits more than one transit after its last event.
        if (! s.disarmed[k] && a >= p.probeLevel && step - s.probeSteps[k] > c)
        {
            s.disarmed[k] = true;
            s.probeSteps[k] = step;
            const int offset = k == 0 ? (w > 0.0f ? 14 : 9) : (w > 0.0f ? 16 : 11);
            append (out, flowEvent (k == 0 ? EventKind::flowProbeA : EventKind::flowProbeB, probe.x, probe.y, 0.25f * a, root, offset));
        }
    }
    return out;
}

void VortexTunnelRoom::onNote (RoomRefs<VortexTunnelRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept
{
    const auto& p = room.parameters;
    const float E = p.x + p.diameter / 128.0f;
    // The pitch class sets the place and the octave does not: C lands one diameter behind the
    // cylinder, B at 0.86, the rest evenly between.
    const float x = E + (float) (note % 12) * (0.86f - E) / 11.0f;
    // Velocity scales the pulse from a quarter to full, and notes below 60 push toward smaller y.
    const float strength = p.pulse * (0.25f + 0.75f * velocity) * (note < 60 ? -1.0f : 1.0f);
    append (out, injectGust (room.heap().work, room.heap(), x, p.y, strength, root));
}

void VortexTunnelRoom::onCommand (RoomRefs<VortexTunnelRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    const auto& p = room.parameters;
    float strength = 0.0f;
    if (command.code == 0 || command.code == 46)
        strength = p.pulse;
    else if (command.code == 45)
        strength = -p.pulse;
    else
        return;
    // A command without a point gusts one diameter behind the cylinder.
    const bool unplaced = command.x == 0.0f && command.y == 0.0f;
    const float x = unplaced ? p.x + p.diameter / 128.0f : command.x;
    const float y = unplaced ? p.y : command.y;
    append (out, injectGust (room.heap().work, room.heap(), x, y, strength, command.root));
}
} // namespace kinetara
