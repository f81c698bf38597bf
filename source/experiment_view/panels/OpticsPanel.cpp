/*
 * Draws the optics bench and turns mouse presses on it into parameter writes, parameter drags or a
 * room command. What stands still between traces (outline, faint segments and, at whole pixel
 * densities, frame and grid) is kept in a picture that refreshPaths redraws when one of its keys
 * changes. A frame then copies that picture, blends the lit pieces of the pulse into the copy and
 * draws the source, detector, receivers and texts live over it. The panel's Memory records which
 * columns the last frame lit, so the next copy can be partial. It has to exist before painting,
 * which sees the view as const, so the record hook asks for it.
 */
#include "experiment_view/panels/OpticsPanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "experiment_view/panels/LaboratoryFrame.h"
#include "ui/NumberText.h"
#include "ui/WindowContext.h"

#include <array>
#include <cmath>
#include <cstring>

namespace kinetara
{
namespace optics_panel
{
    namespace
    {
        using Colours = ExperimentColours;

        // A press at exactly this distance still takes the receiver, as editProbe passes over only
        // what lies farther.
        constexpr float receiverReach = 18.0f;   // px around a receiver that take it
        constexpr float handleReach = 24.0f;     // px around the source or detector

        struct Receiver
        {
            ParameterIndex x;
            ParameterIndex y;
        };
        // The index here is also the receiver's bit in optProbeMask and its place in the arrays of
        // scene points: entry 0 goes with bit 0 and receiverA, entry 1 with bit 1 and receiverB.
        // Reordering one means reordering the others.
        constexpr std::array<Receiver, 2> receivers { { { param::optProbeAX, param::optProbeAY }, { param::optProbeBX, param::optProbeBY } } };
        constexpr std::array<const char*, 10> ids { "optProbeMask", "optProbeAX", "optProbeAY", "optProbeBX", "optProbeBY",
                                                    "optSourceX",   "optSourceY", "optSensorX", "optSensorY", "optFocus" };

        const OpticsRoom::Scene& sceneOf (const ExperimentView& view) noexcept { return view.shownModel().section<OpticsRoom>().view; }

        juce::Point<float> screenOf (const ExperimentView& view, OpticsRoom::Point p) { return view.modelToScreen ({ p.x, p.y }); }

        // Literals with bytes above 127 have to come through here, because a juce::String made
        // directly from a const char* expects plain ASCII.
        juce::String text (const char* utf8) { return juce::String (juce::CharPointer_UTF8 (utf8)); }

        laboratory_frame::Texts texts (const LabModel& model)
        {
            // Shapes 3 and 4 have a formula of their own; the remaining shapes share the last one.
            const int shape = model.section<OpticsRoom>().view.shape;
            return { "GEOMETRIC OPTICS", model.sharedView<OpticsRoom>().beads ? "Billiard beads" : "Light paths",
                     text (shape == 3 ? "n\xe2\x82\x81 sin \xce\xb8\xe2\x82\x81 = n\xe2\x82\x82 sin \xce\xb8\xe2\x82\x82"
                           : shape == 4 ? "y = y\xe2\x82\x80 \xe2\x88\x92 x\xc2\xb2 / 4f"
                                        : "\xce\xb8\xe1\xb5\xa2 = \xce\xb8\xe1\xb5\xa3"),
                     "Drag source or receivers  /  Double-click to add  /  Right-click to remove" };
        }

        // A receiver press: a right press removes it, any other holds it; a double-click elsewhere
        // places the first absent one.
        bool editProbe (ExperimentView& view, const juce::MouseEvent& e, juce::Point<float> p)
        {
            const auto& scene = sceneOf (view);
            const int mask = (int) view.plainParameter (param::optProbeMask, 0.0f);
            const std::array<OpticsRoom::Point, 2> at { scene.receiverA, scene.receiverB };
            for (int r = 0; r < 2; ++r)
            {
                // The loop runs upwards, so where both receivers are within reach receiver A takes
                // the press. An absent receiver is passed over even if the scene still has a point
                // for it.
                if (((mask >> r) & 1) == 0 || screenOf (view, at[(size_t) r]).getDistanceFrom (e.position) > receiverReach)
                    continue;
                if (e.mods.isRightButtonDown())
                    view.setParameters (param::optProbeMask, (float) (mask & ~(1 << r)));
                else
                    view.beginParameterDrag (0, receivers[(size_t) r].x, receivers[(size_t) r].y);
                return true;
            }
            // Past the loop no receiver was hit. A right press or a single click is handed back to
            // press.
            if (e.mods.isRightButtonDown() || e.getNumberOfClicks() < 2)
                return false;
            // With mask 1 the loop passes r = 0, writes the position of r = 1 and then mask 1 | 2
            // = 3. The position goes first, so that the receiver is not switched on while its
            // parameters still hold an older place.
            for (int r = 0; r < 2; ++r)
                if (((mask >> r) & 1) == 0)
                {
                    view.setParameters (receivers[(size_t) r].x, p.x, receivers[(size_t) r].y, p.y);
                    view.setParameters (param::optProbeMask, (float) (mask | (1 << r)));
                    break;
                }
            // A double-click with both receivers present adds nothing but still counts as used, so
            // it does not go on to the source, the detector or the room command.
            return true;
        }

        // Receivers are tried first, then the source and detector, and what is left goes to the
        // room. The first click of a double-click arrives here as a single one, so it may already
        // have posted the command before the second places a receiver.
        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! (e.mods.isLeftButtonDown() || e.mods.isRightButtonDown()) || ! laboratory_frame::pressArea (view).contains (e.position))
                return;
            const auto p = view.screenToModel (e.position);
            // A right press ends here whether or not it removed something, so it cannot start a
            // drag or post the command.
            if (editProbe (view, e, p) || e.mods.isRightButtonDown())
                return;
            const auto& scene = sceneOf (view);
            // Without an outline the panel shows just the grid, so there is no source or detector
            // to take hold of.
            if (scene.outlineCount == 0)
                return;

            const float dS = screenOf (view, scene.source).getDistanceFrom (e.position);
            const float dD = screenOf (view, scene.detector).getDistanceFrom (e.position);
            // The nearer of the two decides: at 30 and 20 px the press is within reach, at 30 and
            // 25 px it is not and goes to the room.
            if (juce::jmin (dS, dD) > handleReach)
            {
                view.postRoomCommand (0);
                return;
            }
            // Snapped handles are written where they were drawn before focus lets go of them.
            if (view.plainParameter (param::optFocus, 0.0f) >= 0.5f)
            {
                view.setParameters (param::optSourceX, scene.source.x, param::optSourceY, scene.source.y);
                view.setParameters (param::optSensorX, scene.detector.x, param::optSensorY, scene.detector.y);
                view.setParameters (param::optFocus, 0.0f);
            }
            // The nearer handle is taken, and the source wins a tie, for example when both are
            // drawn at the same place.
            if (dD >= dS)
                view.beginParameterDrag (0, param::optSourceX, param::optSourceY);
            else
                view.beginParameterDrag (0, param::optSensorX, param::optSensorY);
        }

        // Serves the source, the detector and the receivers alike: which pair of parameters is
        // written depends on what the press registered, with x in slot 0 and y in slot 1.
        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto p = view.screenToModel (e.position);
            view.writeHeld (0, p.x);
            view.writeHeld (1, p.y);
        }

        void record (ExperimentView& view)
        {
            // Called for its effect alone. Painting looks the memory up with findPanelMemory and,
            // finding none, copies the whole paths picture for each lit frame.
            view.panelMemory<Memory>();
        }

        std::int32_t mode (const LabModel& model) { return model.section<OpticsRoom>().view.shape; }

        juce::Colour rayColour (const OpticsRoom::Scene& scene, int ray)
        {
            // The hues cover 0.88 of the circle from 0.47 on, so the last ray does not come round
            // to the first one's colour. With 16 rays, ray 0 has 0.47, ray 8 has 0.91 and ray 15
            // has 1.295, which fmod wraps to 0.295. jmax keeps a scene without rays from dividing
            // by zero.
            const float hue = std::fmod (0.88f * (float) ray / (float) juce::jmax (1, scene.rays) + 0.47f, 1.0f);
            return juce::Colour::fromHSV (hue, 0.6f, 1.0f, 1.0f);
        }

        // The width is in pixels of the picture drawn into, not of the view, so callers multiply
        // by the scale first.
        struct Stroke
        {
            float width;
            juce::Colour colour;
        };

        // Straight strokes with butt ends along one line, the wider first, blended into a picture
        // as the graphics context would fill them, near enough to see no difference. Through the
        // context every stroke builds and sorts an edge table of its own, and a pulse in the glass
        // lights a thousand of them.
        // Widens row y's touched columns to take [from, to).
        void touch (std::vector<juce::Range<int>>* touched, int y, int from, int to)
        {
            // There is no list when the view has no panel memory. An empty span must not reach the
            // row either, since it could stretch the range without a pixel having been drawn.
            if (touched == nullptr || from >= to)
                return;
            auto& row = (*touched)[(size_t) y];
            // A row keeps one range, so [3, 8) joined with [20, 24) becomes [3, 24) and the gap is
            // restored as well. The empty case is apart because a union with the default [0, 0)
            // would reach back to column 0.
            row = row.isEmpty() ? juce::Range<int> (from, to) : row.getUnionWith ({ from, to });
        }

        template <class Pixel>
        void blendStrokes (juce::Image::BitmapData& pixels, juce::Line<float> line, Stroke wide, Stroke narrow,
                           std::vector<juce::Range<int>>* touched)
        {
            const auto a = line.getStart();
            const float dx = line.getEndX() - a.x, dy = line.getEndY() - a.y;
            const float length = std::sqrt (dx * dx + dy * dy);
            // A line without length has no direction to divide out. Written as a negation, the
            // test also turns away NaN.
            if (! (length > 0.0f && wide.width > 0.0f))
                return;
            const float ux = dx / length, uy = dy / length;
            // The extra half pixel lets coverage fall from 1 to 0 over one pixel centred on the
            // true edge. A 4.2 px stroke gives across = 2.6: a centre 1.6 px off is covered whole,
            // one at 2.1 px by half and one at 2.6 px not at all.
            const float across = 0.5f * wide.width + 0.5f, along = 0.5f * length + 0.5f;
            const float narrowAcross = 0.5f * narrow.width + 0.5f;
            // A stroke thinner than a pixel cannot cover one whole: at 0.6 px wide the share stops
            // at 0.6. The same holds along a line shorter than a pixel.
            const float widePeak = juce::jmin (wide.width, 1.0f), narrowPeak = juce::jmin (narrow.width, 1.0f);
            const float alongPeak = juce::jmin (length, 1.0f);
            const float reach = 0.5f * wide.width + 1.0f;
            // The box is cut to the picture here, which keeps the pixel pointer and the rows given
            // to touch within bounds. right and bottom are one past the last.
            const int left = juce::jmax (0, (int) std::floor (juce::jmin (a.x, line.getEndX()) - reach));
            const int right = juce::jmin (pixels.width, (int) std::ceil (juce::jmax (a.x, line.getEndX()) + reach));
            const int top = juce::jmax (0, (int) std::floor (juce::jmin (a.y, line.getEndY()) - reach));
            const int bottom = juce::jmin (pixels.height, (int) std::ceil (juce::jmax (a.y, line.getEndY()) + reach));
            // These are premultiplied pixels, the form PixelARGB and PixelRGB blend with.
            const auto wideColour = wide.colour.getPixelARGB(), narrowColour = narrow.colour.getPixelARGB();
            const bool wideShows = ! wide.colour.isTransparent(), narrowShows = ! narrow.colour.isTransparent();

            const auto blend = [] (Pixel& pixel, const juce::PixelARGB& colour, float share) {
                // Rounds to the nearest of 256 levels: a share of 0.5 gives 128. Full coverage
                // takes the blend without a level, and a share that rounds to 0 leaves the pixel
                // alone.
                const int level = (int) (share * 255.0f + 0.5f);
                if (level >= 255)
                    pixel.blend (colour);
                else if (level > 0)
                    pixel.blend (colour, (juce::uint32) level);
            };
            // Narrows [lo, hi] to the pixel centres x on a row with |k x + c| < h.
            const auto span = [] (float k, float c, float h, float& lo, float& hi) {
                // Along an axis the value hardly changes with x, so the whole row is in or out and
                // lo and hi stay as they are. It also avoids a division by almost zero.
                if (std::abs (k) < 1.0e-6f)
                    return std::abs (c) < h;
                const float p = (-h - c) / k, q = (h - c) / k;
                // For a negative k the two crossings change places, hence jmin and jmax. With k =
                // 0.5, c = 1 and h = 2 they are -6 and 2, and [lo, hi] is cut to that.
                lo = juce::jmax (lo, juce::jmin (p, q));
                hi = juce::jmin (hi, juce::jmax (p, q));
                return lo <= hi;
            };
            for (int y = top; y < bottom; ++y)
            {
                // Positions are taken relative to the line's start and at pixel centres, which lie
                // half a pixel in from the pixel's index.
                const float cy = (float) y + 0.5f - a.y;
                float lo = (float) left + 0.5f - a.x, hi = (float) right - 0.5f - a.x;
                // The first call keeps the pixels near enough to the line sideways, the second
                // those between its ends. A row that fails either has nothing to draw and is not
                // marked as touched.
                if (! span (-uy, ux * cy, across, lo, hi) || ! span (ux, uy * cy - 0.5f * length, along, lo, hi))
                    continue;
                // Turns centres back into pixel indices, rounded outwards. A pixel too many costs
                // little, because its share comes out as 0.
                const int x0 = juce::jmax (left, (int) std::floor (lo + a.x - 0.5f));
                const int x1 = juce::jmin (right, (int) std::ceil (hi + a.x - 0.5f) + 1);
                touch (touched, y, x0, x1);
                const float cx0 = (float) x0 + 0.5f - a.x;
                // Both distances are linear in x, so one step to the right takes uy off the first
                // and adds ux to the second. That replaces working them out afresh for each pixel.
                float offAcross = ux * cy - uy * cx0, offAlong = ux * cx0 + uy * cy - 0.5f * length;
                auto* pixel = reinterpret_cast<Pixel*> (pixels.getPixelPointer (x0, y));
                for (int x = x0; x < x1; ++x, ++pixel, offAcross -= uy, offAlong += ux)
                {
                    const float alongShare = juce::jlimit (0.0f, alongPeak, along - std::abs (offAlong));
                    const float d = std::abs (offAcross);
                    if (wideShows)
                        blend (*pixel, wideColour, alongShare * juce::jlimit (0.0f, widePeak, across - d));
                    // The core goes over the glow in the same pass. The test on d keeps its share
                    // from going negative, so jmin is enough here where the glow needs jlimit.
                    if (narrowShows && d < narrowAcross)
                        blend (*pixel, narrowColour, alongShare * juce::jmin (narrowPeak, narrowAcross - d));
                }
            }
        }

        // A dot at every whole unit of the bench.
        void drawGrid (juce::Graphics& g, const ExperimentView& view)
        {
            const auto area = view.getModelArea();
            const auto c = area.getCentre();
            // The model area is ten units wide: at 600 px a unit is 60 px, and the dots run from
            // 240 px left of the centre to 240 px right of it.
            const float s = area.getWidth() / 10.0f;
            g.setColour (Colours::teal.withAlpha (0.12f));
            for (int i = -4; i <= 4; ++i)
                for (int k = -2; k <= 2; ++k)
                    fillEllipseTightly (g, centredSquare ({ c.x + (float) i * s, c.y + (float) k * s }, 1.0f));
        }

        // The boundary and every segment's faint line, as they stand until the room traces again.
        void drawPaths (juce::Graphics& g, const ExperimentView& view, const OpticsRoom::Scene& scene, bool beads)
        {
            juce::Path outline;
            for (int i = 0; i < scene.outlineCount; ++i)
            {
                const auto q = screenOf (view, scene.outline[(size_t) i]);
                if (i == 0)
                    outline.startNewSubPath (q);
                else
                    outline.lineTo (q);
            }
            // An open boundary has no inside to tint, so it gets the stroke alone.
            if (scene.closed)
            {
                outline.closeSubPath();
                g.setColour (Colours::teal.withAlpha (0.045f));
                fillPathTightly (g, outline);
            }
            drawGlowStroke (g, outline, Colours::teal);

            for (int j = 0; j < scene.segmentCount; ++j)
            {
                const auto& segment = scene.segments[(size_t) j];
                // Intensity scales the faint line: at 0.5 a light path has alpha 0.07 and a bead's
                // path 0.11. The limit matters for intensities large enough to push alpha past 1.
                g.setColour (rayColour (scene, segment.ray).withAlpha (juce::jlimit (0.0f, 1.0f, (beads ? 0.22f : 0.14f) * segment.intensity)));
                drawLineTightly (g, { view.modelToScreen ({ segment.x0, segment.y0 }), view.modelToScreen ({ segment.x1, segment.y1 }) }, 0.9f);
            }
        }

        // Compares just what drawPaths reads, so a new scene field used there must be added here
        // or the picture goes stale. The source, detector and receivers are left out because they
        // are drawn live.
        bool sameScene (const OpticsRoom::Scene& a, const OpticsRoom::Scene& b)
        {
            const auto same = [] (const auto& x, const auto& y, int count)
            {
                // Entries past the count are leftovers and are not looked at. The comparison is by
                // bytes, so 0.0 and -0.0 differ, at the cost of one more redraw.
                return count <= 0 || std::memcmp (x.data(), y.data(), (size_t) count * sizeof (x[0])) == 0;
            };
            // The counts are compared first, so the arrays are looked at over a length both scenes
            // share.
            return a.segmentCount == b.segmentCount && a.outlineCount == b.outlineCount && a.rays == b.rays && a.closed == b.closed
                && same (a.segments, b.segments, a.segmentCount) && same (a.outline, b.outline, a.outlineCount);
        }

        // Keeps the view's picture of the paths: drawn again when the scene, the place or the pixel
        // density changed. At a whole pixel density it holds the frame and the grid beneath them
        // too, opaque, so that it is copied to the screen rather than blended; between whole
        // densities the frame does not meet the picture's pixels exactly. False when the view has
        // no room for it.
        bool refreshPaths (const juce::Graphics& g, const ExperimentView& view, const OpticsRoom::Scene& scene, bool beads)
        {
            auto& picture = view.pictures();
            const float scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
            // The 10 px margin leaves room for glows and beads at the edge, and whole coordinates
            // let the picture be put back without resampling at density 1.
            const auto area = view.getModelArea().expanded (10.0f).getSmallestIntegerContainer();
            if (area.isEmpty())
                return false;
            // The null test comes before the scene is dereferenced. The beads flag is a key of its
            // own because it changes the faint lines' alpha and is not part of the scene.
            if (picture.opticsPaths.isNull() || picture.opticsScale != scale || picture.opticsArea != area || picture.opticsBeads != beads
                || picture.opticsScene == nullptr || ! sameScene (*picture.opticsScene, scene))
            {
                const bool opaque = scale == std::floor (scale);
                // Starts cleared to transparent, which matters between whole densities, where the
                // frame on the screen has to show through.
                juce::Image drawn (juce::Image::ARGB, juce::roundToInt ((float) area.getWidth() * scale),
                                   juce::roundToInt ((float) area.getHeight() * scale), true);
                {
                    juce::Graphics paths (drawn);
                    // Moves the area's corner to the picture's origin and then scales. paintLit
                    // builds the same transform to place the pulse, so the two must stay alike.
                    paths.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (scale));
                    if (opaque)
                    {
                        view.drawFrame (paths, laboratory_frame::frameOf (view));
                        drawGrid (paths, view);
                    }
                    drawPaths (paths, view, scene, beads);
                }
                // The format doubles as a flag: paint and paintLit take a picture without an alpha
                // channel to hold the frame and the grid already.
                picture.opticsPaths = opaque ? drawn.convertedToFormat (juce::Image::RGB) : drawn;
                // The copy of the scene is allocated once and then overwritten. It is a copy so
                // that later changes to the model can be told from what was drawn.
                if (picture.opticsScene == nullptr)
                    picture.opticsScene = std::make_unique<OpticsRoom::Scene>();
                *picture.opticsScene = scene;
                picture.opticsScale = scale;
                picture.opticsArea = area;
                picture.opticsBeads = beads;
            }
            return true;
        }

        // The paths with the pulse's lit pieces over them: a glow and a core stroke for each, and a
        // bead where the front is, blended into a copy of the paths picture that then goes to the
        // screen in one piece.
        void paintLit (juce::Graphics& g, const ExperimentView& view, const OpticsRoom::Scene& scene, bool beads, float pulse)
        {
            auto& picture = view.pictures();
            const bool drawn = refreshPaths (g, view, scene, beads);
            // In these cases the grid is not in the picture and has to go onto the screen first,
            // beneath the paths.
            if (! drawn || picture.opticsPaths.hasAlphaChannel())
                drawGrid (g, view);
            if (! drawn)
                return;
            const auto area = picture.opticsArea;
            const float scale = picture.opticsScale;
            const auto* shown = &picture.opticsPaths;
            bool anyLit = false;
            // Stops at the first lit segment. When the pulse lights nothing the paths picture is
            // shown as it is, with no copy made.
            for (int j = 0; j < scene.segmentCount && ! anyLit; ++j)
                anyLit = litPart (scene.segments[(size_t) j], pulse, beads).lit;
            if (anyLit)
            {
                auto& lit = picture.opticsLit;
                // The new image is left uncleared because a replaced paths picture no longer
                // matches copiedFrom, which makes the copy below a whole one.
                if (lit.getBounds() != picture.opticsPaths.getBounds() || lit.getFormat() != picture.opticsPaths.getFormat())
                    lit = juce::Image (picture.opticsPaths.getFormat(), picture.opticsPaths.getWidth(), picture.opticsPaths.getHeight(),
                                       false, juce::SoftwareImageType());
                // Only what the last frame lit is restored, while the lit picture was copied from
                // these paths.
                const auto* memory = view.findPanelMemory<Memory>();
                auto* touched = memory != nullptr ? &memory->touched : nullptr;
                {
                    const juce::Image::BitmapData from (picture.opticsPaths, juce::Image::BitmapData::readOnly);
                    juce::Image::BitmapData to (lit, juce::Image::BitmapData::writeOnly);
                    // Images compare equal when they share the same pixels. As copiedFrom holds on
                    // to those pixels, a newer picture cannot turn up at the same address and pass
                    // for the old one.
                    const bool whole = touched == nullptr || ! (memory->copiedFrom == picture.opticsPaths) || (int) touched->size() != to.height;
                    for (int y = 0; y < to.height; ++y)
                    {
                        const auto columns = whole ? juce::Range<int> (0, to.width) : (*touched)[(size_t) y];
                        if (! columns.isEmpty())
                            std::memcpy (to.getPixelPointer (columns.getStart(), y), from.getPixelPointer (columns.getStart(), y),
                                         (size_t) (columns.getLength() * to.pixelStride));
                    }
                    if (touched != nullptr)
                    {
                        memory->copiedFrom = picture.opticsPaths;
                        // Emptied only after the restore has used it: from here on the list
                        // gathers what this frame draws.
                        touched->assign ((size_t) to.height, {});
                    }
                }
                const auto toPicture = juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (scale);
                juce::Graphics beadsOver (lit);
                beadsOver.addTransform (toPicture);
                juce::Image::BitmapData pixels (lit, juce::Image::BitmapData::readWrite);
                const float front = beadRadius (beads, scene.rays);
                for (int j = 0; j < scene.segmentCount; ++j)
                {
                    const auto& segment = scene.segments[(size_t) j];
                    const auto part = litPart (segment, pulse, beads);
                    if (! part.lit)
                        continue;
                    const auto colour = rayColour (scene, segment.ray);
                    const float I = segment.intensity;
                    const juce::Point<float> a = view.modelToScreen ({ segment.x0, segment.y0 });
                    const juce::Point<float> b = view.modelToScreen ({ segment.x1, segment.y1 });
                    // The part's fractions are laid along the segment on screen: from 0.32 to 0.5
                    // gives the piece between 32 and 50 percent of the way.
                    const juce::Line<float> piece { a + (b - a) * part.from, a + (b - a) * part.to };
                    const juce::Line<float> inPicture { piece.getStart().transformedBy (toPicture), piece.getEnd().transformedBy (toPicture) };
                    // blendStrokes works in picture pixels, so the widths carry the scale, whereas
                    // the bead below is drawn through the transform and does not need it.
                    const Stroke glow { 4.2f * scale, colour.withAlpha (juce::jlimit (0.0f, 1.0f, 0.26f * I)) };
                    const Stroke core { 1.4f * scale, colour.withAlpha (juce::jlimit (0.0f, 1.0f, 0.83f * I)) };
                    if (lit.hasAlphaChannel())
                        blendStrokes<juce::PixelARGB> (pixels, inPicture, glow, core, touched);
                    else
                        blendStrokes<juce::PixelRGB> (pixels, inPicture, glow, core, touched);
                    // Once the front has reached the segment's end the bead goes, though the piece
                    // stays lit for its afterglow.
                    if (part.to < 1.0f)
                    {
                        drawGlowDot (beadsOver, piece.getEnd(), colour, front);
                        // The bead's halo and its edge's shading, a pixel more each way.
                        const auto bead = centredSquare (piece.getEnd().transformedBy (toPicture), (2.25f * front + 1.0f) * scale + 1.0f)
                                              .getSmallestIntegerContainer()
                                              .getIntersection (lit.getBounds());
                        for (int y = bead.getY(); y < bead.getBottom(); ++y)
                            touch (touched, y, bead.getX(), bead.getRight());
                    }
                }
                shown = &lit;
            }
            // drawImage uses the context's current opacity, which the grid's faint colour may have
            // lowered.
            g.setOpacity (1.0f);
            // The direct copy is tried at density 1 alone, where picture and screen pixels match
            // one to one; if it returns false the picture is drawn the usual way.
            if (scale == 1.0f && WindowContext::copyOpaque (g, *shown, shown->getBounds(), area.getPosition()))
                return;
            g.drawImage (*shown, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, shown->getWidth(), shown->getHeight());
        }

        void paintScene (juce::Graphics& g, const ExperimentView& view, double)
        {
            const auto& model = view.shownModel();
            const auto& scene = model.section<OpticsRoom>().view;
            const auto& shared = model.sharedView<OpticsRoom>();
            const auto area = view.getModelArea();
            const float s = area.getWidth() / 10.0f;

            if (scene.outlineCount == 0)
            {
                drawGrid (g, view);
                return;
            }

            const bool beads = shared.beads;
            const float pulse = shared.pulseTime;
            paintLit (g, view, scene, beads, pulse);

            const auto source = screenOf (view, scene.source);
            const auto detector = screenOf (view, scene.detector);
            if (! scene.parallelBeam)
                drawGlowDot (g, source, Colours::gold, 5.5f);

            const float r = 0.27f * s;
            g.setColour (Colours::teal.withAlpha (0.85f));
            drawEllipseTightly (g, centredSquare (detector, r), 1.5f);
            // Taking off half of the 0.6 px stroke puts the ring's outer edge exactly at
            // detectorReach, which the label above also measures from.
            drawEllipseTightly (g, centredSquare (detector, detectorReach (view) - 0.3f), 0.6f);
            fillEllipseTightly (g, centredSquare (detector, 2.0f));

            const std::array<OpticsRoom::Point, 2> at { scene.receiverA, scene.receiverB };
            g.setColour (Colours::violet);
            for (int k = 0; k < 2; ++k)
                if ((scene.receiverMask >> k) & 1)
                {
                    const auto q = screenOf (view, at[(size_t) k]);
                    drawEllipseTightly (g, centredSquare (q, r), 1.55f);
                    fillEllipseTightly (g, centredSquare (q, 2.4f));
                }

            drawFittedText (g, scene.parallelBeam ? "BEAM" : "SOURCE", { source.x - 34.0f, source.y - 29.5f, 68.0f, 19.0f }, Colours::gold, 9.0f,
                            true, juce::Justification::centred);
            if (scene.parallelBeam)
            {
                g.setColour (Colours::gold);
                drawEllipseTightly (g, centredSquare (source, 5.0f), 1.0f);
            }
            // Centred 25 px above the detector, or higher where the outer ring outgrows that on a large panel.
            const auto size = fittedTextSize ("DETECTOR", 9.0f, true);
            // On an area 600 px wide the reach is 20.5 px. A text 10 px high would start 20 px up,
            // so the 22.5 px for the ring wins; at 400 px wide the ring needs 17.1 and the 20
            // stands.
            const float clearance = juce::jmax (25.0f - size.y / 2.0f, detectorReach (view) + 2.0f);
            drawFittedText (g, "DETECTOR", boxBeyond (detector, { 0.0f, -1.0f }, clearance, size), Colours::teal,
                            9.0f, true, juce::Justification::centred);

            const float band = juce::jmin (23.0f, area.getHeight());
            const juce::Rectangle<float> B { area.getX(), area.getBottom() - band, area.getWidth(), band };
            drawFittedText (g, statusLine (scene), B, Colours::caption, 12.0f, false, juce::Justification::centredRight);

            // The corner's label hangs from the second outline point, so the count is tested
            // before that point is read.
            if (scene.shape == 2 && scene.outlineCount > 1)
            {
                const auto v = screenOf (view, scene.outline[1]);
                drawFittedText (g, fixedNumber (scene.corner, 1) + text ("\xc2\xb0"), { v.x - 34.0f, v.y + 8.0f, 68.0f, 20.0f }, Colours::teal,
                                12.0f, true, juce::Justification::centred);
            }

            if (scene.arrivalCount > 0)
            {
                const float K = juce::jmax (0.0f, band - 10.0f), y0 = B.getY() + 5.0f;
                const float G = juce::jmax (0.0f, 0.31f * area.getWidth() - 2.0f), x0 = area.getX() + 1.0f;
                // The floor keeps the scale finite when the pulse length is zero.
                const float window = juce::jmax (scene.pulseLength, 0.01f);
                g.setColour (Colours::teal.withAlpha (0.28f));
                drawLineTightly (g, x0, y0 + K / 2.0f, x0 + G, y0 + K / 2.0f, 1.0f);
                for (int i = 0; i < scene.arrivalCount; ++i)
                {
                    const float t = scene.arrivals[(size_t) i];
                    // Time runs from left to right over the strip: on an area 600 px wide G is 184
                    // px, and an arrival half way through the window stands 92 px in.
                    const float x = x0 + t * G / window;
                    g.setColour (t <= pulse ? Colours::gold : Colours::teal.withAlpha (0.68f));
                    drawLineTightly (g, x, y0, x, y0 + K, 1.35f);
                }
            }
        }
    } // namespace

    juce::String statusLine (const OpticsRoom::Scene& scene)
    {
        juce::String line = juce::String (scene.arrivalCount) + " / " + juce::String (scene.rays) + text (" rays   \xc2\xb7   ");
        if (scene.arrivalCount == 0)
            return line + "No detector hit";
        if (scene.arrivalCount == 1)
            return line + "Single arrival";
        // Two arrivals are the least that have a spread. It is held in seconds, so 0.0001 prints
        // as 0.1 ms.
        return line + fixedNumber (scene.arrivalSpread * 1000.0f, 1) + " ms spread";
    }

    LitPart litPart (const OpticsRoom::RaySegment& segment, float pulseTime, bool beads) noexcept
    {
        // A segment stays lit for 0.27 after the front has left it. With t0 = 1 and t1 = 2, a
        // pulse time of 2.2 is still lit and 2.3 is dark.
        if (! (segment.t0 <= pulseTime && pulseTime <= segment.t1 + 0.27f))
            return {};
        // Half way from t0 to t1 gives 0.5, and the afterglow is held at 1. The small floor covers
        // a segment whose two times are equal.
        const float front = juce::jlimit (0.0f, 1.0f, (pulseTime - segment.t0) / juce::jmax (segment.t1 - segment.t0, 1e-4f));
        // A bead's tail is 0.18 of the segment long, so a front at 0.5 is lit from 0.32; light
        // stays lit from the segment's start.
        return { true, beads ? juce::jlimit (0.0f, 1.0f, front - 0.18f) : 0.0f, front };
    }

    // 0.027 of the width is the inner ring's 0.27 of a unit; the outer ring runs 4 px beyond it,
    // and 0.3 px is half its stroke.
    float detectorReach (const ExperimentView& view) noexcept { return 0.027f * view.getModelArea().getWidth() + 4.3f; }

    float beadRadius (bool beads, int rays) noexcept
    {
        return beads ? (rays < 49 ? 5.1f : 3.2f) : 2.45f;
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs)
    {
        // An opaque paths picture holds the frame beneath them and is copied over it.
        const auto& model = view.shownModel();
        const auto& scene = model.section<OpticsRoom>().view;
        juce::Rectangle<int> covered;
        // The picture is brought up to date before the frame is painted, as its area has to be
        // known by then. The second refresh in paintLit then finds the keys unchanged. With no
        // outline, or a picture that has alpha, covered stays empty.
        if (scene.outlineCount > 0 && refreshPaths (g, view, scene, model.sharedView<OpticsRoom>().beads)
            && ! view.pictures().opticsPaths.hasAlphaChannel())
            covered = view.pictures().opticsArea;
        laboratory_frame::paint (g, view, nowMs, texts (model), &paintScene, covered);
    }
} // namespace optics_panel

// The header's extern declaration gives this const object external linkage, which it would
// otherwise lack. Designated initialisers must stay in the order PanelRow declares its members,
// and the members not named keep their defaults.
const PanelRow opticsPanel {
    .room = OpticsRoom::index,
    .paint = &optics_panel::paint,
    .press = &optics_panel::press,
    .drag = &optics_panel::drag,
    .mode = &optics_panel::mode,
    .recordAfterCopy = &optics_panel::record,
    .parameterIds = optics_panel::ids,
};
} // namespace kinetara
