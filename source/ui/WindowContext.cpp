/*
 * Writes pixels straight into a software renderer's image where its state allows, and leaves the
 * rest to JUCE. copyOpaque and fillRect first check the context, transform, fill and clip, then
 * walk the clip's rectangles row by row through widenRow, memcpy or blendRow. A false return means
 * no pixel was touched, so the caller can still draw the ordinary way. drawGlyph takes its shapes
 * from one store that the contexts share under a spin lock.
 */
#include "ui/WindowContext.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#if defined(__GNUC__) && defined(__x86_64__)
 #include <immintrin.h>
 // blendRow needs no more than SSE2, which x86-64 guarantees; the shuffle needs SSSE3 and is
 // chosen at run time.
 #define KINETARA_ROW_SIMD 1
#endif

namespace kinetara
{
namespace
{
   #if JUCE_MAC || JUCE_ANDROID
    // With this false, copyOpaque declines every picture, since the row loops depend on the byte
    // order described below.
    constexpr bool ownLayouts = false;
   #else
    constexpr bool ownLayouts = true;
   #endif

    // JUCE's own layouts on every platform but the Mac: B, G, R for a pixel without alpha and
    // B, G, R, A for one with it.
    void widenRowPlain (juce::uint32* dest, const juce::uint8* source, int count) noexcept
    {
        for (int i = 0; i < count; ++i, source += 3)
            dest[i] = 0xff000000u | (juce::uint32) source[0] | (juce::uint32) source[1] << 8 | (juce::uint32) source[2] << 16;
    }

   #if KINETARA_ROW_SIMD
    // To be called after canShuffle() has said yes: a processor without SSSE3 would stop at an
    // illegal instruction.
    __attribute__ ((target ("ssse3"))) void widenRowShuffled (juce::uint32* dest, const juce::uint8* source, int count) noexcept
    {
        // An index of -1 writes a zero byte, leaving each pixel's fourth byte free for the alpha
        // to be ORed in.
        const __m128i spread = _mm_setr_epi8 (0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
        const __m128i alpha = _mm_set1_epi32 ((int) 0xff000000u);
        int i = 0;
        // Each load reads 16 bytes for 4 pixels' 12, so the last pixels go the plain way.
        for (; i + 6 <= count; i += 4)
        {
            const __m128i bytes = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (source + 3 * i));
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (dest + i), _mm_or_si128 (_mm_shuffle_epi8 (bytes, spread), alpha));
        }
        // Of 10 pixels, the loop takes 4 at i = 0 and 4 at i = 4, and 2 are left for here. With 5
        // left, a load would already read one byte past their 15.
        widenRowPlain (dest + i, source + 3 * i, count - i);
    }

    bool canShuffle() noexcept
    {
        static const bool can = __builtin_cpu_supports ("ssse3");
        return can;
    }
   #endif

    void widenRow (juce::uint32* dest, const juce::uint8* source, int count) noexcept
    {
       #if KINETARA_ROW_SIMD
        if (canShuffle())
            return widenRowShuffled (dest, source, count);
       #endif
        widenRowPlain (dest, source, count);
    }

    // JUCE's blend of a premultiplied colour over each pixel, in 16-bit lanes: each channel times
    // the colour's missing alpha, shifted down, plus the colour's channel, held at 255.
    void blendRow (juce::PixelARGB* dest, juce::PixelARGB colour, int count) noexcept
    {
        int i = 0;
       #if KINETARA_ROW_SIMD
        // The weight is 256 less the alpha, so alpha 0 keeps a pixel as it was (255 * 256 >> 8 =
        // 255) and the products fit 16 unsigned bits. Half-opaque white, 128 in each channel, over
        // 200 gives (200 * 128 >> 8) + 128 = 228.
        const __m128i weight = _mm_set1_epi16 ((short) (0x100 - colour.getAlpha()));
        const __m128i even = _mm_set1_epi32 ((int) colour.getEvenBytes()), odd = _mm_set1_epi32 ((int) colour.getOddBytes());
        const __m128i low = _mm_set1_epi32 (0x00ff00ff), full = _mm_set1_epi16 (255);
        for (; i + 4 <= count; i += 4)
        {
            auto* at = reinterpret_cast<__m128i*> (dest + i);
            const __m128i v = _mm_loadu_si128 (at);
            const __m128i e = _mm_srli_epi16 (_mm_mullo_epi16 (_mm_and_si128 (v, low), weight), 8);
            const __m128i o = _mm_srli_epi16 (_mm_mullo_epi16 (_mm_srli_epi16 (v, 8), weight), 8);
            // A sum is at most 510, so the signed minimum still compares it correctly.
            _mm_storeu_si128 (at, _mm_or_si128 (_mm_min_epi16 (_mm_add_epi16 (e, even), full),
                                                _mm_slli_epi16 (_mm_min_epi16 (_mm_add_epi16 (o, odd), full), 8)));
        }
       #endif
        for (; i < count; ++i)
            dest[i].blend (colour);
    }

    using Rows = juce::RenderingHelpers::SoftwareRendererSavedState::RectangleListRegionType;

    // Every glyph shape drawn, found by glyph and height, then told apart by JUCE's own font
    // equality, as its cache does. Deleted with JUCE's own at shutdown.
    class GlyphShapes final : private juce::DeletedAtShutdown
    {
    public:
        using Shape = juce::RenderingHelpers::CachedGlyphEdgeTable<juce::RenderingHelpers::SoftwareRendererSavedState>;

        // Clears the pointer so that a later draw cannot reach the deleted store.
        ~GlyphShapes() override { single() = nullptr; }

        static void draw (juce::RenderingHelpers::SoftwareRendererSavedState& state, int glyph, juce::Point<float> at)
        {
            // Held through the draw as well, since find returns a reference that a clear on
            // another thread would destroy.
            const juce::SpinLock::ScopedLockType hold (lock());
            if (single() == nullptr)
                single() = new GlyphShapes();
            single()->find (state.font, glyph).draw (state, at);
        }

    private:
        // Beyond this many shapes (a font at sizes without end) they are all made anew.
        static constexpr size_t mostShapes = 8192;

        static GlyphShapes*& single() noexcept
        {
            static GlyphShapes* shapes = nullptr;
            return shapes;
        }
        static juce::SpinLock& lock() noexcept
        {
            static juce::SpinLock l;
            return l;
        }

        const Shape& find (const juce::Font& font, int glyph)
        {
            std::uint32_t height;
            const float h = font.getHeight();
            std::memcpy (&height, &h, sizeof height);
            // The height's bits fill the upper half, the glyph the lower: height 12 (0x41400000)
            // and glyph 5 give 0x4140000000000005. The typeface is not in the key, so fonts of
            // equal height can share a bucket.
            const auto key = (std::uint64_t) height << 32 | (std::uint32_t) glyph;
            if (const auto found = shapes.find (key); found != shapes.end())
                for (const auto& shape : found->second)
                    if (shape->font == font)
                        return *shape;
            // Counts shapes rather than buckets, as a bucket can hold several. The clear has to
            // come before the bucket reference is taken, or it would leave that dangling.
            if (count == mostShapes)
            {
                shapes.clear();
                count = 0;
            }
            ++count;
            auto& bucket = shapes[key];
            bucket.push_back (std::make_unique<Shape>());
            bucket.back()->generate (font, glyph);
            return *bucket.back();
        }

        std::unordered_map<std::uint64_t, std::vector<std::unique_ptr<Shape>>> shapes;
        size_t count = 0;
    };
} // namespace

bool WindowContext::copyOpaque (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> source, juce::Point<int> at)
{
    auto* context = dynamic_cast<WindowContext*> (&g.getInternalContext());
    if (context == nullptr || picture.getFormat() != juce::Image::RGB || ! ownLayouts)
        return false;
    // What remains after the cut starts at `at`: a source from x = -5 to 15 becomes 0 to 15, and
    // its pixel 0 lands on at.x.
    source = source.getIntersection (picture.getBounds());
    auto& state = *context->stack;
    if (! state.transform.isOnlyTranslated || state.fillType.colour.getAlpha() != 255)
        return false;
    // Nothing to draw counts as done, so the caller does not draw it again.
    if (state.clip == nullptr || source.isEmpty())
        return true;
    const auto* rows = dynamic_cast<const Rows*> (state.clip.get());
    const auto format = state.image.getFormat();
    if (rows == nullptr || (format != juce::Image::ARGB && format != juce::Image::RGB))
        return false;

    const auto placed = source.withPosition (at + state.transform.offset);
    const juce::Image::BitmapData from (picture, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (state.image, juce::Image::BitmapData::readWrite);
    if (from.pixelStride != 3 || to.pixelStride != (format == juce::Image::ARGB ? 4 : 3))
        return false;
    // Leads from a pixel of the window's image back to the picture's: with the source at x = 10
    // placed at x = 100, the offset is -90 and column 100 reads column 10.
    const auto offset = source.getPosition() - placed.getPosition();
    for (const auto& r : rows->clip)
    {
        // Cutting to the placed source keeps the reads inside the picture; cutting to the image's
        // bounds keeps the writes inside the image.
        const auto area = r.getIntersection (placed).getIntersection (state.image.getBounds());
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            const auto* s = from.getPixelPointer (area.getX() + offset.x, y + offset.y);
            auto* d = to.getPixelPointer (area.getX(), y);
            if (format == juce::Image::RGB)
                std::memcpy (d, s, (size_t) area.getWidth() * 3);
            else
                widenRow (reinterpret_cast<juce::uint32*> (d), s, area.getWidth());
        }
    }
    return true;
}

bool WindowContext::fillRect (juce::Graphics& g, juce::Rectangle<int> area)
{
    auto* context = dynamic_cast<WindowContext*> (&g.getInternalContext());
    if (context == nullptr)
        return false;
    auto& state = *context->stack;
    if (! state.transform.isOnlyTranslated || ! state.fillType.isColour() || state.image.getFormat() != juce::Image::ARGB)
        return false;
    if (state.clip == nullptr || area.isEmpty())
        return true;
    const auto* rows = dynamic_cast<const Rows*> (state.clip.get());
    if (rows == nullptr)
        return false;
    const juce::Image::BitmapData to (state.image, juce::Image::BitmapData::readWrite);
    if (to.pixelStride != 4)
        return false;
    const auto colour = state.fillType.colour.getPixelARGB();
    const auto placed = area + state.transform.offset;
    // Unlike a copy, a blend cannot be repeated harmlessly: a pixel in two of the clip's
    // rectangles would take the colour twice, so this relies on them not overlapping.
    for (const auto& r : rows->clip)
    {
        const auto part = r.getIntersection (placed).getIntersection (state.image.getBounds());
        for (int y = part.getY(); y < part.getBottom(); ++y)
            blendRow (reinterpret_cast<juce::PixelARGB*> (to.getPixelPointer (part.getX(), y)), colour, part.getWidth());
    }
    return true;
}

void WindowContext::drawGlyph (int glyphNumber, const juce::AffineTransform& transform)
{
    auto& state = *stack;
    // What JUCE's own drawGlyph takes from its cache; anything else it draws its own way.
    if (state.clip == nullptr || ! transform.isOnlyTranslation() || ! state.transform.isOnlyTranslated)
        return juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
    const juce::Point<float> at (transform.getTranslationX(), transform.getTranslationY());
    // The glyph's position may be fractional and is passed on unrounded.
    GlyphShapes::draw (state, glyphNumber, at + state.transform.offset.toFloat());
}
} // namespace kinetara
