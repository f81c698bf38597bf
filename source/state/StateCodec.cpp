#include "state/StateCodec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

#include <zlib.h>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define KINETARA_SSE2 1
#else
 #define KINETARA_SSE2 0
#endif

namespace kinetara
{

namespace
{
    struct EventKindRow
    {
        std::int64_t fromVersion;
        int highestKind;
    };

    // Highest version first: the first row the version reaches gives the answer.
    constexpr std::array<EventKindRow, 45> eventKindsByVersion { {
        { 55, 245 }, { 54, 238 }, { 53, 233 }, { 52, 226 }, { 51, 219 }, { 50, 211 }, { 49, 204 }, { 48, 195 },
        { 47, 188 }, { 46, 181 }, { 45, 176 }, { 44, 170 }, { 43, 164 }, { 42, 157 }, { 41, 151 }, { 40, 146 },
        { 39, 141 }, { 38, 136 }, { 37, 131 }, { 36, 124 }, { 35, 119 }, { 34, 114 }, { 33, 110 }, { 32, 104 },
        { 31, 99 },  { 30, 93 },  { 29, 88 },  { 28, 83 },  { 27, 79 },  { 26, 76 },  { 25, 72 },  { 24, 68 },
        { 23, 64 },  { 22, 59 },  { 21, 55 },  { 20, 52 },  { 19, 48 },  { 18, 45 },  { 17, 43 },  { 16, 40 },
        { 13, 36 },  { 7, 34 },   { 6, 32 },   { 5, 31 },   { 4, 30 },
    } };

    constexpr int highestKindBeforeVersion4 = 20;
}

int maxEventKindForVersion (std::int64_t version) noexcept
{
    for (const auto& row : eventKindsByVersion)
        if (version >= row.fromVersion)
            return row.highestKind;

    return highestKindBeforeVersion4;
}

//==============================================================================
void StateWriter::writeFloat (float value)
{
    check (isStorableFloat (value));
    stream.writeFloat (value);
}

void StateWriter::writeDouble (double value)
{
    check (isStorableDouble (value));
    stream.writeDouble (value);
}

void StateWriter::writeString (const juce::String& text)
{
    stream.writeString (text);
}

void StateWriter::writeFloats9 (const float* values)
{
    for (int i = 0; i < 9; ++i)
        writeFloat (values[i]);
}

//==============================================================================
StateReader::StateReader (const juce::MemoryBlock& block)
    : StateReader (block.getData(), block.getSize())
{
}

StateReader::StateReader (const void* d, size_t bytes)
    : data (static_cast<const std::uint8_t*> (d)), size (d != nullptr ? bytes : 0)
{
}

bool StateReader::readRaw (std::int64_t& value)
{
    if (! hasBytes (8))
        return false;

    value = nextInt64();
    return true;
}

bool StateReader::readBool (bool& d)
{
    if (! hasBytes (1))
        return false;

    d = *next (1) != 0;
    return true;
}

bool StateReader::readFloats9 (float* d)
{
    for (int i = 0; i < 9 && ok; ++i)
        readFloat (d[i]);

    return ok;
}

bool StateReader::readString (juce::String& d)
{
    if (! hasBytes (1))
        return false;

    // Text must end with its zero byte inside the blob.
    const auto* start = reinterpret_cast<const char*> (data + position);
    const auto left = static_cast<size_t> (bytesLeft());
    size_t length = 0;
    while (length < left && start[length] != 0)
        ++length;

    if (! check (length < left))
        return false;

    // As the framework's stream reads it: the bytes up to and with the zero, as UTF-8.
    d = juce::String (juce::CharPointer_UTF8 (start), juce::CharPointer_UTF8 (start + length + 1));
    position += length + 1;
    return true;
}

//==============================================================================
int readBlobVersion (StateReader& reader, int oldest)
{
    std::int64_t version = 0;
    if (! reader.readRaw (version))
        return 0;

    if (! reader.check (version >= oldest && version <= stateFormatVersion))
        return 0;

    return static_cast<int> (version);
}

//==============================================================================
juce::String encodeBase64 (const juce::MemoryBlock& block)
{
    return block.toBase64Encoding();
}

bool decodeBase64 (const juce::String& text, int maxChars, juce::MemoryBlock& out)
{
    // Counting a long text's characters walks all of it: once.
    const int length = text.length();
    if (length > maxChars)
        return false;

    const int dot = text.indexOfChar ('.');
    if (dot <= 0 || dot > 10)
        return false;

    const auto count = text.substring (0, dot);
    if (! count.containsOnly ("0123456789"))
        return false;

    // Each stored byte takes at least one character after the dot.
    const auto bytes = count.getLargeIntValue();
    if (bytes > length - dot - 1)
        return false;

    // The framework's decoding in one pass (its own sets each six bits apart): six bits a character
    // from '+' to 'z', low bits first, those of that span outside its alphabet reading 0, all other
    // characters skipped, bits past the count dropped.
    static constexpr std::string_view alphabet (".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+");
    static const auto valueOf = []
    {
        std::array<std::int8_t, 256> table {};
        table.fill (-1);
        for (int c = '+'; c <= 'z'; ++c)
        {
            const auto at = alphabet.find ((char) c);
            table[(size_t) c] = at == std::string_view::npos ? 0 : (std::int8_t) at;
        }
        return table;
    }();

    out.setSize ((size_t) bytes, true);
    auto* dest = static_cast<std::uint8_t*> (out.getData());
    const auto* end = dest + bytes;
    std::uint32_t bits = 0;
    int held = 0;
    for (auto* c = text.toRawUTF8() + dot + 1; *c != 0 && dest != end; ++c)
    {
        const auto v = valueOf[(std::uint8_t) *c];
        if (v < 0)
            continue;
        bits |= (std::uint32_t) v << held;
        held += 6;
        if (held >= 8)
        {
            *dest++ = (std::uint8_t) bits;
            bits >>= 8;
            held -= 8;
        }
    }
    if (held > 0 && dest != end)
        *dest = (std::uint8_t) bits;
    return true;
}

juce::MemoryBlock compressBlock (const juce::MemoryBlock& block)
{
    juce::MemoryOutputStream compressed;
    {
        juce::GZIPCompressorOutputStream zip (compressed, 3);
        zip.write (block.getData(), block.getSize());
        zip.flush();
    }
    return compressed.getMemoryBlock();
}

bool decompressBlock (const juce::MemoryBlock& compressed, size_t maxBytes, juce::MemoryBlock& out)
{
    juce::MemoryInputStream source (compressed, false);
    juce::GZIPDecompressorInputStream unzip (source);

    // Inflated straight into the result, grown by doubling: no staging buffer, no copy at the end. A
    // take inflates to tens of times its size; the room is only address space until written.
    size_t size = 0;
    out.setSize (std::min (maxBytes, std::max<size_t> (65536, compressed.getSize() * 64)));
    while (! unzip.isExhausted() && size < maxBytes)
    {
        if (size == out.getSize())
            out.setSize (std::min (maxBytes, size * 2));
        const auto wanted = (int) std::min<size_t> (out.getSize() - size, 1 << 30);
        const int got = unzip.read (static_cast<char*> (out.getData()) + size, wanted);
        if (got <= 0)
            break;
        size += (size_t) got;
    }

    if (size >= maxBytes)
        return false;

    out.setSize (size);
    return true;
}

std::uint32_t adler32Of (const void* data, size_t size) noexcept
{
    // a is 1 plus the sum of the bytes, b the sum of a after each byte, both modulo 65521; runs of
    // at most 5552 bytes keep the sums within 32 bits between the reductions.
    constexpr std::uint32_t mod = 65521;
    std::uint32_t a = 1, b = 0;
    const auto* bytes = static_cast<const std::uint8_t*> (data);
    for (size_t left = size; left > 0;)
    {
#if KINETARA_SSE2
        // 16 bytes at a time: over a run of n bytes b grows by n * a plus the sum of (n - i) * x[i],
        // that is 16 times the byte sums before each 16 plus each 16 weighted 16 down to 1.
        if (const size_t chunks = std::min<size_t> (left, 5552) / 16; chunks > 0)
        {
            const auto zero = _mm_setzero_si128();
            const auto lowTaps = _mm_set_epi16 (9, 10, 11, 12, 13, 14, 15, 16);
            const auto highTaps = _mm_set_epi16 (1, 2, 3, 4, 5, 6, 7, 8);
            auto before = zero, sums = zero, weighted = zero;
            for (size_t c = 0; c < chunks; ++c, bytes += 16)
            {
                const auto x = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (bytes));
                before = _mm_add_epi32 (before, sums);
                sums = _mm_add_epi32 (sums, _mm_sad_epu8 (x, zero));
                weighted = _mm_add_epi32 (weighted, _mm_madd_epi16 (_mm_unpacklo_epi8 (x, zero), lowTaps));
                weighted = _mm_add_epi32 (weighted, _mm_madd_epi16 (_mm_unpackhi_epi8 (x, zero), highTaps));
            }
            alignas (16) std::array<std::uint32_t, 4> s, p, w;
            _mm_store_si128 (reinterpret_cast<__m128i*> (s.data()), sums);
            _mm_store_si128 (reinterpret_cast<__m128i*> (p.data()), before);
            _mm_store_si128 (reinterpret_cast<__m128i*> (w.data()), weighted);
            const auto total = [] (const std::array<std::uint32_t, 4>& v) { return (std::uint64_t) v[0] + v[1] + v[2] + v[3]; };
            b = (std::uint32_t) ((b + chunks * 16 * (std::uint64_t) a + 16 * total (p) + total (w)) % mod);
            a = (std::uint32_t) ((a + total (s)) % mod);
            left -= chunks * 16;
            continue;
        }
#endif
        for (size_t run = std::min<size_t> (left, 5552); run > 0; --run, --left)
        {
            a += *bytes++;
            b += a;
        }
        a %= mod;
        b %= mod;
    }
    return b << 16 | a;
}

bool decompressSummedBlock (const juce::MemoryBlock& compressed, size_t maxBytes, juce::MemoryBlock& out)
{
    const auto* in = static_cast<const std::uint8_t*> (compressed.getData());
    const auto inSize = compressed.getSize();
    if (inSize < 6 || inSize > std::numeric_limits<uInt>::max())
        return false;

    z_stream z {};
    if (inflateInit (&z) != Z_OK)
        return false;
    inflateValidate (&z, 0);
    z.next_in = const_cast<Bytef*> (in);
    z.avail_in = (uInt) inSize;

    // Read in the steps decompressBlock's stream reads in: the framework's stream drops the whole
    // read in which zlib reports damage.
    size_t size = 0, readStart = 0;
    int result = Z_OK;
    out.setSize (std::min (maxBytes, std::max<size_t> (65536, inSize * 64)));
    while (size < maxBytes)
    {
        if (size == out.getSize())
            out.setSize (std::min (maxBytes, size * 2));
        readStart = size;
        z.next_out = static_cast<Bytef*> (out.getData()) + size;
        z.avail_out = (uInt) std::min<size_t> (out.getSize() - size, 1 << 30);
        const auto room = z.avail_out;
        result = inflate (&z, Z_NO_FLUSH);
        size += room - z.avail_out;
        if (result != Z_OK || z.avail_out != 0)
            break;
    }
    const auto* streamEnd = z.next_in;
    inflateEnd (&z);

    const auto bigEndian = [] (const std::uint8_t* p) { return (std::uint32_t) p[0] << 24 | (std::uint32_t) p[1] << 16 | (std::uint32_t) p[2] << 8 | p[3]; };
    const auto stored = bigEndian (in + inSize - 4);
    if (result == Z_DATA_ERROR || result == Z_MEM_ERROR)
        size = readStart;
    auto sum = adler32Of (out.getData(), size);
    // zlib's own check would have taken a wrong sum after the stream for damage.
    if (result == Z_STREAM_END && sum != bigEndian (streamEnd - 4))
    {
        size = readStart;
        sum = adler32Of (out.getData(), size);
    }

    if (size >= maxBytes || sum != stored)
        return false;
    out.setSize (size);
    return true;
}

} // namespace kinetara
