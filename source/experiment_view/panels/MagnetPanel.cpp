/*
 * Draws a round particle detector and turns a drag inside it into a launch command. Pointer and
 * painting share one geometry: detectorArea places the square, screenToDetector turns pixels into
 * metres, and paint's scale is the inverse of that step, so an aim is drawn where it was pressed.
 * The press stores a start in the view's drag state, the drag moves its end, and the release posts
 * start and heading to the room. Painting reads the shown model, puts the plain detector in the
 * frame, then lays tracks, aim, flashes and the card over it.
 */
#include "experiment_view/panels/MagnetPanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "ui/NumberText.h"

#include <cmath>

namespace kinetara
{
namespace magnet_panel
{
    namespace
    {
        using Colours = ExperimentColours;

        // Metres from the centre to the rim. screenToDetector and paint's scale both divide by or
        // multiply with it, so launches and drawn tracks stay aligned.
        constexpr float detectorRadius = 0.78f;
        // Indexed by species number, in the same order as the cases of speciesColour and the
        // entries of MagnetRoom::charges.
        constexpr std::array<const char*, 4> speciesNames { "Electron", "Positron", "Muon (-)", "Alpha particle" };

        juce::Colour speciesColour (int species)
        {
            switch (species)
            {
                case 0: return juce::Colour (0xff8bdfef);
                case 1: return juce::Colour (0xfff3a8c0);
                case 2: return Colours::violet;
                default: return Colours::gold;
            }
        }

        const MagnetRoom::Track& newestTrack (const MagnetRoom::State& s) noexcept
        {
            // The slots form a ring and the newest track sits just before trackHead. Adding slots
            // first keeps the index from going negative: a head of 0 gives the last slot.
            return s.tracks[(size_t) ((s.trackHead + MagnetRoom::slots - 1) % MagnetRoom::slots)];
        }

        // Half of the last digit the header prints: 0.0004 T would read 0.000 and counts as off,
        // 0.0006 T reads 0.001 and counts as on.
        bool fieldOff (float field) noexcept { return std::abs (field) < 0.0005f; }

        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            // Other buttons start nothing, so the drag id stays unset and no launch follows.
            if (! e.mods.isLeftButtonDown())
                return;
            const auto p = screenToDetector (view.getLocalBounds().toFloat(), e.position);
            // Compares squares: 0.778 squared is 0.605284, so a launch must start just inside the
            // 0.78 m rim. The far point that screenToDetector returns for a tiny view fails here
            // too.
            if (p.x * p.x + p.y * p.y >= 0.605284f)
                return;
            view.beginViewDrag (launchDrag);
            // Both ends start equal, so a click without movement reaches release with a length of
            // zero.
            view.dragState().throwStart = view.dragState().throwNow = p;
            view.repaint();
        }

        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            // The end point may leave the disc, since release takes no more than a direction from
            // it.
            view.dragState().throwNow = screenToDetector (view.getLocalBounds().toFloat(), e.position);
            view.repaint();
        }

        // The aim is the drag's last point; a click without a drag goes along the heading setting.
        void release (ExperimentView& view)
        {
            const auto& d = view.dragState();
            auto heading = d.throwNow - d.throwStart;
            // In metres, not pixels. On a detector 390 pixels wide a pixel is 0.004 m, so the
            // 0.025 m limit below is a little over 6 pixels; shorter drags count as clicks.
            const float length = heading.getDistanceFromOrigin();
            if (length > 0.025f)
                heading /= length;
            else
            {
                // Degrees to radians. As y grows downwards, a heading of 90 gives (0, 1), which
                // points down the screen.
                const float a = view.shownModel().section<MagnetRoom>().parameters.heading * juce::MathConstants<float>::twoPi / 360.0f;
                heading = { std::cos (a), std::sin (a) };
            }
            // x and y carry the start in metres, x2 and y2 a unit vector. The length of the drag
            // is not sent, so a longer pull launches nothing faster.
            UiCommand command;
            command.type = UiCommandType::roomLaunch;
            command.x = d.throwStart.x;
            command.y = d.throwStart.y;
            command.x2 = heading.x;
            command.y2 = heading.y;
            view.post (command);
        }

        const char* tooltip (const LabModel&)
        {
            return "Drag from any point inside the detector to choose a launch heading. The tracker fits a circle after three distinct layer hits.";
        }

        void paintHeader (juce::Graphics& g, juce::Rectangle<float> b, float field)
        {
            // The right column gets its width first, up to 137 pixels, and the titles take what is
            // left. In a view 100 wide, t and gw are both 58 and the titles shrink to zero width.
            const float t = juce::jmax (b.getWidth() - 42.0f, 0.0f), gw = juce::jmin (t, 137.0f);
            const float E = juce::jmax (b.getHeight() - 32.0f, 0.0f);
            const float x = b.getX() + 21.0f, y = b.getY() + 16.0f;
            const float h1 = juce::jmin (E, 18.0f);
            drawFittedText (g, "PARTICLE DETECTION", { x, y, t - gw, h1 }, Colours::teal, 11.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "Magnetic Spectrometer", { x, y + h1, t - gw, juce::jmin (E - h1, 38.0f) }, Colours::ink, 26.0f, true,
                            juce::Justification::centredLeft);

            const bool off = fieldOff (field);
            const float j = juce::jmin (E, 20.0f);
            drawFittedText (g, off ? "FIELD OFF" : field > 0.0f ? "+Z  OUT OF PLANE" : "-Z  INTO PLANE", { x + t - gw, y, gw, j },
                            off ? Colours::caption : Colours::teal, 10.5f, true, juce::Justification::centredRight);
            // Prints exactly zero when off, so the number agrees with the FIELD OFF label even for
            // a tiny negative field.
            drawFittedText (g, fixedNumber (off ? 0.0f : field, 3) + " T", { x + t - gw, y + j, gw, juce::jmin (E - j, 25.0f) },
                            Colours::ink, 19.0f, true, juce::Justification::centredRight);
        }

        // The field's looks: 0 off, 1 out of the screen, 2 into it.
        int fieldLook (float field) noexcept { return fieldOff (field) ? 0 : field > 0.0f ? 1 : 2; }

        // The detector without its tracks: disc, field grid, layers and rim ticks.
        void paintDetector (juce::Graphics& g, juce::Rectangle<float> bounds, int look)
        {
            const auto square = detectorArea (bounds);
            const auto c = square.getCentre();
            const float R = square.getWidth() / 2.0f;
            // detectorArea can return a negative side for a small view. Written this way round,
            // the test also turns away a radius that is not a number.
            if (! (R > 0.0f))
                return;
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff132936), c, juce::Colour (0xff101822), { c.x + R, c.y }, true));
            fillEllipseTightly (g, square);
            g.setColour (Colours::teal.withAlpha (0.1f));
            drawLineTightly (g, c.x - R, c.y, c.x + R, c.y, 1.0f);
            drawLineTightly (g, c.x, c.y - R, c.x, c.y + R, 1.0f);

            const bool off = look == 0;
            g.setColour (Colours::teal.withAlpha (off ? 0.11f : 0.2f));
            for (int i = -6; i <= 6; ++i)
                for (int j = -6; j <= 6; ++j)
                {
                    const juce::Point<float> p { c.x + (float) j * R / 7.0f, c.y + (float) i * R / 7.0f };
                    // The 13 by 13 grid is square but the disc is round: the point 6 columns out
                    // lies at 0.86 R and stays, the corner (6, 6) lies at 1.21 R and is dropped.
                    if (p.getDistanceFrom (c) > 0.94f * R)
                        continue;
                    // Dots stand for a field towards the viewer, crosses for one away from them,
                    // and fainter, smaller dots for no field.
                    if (look != 2)
                        fillEllipseTightly (g, centredSquare (p, off ? 0.65f : 1.1f));
                    else
                    {
                        drawLineTightly (g, p.x - 1.3f, p.y - 1.3f, p.x + 1.3f, p.y + 1.3f, 0.75f);
                        drawLineTightly (g, p.x + 1.3f, p.y - 1.3f, p.x - 1.3f, p.y + 1.3f, 0.75f);
                    }
                }

            for (const double r : MagnetRoom::layerRadii)
            {
                // Comparing doubles for equality works here because r is a copy of an element of
                // the same array.
                const bool outer = r == MagnetRoom::layerRadii.back();
                // Metres to pixels: a layer at 0.39 m would lie at half of R.
                const auto ring = centredSquare (c, R * (float) r / detectorRadius);
                g.setColour (Colours::teal.withAlpha (outer ? 0.11f : 0.08f));
                drawEllipseTightly (g, ring, outer ? 7.0f : 5.0f);
                g.setColour (Colours::teal.withAlpha (outer ? 0.79f : 0.39f));
                drawEllipseTightly (g, ring, outer ? 1.55f : 0.85f);
            }

            for (int k = 0; k < 60; ++k)
            {
                // Sixty ticks are 6 degrees apart, and every fifth is longer, which marks 30
                // degree steps. They lie outside the rim, up to 10 pixels from it.
                const float a = (float) k * juce::MathConstants<float>::twoPi / 60.0f;
                const bool major = k % 5 == 0;
                const juce::Point<float> u { std::cos (a), std::sin (a) };
                g.setColour (Colours::teal.withAlpha (major ? 0.64f : 0.21f));
                drawLineTightly (g, { c + u * (R + 3.0f), c + u * (R + (major ? 10.0f : 6.0f)) }, 1.0f);
            }
        }

        void paintTracks (juce::Graphics& g, const MagnetRoom::State& s, juce::Point<float> c, float scale)
        {
            const auto toScreen = [&] (RoomPoint p) { return juce::Point<float> (c.x + scale * (float) p.x, c.y + scale * (float) p.y); };
            for (int k = 0; k < MagnetRoom::slots; ++k)
            {
                // Starts at trackHead, so the oldest slot is drawn first and the newest track ends
                // up on top.
                const auto& t = s.tracks[(size_t) ((s.trackHead + k) % MagnetRoom::slots)];
                if (! t.live())
                    continue;
                const auto colour = speciesColour (t.species);
                // Opacity falls linearly with age, to 0.5 at half of fadeSeconds, but stops at
                // 0.08, so a live track stays faintly visible.
                const float f = (float) juce::jmax (1.0 - t.fadeAge / MagnetRoom::fadeSeconds, 0.08);

                const double shown = t.shownLength;
                // More segments for longer and for more strongly bent arcs, so tight circles stay
                // round. A length of 1 m with a curvature of 2 gives 25 + 32 = 57; the limits are
                // 8 and 120.
                const int n = juce::jlimit (8, 120, (int) (25.0 * shown + 16.0 * std::abs (t.curvature) * shown));
                juce::Path arc;
                arc.startNewSubPath (toScreen ({ t.startX, t.startY }));
                for (int l = 1; l <= n; ++l)
                    arc.lineTo (toScreen (MagnetRoom::trackPoint (t, l * shown / n)));
                // Wide and faint first, narrow and bright last, so that the bright core lies on
                // top of its own glow.
                for (const auto& [width, alpha] : { std::pair { 8.0f, 0.13f }, { 3.4f, 0.32f }, { 1.4f, 0.96f } })
                {
                    g.setColour (colour.withAlpha (alpha * f));
                    strokePathTightly (g, arc, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
                }

                g.setColour (colour.withAlpha (0.9f * f));
                // Hits appear as the arc reaches them. The second bound keeps the loop within the
                // hits that were recorded.
                for (int i = 0; i < t.shownHitCount && i < t.hitCount; ++i)
                {
                    const auto p = toScreen (MagnetRoom::trackPoint (t, t.hits[(size_t) i].pathLength));
                    drawEllipseTightly (g, centredSquare (p, 4.1f), 1.15f);
                    fillEllipseTightly (g, centredSquare (p, 1.45f));
                }
                // The moving head is drawn while the arc still grows and goes away once the full
                // length is shown.
                if (t.shownLength < t.length)
                    drawGlowDot (g, toScreen (MagnetRoom::trackPoint (t, t.shownLength)), colour, 3.15f);
            }
        }

        void paintAim (juce::Graphics& g, const ExperimentDrag& d, juce::Point<float> c, float scale)
        {
            // Metres back to pixels, undoing screenToDetector with the same centre and scale.
            const auto from = c + d.throwStart * scale, to = c + d.throwNow * scale;
            g.setColour (Colours::gold.withAlpha (0.88f));
            juce::Path arrow;
            arrow.addArrow ({ from, to }, 1.25f, 7.0f, 10.0f);
            fillPathTightly (g, arrow);
            drawEllipseTightly (g, centredSquare (from, 5.0f), 1.2f);
        }

        void paintFlashes (juce::Graphics& g, const ExperimentView& view, double nowMs, juce::Point<float> c, float scale)
        {
            for (const auto& e : view.recentEvents().entries)
            {
                // Skips entries with serial 0 and events of other rooms. The range test takes in
                // whatever kinds are numbered from magnetLaunch to magnetExit, so it depends on
                // the order of EventKind.
                if (e.serial == 0 || e.kind < kindNumber (EventKind::magnetLaunch) || e.kind > kindNumber (EventKind::magnetExit))
                    continue;
                const auto flash = eventFlash (nowMs - e.receivedMs, { 480.0, 19.0f, 5.0f, 0.66f });
                if (! flash.visible)
                    continue;
                g.setColour ((e.kind == kindNumber (EventKind::magnetFit) ? Colours::gold : Colours::teal).withAlpha (flash.alpha));
                // Event positions come in units of 0.2 m: an x of 1 lands 0.2 m right of the
                // centre. The diameter is halved because centredSquare takes half a side.
                drawEllipseTightly (g, centredSquare ({ c.x + 0.2f * scale * e.x, c.y + 0.2f * scale * e.y }, flash.diameter / 2.0f), 1.2f);
            }
        }

        void paintCard (juce::Graphics& g, juce::Rectangle<float> b, const RoomSection<MagnetRoom>& room)
        {
            const float W = b.getWidth(), H = b.getHeight();
            // Starts at 71 percent of the width. In a view 1000 wide the card spans 710 to 980,
            // while the detector's region ends at 689, so the two cannot overlap.
            const juce::Rectangle<float> card { b.getX() + W - 0.29f * W, b.getY() + 101.0f, juce::jmax (0.29f * W - 20.0f, 0.0f),
                                                juce::jmax (H - 101.0f - 54.0f, 0.0f) };
            g.setColour (juce::Colour (0xff121b25));
            fillRoundedRectangleTightly (g, card, 10.0f);
            g.setColour (Colours::teal.withAlpha (0.15f));
            g.drawRoundedRectangle (card, 10.0f, 1.0f);

            auto inner = card.reduced (13.0f);
            drawFittedText (g, "TRACKER", inner.removeFromTop (juce::jmin (inner.getHeight(), 22.0f)), Colours::teal, 10.6f, true,
                            juce::Justification::centredLeft);
            inner.removeFromTop (juce::jmin (inner.getHeight(), 8.0f));

            ReadoutRowStyle style;
            // Dividing by 6.85 leaves slack below the six rows: with 274 pixels left a row is 40
            // high and the six take 240.
            style.rowHeight = juce::jmin (inner.getHeight() / 6.85f, 51.0f);
            style.captionHeight = 16.0f;
            style.valueHeight = 23.0f;
            style.captionFontHeight = 10.8f;
            style.valueFontHeight = 16.0f;
            style.boldCaption = false;
            for (const auto& r : trackerReadouts (room))
                drawReadoutRow (g, inner, r.caption, r.value, r.colour, style);
        }
    } // namespace

    juce::Rectangle<float> detectorArea (juce::Rectangle<float> b) noexcept
    {
        // Keeps 79 pixels above for the header, 46 below for the footer and the right 29 percent
        // for the card.
        const juce::Rectangle<float> region { b.getX() + 21.0f, b.getY() + 79.0f, juce::jmax (0.71f * b.getWidth() - 42.0f, 0.0f),
                                              juce::jmax (b.getHeight() - 79.0f - 46.0f, 0.0f) };
        // Leaves at least 12 pixels around the disc for the rim ticks, which reach 10. A view of
        // 1000 by 625 gives a region of 668 by 500 and a side of 476. In a small view the side is
        // negative, which callers must test for.
        const float side = juce::jmin (region.getWidth(), region.getHeight()) - 24.0f;
        return juce::Rectangle<float> (side, side).withCentre (region.getCentre());
    }

    juce::Point<float> screenToDetector (juce::Rectangle<float> bounds, juce::Point<float> point) noexcept
    {
        const auto square = detectorArea (bounds);
        // A view too small for the detector has no inside.
        if (! (square.getWidth() > 0.0f))
            return { 1.0e6f, 1.0e6f };
        // Pixels from the centre times metres per pixel: on a square 390 wide, 100 pixels to the
        // right is 0.4 m.
        return (point - square.getCentre()) * (2.0f * detectorRadius / square.getWidth());
    }

    std::array<Readout, 6> trackerReadouts (const RoomSection<MagnetRoom>& room)
    {
        const auto& t = newestTrack (room.state);
        const bool live = t.live();
        // Zero stands for no radius, and the rows below then print a dash.
        const double rho = live ? MagnetRoom::fittedRadius (t) : 0.0;
        const auto named = live ? speciesColour (t.species) : Colours::caption;
        // Clamped because it indexes speciesNames and charges, and charges is read even when no
        // track is live.
        const int species = juce::jlimit (0, 3, (int) t.species);

        juce::String status = "Awaiting injection";
        // Growth is tested first, so a track that will leave the detector reads as Tracking until
        // its whole arc has been shown.
        if (live)
            status = t.length > t.shownLength ? "Tracking" : t.exited ? "Exited detector" : "Arc complete";
        // On a track that left the detector the last hit is not counted, once it is shown. With 5
        // hits, 3 shown count as 3 and all 5 shown count as 4.
        const int tracking = t.shownHitCount - (t.exited && t.shownHitCount == t.hitCount ? 1 : 0);
        // Uses the field at launch, so turning the field afterwards leaves the result alone. By
        // the footer's formula, unit charge, 1 T and 0.5 m give about 149.9 MeV/c.
        const double reconstructed = rho * MagnetRoom::momentumPerTeslaMetre
                                   * std::abs (MagnetRoom::charges[(size_t) species] * (double) t.launchField);

        return { {
            { "Last particle", live ? speciesNames[(size_t) species] : "-", named },
            { "Injected momentum", live ? fixedNumber (t.momentum, 1) + " MeV/c" : "-", Colours::ink },
            { "Fitted radius", rho > 0.0 ? fixedNumber (rho, 3) + " m" : "-", Colours::teal },
            { "Reconstructed momentum", rho > 0.0 ? fixedNumber (reconstructed, 1) + " MeV/c" : "-", Colours::gold },
            { "Tracking hits", live ? juce::String (tracking) : "-", Colours::ink },
            { "Status", status, named },
        } };
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs)
    {
        const auto& room = view.shownModel().section<MagnetRoom>();
        const auto b = view.getLocalBounds().toFloat();
        const auto square = detectorArea (b);
        const auto c = square.getCentre();
        // Floored at zero because the square's width can be negative. The check below then skips
        // tracks, aim and flashes.
        const float R = juce::jmax (square.getWidth() / 2.0f, 0.0f), scale = R / detectorRadius;

        // The plain detector is passed as a function plus a small number, so it must depend on
        // nothing but its bounds and that look. What moves is painted afterwards.
        view.drawFrame (g, { juce::Colour (0xff102831), juce::Colour (0xff0e121a), c, b.getTopRight(),
                             Colours::teal.withAlpha (0.23f), 0.6f, &paintDetector, fieldLook (room.parameters.field) });
        paintHeader (g, b, room.parameters.field);
        if (R > 0.0f)
        {
            paintTracks (g, room.state, c, scale);
            if (view.dragState().dragId == launchDrag)
                paintAim (g, view.dragState(), c, scale);
            paintFlashes (g, view, nowMs, c, scale);
        }
        paintCard (g, b, room);

        const float t = juce::jmax (b.getWidth() - 42.0f, 0.0f);
        const float below = juce::jmax (b.getHeight() - 26.0f, 0.0f), z = juce::jmin (below, 18.0f);
        // Ends 13 pixels above the bottom edge: in a view 600 high the line runs from 569 to 587.
        const juce::Rectangle<float> footer { b.getX() + 21.0f, b.getY() + 13.0f + below - z, t, z };
        drawFittedText (g, "Drag inside the detector to inject", footer, Colours::caption, 10.8f, false, juce::Justification::centredLeft);
        drawFittedText (g, "p = 299.792 |q/e| |B| r", footer, Colours::gold, 10.8f, true, juce::Justification::centredRight);
    }
} // namespace magnet_panel

// The range of drag ids holds the single id that press begins with, so the first and last must
// both follow launchDrag.
const PanelRow magnetPanel {
    .room = MagnetRoom::index,
    .paint = &magnet_panel::paint,
    .press = &magnet_panel::press,
    .firstDragId = magnet_panel::launchDrag,
    .lastDragId = magnet_panel::launchDrag,
    .drag = &magnet_panel::drag,
    .release = &magnet_panel::release,
    .tooltip = &magnet_panel::tooltip,
};
} // namespace kinetara
