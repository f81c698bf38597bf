#include "rooms/Laboratory.h"

#include "parameters/RoomSelection.h"

#include <array>

namespace kinetara
{
namespace
{
    // Each role of a room's row, present when the room's unit has it.
    template <class Room>
    struct RowOf
    {
        static bool bind (Laboratory& lab, const RoomParameterSource& source, BindingCall call) noexcept
        {
            // Fields a description leaves out keep their values.
            auto next = lab.parameters<Room>();
            RoomParameterReader reader (source);
            reader.record (next, stateFormatVersion);
            bool restart = false;
            if constexpr (requires { Room::bind (roomRefs<Room> (lab), next, call); })
                restart = Room::bind (roomRefs<Room> (lab), next, call);
            lab.parameters<Room>() = next;
            return restart;
        }

        static constexpr bool tickTakesTimeScale = requires (RunningState<Room>& s, const typename Room::Parameters& p) {
            Room::tick (s, p, 0.0f, 0, 1.0f);
        };

        static EventBatch tick (Laboratory& lab, float dt, int root, float timeScale) noexcept
        {
            if constexpr (tickTakesTimeScale)
                return Room::tick (lab.template running<Room>(), lab.parameters<Room>(), dt, root, timeScale);
            else
                return Room::tick (lab.template running<Room>(), lab.parameters<Room>(), dt, root);
        }

        static void tickSample (Laboratory& lab, const RoomSampleTick& sample, EventBatch& out) noexcept
        {
            appendAll (out, Room::tickSample (lab.template running<Room>(), lab.parameters<Room>(), sample));
        }

        static void restart (Laboratory& lab) noexcept
        {
            if constexpr (Room::clock == RoomClock::shared)
                lab.states().sharedAccumulator = 0.0;
            Room::restart (roomRefs<Room> (lab));
        }

        static void note (Laboratory& lab, int note, float velocity, int root, ShortEventBatch& out) noexcept
        {
            Room::onNote (roomRefs<Room> (lab), note, velocity, root, out);
        }

        static void command (Laboratory& lab, const RoomCommand& command, ShortEventBatch& out) noexcept
        {
            Room::onCommand (roomRefs<Room> (lab), command, out);
        }

        static void fillSection (const Laboratory& lab, LabModel& model) noexcept
        {
            auto& section = model.section<Room>();
            section.parameters = lab.parameters<Room>();
            section.state = lab.template running<Room>();
            if constexpr (requires { Room::display (section.parameters, section.state, section.view); })
                Room::display (section.parameters, section.state, section.view);
        }

        static void resetSection (LabModel& model, const LabModel& defaults) noexcept
        {
            model.section<Room>() = defaults.section<Room>();
        }

        static constexpr RoomRow row()
        {
            RoomRow r;
            r.room = Room::index;
            r.built = true;
            r.clock = Room::clock;
            r.kinds = { kindNumber (Room::firstKind), kindNumber (Room::lastKind) };
            r.bounds = Room::bounds;
            r.commandCodes = Room::commandCodes;
            r.parameters = param::roomParameters[(size_t) Room::index];
            r.bind = &RowOf::bind;
            r.fillSection = &RowOf::fillSection;
            r.resetSection = &RowOf::resetSection;
            if constexpr (tickTakesTimeScale || requires { Room::tick (std::declval<RunningState<Room>&>(), std::declval<const typename Room::Parameters&>(), 0.0f, 0); })
                r.tick = &RowOf::tick;
            if constexpr (requires { Room::tickSample (std::declval<RunningState<Room>&>(), std::declval<const typename Room::Parameters&>(), RoomSampleTick {}); })
                r.tickSample = &RowOf::tickSample;
            if constexpr (requires { Room::restart (std::declval<RoomRefs<Room>>()); })
                r.restart = &RowOf::restart;
            if constexpr (requires { &Room::onNote; })
                r.note = &RowOf::note;
            if constexpr (requires { &Room::onCommand; })
                r.command = &RowOf::command;
            return r;
        }
    };

    template <class... Rooms>
    constexpr std::array<RoomRow, roomCount> makeTable (RoomList<Rooms...>)
    {
        std::array<RoomRow, roomCount> rows {};
        for (int i = 0; i < roomCount; ++i)
            rows[(size_t) i].room = i;
        ((rows[(size_t) Rooms::index] = RowOf<Rooms>::row()), ...);
        return rows;
    }

    constexpr auto roomTable = makeTable (BuiltRooms {});
    constexpr RoomRow silentRow {};

    // Counters a room keeps across a reset of all rooms (`keepAcrossReset (before, after)`).
    template <class Room>
    concept KeepsAcrossReset = requires (const typename Room::State& before, typename Room::State& after) {
        Room::keepAcrossReset (before, after);
    };

    struct NothingKept {};

    template <class Room>
    struct KeptSlot
    {
        [[no_unique_address]] std::conditional_t<KeepsAcrossReset<Room>, typename Room::State, NothingKept> state {};
    };
} // namespace

const RoomRow& roomRow (int room) noexcept
{
    return room >= 0 && room < roomCount ? roomTable[(size_t) room] : silentRow;
}

Laboratory::Laboratory()
    : defaultRoomStates (std::make_unique<const RoomStates>()),
      defaultLabModel (std::make_unique<const LabModel>())
{
}

Laboratory::~Laboratory() = default;

bool Laboratory::bindActiveRoom (const RoomParameterSource& source, BindingCall call) noexcept
{
    const auto& row = roomRow (activeRoomIndex);
    return row.bind != nullptr && row.bind (*this, source, call);
}

EventBatch Laboratory::tickActiveRoom (float dt, int root, float timeScale) noexcept
{
    const auto& row = roomRow (activeRoomIndex);
    return row.tick != nullptr ? row.tick (*this, dt, root, timeScale) : EventBatch {};
}

void Laboratory::tickActiveRoomSample (const RoomSampleTick& sample, EventBatch& out) noexcept
{
    if (const auto& row = roomRow (activeRoomIndex); row.tickSample != nullptr)
        row.tickSample (*this, sample, out);
}

void Laboratory::resetAll() noexcept
{
    PerRoom<KeptSlot, BuiltRooms> kept;
    forEachRoom<BuiltRooms> ([&] (auto room) {
        using Room = typename decltype (room)::type;
        if constexpr (KeepsAcrossReset<Room>)
            kept.of<Room>().state = roomStates.of<Room>();
    });

    roomStates = *defaultRoomStates;

    forEachRoom<BuiltRooms> ([&] (auto room) {
        using Room = typename decltype (room)::type;
        if constexpr (KeepsAcrossReset<Room>)
            Room::keepAcrossReset (kept.of<Room>().state, roomStates.of<Room>());
    });
    restartActiveRoom();
}

void Laboratory::restartActiveRoom() noexcept
{
    if (const auto& row = roomRow (activeRoomIndex); row.restart != nullptr)
        row.restart (*this);
}

ShortEventBatch Laboratory::handleNote (int note, float velocity, int root) noexcept
{
    ShortEventBatch batch;
    if (const auto& row = roomRow (activeRoomIndex); row.note != nullptr)
        row.note (*this, note, velocity, root, batch);
    return batch;
}

ShortEventBatch Laboratory::handleCommand (const RoomCommand& command) noexcept
{
    ShortEventBatch batch;
    if (command.code == 1)
        resetAll();
    else if (const auto& row = roomRow (activeRoomIndex); row.command != nullptr)
        row.command (*this, command, batch);
    return batch;
}

void Laboratory::fillLabModel (LabModel& model) const noexcept
{
    if (model.room != activeRoomIndex)
        if (const auto& previous = roomRow (model.room); previous.resetSection != nullptr)
            previous.resetSection (model, *defaultLabModel);

    model.room = activeRoomIndex;
    if (const auto& row = roomRow (activeRoomIndex); row.fillSection != nullptr)
        row.fillSection (*this, model);
}
} // namespace kinetara
