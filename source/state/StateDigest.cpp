#include "state/StateDigest.h"

#include "rooms/Laboratory.h"

#include <bit>
#include <cstdio>

namespace kinetara
{
void StateDigest::value (float v) noexcept { mix (std::bit_cast<std::uint32_t> (v), 4); }
void StateDigest::value (double v) noexcept { mix (std::bit_cast<std::uint64_t> (v), 8); }

void StateDigest::mix (std::uint64_t bits, int bytes) noexcept
{
    for (int i = 0; i < bytes; ++i)
    {
        hash ^= (bits >> (8 * i)) & 0xffu;
        hash *= 0x100000001b3ull;
    }
}

std::uint64_t laboratoryDigest (const Laboratory& lab)
{
    StateDigest digest;
    forEachRoom<BuiltRooms> ([&] (auto room) { digest.add (lab.parameters<typename decltype (room)::type>()); });
    digest.add (lab.states());
    std::int32_t active = lab.activeRoom();
    digest.int32 (active);
    return digest.result();
}

std::string digestText (std::uint64_t digest)
{
    char text[17];
    std::snprintf (text, sizeof (text), "%016llx", (unsigned long long) digest);
    return text;
}
} // namespace kinetara
