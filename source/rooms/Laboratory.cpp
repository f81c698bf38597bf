/*
 * Turns the compile-time list of built rooms into a constant table of function pointers and sends
 * the laboratory's work through the active room's row. RowOf tests which static functions a room
 * type offers and adapts their differing signatures to the row's uniform ones; a role the room
 * lacks stays a null pointer, which the callers here test first. Binding, ticks and notes go to
 * that one row, while resets, commands and shared views also walk the list of rooms. Binding
 * merely reports that a restart is wanted, and running it is left to the caller.
 */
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
        // The room compares two records: roomRefs still reaches the old one while next holds the
        // values just read, so the store has to follow the call. Stored first, LorenzRoom::bind
        // would compare the new separation with itself and miss the change.
        static bool bind (Laboratory& lab, const RoomParameterSource& source, BindingCall call) noexcept
        {
            // Fields a description leaves out keep their values.
            auto next = lab.parameters<Room>();
            RoomParameterReader reader (source);
            reader.record (next, stateFormatVersion);
            bool restart = false;
            if constexpr (requires { Room::bind (roomRefs<Room> (lab), next, call, source); })
                restart = Room::bind (roomRefs<Room> (lab), next, call, source);
            else if constexpr (requires { Room::bind (roomRefs<Room> (lab), next, call); })
                restart = Room::bind (roomRefs<Room> (lab), next, call);
            else if constexpr (requires { Room::bind (roomRefs<Room> (lab), lab.template heap<Room>(), next, call); })
                restart = Room::bind (roomRefs<Room> (lab), lab.template heap<Room>(), next, call);
            lab.parameters<Room>() = next;
            return restart;
        }

        // Asks whether the call compiles with a fifth, float argument. LorenzRoom::tick takes
        // four, so this is false for it and its ticks run without the time scale.
        static constexpr bool tickTakesTimeScale = requires (typename Room::State& s, const typename Room::Parameters& p) {
            Room::tick (s, p, 0.0f, 0, 1.0f);
        };

        // A room whose tick reaches its heap block takes all its records.
        static constexpr bool tickTakesRefs = requires (RoomRefs<Room> refs) { Room::tick (refs, 0.0f, 0); };

        static EventBatch tick (Laboratory& lab, float dt, int root, float timeScale) noexcept
        {
            if constexpr (tickTakesRefs)
                return Room::tick (roomRefs<Room> (lab), dt, root);
            else if constexpr (tickTakesTimeScale)
                return Room::tick (lab.states().of<Room>(), lab.parameters<Room>(), dt, root, timeScale);
            else
                return widened (Room::tick (lab.states().of<Room>(), lab.parameters<Room>(), dt, root));
        }

        // A room whose tick reports few events fills a short batch; the clock routes the same
        // events in the same order.
        static EventBatch widened (const EventBatch& batch) noexcept { return batch; }
        static EventBatch widened (const ShortEventBatch& batch) noexcept
        {
            EventBatch wide;
            appendAll (wide, batch);
            return wide;
        }

        // A room with a heap block plays straight from it.
        static void tickSample (Laboratory& lab, const RoomSampleTick& sample, EventBatch& out) noexcept
        {
            // Two of the forms append to out themselves; the last returns a batch of its own,
            // which is merged here so that the row keeps one signature.
            if constexpr (HasHeapBlock<Room>)
                Room::tickSample (roomRefs<Room> (lab), lab.template heap<Room>(), sample, out);
            else if constexpr (requires { Room::tickSample (lab.states().of<Room>(), lab.parameters<Room>(), sample, out); })
                Room::tickSample (lab.states().of<Room>(), lab.parameters<Room>(), sample, out);
            else
                appendAll (out, Room::tickSample (lab.states().of<Room>(), lab.parameters<Room>(), sample));
        }

        // A room that only declares the rate of its own clock ticks through its tick role: its
        // accumulator gains one sample at that rate, and a whole tick, once reached, runs (at most
        // one per sample).
        static void ownClockSample (Laboratory& lab, const RoomSampleTick& sample, EventBatch& out) noexcept
        {
            auto refs = roomRefs<Room> (lab);
            double& accumulator = Room::ownAccumulator (refs);
            // With a rate of 360 and a sample of 1/48000 s each call adds 0.0075, so starting from
            // zero the 134th sample reaches 1.005 and ticks.
            accumulator += Room::tickRate (refs.parameters, sample.timeScale) * sample.dt;
            // Negated so that a sum that is not a number also returns without a tick.
            if (! (accumulator >= 1.0))
                return;
            // Subtracting one instead of clearing keeps the remainder (0.005 in the case above),
            // so the average rate stays exact. When more than one tick is due, the rest waits for
            // later samples.
            accumulator -= 1.0;
            // The tick's own dt is fixed at 1/360 s; the room's rate changes how often it ticks,
            // not how far one tick advances.
            appendAll (out, tick (lab, (float) (1.0 / 360.0), sample.root, sample.timeScale));
        }

        static void restart (Laboratory& lab) noexcept
        {
            // The accumulator is shared by the rooms on the shared clock, so a fraction left in it
            // would shift the first tick after a restart. A room on another clock leaves it alone.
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
            section.state = lab.states().of<Room>();
            if constexpr (ShowsHeap<Room>)
                section.heap = lab.heap<Room>();
            // The view is derived from the copies made just above, so it agrees with the records
            // published beside it. The last form reads the live heap block instead.
            if constexpr (requires { Room::display (section.parameters, section.state, section.heap, section.view); })
                Room::display (section.parameters, section.state, section.heap, section.view);
            else if constexpr (requires { Room::display (section.parameters, section.state, section.view); })
                Room::display (section.parameters, section.state, section.view);
            else if constexpr (requires { Room::display (section.parameters, section.state, lab.template heap<Room>(), section.view); })
                Room::display (section.parameters, section.state, lab.template heap<Room>(), section.view);
        }

        static void resetSection (LabModel& model, const LabModel& defaults) noexcept
        {
            model.section<Room>() = defaults.section<Room>();
        }

        // Evaluated at compile time for the constant table. The requires tests guard the
        // assignments because naming a wrapper instantiates its body, which would not compile for
        // a room without that role.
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
            if constexpr (tickTakesRefs || tickTakesTimeScale || requires { Room::tick (std::declval<typename Room::State&>(), std::declval<const typename Room::Parameters&>(), 0.0f, 0); })
                r.tick = &RowOf::tick;
            // A sample tick of the room's own wins over ownClockSample, which is chosen just for
            // rooms that offer a rate and an accumulator but no tickSample.
            if constexpr (requires { Room::tickSample (std::declval<typename Room::State&>(), std::declval<const typename Room::Parameters&>(), RoomSampleTick {}); }
                          || requires (EventBatch& out) { Room::tickSample (std::declval<RoomRefs<Room>>(), std::declval<typename Room::Heap&>(), RoomSampleTick {}, out); }
                          || requires (EventBatch& out) { Room::tickSample (std::declval<typename Room::State&>(), std::declval<const typename Room::Parameters&>(), RoomSampleTick {}, out); })
                r.tickSample = &RowOf::tickSample;
            else if constexpr (requires (RoomRefs<Room> refs) { Room::tickRate (refs.parameters, 1.0f); Room::ownAccumulator (refs); })
                r.tickSample = &RowOf::ownClockSample;
            if constexpr (requires { Room::restart (std::declval<RoomRefs<Room>>()); })
                r.restart = &RowOf::restart;
            // Tests the name and not the arguments: an onNote with the wrong parameters fails to
            // compile inside the wrapper instead of quietly leaving the role empty. The same goes
            // for onCommand.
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
        // Rows are numbered first, so a room that is not built still knows its index while its
        // roles stay null. The fold then overwrites the built ones; if two rooms had the same
        // index, the later in the list would win.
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
        // A room that keeps nothing holds an empty struct here, so the copy resetAll puts on the
        // stack carries full states just for the rooms that need them.
        [[no_unique_address]] std::conditional_t<KeepsAcrossReset<Room>, typename Room::State, NothingKept> state {};
    };
} // namespace

const RoomRow& roomRow (int room) noexcept
{
    // Both results have static lifetime, so the reference may be held. Room -1 or roomCount gets
    // silentRow, whose room is -1, unlike an unbuilt room inside the range.
    return room >= 0 && room < roomCount ? roomTable[(size_t) room] : silentRow;
}

Laboratory::Laboratory()
    : defaultRoomStates (std::make_unique<const RoomStates>()),
      defaultLabModel (std::make_unique<const LabModel>())
{
    // What a room derives from its default parameters into its heap block, before any tick needs it.
    forEachRoom<BuiltRooms> ([this] (auto room) {
        using Room = typename decltype (room)::type;
        // The parameter records and heap blocks are constructed before this body runs, so prepare
        // can use both.
        if constexpr (requires (RoomRefs<Room> refs) { Room::prepare (refs); })
            Room::prepare (roomRefs<Room> (*this));
    });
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
    // The old states must be saved before the defaults overwrite them. Take LorenzRoom after 5
    // restarts: the defaults set its count to 0, keepAcrossReset puts back 5, and the restart
    // below makes it 6. Restarting before the counters return would lose that step.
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
    // The default states know nothing of the current parameters, which a reset leaves as they are.
    // With a separation of 0.5, LorenzRoom's b goes from the default 1.01 to 1.5 here.
    restartActiveRoom();

    // Runs last, so the active room's hook sees the restarted state.
    forEachRoom<BuiltRooms> ([&] (auto room) {
        using Room = typename decltype (room)::type;
        if constexpr (requires { Room::afterResetAll (roomRefs<Room> (*this)); })
            if (activeRoomIndex == Room::index)
                Room::afterResetAll (roomRefs<Room> (*this));
    });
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
    // Handled before any room is asked, so no room's command function sees code 1, and the batch
    // returned is empty.
    if (command.code == 1)
    {
        resetAll();
        return batch;
    }

    // A few codes reach a room whichever room is active (the end of a drag may arrive after the
    // room changed).
    forEachRoom<BuiltRooms> ([&] (auto room) {
        using Room = typename decltype (room)::type;
        // The batch is not passed on, so a room reached this way cannot add events to the result.
        if constexpr (requires { Room::onAnyRoomCommand (roomRefs<Room> (*this), command, activeRoomIndex); })
            Room::onAnyRoomCommand (roomRefs<Room> (*this), command, activeRoomIndex);
    });
    // The code is not compared with the row's commandCodes here; the room's own function decides
    // what to do with it.
    if (const auto& row = roomRow (activeRoomIndex); row.command != nullptr)
        row.command (*this, command, batch);
    return batch;
}

void Laboratory::fillLabModel (LabModel& model) const noexcept
{
    // model.room still names the section filled last time. Going from room 4 to room 7 resets
    // section 4 before 7 is filled; with the room unchanged the reset is skipped, since filling
    // overwrites the records anyway.
    if (model.room != activeRoomIndex)
        if (const auto& previous = roomRow (model.room); previous.resetSection != nullptr)
            previous.resetSection (model, *defaultLabModel);

    model.room = activeRoomIndex;
    if (const auto& row = roomRow (activeRoomIndex); row.fillSection != nullptr)
        row.fillSection (*this, model);

    // The rooms that share a view all fill it whenever one of them is active, and leave it at its
    // defaults otherwise.
    bool sharing = false;
    // A pass of its own, because the active room may come late in the list and the first sharing
    // room already needs the answer.
    forEachRoom<BuiltRooms> ([&] (auto room) {
        using Room = typename decltype (room)::type;
        if constexpr (SharesView<Room>)
            sharing = sharing || Room::index == activeRoomIndex;
    });
    forEachRoom<BuiltRooms> ([&] (auto room) {
        using Room = typename decltype (room)::type;
        if constexpr (SharesView<Room>)
        {
            auto& view = model.shared.template of<Room>().view;
            if (sharing)
                Room::fillSharedView (parameters<Room>(), roomStates.of<Room>(), view);
            else
                view = typename Room::SharedView {};
        }
    });
}
} // namespace kinetara
