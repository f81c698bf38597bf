#pragma once

#include "rooms/LabModel.h"
#include "rooms/RoomBinding.h"
#include "rooms/RoomStates.h"
#include "rooms/RoomTable.h"

#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>

namespace kinetara
{
template <class Room>
struct RoomParameterSlot
{
    typename Room::Parameters parameters {};
};

class Laboratory;

// What the laboratory carries between ticks apart from the rooms' heap blocks: every built room's
// parameter record and running state, and the active room. Trivially copyable.
struct LaboratoryState
{
    PerRoom<RoomParameterSlot, BuiltRooms> parameterRecords {};
    RoomStates roomStates {};
    std::int32_t activeRoomIndex = 0;
};

// The first and last event kind a room owns.
struct RoomKinds
{
    int first = 0;
    int last = -1;
};

// One row of the room dispatch table: a built room's roles and its fixed data, all following from
// the room's unit. A room without a row has a silent one: no roles, nothing ticks, sounds or shows.
struct RoomRow
{
    int room = -1;
    bool built = false;
    RoomClock clock = RoomClock::shared;
    RoomKinds kinds {};
    RoomBounds bounds {};
    std::span<const int> commandCodes {};           // besides 1 (reset all) and 2 (end of a drag)
    std::span<const ParameterIndex> parameters {};  // the room's own, in its record's field order

    // Reads the room's parameters into its record and tells the room what changed; true asks for
    // a restart.
    bool (*bind) (Laboratory&, const RoomParameterSource&, BindingCall) noexcept = nullptr;
    EventBatch (*tick) (Laboratory&, float dt, int root, float timeScale) noexcept = nullptr;
    // Rooms on a clock of their own: one call per sample, appending what the room plays to `out`.
    void (*tickSample) (Laboratory&, const RoomSampleTick&, EventBatch& out) noexcept = nullptr;
    void (*restart) (Laboratory&) noexcept = nullptr;
    void (*note) (Laboratory&, int note, float velocity, int root, ShortEventBatch&) noexcept = nullptr;
    void (*command) (Laboratory&, const RoomCommand&, ShortEventBatch&) noexcept = nullptr;
    void (*fillSection) (const Laboratory&, LabModel&) noexcept = nullptr;
    void (*resetSection) (LabModel&, const LabModel& defaults) noexcept = nullptr;
};

// The row of room 0..43; a silent row for a room without one or outside the range.
const RoomRow& roomRow (int room) noexcept;

// The experiment engine: every built room's parameter record and running state, and the active
// room. Touched only on the audio thread; the editor sees it through the published LabModel.
// The hubs (reset, restart, notes and commands) and the room clock reach the active room through
// its row of the dispatch table.
class Laboratory : private LaboratoryState
{
public:
    // Allocates the heap blocks of the rooms that declare one, the default records that resets
    // copy and the display model's defaults.
    Laboratory();
    ~Laboratory();
    Laboratory (const Laboratory&) = delete;
    Laboratory& operator= (const Laboratory&) = delete;

    int activeRoom() const noexcept { return activeRoomIndex; }
    // Only the room binding chooses the room (0..43).
    void setActiveRoom (int room) noexcept { activeRoomIndex = room; }

    template <class Room> typename Room::Parameters& parameters() noexcept { return parameterRecords.of<Room>().parameters; }
    template <class Room> const typename Room::Parameters& parameters() const noexcept { return parameterRecords.of<Room>().parameters; }

    RoomStates& states() noexcept { return roomStates; }
    const RoomStates& states() const noexcept { return roomStates; }

    template <HasHeapBlock Room> typename Room::Heap& heap() noexcept { return *heapBlocks.of<Room>().block; }
    template <HasHeapBlock Room> const typename Room::Heap& heap() const noexcept { return *heapBlocks.of<Room>().block; }

    // What the room's roles run on: its heap block or its state.
    template <class Room> RunningState<Room>& running() noexcept
    {
        if constexpr (HasHeapBlock<Room>) return heap<Room>(); else return roomStates.of<Room>();
    }
    template <class Room> const RunningState<Room>& running() const noexcept
    {
        if constexpr (HasHeapBlock<Room>) return heap<Room>(); else return roomStates.of<Room>();
    }

    // The active room's parameters into its record through its row; true when the row asks for a
    // restart.
    bool bindActiveRoom (const RoomParameterSource& source, BindingCall call) noexcept;

    // One tick of the active room (silent for a room without a tick); the time scale reaches the
    // rooms whose tick asks for it.
    EventBatch tickActiveRoom (float dt, int root, float timeScale = 1.0f) noexcept;
    // One sample of an active room on a clock of its own; appends its events to `out`.
    void tickActiveRoomSample (const RoomSampleTick& sample, EventBatch& out) noexcept;

    // Every room's running state back to its defaults (counters a room keeps survive), then the
    // active room's restart.
    void resetAll() noexcept;
    void restartActiveRoom() noexcept;

    // A MIDI note and an editor command for the active room; code 1 resets all rooms.
    ShortEventBatch handleNote (int note, float velocity, int root) noexcept;
    ShortEventBatch handleCommand (const RoomCommand& command) noexcept;

    // Fills the display model in place: the section filled last (the model's room) returns to its
    // defaults, then the active room's section takes its live records. A model is far too large to
    // build on the audio thread's stack.
    void fillLabModel (LabModel& model) const noexcept;

    // Scene snapshots of the records; the heap blocks are copied by their rooms' own rules.
    const LaboratoryState& state() const noexcept { return *this; }
    void restore (const LaboratoryState& s) noexcept { static_cast<LaboratoryState&> (*this) = s; }

    const LabModel& defaultModel() const noexcept { return *defaultLabModel; }
    const RoomStates& defaultStates() const noexcept { return *defaultRoomStates; }

private:
    PerRoom<HeapSlot, BuiltRooms> heapBlocks;
    std::unique_ptr<const RoomStates> defaultRoomStates;
    std::unique_ptr<const LabModel> defaultLabModel;
};

static_assert (std::is_trivially_copyable_v<LaboratoryState>);

template <class Room>
RoomRefs<Room> roomRefs (Laboratory& lab) noexcept
{
    return { lab.parameters<Room>(), lab.template running<Room>(), lab.states().sharedAccumulator };
}
} // namespace kinetara
