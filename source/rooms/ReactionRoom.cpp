/*
 * Advances a two-field reaction-diffusion grid and reports its changes as sound events. Each tick
 * adds to a clock, runs at most one iteration, then compares the probes, and on every twelfth
 * iteration the island count, with results kept in State. A restart refreshes those stored results
 * along with the fields, so a new pattern is not mistaken for a change. Notes and commands paint
 * straight into the fields through applyBrush and leave the stored results alone, so later ticks
 * are what report the consequences of a stroke.
 */
#include "rooms/ReactionRoom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetara
{
namespace
{
    using Room = ReactionRoom;
    constexpr int columns = Room::columns, rows = Room::rows;

    // Positions arrive normalised and leave in room units: the factors match the room's bounds, so
    // x = 1 lands on 4.3.
    SoundEvent reactionEvent (EventKind kind, float x, float y, float energy, int note) noexcept
    {
        auto e = makeRoomEvent (kind, x * 4.3f, y * 2.7f, energy, note);
        e.speed = energy;
        return e;
    }

    // The neighbour index along one axis: wrapped, or clamped so that an edge cell is its own
    // outer neighbour.
    int neighbour (int i, int n, bool wrap) noexcept
    {
        // One addition is enough because callers step at most one cell outside: with n = 80, index
        // -1 becomes 79 when wrapped and 0 when clamped.
        if (i < 0)
            return wrap ? i + n : 0;
        if (i >= n)
            return wrap ? i - n : n - 1;
        return i;
    }

    // Maps -1 to column 0 and 1 to column 79, so 0 falls between cells at 39.5. Nothing is clamped
    // here; callers must limit the range.
    float gridColumn (float x) noexcept { return (x / 2.0f + 0.5f) * (float) (columns - 1); }
    float gridRow (float y) noexcept { return (y / 2.0f + 0.5f) * (float) (rows - 1); }

    constexpr Room::Probe fiveSeeds[] { { -0.34f, -0.35f }, { 0.35f, 0.25f }, { -0.45f, 0.36f }, { 0.29f, -0.43f }, { -0.02f, 0.08f } };
} // namespace

float ReactionRoom::sampleField (const Field& field, float x, float y) noexcept
{
    // Clamping comes before the integer conversion so that c0 and r0 are valid indices for points
    // outside the dish.
    const float gx = std::clamp (gridColumn (x), 0.0f, (float) (columns - 1));
    const float gy = std::clamp (gridRow (y), 0.0f, (float) (rows - 1));
    const int c0 = (int) gx, r0 = (int) gy;
    // At the far edge c0 is already the last column, so c1 repeats it instead of reading into the
    // next row; fx is 0 there.
    const int c1 = std::min (c0 + 1, columns - 1), r1 = std::min (r0 + 1, rows - 1);
    const float fx = gx - (float) c0, fy = gy - (float) r0;
    const auto at = [&] (int c, int r) { return field[(size_t) (c + columns * r)]; };
    const float top = at (c0, r0) + (at (c1, r0) - at (c0, r0)) * fx;
    const float bottom = at (c0, r1) + (at (c1, r1) - at (c0, r1)) * fx;
    return top + (bottom - top) * fy;
}

void ReactionRoom::iterate (State& state, const Parameters& p) noexcept
{
    // Row by row in place, from copies of the old rows around the one being written: the row
    // above (already overwritten), this row, and the old first row that the last one wraps to.
    struct Row
    {
        std::array<float, columns> u, v;
    };
    const auto copyRow = [&] (Row& to, int r)
    {
        std::copy_n (state.U.begin() + columns * r, columns, to.u.begin());
        std::copy_n (state.V.begin() + columns * r, columns, to.v.begin());
    };
    Row firstOld, above, here, below;
    copyRow (firstOld, 0);
    // Row 0 needs its upper neighbour before the loop starts: the last row, still unwritten at
    // this point, or row 0 itself when the edges are closed.
    copyRow (above, p.wrap ? rows - 1 : 0);
    const float F = p.feed, k = p.kill;
    for (int r = 0; r < rows; ++r)
    {
        copyRow (here, r);
        // The row below is still old when copied, except after the last row, where row 0 has
        // already been overwritten and firstOld stands in for it.
        if (r + 1 < rows)
            copyRow (below, r + 1);
        else
            below = p.wrap ? firstOld : here;
        for (int c = 0; c < columns; ++c)
        {
            const int left = neighbour (c - 1, columns, p.wrap), right = neighbour (c + 1, columns, p.wrap);
            const float u = here.u[(size_t) c], v = here.v[(size_t) c];
            // The four neighbours minus four times the centre give zero on a uniform field. A
            // clamped neighbour equals the centre, so nothing diffuses across a closed edge.
            const float lapU = here.u[(size_t) left] + here.u[(size_t) right] + above.u[(size_t) c] + below.u[(size_t) c] - 4.0f * u;
            const float lapV = here.v[(size_t) left] + here.v[(size_t) right] + above.v[(size_t) c] + below.v[(size_t) c] - 4.0f * v;
            // The reaction takes this amount from U and gives the same amount to V, so both lines
            // below must use one value.
            const float uvv = u * v * v;
            const size_t i = (size_t) (c + columns * r);
            // U = 1 with V = 0 is a fixed point, so a blank dish stays blank until it is seeded.
            // The limits match the range in which the state is stored.
            state.U[i] = std::clamp (u + timeStep * (p.Du * lapU - uvv + F * (1.0f - u)), 0.0f, 1.5f);
            state.V[i] = std::clamp (v + timeStep * (p.Dv * lapV + uvv - (F + k) * v), 0.0f, 1.5f);
        }
        // Passes on the old values, since the grid's own row r now holds new ones.
        above = here;
    }
}

// Flood-fills from each unvisited cell at or above the threshold. The largest index, 3839, fits
// the 16-bit stack entries.
ReactionRoom::Count ReactionRoom::countIslands (const State& state, const Parameters& p) noexcept
{
    // Each cell enters the work stack at most once, when it is first reached.
    std::array<std::int16_t, cells> stack;
    std::array<bool, cells> seen {};
    Count count;
    for (int start = 0; start < cells; ++start)
    {
        if (seen[(size_t) start] || state.V[(size_t) start] < p.threshold)
            continue;
        int top = 0, size = 0;
        stack[(size_t) top++] = (std::int16_t) start;
        seen[(size_t) start] = true;
        while (top > 0)
        {
            const int cell = stack[(size_t) --top];
            ++size;
            const int c = cell % columns, r = cell / columns;
            const int around[4][2] { { c - 1, r }, { c + 1, r }, { c, r - 1 }, { c, r + 1 } };
            for (const auto& n : around)
            {
                // At a closed edge the outer neighbour is the cell itself, which is already marked
                // and therefore skipped.
                const int j = neighbour (n[0], columns, p.wrap) + columns * neighbour (n[1], rows, p.wrap);
                if (! seen[(size_t) j] && state.V[(size_t) j] >= p.threshold)
                {
                    // Marked when pushed rather than when popped; otherwise two neighbours could
                    // push the same cell and overrun the stack.
                    seen[(size_t) j] = true;
                    stack[(size_t) top++] = (std::int16_t) j;
                }
            }
        }
        // Small specks count here but not as islands: components of 2 and 10 cells give cellsAbove
        // 12 and islands 1.
        count.cellsAbove += size;
        if (size > 3)
            ++count.islands;
    }
    return count;
}

// Blends a soft round stroke into both fields and returns an event only if some cell changed
// noticeably. The root affects nothing but the note of that event.
OptionalEvent ReactionRoom::applyBrush (State& state, const Parameters& p, float x, float y, float radius, bool wash, int root) noexcept
{
    x = std::clamp (x, -1.0f, 1.0f);
    y = std::clamp (y, -1.0f, 1.0f);
    const float gx = gridColumn (x), gy = gridRow (y);
    const int cx = (int) std::lround (gx), cy = (int) std::lround (gy);
    // The loop is centred on the rounded cell, up to half a cell off, and rounding the radius up
    // still covers every cell the stroke can reach.
    const int w = (int) std::ceil (radius);
    bool changed = false;
    for (int dy = -w; dy <= w; ++dy)
        for (int dx = -w; dx <= w; ++dx)
        {
            int c = cx + dx, r = cy + dy;
            const bool inside = c >= 0 && c < columns && r >= 0 && r < rows;
            if (! inside && ! p.wrap)
                continue;
            // Measured before the indices are wrapped, so a stroke over the seam stays round
            // instead of seeing its far side a whole grid away.
            const float distance = std::hypot ((float) c - gx, (float) r - gy);
            // Full strength holds out to about 0.41 of the radius, then fades to zero at the rim:
            // with radius 5, a cell 2.5 away gets 0.85.
            const float s = std::clamp ((1.0f - distance / radius) * 1.7f, 0.0f, 1.0f);
            // The negated test also skips a NaN, which a zero radius gives at zero distance.
            if (! (s > 0.0f))
                continue;
            // The remainder of a negative number is negative, so the width is added and reduced
            // again: -2 becomes 78.
            c = (c % columns + columns) % columns;
            r = (r % rows + rows) % rows;
            const size_t i = (size_t) (c + columns * r);
            const float u = state.U[i], v = state.V[i];
            if (wash)
            {
                // Moves the cell towards the blank state, U = 1 and V = 0, by the share s.
                state.U[i] = u + (1.0f - u) * s;
                state.V[i] = (1.0f - s) * v;
            }
            else
            {
                const float seeded = 0.53f * s;
                // Seeding can only lower U and raise V, so it never weakens a richer spot, and
                // repeating a stroke on an unchanged field yields no event. At full strength U is
                // at most 0.47 and V at least 0.53.
                state.U[i] = std::min (1.0f - seeded, u);
                state.V[i] = std::max (seeded, v);
            }
            changed = changed || std::abs (state.U[i] - u) >= 0.008f || std::abs (state.V[i] - v) >= 0.008f;
        }
    if (! changed)
        return {};
    return { reactionEvent (wash ? EventKind::reactionWash : EventKind::reactionSeed, x, y, 3.5f, root + (wash ? 53 : 61)), true };
}

void ReactionRoom::restart (State& state, const Parameters& p, int pattern) noexcept
{
    state.U.fill (1.0f);
    state.V.fill (0.0f);
    state.clock = 0.0;
    state.iterations = 0;
    state.initialised = true;
    // The events returned by these strokes are dropped, so a restart is silent; a pattern other
    // than 1 or 2 leaves the dish blank.
    if (pattern == 1)
        applyBrush (state, p, 0.0f, 0.0f, 7.0f, false, 0);
    else if (pattern == 2)
        for (const auto& seed : fiveSeeds)
            applyBrush (state, p, seed.x, seed.y, 5.4f, false, 0);
    const auto count = countIslands (state, p);
    state.islands = count.islands;
    state.cellsAbove = count.cellsAbove;
    // Uses the plain threshold, as a fresh field has no earlier side for the hysteresis to hold on
    // to.
    for (size_t i = 0; i < 2; ++i)
        state.above[i] = sampleField (state.V, p.probes[i].x, p.probes[i].y) >= p.threshold;
}

ReactionRoom::View ReactionRoom::buildDisplay (const State& state, const Parameters& p) noexcept
{
    View view;
    // The samples are taken from the current field, while the island figures date from the last
    // count and may lag it by some iterations.
    for (size_t i = 0; i < 2; ++i)
        view.probeSamples[i] = sampleField (state.V, p.probes[i].x, p.probes[i].y);
    view.iterations = state.iterations;
    view.islands = state.islands;
    view.cellsAbove = state.cellsAbove;
    return view;
}

EventBatch ReactionRoom::tick (State& state, const Parameters& p, float dt, int root) noexcept
{
    EventBatch batch;
    if (! state.initialised)
        restart (state, p, p.initial);
    state.clock += (double) dt * (double) p.rate;
    if (state.clock < 1.0)
        return batch;
    // Keeps the remainder so the average rate holds: at 0.45 per tick, the third call reaches
    // 1.35, iterates and leaves 0.35.
    state.clock -= 1.0;
    iterate (state, p);

    for (size_t i = 0; i < 2; ++i)
    {
        const auto& probe = p.probes[i];
        const float s = sampleField (state.V, probe.x, probe.y);
        // Two levels stop a value hovering at the threshold from retriggering: at 0.18 a probe
        // rises at 0.18 but falls only below 0.1566.
        const bool above = state.above[i] ? s >= hysteresis * p.threshold : s >= p.threshold;
        if (above == state.above[i])
            continue;
        state.above[i] = above;
        const int note = root + 5 * (int) i + (above ? 66 : 56);
        append (batch, reactionEvent (above ? EventKind::reactionRising : EventKind::reactionFalling, probe.x, probe.y, 3.9f, note));
    }

    // The flood fill visits the whole grid, so it runs on one iteration in twelve, counted from
    // the restart.
    if (++state.iterations % 12 == 0)
    {
        const auto count = countIslands (state, p);
        const int change = count.islands - state.islands;
        if (change != 0)
        {
            // Larger jumps shift the note further, up to 7: a gain of one gives root + 76, a gain
            // of three root + 78.
            const int m = std::min (std::abs (change) - 1, 7);
            append (batch, reactionEvent (change > 0 ? EventKind::reactionIncrease : EventKind::reactionDecrease, 0.0f, 0.0f, 4.6f,
                                          root + (change > 0 ? 76 : 49) + m));
        }
        state.islands = count.islands;
        state.cellsAbove = count.cellsAbove;
    }
    return batch;
}

bool ReactionRoom::bind (RoomRefs<ReactionRoom> room, const Parameters& next, BindingCall call) noexcept
{
    // Works only while room.parameters still holds the values from before the change.
    const bool startChanged = next.initial != room.parameters.initial;
    return ! room.state.initialised || (! call.keepState && (call.entered || startChanged));
}

void ReactionRoom::onNote (RoomRefs<ReactionRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept
{
    // Pitch class 0 lands in the centre, 3 at 0.74 and 9 at -0.74; classes such as 1 and 5 share a
    // spot. The double remainder keeps negative notes in 0..11.
    const float x = 0.74f * (float) std::sin (std::numbers::pi / 6.0 * (double) (((note % 12) + 12) % 12));
    // Even a note of velocity 0 paints with 0.55 of the brush.
    const float radius = (0.55f + 0.45f * velocity) * room.parameters.brush;
    append (out, applyBrush (room.state, room.parameters, x, 0.0f, radius, note < 60, root));
}

void ReactionRoom::onCommand (RoomRefs<ReactionRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    if (command.code == 26 || command.code == 27)
        append (out, applyBrush (room.state, room.parameters, command.x, command.y, room.parameters.brush, command.code == 27, command.root));
    else if (command.code == 28)
    {
        // The restart below resets only the room's own state, so the accumulator outside it is
        // cleared here. Pattern 0 gives an empty dish whatever the chosen start pattern.
        room.sharedAccumulator = 0.0;
        restart (room.state, room.parameters, 0);
    }
}
} // namespace kinetara
