#pragma once

#include "core/RecordOf.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ranges>
#include <span>
#include <type_traits>
#include <utility>

namespace kinetara
{

struct Sphere;
struct SphereWorldSettings;
struct SphereWorld;
struct WaveField;
struct WaveTank;
struct TankGrains;
struct WavePose;
struct FallingSphere;

using FallingSphereSlots = std::array<FallingSphere, 12>;

// The version every blob is written at. Readers accept older versions down to the floor of each blob.
inline constexpr int stateFormatVersion = 62;

// Oldest version a world blob or a wave pose may carry.
inline constexpr int oldestWorldFormatVersion = 3;

// Highest sound-event kind that existed at a format version; a stored kind above it is refused.
int maxEventKindForVersion (std::int64_t version) noexcept;

// True for a float the codec stores: finite and of magnitude below 1e15.
bool isStorableFloat (float value) noexcept;
bool isStorableDouble (double value) noexcept;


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

//==============================================================================
// Writes the flat value sequence of a blob.
class StateWriter : public StateArchive<StateWriter>
{
public:
    static constexpr bool reading = false;

    StateWriter() = default;

    juce::MemoryOutputStream stream { 256 };

    void writeInt64 (std::int64_t value) { stream.writeInt64 (value); }
    void writeFloat (float value);
    void writeDouble (double value);
    void writeBool (bool value) { stream.writeBool (value); }
    void writeString (const juce::String& text);
    void writeFloats9 (const float* values);

    juce::MemoryBlock getData() const { return stream.getMemoryBlock(); }

    // Named entry points of the stored records (a new record needs only its description, walked by record()).
    void writeSphere (const Sphere& sphere, int version);
    void writeSettingsHead (const SphereWorldSettings& settings);
    void writeSphereWorldSettings (const SphereWorldSettings& settings, int version);
    void writeSphereWorld (const SphereWorld& world, int version);
    void writeWaveField (const WaveField& field, int version);
    void writeWaveTank (const WaveTank& tank, int version);
    void writeFallingSpheres (const FallingSphereSlots& slots, int version);
    void writeTankGrains (const TankGrains& grains, int version);
    void writeWavePose (const WavePose& pose, int version);

private:
    friend class StateArchive<StateWriter>;

    void value (float v)  { writeFloat (v); }
    void value (double v) { writeDouble (v); }
    void value (bool v)   { writeBool (v); }
    void flag (std::uint8_t v) { writeBool (v != 0); }
    void eventKind (std::int64_t v) { integer (v, 0, 245); }

    template <class Int>
    void integer (Int v, std::int64_t min, std::int64_t max)
    {
        check (std::cmp_greater_equal (v, min) && std::cmp_less_equal (v, max));
        writeInt64 (static_cast<std::int64_t> (v));
    }
};

//==============================================================================
// Reads a blob written by StateWriter. The first short read, non-finite or huge number or out-of-range
// value clears ok for good; every read after that is a no-op, so one bad value rejects the whole blob.
class StateReader : public StateArchive<StateReader>
{
public:
    static constexpr bool reading = true;

    // The block is not copied: it must outlive the reader.
    explicit StateReader (const juce::MemoryBlock& block);
    explicit StateReader (juce::MemoryBlock&&) = delete;
    StateReader (const void* data, size_t size);

    juce::MemoryInputStream stream;

    std::int64_t bytesLeft() noexcept;

    // True when ok and at least n bytes remain; otherwise clears ok.
    bool hasBytes (std::int64_t n) noexcept;

    bool isExhausted() { return stream.isExhausted(); }

    // Each typed read leaves the destination unchanged when ok is already false or too few bytes remain,
    // otherwise stores the value (integers truncated to the destination's width) and checks it.
    template <typename Int> bool readInt8 (Int& d)   { return readRanged (d, -128, 127); }
    template <typename Int> bool readUInt8 (Int& d)  { return readRanged (d, 0, 255); }
    template <typename Int> bool readUInt16 (Int& d) { return readRanged (d, 0, 65535); }
    template <typename Int> bool readInt32 (Int& d)  { return readRanged (d, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()); }
    template <typename Int> bool readUInt32 (Int& d) { return readRanged (d, 0, std::numeric_limits<std::uint32_t>::max()); }
    template <typename Int> bool readInt64 (Int& d)  { return readRanged (d, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()); }
    template <typename Int> bool readCount (Int& d)  { return readRanged (d, 0, std::numeric_limits<std::int64_t>::max()); }

    // Small enumerations (0..245); stores 0 when nothing can be read.
    template <typename Int>
    bool readEventKind (Int& d)
    {
        if (! hasBytes (8))
        {
            d = static_cast<Int> (0);
            return false;
        }
        const auto value = stream.readInt64();
        d = static_cast<Int> (value);
        return check (value >= 0 && value <= 245);
    }

    // A 64-bit value for a record reader to check itself; value untouched when it cannot be read.
    bool readRaw (std::int64_t& value);

    bool readFloat (float& d);
    bool readDouble (double& d);
    bool readBool (bool& d);
    bool readFloats9 (float* d);
    bool readString (juce::String& d);

    // Named entry points of the stored records; each returns ok.
    bool readSphere (Sphere& sphere, int version);
    bool readSettingsHead (SphereWorldSettings& settings);
    bool readSphereWorldSettings (SphereWorldSettings& settings, int version);
    bool readSphereWorld (SphereWorld& world, int version);
    bool readWaveField (WaveField& field, int version);
    bool readWaveTank (WaveTank& tank, int version);
    bool readFallingSpheres (FallingSphereSlots& slots, int version);
    bool readTankGrains (TankGrains& grains, int version);
    bool readWavePose (WavePose& pose, int version);

private:
    friend class StateArchive<StateReader>;

    void value (float& d)  { readFloat (d); }
    void value (double& d) { readDouble (d); }
    void value (bool& d)   { readBool (d); }
    template <typename Int> void eventKind (Int& d) { readEventKind (d); }

    void flag (std::uint8_t& d)
    {
        bool set = false;
        if (readBool (set))
            d = set ? 1 : 0;
    }

    template <typename Int>
    void integer (Int& d, std::int64_t min, std::int64_t max) { readRanged (d, min, max); }

    template <typename Int>
    bool readRanged (Int& d, std::int64_t min, std::int64_t max)
    {
        static_assert (std::is_integral_v<Int> || std::is_enum_v<Int>);
        if (! hasBytes (8))
            return false;
        const auto value = stream.readInt64();
        d = static_cast<Int> (value);
        return check (value >= min && value <= max);
    }
};

//==============================================================================
// Base-64 text of a block in the framework's form ("<byte count>.<characters>").
juce::String encodeBase64 (const juce::MemoryBlock& block);

// Decodes base-64 text; refuses text longer than maxChars and a byte count that is not a plain decimal
// number the text could carry, so a damaged prefix never makes a huge allocation.
bool decodeBase64 (const juce::String& text, int maxChars, juce::MemoryBlock& out);

// zlib stream (level 3) of a block.
juce::MemoryBlock compressBlock (const juce::MemoryBlock& block);

// Inflates a zlib stream; false when it is damaged or when maxBytes or more would come out.
bool decompressBlock (const juce::MemoryBlock& compressed, size_t maxBytes, juce::MemoryBlock& out);

//==============================================================================
// Opens a blob that starts with its 64-bit version: at least 8 bytes, a version that fits 32 bits and lies
// in [oldest, stateFormatVersion]. Returns the version, or 0 (with ok cleared) when the head is refused.
int readBlobVersion (StateReader& reader, int oldest);

} // namespace kinetara
