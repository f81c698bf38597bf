#include "views/TankPainting.h"

#include <cmath>

namespace kinetara::tank
{
namespace
{
    constexpr int fieldWidth = 210, fieldHeight = 140;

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

    // The still water's colour of every pixel: the vignette, which no height changes.
    std::array<juce::PixelARGB, fieldWidth * fieldHeight> buildVignette()
    {
        const juce::Colour deep (0xff0b1d2d), lit (0xff18394a);
        std::array<juce::PixelARGB, fieldWidth * fieldHeight> colours;
        for (int y = 0; y < fieldHeight; ++y)
            for (int x = 0; x < fieldWidth; ++x)
            {
                const float v = juce::jmax (0.0f, 0.66f - 0.9f * std::hypot (((float) x + 0.5f) / (float) fieldWidth - 0.43f,
                                                                             ((float) y + 0.5f) / (float) fieldHeight - 0.38f));
                colours[(size_t) (y * fieldWidth + x)] = deep.interpolatedWith (lit, v).getPixelARGB();
            }
        return colours;
    }

    // A height and its slope along x, upsampled along one source row.
    struct RowSample
    {
        float value = 0.0f;
        float dx = 0.0f;
    };
    // Colour::interpolatedWith for opaque colours, on packed pixels: the same rounding, without
    // the premultiplying round trip that opaque colours do not need.
    inline juce::PixelARGB blend (juce::PixelARGB from, juce::PixelARGB to, float proportion) noexcept
    {
        if (proportion <= 0.0f)
            return from;
        if (proportion >= 1.0f)
            return to;
        from.tween (to, (juce::uint32) juce::roundToInt (proportion * 255.0f));
        return from;
    }
} // namespace

void renderTankField (juce::Image& image, const std::array<float, WaveTank::cellCount>& heights, float contrast,
                      bool contours)
{
    static const auto columnTaps = buildTaps<fieldWidth>();
    static const auto rowTaps = buildTaps<fieldHeight>();
    static const auto vignette = buildVignette();
    static const auto crest = crestColour.getPixelARGB(), trough = troughColour.getPixelARGB();
    jassert (image.getWidth() == fieldWidth && image.getHeight() == fieldHeight);
    if (image.getWidth() != fieldWidth || image.getHeight() != fieldHeight)
        return;

    std::array<RowSample, WaveTank::rows * fieldWidth> upsampled {};
    for (int r = 0; r < WaveTank::rows; ++r)
    {
        const float* source = heights.data() + r * WaveTank::columns;
        for (int x = 0; x < fieldWidth; ++x)
        {
            const auto& tap = columnTaps[(size_t) x];
            auto& out = upsampled[(size_t) (r * fieldWidth + x)];
            for (size_t m = 0; m < 4; ++m)
            {
                const float h = source[tap.index[m]];
                out.value += h * tap.weight[m];
                out.dx += h * tap.slope[m];
            }
        }
    }

    const auto shade = juce::Colour (0xff080d20).getPixelARGB(), glint = juce::Colour (0xffe1fff2).getPixelARGB();
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < fieldHeight; ++y)
    {
        const auto& tap = rowTaps[(size_t) y];
        auto* row = reinterpret_cast<juce::PixelRGB*> (pixels.getLinePointer (y));
        for (int x = 0; x < fieldWidth; ++x)
        {
            float H = 0.0f, N = 0.0f, P = 0.0f;
            for (size_t m = 0; m < 4; ++m)
            {
                const auto& s = upsampled[(size_t) (tap.index[m] * fieldWidth + x)];
                H += tap.weight[m] * s.value;
                N += tap.weight[m] * s.dx;
                P += tap.slope[m] * s.value;
            }

            const float M = std::abs (H) * contrast;
            const float O = M / (M + 0.15f);
            const float Q = std::hypot (N, P);
            const float U = (N + 0.82f + 1.31f * P) / std::sqrt (1.0f + 6.25f * Q * Q) - 0.82f;
            const auto colour = blend (blend (vignette[(size_t) (y * fieldWidth + x)], H >= 0.0f ? crest : trough, 0.86f * O),
                                       shade, juce::jlimit (0.0f, 0.43f, -0.66f * U));
            float Z = juce::jlimit (0.0f, 0.38f, 0.9f * U);

            // Lines at every 0.12 of height, wider where the surface is steep, only on visible water.
            if (contours && M > 0.011f)
            {
                const float q = juce::jlimit (0.035f, 0.26f, Q / 0.59999996f);
                // remainder (v, 1), exactly, without the library call.
                const float v = H / 0.12f;
                const float r = v - std::rint (v);
                Z += juce::jmax (0.0f, 1.0f - std::abs (r) / q) * 0.37f * O;
            }

            row[x].set (blend (colour, glint, juce::jmin (Z, 0.67f)));
        }
    }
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

void FieldUpscale::setTaps (const juce::Image& field, juce::Rectangle<float> area, const juce::Path& outline, float scale)
{
    const int width = field.getWidth(), height = field.getHeight();
    const auto toDevice = juce::AffineTransform::scale (scale);
    box = outline.getBoundsTransformed (toDevice).getSmallestIntegerContainer().getIntersection (
        (area * scale).getSmallestIntegerContainer());
    image = juce::Image (juce::Image::ARGB, juce::jmax (1, box.getWidth()), juce::jmax (1, box.getHeight()), true);
    const float perX = (float) width / area.getWidth(), perY = (float) height / area.getHeight();
    columns.resize ((size_t) image.getWidth());
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i] = tapAt ((((float) box.getX() + (float) i + 0.5f) / scale - area.getX()) * perX, width - 1);
    rows.resize ((size_t) image.getHeight());
    for (size_t j = 0; j < rows.size(); ++j)
        rows[j] = tapAt ((((float) box.getY() + (float) j + 0.5f) / scale - area.getY()) * perY, height - 1);
    across.resize ((size_t) (height * image.getWidth() * 4));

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
    for (auto& span : spans)
        if (! span.isEmpty())
            span = { juce::jmax (0, span.getStart() - 1), juce::jmin (image.getWidth(), span.getEnd() + 1) };
}

void FieldUpscale::render (const juce::Image& field, juce::Rectangle<float> area, const juce::Path& outline, int shape,
                           float scale)
{
    if (! fits (area, shape, scale))
    {
        tapsArea = area;
        tapsShape = shape;
        tapsScale = scale;
        setTaps (field, area, outline, scale);
    }

    // Across first, every source row once, in 1/256 units and the picture's byte order; then down
    // each output row: the same sums as the renderer's four-pixel blend, so the same rounding.
    const int height = field.getHeight(), outWidth = image.getWidth();
    const juce::Image::BitmapData source (field, juce::Image::BitmapData::readOnly);
    constexpr int red = juce::PixelARGB::indexR, green = juce::PixelARGB::indexG, blue = juce::PixelARGB::indexB;
    for (int r = 0; r < height; ++r)
    {
        const auto* line = source.getLinePointer (r);
        auto* out = across.data() + (size_t) (r * outWidth * 4);
        for (const auto& c : columns)
        {
            const auto* a = line + 3 * c.first;
            const auto* b = line + 3 * c.second;
            const auto mix = [&] (int k) { return (std::uint16_t) ((256 - c.weight) * a[k] + c.weight * b[k]); };
            out[red] = mix (juce::PixelRGB::indexR);
            out[green] = mix (juce::PixelRGB::indexG);
            out[blue] = mix (juce::PixelRGB::indexB);
            out[juce::PixelARGB::indexA] = 255 * 256;
            out += 4;
        }
    }

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int j = 0; j < pixels.height; ++j)
    {
        const auto& r = rows[(size_t) j];
        const auto span = spans[(size_t) j];
        const auto* upper = across.data() + (size_t) (r.first * outWidth * 4);
        const auto* lower = across.data() + (size_t) (r.second * outWidth * 4);
        // In floats, which hold these sums of whole numbers below 2^24 exactly, and vectorise.
        const float down = (float) r.weight, up = 256.0f - down;
        auto* line = pixels.getLinePointer (j);
        for (int n = 4 * span.getStart(); n < 4 * span.getEnd(); ++n)
            line[n] = (juce::uint8) (int) ((up * (float) upper[n] + down * (float) lower[n] + 32768.0f) * (1.0f / 65536.0f));
    }
}
} // namespace kinetara::tank
