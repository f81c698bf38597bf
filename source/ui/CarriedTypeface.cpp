/*
 * Supplies JUCE with typefaces read from font data built into the program, so text does not depend
 * on the fonts a machine has. A scope object holds one shared look-and-feel; while that is the
 * default, it answers JUCE's requests for typefaces with a regular or a bold face. A face turns
 * characters into outlines, advances and kerning pairs through a reader that parses the TrueType
 * tables in place, and at small sizes it moves dots and accents clear of the letter. The faces
 * last for the whole process, the look-and-feel only until the last scope ends.
 */
#include "ui/CarriedTypeface.h"

#include "ui/WindowContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "KinetaraFonts.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kinetara
{
namespace
{
    // A TrueType font file read in place: outlines as the font's own units, unhinted, scaled so
    // that ascent plus descent is 1, as JUCE's typefaces give them.
    class TrueTypeReader
    {
    public:
        // Only the pointer is kept, so the font data must outlive the reader.
        TrueTypeReader (const void* fileData, size_t fileSize)
            : data (static_cast<const juce::uint8*> (fileData)), size (fileSize)
        {
            // The table directory: a 12-byte header, then 16 bytes per table with tag, checksum,
            // offset and length. Entry 2 starts at byte 44.
            const auto tables = u16 (4);
            for (size_t i = 0; i < tables; ++i)
            {
                const size_t entry = 12 + 16 * i;
                const auto tag = juce::String (reinterpret_cast<const char*> (data + entry), 4);
                const size_t offset = u32 (entry + 8), length = u32 (entry + 12);
                // A table that runs past the end of the file is treated as absent.
                if (offset + length > size)
                    continue;
                if (tag == "head") head = offset;
                else if (tag == "hhea") hhea = offset;
                else if (tag == "hmtx") hmtx = offset;
                else if (tag == "maxp") maxp = offset;
                else if (tag == "loca") loca = offset;
                else if (tag == "glyf") glyf = offset;
                else if (tag == "cmap") cmap = offset;
                else if (tag == "kern") kern = offset;
            }
            // Offset 0 means absent, as the file's header stands there. Kerning is optional and
            // not asked for.
            valid = head != 0 && hhea != 0 && hmtx != 0 && maxp != 0 && loca != 0 && glyf != 0 && cmap != 0;
            if (! valid)
                return;
            // Chooses the width of the glyph offsets: 32 bits when non-zero, otherwise 16.
            longOffsets = s16 (head + 50) != 0;
            glyphCount = u16 (maxp + 4);
            // At least 1, because advance() subtracts one from it and an unsigned zero would wrap.
            metricCount = juce::jmax<size_t> (1, u16 (hhea + 34));
            ascender = s16 (hhea + 4);
            descender = s16 (hhea + 6);
            findCharacterMap();
            readKerning();
        }

        // The second condition keeps the divisions in ascent() and scale() away from zero; call
        // those only on a valid reader.
        bool isValid() const noexcept { return valid && ascender > descender; }
        // The ascender's share of the full height: 1500 over a descender of -500 gives 0.75, and a
        // scale of 1/2000.
        float ascent() const noexcept { return (float) ascender / (float) (ascender - descender); }
        float scale() const noexcept { return 1.0f / (float) (ascender - descender); }

        // Returns 0, the font's missing glyph, for an unmapped character or when no usable map was
        // found.
        int glyphFor (juce::juce_wchar c) const
        {
            const auto code = (juce::uint32) c;
            if (mapFormat == 12)
            {
                // Binary search over groups of 12 bytes, first code, last code and first glyph,
                // sorted by code. In a group 65 to 90 that starts at glyph 36, code 67 gives 38.
                // high is exclusive.
                size_t low = 0, high = u32 (map + 12);
                while (low < high)
                {
                    const size_t mid = (low + high) / 2, group = map + 16 + 12 * mid;
                    if (code < u32 (group))
                        high = mid;
                    else if (code > u32 (group + 4))
                        low = mid + 1;
                    else
                        return (int) (u32 (group + 8) + code - u32 (group));
                }
                return 0;
            }
            // Format 4 holds 16-bit codes only, and 0xffff belongs to its closing segment.
            if (mapFormat == 4 && code < 0xffff)
            {
                // The header stores twice the segment count. Four parallel arrays of 16-bit values
                // follow: ends, starts, deltas and range offsets, with two bytes of padding after
                // the ends.
                const size_t segments = u16 (map + 6) / 2, ends = map + 14, starts = ends + 2 * segments + 2;
                const size_t deltas = starts + 2 * segments, ranges = deltas + 2 * segments;
                for (size_t i = 0; i < segments; ++i)
                {
                    // Segments are sorted by end code, so the first one whose end is not below the
                    // code is the only candidate; if it starts later, the code is unmapped.
                    if (code > u16 (ends + 2 * i))
                        continue;
                    if (code < u16 (starts + 2 * i))
                        return 0;
                    const auto rangeOffset = u16 (ranges + 2 * i);
                    // The sum wraps at 16 bits, which is how negative deltas work: code 65 with
                    // delta 0xffe3 (-29) gives glyph 36.
                    if (rangeOffset == 0)
                        return (code + u16 (deltas + 2 * i)) & 0xffff;
                    // A range offset counts in bytes from its own place in the file, so the
                    // address starts at that entry.
                    const size_t at = ranges + 2 * i + rangeOffset + 2 * (code - u16 (starts + 2 * i));
                    const auto glyph = at + 2 <= size ? u16 (at) : 0u;
                    // A zero in the glyph array means missing, and the delta must not be added to
                    // it.
                    return glyph == 0 ? 0 : (int) ((glyph + u16 (deltas + 2 * i)) & 0xffff);
                }
            }
            return 0;
        }

        float advance (int glyph) const
        {
            // Glyphs past the last metric share its advance: with 100 metrics, glyph 250 uses
            // entry 99.
            const auto metric = juce::jmin ((size_t) glyph, metricCount - 1);
            return (float) u16 (hmtx + 4 * metric) * scale();
        }

        // The glyph's outline, built as JUCE builds one from FreeType's (on-curve points joined by
        // lines, off-curve points as quadratic control points with implied points between).
        juce::Path outline (int glyph) const
        {
            Points points;
            collect (glyph, points, 0);
            juce::Path path;
            // Font units grow upwards and JUCE's paths downwards, hence the negative vertical
            // scale.
            const float sx = scale(), sy = -scale();
            size_t start = 0;
            for (const auto end : points.contourEnds)
            {
                // A contour that ends before it starts or beyond the points ends the outline; what
                // was built so far is returned.
                if (end < start || end >= points.xy.size())
                    break;
                auto at = [&] (size_t i) { return juce::Point<float> (sx * points.xy[i].x, sy * points.xy[i].y); };
                // The last point's successor is the first, which closes the contour.
                auto next = [&] (size_t i) { return i == end ? start : i + 1; };
                // A contour may begin off the curve: it then starts at its last point, or midway
                // to it when that one is off the curve too.
                auto first = at (start);
                if (! points.onCurve[start])
                    first = points.onCurve[end] ? at (end) : (first + at (end)) * 0.5f;
                path.startNewSubPath (first);
                for (size_t i = start; i <= end; ++i)
                {
                    // The first on-curve point already began the sub-path and gets no line of its
                    // own.
                    if (points.onCurve[i])
                    {
                        if (i != start)
                            path.lineTo (at (i));
                        continue;
                    }
                    const auto control = at (i);
                    const size_t n = next (i);
                    auto to = at (n);
                    // Between two off-curve points the curve ends midway: controls at x 0 and 10
                    // meet at 5, and the second is handled next. An on-curve successor is this
                    // curve's end and is used up here, so i skips it.
                    if (! points.onCurve[n])
                        to = (control + to) * 0.5f;
                    else
                        ++i;
                    path.quadraticTo (control, to);
                }
                path.closeSubPath();
                // Contour ends are inclusive indices.
                start = end + 1;
            }
            return path;
        }

        // Kerning pairs whose first glyph is `glyph`: second glyph and amount, in font units.
        template <class Visit>
        void forKerningOf (int glyph, Visit&& visit) const
        {
            // The smallest possible key for this first glyph: for glyph 5 the search starts at
            // 0x50000, and the loop runs while the upper half is still 5.
            const auto key = (juce::uint32) glyph << 16;
            auto it = std::lower_bound (kerning.begin(), kerning.end(), key,
                                        [] (const KerningPair& p, juce::uint32 k) { return p.glyphs < k; });
            for (; it != kerning.end() && (it->glyphs >> 16) == (juce::uint32) glyph; ++it)
                visit ((int) (it->glyphs & 0xffff), (float) it->amount * scale());
        }

        // Every character the font maps, with its glyph, by glyph.
        std::vector<std::pair<int, juce::juce_wchar>> charactersByGlyph() const
        {
            // Sorted by glyph so that a kerning pair's second glyph can be looked up with a binary
            // search. One glyph may serve several characters and then appears once for each.
            std::vector<std::pair<int, juce::juce_wchar>> result;
            if (mapFormat == 12)
            {
                for (size_t g = 0, groups = u32 (map + 12); g < groups; ++g)
                {
                    const size_t group = map + 16 + 12 * g;
                    for (auto c = u32 (group); c <= u32 (group + 4); ++c)
                        result.emplace_back ((int) (u32 (group + 8) + c - u32 (group)), (juce::juce_wchar) c);
                }
            }
            else if (mapFormat == 4)
            {
                // Format 4 is walked by asking glyphFor about every code it can hold, leaving out
                // the unmapped ones.
                for (juce::uint32 c = 1; c < 0xffff; ++c)
                    if (const int g = glyphFor ((juce::juce_wchar) c); g != 0)
                        result.emplace_back (g, (juce::juce_wchar) c);
            }
            std::sort (result.begin(), result.end());
            return result;
        }

    private:
        // Collects one glyph's points, with components of a composite appended in turn. xy and
        // onCurve run in parallel; contourEnds holds the index of each contour's last point.
        struct Points
        {
            std::vector<juce::Point<float>> xy;
            std::vector<bool> onCurve;
            std::vector<size_t> contourEnds;
        };
        struct KerningPair
        {
            juce::uint32 glyphs;   // first << 16 | second
            juce::int16 amount;
        };

        // A read past the end gives 0. The wider reads are built on this one, so a damaged offset
        // yields zeros instead of leaving the data.
        juce::uint32 u8 (size_t at) const noexcept { return at < size ? data[at] : 0u; }
        // TrueType numbers are big-endian.
        juce::uint32 u16 (size_t at) const noexcept { return (u8 (at) << 8) | u8 (at + 1); }
        juce::uint32 u32 (size_t at) const noexcept { return (u16 (at) << 16) | u16 (at + 2); }
        // The cast through 16 bits brings the sign back: 0xfe0c becomes -500.
        int s16 (size_t at) const noexcept { return (int) (juce::int16) u16 (at); }

        // Leaves mapFormat at 0 when neither kind of map is found, and glyphFor then answers 0
        // throughout.
        void findCharacterMap()
        {
            const size_t count = u16 (cmap + 2);
            for (size_t i = 0; i < count; ++i)
            {
                const auto platform = u16 (cmap + 4 + 8 * i), encoding = u16 (cmap + 6 + 8 * i);
                // A subtable's offset counts from the start of the cmap table, not of the file.
                const size_t table = cmap + u32 (cmap + 8 + 8 * i);
                const auto format = u16 (table);
                // The full Unicode map first; the basic-plane one only when there is none.
                if (platform == 3 && encoding == 10 && format == 12)
                {
                    map = table;
                    mapFormat = 12;
                    return;
                }
                // Takes the first such map but goes on looking, as the full one may come later.
                if (platform == 3 && encoding == 1 && format == 4 && mapFormat == 0)
                {
                    map = table;
                    mapFormat = 4;
                }
            }
        }

        void readKerning()
        {
            // The classic table's horizontal pairs, which is what FreeType's kerning reads.
            if (kern == 0 || u16 (kern) != 0)
                return;
            size_t table = kern + 4;
            for (size_t t = 0, tables = u16 (kern + 2); t < tables; ++t)
            {
                const size_t length = u16 (table + 2);
                const auto coverage = u16 (table + 4);
                // The high byte is the subtable's format, 0 being a sorted pair list; of the low
                // bits only "horizontal" may be set, which leaves out minimum values and
                // cross-stream kerning.
                if ((coverage >> 8) == 0 && (coverage & 0x7) == 0x1)
                {
                    const size_t pairs = u16 (table + 6);
                    for (size_t p = 0; p < pairs; ++p)
                    {
                        // Pairs start after 6 bytes of subtable header and 8 of format header.
                        // Each has 6 bytes, and one 32-bit read takes both glyphs as the sort key.
                        const size_t at = table + 14 + 6 * p;
                        kerning.push_back ({ u32 (at), (juce::int16) u16 (at + 4) });
                    }
                }
                table += length;
            }
            // forKerningOf's binary search needs one order across all the subtables.
            std::sort (kerning.begin(), kerning.end(), [] (const auto& a, const auto& b) { return a.glyphs < b.glyphs; });
        }

        size_t glyphStart (int glyph) const
        {
            // The short form stores half the offset: a stored 256 means byte 512.
            return longOffsets ? u32 (loca + 4 * (size_t) glyph) : 2 * (size_t) u16 (loca + 2 * (size_t) glyph);
        }

        void collect (int glyph, Points& points, int depth) const
        {
            // The depth limit stops a composite that contains itself.
            if (glyph < 0 || (size_t) glyph >= glyphCount || depth > 8)
                return;
            // The offset table has one entry more than there are glyphs, so the last glyph has an
            // end as well.
            const size_t begin = glyphStart (glyph), end = glyphStart (glyph + 1);
            if (end <= begin)
                return;   // no outline: a space
            const size_t at = glyf + begin;
            // A negative contour count marks a composite. The data proper starts after a 10-byte
            // header, the count and the bounding box.
            const int contours = s16 (at);
            if (contours >= 0)
                collectSimple (at, (size_t) contours, points);
            else
                collectComposite (at + 10, points, depth);
        }

        void collectSimple (size_t at, size_t contours, Points& points) const
        {
            // Points of earlier components may already be there, so contour ends are shifted:
            // after four points, an end of 3 is stored as 7.
            const size_t base = points.xy.size();
            size_t p = at + 10;
            size_t count = 0;
            for (size_t c = 0; c < contours; ++c, p += 2)
            {
                const size_t end = u16 (p);
                points.contourEnds.push_back (base + end);
                // Ends rise from contour to contour, so the last one plus 1 is the number of
                // points.
                count = end + 1;
            }
            p += 2 + u16 (p);   // the instructions are not run: outlines stay unhinted
            std::vector<juce::uint8> flags;
            flags.reserve (count);
            while (flags.size() < count && p < size)
            {
                const auto flag = (juce::uint8) u8 (p++);
                flags.push_back (flag);
                // Bit 3 says that the next byte repeats the flag: 9 followed by 3 covers four
                // points.
                if ((flag & 8) != 0)
                    for (auto repeat = u8 (p++); repeat > 0 && flags.size() < count; --repeat)
                        flags.push_back (flag);
            }
            // Pads a list cut short by the end of the data, as the loops below index count flags.
            flags.resize (count, 0);
            std::vector<int> xs (count), ys (count);
            // Coordinates are stored as steps from the previous point. With shortBit the step is
            // one unsigned byte and sameBit gives its sign, set for plus; without it, sameBit
            // means no step and no bytes, otherwise a signed 16-bit step follows.
            auto readAxis = [&] (std::vector<int>& values, juce::uint8 shortBit, juce::uint8 sameBit)
            {
                int value = 0;
                for (size_t i = 0; i < count; ++i)
                {
                    const auto flag = flags[i];
                    if ((flag & shortBit) != 0)
                    {
                        const int delta = (int) u8 (p++);
                        value += (flag & sameBit) != 0 ? delta : -delta;
                    }
                    else if ((flag & sameBit) == 0)
                    {
                        value += s16 (p);
                        p += 2;
                    }
                    values[i] = value;
                }
            };
            // All x steps precede all y steps and both calls move the same p, so this order is
            // fixed.
            readAxis (xs, 2, 16);
            readAxis (ys, 4, 32);
            for (size_t i = 0; i < count; ++i)
            {
                points.xy.emplace_back ((float) xs[i], (float) ys[i]);
                points.onCurve.push_back ((flags[i] & 1) != 0);
            }
        }

        void collectComposite (size_t p, Points& points, int depth) const
        {
            for (;;)
            {
                const auto flags = u16 (p);
                const int component = (int) u16 (p + 2);
                p += 4;
                float dx = 0.0f, dy = 0.0f;
                // Bit 0 chooses between 16-bit and 8-bit arguments; p must move by the matching
                // amount or the rest of the record is misread.
                if ((flags & 1) != 0)
                {
                    dx = (float) s16 (p);
                    dy = (float) s16 (p + 2);
                    p += 4;
                }
                else
                {
                    dx = (float) (juce::int8) u8 (p);
                    dy = (float) (juce::int8) u8 (p + 1);
                    p += 2;
                }
                if ((flags & 2) == 0)
                    dx = dy = 0.0f;   // points matched rather than offset: not used by the carried faces
                // Fixed point with 14 fraction bits: 0x4000 is 1.0 and 0x2000 is 0.5.
                auto f2dot14 = [this] (size_t at) { return (float) s16 (at) / 16384.0f; };
                float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
                // One scale for both axes, one for each, or a full 2 by 2 matrix; with none of
                // these flags the identity stays.
                if ((flags & 8) != 0)
                {
                    a = d = f2dot14 (p);
                    p += 2;
                }
                else if ((flags & 0x40) != 0)
                {
                    a = f2dot14 (p);
                    d = f2dot14 (p + 2);
                    p += 4;
                }
                else if ((flags & 0x80) != 0)
                {
                    a = f2dot14 (p);
                    b = f2dot14 (p + 2);
                    c = f2dot14 (p + 4);
                    d = f2dot14 (p + 6);
                    p += 8;
                }
                // Only points the component adds from here on are transformed. A nested composite
                // has applied its own transforms by then, so they combine from the inside out.
                const size_t first = points.xy.size();
                collect (component, points, depth + 1);
                for (size_t i = first; i < points.xy.size(); ++i)
                {
                    const auto q = points.xy[i];
                    points.xy[i] = { a * q.x + c * q.y + dx, b * q.x + d * q.y + dy };
                }
                // Bit 5 says that another component follows.
                if ((flags & 0x20) == 0)
                    return;
            }
        }

        const juce::uint8* data;
        size_t size;
        size_t head = 0, hhea = 0, hmtx = 0, maxp = 0, loca = 0, glyf = 0, cmap = 0, kern = 0;
        size_t map = 0, glyphCount = 0, metricCount = 1;
        juce::uint32 mapFormat = 0;
        int ascender = 0, descender = 0;
        bool valid = false, longOffsets = false;
        std::vector<KerningPair> kerning;
    };

    // Glyphs are read from the file as text first needs them, as JUCE's FreeType typeface does.
    class CarriedFace final : public juce::CustomTypeface
    {
    public:
        CarriedFace (const void* data, size_t size, const juce::String& style) : reader (data, size)
        {
            // An unreadable font still gets a plausible ascent, as reader.ascent() could divide by
            // zero.
            setCharacteristics ("DejaVu Sans", style, reader.isValid() ? reader.ascent() : 0.8f, L' ');
            if (reader.isValid())
                byGlyph = reader.charactersByGlyph();
        }

        bool hasGlyph (juce::juce_wchar c) const { return reader.isValid() && reader.glyphFor (c) != 0; }

        juce::EdgeTable* getEdgeTableForGlyph (int glyph, const juce::AffineTransform& t, float fontHeight) override
        {
            // Only upright text, neither rotated nor sheared, is adjusted. The outline is one unit
            // high, so mat11 is the font's height in pixels.
            if (t.mat01 == 0.0f && t.mat10 == 0.0f && t.mat11 > 0.0f && t.mat11 < hintedBelow)
                if (const auto* marked = marksOf ((juce::juce_wchar) glyph))
                {
                    // A copy: the stored shapes stay unlifted, since the lift depends on the size
                    // and vertical position of each drawing.
                    auto outline = marked->body;
                    outline.addPath (marked->marks, juce::AffineTransform::translation (0.0f, marked->lift (t.mat11, t.mat12)));
                    return new juce::EdgeTable (outline.getBoundsTransformed (t).getSmallestIntegerContainer().expanded (1, 0), outline, t);
                }
            return CustomTypeface::getEdgeTableForGlyph (glyph, t, fontHeight);
        }

    protected:
        // JUCE calls this for a character it has no glyph for yet; addGlyph stores the result, so
        // the file is read once per character.
        bool loadGlyphIfPossible (juce::juce_wchar c) override
        {
            if (! reader.isValid())
                return false;
            // An unmapped character draws the font's missing-glyph box, the same on every machine.
            const int glyph = reader.glyphFor (c);
            // The glyph has to be added before its kerning pairs, because addKerningPair looks up
            // the glyph of c to attach them to.
            addGlyph (c, reader.outline (glyph), reader.advance (glyph));
            reader.forKerningOf (glyph, [&] (int second, float amount)
            {
                // The font pairs glyphs but JUCE pairs characters, so the amount is added for each
                // character that maps to the second glyph. Character 0 makes the search land on
                // the first of them.
                auto it = std::lower_bound (byGlyph.begin(), byGlyph.end(), std::pair<int, juce::juce_wchar> (second, 0));
                for (; it != byGlyph.end() && it->first == second; ++it)
                    addKerningPair (c, it->second, amount);
            });
            return true;
        }

    private:
        // Pixel heights of the font below which marks are kept apart, as JUCE hints its own.
        static constexpr float hintedBelow = 25.0f;

        // Unhinted, the dot of a small bold "i" or "j" (and an accent over a small letter) runs
        // into the letter below it, which then reads as an "l". A glyph's marks, its contours that
        // sit wholly above a lowercase body standing on the baseline, are lifted, by at most a
        // pixel and a half, until a whole pixel row between them and the body stays clear.
        struct Marked
        {
            juce::Path body, marks;
            float bodyTop = 0.0f, marksBottom = 0.0f;   // in units of the outline, down positive

            // How far up (negative) the marks go at `scale` pixels per unit, with the outline's 0
            // at `top` on the pixel grid.
            float lift (float scale, float top) const
            {
                // The body's top row, unless it covers only a sliver of it, and a clear row above.
                const float clearBottom = std::floor (bodyTop * scale + top + sliver) - 1.0f;
                const float bottom = marksBottom * scale + top;
                // Within a tenth of a pixel the marks count as clear; from 1.5 pixels on they stay
                // where they are. With scale 12 and top 20, a body top of -0.5 lies at 14, so
                // marks should end at 13; a marksBottom of -0.55 reaches 13.4 and is lifted by 0.4
                // of a pixel.
                return bottom > clearBottom + 0.1f && bottom - clearBottom < 1.5f ? (clearBottom - bottom) / scale : 0.0f;
            }
        };

        // The glyph's marks, worked out once per character; null for a glyph without any.
        const Marked* marksOf (juce::juce_wchar c)
        {
            // Guards the map only. The returned pointer outlives the lock because an unordered_map
            // never moves its elements when it grows, and entries here are neither changed nor
            // erased.
            const juce::SpinLock::ScopedLockType lock (marksLock);
            auto found = analysed.find (c);
            if (found == analysed.end())
            {
                juce::Path outline;
                // A glyph without marks is stored as nullopt, so it too is analysed just once.
                found = analysed.emplace (c, getOutlineForGlyph ((int) c, outline) ? findMarks (outline) : std::nullopt).first;
            }
            return found->second.has_value() ? &*found->second : nullptr;
        }

        static std::optional<Marked> findMarks (const juce::Path& outline)
        {
            std::vector<juce::Path> contours;
            for (juce::Path::Iterator i (outline); i.next();)
            {
                // The test for empty also opens a contour for a path that lacks a starting move;
                // without it back() would have nothing to return.
                if (i.elementType == juce::Path::Iterator::startNewSubPath || contours.empty())
                    contours.emplace_back();
                auto& path = contours.back();
                switch (i.elementType)
                {
                    case juce::Path::Iterator::startNewSubPath: path.startNewSubPath (i.x1, i.y1); break;
                    case juce::Path::Iterator::lineTo:          path.lineTo (i.x1, i.y1); break;
                    case juce::Path::Iterator::quadraticTo:     path.quadraticTo (i.x1, i.y1, i.x2, i.y2); break;
                    case juce::Path::Iterator::cubicTo:         path.cubicTo (i.x1, i.y1, i.x2, i.y2, i.x3, i.y3); break;
                    case juce::Path::Iterator::closePath:       path.closeSubPath(); break;
                    default: break;
                }
            }
            // A mark needs a body below it, so a single contour cannot have one.
            if (contours.size() < 2)
                return std::nullopt;
            // The body: the contours that reach the baseline (y = 0).
            juce::Rectangle<float> body;
            // Down is positive, so a bottom near 0 stands on the baseline; the small margin admits
            // contours that end just above it. An "i" gives its stem here and not its dot.
            for (const auto& c : contours)
                if (const auto b = c.getBounds(); b.getBottom() > -0.05f)
                    body = body.isEmpty() ? b : body.getUnion (b);
            // Lowercase only: over a capital the mark has room, and lifting it would leave the line.
            if (body.isEmpty() || body.getY() < -lowercaseTop)
                return std::nullopt;
            Marked marked;
            marked.bodyTop = body.getY();
            // Far above any outline, so the first mark's bottom replaces it.
            marked.marksBottom = -1.0e9f;
            for (const auto& c : contours)
            {
                const auto b = c.getBounds();
                // A mark lies wholly above the body and overlaps it sideways. Other contours, such
                // as the hole in an "e", stay with the body and are drawn unmoved.
                const bool mark = b.getBottom() < body.getY() && b.getX() < body.getRight() && b.getRight() > body.getX();
                (mark ? marked.marks : marked.body).addPath (c);
                if (mark)
                    marked.marksBottom = juce::jmax (marked.marksBottom, b.getBottom());
            }
            // Several contours but none above the body: there is nothing to lift.
            if (marked.marks.isEmpty())
                return std::nullopt;
            return marked;
        }

        // Above this (in units of the outline, ascent plus descent 1) a body is a capital's.
        static constexpr float lowercaseTop = 0.55f;
        // So little of a row that it reads as clear.
        static constexpr float sliver = 0.15f;

        TrueTypeReader reader;
        // Every mapped character with its glyph, sorted by glyph; empty when the font is not
        // valid.
        std::vector<std::pair<int, juce::juce_wchar>> byGlyph;
        juce::SpinLock marksLock;
        std::unordered_map<juce::juce_wchar, std::optional<Marked>> analysed;
    };

    CarriedFace& carriedFace (bool bold)
    {
        // Built on first use and kept for the process: fonts everywhere may hold them.
        static const juce::ReferenceCountedObjectPtr<CarriedFace> regular (
            new CarriedFace (KinetaraFonts::DejaVuSans_ttf, (size_t) KinetaraFonts::DejaVuSans_ttfSize, "Regular"));
        static const juce::ReferenceCountedObjectPtr<CarriedFace> boldFace (
            new CarriedFace (KinetaraFonts::DejaVuSansBold_ttf, (size_t) KinetaraFonts::DejaVuSansBold_ttfSize, "Bold"));
        // Both faces are built on the first call, whichever is asked for. The static pointers hold
        // a reference each, so the count never falls to zero while the program runs.
        return bold ? *boldFace : *regular;
    }

    class Resolver final : public juce::LookAndFeel_V4
    {
    public:
        Resolver()
        {
            // The default is replaced before the cache is cleared, so typefaces looked up
            // afterwards come from this object and not from an earlier answer.
            juce::LookAndFeel::setDefaultLookAndFeel (this);
            juce::Typeface::clearTypefaceCache();
        }
        ~Resolver() override
        {
            // Another look-and-feel may have become the default meanwhile; it must not be
            // displaced.
            if (&juce::LookAndFeel::getDefaultLookAndFeel() == this)
                juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
            // Drops cached typefaces so that later lookups go to whichever look-and-feel is then
            // the default.
            juce::Typeface::clearTypefaceCache();
        }
        // The font's name is ignored; only its weight picks the face, so an italic font gets
        // upright glyphs.
        juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override { return carriedTypeface (font.isBold()); }
        // The windows' own painting, so that views can copy their pictures into them quickly.
        std::unique_ptr<juce::LowLevelGraphicsContext> createGraphicsContext (const juce::Image& image, juce::Point<int> origin,
                                                                             const juce::RectangleList<int>& clip) override
        {
            return std::make_unique<WindowContext> (image, origin, clip);
        }
    };
} // namespace

juce::Typeface::Ptr carriedTypeface (bool bold)
{
    return &carriedFace (bold);
}

bool carriedTypefaceHasGlyph (bool bold, juce::juce_wchar character)
{
    // Also false when the font data could not be read.
    return carriedFace (bold).hasGlyph (character);
}

CarriedTypefaceScope::CarriedTypefaceScope()
{
    // One resolver for every scope of the process: several editors may be open at once.
    static std::weak_ptr<void> shared;
    // The weak pointer keeps nothing alive: the resolver lives as long as some scope holds it, and
    // a scope opened after that builds a new one.
    resolver = shared.lock();
    if (resolver == nullptr)
    {
        resolver = std::make_shared<Resolver>();
        shared = resolver;
    }
}

// Releases this scope's share; the last one destroys the resolver, which takes itself out as the
// default.
CarriedTypefaceScope::~CarriedTypefaceScope() = default;
} // namespace kinetara
