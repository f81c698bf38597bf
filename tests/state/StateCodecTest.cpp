/*
 * Feeds small hand-made blobs to StateReader and StateWriter and checks that both sides draw the
 * same line between valid and refused values. A codec object reports failure through its ok flag,
 * which stays false once it has dropped, so the tests look at the flag after a run of calls as
 * well as at single results. The text tests then check base64, compression and Adler sums, taking
 * JUCE or zlib as the reference where one exists. Most tests are tables of cases run in a loop,
 * with the case printed when an expectation fails.
 */
#include "state/StateCodec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace kinetara
{
namespace
{

// Integers of each width are stored as eight bytes, so one blob of this kind can be given to the
// narrow reads as well, and an out-of-range value reaches their range check intact.
juce::MemoryBlock int64Blob (std::int64_t value)
{
    StateWriter w;
    w.writeInt64 (value);
    return w.getData();
}

// Goes through the plain JUCE stream because StateWriter refuses values such as NaN, which the
// reader must be shown here.
juce::MemoryBlock floatBlob (float value)
{
    juce::MemoryOutputStream out;
    out.writeFloat (value);
    return out.getMemoryBlock();
}

// The read is held as a plain function pointer, so that reads into different integer types fit in
// one table.
struct IntegerReadCase
{
    const char* name;
    std::int64_t stored;
    bool (*read) (StateReader&);
    bool accepted;
};

// Turns a member read into a free function with one common signature. The value read is dropped;
// only the verdict comes back.
template <typename Int, bool (StateReader::*Read) (Int&)>
bool readAs (StateReader& r)
{
    Int value {};
    return (r.*Read) (value);
}

TEST (StateReader, TypedIntegerReadsCheckTheirRange)
{
    // Limits are tested from both sides: 2147483647 is accepted as int32 and 2147483648 refused. A
    // stored -1 must be refused by the unsigned reads instead of turning into 255 or 4294967295,
    // and a count must not be negative even though it is stored as a signed number.
    const IntegerReadCase cases[] = {
        { "int32 max", 2147483647, readAs<std::int32_t, &StateReader::readInt32<std::int32_t>>, true },
        { "int32 max + 1", 2147483648LL, readAs<std::int32_t, &StateReader::readInt32<std::int32_t>>, false },
        { "int32 min", -2147483648LL, readAs<std::int32_t, &StateReader::readInt32<std::int32_t>>, true },
        { "uint8 -1", -1, readAs<std::uint8_t, &StateReader::readUInt8<std::uint8_t>>, false },
        { "uint8 255", 255, readAs<std::uint8_t, &StateReader::readUInt8<std::uint8_t>>, true },
        { "int8 -129", -129, readAs<std::int8_t, &StateReader::readInt8<std::int8_t>>, false },
        { "uint16 65536", 65536, readAs<std::uint16_t, &StateReader::readUInt16<std::uint16_t>>, false },
        { "uint32 4294967295", 4294967295LL, readAs<std::uint32_t, &StateReader::readUInt32<std::uint32_t>>, true },
        { "uint32 -1", -1, readAs<std::uint32_t, &StateReader::readUInt32<std::uint32_t>>, false },
        { "event kind 245", 245, readAs<std::int32_t, &StateReader::readEventKind<std::int32_t>>, true },
        { "event kind 246", 246, readAs<std::int32_t, &StateReader::readEventKind<std::int32_t>>, false },
        { "count -1", -1, readAs<std::int64_t, &StateReader::readCount<std::int64_t>>, false },
        { "int64 min", std::numeric_limits<std::int64_t>::min(), readAs<std::int64_t, &StateReader::readInt64<std::int64_t>>, true },
    };

    for (const auto& c : cases)
    {
        const auto blob = int64Blob (c.stored);
        StateReader reader (blob);
        EXPECT_EQ (c.read (reader), c.accepted) << c.name;
        // The flag must agree with the return value, since callers may check only the flag after
        // many reads.
        EXPECT_EQ (reader.ok, c.accepted) << c.name;
    }
}

TEST (StateReader, FloatsMustBeFiniteAndBelow1e15)
{
    // The bound itself is excluded. As a float, 1.0e15f is really 999999986991104, slightly below
    // 1e15, and it must still be refused, so comparing the float with the double 1e15 would let it
    // through. The next float down, 999999919882240, is the largest one accepted. Negative zero
    // counts as an ordinary value.
    const struct { float value; bool accepted; } cases[] = {
        { 1.0e15f, false },
        { -1.0e15f, false },
        { std::nextafter (1.0e15f, 0.0f), true },
        { std::numeric_limits<float>::infinity(), false },
        { std::numeric_limits<float>::quiet_NaN(), false },
        { -0.0f, true },
    };

    for (const auto& c : cases)
    {
        const auto blob = floatBlob (c.value);
        StateReader reader (blob);
        float value = 0.0f;
        EXPECT_EQ (reader.readFloat (value), c.accepted) << c.value;
    }

    // A double holds 1e15 exactly, so this case sits right on the excluded bound.
    double d = 0.0;
    juce::MemoryOutputStream out;
    out.writeDouble (1.0e15);
    const auto block = out.getMemoryBlock();
    StateReader doubleReader (block);
    EXPECT_FALSE (doubleReader.readDouble (d));
}

// A bool takes one byte, not the eight of an integer. A byte of 2 counts as true and is not an
// error, and reading it uses up the blob.
TEST (StateReader, BoolByteOfTwoReadsTrue)
{
    const char byte = 2;
    StateReader reader (&byte, 1);
    bool value = false;
    EXPECT_TRUE (reader.readBool (value));
    EXPECT_TRUE (value);
    EXPECT_TRUE (reader.isExhausted());
}

TEST (StateReader, ShortReadLeavesDestinationAndStaysFailed)
{
    // Seven bytes are one too few for a stored integer but enough for a four-byte float.
    const char bytes[7] = { 1, 2, 3, 4, 5, 6, 7 };

    StateReader reader (bytes, sizeof (bytes));
    std::int32_t value = 42;
    EXPECT_FALSE (reader.readInt32 (value));
    EXPECT_EQ (value, 42);

    // Sticky: even a read that would fit now fails and changes nothing.
    float f = 3.0f;
    EXPECT_FALSE (reader.readFloat (f));
    EXPECT_EQ (f, 3.0f);

    // A fresh reader is needed because the first one has already failed. Unlike readInt32, which
    // leaves 42 in place, a failed readEventKind sets its destination to 0.
    StateReader kindReader (bytes, sizeof (bytes));
    std::int32_t kind = 42;
    EXPECT_FALSE (kindReader.readEventKind (kind));
    EXPECT_EQ (kind, 0);
}

// 300 does not fit in a uint8, so the first read fails. The 5 behind it is complete and would fit
// an int32, yet it must not be delivered, so a caller can read a whole record and test the outcome
// once at the end.
TEST (StateReader, FailedValueDisablesLaterReads)
{
    StateWriter w;
    w.writeInt64 (300);
    w.writeInt64 (5);
    const auto blob = w.getData();

    StateReader reader (blob);
    std::uint8_t first = 0;
    std::int32_t second = -1;
    EXPECT_FALSE (reader.readUInt8 (first));
    EXPECT_FALSE (reader.readInt32 (second));
    EXPECT_EQ (second, -1);
}

TEST (StateReader, TextNeedsItsTerminatorInsideTheBlob)
{
    StateWriter w;
    w.writeString ("gravity");
    auto blob = w.getData();

    {
        StateReader reader (blob);
        juce::String text;
        EXPECT_TRUE (reader.readString (text));
        EXPECT_EQ (text, "gravity");
        EXPECT_TRUE (reader.isExhausted());
    }

    // Dropping the last byte leaves the letters of the word but no terminator. The reader must
    // refuse this and not search past the end of the blob.
    blob.setSize (blob.getSize() - 1);
    StateReader reader (blob);
    juce::String text;
    EXPECT_FALSE (reader.readString (text));
}

TEST (StateBlob, VersionMustFitAndLieInRange)
{
    // A result of 0 means refused. 3 and 62 are the accepted ends, with 2 and 63 just outside
    // them. The low 32 bits of 0x100000003 are 3, so narrowing to int before the range check would
    // wrongly accept it as version 3.
    const struct { std::int64_t version; int expected; } cases[] = {
        { 62, 62 }, { 3, 3 }, { 2, 0 }, { 63, 0 }, { 0x100000003LL, 0 }, { -1, 0 },
    };

    for (const auto& c : cases)
    {
        const auto blob = int64Blob (c.version);
        StateReader reader (blob);
        EXPECT_EQ (readBlobVersion (reader, oldestWorldFormatVersion), c.expected) << c.version;
    }

    // Four bytes cannot hold the eight-byte version, which gives 0 as well.
    const char shortBlob[4] = {};
    StateReader reader (shortBlob, sizeof (shortBlob));
    EXPECT_EQ (readBlobVersion (reader, oldestWorldFormatVersion), 0);
}

TEST (StateWriter, RefusesWhatItsReaderWouldRefuse)
{
    // The largest uint64 has no int64 equivalent; a plain cast would store it as -1, which the
    // count read refuses.
    const struct { const char* name; void (*write) (StateWriter&); } cases[] = {
        { "nan", [] (StateWriter& w) { w.writeFloat (std::numeric_limits<float>::quiet_NaN()); } },
        { "huge double", [] (StateWriter& w) { w.writeDouble (2.0e15); } },
        { "negative uint32", [] (StateWriter& w) { w.uint32 (-1); } },
        { "kind 246", [] (StateWriter& w) { w.kind (246); } },
        { "unsigned count above int64", [] (StateWriter& w) { w.count (std::numeric_limits<std::uint64_t>::max()); } },
    };

    for (const auto& c : cases)
    {
        StateWriter w;
        c.write (w);
        EXPECT_FALSE (w.ok) << c.name;
    }
}

TEST (StateWriter, RefusesExactlyTheIntegersItsReaderRefuses)
{
    constexpr auto min64 = std::numeric_limits<std::int64_t>::min();
    constexpr auto max64 = std::numeric_limits<std::int64_t>::max();
    // Holds the values on each side of the limits of the widths and of the event kinds, so that a
    // bound that is off by one on either side shows up.
    const std::int64_t values[] = { min64, -2147483649LL, -2147483648LL, -129, -128, -1, 0, 127, 128, 245, 246, 255, 256,
                                    65535, 65536, 2147483647LL, 2147483648LL, 4294967295LL, 4294967296LL, max64 };

    // Writer and reader offer operations with the same names, which lets one generic function
    // describe a record for both directions. These return nothing to the test, so the verdict is
    // taken from ok.
    const struct { const char* name; void (*write) (StateWriter&, std::int64_t); void (*read) (StateReader&); } ops[] = {
        { "int8", [] (StateWriter& w, std::int64_t v) { w.int8 (v); }, [] (StateReader& r) { std::int8_t d; r.int8 (d); } },
        { "uint8", [] (StateWriter& w, std::int64_t v) { w.uint8 (v); }, [] (StateReader& r) { std::uint8_t d; r.uint8 (d); } },
        { "uint16", [] (StateWriter& w, std::int64_t v) { w.uint16 (v); }, [] (StateReader& r) { std::uint16_t d; r.uint16 (d); } },
        { "int32", [] (StateWriter& w, std::int64_t v) { w.int32 (v); }, [] (StateReader& r) { std::int32_t d; r.int32 (d); } },
        { "uint32", [] (StateWriter& w, std::int64_t v) { w.uint32 (v); }, [] (StateReader& r) { std::uint32_t d; r.uint32 (d); } },
        { "int64", [] (StateWriter& w, std::int64_t v) { w.int64 (v); }, [] (StateReader& r) { std::int64_t d; r.int64 (d); } },
        { "count", [] (StateWriter& w, std::int64_t v) { w.count (v); }, [] (StateReader& r) { std::uint64_t d; r.count (d); } },
        { "kind", [] (StateWriter& w, std::int64_t v) { w.kind (v); }, [] (StateReader& r) { std::int32_t d; r.kind (d); } },
    };

    for (const auto& op : ops)
        for (auto value : values)
        {
            StateWriter writer;
            op.write (writer, value);
            const auto blob = writer.getData();
            StateReader reader (blob);
            op.read (reader);
            // For uint8, 255 must pass on both sides and 256 must fail on both. A value the writer
            // refuses must therefore leave a blob that its reader refuses too.
            EXPECT_EQ (writer.ok, reader.ok) << op.name << " " << value;
        }
}

// Drifted live values are written back in range; the reader keeps the strict bound.
TEST (StateWriter, BringsDriftedValuesIntoRangeWhereItsReaderChecks)
{
    struct Record
    {
        double phase = 0.0;
        float angle = 0.0f;
        int counter = 0;
        float level = 0.0f;
    };

    // One function serves both directions, so the order of the fields cannot differ between
    // writing and reading. The record type is deduced, which allows a const record when writing
    // and a mutable one when reading.
    const auto walk = [] (auto& io, auto& r) {
        io.phase (r.phase);
        io.wrapped (6.2831855f, r.angle);
        io.clamped (0, 16, r.counter);
        io.magnitude (1.0, r.level);
    };

    // Phases wrap into the range from 0 up to but not including 1, so 1.0 is stored as 0.0 and
    // -0.25 as 0.75. An angle of -1 gains one full turn, a counter of 17 is cut to 16, and a level
    // of 1.0000001 is cut to 1.
    const struct { const char* name; Record live; Record stored; } cases[] = {
        { "in range", { 0.25, 1.0f, 3, -0.5f }, { 0.25, 1.0f, 3, -0.5f } },
        { "phase of exactly 1", { 1.0, 1.0f, 3, 0.0f }, { 0.0, 1.0f, 3, 0.0f } },
        { "phase of -0.25, angle of -1", { -0.25, -1.0f, 3, 0.0f }, { 0.75, 6.2831855f - 1.0f, 3, 0.0f } },
        { "counter one over, level past 1", { 0.5, 0.0f, 17, 1.0000001f }, { 0.5, 0.0f, 16, 1.0f } },
    };

    for (const auto& c : cases)
    {
        StateWriter writer;
        walk (writer, c.live);
        ASSERT_TRUE (writer.ok) << c.name;

        const auto blob = writer.getData();
        StateReader reader (blob);
        Record read {};
        walk (reader, read);
        EXPECT_TRUE (reader.ok) << c.name;
        EXPECT_EQ (read.phase, c.stored.phase) << c.name;
        // The angle is compared with a small tolerance because adding a turn may round; the other
        // fields must match exactly.
        EXPECT_FLOAT_EQ (read.angle, c.stored.angle) << c.name;
        EXPECT_EQ (read.counter, c.stored.counter) << c.name;
        EXPECT_EQ (read.level, c.stored.level) << c.name;
    }

    StateWriter unsafe;
    // NaN has no place in the range that it could be moved to.
    Record nan { std::numeric_limits<double>::quiet_NaN(), 0.0f, 0, 0.0f };
    walk (unsafe, nan);
    EXPECT_FALSE (unsafe.ok) << "a value that is not finite is refused, not wrapped";

    // writeDouble stores these without wrapping, which is how a phase outside the range gets into
    // the blob. The reader must refuse it and not repair it.
    for (const double stored : { 1.0, -0.25 })
    {
        StateWriter w;
        w.writeDouble (stored);
        const auto blob = w.getData();
        StateReader reader (blob);
        double phase = 0.0;
        reader.phase (phase);
        EXPECT_FALSE (reader.ok) << stored;
    }
}

TEST (StateCodec, HighestEventKindByVersion)
{
    // A version between two steps keeps the kind of the step below: 7 and 12 both give 34, and 13
    // moves on to 36. Versions below the first step give 20, and those past the last step stay at
    // 245.
    const struct { std::int64_t version; int kind; } cases[] = {
        { 1, 20 }, { 3, 20 }, { 4, 30 }, { 5, 31 }, { 6, 32 }, { 7, 34 }, { 12, 34 }, { 13, 36 }, { 15, 36 },
        { 16, 40 }, { 25, 72 }, { 40, 146 }, { 54, 238 }, { 55, 245 }, { 62, 245 }, { 1000, 245 }, { -5, 20 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (maxEventKindForVersion (c.version), c.kind) << c.version;
}

TEST (StateText, Base64RefusesDamagedByteCounts)
{
    juce::MemoryBlock block ("abcdef", 6);
    const auto text = encodeBase64 (block);

    juce::MemoryBlock decoded;
    ASSERT_TRUE (decodeBase64 (text, 100, decoded));
    EXPECT_EQ (decoded, block);

    // The text must begin with plain digits and a dot: a sign, a leading space, an exponent or a
    // missing count is refused. 99 is below the limit of 100, but four characters carry only three
    // bytes. A count just beyond its text, such as 3.YWJ in the next test, is still accepted.
    for (const char* bad : { "-1.YWJj", "4000000000.YWJj", "99.YWJj", ".YWJj", "YWJj", "1e3.YWJj", " 3.YWJj" })
        EXPECT_FALSE (decodeBase64 (bad, 100, decoded)) << bad;

    // The limit here is one less than the length of the text. Six bytes would fit in it easily, as
    // they need eight characters in base64, so the refusal shows that the length of the text
    // counts too.
    EXPECT_FALSE (decodeBase64 (text, text.length() - 1, decoded));
}

TEST (StateText, Base64DecodesAsTheFrameworkDoes)
{
    juce::MemoryBlock bytes (300);
    // 37 is odd, so the first 256 steps go through every byte value once.
    for (int i = 0; i < 300; ++i)
        bytes[i] = (char) (i * 37 + 11);
    const auto full = encodeBase64 (bytes);
    // Byte by byte: JUCE compares two empty blocks through memcmp of a null pointer.
    const auto bytesOf = [] (const juce::MemoryBlock& block)
    {
        std::vector<char> out;
        for (size_t i = 0; i < block.getSize(); ++i)
            out.push_back (block[i]);
        return out;
    };

    // Stray characters, text short of or beyond its count, partial last bytes, non-ASCII text.
    for (const auto& text : { full, juce::String ("3.YWJj"), juce::String ("3.YW Jj\n"), juce::String ("3.YWJ"), juce::String ("4.YWJjZ"),
                              juce::String ("1.YWJjZGVm"), juce::String ("2.#Y-W~J"), juce::String ("3.,:[`/"), juce::String ("0.YWJj"),
                              juce::String::fromUTF8 ("4.\xc3\xa9YWJjZA"), juce::String::fromUTF8 ("6.\xe2\x82\xac" "YWJjZGVm") })
    {
        // The limit is far above the length of these texts, so only the decoding itself is
        // compared.
        juce::MemoryBlock ours, theirs;
        ASSERT_TRUE (decodeBase64 (text, 100000, ours)) << text;
        ASSERT_TRUE (theirs.fromBase64Encoding (text)) << text;
        EXPECT_EQ (bytesOf (ours), bytesOf (theirs)) << text;
    }
}

TEST (StateText, DecompressionStopsAtItsLimit)
{
    juce::MemoryBlock data (1000, true);
    const auto compressed = compressBlock (data);

    juce::MemoryBlock out;
    // The limit is exclusive: 1000 bytes of output pass under 1001 and are refused under 1000. The
    // zeros compress to much less than that, so it is the output that is measured.
    EXPECT_TRUE (decompressBlock (compressed, 1001, out));
    EXPECT_EQ (out.getSize(), 1000u);
    EXPECT_FALSE (decompressBlock (compressed, 1000, out));
}

TEST (StateText, AdlerSumAsZlibTakesIt)
{
    // All 0xff is where the sums of a run come nearest to overflowing; the sizes go around the
    // steps of 16 bytes and the runs of 5552.
    juce::Random random (5);
    // A fill of -1 stands for random bytes. The generator has a fixed seed, so a failure can be
    // repeated.
    for (const int fill : { 0xff, 0x3c, -1 })
        for (const size_t size : { 0, 1, 15, 16, 17, 5551, 5552, 5553, 5568, 11104, 200003 })
        {
            std::vector<std::uint8_t> data (size, (std::uint8_t) fill);
            if (fill < 0)
                for (auto& x : data)
                    x = (std::uint8_t) random.nextInt (256);
            EXPECT_EQ (adler32Of (data.data(), size), (std::uint32_t) adler32 (1, data.data(), (uInt) size)) << fill << " " << size;
        }
}

// The summed inflation against decompressBlock followed by zlib's own sum of what it gave: the same
// streams accepted with the same bytes, the same refused, damaged or not.
TEST (StateText, SummedDecompressionAcceptsWhatTheFrameworkStreamAndItsSumAccept)
{
    // In each 251 bytes the first 120 are random and the rest follow a short cycle, so the stream
    // mixes parts that compress badly with parts that compress well.
    juce::Random random (17);
    juce::MemoryBlock mixed (300000, false);
    for (size_t i = 0; i < mixed.getSize(); ++i)
        static_cast<std::uint8_t*> (mixed.getData())[i] = (std::uint8_t) (i % 251 < 120 ? random.nextInt (256) : i % 7);
    // Inflates to far more than the first room for it, so the result grows over several reads.
    juce::MemoryBlock repetitive (1500000, false);
    for (size_t i = 0; i < repetitive.getSize(); ++i)
        static_cast<std::uint8_t*> (repetitive.getData())[i] = (std::uint8_t) (i % 13 + i / 100000);

    // A zlib stream ends with its Adler-32 sum, highest byte first. The sum of no bytes is 1,
    // stored as 0, 0, 0, 1.
    const auto sumBytes = [] (std::uint32_t sum) {
        return std::vector<std::uint8_t> { (std::uint8_t) (sum >> 24), (std::uint8_t) (sum >> 16), (std::uint8_t) (sum >> 8), (std::uint8_t) sum };
    };
    using Damage = std::function<void (std::vector<std::uint8_t>&)>;
    // Takes a position as a fraction of the last index: 0.0 is the first byte and 1.0 the last.
    // The xor with a nonzero value guarantees that the byte changes.
    const auto flip = [] (double where) { return Damage ([where] (auto& b) { b[(size_t) (where * (double) (b.size() - 1))] ^= 0x21; }); };
    const auto cut = [] (size_t bytes) { return Damage ([bytes] (auto& b) { b.resize (b.size() - bytes); }); };
    const auto append = [] (std::vector<std::uint8_t> tail) { return Damage ([tail] (auto& b) { b.insert (b.end(), tail.begin(), tail.end()); }); };
    const auto setTrailer = [] (std::vector<std::uint8_t> trailer) { return Damage ([trailer] (auto& b) { std::copy (trailer.begin(), trailer.end(), b.end() - 4); }); };
    // Sets the dictionary bit and then renews the low five check bits, because the two header
    // bytes read as one number must be a multiple of 31. From 0x78 0x9c the second byte becomes
    // 0xa0; 0x78a0 leaves 4, so 27 is added and 0x78bb divides evenly. Without this the header
    // check would fail first and the dictionary request would never be reached.
    const Damage askDictionary = [] (auto& b) {
        b[1] = (std::uint8_t) ((b[1] & 0xe0) | 0x20);
        b[1] = (std::uint8_t) (b[1] + (31 - ((b[0] << 8) | b[1]) % 31) % 31);
    };

    struct Case
    {
        const char* name;
        Damage damage;
    };
    // The window size case also repairs its header check, so that the refusal comes from the
    // oversized window and not from the check.
    const std::vector<Case> cases {
        { "intact", [] (auto&) {} },
        { "last byte of the sum", flip (1.0) },
        { "first byte of the sum", [] (auto& b) { b[b.size() - 4] ^= 0x80; } },
        { "header", flip (0.0) },
        { "window size", [] (auto& b) { b[0] = 0x88; b[1] = (std::uint8_t) (31 - (0x88 << 8) % 31); } },
        { "dictionary asked for", askDictionary },
        { "early data", flip (0.01) },
        { "middle data", flip (0.5) },
        { "late data", flip (0.98) },
        { "one byte short", cut (1) },
        { "without its sum", cut (4) },
        { "half", [] (auto& b) { b.resize (b.size() / 2); } },
        { "stray bytes after", append ({ 'x', 'y', 'z', '1' }) },
        { "sum again after", [] (auto& b) { const std::vector<std::uint8_t> sum (b.end() - 4, b.end()); b.insert (b.end(), sum.begin(), sum.end()); } },
        // A wrong sum that is the sum of nothing: the framework's stream gives nothing, and nothing's sum matches.
        { "sum of nothing", setTrailer (sumBytes (1)) },
    };

    // Collects the names of cases accepted at least once, so the last expectation can tell that
    // the comparison did not pass merely because both sides refused everything.
    std::set<std::string> accepted;
    for (const auto* data : { &mixed, &repetitive })
        for (const auto& c : cases)
            for (const size_t limit : { data->getSize() + 1, data->getSize(), data->getSize() / 3 })
            {
                const auto good = compressBlock (*data);
                std::vector<std::uint8_t> bytes (static_cast<const std::uint8_t*> (good.getData()),
                                                 static_cast<const std::uint8_t*> (good.getData()) + good.getSize());
                c.damage (bytes);
                const juce::MemoryBlock stream (bytes.data(), bytes.size());

                juce::MemoryBlock theirs, ours;
                // The reference inflates first and then compares the last four bytes of the whole
                // input with zlib's sum of the output. A repeated sum at the end therefore passes,
                // while four stray bytes fail.
                const bool theyAccept = decompressBlock (stream, limit, theirs)
                                     && std::equal (bytes.end() - 4, bytes.end(), sumBytes ((std::uint32_t) adler32 (1, (const Bytef*) theirs.getData(), (uInt) theirs.getSize())).begin());
                const bool weAccept = decompressSummedBlock (stream, limit, ours);
                const auto where = std::string (c.name) + " of " + std::to_string (data->getSize()) + " under " + std::to_string (limit);
                ASSERT_EQ (weAccept, theyAccept) << where;
                if (weAccept)
                {
                    // Byte by byte: the framework compares two empty blocks through a null pointer.
                    const auto bytesOf = [] (const juce::MemoryBlock& block)
                    {
                        std::vector<char> out;
                        for (size_t i = 0; i < block.getSize(); ++i)
                            out.push_back (block[i]);
                        return out;
                    };
                    EXPECT_EQ (bytesOf (ours), bytesOf (theirs)) << where;
                    accepted.insert (c.name);
                }
            }

    // The table reaches both verdicts, the framework's odd one included: a wrong sum that is the
    // sum of what its stream gave back.
    EXPECT_EQ (accepted, (std::set<std::string> { "intact", "sum again after", "sum of nothing" }));
}

} // namespace
} // namespace kinetara
