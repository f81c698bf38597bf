/*
 * Draws a planet map with two turnable gates and a card for the planet in focus, and turns mouse
 * input into parameter writes. The PanelRow at the end hands paint, press, drag and tooltip to the
 * shared view; nothing is stored here, as all data comes from the view's SolarRoom section. press
 * either sets the focus or opens a drag, whose id later tells drag which centre to measure from.
 * Painting runs from paintFixed, through the moving map and the event rings, to the card on top.
 * Drawing and hit testing share planetOnMap and cardCentre, so both move together.
 */
#include "experiment_view/panels/SolarPanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "ui/NumberText.h"

#include <cmath>

namespace kinetara
{
namespace solar_panel
{
    namespace
    {
        using Colours = ExperimentColours;

        // A press closer than this to the card's centre grabs the moon gate. It reaches 8 px past
        // the 68 px gate that paintCard draws, so the gate's end dot can be grabbed too.
        constexpr float nearDialRadius = 76.0f;
        // This close to the centre a tiny pointer movement would swing the angle wildly, so drag
        // leaves the gate as it was.
        constexpr float dialDeadZone = 8.0f;

        juce::Colour planetColour (int planet) noexcept { return juce::Colour (SolarRoom::planets[(size_t) planet].colour); }

        bool inspected (const SolarRoom::Parameters& p, int planet) noexcept { return p.focus == planet; }

        // Mode 2 shows moons on the map for each planet, mode 1 just for the planet in focus, and
        // any other mode for none.
        bool showsMoons (const SolarRoom::Parameters& p, int planet) noexcept
        {
            return p.moonMode == 2 || (p.moonMode == 1 && inspected (p, planet));
        }

        void drawGate (juce::Graphics& g, juce::Point<float> centre, float length, float angle, juce::Colour colour, bool bothEnds)
        {
            const auto line = gateLine (centre, length, angle, bothEnds);
            juce::Path path;
            path.startNewSubPath (line.getStart());
            path.lineTo (line.getEnd());
            drawGlowStroke (g, path, colour);
            g.setColour (colour);
            fillEllipseTightly (g, centredSquare (line.getEnd(), 3.0f));
        }

        bool nearDial (const ExperimentView& view, juce::Point<float> at) noexcept
        {
            return at.getDistanceFrom (cardCentre (view.getLocalBounds().toFloat())) < nearDialRadius;
        }

        // The order of the tests decides what a press does: the dial comes first, then the
        // planets, and what remains starts turning the solar gate. A planet inside the dial's
        // circle can therefore not be selected there.
        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! e.mods.isLeftButtonDown())
                return;
            const auto at = e.position;
            const bool dial = nearDial (view, at);
            if (! dial)
            {
                const auto area = view.getModelArea();
                const juce::Rectangle<float> grown { area.getX() - 12.0f, area.getY() - 12.0f,
                                                     juce::jmax (0.0f, area.getWidth() + 24.0f),
                                                     juce::jmax (0.0f, area.getHeight() + 24.0f) };
                if (! grown.contains (at))
                    return;
                const auto& room = view.shownModel().section<SolarRoom>();
                // The first planet in table order wins where dots overlap. A dotRadius of 4
                // accepts presses up to 11 px away. Returning here keeps the click from also
                // turning the solar gate.
                for (int i = 0; i < SolarRoom::planetCount; ++i)
                    if (at.getDistanceFrom (planetOnMap (view, room, i)) <= SolarRoom::planets[(size_t) i].dotRadius + 7.0f)
                    {
                        view.setParameters (param::solarFocus, (float) i);
                        return;
                    }
            }
            // One flag picks both the id and the parameter, because drag finds the centre by the
            // id and writes to whatever slot 0 holds. The press itself is passed on as the first
            // drag event.
            if (view.beginParameterDrag (dial ? moonGateDrag : solarGateDrag, dial ? param::solarMoonGate : param::solarGate))
                view.mouseDrag (e);
        }

        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            // The default model point is where paintMap draws the sun, so the solar angle is
            // measured around the sun as drawn, including mapShift.
            const auto centre = view.dragState().dragId == moonGateDrag ? cardCentre (view.getLocalBounds().toFloat())
                                                                        : mapPoint (view, {});
            const auto offset = e.position - centre;
            if (offset.getDistanceFromOrigin() <= dialDeadZone)
                return;
            // Screen y grows downwards, so it is negated to make angles run anticlockwise from the
            // right. A pointer 50 px straight above the centre gives atan2 (50, 0), which is 90
            // degrees; results lie between -180 and 180.
            view.writeHeld (0, juce::radiansToDegrees (std::atan2 (-offset.y, offset.x)));
        }

        const char* tooltip (const LabModel&)
        {
            return "Select a planet by clicking it. Drag in the orbit map to turn the solar gate, or in the moon detail to turn the local gate.";
        }

        void paintStars (juce::Graphics& g, juce::Rectangle<float> b)
        {
            // The remainders scatter the stars without a random generator, so each repaint puts
            // them in the same places. In a view 1033 px wide, star 0 lies 31 + 18 = 49 px from
            // the left and star 1 lies 552 + 18 = 570 px.
            for (int i = 0; i < 112; ++i)
            {
                const bool bright = i % 9 == 0;
                const float x = (float) ((521 * i + 31) % 997) * (b.getWidth() - 36.0f) / 997.0f + 18.0f;
                const float y = (float) ((419 * i + 71) % 991) * (b.getHeight() - 124.0f) / 991.0f + 67.0f;
                g.setColour (Colours::caption.withAlpha (bright ? 0.42f : 0.18f));
                fillEllipseTightly (g, centredSquare ({ b.getX() + x, b.getY() + y }, bright ? 0.9f : 0.48f));
            }
        }

        juce::Point<float> pointInMap (juce::Rectangle<float> modelArea, RoomPoint model) noexcept
        {
            // The model area spans ten model units. At 800 px a unit is 80 px, so model point (1,
            // 0) lies 80 - 72 = 8 px right of the area's centre. Model y is added without a sign
            // change, so positive y points down the screen.
            const float unit = modelArea.getWidth() / 10.0f;
            return modelArea.getCentre() + juce::Point<float> ((float) model.x, (float) model.y) * unit - juce::Point<float> (mapShift, 0.0f);
        }

        void paintOrbits (juce::Graphics& g, juce::Rectangle<float> modelArea, int focus)
        {
            for (int i = 0; i < SolarRoom::planetCount; ++i)
            {
                const double r = SolarRoom::orbitRadius (i);
                const bool focused = focus == i;
                g.setColour (planetColour (i).withAlpha (focused ? 0.64f : 0.23f));
                strokePolyline (g, 129, [&] (int j) { return pointInMap (modelArea, SolarRoom::orbitPoint (i, j / 128.0, r)); },
                                juce::PathStrokeType (focused ? 1.26f : 0.8f));
            }
        }

        // The header, the stars and the orbits, all under the map; the variant is the inspected
        // planet + 1.
        void paintFixed (juce::Graphics& g, juce::Rectangle<float> b, int variant)
        {
            const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
            const float titleHeight = juce::jmax (0.0f, juce::jmin (19.0f, h - 32.0f));
            drawFittedText (g, "ORBITAL MECHANICS", { x + 21.0f, y + 16.0f, juce::jmax (0.0f, w - 42.0f), titleHeight }, Colours::gold,
                            11.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "Solar System",
                            { x + 21.0f, y + 16.0f + titleHeight, juce::jmax (0.0f, w - 42.0f),
                              juce::jmax (0.0f, juce::jmin (35.0f, h - 32.0f - titleHeight)) },
                            Colours::ink, 26.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, juce::CharPointer_UTF8 ("M = E \xe2\x88\x92 e sin E"),
                            { x + 20.0f, y + 20.0f, juce::jmax (0.0f, w - 40.0f), juce::jmax (0.0f, juce::jmin (22.0f, h - 40.0f)) },
                            Colours::caption, 12.0f, false, juce::Justification::centredRight);
            paintStars (g, b);
            // No view is passed in, so the model area is worked out from the bounds. It has to
            // equal the view's own model area, or the planets from paintMap would leave their
            // orbits. A variant of 0 gives focus -1, which highlights no orbit.
            paintOrbits (g, ExperimentView::modelAreaWithin (b), variant - 1);
        }

        void paintMap (juce::Graphics& g, const ExperimentView& view, const RoomSection<SolarRoom>& room, float s)
        {
            const auto& p = room.parameters;
            const auto sun = mapPoint (view, {});
            drawGate (g, sun, 2.76f * s, p.gate, Colours::gold, p.bothEnds);
            drawGlowDot (g, sun, juce::Colour (0xffffa446), 12.0f);

            for (int j = 0; j < SolarRoom::planetCount; ++j)
            {
                const auto at = planetOnMap (view, room, j);
                if (showsMoons (p, j))
                {
                    for (int k = 0; k < SolarRoom::moonCount; ++k)
                    {
                        if (SolarRoom::moons[(size_t) k].planet != j)
                            continue;
                        const float radius = (float) SolarRoom::moonScale * s * (float) SolarRoom::moonOrbitRadius (k);
                        g.setColour (Colours::teal.withAlpha (0.32f));
                        drawEllipseTightly (g, centredSquare (at, radius), 0.65f);
                        const auto offset = SolarRoom::moonOffset (k, room.state.moonPhases[(size_t) k]);
                        g.setColour (Colours::teal);
                        fillEllipseTightly (g, centredSquare (at + juce::Point<float> ((float) offset.x, (float) offset.y)
                                                                * ((float) SolarRoom::moonScale * s),
                                                      1.48f));
                    }
                    drawGate (g, at, (float) SolarRoom::moonScale * 1.03f * s, p.moonGate, Colours::teal.withAlpha (0.46f), p.bothEnds);
                }
                // The ring has a fixed size of 31 by 12 px and is turned about the planet's centre
                // by -0.24 radians, which raises its right end. It goes in before the dot, so the
                // planet covers its middle.
                if (j == 5)
                {
                    juce::Path ring;
                    ring.addEllipse (at.x - 15.5f, at.y - 6.0f, 31.0f, 12.0f);
                    ring.applyTransform (juce::AffineTransform::rotation (-0.24f, at.x, at.y));
                    g.setColour (planetColour (j).withAlpha (0.75f));
                    strokePathTightly (g, ring, juce::PathStrokeType (2.0f));
                }
                const float dot = SolarRoom::planets[(size_t) j].dotRadius;
                drawGlowDot (g, at, planetColour (j), 0.69f * dot);
                if (inspected (p, j))
                {
                    g.setColour (planetColour (j).withAlpha (0.7f));
                    drawEllipseTightly (g, centredSquare (at, dot + 4.0f), 1.0f);
                    drawFittedText (g, SolarRoom::planets[(size_t) j].name, { at.x - 46.0f, at.y - dot - 21.5f, 92.0f, 19.0f },
                                    Colours::ink, 11.0f, true, juce::Justification::centred);
                }
            }
        }

        void paintCard (juce::Graphics& g, juce::Rectangle<float> b, const RoomSection<SolarRoom>& room)
        {
            const auto& p = room.parameters;
            const int focus = juce::jlimit (0, SolarRoom::planetCount - 1, (int) p.focus);
            const auto& planet = SolarRoom::planets[(size_t) focus];
            const auto c = cardCentre (b);
            const juce::Rectangle<float> k { c.x - 91.0f, c.y - 83.5f, 182.0f, 213.0f };

            g.setColour (juce::Colour (0xff10182a).withAlpha (0.95f));
            fillRoundedRectangleTightly (g, k, 12.0f);
            g.setColour (juce::Colour (0xff374361));
            g.drawRoundedRectangle (k, 12.0f, 1.0f);

            drawFittedText (g, noteTag (p.notes[(size_t) focus]), { k.getX() + 123.0f, k.getY() + 7.0f, 49.0f, 22.0f },
                            Colours::caption, 11.5f, true, juce::Justification::centredRight);
            drawFittedText (g, planet.name, { k.getX() + 10.0f, k.getY() + 7.0f, 113.0f, 22.0f }, planetColour (focus), 15.0f,
                            true, juce::Justification::centredLeft);

            for (int m = 0; m < SolarRoom::moonCount; ++m)
            {
                if (SolarRoom::moons[(size_t) m].planet != focus)
                    continue;
                g.setColour (Colours::teal.withAlpha (0.26f));
                drawEllipseTightly (g, centredSquare (c, cardUnit * (float) SolarRoom::moonOrbitRadius (m)), 1.0f);
                const auto offset = SolarRoom::moonOffset (m, room.state.moonPhases[(size_t) m]);
                drawGlowDot (g, c + juce::Point<float> ((float) offset.x, (float) offset.y) * cardUnit, Colours::teal, 2.6f);
            }
            // The moons above are drawn in each mode, but the gate appears just when the planet
            // has moons and their events are on. The planet's dot follows, to cover the gate's
            // inner end.
            if (hasMoons (focus) && p.moonMode != 0)
                drawGate (g, c, 68.0f, p.moonGate, Colours::teal, p.bothEnds);
            drawGlowDot (g, c, planetColour (focus), 9.0f);

            drawFittedText (g, fixedNumber (planet.semiMajorAxis, 2) + " au   /   " + fixedNumber (planet.period, 2) + " yr",
                            { k.getX() + 10.0f, k.getY() + 164.0f, 162.0f, 16.0f }, Colours::ink, 11.8f, false,
                            juce::Justification::centredLeft);
            drawFittedText (g, moonStatus (p), { k.getX() + 10.0f, k.getY() + 180.0f, 162.0f, 16.0f }, Colours::caption, 10.5f,
                            false, juce::Justification::centredLeft);
        }
    } // namespace

    juce::Point<float> mapPoint (const ExperimentView& view, RoomPoint model) noexcept
    {
        return pointInMap (view.getModelArea(), model);
    }

    juce::Point<float> cardCentre (juce::Rectangle<float> b) noexcept
    {
        // Reads just the size, so it expects bounds whose corner is at 0, 0, as getLocalBounds
        // returns. For 1000 by 600 px the centre is (888, 204), and the card's right edge at 979
        // leaves 21 px.
        return { b.getWidth() - 112.0f, 0.34f * b.getHeight() };
    }

    juce::Point<float> planetOnMap (const ExperimentView& view, const RoomSection<SolarRoom>& room, int planet) noexcept
    {
        return mapPoint (view, SolarRoom::planetPosition (planet, room.state.planetPhases[(size_t) planet],
                                                          SolarRoom::orbitRadius (planet)));
    }

    juce::Line<float> gateLine (juce::Point<float> c, float length, float angleDegrees, bool bothEnds) noexcept
    {
        const float t = juce::degreesToRadians (angleDegrees);
        // The sine is negated because screen y grows downwards. With length 100 and 90 degrees the
        // reach is (0, -100), so the end lies 100 px above the centre and, with both ends on, the
        // start 100 px below.
        const juce::Point<float> reach { std::cos (t) * length, -std::sin (t) * length };
        return { bothEnds ? c - reach : c, c + reach };
    }

    juce::String noteTag (int note)
    {
        return note == -2 ? juce::String ("Off") : note == -1 ? juce::String ("Auto") : midiNoteName (note);
    }

    bool hasMoons (int planet) noexcept
    {
        for (const auto& moon : SolarRoom::moons)
            if (moon.planet == planet)
                return true;
        return false;
    }

    const char* moonStatus (const SolarRoom::Parameters& p) noexcept
    {
        if (! hasMoons (p.focus))
            return "No natural moons";
        return p.moonMode != 0 ? "Local moon gate" : "Moon events off";
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs)
    {
        const auto& room = view.shownModel().section<SolarRoom>();
        const auto b = view.getLocalBounds().toFloat();
        const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
        const float s = view.getModelArea().getWidth() / 10.0f;

        // Adding 1 lets the variant start at 0. A focus of 2 travels as 3 and paintFixed takes the
        // 1 off again; a focus out of range is limited to -1 or planetCount, neither of which
        // matches an orbit.
        const int variant = juce::jlimit (-1, SolarRoom::planetCount, (int) room.parameters.focus) + 1;
        view.drawFrame (g, { juce::Colour (0xff172642), juce::Colour (0xff090d1b), view.modelToScreen ({ -0.6f, 0.0f }),
                             b.getTopLeft(), juce::Colour (0xff394062), 0.6f, &paintFixed, variant });
        paintMap (g, view, room, s);
        view.drawEventRings (g, nowMs);
        paintCard (g, b, room);

        const float lineHeight = juce::jmin (21.0f, juce::jmax (0.0f, h - 20.0f));
        const juce::Rectangle<float> bottom { x + 20.0f, y + h - 10.0f - lineHeight, juce::jmax (0.0f, w - 40.0f), lineHeight };
        drawFittedText (g, "Click a planet   /   Drag to turn either gate", bottom, Colours::caption, 11.5f, false,
                        juce::Justification::centredLeft);
        drawFittedText (g, room.parameters.sidereal ? "Sidereal time ratios" : "Compressed musical periods", bottom, Colours::gold,
                        11.0f, false, juce::Justification::centredRight);
    }
} // namespace solar_panel

namespace
{
    constexpr const char* solarIds[] { "solarFocus", "solarGate", "solarMoonGate" };
}

// Both drag ids, 1 and 2, must stay inside the first-to-last range. drag treats an id other than
// moonGateDrag as the solar gate, so a third id would need its own branch there.
const PanelRow solarPanel {
    .room = SolarRoom::index,
    .paint = &solar_panel::paint,
    .press = &solar_panel::press,
    .firstDragId = solar_panel::solarGateDrag,
    .lastDragId = solar_panel::moonGateDrag,
    .drag = &solar_panel::drag,
    .tooltip = &solar_panel::tooltip,
    .parameterIds = solarIds,
};
} // namespace kinetara
