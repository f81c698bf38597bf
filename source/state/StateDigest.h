#pragma once

#include "state/StateCodec.h"

#include <cstdint>
#include <string>

namespace kinetara
{
class Laboratory;

// A 64-bit FNV-1a digest of records, walked through their descriptions: the values are hashed, not
// the bytes, so padding never counts and two equal states always agree.
class StateDigest : public StateArchive<StateDigest>
{
public:
    static constexpr bool reading = false;

    template <class Record>
    void add (const Record& record) { describe (*this, record); }

    std::uint64_t result() const noexcept { return hash; }

private:
    friend class StateArchive<StateDigest>;

    void value (float v) noexcept;
    void value (double v) noexcept;
    void value (bool v) noexcept { mix ((std::uint64_t) (v ? 1 : 0), 1); }
    void flag (std::uint8_t v) noexcept { mix (v != 0 ? 1 : 0, 1); }
    void eventKind (std::int64_t v) noexcept { mix ((std::uint64_t) v, 8); }

    template <class Int>
    void integer (Int v, std::int64_t, std::int64_t) noexcept { mix ((std::uint64_t) (std::int64_t) v, 8); }

    void mix (std::uint64_t bits, int bytes) noexcept;

    std::uint64_t hash = 0xcbf29ce484222325ull;
};

// The laboratory's digest: the parameters and state of the active room and of every room that left
// its defaults, the rooms' shared clocks and the active room. A room still at its defaults adds
// nothing, so a run's digest stays the same as rooms join the table.
std::uint64_t laboratoryDigest (const Laboratory& lab);

// Sixteen lowercase hex digits.
std::string digestText (std::uint64_t digest);
} // namespace kinetara
