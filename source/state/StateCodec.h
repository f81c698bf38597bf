#pragma once

#include "core/RecordDescription.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <bit>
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

// Oldest version a world blob or a wave pose may carry.
inline constexpr int oldestWorldFormatVersion = 3;

// Highest sound-event kind that existed at a format version; a stored kind above it is refused.
int maxEventKindForVersion (std::int64_t version) noexcept;

// True for a float the codec stores: finite and of magnitude below 1e15.
inline bool isStorableFloat (float value) noexcept { return std::isfinite (value) && std::fabs (value) < 1.0e15f; }
inline bool isStorableDouble (double value) noexcept { return std::isfinite (value) && std::fabs (value) < 1.0e15; }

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

    std::int64_t bytesLeft() const noexcept { return (std::int64_t) (size - position); }
    // Moves the read position, clamped to the blob.
    void setPosition (std::int64_t at) noexcept { position = (size_t) std::clamp<std::int64_t> (at, 0, (std::int64_t) size); }

    // True when ok and at least n bytes remain; otherwise clears ok.
    bool hasBytes (std::int64_t n) noexcept
    {
        if (ok && bytesLeft() >= n)
            return true;

        ok = false;
        return false;
    }

    bool isExhausted() const noexcept { return position >= size; }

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
        const auto value = nextInt64();
        d = static_cast<Int> (value);
        return check (value >= 0 && value <= 245);
    }

    // A 64-bit value for a record reader to check itself; value untouched when it cannot be read.
    bool readRaw (std::int64_t& value);

    bool readFloat (float& d)
    {
        if (! hasBytes (4))
            return false;

        d = std::bit_cast<float> ((std::uint32_t) juce::ByteOrder::littleEndianInt (next (4)));
        return check (isStorableFloat (d));
    }

    bool readDouble (double& d)
    {
        if (! hasBytes (8))
            return false;

        d = std::bit_cast<double> ((std::uint64_t) juce::ByteOrder::littleEndianInt64 (next (8)));
        return check (isStorableDouble (d));
    }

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

    // The next n bytes, which hasBytes (n) found there; the read position moves past them. The
    // reader keeps its own position: a stream's calls would cost a call or two for every value of a take.
    const std::uint8_t* next (int n) noexcept
    {
        const auto* at = data + position;
        position += (size_t) n;
        return at;
    }
    std::int64_t nextInt64() noexcept { return (std::int64_t) juce::ByteOrder::littleEndianInt64 (next (8)); }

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
        const auto value = nextInt64();
        d = static_cast<Int> (value);
        return check (value >= min && value <= max);
    }

    const std::uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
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

// Adler-32 sum of size bytes, as a zlib stream ends with it.
std::uint32_t adler32Of (const void* data, size_t size) noexcept;

// decompressBlock's result, accepted only when the last four bytes of the stream are the Adler-32
// sum of it (big-endian), so that one flipped byte anywhere refuses the block. The sum is taken
// once: zlib's own check is off and its verdict rebuilt, so the same streams come out as before.
bool decompressSummedBlock (const juce::MemoryBlock& compressed, size_t maxBytes, juce::MemoryBlock& out);

//==============================================================================
// Opens a blob that starts with its 64-bit version: at least 8 bytes, a version that fits 32 bits and lies
// in [oldest, stateFormatVersion]. Returns the version, or 0 (with ok cleared) when the head is refused.
int readBlobVersion (StateReader& reader, int oldest);

} // namespace kinetara
