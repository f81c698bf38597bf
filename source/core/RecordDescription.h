#pragma once

#include "core/RecordOf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ranges>
#include <span>
#include <type_traits>
#include <utility>

// What record descriptions are written with: the format version their gates compare with, the
// range checks, and the walk that the state codec, the state digest and the rooms' parameter
// reader share.
namespace kinetara
{
// The version every blob is written at. Readers accept older versions down to the floor of each blob.
inline constexpr int stateFormatVersion = 62;

template <class T>
constexpr bool within (T value, T min, T max) noexcept { return value >= min && value <= max; }

template <class Range, class T>
constexpr bool allWithin (const Range& values, T min, T max) noexcept
{
    return std::ranges::all_of (values, [=] (auto value) { return within<T> (value, min, max); });
}

// The first n items of an array, for a record that stores only the used part of it. Counts are checked
// before their lists; the clamp only keeps a missed check from reaching past the array.
template <class Array>
auto firstOf (Array& items, std::integral auto n)
{
    return std::span (items).first (static_cast<size_t> (std::clamp<std::int64_t> ((std::int64_t) n, 0, (std::int64_t) std::size (items))));
}

//==============================================================================
// Each stored record has one description, `template <class Io, RecordOf<R> T> void describe (Io&, T&)`, that
// lists its fields in stored order with their version gates and checks. StateWriter and StateReader walk
// it: the same description writes a blob and reads it back, so a writer refuses what its reader refuses.
//
// io (a, b, ...) stores floats, doubles, bools, described records and arrays or spans of them; the named
// calls store integers, each as 64 bits and accepted only in the range of the matching typed read.
// io.check fails the record; a walk stops listing items once something failed.
template <class Archive>
class StateArchive
{
public:
    bool ok = true;
    int version = stateFormatVersion;   // of the blob; descriptions read it for their gates

    // Ands the condition into ok; returns ok.
    bool check (bool condition) noexcept
    {
        ok = ok && condition;
        return ok;
    }

    // Sets the version and walks the record's description; returns ok.
    template <class Record>
    bool record (Record& item, int blobVersion)
    {
        version = blobVersion;
        describe (self(), item);
        return ok;
    }

    template <class... T> void operator() (T&&... items) { (each (items, [this] (auto& x) { field (x); }), ...); }

    template <class... T> void int8 (T&&... items)   { integers (-128, 127, items...); }
    template <class... T> void uint8 (T&&... items)  { integers (0, 255, items...); }
    template <class... T> void uint16 (T&&... items) { integers (0, 65535, items...); }
    template <class... T> void int32 (T&&... items)  { integers (std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), items...); }
    template <class... T> void uint32 (T&&... items) { integers (0, std::numeric_limits<std::uint32_t>::max(), items...); }
    template <class... T> void int64 (T&&... items)  { integers (std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), items...); }
    template <class... T> void count (T&&... items)  { integers (0, std::numeric_limits<std::int64_t>::max(), items...); }

    // Small enumerations (0..245) that the record then narrows.
    template <class... T> void kind (T&&... items)   { (each (items, [this] (auto& x) { self().eventKind (x); }), ...); }

    // Bytes used as booleans (0 or 1), stored as bools.
    template <class... T> void flags (T&&... items)  { (each (items, [this] (auto& x) { self().flag (x); }), ...); }

    // Live values that may drift just past their bounds (a phase reaching exactly 1 through rounding, a
    // counter one over): the writer stores them brought into range, the reader keeps the strict check,
    // so one drifted value never drops a whole blob from the save.
    //   kept:      the writer stores fix (value); the reader refuses unless valid (value)
    //   phase:     [0, 1), wrapped
    //   wrapped:   [0, period), wrapped
    //   clamped:   [lo, hi], clamped (integers too)
    //   magnitude: |value| <= limit, clamped
    template <class T, class Fix, class Valid>
    void kept (T& item, const Fix& fix, const Valid& valid)
    {
        keptBy (item, Rule<std::remove_cvref_t<T>, Fix, Valid> { fix, valid });
    }

    template <class... T> void phase (T&&... items) { (wrappedItem (1.0, items), ...); }
    template <class... T> void wrapped (double period, T&&... items) { (wrappedItem (period, items), ...); }
    template <class Bound, class... T> void clamped (Bound lo, Bound hi, T&&... items) { (clampedItem (lo, hi, items), ...); }
    template <class... T> void magnitude (double limit, T&&... items) { (clampedItem (-limit, limit, items), ...); }

    // x - period * floor (x / period), with the rounding case that lands on period itself taken to 0.
    // A value that is not finite is no drift: it stays, and the writer refuses it.
    template <class V>
    static V wrapInto (V x, V period) noexcept
    {
        if (std::isfinite (x) && ! (x >= (V) 0 && x < period))
        {
            x -= period * std::floor (x / period);
            if (! (x >= (V) 0 && x < period))
                x = (V) 0;
        }
        return x;
    }

private:
    Archive& self() { return static_cast<Archive&> (*this); }

    // The rules of the drift-tolerant calls as plain objects: no lambda captures the archive, so
    // every compiler sees the same plain calls.
    template <class V, class Fix, class Valid>
    struct Rule
    {
        Fix fixOf;
        Valid validOf;
        V fix (V v) const { return fixOf (v); }
        bool valid (V v) const { return validOf (v); }
    };

    template <class V>
    struct Wrap
    {
        V period;
        V fix (V v) const noexcept { return wrapInto (v, period); }
        bool valid (V v) const noexcept { return v >= (V) 0 && v < period; }
    };

    template <class V>
    struct Clamp
    {
        V lo, hi;
        V fix (V v) const noexcept { return v < lo ? lo : (v > hi ? hi : v); }
        bool valid (V v) const noexcept { return v >= lo && v <= hi; }
    };

    template <class T>
    void wrappedItem (double period, T& item)
    {
        using V = std::remove_cvref_t<T>;
        if constexpr (std::ranges::range<V>)
        {
            for (auto& x : item)
            {
                if (! ok)
                    return;
                wrappedItem (period, x);
            }
        }
        else
        {
            keptBy (item, Wrap<V> { (V) period });
        }
    }

    template <class Bound, class T>
    void clampedItem (Bound lo, Bound hi, T& item)
    {
        using V = std::remove_cvref_t<T>;
        if constexpr (std::ranges::range<V>)
        {
            for (auto& x : item)
            {
                if (! ok)
                    return;
                clampedItem (lo, hi, x);
            }
        }
        else
        {
            keptBy (item, Clamp<V> { (V) lo, (V) hi });
        }
    }

    template <class T, class R>
    void keptBy (T& item, const R& rule)
    {
        if (! ok)
            return;
        using Plain = std::remove_cvref_t<T>;
        if constexpr (Archive::reading)
        {
            if constexpr (std::is_integral_v<Plain>)
                self().integer (item, lowestOf<Plain>(), highestOf<Plain>());
            else
                (*this) (item);
            if (ok)
                check (rule.valid (item));
        }
        else
        {
            const Plain copy = rule.fix (item);
            if constexpr (std::is_integral_v<Plain>)
                self().integer (copy, lowestOf<Plain>(), highestOf<Plain>());
            else
                (*this) (copy);
        }
    }

    // An integer type's range as the 64-bit stored form can hold it.
    template <class Int>
    static constexpr std::int64_t lowestOf() noexcept
    {
        return std::is_signed_v<Int> ? (std::int64_t) std::numeric_limits<Int>::min() : 0;
    }

    template <class Int>
    static constexpr std::int64_t highestOf() noexcept
    {
        return std::cmp_greater (std::numeric_limits<Int>::max(), std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : (std::int64_t) std::numeric_limits<Int>::max();
    }

    template <class T, class Store>
    void each (T& item, const Store& store)
    {
        if constexpr (std::ranges::range<T>)
        {
            for (auto& x : item)
            {
                if (! ok)
                    return;
                each (x, store);
            }
        }
        else
        {
            store (item);
        }
    }

    template <class T>
    void field (T& item)
    {
        using Plain = std::remove_const_t<T>;
        if constexpr (std::is_same_v<Plain, float> || std::is_same_v<Plain, double> || std::is_same_v<Plain, bool>)
            self().value (item);
        else
            describe (self(), item);
    }

    template <class... T>
    void integers (std::int64_t min, std::int64_t max, T&... items)
    {
        (each (items, [&] (auto& x) { self().integer (x, min, max); }), ...);
    }
};
} // namespace kinetara
