#include "experiment_view/panels/RochePanel.h"

#include "experiment_view/DrawingKit.h"
#include "ui/NumberText.h"

#include <array>
#include <bit>
#include <cmath>
#include <utility>

namespace kinetara
{
namespace roche_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = RocheRoom;

        const juce::Colour accent (0xff9edce8), nearColour (0xfff7b58a), farColour (0xffc7a7f9), sceneFill (0xff0c1323),
            frameInner (0xff2a2d46), frameOuter (0xff10121f), primaryCentre (0xff293858), primaryRim (0xff151e33), tagFill (0xff272d40),
            dialFill (0xff151e33), readoutFill (0xff151e31);
        constexpr double flashSeconds = 0.33;
        constexpr float dialRadii = 5.3f;   // primary radii from the dial's centre to its inner edge

        const auto& section (const ExperimentView& view) { return view.shownModel().section<Room>(); }

        juce::Colour familyColour (std::int32_t gateFlags)
        {
            static const juce::Colour colours[] { accent, nearColour, farColour };
            return colours[family (gateFlags)];
        }

        juce::Colour brightened (juce::Colour c, float f)
        {
            const auto channel = [f] (juce::uint8 v) { return (juce::uint8) juce::roundToInt (255.0f - (255.0f - (float) v) / (1.0f + f)); };
            return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
        }

        juce::Colour darkened (juce::Colour c, float f)
        {
            const auto channel = [f] (juce::uint8 v) { return (juce::uint8) juce::roundToInt ((float) v / (1.0f + f)); };
            return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
        }

        // A free grain: shaded by its index, lit from the upper left, with its outline.
        void drawGrain (juce::Graphics& g, juce::Point<float> at, float gr, juce::Colour c, int shade)
        {
            const auto c2 = c.withMultipliedBrightness (0.63f + 0.032f * (float) shade);
            g.setGradientFill (juce::ColourGradient (brightened (c2, 0.52f), { at.x - 0.26f * gr, at.y - 0.35f * gr }, darkened (c2, 0.88f),
                                                     { at.x + 0.88f * gr, at.y + 0.68f * gr }, true));
            fillEllipseTightly (g, centredSquare (at, gr));
            g.setColour (c.withAlpha (0.42f));
            drawEllipseTightly (g, centredSquare (at, gr), 0.85f);
        }

        const juce::Image& grainPicture (const Memory& memory, int colourFamily, int shade, float gr, float pixelScale)
        {
            if (memory.pictureRadius != gr || memory.pictureScale != pixelScale)
            {
                static const juce::Colour colours[] { accent, nearColour, farColour };
                const float side = 2.0f * gr + 2.0f;
                const int pixels = juce::jmax (1, (int) std::ceil (side * pixelScale));
                for (int f = 0; f < 3; ++f)
                    for (int v = 0; v < 11; ++v)
                    {
                        juce::Image image (juce::Image::ARGB, pixels, pixels, true);
                        {
                            juce::Graphics ig (image);
                            ig.addTransform (juce::AffineTransform::scale ((float) pixels / side));
                            drawGrain (ig, { gr + 1.0f, gr + 1.0f }, gr, colours[f], v);
                        }
                        if (pixelScale == 1.0f)
                        {
                            // Drawn at a whole pixel offset, the picture scaled to the grain's side
                            // resamples to the same pixels everywhere: resampled once here, each
                            // grain is a plain copy.
                            juce::Image placed (juce::Image::ARGB, (int) std::ceil (side) + 1, (int) std::ceil (side) + 1, true);
                            juce::Graphics pg (placed);
                            pg.drawImageTransformed (image, juce::AffineTransform::scale (side / (float) pixels));
                            image = placed;
                        }
                        memory.grainPictures[(size_t) (f * 11 + v)] = image;
                    }
                memory.pictureRadius = gr;
                memory.pictureScale = pixelScale;
            }
            return memory.grainPictures[(size_t) (colourFamily * 11 + shade)];
        }

        // The dial's inner area and its pixels per primary radius.
        juce::Rectangle<float> dialInner (juce::Rectangle<float> d) noexcept
        {
            return { d.getX() + 9.0f, d.getY() + 15.0f, juce::jmax (d.getWidth() - 18.0f, 0.0f), juce::jmax (d.getHeight() - 30.0f, 0.0f) };
        }

        float dialUnit (juce::Rectangle<float> inner) noexcept
        {
            return juce::jmin (inner.getWidth(), inner.getHeight()) / 2.0f / dialRadii;
        }

        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto b = view.getLocalBounds().toFloat();
            const auto& room = section (view);
            const auto& p = room.parameters;
            const auto t = transform (b, p);
            const auto scene = sceneArea (b);
            const bool left = e.mods.isLeftButtonDown();
            const auto grab = [&] (std::int32_t id, LayoutParameter parameter)
            {
                if (view.beginParameterDrag (id, parameter))
                {
                    auto& memory = view.panelMemory<Memory>();
                    memory.grabOrigin = t.centre;
                    memory.grabScale = t.scale;
                }
            };

            if (left && e.position.getDistanceFrom (moonHandle (b, p, room.heap.phase)) <= 14.0f)
                return grab (moonDrag, param::rocheDistance);
            const float u = (e.position.x - t.centre.x) / t.scale, v = (e.position.y - t.centre.y) / t.scale;
            if (left && std::abs (e.position.y - (scene.getY() + 17.0f)) < 13.0f
                && std::abs (std::abs (u) - (float) Room::gateDistance (p)) * t.scale < 20.0f)
                return grab (gateDrag, param::rocheGate);

            if (! (left || e.mods.isRightButtonDown()) || ! scene.contains (e.position))
                return;
            const float px = u + room.view.coreX, py = v + room.view.coreY;
            for (const auto& grain : room.heap.grains)
                if (! grain.removed && juce::square (grain.x - px) + juce::square (grain.y - py) < 0.38f)
                {
                    view.postRoomCommand (left ? 62 : 63, { u, v });
                    return;
                }
        }

        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto& d = view.dragState();
            if (d.dragId == moonDrag)
            {
                // A dial without area maps nowhere.
                if (const double distance = dialDistance (view.getLocalBounds().toFloat(), e.position); distance >= 0.0)
                    view.writeHeld (0, (float) juce::jlimit (1.11, 5.0, distance));
            }
            else if (const auto& grab = view.panelMemory<Memory>(); d.dragId == gateDrag && grab.grabScale > 0.0f)
            {
                const float hill = section (view).parameters.orbit.hillRadius;
                if (hill > 0.0f)
                    view.writeHeld (0, juce::jlimit (0.38f, 2.55f, std::abs ((e.position.x - grab.grabOrigin.x) / grab.grabScale) / hill));
            }
        }

        const char* tooltip (const LabModel&)
        {
            return "Drag the moon on the orbit dial or either radial gate. Click a sector of the grains to disturb it.";
        }

        constexpr const char* parameterIds[] { "rocheDistance", "rocheGate" };

        // Lines at `centre` + k `spacing` on both sides, inside [lo, hi).
        template <class Line>
        void gridLines (float centre, float spacing, float lo, float hi, Line&& line)
        {
            for (int j = 0;; ++j)
            {
                const float at = centre + (float) j * spacing;
                if (at >= hi)
                    break;
                if (at >= lo)
                    line (at);
                if (j > 0 && 2.0f * centre - at >= lo)
                    line (2.0f * centre - at);
            }
        }

        juce::Rectangle<float> readoutBox (juce::Rectangle<float> scene, juce::Rectangle<float> dial) noexcept
        {
            return { dial.getX(), dial.getBottom() + 10.0f, dial.getWidth(), scene.getBottom() - dial.getBottom() - 10.0f };
        }

        juce::Rectangle<float> readoutRows (juce::Rectangle<float> box) noexcept
        {
            return { box.getX() + 10.0f, box.getY() + 7.0f, box.getWidth() - 20.0f, box.getHeight() - 14.0f };
        }

        constexpr const char* readoutCaptions[] { "LARGEST FRAGMENT", "NEAR / FAR GATE", "HILL RADIUS", "PRIMARY CAPTURE" };

        float sceneScale (juce::Rectangle<float> scene, float zoom) noexcept
        {
            return juce::jmax (1.0f, juce::jmin (scene.getHeight() / 3.8f, scene.getWidth() / 6.7f) * zoom);
        }

        // The grid, half a satellite radius apart about the scene's centre, inside the scene's clip.
        void paintGrid (juce::Graphics& g, juce::Rectangle<float> scene, float scale)
        {
            const float sx = scene.getX(), sy = scene.getY(), sw = scene.getWidth(), sh = scene.getHeight();
            const auto centre = scene.getCentre();
            juce::Graphics::ScopedSaveState clipped (g);
            g.reduceClipRegion (juce::Rectangle<float> (sx + 2.0f, sy + 2.0f, juce::jmax (sw - 4.0f, 0.0f), juce::jmax (sh - 4.0f, 0.0f)).toNearestIntEdges());
            const juce::Rectangle<float> inner { sx + 9.0f, sy + 9.0f, juce::jmax (sw - 18.0f, 0.0f), juce::jmax (sh - 18.0f, 0.0f) };
            const float spacing = juce::jmax (21.0f, scale / 2.0f);
            g.setColour (accent.withAlpha (0.072f));
            gridLines (centre.x, spacing, inner.getX(), inner.getRight(), [&] (float at) { drawLineTightly (g, at, inner.getY(), at, inner.getBottom(), 1.0f); });
            gridLines (centre.y, spacing, inner.getY(), inner.getBottom(), [&] (float at) { drawLineTightly (g, inner.getX(), at, inner.getRight(), at, 1.0f); });
        }

        // What depends only on the size and the zoom (the variant holds its bits), drawn once into
        // the frame's picture: headings, the scene's ground and grid, the dial's and the readouts' grounds with their captions, the history's
        // heading and ground, and the footer's hint.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int zoomBits)
        {
            const float x = b.getX(), y = b.getY(), H = b.getHeight();
            const float iw = juce::jmax (b.getWidth() - 48.0f, 0.0f);
            const auto scene = sceneArea (b);

            const float hb = juce::jlimit (0.0f, 44.0f, H - 28.0f), th = juce::jmin (hb, 21.0f);
            drawFittedText (g, "ROCHE LIMIT", { x + 24.0f, y + 14.0f, iw, th }, accent, 14.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "Tidal fragmentation  /  Self-gravity, grain contacts and breakable bonds", { x + 24.0f, y + 14.0f + th, iw, hb - th },
                            Colours::caption, 11.0f, false, juce::Justification::centredLeft);

            g.setColour (sceneFill);
            fillRoundedRectangleTightly (g, scene, 10.0f);
            g.setColour (accent.withAlpha (0.21f));
            g.drawRoundedRectangle (scene, 10.0f, 1.0f);
            // Nothing a frame draws before the grid reaches the scene.
            paintGrid (g, scene, sceneScale (scene, std::bit_cast<float> (zoomBits)));

            const auto dial = dialArea (b);
            g.setColour (dialFill);
            fillRoundedRectangleTightly (g, dial, 9.0f);
            const float rows = juce::jmax (dial.getHeight() - 10.0f, 0.0f);
            drawFittedText (g, "ORBIT SCALE", { dial.getX() + 10.0f, dial.getY() + 5.0f, juce::jmax (dial.getWidth() - 20.0f, 0.0f), juce::jmin (rows, 14.0f) },
                            accent, 9.0f, true, juce::Justification::centredLeft);

            const auto box = readoutBox (scene, dial);
            g.setColour (readoutFill);
            fillRoundedRectangleTightly (g, box, 9.0f);
            auto readouts = readoutRows (box);
            const float rowHeight = readouts.getHeight() / 4.0f;
            if (readouts.getHeight() > 0.0f && readouts.getWidth() > 0.0f)
                for (const auto* caption : readoutCaptions)
                {
                    auto row = readouts.removeFromTop (juce::jmin (rowHeight, readouts.getHeight()));
                    drawFittedText (g, caption, row.removeFromTop (juce::jmin (row.getHeight(), 13.0f)), Colours::caption, 9.0f, true,
                                    juce::Justification::centredLeft);
                }

            const float historyTop = scene.getBottom();
            drawFittedText (g, "AGGREGATE HISTORY", { x + 24.0f, historyTop + 11.0f, iw, 17.0f }, Colours::caption, 9.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "Largest fragment", { x + 24.0f, historyTop + 11.0f, iw, 17.0f }, accent, 9.0f, false, juce::Justification::centred);
            drawFittedText (g, "Captured by primary", { x + 24.0f, historyTop + 11.0f, iw, 17.0f }, nearColour, 9.0f, false, juce::Justification::centredRight);
            g.setColour (sceneFill);
            fillRoundedRectangleTightly (g, { x + 24.0f, historyTop + 28.0f, iw, 75.0f }, 8.0f);

            drawFittedText (g, "Drag the moon or gates  /  Click a sector to disturb the grains", { x + 24.0f, y + H - 20.0f, iw, 14.0f },
                            Colours::caption, 9.5f, false, juce::Justification::centredLeft);
        }
    } // namespace

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> b) noexcept
    {
        const float iw = juce::jmax (b.getWidth() - 48.0f, 0.0f);
        const float column = juce::jlimit (142.0f, 196.0f, 0.247f * iw) + 15.0f;
        return { b.getX() + 24.0f, b.getY() + 63.0f, iw - juce::jmin (iw, column), juce::jmax (b.getHeight() - 63.0f - 132.0f, 0.0f) };
    }

    juce::Rectangle<float> dialArea (juce::Rectangle<float> b) noexcept
    {
        const auto s = sceneArea (b);
        return { s.getRight() + 15.0f, s.getY(), b.getWidth() - s.getRight() - 39.0f, juce::jmin (0.52f * s.getHeight(), 160.0f) };
    }

    Transform transform (juce::Rectangle<float> b, const Room::Parameters& p) noexcept
    {
        const auto s = sceneArea (b);
        return { s.getCentre(), sceneScale (s, p.zoom) };
    }

    juce::Point<float> moonHandle (juce::Rectangle<float> b, const Room::Parameters& p, double orbitPhase) noexcept
    {
        const auto inner = dialInner (dialArea (b));
        const float u = dialUnit (inner);
        return { inner.getCentreX() + (float) std::cos (orbitPhase) * u * p.distance, inner.getCentreY() + (float) std::sin (orbitPhase) * u * p.distance };
    }

    double dialDistance (juce::Rectangle<float> b, juce::Point<float> at) noexcept
    {
        const auto inner = dialInner (dialArea (b));
        const float u = dialUnit (inner);
        return u > 0.0f ? (double) at.getDistanceFrom (inner.getCentre()) / (double) u : -1.0;
    }

    int family (std::int32_t gateFlags) noexcept
    {
        return gateFlags == 0 ? 0 : (gateFlags & Room::nearGate) != 0 ? 1 : 2;
    }

    juce::String statusText (const Room::ClusterReport& report)
    {
        if (report.largest == Room::grainCount)
            return "INTACT AGGREGATE";
        return report.largest > 0 ? "FRAGMENTS IN ORBIT" : "AGGREGATE CAPTURED";
    }

    void record (ExperimentView& view, const LabModel& incoming)
    {
        const auto& next = incoming.section<Room>().heap;
        const auto& shown = view.shownModel();
        const auto& before = shown.section<Room>().heap;
        auto& memory = view.panelMemory<Memory>();
        if (shown.room != Room::index || next.runCounter != before.runCounter || next.time < before.time)
        {
            memory.history.clear();
            memory.grainFrames.clear();
        }
        if (memory.history.count != 0 && next.time == before.time)
            return;
        const auto& report = incoming.section<Room>().view;
        memory.history.append ({ next.time, report.largest, report.removed });
        GrainFrame frame;
        for (int i = 0; i < Room::grainCount; ++i)
            frame.positions[(size_t) i] = { next.grains[(size_t) i].x, next.grains[(size_t) i].y };
        memory.grainFrames.append (frame);
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs)
    {
        const auto& room = section (view);
        const auto& p = room.parameters;
        const auto& heap = room.heap;
        const auto& report = room.view;
        const auto b = view.getLocalBounds().toFloat();
        const float x = b.getX(), y = b.getY(), W = b.getWidth(), H = b.getHeight();
        const float iw = juce::jmax (W - 48.0f, 0.0f);
        const auto scene = sceneArea (b);
        const float sx = scene.getX(), sy = scene.getY(), sw = scene.getWidth(), sh = scene.getHeight();
        const auto t = transform (b, p);
        const float cx = t.centre.x, cy = t.centre.y, s = t.scale;
        const float G = (float) Room::gateDistance (p);
        const juce::Point<float> core { report.coreX, report.coreY };
        const auto toScreen = [&] (float gx, float gy) { return juce::Point<float> { cx + s * (gx - core.x), cy + s * (gy - core.y) }; };

        // 1. Frame with what stays put, and the status.
        view.drawFrame (g, { frameInner, frameOuter, scene.getCentre(), b.getBottomRight(), accent.withAlpha (0.23f), 0.5f, &paintFixed,
                             std::bit_cast<int> (p.zoom) });
        drawFittedText (g, statusText (report), { x + 24.0f, y + 14.0f, iw, juce::jmin (juce::jmax (H - 28.0f, 0.0f), 21.0f) },
                        report.clusters < 2 ? accent : nearColour, 9.0f, true, juce::Justification::centredRight);

        // 2. Scene, over its ground.
        {
            juce::Graphics::ScopedSaveState clipped (g);
            g.reduceClipRegion (juce::Rectangle<float> (sx + 2.0f, sy + 2.0f, juce::jmax (sw - 4.0f, 0.0f), juce::jmax (sh - 4.0f, 0.0f)).toNearestIntEdges());

            // 3. The grid is the fixed layer's.
            // 4. The primary, when any of it is in view.
            const juce::Point<float> primary { cx + s * ((float) (-p.distance / Room::satelliteRadius) - core.x), cy - s * core.y };
            const float radius = (float) (s / Room::satelliteRadius);
            const auto disc = centredSquare (primary, radius);
            if (disc.intersects (scene))
            {
                g.setGradientFill (juce::ColourGradient (primaryCentre, primary, primaryRim, { primary.x + radius, primary.y }, true));
                fillEllipseTightly (g, disc);
                g.setColour (nearColour.withAlpha (0.56f));
                drawEllipseTightly (g, disc, 1.4f);
            }

            // 5. Gates.
            for (const auto& [side, colour, label] : { std::tuple { -1.0f, nearColour, "INNER" }, std::tuple { 1.0f, farColour, "OUTER" } })
            {
                const float X = cx + s * side * G;
                g.setColour (colour.withAlpha (0.09f));
                g.fillRect (X - 3.0f, sy + 12.0f, 6.0f, juce::jmax (sh - 18.0f, 0.0f) - 6.0f);
                g.setColour (colour.withAlpha (0.65f));
                const float whole = std::round (X);
                drawLineTightly (g, whole, sy + 9.0f, whole, sy + 9.0f + juce::jmax (sh - 18.0f, 0.0f), 1.0f);
                const juce::Rectangle<float> tag { X - 22.0f, sy + 10.0f, 44.0f, 14.0f };
                g.setColour (tagFill);
                fillRoundedRectangleTightly (g, tag, 3.0f);
                drawFittedText (g, label, tag, colour, 8.0f, true, juce::Justification::centred);
            }

            // 6. Traces through the stored frames, mapped with the current core. One path per
            // grain: a path spanning the scene costs more to fill than sixty small ones.
            const auto* memory = view.findPanelMemory<Memory>();
            if (p.showTraces && memory != nullptr && memory->grainFrames.count > 1)
            {
                const auto& frames = memory->grainFrames;
                const juce::PathStrokeType stroke (1.05f);
                for (int i = 0; i < Room::grainCount; ++i)
                {
                    const auto& grain = heap.grains[(size_t) i];
                    if (grain.removed)
                        continue;
                    juce::Path trace;
                    trace.preallocateSpace (3 * frames.count);
                    for (int k = 0; k < frames.count; ++k)
                    {
                        const auto at = frames.fromOldest (k).positions[(size_t) i];
                        const auto point = toScreen (at.x, at.y);
                        if (k == 0)
                            trace.startNewSubPath (point);
                        else
                            trace.lineTo (point);
                    }
                    g.setColour (familyColour (grain.gateFlags).withAlpha (0.27f));
                    strokePathTightly (g, trace, stroke);
                }
            }

            // 7. Bonds, only while cohesion holds them.
            if (p.showBonds && p.cohesion > 0.0f)
            {
                juce::Path bonds;
                for (std::int64_t k = 0; k < juce::jlimit<std::int64_t> (0, Room::bondSlots, heap.bondCount); ++k)
                {
                    const auto& bond = heap.bonds[(size_t) k];
                    if (bond.broken || bond.a >= Room::grainCount || bond.b >= Room::grainCount)
                        continue;
                    const auto& ga = heap.grains[bond.a];
                    const auto& gb = heap.grains[bond.b];
                    if (ga.removed || gb.removed)
                        continue;
                    bonds.startNewSubPath (toScreen (ga.x, ga.y));
                    bonds.lineTo (toScreen (gb.x, gb.y));
                }
                g.setColour (accent.withAlpha (juce::jlimit (0.0f, 1.0f, 0.22f + 0.34f * p.cohesion)));
                strokePathTightly (g, bonds, juce::PathStrokeType (1.1f));
            }

            // 8. Grains.
            const float gr = juce::jlimit (2.1f, 13.0f, 0.92f * s / 9.0f);
            const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
            const auto reach = scene.expanded (16.0f);
            for (int i = 0; i < Room::grainCount; ++i)
            {
                const auto& grain = heap.grains[(size_t) i];
                const auto at = toScreen (grain.x, grain.y);
                if (! reach.contains (at))
                    continue;
                if (grain.removed)
                {
                    g.setColour (nearColour.withAlpha (0.44f));
                    fillEllipseTightly (g, centredSquare (at, 2.7f));
                    continue;
                }
                const int shade = (13 * i) % 11;
                if (memory != nullptr)
                {
                    const auto& picture = grainPicture (*memory, family (grain.gateFlags), shade, gr, pixelScale);
                    const float side = 2.0f * gr + 2.0f;
                    const float left = std::round (at.x - gr - 1.0f), top = std::round (at.y - gr - 1.0f);
                    g.setOpacity (1.0f);   // a picture takes the current colour's alpha
                    if (pixelScale == 1.0f)
                        g.drawImageAt (picture, (int) left, (int) top);
                    else
                        g.drawImageTransformed (picture, juce::AffineTransform::scale (side / (float) picture.getWidth()).translated (left, top));
                }
                else
                    drawGrain (g, at, gr, familyColour (grain.gateFlags), shade);
                if (i == 0)
                {
                    g.setColour (Colours::ink.withAlpha (0.83f));
                    drawEllipseTightly (g, centredSquare (at, gr + 3.7f), 1.05f);
                }
            }

            // 9. Gate flashes.
            for (const auto& ev : view.recentEvents().entries)
            {
                if (ev.serial == 0 || (ev.kind != kindNumber (EventKind::rocheNear) && ev.kind != kindNumber (EventKind::rocheFar)))
                    continue;
                const double age = (nowMs - ev.receivedMs) / 1000.0;
                if (age < 0.0 || age >= flashSeconds)
                    continue;
                const bool nearSide = ev.kind == kindNumber (EventKind::rocheNear);
                g.setColour ((nearSide ? nearColour : farColour).withAlpha ((float) (0.6 * (1.0 - age / flashSeconds))));
                g.fillRect (cx + s * (nearSide ? -G : G) - 2.0f, sy + 9.0f, 4.0f, juce::jmax (sh - 18.0f, 0.0f));
            }
        }

        // 10. Orbit dial.
        const auto dial = dialArea (b);
        const float dx = dial.getX(), dy = dial.getY(), dw = dial.getWidth(), dh = dial.getHeight();
        {
            const float rows = juce::jmax (dh - 10.0f, 0.0f), first = juce::jmin (rows, 14.0f), rest = rows - first;
            const float textWidth = juce::jmax (dw - 20.0f, 0.0f);
            const float last = juce::jmin (rest, 14.0f);
            drawFittedText (g, "Fluid limit  " + fixedNumber (p.orbit.rocheLimit, 2) + " R", { dx + 10.0f, dy + 5.0f + rows - last, textWidth, last },
                            farColour, 9.0f, false, juce::Justification::centredLeft);
        }
        const auto inner = dialInner (dial);
        const float u = dialUnit (inner);
        const auto o = inner.getCentre();
        g.setColour (farColour.withAlpha (0.49f));
        drawEllipseTightly (g, centredSquare (o, u * p.orbit.rocheLimit), 1.0f);
        g.setColour (accent.withAlpha (0.31f));
        drawEllipseTightly (g, centredSquare (o, u * p.distance), 1.0f);
        drawGlowDot (g, o, nearColour, 0.99f * u);
        const auto moon = moonHandle (b, p, heap.phase);
        drawGlowDot (g, moon, accent, 4.6f);
        g.setColour (accent.withAlpha (0.51f));
        drawEllipseTightly (g, centredSquare (moon, 8.0f), 1.0f);

        // 11. Readouts.
        auto readouts = readoutRows (readoutBox (scene, dial));
        const float rowHeight = readouts.getHeight() / 4.0f;
        const auto readout = [&] (const juce::String& value, juce::Colour colour)
        {
            auto row = readouts.removeFromTop (juce::jmin (rowHeight, readouts.getHeight()));
            row.removeFromTop (juce::jmin (row.getHeight(), 13.0f));
            drawFittedText (g, value, row, colour, 14.0f, true, juce::Justification::centredLeft);
        };
        if (readouts.getHeight() > 0.0f && readouts.getWidth() > 0.0f)
        {
            readout (juce::String (report.largest) + " / " + juce::String (Room::grainCount), accent);
            readout (juce::String (report.beyondNear) + "  /  " + juce::String (report.beyondFar), nearColour);
            readout (fixedNumber (p.orbit.hillRadius, 3) + " moon radii", farColour);
            readout (juce::String (report.removed), nearColour);
        }

        // 12. Aggregate history over the last 8 s.
        const float historyTop = sy + sh;
        if (const auto* memory = view.findPanelMemory<Memory>(); memory != nullptr && memory->history.count > 0)
        {
            const double t0 = juce::jmax (heap.time - 8.0, 0.0);
            const float span = juce::jmax (iw - 24.0f, 0.0f);
            const auto& history = memory->history;
            const auto plotted = [&] (int k, double value) -> std::optional<juce::Point<float>>
            {
                const double time = history.fromOldest (k).time;
                if (time < t0)
                    return std::nullopt;
                return juce::Point<float> { x + 36.0f + (float) ((time - t0) / 8.0) * span, historyTop + 96.0f - (float) value };
            };
            juce::Graphics::ScopedSaveState clipped (g);
            g.reduceClipRegion (juce::Rectangle<float> (x + 26.0f, historyTop + 30.0f, juce::jmax (iw - 4.0f, 0.0f), 71.0f).toNearestIntEdges());
            strokePolyline (g, history.count, [&] (int k) { return plotted (k, history.fromOldest (k).largest); }, GlowStroke { accent });
            strokePolyline (g, history.count, [&] (int k) { return plotted (k, history.fromOldest (k).captured); }, GlowStroke { nearColour });
        }

        // 13. Footer.
        const juce::Rectangle<float> footer { x + 24.0f, y + H - 20.0f, iw, 14.0f };
        drawFittedText (g, "t " + fixedNumber (heap.time, 2), footer, accent, 9.5f, true, juce::Justification::centredRight);
    }
} // namespace roche_panel

const PanelRow rochePanel {
    .room = RocheRoom::index,
    .paint = &roche_panel::paint,
    .press = &roche_panel::press,
    .firstDragId = roche_panel::moonDrag,
    .lastDragId = roche_panel::gateDrag,
    .drag = &roche_panel::drag,
    .recordBeforeCopy = &roche_panel::record,
    .tooltip = &roche_panel::tooltip,
    .parameterIds = roche_panel::parameterIds,
};
} // namespace kinetara
