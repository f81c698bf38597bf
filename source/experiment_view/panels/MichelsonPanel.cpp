/*
 * Draws an interferometer bench with its fringe image and scan plot, and turns presses on them
 * into parameter drags. The layout functions derive the areas and handles from the view's bounds,
 * so painting and hit testing work from the same geometry. The record step renders the fringe
 * image into the view's pictures; painting later only reads it, and keeps a stretched copy in the
 * panel memory. Both caches are compared by the key and switches that the renderer stores. The
 * table row at the end hands the functions to the view.
 */
#include "experiment_view/panels/MichelsonPanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "ui/NumberText.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace kinetara
{
namespace michelson_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = MichelsonRoom;

        const juce::Colour dark { 0xff101120 };
        // Ground of the fringe frame. It is used both in paintFixed and in the kept stretch of
        // drawFringes, and the two must agree, or the image's fractional edges would blend over a
        // different colour.
        const juce::Colour benchColour { 0xff18182f };

        juce::Colour beamColour (double wavelength)
        {
            return wavelengthToColour (wavelength).interpolatedWith (Colours::gold, 0.47f);
        }

        // Follows the pointer for whichever drag press began, told apart by dragId. The photodiode
        // takes the pointer's absolute place in the image, while a mirror moves relative to where
        // it was grabbed.
        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto b = view.getLocalBounds().toFloat();
            const auto& held = view.dragState();
            if (held.dragId == photodiodeDrag)
            {
                // A pointer outside the image is allowed during the drag; the clamps below hold
                // the photodiode at the image's edge.
                const auto point = viewToImage (fringeArea (b), e.position);
                view.writeHeld (0, juce::jlimit (-1.0f, 1.0f, point.x));
                view.writeHeld (1, juce::jlimit (-1.0f, 1.0f, point.y));
                return;
            }
            const auto bench = benchArea (b);
            // Pixels are divided by the same 0.047 and 0.03 bench fractions that mirrorHandle
            // uses, so the handle keeps pace with the pointer. On a bench 400 high one unit is
            // 18.8 pixels, and moving up by 37.6 adds 2 to mirror A. Its y is negated because up
            // must count as positive.
            const float value = held.dragId == mirrorADrag ? (-e.position.y - held.dragGrab) / (0.047f * bench.getHeight())
                                                           : (e.position.x - held.dragGrab) / (0.03f * bench.getWidth());
            // A bench squeezed to zero size makes the division above infinite or NaN, and such a
            // value must not reach the parameter.
            if (std::isfinite (value))
                view.writeHeld (0, juce::jlimit (-2.5f, 2.5f, value + held.dragStartValue));
        }

        // Starts at most one drag. The fringe image is tested first and ends the press even if its
        // drag is refused, so a press there does not go on to the mirrors.
        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! e.mods.isLeftButtonDown())
                return;
            const auto b = view.getLocalBounds().toFloat();
            const auto& room = view.shownModel().section<Room>();
            if (fringeArea (b).contains (e.position))
            {
                // The parameters' order here fixes the indices that drag passes to writeHeld: 0 is
                // the probe's x, 1 its y.
                if (view.beginParameterDrag (photodiodeDrag, param::michelsonProbeX, param::michelsonProbeY))
                    drag (view, e);   // the photodiode jumps to the press
                return;
            }
            // Tries to take hold of one mirror and tells whether it did. The grabbed coordinate
            // must have the same sign and axis as in drag: minus y for mirror A, x for mirror B.
            const auto grab = [&] (int mirror, std::int32_t id, LayoutParameter parameter, float start, float grabbed)
            {
                // The distance is tested first, so no parameter drag is begun for a mirror more
                // than 25 pixels away.
                if (e.position.getDistanceFrom (mirrorHandle (b, room, mirror)) > 25.0f || ! view.beginParameterDrag (id, parameter))
                    return false;
                // The start is the parameter's own value and not one worked back from the handle,
                // so a press away from the handle's centre does not make the mirror jump.
                view.dragState().dragStartValue = start;
                view.dragState().dragGrab = grabbed;
                return true;
            };
            // Mirror A has precedence where both handles are in reach; B is tried only when A was
            // not taken.
            if (! grab (0, mirrorADrag, param::michelsonMirrorA, room.parameters.mirrorA, -e.position.y))
                grab (1, mirrorBDrag, param::michelsonMirrorB, room.parameters.mirrorB, e.position.x);
        }

        // A release of the photodiode reads it where it was put.
        void release (ExperimentView& view)
        {
            if (view.dragState().dragId == photodiodeDrag)
                view.postRoomCommand (0);
        }

        // Prepares what paint needs. Without a valid fringe image paint leaves the frame empty,
        // because it does not render one itself.
        void record (ExperimentView& view)
        {
            // The result is not needed here; drawFringes looks this memory up while painting and
            // stretches the image in place when it finds none.
            view.panelMemory<Memory>();
            renderFringes (view);
        }

        const char* tooltip (const LabModel&)
        {
            return "Drag either mirror along its arm. Click or drag across the interference image to move the photodiode, and release to hear the reading.";
        }

        constexpr const char* parameterIds[] { "michelsonProbeX", "michelsonProbeY", "michelsonMirrorA", "michelsonMirrorB" };

        // Builds a glow from three strokes over each other, wide and faint first so that the
        // bright core ends on top. The strength s scales all three: at 0.5 the core's alpha falls
        // from 0.88 to 0.44.
        void drawBeam (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, juce::Colour colour, float s)
        {
            struct Stroke
            {
                float width, alpha;
            };
            for (const auto stroke : { Stroke { 10.0f, 0.09f }, Stroke { 4.0f, 0.29f }, Stroke { 1.5f, 0.88f } })
            {
                // The strength can come straight from a computed intensity, so the product is held
                // to the range a colour's alpha may take.
                g.setColour (colour.withAlpha (juce::jlimit (0.0f, 1.0f, stroke.alpha * s)));
                drawLineTightly (g, { from, to }, stroke.width);
            }
        }

        // The plate is centred on the handle point, and labelOffset runs from that centre to the
        // label's middle. Mirror B is 44 high, so its offset of 34 puts the 17 high label from
        // 25.5 to 42.5 below the centre, clear of the plate's end at 22.
        void drawMirror (juce::Graphics& g, juce::Point<float> centre, float w, float h, juce::Colour colour, const char* label,
                         float labelOffset)
        {
            const juce::Rectangle<float> plate { centre.x - w / 2.0f, centre.y - h / 2.0f, w, h };
            const auto deep = juce::Colour::fromFloatRGBA (colour.getFloatRed() / 1.55f, colour.getFloatGreen() / 1.55f,
                                                           colour.getFloatBlue() / 1.55f, colour.getFloatAlpha());
            g.setGradientFill (juce::ColourGradient (Colours::ink, plate.getTopLeft(), deep, plate.getBottomRight(), false));
            fillRoundedRectangleTightly (g, plate, 3.0f);
            drawFittedText (g, label, { centre.x - 47.0f, centre.y + labelOffset - 8.5f, 94.0f, 17.0f }, colour, 10.4f, true,
                            juce::Justification::centred);
        }

        // The scan's plot under the bench.
        juce::Rectangle<float> scanBox (juce::Rectangle<float> b, juce::Rectangle<float> bench) noexcept
        {
            const float W = b.getWidth(), H = b.getHeight();
            const float top = juce::jmin (H - 48.0f, bench.getBottom() + 31.0f);
            return { b.getX() + 22.0f, b.getY() + top, juce::jmax (W - 44.0f, 0.0f), juce::jmax (H - 48.0f - (bench.getBottom() + 31.0f), 0.0f) };
        }

        // Plots the photodiode's intensity against small shifts of mirror B, with the present
        // state in the middle. The plot's ground and axes are already there from paintFixed.
        void paintScan (juce::Graphics& g, juce::Rectangle<float> b, juce::Rectangle<float> bench, const Room::Parameters& p,
                        const Room::State& s, const Room::Fringe& reading, juce::Colour c)
        {
            const auto box = scanBox (b, bench);
            const float x = box.getX(), y = box.getY(), ws = box.getWidth(), hs = box.getHeight();
            drawFittedText (g, "LOCAL VISIBILITY  " + fixedNumber (100.0 * reading.visibility, 1) + "%",
                            { x + 0.66f * ws, y - 20.0f, ws - 0.66f * ws, 18.0f }, c, 10.5f, true, juce::Justification::centredRight);

            // Mirror B stepped through the scan with the sweep stopped where it stands.
            auto scanned = p;
            scanned.sweep = false;
            // Taken from the untouched parameters, so the curve is centred on the path difference
            // as the sweep has it now, although the scanned copy has its sweep off.
            const double d = Room::pathDifference (p, s);
            strokePolyline (g, 185, [&] (int i)
            {
                // The shift runs from -1.2 at i = 0 to 1.2 at i = 184. At i = 92 it is zero, which
                // is where the dot below is drawn.
                scanned.mirrorB = (float) ((double) p.mirrorA + d + (2.4 * i / 184.0 - 1.2));
                const double I = Room::atPhotodiode (scanned, s).intensity;
                // Leaves 6 pixels free above and below: intensity 0 lies at y + hs - 6 and
                // intensity 1 at y + 6.
                return juce::Point<float> { x + ws * (float) i / 184.0f, y + hs - 6.0f - (hs - 12.0f) * (float) I };
            }, GlowStroke { c });
            drawGlowDot (g, { x + ws / 2.0f, y + hs - 6.0f - (hs - 12.0f) * (float) reading.intensity }, Colours::teal, 4.2f);
        }

        // The image stretched over the fringe frame's ground. Into the view's own picture without
        // alpha it comes from the kept stretch: drawn there at the same place over the same
        // ground, its pixels are those of a stretch in place.
        void drawFringes (juce::Graphics& g, const ExperimentView& view, juce::Rectangle<float> f)
        {
            const auto& pictures = view.pictures();
            const auto* memory = view.findPanelMemory<Memory>();
            // The kept stretch holds whole, opaque pixels at scale 1. On any other target, or
            // without panel memory, the image is stretched directly.
            if (memory == nullptr || ! ScopedOpaqueTarget::active() || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
            {
                g.drawImage (pictures.michelsonFringes, f, juce::RectanglePlacement::stretchToFit);
                return;
            }
            const auto whole = f.getSmallestIntegerContainer();
            auto& screen = memory->screen;
            // The key and switches change when renderFringes has drawn a new image, and the area
            // when the layout moves, so these comparisons are enough to notice a stale stretch.
            if (! screen.isValid() || memory->area != f || memory->key != pictures.michelsonKey || memory->switches != pictures.michelsonSwitches)
            {
                // The picture reaches from the view's origin to the fringe area's far corner, so
                // view coordinates serve in it unchanged. It grows when too small and is otherwise
                // reused; its pixels start uncleared.
                if (screen.getWidth() < whole.getRight() || screen.getHeight() < whole.getBottom())
                    screen = juce::Image (juce::Image::RGB, whole.getRight(), whole.getBottom(), false);
                juce::Graphics kept (screen);
                kept.reduceClipRegion (whole);
                kept.setColour (benchColour);
                kept.fillRect (whole);
                kept.drawImage (pictures.michelsonFringes, f, juce::RectanglePlacement::stretchToFit);
                memory->area = f;
                memory->key = pictures.michelsonKey;
                memory->switches = pictures.michelsonSwitches;
            }
            const juce::Graphics::ScopedSaveState state (g);
            // Needed because the kept picture has undefined pixels outside this rectangle, and
            // they would otherwise be drawn over the bench and headings.
            g.reduceClipRegion (whole);
            g.drawImageAt (screen, 0, 0);
        }

        // What depends only on the size, drawn once into the frame's picture: the headings, the
        // bench, the grounds of the fringe image and of the scan with its caption and axes, and
        // the hint.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int)
        {
            const float W = b.getWidth(), H = b.getHeight();
            const auto bench = benchArea (b);
            // E and o are the height and width left inside the margins, and e is the right column,
            // at most 178 wide. At W = 1000, o is 958 and the title gets 780. paint repeats these
            // sums for the changing texts, so both places must be altered together.
            const float E = juce::jmax (H - 32.0f, 0.0f), o = juce::jmax (W - 42.0f, 0.0f), e = juce::jmin (o, 178.0f);
            const float a = juce::jmin (E, 18.0f), r = juce::jmin (E, 19.0f);
            const float x0 = b.getX() + 21.0f, y0 = b.getY() + 16.0f;
            drawFittedText (g, "Michelson Interferometer", { x0, y0 + a, o - e, juce::jmin (E - a, 36.0f) }, Colours::ink, 26.0f, true,
                            juce::Justification::centredLeft);
            drawFittedText (g, "ROUND-TRIP DIFFERENCE", { x0 + o - e, y0, e, r }, Colours::caption, 10.5f, true,
                            juce::Justification::centredRight);

            g.setColour (benchColour.withAlpha (0.78f));
            fillRoundedRectangleTightly (g, bench, 11.0f);
            g.setColour (Colours::violet.withAlpha (0.18f));
            g.drawRoundedRectangle (bench, 11.0f, 1.0f);

            const auto f = fringeArea (b);
            const juce::Rectangle<float> frame { f.getX() - 8.0f, f.getY() - 8.0f, f.getWidth() + 16.0f, f.getHeight() + 16.0f };
            g.setColour (benchColour);
            fillRoundedRectangleTightly (g, frame, 8.0f);

            const auto box = scanBox (b, bench);
            const float x = box.getX(), y = box.getY(), ws = box.getWidth(), hs = box.getHeight();
            drawFittedText (g, "FRINGE SCAN AROUND CURRENT MIRROR POSITION", { x, y - 20.0f, juce::jmin (ws, 0.66f * ws), 18.0f },
                            Colours::teal, 10.7f, true, juce::Justification::centredLeft);
            g.setColour (dark.withAlpha (0.74f));
            fillRoundedRectangleTightly (g, box, 7.0f);
            g.setColour (Colours::violet.withAlpha (0.24f));
            g.drawRoundedRectangle (box, 7.0f, 1.0f);
            drawLineTightly (g, x, y + hs / 2.0f, x + ws, y + hs / 2.0f, 1.0f);
            drawLineTightly (g, x + ws / 2.0f, y, x + ws / 2.0f, y + hs, 1.0f);

            const float z = juce::jmin (E, 20.0f);
            drawFittedText (g, "Drag either mirror or the photodiode  /  Measurement and fringe events can be routed independently",
                            { b.getX() + 22.0f, y0 + E - z, juce::jmax (W - 44.0f, 0.0f), z }, Colours::caption, 11.0f, false,
                            juce::Justification::centredLeft);
        }
    } // namespace

    // The other layout functions build on this rectangle. For a view of 1000 by 600 it starts at
    // (22, 88) and is about 549 wide and 308 high. Below a height of about 133 its own height
    // becomes 0, which callers have to bear.
    juce::Rectangle<float> benchArea (juce::Rectangle<float> b) noexcept
    {
        const float W = b.getWidth(), H = b.getHeight();
        const float inner = juce::jmax (W - 44.0f, 0.0f);
        return { b.getX() + 22.0f, b.getY() + juce::jmin (0.66f * H, 88.0f), juce::jmax (juce::jmin (inner, 0.59f * inner) - 15.0f, 0.0f),
                 juce::jmax (0.66f * H - 88.0f, 0.0f) };
    }

    // A square centred in the column right of the bench, limited by the bench's height or the
    // column's width, whichever is tighter. In a 1000 by 600 view these allow 261 and about 353,
    // so the side is 261. It can shrink to 0.
    juce::Rectangle<float> fringeArea (juce::Rectangle<float> b) noexcept
    {
        const auto bench = benchArea (b);
        const float left = bench.getRight() + 31.0f;
        const float rw = juce::jmax (b.getRight() - 25.0f - left, 0.0f);
        const float side = juce::jmax (juce::jmin (bench.getHeight() - 47.0f, rw - 20.0f), 0.0f);
        return { left + (rw - side) / 2.0f, bench.getCentreY() - 4.0f - side / 2.0f, side, side };
    }

    juce::Point<float> splitterPoint (juce::Rectangle<float> b) noexcept
    {
        const auto bench = benchArea (b);
        return { bench.getX() + 0.445f * bench.getWidth(), bench.getY() + 0.575f * bench.getHeight() };
    }

    // Mirror A lies straight above the splitter and any other index gives mirror B, straight to
    // its right. Both press and paint use these points, so a handle is grabbed where it is seen.
    juce::Point<float> mirrorHandle (juce::Rectangle<float> b, const RoomSection<MichelsonRoom>& room, int mirror) noexcept
    {
        const auto bench = benchArea (b);
        const auto s = splitterPoint (b);
        const auto& p = room.parameters;
        if (mirror == 0)
            return { s.x, s.y - (0.33f + 0.047f * p.mirrorA) * bench.getHeight() };
        // B is placed by mirror A plus the path difference rather than by its own parameter, so it
        // moves with whatever pathDifference takes from the state. With mirrorA = 1 and d = 0.5 it
        // lies 0.405 of the bench's width from the splitter.
        const double d = Room::pathDifference (p, room.state);
        return { s.x + (float) (0.36 + 0.03 * ((double) p.mirrorA + d)) * bench.getWidth(), s.y };
    }

    // Image coordinates run from -1 to 1 with y downwards, so (0, 0) is the centre. The width
    // scales both axes, which relies on f being square.
    juce::Point<float> imageToView (juce::Rectangle<float> f, juce::Point<float> point) noexcept
    {
        return { f.getX() + (point.x + 1.0f) * f.getWidth() / 2.0f, f.getY() + (point.y + 1.0f) * f.getWidth() / 2.0f };
    }

    // The inverse of imageToView, without clamping: points outside the square give values beyond 1
    // in size.
    juce::Point<float> viewToImage (juce::Rectangle<float> f, juce::Point<float> point) noexcept
    {
        // Written as a negation so that a NaN width is caught as well as zero; the centre is
        // returned instead of dividing.
        if (! (f.getWidth() > 0.0f))
            return {};
        return { (point.x - f.getCentreX()) * 2.0f / f.getWidth(), (point.y - f.getCentreY()) * 2.0f / f.getWidth() };
    }

    void renderFringes (const ExperimentView& view)
    {
        const auto& room = view.shownModel().section<Room>();
        const auto& p = room.parameters;
        auto& picture = view.pictures();
        // Everything that may alter the image has to be in this key or in the switches, or an old
        // image stays up. The mirrors enter only through their path difference, and the
        // photodiode's place is absent, so dragging it costs no new rendering.
        const std::array<double, 5> key { Room::pathDifference (p, room.state), (double) p.wavelength, (double) p.coherence,
                                          (double) p.ratio, (double) p.tilt };
        const std::array<bool, 2> switches { p.rings, p.complementary };
        if (picture.michelsonFringes.isValid() && key == picture.michelsonKey && switches == picture.michelsonSwitches)
            return;
        // Created uncleared, since the loops and the copy below write every pixel.
        if (! picture.michelsonFringes.isValid())
            picture.michelsonFringes = juce::Image (juce::Image::RGB, imageSide, imageSide, false);

        const auto fringe = wavelengthToColour (p.wavelength).interpolatedWith (juce::Colour (0xffffebd9), 0.42f);
        const juce::Image::BitmapData pixels (picture.michelsonFringes, juce::Image::BitmapData::writeOnly);
        // The pixel centres mirror exactly about the image's centre, and the pattern and the
        // vignette are even in y: the lower half is worked out, the upper copied. Rings are even
        // in x too and the same across the diagonal; straight fringes change only across.
        constexpr int half = imageSide / 2;
        // Maps a pixel index to its centre between -1 and 1. Indices i and imageSide - 1 - i give
        // opposite values, which is what the mirroring below rests on.
        const auto centreOf = [] (int i) { return (2.0 * i + 1.0) / imageSide - 1.0; };
        const auto level = [&] (int i, int j)
        {
            // The power lifts middle tones: 0.5 becomes about 0.55. A negative intensity is cut to
            // 0 first, because a fractional power of it would be NaN.
            return std::pow (std::max (Room::intensityAt (p, room.state, centreOf (i), centreOf (j)).intensity, 0.0), 0.85);
        };
        const auto shade = [&] (double lit, int i, int j)
        {
            const double x = centreOf (i), y = centreOf (j);
            // The vignette darkens outwards: the factor is 1 at the centre, about 0.78 at the
            // middle of an edge, and 0.72 in the corners, where the clamp takes hold.
            const double m = 1.0 - 0.28 * juce::jlimit (0.0, 1.0, 0.8 * (x * x + y * y));
            return dark.interpolatedWith (fringe, (float) (lit * m));
        };
        if (p.rings)
        {
            for (int j = half; j < imageSide; ++j)
                for (int i = half; i <= j; ++i)
                {
                    const auto c = shade (level (i, j), i, j);
                    for (const auto& [x, y] : { std::pair { i, j }, std::pair { j, i } })
                    {
                        pixels.setPixelColour (x, y, c);
                        pixels.setPixelColour (imageSide - 1 - x, y, c);
                    }
                }
        }
        else
        {
            std::array<double, imageSide> across;
            // One row of levels serves all rows here, so the costly intensity is worked out once
            // for each column; the vignette is still applied to each pixel.
            for (int i = 0; i < imageSide; ++i)
                across[(size_t) i] = level (i, half);
            for (int j = half; j < imageSide; ++j)
                for (int i = 0; i < imageSide; ++i)
                    pixels.setPixelColour (i, j, shade (across[(size_t) i], i, j));
        }
        // Row half goes to half - 1, and so on out to the last row and row 0. This must follow
        // both branches, as it copies the finished lower rows.
        for (int j = half; j < imageSide; ++j)
            std::memcpy (pixels.getLinePointer (imageSide - 1 - j), pixels.getLinePointer (j), (size_t) (imageSide * pixels.pixelStride));
        // Stored once the pixels are done. drawFringes compares its kept stretch with these same
        // values, so they must change together with the image.
        picture.michelsonKey = key;
        picture.michelsonSwitches = switches;
    }

    // Draws from back to front: the fixed frame, then the beams, then the splitter, mirrors and
    // detector over the beam ends, and last the fringes and the scan. It changes no parameter.
    void paint (juce::Graphics& g, const ExperimentView& view, double)
    {
        const auto& room = view.shownModel().section<Room>();
        const auto& p = room.parameters;
        const auto b = view.getLocalBounds().toFloat();
        const float W = b.getWidth(), H = b.getHeight();
        const auto bench = benchArea (b);
        const auto S = splitterPoint (b);
        const auto MA = mirrorHandle (b, room, 0), MB = mirrorHandle (b, room, 1);
        const juce::Point<float> Q { bench.getX() + 0.115f * bench.getWidth(), S.y };
        const juce::Point<float> D { S.x, bench.getY() + 0.835f * bench.getHeight() };
        const auto c = beamColour (p.wavelength);
        const double d = Room::pathDifference (p, room.state);
        const auto centre = Room::intensityAt (p, room.state, 0.0, 0.0);
        const auto reading = Room::atPhotodiode (p, room.state);

        view.drawFrame (g, { juce::Colour (0xff353254), dark, S, b.getTopRight(), Colours::violet.withAlpha (0.23f), 0.6f, &paintFixed });

        const float E = juce::jmax (H - 32.0f, 0.0f), o = juce::jmax (W - 42.0f, 0.0f), e = juce::jmin (o, 178.0f);
        const float a = juce::jmin (E, 18.0f), r = juce::jmin (E, 19.0f);
        const float x0 = b.getX() + 21.0f, y0 = b.getY() + 16.0f;
        drawFittedText (g, "WAVE OPTICS", { x0, y0, o - e, a }, c, 11.0f, true, juce::Justification::centredLeft);
        // Doubled because light runs along each arm out and back: a path difference of 0.25 is
        // shown as 0.500.
        drawFittedText (g, fixedNumber (2.0 * d, 3) + juce::String::fromUTF8 (" \xc2\xb5m"), { x0 + o - e, y0 + r, e, juce::jmin (E - r, 25.0f) },
                        Colours::teal, 19.0f, true, juce::Justification::centredRight);

        drawBeam (g, Q, S, c, 1.0f);
        drawBeam (g, S, MA, Colours::teal, 1.0f);
        // The beam keeps a faint 0.14 even at ratio 0. A ratio of 0.25 gives 0.14 + 0.43 = 0.57,
        // and negative ratios are cut off before the root.
        drawBeam (g, S, MB, Colours::violet, 0.14f + 0.86f * std::sqrt (std::max (p.ratio, 0.0f)));
        // The beam to the detector follows the intensity at the image's centre, whereas the
        // percentage under the image is read at the photodiode.
        drawBeam (g, S, D, c, (float) centre.intensity);
        drawGlowDot (g, Q, c, 6.0f);

        g.setColour (Colours::violet.withAlpha (0.34f));
        fillRoundedRectangleTightly (g, centredSquare (S, 14.0f), 4.0f);
        g.setColour (Colours::ink);
        drawLineTightly (g, S.x - 9.0f, S.y + 9.0f, S.x + 9.0f, S.y - 9.0f, 2.4f);

        drawMirror (g, MA, 44.0f, 9.0f, Colours::teal, "MIRROR A", -17.0f);
        drawMirror (g, MB, 9.0f, 44.0f, Colours::violet, "MIRROR B", 34.0f);

        const juce::Rectangle<float> detector { D.x - 15.0f, D.y - 6.0f, 30.0f, 12.0f };
        g.setColour (dark);
        fillRoundedRectangleTightly (g, detector, 3.0f);
        g.setColour (c.withAlpha (juce::jlimit (0.0f, 1.0f, 0.2f + 0.8f * (float) centre.intensity)));
        g.drawRoundedRectangle (detector, 3.0f, 1.2f);
        drawFittedText (g, p.wavelength > 780.0f ? "IR SOURCE" : "LASER", { Q.x - 40.0f, Q.y + 20.0f - 9.0f, 80.0f, 18.0f }, c, 10.4f,
                        true, juce::Justification::centred);

        const auto f = fringeArea (b);
        const juce::Rectangle<float> frame { f.getX() - 8.0f, f.getY() - 8.0f, f.getWidth() + 16.0f, f.getHeight() + 16.0f };
        g.setColour (c.withAlpha (0.45f));
        g.drawRoundedRectangle (frame, 8.0f, 1.0f);
        const auto& image = view.pictures().michelsonFringes;
        if (image.isValid() && f.getWidth() > 0.0f)
        {
            // Images are drawn with the current opacity, and the frame's colour just set has an
            // alpha of 0.45, which would let the ground show through the fringes.
            g.setOpacity (1.0f);
            drawFringes (g, view, f);
        }
        const auto diode = imageToView (f, { p.probeX, p.probeY });
        g.setColour (Colours::ink);
        drawEllipseTightly (g, centredSquare (diode, 7.0f), 1.4f);
        drawEllipseTightly (g, centredSquare (diode, 1.7f), 1.2f);
        drawFittedText (g, juce::String (p.complementary ? "COMPLEMENTARY" : "PHOTODIODE") + "  /  " + fixedNumber (100.0 * reading.intensity, 1) + "%",
                        { f.getX(), frame.getBottom() + 4.0f, f.getWidth(), 18.0f }, c, 11.3f, true, juce::Justification::centredLeft);

        paintScan (g, b, bench, p, room.state, reading, c);
    }
} // namespace michelson_panel

// The handlers sit in the unnamed namespace, so this row is how code elsewhere reaches them. A new
// drag in press needs an id between the first and last given here.
const PanelRow michelsonPanel {
    .room = MichelsonRoom::index,
    .paint = &michelson_panel::paint,
    .press = &michelson_panel::press,
    .firstDragId = michelson_panel::photodiodeDrag,
    .lastDragId = michelson_panel::mirrorBDrag,
    .drag = &michelson_panel::drag,
    .release = &michelson_panel::release,
    .recordAfterCopy = &michelson_panel::record,
    .tooltip = &michelson_panel::tooltip,
    .parameterIds = michelson_panel::parameterIds,
};
} // namespace kinetara
