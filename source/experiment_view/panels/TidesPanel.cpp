/*
 * Draws the tides room and turns pointer drags into its settings. Painting lays down a kept fixed
 * layer first, then the moving scene, the forecast curves and the readouts, all from one reading
 * of the room's section. The geometry helpers near the end serve both directions: pointAt turns an
 * angle and radius into pixels for painting and hit tests, while moonSettingsAt and
 * gaugeLongitudeAt turn a pointer position back into settings, so a change to one side needs the
 * matching change on the other. Pictures kept in the panel's memory spare the Earth's gradient and
 * the slow-changing texts; without that memory they are drawn live.
 */
#include "experiment_view/panels/TidesPanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "ui/NumberText.h"

#include <array>
#include <bit>
#include <cmath>
#include <iterator>
#include <numbers>

namespace kinetara
{
namespace tides_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        constexpr double pi = std::numbers::pi;

        const juce::Colour accent { 0xff75dcec };   // also gauge A
        const juce::Colour gaugeB { 0xffcc9ceb };
        const juce::Colour moonColour { 0xffd0dff2 };
        const juce::Colour sunColour { 0xffffcd8c };
        const juce::Colour sceneGround { 0xff0c1725 };
        const juce::Colour forecastGround { 0xff101a27 };

        const RoomSection<TidesRoom>& section (const ExperimentView& view) { return view.shownModel().section<TidesRoom>(); }

        // The inverse of pointAt's angle: y is negated because screen y grows downward, so angles
        // run counter-clockwise from the right. A pointer straight above the centre gives pi / 2.
        double pointerAngle (juce::Rectangle<float> scene, juce::Point<float> at) noexcept
        {
            const auto c = scene.getCentre();
            return std::atan2 (-(double) (at.y - c.y), (double) (at.x - c.x));
        }

        // Hit-tests the handles in a fixed order, the Moon before gauge A before gauge B, so the
        // earlier one wins where they overlap. A hit that starts a drag also runs it once with the
        // press itself, so the handle goes to the pointer without waiting for a movement.
        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! e.mods.isLeftButtonDown())
                return;
            const auto& room = section (view);
            const auto scene = sceneArea (view.getLocalBounds().toFloat());
            // The same angle and radius that paintScene draws the Moon at, so the 20 pixel target
            // sits on the visible disc.
            const auto moon = pointAt (scene, TidesRoom::moonAngle (room.parameters, room.state), moonOrbitRadius (scene, room.parameters.distance));
            if (e.position.getDistanceFrom (moon) < 20.0f)
            {
                // The order of the ids sets the slots that drag writes: 0 is the offset and 1 the
                // distance.
                if (view.beginParameterDrag (moonDrag, param::tideMoonOffset, param::tideDistance))
                    view.mouseDrag (e);
                return;
            }
            // The radius of the gauge markers in paintScene, earthRadius plus 6. The factor is
            // repeated here, so it has to change together with earthRadius.
            const float tab = 0.227f * scene.getHeight() + 6.0f;
            for (const auto& [degrees, id] : { std::pair { room.parameters.gaugeA, param::tideGaugeA }, std::pair { room.parameters.gaugeB, param::tideGaugeB } })
                if (e.position.getDistanceFrom (pointAt (scene, TidesRoom::gaugeLongitude (room.state, degrees), tab)) < 13.0f)
                {
                    // Both gauges share one drag id. The parameter passed here becomes slot 0,
                    // which is how drag can write a longitude without knowing which gauge is held.
                    if (view.beginParameterDrag (gaugeDrag, id))
                        view.mouseDrag (e);
                    return;
                }
        }

        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            // The state is read again on each call because both conversions are relative to it:
            // the Moon's offset to its orbit angle, a gauge's longitude to the Earth's rotation. A
            // pointer held still over a turning Earth therefore stands for a changing longitude.
            const auto& s = section (view).state;
            const auto scene = sceneArea (view.getLocalBounds().toFloat());
            if (view.dragState().dragId == moonDrag)
            {
                const auto [offset, distance] = moonSettingsAt (scene, s, e.position);
                view.writeHeld (0, offset);
                view.writeHeld (1, distance);
                return;
            }
            view.writeHeld (0, gaugeLongitudeAt (scene, s, e.position));
        }

        const char* tooltip (const LabModel&)
        {
            return "Drag the Moon to alter orbital radius and phase. Drag either surface gauge around the Earth to change its longitude.";
        }

        constexpr const char* parameterIds[] { "tideMoonOffset", "tideDistance", "tideGaugeA", "tideGaugeB" };

        // The memory the paint keeps the Earth's picture in.
        void recordBeforeCopy (ExperimentView& view, const LabModel&) { view.panelMemory<Memory>(); }

        void fillEarth (juce::Graphics& g, juce::Rectangle<float> scene, juce::Rectangle<float> earth)
        {
            // A radial gradient whose bright centre lies up and to the right, at 0.9 radians and
            // about half the radius, and darkens towards the lower left corner of the Earth's box.
            g.setGradientFill ({ juce::Colour (0xff3f92b3), pointAt (scene, 0.9, 0.52f * earthRadius (scene)), juce::Colour (0xff112844), earth.getBottomLeft(), true });
            fillEllipseTightly (g, earth);
        }

        void drawEarth (juce::Graphics& g, const Memory* memory, juce::Rectangle<float> scene, juce::Rectangle<float> earth)
        {
            // Two pixels more than the disc's box, to hold its soft edge.
            const auto area = earth.getSmallestIntegerContainer().expanded (2);
            // The kept picture matches the screen only at one image pixel per physical pixel.
            // Vector devices, other scales and a panel without memory get the gradient directly.
            if (memory == nullptr || g.isVectorDevice() || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f || area.isEmpty())
            {
                fillEarth (g, scene, earth);
                return;
            }
            // Drawn where it is shown: moved by whole pixels, the gradient comes out a level apart
            // at a few pixels.
            if (memory->earthFor != earth || memory->earth.getWidth() != area.getRight() || memory->earth.getHeight() != area.getBottom())
            {
                // The picture starts at the view's origin rather than at the Earth, so fillEarth
                // uses the same coordinates in both. An area ending at 502 by 402 makes an image
                // of 502 by 402, transparent outside the disc. Its size is part of the test above,
                // next to the exact rectangle.
                memory->earth = juce::Image (juce::Image::ARGB, area.getRight(), area.getBottom(), true);
                juce::Graphics picture (memory->earth);
                fillEarth (picture, scene, earth);
                memory->earthFor = earth;
            }
            const juce::Graphics::ScopedSaveState saved (g);
            // Keeps the drawing to the Earth's area, since the rest of the picture is empty.
            g.reduceClipRegion (area);
            // Images are drawn with the current opacity, and paintScene has just set a translucent
            // colour for the Moon's line. Without this the Earth would come out faded.
            g.setOpacity (1.0f);
            g.drawImageAt (memory->earth, 0, 0);
        }

        // Shared by paintScene and sceneReach, so that the reach follows the label. The box's
        // centre lies 3 pixels left of the arrow's tip and 13 below it.
        juce::Rectangle<float> sunLabelBox (juce::Point<float> tip) noexcept { return { tip.x - 26.0f, tip.y - 10.0f, 46.0f, 46.0f }; }

        // The Moon's orbit and its ticks: they move only with the orbit's radius, and nothing drawn
        // before them each frame reaches them, so they go in the fixed layer.
        void paintOrbit (juce::Graphics& g, juce::Rectangle<float> scene, float ro)
        {
            const auto c = scene.getCentre();
            g.setColour (moonColour.withAlpha (0.29f));
            drawEllipseTightly (g, centredSquare (c, ro), 1.0f);
            for (int i = 0; i < 36; ++i)
            {
                // The ticks stand 10 degrees apart, and every third one, at 30 degree steps, is
                // longer and brighter.
                const bool major = i % 3 == 0;
                const double a = (double) i * pi / 18.0;
                g.setColour (moonColour.withAlpha (major ? 0.31f : 0.13f));
                drawLineTightly (g, { pointAt (scene, a, ro), pointAt (scene, a, ro + (major ? 5.0f : 2.0f)) }, 0.8f);
            }
        }

        // Order matters here: the lines to the Sun and the Moon start at the Earth's centre and
        // the Earth then covers their inner part, while the ocean, the Moon's disc and the gauges
        // go on top. Whatever is added must stay within sceneReach, or paint may choose a clip
        // that cuts it off.
        void paintScene (juce::Graphics& g, juce::Rectangle<float> scene, const RoomSection<TidesRoom>& room, const Memory* memory)
        {
            const auto& p = room.parameters;
            const auto& s = room.state;
            const auto& f = p.forcing;
            const auto c = scene.getCentre();
            const float er = earthRadius (scene), ro = moonOrbitRadius (scene, p.distance);
            const double mu = TidesRoom::moonAngle (p, s), sigma = s.orbitAngle, rho = s.rotationAngle;
            const auto at = [&] (double angle, float radius) { return pointAt (scene, angle, radius); };

            // With no solar forcing the Sun's ray, arrow and label are left out. sceneReach tests
            // the same condition.
            if (f.solarEquilibrium > 0.0)
            {
                const auto end = at (sigma, ro + 11.0f), tip = at (sigma, ro + 21.0f);
                g.setGradientFill ({ sunColour.withAlpha (0.06f), c, sunColour.withAlpha (0.64f), end, false });
                drawLineTightly (g, { c, end }, 1.5f);
                juce::Path arrow;
                arrow.addArrow ({ end, tip }, 1.5f, 6.0f, 7.0f);
                g.setColour (sunColour.withAlpha (0.84f));
                fillPathTightly (g, arrow);
                drawFittedText (g, "SUN", sunLabelBox (tip), sunColour, 9.5f, true, juce::Justification::centred);
            }

            const auto moon = at (mu, ro);
            g.setColour (moonColour.withAlpha (0.27f));
            drawLineTightly (g, { c, moon }, 1.0f);

            const auto earth = centredSquare (c, er);
            drawEarth (g, memory, scene, earth);
            g.setColour (accent.withAlpha (0.63f));
            drawEllipseTightly (g, earth, 1.3f);
            g.setColour (moonColour.withAlpha (0.18f));
            // Ellipses squeezed in one direction and touching the Earth's outline in the other.
            // For a radius of 100 the narrow ones are 76 and 144 wide and 200 high.
            for (const float k : { 0.38f, 0.72f })
            {
                drawEllipseTightly (g, juce::Rectangle<float> (2.0f * er * k, 2.0f * er).withCentre (c), 0.75f);
                drawEllipseTightly (g, juce::Rectangle<float> (2.0f * er, 2.0f * er * k).withCentre (c), 0.75f);
            }
            // Twelve ticks, 30 degrees apart, that turn with the Earth. The first stands at the
            // rotation angle itself, where gaugeLongitudeAt counts zero, and is drawn stronger so
            // that the turning can be followed.
            for (int i = 0; i < 12; ++i)
            {
                const double a = rho + (double) i * pi / 6.0;
                g.setColour (accent.withAlpha (i == 0 ? 0.56f : 0.24f));
                drawLineTightly (g, { at (a, er - 10.0f), at (a, er - 1.5f) }, i == 0 ? 1.55f : 0.85f);
            }

            juce::Path ocean;
            // Steps of 2.5 degrees; the last point falls on the first again, a full turn later.
            for (int i = 0; i <= 144; ++i)
            {
                const double a = 2.0 * pi * (double) i / 144.0;
                const auto point = at (a, er + 21.0f * (float) std::tanh (TidesRoom::elevationAt (f, p, s, a) / 0.42));
                if (i == 0)
                    ocean.startNewSubPath (point);
                else
                    ocean.lineTo (point);
            }
            ocean.closeSubPath();
            // The path encloses the whole Earth as well, so this faint fill tints the disc along
            // with the water around it.
            g.setColour (accent.withAlpha (0.089f));
            fillPathTightly (g, ocean);
            drawGlowStroke (g, ocean, accent);

            // The disc grows with the Moon's mass, and sceneReach repeats this radius for the
            // glow's extent.
            drawGlowDot (g, moon, moonColour, p.moonMass + 7.0f);

            for (int gauge = 0; gauge < 2; ++gauge)
            {
                const auto& colour = gauge == 0 ? accent : gaugeB;
                // Taken from the state in each frame, so the markers ride on the rotating Earth
                // while their stored longitudes stay as set.
                const double lambda = TidesRoom::gaugeLongitude (s, gauge == 0 ? p.gaugeA : p.gaugeB);
                g.setColour (colour.withAlpha (0.68f));
                drawLineTightly (g, { at (lambda, er - 9.0f), at (lambda, er + 13.0f) }, 1.0f);
                const auto marker = at (lambda, er + 6.0f);
                g.setColour (colour);
                drawEllipseTightly (g, centredSquare (marker, 8.9f), 1.15f);
                drawGlowDot (g, marker, colour, 3.5f);
                drawFittedText (g, gauge == 0 ? "A" : "B", juce::Rectangle<float> (20.0f, 20.0f).withCentre (at (lambda, er + 23.0f)), colour, 12.0f,
                                true, juce::Justification::centred);
            }
        }

        // Where paintScene may touch pixels, with a margin for the edges of its shapes and texts.
        juce::Rectangle<float> sceneReach (juce::Rectangle<float> scene, const RoomSection<TidesRoom>& room)
        {
            const auto& p = room.parameters;
            const auto c = scene.getCentre();
            const float er = earthRadius (scene), ro = moonOrbitRadius (scene, p.distance);
            // The square holds the widest of three things: the orbit's ticks at 5 pixels out, the
            // Moon's glow taken as 2.25 times its radius, and the gauge letters, whose 20 pixel
            // boxes centred 23 beyond the Earth's edge end at 33. Three pixels of margin are
            // added.
            auto reach = centredSquare (c, juce::jmax (ro + 5.0f, ro + 2.25f * (p.moonMass + 7.0f), er + 33.0f) + 3.0f);
            if (p.forcing.solarEquilibrium > 0.0)
            {
                // The Sun's arrow ends 21 pixels beyond the orbit and its label further still, so
                // both are added separately.
                const auto tip = pointAt (scene, room.state.orbitAngle, ro + 21.0f);
                reach = reach.getUnion (centredSquare (tip, 9.0f)).getUnion (fittedTextBox ("SUN", sunLabelBox (tip), 9.5f, true, juce::Justification::centred).expanded (3.0f));
            }
            return reach;
        }

        // The forecast's plot under the scene.
        struct Forecast
        {
            // In order: the card's top and height, then the plot's left edge, width, top, height,
            // bottom and middle line. Members are initialised in the order of declaration, and the
            // later ones are computed from the earlier, so this order has to stay.
            float ft, fh, px, pw, pt, ph, pb, ym;

            Forecast (juce::Rectangle<float> b, juce::Rectangle<float> scene)
                : ft (scene.getBottom() + 14.0f), fh (b.getBottom() - scene.getBottom() - 50.0f), px (scene.getX() + 51.0f),
                  pw (juce::jmax (juce::jmax (scene.getWidth() - 51.0f, 0.0f) - 16.0f, 0.0f)), pt (ft + 32.0f),
                  ph (juce::jmax (juce::jmax (fh - 32.0f, 0.0f) - 23.0f, 0.0f)), pb (pt + ph), ym (pt + ph / 2.0f)
            {
            }

            // The height of a grid line for j from -1 to 1. Each lies 45 percent of the plot's
            // height from the middle, leaving 5 percent free at top and bottom; a plot 100 high
            // has them at 5, 50 and 95.
            float level (int j) const noexcept { return ym - 0.45f * (float) j * ph; }
        };

        // The index of a caption is the index of its entry in readoutValues and readoutColours,
        // and the one listed in movingReadouts or settledReadouts. A new row has to be added to
        // all of them.
        constexpr const char* readoutCaptions[] { "MOON / SUN ANGLE", "LUNAR EQUILIBRIUM", "SOLAR EQUILIBRIUM", "GAUGE A",
                                                  "GAUGE B",          "LUNAR TIDE PERIOD", "LUNAR BULGE SHIFT" };
        constexpr int readoutCount = (int) std::size (readoutCaptions);

        // The column's rows beside the scene, top down.
        std::array<ReadoutBox, readoutCount> readoutBoxes (juce::Rectangle<float> b, juce::Rectangle<float> scene)
        {
            return readoutRows<readoutCount> ({ scene.getRight() + 18.0f, scene.getY() + 3.0f, juce::jmax (b.getWidth() - 48.0f, 0.0f),
                                                juce::jmax (b.getHeight() - 48.0f, 0.0f) }, 40.0f);
        }

        // What depends only on the size and the orbit's distance (the variant, as its float's bits):
        // the ground, halo and rings of the scene, the Moon's orbit, the scene's captions, the
        // forecast's ground and grid, the column's captions and the footer. The halo's gradient
        // alone costs a third of a frame.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int orbitDistance)
        {
            const auto scene = sceneArea (b);
            const auto c = scene.getCentre();
            const float er = earthRadius (scene);
            const float innerWidth = juce::jmax (b.getWidth() - 48.0f, 0.0f);
            // The heading has up to 42 pixels and the title takes the first 20. In a view 60 high
            // there are 32, split 20 and 12; one 40 high leaves 12 for the title and none for the
            // line below it.
            const float head = juce::jlimit (0.0f, 42.0f, b.getHeight() - 28.0f), t = juce::jmin (20.0f, head);
            drawFittedText (g, "TIDAL FORCES", { b.getX() + 24.0f, b.getY() + 14.0f, innerWidth, t }, accent, 13.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "Earth, Moon and Sun  /  Equatorial ocean", { b.getX() + 24.0f, b.getY() + 14.0f + t, innerWidth, head - t },
                            Colours::caption, 11.0f, false, juce::Justification::centredLeft);

            g.setColour (sceneGround.withAlpha (0.9f));
            fillRoundedRectangleTightly (g, scene, 11.0f);
            {
                // The rounded clip holds for the halo, the rings and the orbit, and is dropped
                // before the border is drawn over the edge.
                juce::Graphics::ScopedSaveState saved (g);
                juce::Path clip;
                clip.addRoundedRectangle (scene, 11.0f);
                g.reduceClipRegion (clip);
                // The gradient runs to a point on the diagonal, about 2.83 Earth radii away, but
                // the disc filled with it ends at 2. At its rim the halo still has about 0.035 of
                // opacity.
                g.setGradientFill ({ accent.withAlpha (0.12f), c, accent.withAlpha (0.0f), c - juce::Point<float> (2.0f * er, 2.0f * er), true });
                fillEllipseTightly (g, centredSquare (c, 2.0f * er));
                g.setColour (Colours::caption.withAlpha (0.09f));
                // Rings at 1.47, 1.89 and 2.31 Earth radii.
                for (int i = 1; i <= 3; ++i)
                    drawEllipseTightly (g, centredSquare (c, er * (1.05f + 0.42f * (float) i)), 0.7f);
                // paint passes the distance as the bits of its float, so casting them back gives
                // the exact value, and any change of distance is a different variant.
                paintOrbit (g, scene, moonOrbitRadius (scene, std::bit_cast<float> (orbitDistance)));
            }
            g.setColour (accent.withAlpha (0.23f));
            g.drawRoundedRectangle (scene, 11.0f, 1.0f);
            // The height left inside 8 pixel margins; the captions take its last 15. A scene 300
            // high gives 284, so they run from 277 to 292 below its top. Less height makes the row
            // shrink instead of turning negative.
            const float e = juce::jmax (scene.getHeight() - 16.0f, 0.0f);
            const juce::Rectangle<float> bottom { scene.getX() + 10.0f, scene.getY() + 8.0f + e - juce::jmin (e, 15.0f),
                                                  juce::jmax (scene.getWidth() - 20.0f, 0.0f), juce::jmin (e, 15.0f) };
            drawFittedText (g, "HEIGHT EXAGGERATED", bottom, Colours::caption, 9.3f, true, juce::Justification::centredLeft);
            drawFittedText (g, "ORBIT SCALED", bottom, Colours::caption, 9.3f, false, juce::Justification::centredRight);

            const float sx = scene.getX(), sw = scene.getWidth();
            // The same top and height as Forecast computes, so the card and the plot inside it
            // stay aligned only while both formulas agree. The height can be negative in a small
            // view, hence the limits at zero below.
            const float ft = scene.getBottom() + 14.0f, fh = b.getBottom() - scene.getBottom() - 50.0f;
            g.setColour (forecastGround);
            fillRoundedRectangleTightly (g, { sx, ft, sw, juce::jmax (fh, 0.0f) }, 10.0f);
            const juce::Rectangle<float> header { sx + 12.0f, ft + 7.0f, juce::jmax (sw - 24.0f, 0.0f), juce::jmin (juce::jmax (fh - 14.0f, 0.0f), 18.0f) };
            drawFittedText (g, "NEXT 36 ASTRONOMICAL HOURS", header, Colours::caption, 10.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "Gauge A / B", header, Colours::caption, 10.0f, false, juce::Justification::centredRight);
            const Forecast plot (b, scene);
            // Lines at 0, 12, 24 and 36 hours. paintForecast spreads the same 36 hours over the
            // same width.
            for (int i = 0; i <= 3; ++i)
            {
                const float x = plot.px + (float) i * plot.pw / 3.0f;
                g.setColour (Colours::caption.withAlpha (0.16f));
                drawLineTightly (g, x, plot.pt, x, plot.pb, 1.0f);
                drawFittedText (g, juce::String (12 * i) + " h", { x - 21.0f, plot.pb + 3.0f, 42.0f, 15.0f }, Colours::caption, 9.7f, false,
                                juce::Justification::centred);
            }
            // Only the lines are fixed. Their labels depend on the forecast's scale and come from
            // settledTexts.
            for (int j = -1; j <= 1; ++j)
            {
                g.setColour (Colours::caption.withAlpha (j == 0 ? 0.3f : 0.13f));
                drawLineTightly (g, plot.px, plot.level (j), plot.px + plot.pw, plot.level (j), 1.0f);
            }

            // Captions only; the values change without a change of size or distance and are drawn
            // outside this layer.
            const auto boxes = readoutBoxes (b, scene);
            for (int i = 0; i < readoutCount; ++i)
                drawFittedText (g, readoutCaptions[i], boxes[(size_t) i].caption, Colours::caption, 10.0f, true, juce::Justification::centredLeft);

            const float hint = juce::jmax (b.getHeight() - 16.0f, 0.0f);
            drawFittedText (g, "Drag the Moon to change its orbit  /  Drag either gauge to change longitude",
                            { b.getX() + 24.0f, b.getY() + 8.0f + hint - juce::jmin (hint, 18.0f), innerWidth, juce::jmin (hint, 18.0f) }, Colours::caption,
                            10.5f, false, juce::Justification::centredLeft);
        }

        // The forecast's scale: a little over the largest tide the two constituents can make.
        double forecastScale (const TidesRoom::Forcing& f) noexcept
        {
            // Amplitudes of 0.3 and 0.15 give 0.495. The floor of 0.1 keeps the division in
            // paintForecast away from zero when both forcings are off.
            return juce::jmax (1.1 * (std::hypot (f.lunarResponse.re, f.lunarResponse.im) + std::hypot (f.solarResponse.re, f.solarResponse.im)), 0.1);
        }

        void paintForecast (juce::Graphics& g, juce::Rectangle<float> b, juce::Rectangle<float> scene, const RoomSection<TidesRoom>& room)
        {
            const auto& p = room.parameters;
            const auto& f = p.forcing;
            const Forecast plot (b, scene);
            const float px = plot.px, pw = plot.pw, ph = plot.ph, ym = plot.ym;
            const double K = forecastScale (f);
            for (int gauge = 0; gauge < 2; ++gauge)
            {
                // 193 points make 192 steps of 0.1875 hours, so the last one falls on 36 hours and
                // the plot's right edge.
                strokePolyline (g, 193, [&] (int k)
                {
                    const double t = 36.0 * (double) k / 192.0;
                    // Each point starts from a copy of the present state and advances its angles
                    // by rate times time. The room's own state stays untouched and rounding does
                    // not add up from point to point.
                    auto future = room.state;
                    future.rotationAngle += t * f.rotationRate;
                    future.moonOrbitAngle += t * f.moonRate;
                    future.orbitAngle += t * f.earthOrbitRate;
                    const double z = TidesRoom::elevationAt (f, p, future, TidesRoom::gaugeLongitude (future, gauge == 0 ? p.gaugeA : p.gaugeB));
                    // A tide equal to the scale lands on the upper grid line, Forecast::level (1),
                    // whose 0.45 this repeats. Screen y grows downward, hence the subtraction.
                    return juce::Point<float> { px + (float) k / 192.0f * pw, ym - (float) (z / K) * 0.45f * ph };
                }, GlowStroke { gauge == 0 ? accent : gaugeB });
            }
        }

        std::array<juce::String, readoutCount> readoutValues (const RoomSection<TidesRoom>& room)
        {
            const auto& p = room.parameters;
            const auto& f = p.forcing;
            // The remainder brings the difference into half a turn either way before the sign is
            // dropped, so the angle reads 0 to 180. The Moon at 350 degrees and the Sun at 10
            // differ by 340, which becomes -20 and reads 20.
            const double elongation = std::abs (std::remainder (TidesRoom::moonAngle (p, room.state) - room.state.orbitAngle, 2.0 * pi));
            // The tide has two bulges per turn, so the shift on the globe is half the response's
            // phase: a phase of 45 degrees reads 22.5. Without lunar forcing there is no phase to
            // show and it reads 0.
            const double shift = f.lunarEquilibrium > 0.0 ? std::abs (std::atan2 (f.lunarResponse.im, f.lunarResponse.re)) * 180.0 / (2.0 * pi) : 0.0;
            return {
                fixedNumber (elongation * 180.0 / pi, 1) + " deg",
                fixedNumber (f.lunarEquilibrium, 3) + " m",
                fixedNumber (f.solarEquilibrium, 3) + " m",
                fixedNumber (room.view.gaugeElevationA, 3) + " m",
                fixedNumber (room.view.gaugeElevationB, 3) + " m",
                tidePeriodText (f),
                fixedNumber (shift, 1) + " deg",
            };
        }

        const juce::Colour readoutColours[] { moonColour, accent, sunColour, accent, gaugeB, moonColour, sunColour };
        // The readouts that move with the run; the others follow the settings alone.
        constexpr int movingReadouts[] { 0, 3, 4 };
        // Together with movingReadouts this covers each of the seven rows once. A row in neither
        // list would have a caption and no value.
        constexpr int settledReadouts[] { 1, 2, 5, 6 };

        // These change while the room runs, so they are drawn live in each frame instead of being
        // kept.
        void paintReadouts (juce::Graphics& g, const std::array<ReadoutBox, readoutCount>& boxes, const std::array<juce::String, readoutCount>& values)
        {
            for (const int i : movingReadouts)
                drawFittedText (g, values[(size_t) i], boxes[(size_t) i].value, readoutColours[i], 16.0f, true, juce::Justification::centredLeft);
        }

        // The texts that follow the settings alone: the forecast's three level labels, then the
        // settled readouts.
        struct SettledText
        {
            juce::String text;
            juce::Rectangle<float> box;
            juce::Colour colour;
            float size;
            bool bold;
            juce::Justification justification { juce::Justification::centredLeft };
        };
        // The labels fill the first three entries and the settled readouts the rest. paint shows
        // the two groups at different moments and splits the array here.
        constexpr int levelLabels = 3;
        using SettledTexts = std::array<SettledText, levelLabels + std::size (settledReadouts)>;
        // keepSettledTexts walks both arrays with one index, so the memory needs one string for
        // each text.
        static_assert (std::tuple_size_v<SettledTexts> == std::tuple_size_v<decltype (Memory::settled)>);

        SettledTexts settledTexts (juce::Rectangle<float> b, juce::Rectangle<float> scene, const RoomSection<TidesRoom>& room,
                                   const std::array<ReadoutBox, readoutCount>& boxes, const std::array<juce::String, readoutCount>& values)
        {
            const Forecast plot (b, scene);
            const double K = forecastScale (room.parameters.forcing);
            SettledTexts texts;
            // Entry 0 is the lowest label, minus the scale, entry 1 is zero and entry 2 plus the
            // scale, each centred on its grid line.
            for (int j = -1; j <= 1; ++j)
                texts[(size_t) (j + 1)] = { fixedNumber ((double) j * K, 2) + " m", { scene.getX() + 3.0f, plot.level (j) - 7.0f, 44.0f, 14.0f }, Colours::caption,
                                            9.5f, false, juce::Justification::centredRight };
            for (size_t k = 0; k < std::size (settledReadouts); ++k)
            {
                const int i = settledReadouts[k];
                texts[levelLabels + k] = { values[(size_t) i], boxes[(size_t) i].value, readoutColours[i], 16.0f, true, juce::Justification::centredLeft };
            }
            return texts;
        }

        // Keeps the settled texts' picture over the frame's pixels for what `texts` show; false
        // where the texts are to be drawn live.
        bool keepSettledTexts (juce::Graphics& g, const ExperimentView& view, const PanelFrame& frame, const SettledTexts& texts)
        {
            const auto* memory = view.findPanelMemory<Memory>();
            if (memory == nullptr || g.isVectorDevice() || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
                return false;
            juce::RectangleList<int> boxes;
            for (const auto& t : texts)
                boxes.addWithoutMerging (t.box.getSmallestIntegerContainer());
            const auto reach = boxes.getBounds();
            // The picture begins at the view's origin, so boxes reaching left of it or above it
            // cannot be kept.
            if (reach.isEmpty() || reach.getX() < 0 || reach.getY() < 0)
                return false;
            const auto b = view.getLocalBounds().toFloat();
            // The boxes follow from the bounds, and colours and sizes are constant, so bounds and
            // strings are key enough. The orbit's distance is not needed: the ring it moves is
            // clipped to the scene, and these texts stand outside it.
            bool same = memory->textsBounds == b && ! memory->texts.isNull();
            for (size_t i = 0; i < texts.size(); ++i)
                same = same && memory->settled[i] == texts[i].text;
            if (same)
                return true;
            // The image is replaced only when missing or too small; a larger one is used again. It
            // has no alpha and starts uncleared, since drawFrame fills the boxes below.
            if (memory->texts.isNull() || memory->texts.getWidth() < reach.getRight() || memory->texts.getHeight() < reach.getBottom())
                memory->texts = juce::Image (juce::Image::RGB, reach.getRight(), reach.getBottom(), false);
            juce::Graphics picture (memory->texts);
            // The frame is drawn again within the boxes alone. That wipes the previous strings and
            // puts the right ground behind the new ones, so their edges blend as they would when
            // drawn live.
            picture.reduceClipRegion (boxes);
            view.drawFrame (picture, frame);
            for (size_t i = 0; i < texts.size(); ++i)
            {
                const auto& t = texts[i];
                drawFittedText (picture, t.text, t.box, t.colour, t.size, t.bold, t.justification);
                memory->settled[i] = t.text;
            }
            // Stored after the drawing, with the strings, so that the next frame finds a key that
            // fits the picture.
            memory->textsBounds = b;
            return true;
        }

        // Shows the texts from first up to but not including end. kept has to be the result of
        // keepSettledTexts for these same texts in this frame.
        void showSettledTexts (juce::Graphics& g, const ExperimentView& view, const SettledTexts& texts, bool kept, size_t first, size_t end)
        {
            for (size_t i = first; i < end; ++i)
            {
                const auto& t = texts[i];
                if (! kept)
                {
                    drawFittedText (g, t.text, t.box, t.colour, t.size, t.bold, t.justification);
                    continue;
                }
                // kept is true only where the memory was found, so the pointer needs no test here.
                drawKeptArea (g, view.findPanelMemory<Memory>()->texts, t.box.getSmallestIntegerContainer());
            }
        }
    } // namespace

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> b) noexcept
    {
        const float iw = juce::jmax (b.getWidth() - 48.0f, 0.0f), ih = juce::jmax (b.getHeight() - 48.0f, 0.0f);
        // The readout column's share of the width, held between 147 and 212 pixels.
        const float k = juce::jlimit (147.0f, 212.0f, 0.243f * iw);
        // A view of 1000 by 700 leaves 952 by 652 inside the margins. The column takes 212, so the
        // scene is 740 wide; 59 percent of the 577 left after heading and footer makes it about
        // 340 high, starting at 24, 70.
        return { b.getX() + 24.0f, b.getY() + 24.0f + 46.0f, iw - juce::jmin (iw, k), 0.59f * juce::jmax (juce::jmax (ih - 46.0f, 0.0f) - 29.0f, 0.0f) };
    }

    float earthRadius (juce::Rectangle<float> scene) noexcept { return 0.227f * scene.getHeight(); }

    float moonOrbitRadius (juce::Rectangle<float> scene, float distance) noexcept
    {
        // Distances of 28 to 90 map to 0.325 to 0.45 of the scene's height, and 59 falls halfway
        // at 0.3875. moonSettingsAt inverts this line, so both need the same numbers.
        return scene.getHeight() * (0.325f + 0.125f * (distance - 28.0f) / 62.0f);
    }

    juce::Point<float> pointAt (juce::Rectangle<float> scene, double angle, float radius) noexcept
    {
        const auto c = scene.getCentre();
        // y is subtracted so that positive angles turn counter-clockwise on screen, as
        // pointerAngle reads them.
        return { c.x + radius * (float) std::cos (angle), c.y - radius * (float) std::sin (angle) };
    }

    std::pair<float, float> moonSettingsAt (juce::Rectangle<float> scene, const TidesRoom::State& s, juce::Point<float> at) noexcept
    {
        // The shorter way round, from -180 to 180 degrees. A pointer at 170 degrees with the orbit
        // at -170 differs by 340 and gives an offset of -20.
        const double offset = std::remainder (pointerAngle (scene, at) - s.moonOrbitAngle, 2.0 * pi) * 180.0 / pi;
        const float h = scene.getHeight();
        // How far the pointer is along the range of orbit radii; 8 is 1 / 0.125. At 0.3875 of the
        // height it is 0.5, which gives a distance of 59. Pointers further in or out are held at
        // 28 and 90, and a scene without height gives 28 instead of dividing by zero.
        const float reach = h > 0.0f ? (at.getDistanceFrom (scene.getCentre()) / h - 0.325f) * 8.0f : 0.0f;
        return { (float) offset, 28.0f + 62.0f * juce::jlimit (0.0f, 1.0f, reach) };
    }

    float gaugeLongitudeAt (juce::Rectangle<float> scene, const TidesRoom::State& s, juce::Point<float> at) noexcept
    {
        // Dropping the whole turns leaves a fraction from 0 up to 1, also for negative
        // differences. A pointer at 10 degrees over an Earth turned by 40 is -30, which becomes
        // 330.
        const double turns = (pointerAngle (scene, at) - s.rotationAngle) / (2.0 * pi);
        // The limit keeps a value just under a full turn from being rounded up to 360.
        return juce::jmin ((float) ((turns - std::floor (turns)) * 360.0), 359.9f);
    }

    juce::String tidePeriodText (const TidesRoom::Forcing& f)
    {
        // Two bulges pass a gauge in each turn relative to the Moon, so the period is half that
        // turn: a difference of 0.25 radians per hour gives 12.57 hours. Near zero the period
        // would grow without bound, and a word is shown instead.
        const double r = std::abs (f.rotationRate - f.moonRate);
        return r > 1e-7 ? fixedNumber (2.0 * pi / (2.0 * r), 2) + " h" : juce::String ("Synchronous");
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double)
    {
        const auto& room = section (view);
        const auto b = view.getLocalBounds().toFloat();
        const auto scene = sceneArea (b);

        // Hands paintFixed over as the fixed layer, with the distance's bits as its variant.
        // Anything else paintFixed came to depend on would have to enter the variant too.
        const PanelFrame frame { juce::Colour (0xff17314a), juce::Colour (0xff0c101a), scene.getCentre(), b.getBottomRight(), accent.withAlpha (0.21f), 0.5f,
                                 &paintFixed, std::bit_cast<int> (room.parameters.distance) };
        view.drawFrame (g, frame);
        const auto boxes = readoutBoxes (b, scene);
        const auto values = readoutValues (room);
        const auto settled = settledTexts (b, scene, room, boxes, values);
        // Brings the kept picture up to date before either group of texts is shown, and draws
        // nothing into g.
        const bool kept = keepSettledTexts (g, view, frame, settled);
        {
            // Under the rounded clip every line and stroke pays for its shape again: while all the
            // scene draws keeps clear of the corners and the edges' partial pixels, a rectangle
            // where the rounded clip is whole clips the same pixels.
            juce::Graphics::ScopedSaveState saved (g);
            // The 12 pixel inset at the sides exceeds the corner radius of 11, so the rectangle
            // clears the rounded corners.
            const auto whole = wholePixelsWithin (scene.reduced (12.0f, 1.0f));
            // Usually a question of the Sun's arrow and label, the Moon's glow and the size of the
            // scene; where the reach goes past the rectangle the rounded path has to do the
            // clipping.
            if (whole.contains (sceneReach (scene, room).getSmallestIntegerContainer()))
            {
                g.reduceClipRegion (whole);
            }
            else
            {
                juce::Path clip;
                clip.addRoundedRectangle (scene, 11.0f);
                g.reduceClipRegion (clip);
            }
            paintScene (g, scene, room, view.findPanelMemory<Memory>());
        }

        // A kept text is copied with its ground and covers what was there, so the level labels go
        // before the curves, whose glow can spread beside the plot.
        showSettledTexts (g, view, settled, kept, 0, levelLabels);
        paintForecast (g, b, scene, room);
        paintReadouts (g, boxes, values);
        showSettledTexts (g, view, settled, kept, levelLabels, settled.size());
    }
} // namespace tides_panel

// The drag ids from first to last must take in both the Moon's and the gauges'. recordBeforeCopy
// creates the memory from a view that can be changed; paint has a const view and merely looks it
// up.
const PanelRow tidesPanel {
    .room = TidesRoom::index,
    .paint = &tides_panel::paint,
    .press = &tides_panel::press,
    .firstDragId = tides_panel::moonDrag,
    .lastDragId = tides_panel::gaugeDrag,
    .drag = &tides_panel::drag,
    .recordBeforeCopy = &tides_panel::recordBeforeCopy,
    .tooltip = &tides_panel::tooltip,
    .parameterIds = tides_panel::parameterIds,
};
} // namespace kinetara
