// Stored form of a take's body and of the sound events its start state queues.
#pragma once

#include "core/SoundEvent.h"
#include "core/Take.h"
#include "rooms/ElectricRoom.h"
#include "state/StateCodec.h"

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace kinetara
{

static_assert (sizeof (SoundEvent) == 76 && sizeof (TakeBlock) == 64 && sizeof (UiCommand) == 24
                   && sizeof (TakeParameterChange) == 8 && sizeof (TakeMidiEvent) == 8 && sizeof (AutomationPoint) == 16,
               "a field added to a stored take record needs its place in the description below");

// Highest editor command type that existed at a format version; a stored type above it is refused.
constexpr int maxUiCommandTypeForVersion (std::int64_t version) noexcept
{
    return version >= 26 ? 34 : version >= 22 ? 33 : version >= 20 ? 32 : version >= 18 ? 31
         : version >= 15 ? 30 : version >= 10 ? 29 : version >= 8 ? 28 : 27;
}

template <class Io, RecordOf<SoundEvent> E>
void describe (Io& io, E& e)
{
    io (e.x, e.y);
    io.kept (e.energy, [] (float v) { return v < 0.0f ? 0.0f : v; }, [] (float v) { return v >= 0.0f; });
    io (e.speed, e.impulse);
    io.int32 (e.note);
    io.kind (e.kind);
    io.int32 (e.transpose, e.material, e.side, e.role, e.instrument, e.gate, e.windZone);
    io (e.glancing, e.radius);
    if (io.version >= 3)
    {
        io.int32 (e.tag);
        io (e.mass);
        io.int32 (e.partnerMaterial);
    }

    io.check (within (e.note, -1, 127) && e.kind <= maxEventKindForVersion (io.version) && within (e.material, -1, 3)
              && within (e.instrument, -1, 7) && within (e.gate, -1, 2) && within (e.partnerMaterial, -1, 3));
}

// A block's own fields; how its end indices relate to its neighbours and the lists is the body's check.
template <class Io, RecordOf<TakeBlock> B>
void describe (Io& io, B& b)
{
    io (b.position, b.quarterNotesPerSample, b.quarterNotesPerBar, b.lastBarStart);
    io.int32 (b.samples);
    io.kind (b.scene);
    io.flags (b.reset, b.continued);
    io.uint16 (b.changes, b.commands);
    io.uint32 (b.midiEnd, b.pointEnd);
    if (io.version >= 5)
        io (b.barCount);
    else if constexpr (Io::reading)
        b.barCount = b.lastBarStart / std::max (b.quarterNotesPerBar, 0.25);

    io.check (within (b.samples, 1, 0x100000) && b.quarterNotesPerBar >= 0.25 && b.quarterNotesPerSample >= 0.0 && b.scene <= 15);
}

// The index is the stored parameter order's; the take's reader checks it and maps it to the registry.
template <class Io, RecordOf<TakeParameterChange> C>
void describe (Io& io, C& c)
{
    io.uint16 (c.index);
    io (c.value);
}

template <class Io, RecordOf<UiCommand> C>
void describe (Io& io, C& c)
{
    io.kind (c.type);
    io.uint32 (c.code);
    io (c.x, c.y, c.x2, c.y2);

    const auto square = [] (float a, float b) { return a * a + b * b; };
    bool valid = c.type <= maxUiCommandTypeForVersion (io.version);
    switch (c.type)
    {
        case UiCommandType::addBarrierOfKind: valid = valid && within (c.code, 0, 6); break;
        case UiCommandType::probeLaunch:      valid = valid && square (c.x, c.y) <= 16.0f && square (c.x2, c.y2) <= 12.251f; break;
        case UiCommandType::roomLaunch:
            valid = valid && square (c.x, c.y) < 0.6084f && square (c.x2, c.y2) > 0.99f && square (c.x2, c.y2) < 1.01f;
            break;
        case UiCommandType::paintSpin:
            valid = valid && within (c.code, 0, 1) && c.x >= 0.0f && c.x < 28.0f && c.y >= 0.0f && c.y < 28.0f;
            break;
        case UiCommandType::tracer:           valid = valid && ElectricRoom::isInsideBench ({ c.x, c.y }) && square (c.x2, c.y2) <= 16.001f; break;
        default: break;
    }
    io.check (valid);
}

// Only what the recorder keeps (notes and the two all-notes controllers) with 7-bit data: a replay
// sends these on as they are.
template <class Io, RecordOf<TakeMidiEvent> M>
void describe (Io& io, M& m)
{
    io.int32 (m.offset);
    io.uint8 (m.status, m.data1, m.data2);
    const std::uint8_t bytes[3] { m.status, m.data1, m.data2 };
    io.check (m.offset >= 0 && m.data1 < 128 && m.data2 < 128 && isTakeMidiEvent (bytes, 3));
}

template <class Io, RecordOf<AutomationPoint> P>
void describe (Io& io, P& p)
{
    io.int32 (p.offset);
    io.uint16 (p.index);
    io.clamped (0.0f, 1.0f, p.value);
    io.flags (p.ramp);
    io.check (p.offset >= 0);
}

//==============================================================================
// The counts that open a body; the writer takes them from the blocks it writes.
struct TakeBodyCounts
{
    std::int64_t blocks = 0, changes = 0, commands = 0, midi = 0, points = 0, length = 0;

    bool withinLimits() const noexcept
    {
        const auto limit = [] (std::size_t n) { return (std::int64_t) n; };
        return within<std::int64_t> (blocks, 1, limit (TakeLimits::blocks)) && changes <= limit (TakeLimits::changes)
            && commands <= limit (TakeLimits::commands) && midi <= limit (TakeLimits::midi) && points <= limit (TakeLimits::points)
            && length >= 1;
    }
};

// What the first `blockCount` blocks of a take hold. The lists may run on past them (the block the
// audio thread is recording), so only the blocks are read, never the lists' sizes.
TakeBodyCounts countTakeBody (const Take& take, std::size_t blockCount) noexcept;

// Every MIDI event and automation point lies inside its block, and one parameter's points in a block
// never go back in time.
bool isTakeBodyConsistent (const Take& take, std::size_t blockCount, std::int64_t storedIds);

// The body of a take at the writer's version: the first `blockCount` blocks and the list items they
// index; storedIds is the number of parameter IDs the blob stores before it.
void writeTakeBody (StateWriter& writer, const Take& take, std::size_t blockCount, std::int64_t storedIds);

// Reads a body into a default take, resizing its lists to the stored counts; returns ok. A count or
// block that fails ends the read at once.
bool readTakeBody (StateReader& reader, Take& take, std::int64_t storedIds);

} // namespace kinetara
