/*
 * Draws two air chambers joined by a bridge, a microphone on a rail, a response plot and a column
 * of readouts, and turns presses into chamber strikes or microphone moves. Painting and hit
 * testing both take their geometry from the view's bounds through sceneArea and micRail, so they
 * agree at any size. A drag turns the pointer's x into a balance and hands it to the view;
 * painting reads the balance back from the shown model. The plot can be kept as a picture in
 * Memory, which recordBeforeCopy creates and painting merely looks up; without it the plot is
 * drawn directly.
 */
#include "experiment_view/panels/HelmholtzPanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "ui/NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace kinetara
{
namespace helmholtz_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = HelmholtzRoom;

        // accentA stands for chamber A, the lower mode and the response curve, accentB for chamber
        // B and the upper mode, so the readouts match the plot's markers by colour.
        const juce::Colour accentA { 0xff88e9df }, accentB { 0xffefae7e }, frameGlow { 0xff193538 }, frameGround { 0xff10141e },
            bridgeGround { 0xff0c1722 }, neckFill { 0xff0f1b25 }, chamberGround { 0xff101b24 }, plotGround { 0xff101923 };
        // The number of steps, not of points: the even grid from 0 to the plot's top frequency has
        // 361 points.
        constexpr int samples = 360;

        // Only the pointer's x counts, so a drag goes on working when the pointer strays above or
        // below the rail, and xToBalance holds it to -1..1 past the ends.
        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            view.writeHeld (0, (float) xToBalance (micRail (view.getLocalBounds().toFloat()), e.position.x));
        }

        // The rail lies inside the scene, so it is tested first; the other way round, grabbing the
        // microphone would strike a chamber.
        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! e.mods.isLeftButtonDown())
                return;
            const auto b = view.getLocalBounds().toFloat();
            const auto rail = micRail (b), scene = sceneArea (b);
            // The rail is one pixel high, so the target reaches 14 pixels above and below it, 29
            // in all, and 10 past each end. That also catches a microphone standing at the very
            // end.
            const juce::Rectangle<float> grown { rail.getX() - 10.0f, rail.getY() - 14.0f, juce::jmax (0.0f, rail.getWidth() + 20.0f),
                                                 juce::jmax (0.0f, rail.getHeight() + 28.0f) };
            if (grown.contains (e.position))
            {
                // When the view refuses the drag nothing is written, and the press does not fall
                // through to a strike either.
                if (view.beginParameterDrag (microphoneDrag, param::helmholtzPickup))
                    drag (view, e);   // the microphone jumps to the press
            }
            else if (scene.contains (e.position))
            {
                // The whole half of the scene counts, not just the chamber's outline: left of the
                // centre sends 41, the centre itself and right of it 42.
                view.postRoomCommand (e.position.x < scene.getCentreX() ? 41 : 42);
            }
        }

        const char* tooltip (const LabModel&)
        {
            return "Click either chamber to excite it. Drag the microphone along its rail to blend the two pressures and hear cancellation.";
        }

        constexpr const char* parameterIds[] { "helmholtzPickup" };

        // The response plot follows the modes, the quality, the balance and the last drive alone:
        // kept as a picture over a copy of the frame's pixels and drawn again when one changes.
        struct Memory : PanelMemory
        {
            static constexpr int room = HelmholtzRoom::index;
            // Laid out in the view's own coordinates from its top left corner, so it is larger
            // than the plot and only the plot's area in it is ever painted.
            mutable juce::Image response;
            mutable juce::Rectangle<float> bounds;
            mutable Room::Modes modes {};
            mutable float quality = 0.0f, pickup = 0.0f;
            mutable std::int32_t drive = Room::none;
        };

        // Creating the memory needs a view that is not const, so it happens here and not in paint,
        // which draws the plot directly as long as there is none.
        void recordBeforeCopy (ExperimentView& view, const LabModel&) { view.panelMemory<Memory>(); }

        // Compares exactly, since any change of a value may move the curve. A NaN equals nothing,
        // itself included, and so makes the plot redraw every time. A field added to the modes
        // that alters the plot has to be compared here too, or the old picture stays up.
        bool sameModes (const Room::Modes& a, const Room::Modes& b) noexcept
        {
            const auto same = [] (const Room::Mode& x, const Room::Mode& y) { return x.w == y.w && x.a == y.a && x.b == y.b; };
            return same (a.lower, b.lower) && same (a.upper, b.upper) && a.ratioA == b.ratioA && a.ratioB == b.ratioB && a.bridge == b.bridge;
        }

        // The height the chambers are scaled from: a scene 290 high gives 290 - 12 - 58 = 220, and
        // one of 70 or less gives 0. bridgeArea centres the bridge on the same height, which keeps
        // bridge and chambers in line.
        float chamberScale (juce::Rectangle<float> S) noexcept { return juce::jmax (juce::jmax (S.getHeight() - 12.0f, 0.0f) - 58.0f, 0.0f); }

        // Six significant digits without trailing zeros, so a tick reads 37.5 or 75 and not
        // 75.000. The longest result, with sign and exponent, fits the buffer easily.
        juce::String generalNumber (double v)
        {
            char text[32];
            std::snprintf (text, sizeof (text), "%.6g", v);
            return text;
        }

        void paintBridge (juce::Graphics& g, juce::Rectangle<float> bridge, const RoomSection<Room>& room, double pA, double pB)
        {
            const auto& p = room.parameters;
            const float bw = bridge.getWidth(), cy = bridge.getCentreY();
            g.setColour (bridgeGround);
            fillRoundedRectangleTightly (g, bridge, 3.0f);
            g.setColour (accentA.interpolatedWith (accentB, 0.4f).withAlpha (p.connected ? 0.48f : 0.16f));
            g.drawRoundedRectangle (bridge, 3.0f, 1.25f);
            // A closed link shows a plug at its middle and no dots, whatever the pressures are.
            if (! p.connected)
            {
                g.setColour (Colours::caption.withAlpha (0.7f));
                fillRoundedRectangleTightly (g, juce::Rectangle<float> (6.0f, 18.0f).withCentre (bridge.getCentre()), 2.0f);
                return;
            }
            // The pressures carry signs, so chambers in opposition light the bridge more than
            // chambers in step: 0.3 and -0.4 give 0.7, while 0.3 and 0.4 give 0.1. The limit keeps
            // the alpha below within 0.33 to 0.93.
            const float c = (float) juce::jlimit (0.0, 1.0, std::abs (pA - pB));
            // The dots' diameter, from 2.5 at equal pressures to 6.1 at a difference of 1 or more.
            const float d = 2.0f * (1.8f * c + 1.25f);
            // Eleven dots on the inner twelfths of the bridge leave both of its ends free.
            for (int j = 1; j <= 11; ++j)
            {
                g.setColour (accentA.interpolatedWith (accentB, (float) j / 12.0f).withAlpha (0.6f * c + 0.33f));
                fillEllipseTightly (g, juce::Rectangle<float> (d, d).withCentre ({ bridge.getX() + (float) j * bw / 12.0f, cy }));
            }
        }

        // j is 0 for chamber A on the left; any other value draws B, its mirror image. The height
        // comes from the bridge, so the two cannot drift apart.
        void paintChamber (juce::Graphics& g, juce::Rectangle<float> S, juce::Rectangle<float> rail, juce::Rectangle<float> bridge, float m,
                           const RoomSection<Room>& room, int j, double pressure)
        {
            const auto& p = room.parameters;
            const float V = j == 0 ? p.volumeA : p.volumeB;
            const auto accent = j == 0 ? accentA : accentB;
            // Only the size of the pressure sets the glow, capped at 1 so that the alphas and the
            // dot's radius stay in range.
            const float P = (float) std::min (std::abs (pressure), 1.0);
            // Linear size follows the cube root of the volume, softened by a fixed part: 4 L gives
            // 1, 0.5 L gives 0.55 + 0.45 * 0.5 = 0.775.
            const float s = 0.55f + 0.45f * std::cbrt (V / 4.0f);
            // At least 45 pixels high, so the name still has room in a small panel.
            const float ch = juce::jmax (0.76f * m * s, 45.0f), cw = juce::jmin (173.0f, 0.28f * S.getWidth()) * s, cy = bridge.getCentreY();
            const float end = j == 0 ? rail.getX() : rail.getRight();
            // The chamber stands 46 percent of the way from the scene's centre to its own end of
            // the rail.
            const float centreX = 0.54f * S.getCentreX() + 0.46f * end, ct = cy - ch / 2.0f;
            const juce::Rectangle<float> body { centreX - cw / 2.0f, ct, cw, ch };

            g.setColour (accent.withAlpha (0.15f * P + 0.1f));
            fillRoundedRectangleTightly (g, body.expanded (4.0f), 21.0f);

            // Lengths from 18 to 160 map to 14 to 39 pixels.
            const float nw = 1.28f * p.radius + 6.0f, nh = (p.length - 18.0f) * 25.0f / 142.0f + 14.0f;
            // The neck reaches into the body by a twentieth of its height. The body is painted
            // afterwards and hides the seam, so this order matters.
            const juce::Rectangle<float> neck { centreX - nw / 2.0f, ct - 0.95f * nh, nw, nh };
            g.setColour (neckFill);
            fillRoundedRectangleTightly (g, neck, 4.0f);
            g.setColour (accent.withAlpha (0.62f));
            g.drawRoundedRectangle (neck, 4.0f, 1.3f);

            // A radial fill from the centre to a corner. It is partly see-through in the middle
            // and grows more opaque with pressure.
            g.setGradientFill (juce::ColourGradient (accent.withAlpha (0.48f * P + 0.2f), body.getCentre(), chamberGround, body.getTopLeft(), true));
            fillRoundedRectangleTightly (g, body, 19.0f);
            g.setColour (accent.withAlpha (0.74f));
            g.drawRoundedRectangle (body, 19.0f, 1.4f);

            const float k = juce::jmin (juce::jmax (ch - 22.0f, 0.0f), 20.0f), inner = juce::jmax (cw - 14.0f, 0.0f);
            drawFittedText (g, j == 0 ? "CHAMBER A" : "CHAMBER B", { body.getX() + 7.0f, ct + 11.0f, inner, k }, accent, 10.0f, true,
                            juce::Justification::centred);
            // The volume goes under the bridge, which would run through it below the name; the dot
            // keeps the chamber's foot.
            const bool dot = ch > 64.0f;
            // Starts below the name or below the bridge, whichever is lower. If that passes
            // valueBottom, the height is limited to 0 instead of turning negative.
            const float valueTop = juce::jmax (ct + 11.0f + k, bridge.getBottom() + 1.0f);
            const float valueBottom = dot ? ct + ch - 19.5f : ct + ch - 4.0f;
            drawFittedText (g, fixedNumber (V, 3) + " L", { body.getX() + 7.0f, valueTop, inner, juce::jlimit (0.0f, 23.0f, valueBottom - valueTop) },
                            Colours::ink, 17.0f, true, juce::Justification::centred);
            if (dot)
                drawGlowDot (g, { centreX, ct + ch - 12.0f }, accent, 5.0f * P + 2.5f);
        }

        void paintRail (juce::Graphics& g, juce::Rectangle<float> rail, const Room::Parameters& p)
        {
            const float ry = rail.getY(), rw = rail.getWidth();
            g.setColour (Colours::caption.withAlpha (0.42f));
            drawLineTightly (g, rail.getX(), ry, rail.getRight(), ry, 1.0f);
            // Quarter marks at balances -1, -0.5, 0, 0.5 and 1; the larger one in the middle shows
            // where xToBalance snaps.
            for (const float f : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
            {
                const float d = f == 0.5f ? 4.6f : 3.2f;
                fillEllipseTightly (g, juce::Rectangle<float> (d, d).withCentre ({ rail.getX() + f * rw, ry }));
            }
            const float mic = balanceToX (rail, (double) p.pickup);
            drawGlowDot (g, { mic, ry }, Colours::ink, 5.0f);
            drawFittedText (g, "MIC", { mic - 20.0f, ry - 6.0f, 40.0f, 40.0f }, Colours::ink, 9.5f, true, juce::Justification::centred);
        }

        void paintResponse (juce::Graphics& g, juce::Rectangle<float> b, juce::Rectangle<float> S, const RoomSection<Room>& room)
        {
            const auto& p = room.parameters;
            // keptResponseArea works out the same two values. Change both together, or the kept
            // picture cuts the plot off.
            const float bt = S.getBottom() + 4.0f, bh = b.getBottom() - S.getBottom() - 47.0f;
            // Written as a negation so that a NaN height leaves here too.
            if (! (bh > 0.0f))
                return;
            g.setColour (plotGround);
            fillRoundedRectangleTightly (g, { S.getX(), bt, S.getWidth(), bh }, 10.0f);
            const juce::Rectangle<float> header { S.getX() + 13.0f, bt + 6.0f, juce::jmax (S.getWidth() - 26.0f, 0.0f), juce::jmin (juce::jmax (bh - 12.0f, 0.0f), 21.0f) };
            drawFittedText (g, "MIC RESPONSE", header, Colours::caption, 10.5f, true, juce::Justification::centredLeft);
            drawFittedText (g, driveName (room.state.lastDrive), header, Colours::ink, 10.5f, false, juce::Justification::centredRight);

            const double Q = (double) p.quality;
            const double fLow = Room::dampedFrequency (p.modes.lower, Q), fUp = Room::dampedFrequency (p.modes.upper, Q);
            // Leaves about a third more room above the upper mode and rounds up to a multiple of
            // 25: 100 Hz gives 132, then 150, with ticks every 37.5.
            const double fmax = 25.0 * std::ceil (1.32 * fUp / 25.0);
            // Zeroed modes, as a constructed default holds them, leave nothing to plot.
            if (! (fmax > 0.0) || ! std::isfinite (fmax))
                return;
            std::array<double, samples + 3> f {};
            for (int i = 0; i <= samples; ++i)
                f[(size_t) i] = i * fmax / samples;
            // The two mode frequencies join the grid as extra points, as a narrow peak could
            // otherwise fall between two steps and look too low. The sort then puts them in place,
            // since the curve is drawn in array order.
            f[samples + 1] = fLow;
            f[samples + 2] = fUp;
            std::sort (f.begin(), f.end());
            std::array<double, samples + 3> r {};
            double R = 0.0;
            // Stores each response and finds the largest in one pass; the curve is scaled to that
            // largest value, so the plot shows shape and not absolute level.
            for (size_t k = 0; k < f.size(); ++k)
                R = std::max (R, r[k] = Room::responseAt (p, room.state.lastDrive, f[k]));

            const float px = S.getX() + 22.0f, pw = juce::jmax (S.getWidth() - 44.0f, 0.0f), pt = bt + 33.0f;
            // The 33 above and 25 below the curve hold the header and the tick labels. In a low
            // panel the height becomes 0 and the curve goes flat.
            const float ph = juce::jmax (juce::jmax (bh - 50.0f, 0.0f) - 8.0f, 0.0f), pb = pt + ph;
            const auto xOf = [&] (double freq) { return px + (float) (freq / fmax) * pw; };
            for (int k = 0; k <= 4; ++k)
            {
                const float x = px + (float) k * pw / 4.0f;
                g.setColour (Colours::caption.withAlpha (0.16f));
                drawLineTightly (g, x, pt, x, pb, 1.0f);
                drawFittedText (g, generalNumber (k * fmax / 4.0), { x - 22.0f, pb + 3.0f, 44.0f, 15.0f }, Colours::caption, 10.0f, false,
                                juce::Justification::centred);
            }

            // Logarithmic height that lifts the weak parts: the peak gives log 13 / log 13 = 1,
            // half of it about 0.76, a twelfth about 0.27, and zero stays 0.
            const double lg13 = std::log (13.0);
            const auto curve = polylinePath ((int) f.size(), [&] (int i)
            {
                const auto k = (size_t) i;
                // With practically no response anywhere the curve lies on the base line, which
                // also avoids dividing by zero.
                return juce::Point<float> { xOf (f[k]), R > 1e-12 ? pb - (float) (std::log (1.0 + 12.0 * r[k] / R) / lg13) * ph : pb };
            });
            // A copy is closed along the base line for the fill; the curve itself stays open, so
            // the glow does not run round the edges.
            auto area = curve;
            area.lineTo (xOf (f.back()), pb);
            area.lineTo (xOf (f.front()), pb);
            area.closeSubPath();
            g.setGradientFill (juce::ColourGradient::vertical (accentA.withAlpha (0.34f), pt, accentA.withAlpha (0.018f), pb));
            fillPathTightly (g, area);
            drawGlowStroke (g, curve, accentA);

            for (const auto& [freq, colour] : { std::pair { fLow, accentA }, std::pair { fUp, accentB } })
            {
                const float x = xOf (freq);
                g.setColour (colour.withAlpha (0.54f));
                drawLineTightly (g, x, pt, x, pb, 1.0f);
                fillEllipseTightly (g, juce::Rectangle<float> (6.4f, 6.4f).withCentre ({ x, pt }));
            }
        }

        // Where the kept response picture goes; empty where the plot is drawn as it is.
        juce::Rectangle<int> keptResponseArea (juce::Graphics& g, const ExperimentView& view, juce::Rectangle<float> S)
        {
            const auto b = view.getLocalBounds().toFloat();
            const float bt = S.getBottom() + 4.0f, bh = b.getBottom() - S.getBottom() - 47.0f;
            const auto area = juce::Rectangle<float> (S.getX(), bt, S.getWidth(), bh).getSmallestIntegerContainer();
            // The picture holds one pixel per unit and starts at the view's corner, so it suits
            // neither vector output, nor another display scale, nor an area with negative
            // coordinates.
            if (view.findPanelMemory<Memory>() == nullptr || g.isVectorDevice() || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f
                || ! (bh > 0.0f) || area.getX() < 0 || area.getY() < 0)
                return {};
            return area;
        }

        void paintKeptResponse (juce::Graphics& g, const ExperimentView& view, const PanelFrame& frame, juce::Rectangle<float> S, juce::Rectangle<int> area,
                                const RoomSection<Room>& room)
        {
            const auto b = view.getLocalBounds().toFloat();
            if (area.isEmpty())
                return paintResponse (g, b, S, room);
            const auto* memory = view.findPanelMemory<Memory>();
            const auto& p = room.parameters;
            if (memory->response.isNull() || memory->bounds != b || ! sameModes (memory->modes, p.modes) || memory->quality != p.quality
                || memory->pickup != p.pickup || memory->drive != room.state.lastDrive)
            {
                // A column more than is kept: JUCE shades a shape a level short where it meets the
                // clip's right edge, and the plot's ground ends on the kept area's.
                const auto drawn = area.withTrimmedRight (-1);
                // A picture that is already large enough is used again after a resize. Its old
                // content is harmless, because the clipped area is painted anew before it is
                // shown.
                if (memory->response.isNull() || memory->response.getWidth() < drawn.getRight() || memory->response.getHeight() < drawn.getBottom())
                    memory->response = juce::Image (juce::Image::RGB, drawn.getRight(), drawn.getBottom(), false);
                juce::Graphics picture (memory->response);
                picture.reduceClipRegion (drawn);
                // The image has no alpha, so the frame has to be painted under the plot; otherwise
                // the rounded corners would not show the panel's ground.
                view.drawFrame (picture, frame);
                paintResponse (picture, b, S, room);
                memory->bounds = b;
                memory->modes = p.modes;
                memory->quality = p.quality;
                memory->pickup = p.pickup;
                memory->drive = room.state.lastDrive;
            }
            drawKeptArea (g, memory->response, area);
        }

        void paintReadouts (juce::Graphics& g, juce::Rectangle<float> b, juce::Rectangle<float> S, const RoomSection<Room>& room)
        {
            const auto& p = room.parameters;
            const double Q = (double) p.quality;
            const double fLow = Room::dampedFrequency (p.modes.lower, Q), fUp = Room::dampedFrequency (p.modes.upper, Q);
            // As wide as the panel's inner width: the values stay centred-left.
            juce::Rectangle<float> column { S.getRight() + 18.0f, S.getY(), juce::jmax (b.getWidth() - 48.0f, 0.0f), juce::jmax (b.getHeight() - 48.0f, 0.0f) };
            ReadoutRowStyle style;
            style.rowHeight = 42.0f;
            style.captionHeight = 15.0f;
            style.captionFontHeight = 10.0f;
            style.valueFontHeight = 16.0f;
            drawReadoutRow (g, column, "LOWER MODE", fixedNumber (fLow, 2) + " Hz", accentA, style);
            drawReadoutRow (g, column, "UPPER MODE", fixedNumber (fUp, 2) + " Hz", accentB, style);
            drawReadoutRow (g, column, "MODE SPLIT", fixedNumber (fUp - fLow, 2) + " Hz", Colours::ink, style);
            drawReadoutRow (g, column, "BRIDGE", bridgeText (p), p.connected ? accentA : Colours::caption, style);
            const auto mic = micUpperText (p);
            drawReadoutRow (g, column, "MIC / UPPER MODE", mic, mic == "Null" ? accentA : Colours::ink, style);
            // Amplitude falls to 1/e after 2Q/w seconds, hence 2000 for milliseconds: Q = 50 and w
            // = 1000 give 100.0 ms. A w of zero shows a dash instead of dividing.
            const double w = p.modes.lower.w;
            drawReadoutRow (g, column, "LOWER DECAY (1/e)", w > 0.0 ? fixedNumber (2000.0 * Q / w, 1) + " ms" : juce::String ("-"), Colours::ink, style);
        }
    } // namespace

    // Leaves a margin of 24, a title band of 46 and a readout column of a quarter of the width,
    // held to 140..215. A view of 1000 by 700 gives a scene 737 wide and 290 high at (24, 70).
    // Sizes stop at 0 in a tiny view.
    juce::Rectangle<float> sceneArea (juce::Rectangle<float> b) noexcept
    {
        const float iw = juce::jmax (b.getWidth() - 48.0f, 0.0f), ih = juce::jmax (b.getHeight() - 48.0f, 0.0f);
        const float k = juce::jlimit (140.0f, 215.0f, 0.25f * iw);
        return { b.getX() + 24.0f, b.getY() + 24.0f + 46.0f, iw - juce::jmin (iw, k), 0.5f * juce::jmax (juce::jmax (ih - 46.0f, 0.0f) - 26.0f, 0.0f) };
    }

    // Everything that places or reads the microphone goes through this line, whose top edge is
    // taken as the rail's height.
    juce::Rectangle<float> micRail (juce::Rectangle<float> b) noexcept
    {
        const auto S = sceneArea (b);
        const float rw = 0.68f * S.getWidth();
        return { S.getCentreX() - rw / 2.0f, S.getBottom() - 31.5f, rw, 1.0f };
    }

    // The inverse of xToBalance apart from its snap and limits: on a rail from 100 to 500, balance
    // -0.5 lands on 200. Nothing is clamped here.
    float balanceToX (juce::Rectangle<float> rail, double balance) noexcept
    {
        return rail.getX() + (float) ((balance + 1.0) / 2.0) * rail.getWidth();
    }

    double xToBalance (juce::Rectangle<float> rail, float x) noexcept
    {
        // Within 4 pixels of the centre the balance is exactly 0, which would be hard to hit by
        // hand. On a rail 400 wide the next value a drag can reach is 0.02. An empty rail also
        // gives 0 and is never divided by.
        if (std::abs (x - rail.getCentreX()) < 4.0f || ! (rail.getWidth() > 0.0f))
            return 0.0;
        return juce::jlimit (-1.0, 1.0, 2.0 * (x - rail.getX()) / rail.getWidth() - 1.0);
    }

    // Adds up both modes' envelopes at a chamber. hypot takes the phasor's length, so the glow
    // follows the decay and does not flicker with the oscillation.
    double chamberPressure (const RoomSection<Room>& room, int chamber) noexcept
    {
        const auto& modes = room.parameters.modes;
        double sum = 0.0;
        for (int i = 0; i < 2; ++i)
        {
            const auto& z = room.state.phasors[(size_t) i];
            const auto& mode = Room::modeOf (modes, i);
            // The length has lost its sign, so the last drive's weight supplies it, with a weight
            // of zero counting as positive. This lets the two modes cancel in one chamber and add
            // in the other.
            const double sign = Room::driveWeight (modes, room.state.lastDrive, i) < 0.0 ? -1.0 : 1.0;
            sum += sign * std::hypot (z[0], z[1]) * (chamber == 0 ? mode.a * modes.ratioA : mode.b * modes.ratioB);
        }
        return sum;
    }

    juce::String driveName (int drive)
    {
        static constexpr const char* names[] { "A impulse", "B impulse", "Lower mode", "Upper mode" };
        return drive >= 0 && drive < 4 ? names[drive] : "";   // a restarted room has struck nothing yet
    }

    juce::Rectangle<float> bridgeArea (juce::Rectangle<float> bounds, const HelmholtzRoom::Parameters& p) noexcept
    {
        const auto S = sceneArea (bounds);
        const float cy = S.getY() + 23.0f + chamberScale (S) / 2.0f;
        // Link radius 10 gives a bridge 11.5 high; the limits keep it visible when thin and clear
        // of the chambers' text when thick.
        const float bw = 0.37f * S.getWidth(), bh = juce::jlimit (6.0f, 18.0f, 1.15f * p.linkRadius);
        return { S.getCentreX() - bw / 2.0f, cy - bh / 2.0f, bw, bh };
    }

    juce::String bridgeText (const HelmholtzRoom::Parameters& p) { return p.connected ? "Open" : "Closed"; }

    juce::String micUpperText (const HelmholtzRoom::Parameters& p)
    {
        const double a = std::abs (Room::modeAmplitudeAt (p.modes, 1, (double) p.pickup));
        // paintReadouts compares with this very word to choose the colour, so a new wording has to
        // be changed there as well.
        return a < 0.002 ? juce::String ("Null") : fixedNumber (a, 3);
    }

    // The order is that of the layers: the chambers go over the bridge's ends, and the rail and
    // microphone over the chambers.
    void paint (juce::Graphics& g, const ExperimentView& view, double)
    {
        const auto& room = view.shownModel().section<Room>();
        const auto b = view.getLocalBounds().toFloat();
        const auto S = sceneArea (b), rail = micRail (b);
        const PanelFrame frame { frameGlow, frameGround, S.getCentre(), b.getBottomRight(), accentA.withAlpha (0.21f), 0.5f };
        // The kept plot covers its area whole: the frame goes only around it.
        const auto kept = keptResponseArea (g, view, S);
        {
            // The exclusion must end with this block, or the plot could not be painted into its
            // own area. An empty area excludes nothing, and the frame then covers the whole view.
            const juce::Graphics::ScopedSaveState around (g);
            g.excludeClipRegion (kept);
            view.drawFrame (g, frame);
        }

        // The two title lines share up to 44 pixels. As the view gets lower the second line
        // shrinks first, then the first.
        const float band = juce::jlimit (0.0f, 44.0f, b.getHeight() - 28.0f), t = juce::jmin (20.0f, band);
        const float inner = juce::jmax (b.getWidth() - 48.0f, 0.0f);
        drawFittedText (g, "HELMHOLTZ RESONANCE", { b.getX() + 24.0f, b.getY() + 14.0f, inner, t }, accentA, 13.0f, true, juce::Justification::centredLeft);
        drawFittedText (g, "Coupled air cavities  /  Long-wavelength model", { b.getX() + 24.0f, b.getY() + 14.0f + t, inner, band - t }, Colours::caption,
                        11.0f, false, juce::Justification::centredLeft);

        const float m = chamberScale (S);
        const auto bridge = bridgeArea (b, room.parameters);
        const double pA = chamberPressure (room, 0), pB = chamberPressure (room, 1);
        paintBridge (g, bridge, room, pA, pB);
        paintChamber (g, S, rail, bridge, m, room, 0, pA);
        paintChamber (g, S, rail, bridge, m, room, 1, pB);
        paintRail (g, rail, room.parameters);
        paintKeptResponse (g, view, frame, S, kept, room);
        paintReadouts (g, b, S, room);

        // Puts the hint's lower edge 9 pixels above the view's, and lets its height shrink to 0 in
        // a very low view.
        const float e = juce::jmax (b.getHeight() - 18.0f, 0.0f);
        drawFittedText (g, "Click a chamber to pulse it  /  Drag the mic to mix the pressures  /  Plot scale is relative, frequency in Hz",
                        { b.getX() + 24.0f, b.getY() + 9.0f + e - juce::jmin (e, 21.0f), inner, juce::jmin (e, 21.0f) }, Colours::caption, 10.5f, false,
                        juce::Justification::centredLeft);
    }
} // namespace helmholtz_panel

// The microphone is the one thing dragged here, so the range of drag ids starts and ends with the
// same id that press passes on.
const PanelRow helmholtzPanel {
    .room = HelmholtzRoom::index,
    .paint = &helmholtz_panel::paint,
    .press = &helmholtz_panel::press,
    .firstDragId = helmholtz_panel::microphoneDrag,
    .lastDragId = helmholtz_panel::microphoneDrag,
    .drag = &helmholtz_panel::drag,
    .recordBeforeCopy = &helmholtz_panel::recordBeforeCopy,
    .tooltip = &helmholtz_panel::tooltip,
    .parameterIds = helmholtz_panel::parameterIds,
};
} // namespace kinetara
