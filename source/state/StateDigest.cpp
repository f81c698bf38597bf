/*
 * Reduces a laboratory to one 64-bit number by feeding record values, in a fixed order, through a
 * byte-wise hash. The typed value overloads turn each number into bits for mix, which updates the
 * running hash. laboratoryDigest picks the rooms that take part by comparing separate digests of
 * their records with those of defaults. Any change to the order of the walks changes the result.
 */
#include "state/StateDigest.h"

#include "rooms/Laboratory.h"

#include <bit>
#include <cstdio>

namespace kinetara
{
void StateDigest::value (float v) noexcept { mix (std::bit_cast<std::uint32_t> (v), 4); }
void StateDigest::value (double v) noexcept { mix (std::bit_cast<std::uint64_t> (v), 8); }

// Bytes are taken from the low end by shifting, so the result does not depend on the machine's
// byte order.
void StateDigest::mix (std::uint64_t bits, int bytes) noexcept
{
    for (int i = 0; i < bytes; ++i)
    {
        hash ^= (bits >> (8 * i)) & 0xffu;
        hash *= 0x100000001b3ull;
    }
}

namespace
{
    template <class Record>
    std::uint64_t digestOf (const Record& record)
    {
        StateDigest digest;
        digest.add (record);
        return digest.result();
    }

    // The active room, and any room whose records left their defaults.
    template <class Room>
    bool counts (const Laboratory& lab)
    {
        // The cheap index test comes first, so the active room needs no digests.
        return lab.activeRoom() == Room::index
            || digestOf (lab.parameters<Room>()) != digestOf (typename Room::Parameters {})
            || digestOf (lab.states().of<Room>()) != digestOf (lab.defaultStates().of<Room>())
            || digestOf (lab.running<Room>()) != digestOf (RunningState<Room> {});
    }
} // namespace

std::uint64_t laboratoryDigest (const Laboratory& lab)
{
    // In the order of the records: the parameters, the shared clocks, the states, the active room.
    StateDigest digest;
    forEachRoom<BuiltRooms> ([&] (auto room) {
        using Room = typename decltype (room)::type;
        if (counts<Room> (lab))
            digest.add (lab.parameters<Room>());
    });
    const auto& states = lab.states();
    // The shared clocks are added whichever rooms count.
    digest (states.sharedAccumulator, states.displayClock);
    forEachRoom<BuiltRooms> ([&] (auto room) {
        using Room = typename decltype (room)::type;
        if (counts<Room> (lab))
            digest.add (lab.running<Room>());
    });
    std::int32_t active = lab.activeRoom();
    digest.int32 (active);
    return digest.result();
}

std::string digestText (std::uint64_t digest)
{
    // Sixteen digits and the closing zero; short values are padded, so 0x2a ends in 2a after
    // fourteen zeros.
    char text[17];
    std::snprintf (text, sizeof (text), "%016llx", (unsigned long long) digest);
    return text;
}
} // namespace kinetara
