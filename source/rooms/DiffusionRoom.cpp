/*
 * Moves every tracer by at most one lattice cell per tick and collects membrane, probe and wall
 * events into tallies. Notes and commands add tracers at the end of the live range, the first
 * count slots of the array; absorption fills a gap with the last one, so order is not kept. Each
 * tick first advances the species clocks, then walks the tracers, and on every 18th step turns
 * each tally with pending events into one sound at their mean position. The clocks also give
 * tracerStatistics its predicted spread.
 */
#include "rooms/DiffusionRoom.h"

#include <algorithm>
#include <cmath>

namespace kinetara
{
namespace
{
    constexpr double wordScale = 4294967296.0;   // 2^32: probabilities against raw random words
    // Scales chamber positions to event positions: the wall at 3.2 becomes 4.48, the edge of the
    // room's bounds.
    constexpr float eventScale = 1.4f;

    // The lattice index of a coordinate, clamped before the conversion: a replayed take may carry
    // a point far outside the chamber, and a float beyond int's range has no defined conversion.
    int latticeIndex (double coordinate, double origin, int last) noexcept
    {
        const double i = std::trunc ((coordinate - origin) / DiffusionRoom::cell);
        return i >= 0.0 ? (int) std::min (i, (double) last) : 0;   // NaN lands at 0 as well
    }

    SoundEvent diffusionEvent (EventKind kind, float x, float y, float energy, int note) noexcept
    {
        auto e = makeRoomEvent (kind, x * eventScale, y * eventScale, energy, note);
        e.speed = energy;
        return e;
    }

    // total runs on until a restart, while pending and the sums are emptied at each sounding
    // window.
    void gather (DiffusionRoom::Accumulator& a, DiffusionRoom::Centre at) noexcept
    {
        ++a.total;
        ++a.pending;
        a.sumX += at.x;
        a.sumY += at.y;
    }

    bool insideProbe (DiffusionRoom::Centre at, float px, float py, float radius) noexcept
    {
        const double dx = (double) at.x - px, dy = (double) at.y - py;
        return dx * dx + dy * dy <= (double) radius * radius;
    }

    // Indexed by Tally, so the rows must keep the order of that enum.
    constexpr struct
    {
        EventKind kind;
        int note;
    } tallyEvents[] { { EventKind::diffusionPass, 65 },
                      { EventKind::diffusionReject, 54 },
                      { EventKind::diffusionProbeA, 70 },
                      { EventKind::diffusionProbeB, 77 },
                      { EventKind::diffusionOut, 46 } };
} // namespace

int DiffusionRoom::membraneColumn (const Parameters& p) noexcept
{
    // Limits of 1 and 63 leave at least one column on each side. A NaN passes through the clamp
    // and is replaced by the middle column, 32, before lround, which has no defined result for it.
    const double c = std::clamp (((double) p.divider + 3.2) / cell, 1.0, 63.0);
    return (int) std::lround (std::isnan (c) ? 32.0 : c);
}

DiffusionRoom::Statistics DiffusionRoom::tracerStatistics (const State& s, const Parameters& p) noexcept
{
    Statistics stats {};
    const int c = membraneColumn (p);
    for (int i = 0; i < s.count; ++i)
    {
        const auto& t = s.tracers[(size_t) i];
        auto& species = stats[t.species & 1];
        const auto at = cellCentre (t.column, t.row), start = cellCentre (t.startColumn, t.startRow);
        const double dx = (double) at.x - start.x, dy = (double) at.y - start.y;
        ++species.count;
        species.left += t.column < c ? 1 : 0;
        species.msd += dx * dx + dy * dy;
        // Tracers enter at different times, so each contributes only what its species' clock has
        // gained since its injection.
        species.predicted += s.clocks[t.species & 1] - t.startClock;
    }
    for (auto& species : stats)
        if (species.count > 0)
        {
            species.msd /= species.count;
            species.predicted /= species.count;
        }
    return stats;
}

OptionalEvent DiffusionRoom::injectTracers (State& s, float x, float y, int species, int requested, int root) noexcept
{
    const int column = latticeIndex (x, -3.2, columns - 1), row = latticeIndex (y, -2.0, rows - 1);
    // A full room or a request of zero or less adds nothing and makes no sound.
    const int added = std::min (std::max (requested, 0), capacity - s.count);
    if (added <= 0)
        return {};

    const int which = species == 0 ? 0 : 1;
    for (int i = 0; i < added; ++i)
    {
        auto& t = s.tracers[(size_t) s.count++];
        t.column = t.startColumn = (std::uint8_t) column;
        t.row = t.startRow = (std::uint8_t) row;
        t.species = (std::uint8_t) which;
        t.flags = 0;
        t.startClock = s.clocks[(size_t) which];
    }
    const auto at = cellCentre (column, row);
    // Loudness grows with the number added: 36 tracers give 4.45, and from 66 on it stays at 5.4.
    const float energy = std::min (0.032f * (float) added, 2.1f) + 3.3f;
    return { diffusionEvent (EventKind::diffusionInject, at.x, at.y, energy, root + (which == 0 ? 55 : 62)), true };
}

EventBatch DiffusionRoom::tick (State& s, const Parameters& p, float dt, int root) noexcept
{
    EventBatch batch;
    const double h = dt;
    const double D[2] { p.DA, p.DB };
    const double pass[2] { p.passA, p.passB };
    double hop[2] {};
    for (size_t k = 0; k < 2; ++k)
    {
        s.clocks[k] += 4.0 * D[k] * h;
        // A hop covers one cell, so this chance makes the mean square step 4 D h. At D = 0.24 and
        // a tick of 1/360 s it is 0.267. Scaled by 2^32, a chance of 1 exceeds every random word
        // and 0 exceeds none.
        hop[k] = std::min (4.0 * D[k] * h / (cell * cell), 1.0) * wordScale;
    }
    const int c = membraneColumn (p);
    auto& acc = s.accumulators;

    for (int i = 0; i < s.count;)
    {
        auto& t = s.tracers[(size_t) i];
        const size_t species = t.species & 1;
        if (hop[species] > (double) xorshift32 (s.random))
        {
            static constexpr int step[4][2] { { 1, 0 }, { -1, 0 }, { 0, 1 }, { 0, -1 } };
            // The top two bits of the word pick one of the four neighbours with equal chance.
            const auto* d = step[xorshift32 (s.random) >> 30];
            const int column = t.column + d[0], row = t.row + d[1];
            if (column >= 0 && column < columns && row >= 0 && row < rows)
            {
                bool moves = true;
                // Only a hop that changes sides meets the membrane: with c = 32, from column 31 to
                // 32 or back. A refused tracer stays where it is, and the refusal is placed at the
                // cell it tried to enter.
                if (p.membrane && (t.column < c) != (column < c))
                {
                    moves = pass[species] * wordScale > (double) xorshift32 (s.random);
                    gather (acc[moves ? passes : rejections], cellCentre (column, row));
                }
                if (moves)
                {
                    t.column = (std::uint8_t) column;
                    t.row = (std::uint8_t) row;
                }
            }
            else if (p.absorb)
            {
                // The last tracer takes the slot and is stepped next, in this tick.
                gather (acc[absorbed], cellCentre (t.column, t.row));
                t = s.tracers[(size_t) --s.count];
                continue;
            }
        }

        // Tested even when the tracer did not move, so one injected inside a probe is reported on
        // its next tick. The flag bits limit this to one report per tracer and probe.
        const auto at = cellCentre (t.column, t.row);
        if ((t.flags & 1) == 0 && insideProbe (at, p.probeAX, p.probeAY, p.probeRadius))
        {
            t.flags |= 1;
            gather (acc[probeA], at);
        }
        if ((t.flags & 2) == 0 && insideProbe (at, p.probeBX, p.probeBY, p.probeRadius))
        {
            t.flags |= 2;
            gather (acc[probeB], at);
        }
        ++i;
    }

    // Between windows the tallies just keep growing, so a tick returns at most five events, one
    // per tally.
    if (++s.steps % window != 0)
        return batch;
    for (size_t k = 0; k < tallyCount; ++k)
    {
        auto& a = acc[k];
        if (a.pending == 0)
            continue;
        const float n = (float) a.pending;
        // One event gives 3.25 and eight give 5.41; from 18 on the value stays at 6.25.
        const float energy = std::min (0.72f * std::log2 (n), 3.0f) + 3.25f;
        append (batch, diffusionEvent (tallyEvents[k].kind, a.sumX / n, a.sumY / n, energy, root + tallyEvents[k].note));
        a.pending = 0;
        a.sumX = a.sumY = 0.0f;
    }
    return batch;
}

bool DiffusionRoom::bind (RoomRefs<DiffusionRoom>, const Parameters&, BindingCall call) noexcept
{
    // Changed parameters alone never restart the room; the tracers walk on under the new values.
    return call.entered && ! call.keepState;
}

void DiffusionRoom::restart (RoomRefs<DiffusionRoom> room) noexcept
{
    // This also returns the random stream to its fixed start, so the same input after an entry
    // repeats the same walk.
    room.state = State {};
}

void DiffusionRoom::onNote (RoomRefs<DiffusionRoom> room, int note, float velocity, int root, ShortEventBatch& out) noexcept
{
    const bool a = note < 67;
    const int n = (int) std::lround ((double) room.parameters.burst * (0.35 + 0.65 * (double) velocity));
    // The two points fall in columns 13 and 50, mirror images about the middle of the chamber.
    append (out, injectTracers (room.state, a ? -1.9f : 1.9f, 0.0f, a ? 0 : 1, n, root));
}

void DiffusionRoom::onCommand (RoomRefs<DiffusionRoom> room, const RoomCommand& command, ShortEventBatch& out) noexcept
{
    // The code minus 20 is the species, and a command injects the full burst, with no velocity
    // scaling.
    if (command.code == 20 || command.code == 21)
        append (out, injectTracers (room.state, command.x, command.y, command.code - 20, room.parameters.burst, command.root));
}
} // namespace kinetara
