/*
 * Draws a gravitational lens scene and turns mouse input into parameter changes. A press picks the
 * star or the lens, and drags then write sky coordinates through the view. recordAfterCopy renders
 * the lensed star into the view's panel memory, which paint can only read, so the picture must
 * have been rendered before paint can show it. A resampled copy of that picture is kept at the
 * screen's pixel size. All drawing and hit testing share the square from sceneArea and the mapping
 * between pixels and milliarcseconds (mas), where field is half the sky's width.
 */
#include "experiment_view/panels/GravlensPanel.h"

#include "experiment_view/DrawingKit.h"
#include "ui/NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kinetara
{
namespace gravlens_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = GravlensRoom;

        const juce::Colour night { 0xff10131e };
        const juce::Colour frameGlow { 0xff252543 };
        // The order is a contract: an image's type, the result of imageTypeAt and an event's
        // offset from gravlensMinimum all index this array, and typeNames follows the same order.
        const std::array<juce::Colour, 3> typeColours { juce::Colour (0xff7be8f4), juce::Colour (0xffbc96fa), juce::Colour (0xffecaa85) };
        const juce::Colour& accent = typeColours[0];
        constexpr const char* typeNames[] { "Minimum", "Saddle", "Central maximum" };

        const RoomSection<Room>& section (const ExperimentView& view) { return view.shownModel().section<Room>(); }

        // The same rectangle paint uses, so a press is tested against exactly the sky that is
        // drawn.
        juce::Rectangle<float> skyOf (const ExperimentView& view) { return sceneArea (view.getLocalBounds().toFloat()); }

        // Doesn't know whether the star or the lens is moving: press bound the two held values to
        // one pair of parameters, index 0 for x and 1 for y. The pointer may leave the sky during
        // a drag, so both coordinates are limited to 97% of the field. With a field of 2 mas the
        // point stops at 1.94 mas, just inside the edge.
        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const float field = section (view).parameters.field;
            const float reach = 0.97f * field;
            const auto p = screenToSky (skyOf (view), field, e.position);
            view.writeHeld (0, juce::jlimit (-reach, reach, p.x));
            view.writeHeld (1, juce::jlimit (-reach, reach, p.y));
        }

        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            const bool leftDown = e.mods.isLeftButtonDown(), rightDown = e.mods.isRightButtonDown();
            // Only the press has to fall inside the sky. Later drag positions are limited in drag
            // instead.
            if ((! leftDown && ! rightDown) || ! skyOf (view).contains (e.position))
                return;
            // The first press of a double-click was an ordinary drag of the star; the second
            // flashes it where it now is.
            if (leftDown && ! rightDown && e.getNumberOfClicks() >= 2)
            {
                view.postRoomCommand (0);
                return;
            }
            // The right button wins when both are down, which is also why the flash above requires
            // the right button to be up.
            const bool lens = rightDown;
            // Nothing is written unless the view accepts the drag, because drag needs the two held
            // parameters this call sets up.
            if (view.beginParameterDrag (skyDrag, lens ? param::gravlensLensX : param::gravlensSourceX, lens ? param::gravlensLensY : param::gravlensSourceY))
                drag (view, e);   // the held point jumps to the press
        }

        void recordAfterCopy (ExperimentView& view)
        {
            // Rendering happens here and not in paint, which has a const view and merely looks the
            // memory up. Calling this for an unchanged scene is cheap, since renderImage returns
            // early.
            renderImage (view.panelMemory<Memory>(), section (view).parameters);
        }

        const char* tooltip (const LabModel&)
        {
            return "Left-drag the star. Right-drag to reposition the deflector. Flash the star or play MIDI to hear the images in arrival order.";
        }

        constexpr const char* parameterIds[] { "gravlensSourceX", "gravlensSourceY", "gravlensLensX", "gravlensLensY" };

        // Compares what the lensed picture is keyed on. The guides switch is left out on purpose
        // of the key: toggling it changes only what is drawn around the picture. A parameter that
        // starts to affect the pixels must be added here, or the old picture stays on screen. A
        // NaN compares unequal and so forces a new render.
        bool sameScene (const Room::Parameters& a, const Room::Parameters& b) noexcept
        {
            const auto squared = [] (float x0, float y0, float x1, float y1) { return (x0 - x1) * (x0 - x1) + (y0 - y1) * (y0 - y1); };
            return squared (a.sourceX, a.sourceY, b.sourceX, b.sourceY) == 0.0f && squared (a.lensX, a.lensY, b.lensX, b.lensY) == 0.0f
                && a.mass == b.mass && a.distance == b.distance && a.fraction == b.fraction && a.core == b.core && a.size == b.size
                && a.field == b.field && a.profile == b.profile;
        }

        void paintStars (juce::Graphics& g, juce::Rectangle<float> sky)
        {
            // A fixed seed gives the same 68 stars on every call, so the field doesn't jump when
            // the picture is redrawn at another size.
            std::uint32_t state = 2016083225u;
            // The top 24 bits scaled by 2^-24 give a value from 0 up to but not including 1.
            const auto next = [&state] { return (double) (xorshift32 (state) >> 8) * 0x1p-24; };
            for (int i = 0; i < 68; ++i)
            {
                // Separate declarations keep the draws in a fixed order: x, y, then brightness.
                // The third value sets both size and opacity, so larger stars are also brighter: 0
                // gives a diameter of 0.68 at alpha 0.13, and values near 1 approach 1.8 at 0.49.
                const double a = next(), b = next(), c = next();
                const float d = (float) (2.0 * (0.34 + 0.56 * c));
                g.setColour (Colours::caption.withAlpha ((float) (0.13 + 0.36 * c)));
                fillEllipseTightly (g, juce::Rectangle<float> (d, d).withCentre ({ sky.getX() + sky.getWidth() * (float) a, sky.getY() + sky.getHeight() * (float) b }));
            }
        }

        // The sky's gradient within its rounded corners and the fixed star field, at a pixel density.
        juce::Image skyPicture (juce::Rectangle<float> sky, float scale)
        {
            const auto size = (sky.withZeroOrigin() * scale).getSmallestIntegerContainer();
            // At least one pixel each way, so an empty sky still yields an image that can be drawn
            // into. It starts clear, and the area outside the rounded corners stays so.
            juce::Image picture (juce::Image::ARGB, juce::jmax (size.getWidth(), 1), juce::jmax (size.getHeight(), 1), true);
            juce::Graphics g (picture);
            g.addTransform (juce::AffineTransform::scale (scale));
            const auto local = sky.withZeroOrigin();
            juce::Path rounded;
            rounded.addRoundedRectangle (local, 10.0f);
            g.reduceClipRegion (rounded);
            g.setGradientFill ({ juce::Colour (0xff172337), local.getCentre(), juce::Colour (0xff080a13), local.getTopLeft(), true });
            g.fillRect (local);
            paintStars (g, local);
            return picture;
        }

        // What depends only on the size and the guides switch, drawn once into the frame's
        // picture: the headings, the sky with its stars and guide lines, and the hint.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int guides)
        {
            const auto sky = sceneArea (b);
            const float s = sky.getWidth();
            const float innerWidth = juce::jmax (b.getWidth() - 48.0f, 0.0f);
            // The two heading lines share up to 45 units, the first taking up to 21. A height of
            // 600 gives 21 and 24; a height of 40 leaves 12, all of it for the first line, and the
            // second gets none.
            const float u = juce::jmin (juce::jmax (b.getHeight() - 28.0f, 0.0f), 45.0f), r = juce::jmin (u, 21.0f);
            drawFittedText (g, "GRAVITATIONAL LENS", { b.getX() + 24.0f, b.getY() + 14.0f, innerWidth, r }, accent, 13.0f, true,
                            juce::Justification::centredLeft);
            drawFittedText (g, "Thin lens  /  Galactic distances  /  Fermat arrival times", { b.getX() + 24.0f, b.getY() + 14.0f + r, innerWidth, u - r },
                            Colours::caption, 12.0f, false, juce::Justification::centredLeft);
            {
                juce::Graphics::ScopedSaveState saved (g);
                g.reduceClipRegion (sky.getSmallestIntegerContainer());
                g.drawImage (skyPicture (sky, g.getInternalContext().getPhysicalPixelScaleFactor()), sky);
                if (guides != 0)
                    for (int j = 1; j <= 7; ++j)
                    {
                        // Lines at each eighth of the square, with the fourth, through the centre,
                        // drawn stronger as the axes.
                        g.setColour (Colours::caption.withAlpha (j == 4 ? 0.18f : 0.065f));
                        const float x = sky.getX() + s * (float) j / 8.0f, y = sky.getY() + s * (float) j / 8.0f;
                        drawLineTightly (g, x, sky.getY(), x, sky.getBottom(), 1.0f);
                        drawLineTightly (g, sky.getX(), y, sky.getRight(), y, 1.0f);
                    }
            }
            // The hint's box is up to 21 units high and ends 9 above the bottom edge. In a very
            // low view it shrinks to nothing instead of getting a negative height.
            const float rr = juce::jmax (b.getHeight() - 18.0f, 0.0f);
            drawFittedText (g, "Left-drag the star  /  Right-drag the lens  /  Flash to hear the images",
                            { b.getX() + 24.0f, b.getY() + 9.0f + rr - juce::jmin (rr, 21.0f), innerWidth, juce::jmin (rr, 21.0f) }, Colours::caption, 11.0f,
                            false, juce::Justification::centredLeft);
        }

        // Bilinear, premultiplied, as the medium-quality stretch it replaces.
        const juce::Image& shownImage (const Memory& memory, int side)
        {
            // The copy is reused while both its size and the render count match. The count stands
            // for the picture's content, so a new render of the same size still replaces it.
            if (memory.shown.isValid() && memory.shown.getWidth() == side && memory.shownRenders == memory.renders)
                return memory.shown;
            memory.shownRenders = memory.renders;
            // A new image isn't cleared and an old one holds the previous frame, so the loop below
            // must write every pixel, including the empty ones.
            if (memory.shown.getWidth() != side)
                memory.shown = juce::Image (juce::Image::ARGB, side, side, false);

            // Where one output pixel samples the source along one axis: between pixel at and the
            // one after it. Both pictures are square, so a single table serves columns and rows.
            struct Tap
            {
                int at;
                std::uint32_t weight;   // of the next pixel, out of 256
            };
            std::vector<Tap> taps ((size_t) side);
            for (int x = 0; x < side; ++x)
            {
                // Pixel centres are matched, hence the two halves. If side is twice imageSide,
                // output 1 lands at 1.5 / 2 - 0.5 = 0.25, giving pixel 0 with weight 64, while
                // output 0 would land at -0.25 and is held at 0.
                const float u = juce::jlimit (0.0f, (float) (imageSide - 1), ((float) x + 0.5f) * (float) imageSide / (float) side - 0.5f);
                // Stopping at the last pixel but one keeps at + 1 inside the picture. At the far
                // edge the weight then becomes 256, which takes the next pixel alone.
                const int at = juce::jmin ((int) u, imageSide - 2);
                taps[(size_t) x] = { at, (std::uint32_t) juce::roundToInt ((u - (float) at) * 256.0f) };
            }
            const juce::Image::BitmapData from (memory.image, juce::Image::BitmapData::readOnly);
            juce::Image::BitmapData to (memory.shown, juce::Image::BitmapData::writeOnly);
            // Blends two packed pixels. The weights sum to 256, so a channel reaches at most 255 *
            // 256 = 65280 and fits its 16-bit lane without carrying into its neighbour. Rounding
            // down treats all channels alike, so no colour channel ends up above its alpha if none
            // was before, as premultiplied pixels require.
            const auto mix = [] (std::uint32_t a, std::uint32_t b, std::uint32_t w)
            {
                // Two channels at a time, eight bits of weight each.
                const std::uint32_t lo = (((a & 0x00ff00ffu) * (256 - w) + (b & 0x00ff00ffu) * w) >> 8) & 0x00ff00ffu;
                // These two channels were shifted down before the multiplication, so the products
                // already sit in the right bytes and need only the mask.
                const std::uint32_t hi = ((((a >> 8) & 0x00ff00ffu) * (256 - w) + ((b >> 8) & 0x00ff00ffu) * w)) & 0xff00ff00u;
                return lo | hi;
            };
            // Only pixels that reach a lit one can be other than clear.
            const auto reach = [&taps, side] (int litStart, int litEnd)
            {
                int first = 0, end = side;
                while (first < side && taps[(size_t) first].at + 1 < litStart)
                    ++first;
                while (end > first && taps[(size_t) end - 1].at >= litEnd)
                    --end;
                return juce::Range<int> (first, end);
            };
            const auto columns = reach (memory.lit.getX(), memory.lit.getRight()), rows = reach (memory.lit.getY(), memory.lit.getBottom());
            for (int y = 0; y < side; ++y)
            {
                auto* out = reinterpret_cast<std::uint32_t*> (to.getLinePointer (y));
                if (memory.lit.isEmpty() || ! rows.contains (y))
                {
                    std::fill (out, out + side, 0u);
                    continue;
                }
                // The margins beside the lit columns have to be cleared by hand, as nothing else
                // overwrites the previous content.
                std::fill (out, out + columns.getStart(), 0u);
                std::fill (out + columns.getEnd(), out + side, 0u);
                const auto& row = taps[(size_t) y];
                const auto* top = reinterpret_cast<const std::uint32_t*> (from.getLinePointer (row.at));
                const auto* bottom = reinterpret_cast<const std::uint32_t*> (from.getLinePointer (row.at + 1));
                for (int x = columns.getStart(); x < columns.getEnd(); ++x)
                {
                    const auto& column = taps[(size_t) x];
                    const std::uint32_t a = top[column.at], b = top[column.at + 1], c = bottom[column.at], d = bottom[column.at + 1];
                    // Blends along the row first, then between the rows. Four clear pixels can
                    // only blend to clear, so they skip the arithmetic.
                    out[x] = (a | b | c | d) == 0 ? 0 : mix (mix (a, b, column.weight), mix (c, d, column.weight), row.weight);
                }
            }
            return memory.shown;
        }

        void paintReadouts (juce::Graphics& g, juce::Rectangle<float> column, const RoomSection<Room>& room)
        {
            const auto& p = room.parameters;
            const auto& images = room.view;
            const auto readout = [&] (const juce::String& caption, const juce::String& value, juce::Colour colour)
            {
                // Each block is cut from the top of the column, which shrinks as it goes. In a
                // short column the later blocks get whatever is left, down to zero height.
                auto r = column.removeFromTop (juce::jmin (column.getHeight(), 40.0f));
                drawFittedText (g, caption, r.removeFromTop (juce::jmin (r.getHeight(), 14.0f)), Colours::caption, 10.0f, true,
                                juce::Justification::centredLeft);
                drawFittedText (g, value, r, colour, 15.0f, true, juce::Justification::centredLeft);
            };
            const double separation = std::hypot ((double) p.sourceX - p.lensX, (double) p.sourceY - p.lensY);
            readout ("EINSTEIN SCALE", fixedNumber (images.einsteinAngle, 3) + " mas", accent);
            readout ("SOURCE SEPARATION", fixedNumber (separation, 3) + " mas", Colours::gold);
            readout ("ARRIVAL SPREAD", fixedNumber (images.delaySpread, 2) + juce::String::fromUTF8 (" \xc2\xb5s"), Colours::ink);
            if (images.ringRadius > 0.0 && p.profile > 0)
                readout ("CRITICAL RADIUS", fixedNumber (images.ringRadius, 3) + " mas", Colours::teal);
            column.removeFromTop (juce::jmin (column.getHeight(), 6.0f));
            drawFittedText (g, "IMAGE ARRIVAL ORDER", column.removeFromTop (juce::jmin (column.getHeight(), 20.0f)), Colours::caption, 10.4f, true,
                            juce::Justification::centredLeft);
            const int n = juce::jlimit (0, 3, images.count);
            // Relies on the images being sorted by arrival, so the last minus the first is the
            // whole span.
            const double span = n > 0 ? images.images[(size_t) n - 1].delay - images.images[0].delay : 0.0;
            for (int i = 0; i < n; ++i)
            {
                const auto& image = images.images[(size_t) i];
                auto block = column.removeFromTop (juce::jmin (column.getHeight(), 41.0f));
                const int type = juce::jlimit (0, 2, image.type);
                const juce::String name = i == 0 && images.onAxis ? juce::String ("Einstein ring") : juce::String (typeNames[type]);
                drawFittedText (g, juce::String (i + 1) + "  " + name, block.removeFromTop (juce::jmin (block.getHeight(), 18.0f)), typeColours[(size_t) type],
                                12.0f, true, juce::Justification::centredLeft);
                // Rescales delays so that the last image reads exactly delaySpread, whatever unit
                // delay is in. Delays of 2, 3 and 6 with a spread of 12 read 0, 3 and 12. A single
                // image, or equal delays, has no span and reads 0 instead of dividing by zero.
                const double relative = span > 0.0 ? (image.delay - images.images[0].delay) * images.delaySpread / span : 0.0;
                const auto mu = std::isinf (image.magnification) ? juce::String::fromUTF8 ("\xe2\x88\x9e") : fixedNumber (image.magnification, 3);
                drawFittedText (g, juce::String::fromUTF8 ("\xce\xbc ") + mu + "   /   +" + fixedNumber (relative, 2) + juce::String::fromUTF8 (" \xc2\xb5s"),
                                block, Colours::caption, 10.7f, false, juce::Justification::centredLeft);
            }
            drawFittedText (g, "FLASHES  " + juce::String (room.state.flashes) + "    PENDING  " + juce::String (room.state.pending),
                            column.removeFromTop (juce::jmin (column.getHeight(), 23.0f)), Colours::caption, 10.3f, true,
                            juce::Justification::centredLeft);
        }
    } // namespace

    // Finds the largest square that fits beside the readouts and between the heading and the hint.
    // For 900 by 600, inner is 852, the readouts reserve 236, d is 616 and e is 482, so the square
    // has side 482 centred at (332, 308). A tiny view gives an empty square, never a negative one.
    juce::Rectangle<float> sceneArea (juce::Rectangle<float> b) noexcept
    {
        const float inner = juce::jmax (b.getWidth() - 48.0f, 0.0f);
        const float k = juce::jlimit (145.0f, 236.0f, 0.29f * inner);
        const float d = inner - juce::jmin (inner, k);
        const float e = juce::jmax (juce::jmax (b.getHeight() - 48.0f, 0.0f) - 70.0f, 0.0f);
        const float s = juce::jmin (e, d);
        return juce::Rectangle<float> (s, s).withCentre ({ b.getX() + 24.0f + d / 2.0f, b.getY() + 67.0f + e / 2.0f });
    }

    // Maps mas to view units without flipping y, so positive y points down, as in renderImage's
    // rows. With a field of 3 and a sky 480 wide, one mas is 80 units and {1.5, -1.5} lies 120
    // right of and 120 above the centre.
    juce::Point<float> skyToScreen (juce::Rectangle<float> sky, float field, juce::Point<float> mas) noexcept
    {
        return sky.getCentre() + mas * (sky.getWidth() / 2.0f / field);
    }

    juce::Point<float> screenToSky (juce::Rectangle<float> sky, float field, juce::Point<float> at) noexcept
    {
        // The inverse of skyToScreen. An empty sky gives the origin instead of a division by zero.
        return sky.getWidth() > 0.0f ? (at - sky.getCentre()) * (2.0f * field / sky.getWidth()) : juce::Point<float>();
    }

    void renderImage (Memory& memory, const Room::Parameters& p)
    {
        // The validity test comes first because drawn means nothing until a picture exists.
        if (memory.image.isValid() && sameScene (p, memory.drawn))
            return;
        memory.drawn = p;
        // This count tells shownImage that its resampled copy is out of date.
        ++memory.renders;
        if (! memory.image.isValid())
            memory.image = juce::Image (juce::Image::ARGB, imageSide, imageSide, true);

        // Works backwards: each pixel of the sky is traced through the lens to the source plane
        // and lit by how near it lands to the star. Multiple images, arcs and rings appear without
        // being searched for. The lens is measured once, outside the loop, as it is the same for
        // all pixels.
        const Room::LensMap lens { p, Room::measure (p) };
        const double field = p.field, b = 2.0 * field / imageSide;
        const double inverseSize2 = 1.0 / ((double) p.size * (double) p.size);
        const auto ink = Colours::ink;
        memory.image.clear (memory.image.getBounds());
        juce::Image::BitmapData pixels (memory.image, juce::Image::BitmapData::readWrite);
        int left = imageSide, top = imageSide, right = 0, bottom = 0;
        for (int i = 0; i < imageSide; ++i)
            for (int j = 0; j < imageSide; ++j)
            {
                const Room::SkyPoint sky { (j + 0.5) * b - field, (i + 0.5) * b - field };
                const auto beta = lens.toSource (sky);
                const double h = ((beta.x - p.sourceX) * (beta.x - p.sourceX) + (beta.y - p.sourceY) * (beta.y - p.sourceY)) * inverseSize2;
                // Here h is the squared distance from the star in units of its size, so 18 is
                // about 4.2 sizes out. There exp(-0.42 * 18) is about 0.0005, which rounds to
                // alpha 0, so the cut leaves no visible edge. The negated test also skips NaN.
                if (! (h <= 18.0))
                    continue;   // clear: the sky and its stars show through
                const float t = (float) std::exp (-0.42 * h);
                left = juce::jmin (left, j);
                right = juce::jmax (right, j + 1);
                top = juce::jmin (top, i);
                bottom = juce::jmax (bottom, i + 1);
                const auto& base = typeColours[(size_t) lens.imageTypeAt (sky)];
                // The type colour towards ink by 0.87 t, at alpha t, stored premultiplied.
                const auto channel = [k = 0.87f * t, t] (juce::uint8 from, juce::uint8 to)
                { return (juce::uint8) juce::roundToInt (((float) from + ((float) to - (float) from) * k) * t); };
                auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (j, i));
                pixel->setARGB ((juce::uint8) juce::roundToInt (255.0f * t), channel (base.getRed(), ink.getRed()),
                                channel (base.getGreen(), ink.getGreen()), channel (base.getBlue(), ink.getBlue()));
            }
        // The bounds are half-open, right and bottom being one past the last lit pixel. With
        // nothing lit, left never drops below right, and the rectangle is empty.
        memory.lit = left < right ? juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom) : juce::Rectangle<int>();
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs)
    {
        const auto& room = section (view);
        const auto& p = room.parameters;
        const auto& images = room.view;
        const auto b = view.getLocalBounds().toFloat();
        const auto sky = sceneArea (b);
        const float s = sky.getWidth();
        // View units per mas, for turning radii into lengths; skyToScreen does the same for
        // points.
        const float q = s / 2.0f / p.field;
        const auto L = skyToScreen (sky, p.field, { p.lensX, p.lensY });
        const auto S = skyToScreen (sky, p.field, { p.sourceX, p.sourceY });

        view.drawFrame (g, { frameGlow, night, sky.getCentre(), b.getBottomRight(), juce::Colours::transparentBlack, -1.0f, &paintFixed,
                             p.guides ? 1 : 0 });

        {
            juce::Graphics::ScopedSaveState saved (g);
            // The rounded sky and its stars are in the frame's picture; the rest is clipped to the
            // square, a path clip costing more than all it holds.
            g.reduceClipRegion (sky.getSmallestIntegerContainer());
            if (p.guides)
            {
                // A radius of zero means there is no such circle to draw. Both circles are centred
                // on the lens, not on the sky.
                if (images.ringRadius > 0.0)
                {
                    g.setColour (typeColours[0].withAlpha (0.33f));
                    drawEllipseTightly (g, centredSquare (L, (float) images.ringRadius * q), 1.0f);
                }
                if (images.causticRadius > 0.0)
                {
                    juce::Path circle, dashed;
                    circle.addEllipse (centredSquare (L, (float) images.causticRadius * q));
                    const float dashes[] { 4.0f, 3.0f };
                    juce::PathStrokeType (1.0f).createDashedStroke (dashed, circle, dashes, 2);
                    g.setColour (typeColours[1].withAlpha (0.29f));
                    fillPathTightly (g, dashed);
                }
            }

            if (const auto* memory = view.findPanelMemory<Memory>(); memory != nullptr && memory->image.isValid())
            {
                // The copy has one pixel for each physical pixel, so a sky of 300 at scale 1.5
                // asks for 450. The transform places it on a whole physical pixel and divides by
                // the scale, cancelling the context's own. The minimum of 2 keeps the side above
                // zero.
                const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
                // Most of the sky is clear; blending only the lit part saves most of the drawing.
                const float pixel = s / (float) imageSide;
                juce::Graphics::ScopedSaveState litOnly (g);
                // Widened by one picture pixel because the bilinear blend spreads lit pixels into
                // their neighbours.
                g.reduceClipRegion ((memory->lit.toFloat().expanded (1.0f) * pixel + sky.getPosition()).getSmallestIntegerContainer());
                // The guide colours set above are translucent, and their alpha would otherwise
                // carry over to the picture.
                g.setOpacity (1.0f);
                // Whole physical pixels, so the drawing only blends.
                g.drawImageTransformed (shownImage (*memory, juce::jmax (juce::roundToInt (s * scale), 2)),
                                        juce::AffineTransform::translation (std::round (sky.getX() * scale), std::round (sky.getY() * scale))
                                            .scaled (1.0f / scale));
            }

            // The image numbers' boxes, which the source's label keeps clear of.
            std::array<juce::Rectangle<float>, 3> numbers {};
            int numbered = 0;
            if (p.guides)
                for (int j = 0; j < juce::jlimit (0, 3, images.count); ++j)
                {
                    const auto& image = images.images[(size_t) j];
                    // On the axis the minimum is a whole ring, so there is no single point to
                    // mark. The numbers of the other images still follow their arrival order, but
                    // fewer boxes may be filled than there are images.
                    if (images.onAxis && image.type == 0)
                        continue;
                    const auto at = skyToScreen (sky, p.field, { image.x, image.y });
                    const auto& colour = typeColours[(size_t) juce::jlimit (0, 2, image.type)];
                    g.setColour (colour.withAlpha (0.78f));
                    drawEllipseTightly (g, centredSquare (at, 5.5f), 0.9f);
                    const juce::Rectangle<float> area { at.x + 2.0f, at.y, 20.0f, 20.0f };
                    const auto number = juce::String (j + 1);
                    // Measured with the same text, area and font settings as the drawing below, so
                    // the box matches what appears.
                    numbers[(size_t) numbered++] = fittedTextBox (number, area, 10.5f, true, juce::Justification::centredLeft);
                    drawFittedText (g, number, area, colour, 10.5f, true, juce::Justification::centredLeft);
                }

            for (const auto& event : view.recentEvents().entries)
            {
                // Serial 0 entries are skipped. The range test needs the lens's event kinds to
                // stay contiguous, from gravlensFlash to gravlensRing.
                if (event.serial == 0 || event.kind < kindNumber (EventKind::gravlensFlash) || event.kind > kindNumber (EventKind::gravlensRing))
                    continue;
                // An event runs from 0 to 1 in about 588 ms (1 / 0.0017), then is dropped.
                // Halfway, an ordinary pulse has radius 6 + 12.5 = 18.5 and alpha 0.36. A ring
                // starts from the ring radius instead of 6.
                const double f = (nowMs - event.receivedMs) * 0.0017;
                if (f < 0.0 || f >= 1.0)
                    continue;
                const int minimum = kindNumber (EventKind::gravlensMinimum);
                const float a = event.kind == kindNumber (EventKind::gravlensRing) ? (float) images.ringRadius * q : 6.0f;
                const auto& colour = event.kind >= minimum && event.kind <= kindNumber (EventKind::gravlensMaximum)
                                         ? typeColours[(size_t) (event.kind - minimum)]
                                         : Colours::gold;
                g.setColour (colour.withAlpha (0.72f * (float) (1.0 - f)));
                // Event positions aren't in mas: x spans -4.2 to 4.2 and y -2.7 to 2.7 across the
                // square, whatever the field. An x of -2.1 falls a quarter of the way in from the
                // left.
                const juce::Point<float> at { sky.getX() + s * (event.x / 4.2f / 2.0f + 0.5f), sky.getY() + s * (event.y / 2.7f / 2.0f + 0.5f) };
                drawEllipseTightly (g, centredSquare (at, 25.0f * (float) f + a), 1.5f);
            }

            g.setColour (Colours::teal.withAlpha (0.87f));
            drawEllipseTightly (g, centredSquare (L, 7.0f), 1.0f);
            drawLineTightly (g, L.x - 11.0f, L.y, L.x + 11.0f, L.y, 1.0f);
            drawLineTightly (g, L.x, L.y - 11.0f, L.x, L.y + 11.0f, 1.0f);
            g.setColour (Colours::gold.withAlpha (0.93f));
            drawEllipseTightly (g, centredSquare (S, 5.0f), 1.4f);

            if (p.guides)
            {
                // Above right of the source, or in another corner where an image's number sits there.
                const LabelPlace places[] { { { S.x + 9.0f, S.y - 18.0f, 71.0f, 16.0f } },
                                            { { S.x - 80.0f, S.y - 18.0f, 71.0f, 16.0f }, juce::Justification::centredRight },
                                            { { S.x + 9.0f, S.y + 2.0f, 71.0f, 16.0f } },
                                            { { S.x - 80.0f, S.y + 2.0f, 71.0f, 16.0f }, juce::Justification::centredRight } };
                // Passes only the boxes filled above, since the rest of the array is empty
                // rectangles. The left-hand places are right-justified so the text stays next to
                // the star.
                const auto source = clearLabelPlace ("SOURCE", places, std::span (numbers.data(), (size_t) numbered), 9.8f, true);
                drawFittedText (g, "SOURCE", source.area, Colours::gold, 9.8f, true, source.justification);
                drawFittedText (g, "LENS", { L.x + 13.0f, L.y + 3.0f, 53.0f, 16.0f }, Colours::teal, 9.8f, true, juce::Justification::centredLeft);
                const float m = juce::jmax (s - 20.0f, 0.0f);
                drawFittedText (g, "FIELD  " + fixedNumber (2.0 * p.field, 2) + " mas",
                                { sky.getX() + 10.0f, sky.getY() + 10.0f + m - juce::jmin (m, 19.0f), m, juce::jmin (m, 19.0f) }, Colours::caption, 10.1f,
                                true, juce::Justification::centredLeft);
            }
        }
        // Drawn after the square clip has ended, because the outline is centred on the sky's edge
        // and its outer half would be cut off.
        g.setColour (accent.withAlpha (0.27f));
        g.drawRoundedRectangle (sky, 10.0f, 1.0f);

        // In a narrow view the column's left edge stops at the right margin, so its width falls to
        // zero and not below.
        const float left = juce::jmin (b.getRight() - 24.0f, sky.getRight() + 24.0f);
        paintReadouts (g, { left, sky.getY(), juce::jmax (b.getRight() - 24.0f - left, 0.0f), juce::jmax (b.getHeight() - 48.0f, 0.0f) }, room);
    }
} // namespace gravlens_panel

// One drag id covers both the star and the lens; press decides which parameters it moves.
const PanelRow gravlensPanel {
    .room = GravlensRoom::index,
    .paint = &gravlens_panel::paint,
    .press = &gravlens_panel::press,
    .firstDragId = gravlens_panel::skyDrag,
    .lastDragId = gravlens_panel::skyDrag,
    .drag = &gravlens_panel::drag,
    .recordAfterCopy = &gravlens_panel::recordAfterCopy,
    .tooltip = &gravlens_panel::tooltip,
    .parameterIds = gravlens_panel::parameterIds,
};
} // namespace kinetara
