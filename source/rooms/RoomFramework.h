#pragma once

#include "core/EventKind.h"
#include "core/RecordOf.h"
#include "core/SoundEvent.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace kinetara
{
// What every room shares: the batches its roles fill, the event builder, the random generator of
// the stochastic rooms and a few geometric helpers. A room is a unit of its own (a class with
// nested `Parameters` and `State` records and static roles); the room table lists the built ones.

// An action that may report nothing: the event counts only when engaged.
struct OptionalEvent
{
    SoundEvent event {};
    bool engaged = false;
};

// Appends while there is room; a full batch drops the event silently.
template <int Capacity>
inline void append (SoundEventBatch<Capacity>& batch, const SoundEvent& event) noexcept
{
    batch.push (event);
}

template <int Capacity>
inline void append (SoundEventBatch<Capacity>& batch, const OptionalEvent& optional) noexcept
{
    if (optional.engaged)
        batch.push (optional.event);
}

// The events of `from` in order, as many as fit.
template <int Capacity, int FromCapacity>
inline void appendAll (SoundEventBatch<Capacity>& batch, const SoundEventBatch<FromCapacity>& from) noexcept
{
    for (int i = 0; i < from.count && ! batch.full(); ++i)
        batch.push (from.events[(std::size_t) i]);
}

// The event builder: kind, position, energy and note into a default event; the first companion
// magnitude is the square root of the energy.
inline SoundEvent makeRoomEvent (EventKind kind, float x, float y, float energy, int note) noexcept
{
    SoundEvent e;
    e.kind = kindNumber (kind);
    e.x = x;
    e.y = y;
    e.energy = energy;
    e.speed = std::sqrt (std::fmax (energy, 0.0f));
    e.note = note;
    return e;
}

// xorshift32 (13, 17, 5). A stream never holds 0: the generator would stay there.
inline std::uint32_t xorshift32 (std::uint32_t& state) noexcept
{
    std::uint32_t x = state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state = x;
    return x;
}

// Uniform in the open interval (0, 1): never 0, so its logarithm is finite.
inline double uniformOpen (std::uint32_t& state) noexcept
{
    return ((double) xorshift32 (state) + 0.5) * 0x1p-32;
}

struct RoomPoint
{
    double x = 0.0;
    double y = 0.0;
};

// A zero vector has no direction; it is taken to point along x.
inline RoomPoint unitVector (double x, double y) noexcept
{
    const double length = std::sqrt (x * x + y * y);
    return length > 0.0 ? RoomPoint { x / length, y / length } : RoomPoint { 1.0, 0.0 };
}

inline RoomPoint direction (double angle) noexcept { return { std::cos (angle), std::sin (angle) }; }

// In [0, 1) also for negative phases.
inline double fractionalPart (double phase) noexcept { return phase - std::floor (phase); }

// Whether an unwrapped phase moving from `previous` to `current` passes the gate phase or one of
// its whole-turn copies, in either direction.
inline bool crossesPhaseGate (double previous, double current, double gate) noexcept
{
    if (previous <= current)
        return std::floor (current - gate) > std::floor (previous - gate);
    return std::ceil (current - gate) < std::ceil (previous - gate);
}

inline bool crossedUpward (double previous, double current, double level) noexcept
{
    return previous < level && current >= level;
}

//==============================================================================
// A room whose running state is too large for `RoomStates` declares it as `Room::Heap`: the
// laboratory allocates one block for it at construction, keeps it for its life, and frees the
// blocks in reverse room order (the slots are bases of PerRoom, built in list order).
// The block carries `bool valid`: a scene restore that did not keep the block clears it, and the
// room rebuilds or restarts before it next runs.
template <class Room>
concept HasHeapBlock = requires { typename Room::Heap; };

// What a room's roles run on: its heap block when it has one, else its `State`.
template <class Room>
struct RunningStateOf { using type = typename Room::State; };

template <HasHeapBlock Room>
struct RunningStateOf<Room> { using type = typename Room::Heap; };

template <class Room>
using RunningState = typename RunningStateOf<Room>::type;

// A heap room keeps nothing in `RoomStates`.
struct NoRoomState {};

template <class Io, RecordOf<NoRoomState> S>
void describe (Io&, S&) {}

// What a room's roles reach of the laboratory: its own records and the shared room clock.
template <class Room>
struct RoomRefs
{
    typename Room::Parameters& parameters;
    RunningState<Room>& state;
    double& sharedAccumulator;   // fractions of a 1/360 s tick; a room's action that starts a run zeroes it
};

// An editor command for the active room: its code, point and payload point, the run switch and
// the root note.
struct RoomCommand
{
    int code = 0;
    float x = 0.0f, y = 0.0f;
    float x2 = 0.0f, y2 = 0.0f;
    bool running = false;
    int root = 0;
};

// What the binding tells a room each control step: whether the room just became active, whether
// a restored state must be kept (no restart, no clearing), and whether an expensive rebuild is
// allowed now (granted on entry, on a reset and 60 times a second; used up by this call).
struct BindingCall
{
    bool entered = false;
    bool keepState = false;
    bool rebuildPermit = false;
};

// What a room on a clock of its own receives every sample (its `tickSample` role): one sample
// period, the host's transport at this sample, the root note and the time scale.
struct RoomSampleTick
{
    double dt = 1.0 / 48000.0;
    double beats = 0.0;              // host position in quarter notes
    double beatsPerSample = 0.0;     // 0 while the host is stopped or its tempo is unusable
    double beatsPerBar = 4.0;
    double barStart = 0.0;           // quarter notes
    double barCount = 0.0;
    int root = 0;
    float timeScale = 1.0f;

    bool hostRunning() const noexcept { return beatsPerSample > 0.0; }
};

// How the room clock advances a room: ticks of 1/360 s from the shared accumulator, a clock of the
// room's own, or not at all (the audio-rate rooms run in the render).
enum class RoomClock
{
    shared,
    own,
    audioRate
};

// Where a room's events may lie, in room units.
struct RoomBounds
{
    float minX = 0.0f, maxX = 0.0f;
    float minY = 0.0f, maxY = 0.0f;

    bool contains (float x, float y) const noexcept { return x >= minX && x <= maxX && y >= minY && y <= maxY; }
};

//==============================================================================
// The built rooms as a type list, and one record per room laid out in list order.
template <class... Rooms>
struct RoomList
{
    static constexpr int size = (int) sizeof...(Rooms);
};

template <class List, class Visit>
struct RoomVisitor;

template <class... Rooms, class Visit>
struct RoomVisitor<RoomList<Rooms...>, Visit>
{
    static void each (Visit& visit) { (visit (std::type_identity<Rooms> {}), ...); }
};

// Calls visit (std::type_identity<Room>{}) for every room of the list, in order.
template <class List, class Visit>
void forEachRoom (Visit&& visit)
{
    RoomVisitor<List, std::remove_reference_t<Visit>>::each (visit);
}

// One Slot<Room> per room of the list, as bases in list order; of<Room>() reaches a room's slot.
template <template <class> class Slot, class List>
struct PerRoom;

template <template <class> class Slot, class... Rooms>
struct PerRoom<Slot, RoomList<Rooms...>> : Slot<Rooms>...
{
    template <class Room> Slot<Room>& of() noexcept { return *this; }
    template <class Room> const Slot<Room>& of() const noexcept { return *this; }
};

template <class Room>
struct HeapSlot {};

template <HasHeapBlock Room>
struct HeapSlot<Room>
{
    std::unique_ptr<typename Room::Heap> block = std::make_unique<typename Room::Heap>();
};

} // namespace kinetara
