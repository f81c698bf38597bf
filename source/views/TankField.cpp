#include "views/TankPainting.h"
#include "ui/WideLanes.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__GNUC__) && defined(__x86_64__)
 #include <immintrin.h>
 #define KINETARA_BYTE_SHUFFLE 1
#endif

namespace kinetara::tank
{
namespace
{
    // One output sample of a Catmull-Rom upsampling: its four sources, weights and slope weights.
    struct CubicTap
    {
        std::array<std::int32_t, 4> index {};
        std::array<float, 4> weight {};
        std::array<float, 4> slope {};
    };

    // Taps for N outputs from N / 5 sources.
    template <int N>
    std::array<CubicTap, N> buildTaps() noexcept
    {
        constexpr int sources = N / 5;
        std::array<CubicTap, N> taps {};
        for (int o = 0; o < N; ++o)
        {
            const float a = ((float) o + 0.5f) / 5.0f - 0.5f;
            const float c = std::floor (a);
            const float t = a - c;
            const float t2 = t * t, t3 = t2 * t;
            auto& tap = taps[(size_t) o];
            for (int m = 0; m < 4; ++m)
                tap.index[(size_t) m] = juce::jlimit (0, sources - 1, (int) c - 1 + m);
            tap.weight = { t2 - 0.5f * t - 0.5f * t3, 1.0f - 2.5f * t2 + 1.5f * t3, 2.0f * t2 + 0.5f * t - 1.5f * t3,
                           0.5f * t3 - 0.5f * t2 };
            tap.slope = { 2.0f * t - 0.5f - 1.5f * t2, 4.5f * t2 - 5.0f * t, 4.0f * t + 0.5f - 4.5f * t2, 1.5f * t2 - t };
        }
        return taps;
    }

    // The still water's colour of every pixel, packed: the vignette, which no height changes.
    std::array<std::uint32_t, fieldWidth * fieldHeight> buildVignette()
    {
        const juce::Colour deep (0xff0b1d2d), lit (0xff18394a);
        std::array<std::uint32_t, fieldWidth * fieldHeight> colours;
        for (int y = 0; y < fieldHeight; ++y)
            for (int x = 0; x < fieldWidth; ++x)
            {
                const float v = juce::jmax (0.0f, 0.66f - 0.9f * std::hypot (((float) x + 0.5f) / (float) fieldWidth - 0.43f,
                                                                             ((float) y + 0.5f) / (float) fieldHeight - 0.38f));
                colours[(size_t) (y * fieldWidth + x)] = deep.interpolatedWith (lit, v).getPixelARGB().getNativeARGB();
            }
        return colours;
    }

    // The shading loops vectorise because this file is built without floating-point traps and
    // without errno for square roots, which change no value (CMakeLists.txt).

    // Colour::interpolatedWith for opaque colours, on packed pixels: PixelARGB::tween by
    // roundToInt (proportion * 255), by nothing at or below 0 (and for NaN), by all of `to` (256)
    // at or above 1.
    KINETARA_LANES std::uint32_t blend (std::uint32_t from, std::uint32_t to, float proportion) noexcept
    {
        // Adding 2^23 rounds 0..2^23 to whole numbers, half to even, as roundToInt does.
        const float rounded = (proportion * 255.0f + 8388608.0f) - 8388608.0f;
        const auto amount = (std::uint32_t) (proportion > 0.0f ? (proportion >= 1.0f ? 256 : (std::int32_t) rounded) : 0);
        const std::uint32_t even = from & 0x00ff00ffu, odd = (from >> 8) & 0x00ff00ffu;
        const std::uint32_t e = (even + ((((to & 0x00ff00ffu) - even) * amount) >> 8)) & 0x00ff00ffu;
        const std::uint32_t o = (odd + (((((to >> 8) & 0x00ff00ffu) - odd) * amount) >> 8)) & 0x00ff00ffu;
        return (o << 8) | e;
    }

    // std::rint without the library call: from 2^23 up every float is whole.
    KINETARA_LANES float roundedHalfEven (float v) noexcept
    {
        const float a = __builtin_fabsf (v);
        return a < 8388608.0f ? __builtin_copysignf ((a + 8388608.0f) - 8388608.0f, v) : v;
    }

    // One field row: its heights and slopes from the four upsampled rows around it.
    struct FieldRow
    {
        std::array<float, fieldWidth> H, N, P;
        std::array<double, fieldWidth> squares;   // N^2 + P^2, as std::hypot sums them
        std::array<float, fieldWidth> Q, root;
    };

    KINETARA_LANES void sampleRow (FieldRow& row, const float* const value[4], const float* const dx[4], const CubicTap& tap,
                    juce::Range<int> columns) noexcept
    {
        const auto weight = tap.weight, slope = tap.slope;
        for (int x = columns.getStart(); x < columns.getEnd(); ++x)
        {
            float H = 0.0f, N = 0.0f, P = 0.0f;
            for (size_t m = 0; m < 4; ++m)
            {
                H += weight[m] * value[m][x];
                N += weight[m] * dx[m][x];
                P += slope[m] * value[m][x];
            }
            row.H[(size_t) x] = H;
            row.N[(size_t) x] = N;
            row.P[(size_t) x] = P;
            row.squares[(size_t) x] = (double) N * (double) N + (double) P * (double) P;
        }
    }

    struct Palette
    {
        std::uint32_t crest, trough, shade, glint;
    };

    KINETARA_LANES void shadeRow (const FieldRow& row, const std::uint32_t* still, std::uint32_t* colours, float contrast, bool contours,
                   Palette palette, juce::Range<int> columns) noexcept
    {
        for (int x = columns.getStart(); x < columns.getEnd(); ++x)
        {
            const float H = row.H[(size_t) x], N = row.N[(size_t) x], P = row.P[(size_t) x], Q = row.Q[(size_t) x];
            const float M = std::abs (H) * contrast;
            const float O = M / (M + 0.15f);
            const float U = (N + 0.82f + 1.31f * P) / row.root[(size_t) x] - 0.82f;
            const auto colour = blend (blend (still[x], H >= 0.0f ? palette.crest : palette.trough, 0.86f * O), palette.shade,
                                       juce::jlimit (0.0f, 0.43f, -0.66f * U));
            float Z = juce::jlimit (0.0f, 0.38f, 0.9f * U);

            // Lines at every 0.12 of height, wider where the surface is steep, only on visible water.
            const float q = juce::jlimit (0.035f, 0.26f, Q / 0.59999996f);
            // remainder (v, 1), exactly, without the library call.
            const float v = H / 0.12f;
            const float r = v - roundedHalfEven (v);
            if (contours && M > 0.011f)
                Z += juce::jmax (0.0f, 1.0f - std::abs (r) / q) * 0.37f * O;

            colours[x] = blend (colour, palette.glint, juce::jmin (Z, 0.67f));
        }
    }

    // One output row of the stretched picture from the two source rows' terms, in floats, which
    // hold these sums of whole numbers below 2^24 exactly: any instruction set gives the same bytes.
    KINETARA_LANES void blendDownIn (juce::uint8* line, const float* from, const float* by, float down, int begin, int end) noexcept
    {
        for (int n = begin; n < end; ++n)
            line[n] = (juce::uint8) (int) ((from[n] + down * by[n]) * (1.0f / 65536.0f));
    }

    // A source row stretched across: (256 - w) * a + w * b as 256 * a + w * (b - a), whole numbers
    // below 2^16.
    void blendAcross (float* out, const float* source, const std::int32_t* lane, const float* weight,
                      int begin, int end) noexcept
    {
        for (int n = begin; n < end; ++n)
        {
            const float a = source[lane[n]], b = source[lane[n] + 3];
            out[n] = 256.0f * a + weight[n] * (b - a);
        }
    }

   #if KINETARA_WIDE_LANES
    __attribute__ ((target ("avx2"))) void blendDownWide (juce::uint8* line, const float* from, const float* by, float down,
                                                         int begin, int end) noexcept
    {
        blendDownIn (line, from, by, down, begin, end);
    }
   #endif

    void blendDown (juce::uint8* line, const float* from, const float* by, float down, int begin, int end) noexcept
    {
       #if KINETARA_WIDE_LANES
        if (hasWideLanes())
            return blendDownWide (line, from, by, down, begin, end);
       #endif
        blendDownIn (line, from, by, down, begin, end);
    }

   #if KINETARA_BYTE_SHUFFLE
    bool canShuffleBytes() noexcept
    {
        static const bool can = __builtin_cpu_supports ("ssse3");
        return can;
    }

    // The same sums eight lanes at a time in 16 bits, which wrap in between and end below 2^16.
    template <class Block>
    __attribute__ ((target ("ssse3"))) void blendAcrossShuffled (float* out, const std::uint8_t* bytes, const Block* blocks,
                                                                int first, int end) noexcept
    {
        const __m128i zero = _mm_setzero_si128();
        for (int k = first; k < end; ++k)
        {
            const auto& block = blocks[k];
            const __m128i source = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (bytes + block.source));
            const __m128i a = _mm_shuffle_epi8 (source, _mm_loadu_si128 (reinterpret_cast<const __m128i*> (block.first.data())));
            const __m128i b = _mm_shuffle_epi8 (source, _mm_loadu_si128 (reinterpret_cast<const __m128i*> (block.second.data())));
            const __m128i w = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (block.weight.data()));
            const __m128i v = _mm_add_epi16 (_mm_slli_epi16 (a, 8), _mm_mullo_epi16 (w, _mm_sub_epi16 (b, a)));
            _mm_storeu_ps (out + 8 * k, _mm_cvtepi32_ps (_mm_unpacklo_epi16 (v, zero)));
            _mm_storeu_ps (out + 8 * k + 4, _mm_cvtepi32_ps (_mm_unpackhi_epi16 (v, zero)));
        }
    }
   #endif

    // Every wanted field row from the heights and slopes upsampled along the source rows.
    KINETARA_LANES void shadeRowsIn (const juce::Image::BitmapData& pixels, const float* values, const float* slopes,
                                     const CubicTap* rowTaps, const std::uint32_t* vignette, Palette palette, float contrast,
                                     bool contours, const FieldRows* only) noexcept
    {
        FieldRow row;
        std::array<std::uint32_t, fieldWidth> colours;
        for (int y = 0; y < fieldHeight; ++y)
        {
            const auto columns = only != nullptr ? (*only)[(size_t) y] : juce::Range<int> (0, fieldWidth);
            if (columns.isEmpty())
                continue;
            const auto& tap = rowTaps[(size_t) y];
            const float* value[4];
            const float* dx[4];
            for (size_t m = 0; m < 4; ++m)
            {
                value[m] = values + tap.index[m] * fieldWidth;
                dx[m] = slopes + tap.index[m] * fieldWidth;
            }
            sampleRow (row, value, dx, tap, columns);
            for (auto x = (size_t) columns.getStart(); x < (size_t) columns.getEnd(); ++x)
            {
                // std::hypot, as the C library makes it for floats, and infinite where either side is.
                // Both sides tested without a branch, so that the loop vectorises.
                constexpr float infinity = std::numeric_limits<float>::infinity();
                const bool infinite = (std::abs (row.N[x]) == infinity) | (std::abs (row.P[x]) == infinity);
                const float hypot = (float) std::sqrt (row.squares[x]);
                const float Q = infinite ? infinity : hypot;
                row.Q[x] = Q;
                row.root[x] = std::sqrt (1.0f + 6.25f * Q * Q);
            }
            shadeRow (row, vignette + y * fieldWidth, colours.data(), contrast, contours, palette, columns);

            auto* line = reinterpret_cast<juce::PixelRGB*> (pixels.getLinePointer (y));
            for (int x = columns.getStart(); x < columns.getEnd(); ++x)
            {
                const auto c = colours[(size_t) x];
                line[x].setARGB (255, (juce::uint8) (c >> 16), (juce::uint8) (c >> 8), (juce::uint8) c);
            }
        }
    }

   #if KINETARA_WIDE_LANES
    __attribute__ ((target ("avx2"))) void shadeRowsWide (const juce::Image::BitmapData& pixels, const float* values,
                                                         const float* slopes, const CubicTap* rowTaps,
                                                         const std::uint32_t* vignette, Palette palette, float contrast,
                                                         bool contours, const FieldRows* only) noexcept
    {
        shadeRowsIn (pixels, values, slopes, rowTaps, vignette, palette, contrast, contours, only);
    }
   #endif

    void shadeRows (const juce::Image::BitmapData& pixels, const float* values, const float* slopes, const CubicTap* rowTaps,
                    const std::uint32_t* vignette, Palette palette, float contrast, bool contours, const FieldRows* only) noexcept
    {
       #if KINETARA_WIDE_LANES
        if (hasWideLanes())
            return shadeRowsWide (pixels, values, slopes, rowTaps, vignette, palette, contrast, contours, only);
       #endif
        shadeRowsIn (pixels, values, slopes, rowTaps, vignette, palette, contrast, contours, only);
    }
} // namespace

void renderTankField (juce::Image& image, const std::array<float, WaveTank::cellCount>& heights, float contrast,
                      bool contours, const FieldRows* only)
{
    static const auto columnTaps = buildTaps<fieldWidth>();
    static const auto rowTaps = buildTaps<fieldHeight>();
    static const auto vignette = buildVignette();
    static const Palette palette { crestColour.getPixelARGB().getNativeARGB(), troughColour.getPixelARGB().getNativeARGB(),
                                   juce::Colour (0xff080d20).getPixelARGB().getNativeARGB(),
                                   juce::Colour (0xffe1fff2).getPixelARGB().getNativeARGB() };
    jassert (image.getWidth() == fieldWidth && image.getHeight() == fieldHeight);
    if (image.getWidth() != fieldWidth || image.getHeight() != fieldHeight)
        return;

    // Heights and their slopes along x, upsampled along each source row; then each field row in
    // arrays, which the shading loop takes whole.
    std::array<float, WaveTank::rows * fieldWidth> values, slopes;
    for (int r = 0; r < WaveTank::rows; ++r)
    {
        const float* source = heights.data() + r * WaveTank::columns;
        for (int x = 0; x < fieldWidth; ++x)
        {
            const auto& tap = columnTaps[(size_t) x];
            float value = 0.0f, dx = 0.0f;
            for (size_t m = 0; m < 4; ++m)
            {
                const float h = source[tap.index[m]];
                value += h * tap.weight[m];
                dx += h * tap.slope[m];
            }
            values[(size_t) (r * fieldWidth + x)] = value;
            slopes[(size_t) (r * fieldWidth + x)] = dx;
        }
    }

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    shadeRows (pixels, values.data(), slopes.data(), rowTaps.data(), vignette.data(), palette, contrast, contours, only);
}

FieldUpscale::Tap FieldUpscale::tapAt (float source, int last) noexcept
{
    // The renderer's sample point: 1/256 of a source pixel, truncated, half a pixel back.
    const int hiRes = (int) (source * 256.0f) - 128;
    const int low = hiRes >> 8;
    if (low < 0)
        return { 0, 0, 0 };
    if (low >= last)
        return { last, last, 0 };
    return { low, low + 1, (std::uint32_t) (hiRes & 255) };
}

void FieldUpscale::setTaps (juce::Rectangle<float> area, const juce::Path& outline, float scale, int reach)
{
    const int width = fieldWidth, height = fieldHeight;
    const auto toDevice = juce::AffineTransform::scale (scale);
    box = outline.getBoundsTransformed (toDevice).getSmallestIntegerContainer().getIntersection (
        (area * scale).getSmallestIntegerContainer()).expanded (reach);
    image = juce::Image (juce::Image::RGB, juce::jmax (1, box.getWidth()), juce::jmax (1, box.getHeight()), true);
    const int left = (int) std::ceil ((float) box.getX() / scale), top = (int) std::ceil ((float) box.getY() / scale);
    inside = { left, top, juce::jmax (0, (int) std::floor ((float) box.getRight() / scale) - left),
               juce::jmax (0, (int) std::floor ((float) box.getBottom() / scale) - top) };
    const float perX = (float) width / area.getWidth(), perY = (float) height / area.getHeight();
    columns.resize ((size_t) image.getWidth());
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i] = tapAt ((((float) box.getX() + (float) i + 0.5f) / scale - area.getX()) * perX, width - 1);
    rows.resize ((size_t) image.getHeight());
    for (size_t j = 0; j < rows.size(); ++j)
        rows[j] = tapAt ((((float) box.getY() + (float) j + 0.5f) / scale - area.getY()) * perY, height - 1);
    laneSource.resize (columns.size() * 3);
    laneWeight.resize (columns.size() * 3);
    for (size_t i = 0; i < columns.size(); ++i)
        for (size_t k = 0; k < 3; ++k)
        {
            laneSource[3 * i + k] = 3 * columns[i].first + (std::int32_t) k;
            // A tap on one pixel has no weight, and its second lane lies beyond the row's.
            laneWeight[3 * i + k] = columns[i].first == columns[i].second ? 0.0f : (float) columns[i].weight;
        }
    for (auto& row : across)
        row.resize ((columns.size() * 3 + 7) / 8 * 8);
    acrossRow = { -1, -1 };
    sourceLanes.assign ((size_t) (3 * width + 3), 0.0f);
    setBlocks();

    // Every pixel the outline covers at all, from the same rasterising the clip gets.
    struct Touched
    {
        std::vector<juce::Range<int>>& spans;
        juce::Rectangle<int> box;
        int y = 0;
        void setEdgeTableYPos (int newY) noexcept { y = newY - box.getY(); }
        void add (int x, int count) noexcept
        {
            auto& span = spans[(size_t) y];
            const juce::Range<int> run (x - box.getX(), x - box.getX() + count);
            span = span.isEmpty() ? run : span.getUnionWith (run);
        }
        void handleEdgeTablePixel (int x, int) noexcept { add (x, 1); }
        void handleEdgeTablePixelFull (int x) noexcept { add (x, 1); }
        void handleEdgeTableLine (int x, int count, int) noexcept { add (x, count); }
        void handleEdgeTableLineFull (int x, int count) noexcept { add (x, count); }
    };
    spans.assign ((size_t) image.getHeight(), {});
    if (! box.isEmpty())
    {
        Touched touched { spans, box };
        juce::EdgeTable (box, outline, toDevice).iterate (touched);
    }
    // A pixel to spare on each side, for the clip's rasterising at the view's offset.
    // Rows of one width are merged as they come: consolidating the list afterwards takes far longer.
    region.clear();
    juce::Rectangle<int> run;
    for (size_t j = 0; j < spans.size(); ++j)
    {
        auto& span = spans[j];
        if (span.isEmpty())
            continue;
        span = { juce::jmax (0, span.getStart() - 1), juce::jmin (image.getWidth(), span.getEnd() + 1) };
        const auto device = juce::Rectangle<int> (box.getX() + span.getStart(), box.getY() + (int) j, span.getLength(), 1);
        const auto rows = (device.toFloat() / scale).getSmallestIntegerContainer();
        if (rows.getX() == run.getX() && rows.getWidth() == run.getWidth() && rows.getY() <= run.getBottom())
        {
            run = run.getUnion (rows);
            continue;
        }
        region.add (run);
        run = rows;
    }
    region.add (run);

    // The field pixels those spans blend, and the columns of each source row they take across.
    reads.fill ({});
    acrossSpans.assign ((size_t) height, {});
    for (size_t j = 0; j < spans.size(); ++j)
        if (const auto span = spans[j]; ! span.isEmpty())
        {
            const juce::Range<int> read (columns[(size_t) span.getStart()].first, columns[(size_t) span.getEnd() - 1].second + 1);
            for (const int r : { rows[j].first, rows[j].second })
            {
                auto& wanted = reads[(size_t) r];
                wanted = wanted.isEmpty() ? read : wanted.getUnionWith (read);
                auto& taken = acrossSpans[(size_t) r];
                taken = taken.isEmpty() ? span : taken.getUnionWith (span);
            }
        }
}

void FieldUpscale::surround (const juce::Image& panel)
{
    const juce::Image::BitmapData from (panel, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (image, juce::Image::BitmapData::readWrite);
    for (int j = 0; j < to.height; ++j)
    {
        const int y = box.getY() + j;
        if (y < 0 || y >= from.height)
            continue;
        const auto span = spans[(size_t) j];
        for (int i = 0; i < to.width; ++i)
        {
            const int x = box.getX() + i;
            if (span.contains (i) || x < 0 || x >= from.width)
                continue;
            const auto* p = reinterpret_cast<const juce::PixelARGB*> (from.getPixelPointer (x, y));
            reinterpret_cast<juce::PixelRGB*> (to.getPixelPointer (i, j))->set (*p);
        }
    }
}

bool FieldUpscale::fit (juce::Rectangle<float> area, const juce::Path& outline, int shape, float scale, int reach)
{
    if (fits (area, shape, scale))
        return false;
    tapsArea = area;
    tapsShape = shape;
    tapsScale = scale;
    setTaps (area, outline, scale, reach);
    return true;
}

void FieldUpscale::setBlocks()
{
    blocks.clear();
   #if KINETARA_BYTE_SHUFFLE
    if (! canShuffleBytes())
        return;
    const int lanes = (int) laneSource.size();
    const int count = (lanes + 7) / 8;
    blocks.resize ((size_t) count);
    for (int k = 0; k < count; ++k)
    {
        auto& block = blocks[(size_t) k];
        const int end = juce::jmin (lanes, 8 * k + 8);
        block.source = laneSource[(size_t) (8 * k)];
        for (int n = 8 * k; n < end; ++n)
            block.source = juce::jmin (block.source, laneSource[(size_t) n]);
        for (int l = 0; l < 8; ++l)
        {
            // Lanes past the row's end take its last; the high byte of each 16-bit lane is zero.
            const auto n = (size_t) juce::jmin (end - 1, 8 * k + l);
            const bool weighted = laneWeight[n] != 0.0f;
            const int a = laneSource[n] - block.source, b = weighted ? a + 3 : a;
            if (b > 15)
            {
                // Fewer output pixels than source pixels: the plain lanes.
                blocks.clear();
                return;
            }
            block.first[(size_t) (2 * l)] = (std::int8_t) a;
            block.second[(size_t) (2 * l)] = (std::int8_t) b;
            block.first[(size_t) (2 * l + 1)] = block.second[(size_t) (2 * l + 1)] = -128;
            block.weight[(size_t) l] = (std::int16_t) laneWeight[n];
        }
    }
    sourceBytes.assign ((size_t) (3 * fieldWidth + 16), 0);
   #endif
}

const float* FieldUpscale::stretchedRow (const juce::Image::BitmapData& field, int row, int keep)
{
    for (size_t b = 0; b < across.size(); ++b)
        if (acrossRow[b] == row)
            return across[b].data();
    const size_t b = acrossRow[0] == keep ? 1 : 0;
    acrossRow[b] = row;
    const auto* line = field.getLinePointer (row);
    const auto taken = acrossSpans[(size_t) row];
   #if KINETARA_BYTE_SHUFFLE
    if (! blocks.empty())
    {
        std::memcpy (sourceBytes.data(), line, (size_t) (3 * fieldWidth));
        const int first = 3 * taken.getStart() / 8, end = (3 * taken.getEnd() + 7) / 8;
        blendAcrossShuffled (across[b].data(), sourceBytes.data(), blocks.data(), first, taken.isEmpty() ? first : end);
        return across[b].data();
    }
   #endif
    for (int n = 0; n < 3 * fieldWidth; ++n)
        sourceLanes[(size_t) n] = (float) line[n];
    blendAcross (across[b].data(), sourceLanes.data(), laneSource.data(), laneWeight.data(), 3 * taken.getStart(),
                 3 * taken.getEnd());
    return across[b].data();
}

void FieldUpscale::render (const juce::Image& field)
{
    jassert (field.getWidth() == fieldWidth && field.getHeight() == fieldHeight);

    // Across each source row once, in 1/256 units, as the output rows come to it; then down: the
    // same sums as the renderer's four-pixel blend, so the same rounding. Opaque, the picture is
    // copied rather than blended. Down, up * upper + down * lower is 256 * upper + down * (lower -
    // upper), and the output rows between two source rows share those two terms.
    const juce::Image::BitmapData source (field, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    const int lanes = 3 * pixels.width;
    base.resize ((size_t) lanes);
    step.resize ((size_t) lanes);
    acrossRow = { -1, -1 };
    std::pair<int, int> pair { -1, -1 };
    for (int j = 0; j < pixels.height; ++j)
    {
        const auto& r = rows[(size_t) j];
        const auto span = spans[(size_t) j];
        if (span.isEmpty())
            continue;
        if (pair != std::pair { r.first, r.second })
        {
            // Only where both rows were taken across: every span between them lies there.
            pair = { r.first, r.second };
            const auto* upper = stretchedRow (source, r.first, r.second);
            const auto* lower = stretchedRow (source, r.second, r.first);
            const auto both = acrossSpans[(size_t) r.first].getIntersectionWith (acrossSpans[(size_t) r.second]);
            for (int n = 3 * both.getStart(); n < 3 * both.getEnd(); ++n)
            {
                base[(size_t) n] = 256.0f * upper[n] + 32768.0f;
                step[(size_t) n] = lower[n] - upper[n];
            }
        }
        blendDown (pixels.getLinePointer (j), base.data(), step.data(), (float) r.weight, 3 * span.getStart(), 3 * span.getEnd());
    }
}
} // namespace kinetara::tank
