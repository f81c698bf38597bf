/*
 * Draws the rotating Earth-Moon frame with the probe's trail and turns a drag across it into a
 * launch. Press stores the start in room coordinates, drag moves the end, paint shows the two as
 * an arrow, and release posts the start with a velocity made from their difference. Separately,
 * record adds the shown state to the trail in the view's histories, which paint only reads.
 * Positions pass through toScreen and fromScreen, so what is drawn and what is pressed use the
 * same mapping.
 */
#include "experiment_view/panels/ProbePanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "ui/NumberText.h"

#include <array>
#include <cmath>

namespace kinetara
{
namespace probe_panel
{
    namespace
    {
        using Colours = ExperimentColours;

        // A label with its place in room coordinates, which toScreen maps at each paint.
        struct Marker
        {
            const char* label;
            RoomPoint at;
        };
        // Fixed positions in units of the Earth-Moon distance, valid for a Moon holding about
        // 0.01215 of the total mass: L4 and L5 lie at x = 0.5 - 0.012151 = 0.487849 and y =
        // sqrt(3)/2 either way. They are not computed from ProbeRoom, so a different mass ratio
        // there would need new numbers here.
        constexpr std::array<Marker, 5> lagrangePoints {{
            { "L1", { 0.836915, 0.0 } },
            { "L2", { 1.155682, 0.0 } },
            { "L3", { -1.005063, 0.0 } },
            { "L4", { 0.487849, 0.866025 } },
            { "L5", { 0.487849, -0.866025 } },
        }};

        RoomPoint roomPoint (juce::Point<float> p) noexcept { return { (double) p.x, (double) p.y }; }

        // Start and end begin at the same point, so a press let go without moving launches with
        // zero velocity. Both are kept in room coordinates, which keeps the arrow in place if the
        // view is resized during the drag.
        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! e.mods.isLeftButtonDown() || ! view.getModelArea().contains (e.position))
                return;
            view.beginViewDrag (launchDrag);
            auto& drag = view.dragState();
            drag.throwStart = drag.throwNow = fromScreen (view, e.position);
            view.repaint();
        }

        // The pointer may leave the model area here; throwVelocity bounds the speed that results.
        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            view.dragState().throwNow = fromScreen (view, e.position);
            view.repaint();
        }

        // Position travels in x and y, velocity in x2 and y2. The trail is not touched here:
        // record clears it once the shown state carries a new launch count.
        void release (ExperimentView& view)
        {
            const auto& drag = view.dragState();
            const auto v = throwVelocity (drag.throwStart, drag.throwNow);
            UiCommand launch;
            launch.type = UiCommandType::probeLaunch;
            launch.x = drag.throwStart.x;
            launch.y = drag.throwStart.y;
            launch.x2 = v.x;
            launch.y2 = v.y;
            view.post (launch);
        }

        // Cleared by a new launch or a clock that went back; a sample per new step count.
        void record (ExperimentView& view)
        {
            const auto& s = view.shownModel().section<ProbeRoom>().state;
            auto& h = view.histories();
            if (s.launches != h.probeTrailLaunches || s.steps < h.probeTrailSteps)
            {
                h.probeTrail.clear();
                h.probeTrailLaunches = s.launches;
                h.probeTrailSteps = s.steps;
            }
            // After a clear the step counts are equal, so the empty test is what lets the first
            // sample in. An unchanged count adds nothing, which keeps a resting probe from filling
            // the trail with copies, and several steps between two calls leave one sample.
            if (h.probeTrail.empty() || s.steps != h.probeTrailSteps)
            {
                h.probeTrail.append ({ s.x, s.y, s.vx, s.vy });
                h.probeTrailSteps = s.steps;
            }
        }

        const char* tooltip (const LabModel&)
        {
            return "Drag from a launch position to choose the probe's initial velocity. The section and impacts play separate events.";
        }

        // s is the pixels per view unit. Lines stand 0.65 units apart, from -3 to 2.85 down and
        // from -5 to 4.75 across, measured from the area's centre; in an area 800 pixels wide s is
        // 80 and the spacing 52 pixels.
        void paintGrid (juce::Graphics& g, juce::Rectangle<float> a, float s)
        {
            const auto c = a.getCentre();
            g.setColour (Colours::teal.withAlpha (0.09f));
            // Counted steps, so that rounding never adds or drops the last line.
            for (int i = 0; i <= 9; ++i)
            {
                const float y = c.y + (-3.0f + 0.65f * (float) i) * s;
                drawLineTightly (g, a.getX(), y, a.getRight(), y, 1.0f);
            }
            for (int i = 0; i <= 15; ++i)
            {
                const float x = c.x + (-5.0f + 0.65f * (float) i) * s;
                drawLineTightly (g, x, a.getY(), x, a.getBottom(), 1.0f);
            }
        }
    } // namespace

    // Goes from room to view coordinates and then to pixels; fromScreen undoes the same two steps
    // in reverse order, so a change to one needs its match in the other.
    juce::Point<float> toScreen (const ExperimentView& view, RoomPoint p) noexcept
    {
        const auto v = ProbeRoom::toView (p);
        return view.modelToScreen ({ (float) v.x, (float) v.y });
    }

    juce::Point<float> fromScreen (const ExperimentView& view, juce::Point<float> at) noexcept
    {
        const auto p = ProbeRoom::fromView (roomPoint (view.screenToModel (at)));
        return { (float) p.x, (float) p.y };
    }

    // Scales the drag into a velocity and shortens one beyond the cap without changing its
    // direction: at twice the cap, both components are halved. A drag of zero length takes the
    // other branch and so avoids the division.
    juce::Point<float> throwVelocity (juce::Point<float> from, juce::Point<float> to) noexcept
    {
        auto v = (to - from) * throwGain;
        const float length = v.getDistanceFromOrigin();
        return length > throwCap ? v * (throwCap / length) : v;
    }

    juce::String jacobiText (const ProbeRoom::State& s)
    {
        return "Jacobi  " + fixedNumber (ProbeRoom::measure (s), 5);
    }

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs)
    {
        const auto& room = view.shownModel().section<ProbeRoom>();
        const auto& state = room.state;
        const auto b = view.getLocalBounds().toFloat();
        const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
        const float innerWidth = juce::jmax (0.0f, w - 42.0f);

        view.drawFrame (g, { juce::Colour (0xff152a42), juce::Colour (0xff090e19), b.getCentre(), b.getTopLeft(),
                                Colours::teal.withAlpha (0.23f), 0.6f });
        const float titleHeight = juce::jmax (0.0f, juce::jmin (19.0f, h - 32.0f));
        drawFittedText (g, "ROTATING EARTH-MOON FRAME", { x + 21.0f, y + 16.0f, innerWidth, titleHeight }, Colours::teal,
                        11.0f, true, juce::Justification::centredLeft);
        drawFittedText (g, "Three-Body Lab",
                        { x + 21.0f, y + 16.0f + titleHeight, innerWidth,
                          juce::jmax (0.0f, juce::jmin (35.0f, h - 32.0f - titleHeight)) },
                        Colours::ink, 26.0f, true, juce::Justification::centredLeft);

        const auto a = view.getModelArea();
        // The area spans 10 view units across, matching the 5 units to the left of centre where
        // paintGrid starts.
        const float s = a.getWidth() / 10.0f;
        {
            // Ends with this block, so the bottom line of text is drawn without the clip.
            juce::Graphics::ScopedSaveState saved (g);
            // Rounded outward so that partly covered edge pixels are kept: an area from 10.4 to
            // 210.6 is clipped to 10 up to 211.
            const int left = (int) std::floor (a.getX()), top = (int) std::floor (a.getY());
            g.reduceClipRegion (left, top, (int) std::ceil (a.getRight()) - left, (int) std::ceil (a.getBottom()) - top);

            paintGrid (g, a, s);

            // The section is a line of constant y in the room, so its height is taken at x = 0 and
            // drawn across the whole area.
            const float sectionY = toScreen (view, { 0.0, (double) room.parameters.section }).y;
            const float dashes[] { 5.0f, 6.0f };
            g.setColour (Colours::gold.withAlpha (0.5f));
            drawDashedLineTightly (g, { a.getX(), sectionY, a.getRight(), sectionY }, dashes, 2, 1.0f);
            drawFittedText (g, "Section", { a.getX() + 9.0f, sectionY - 20.0f, 66.0f, 17.0f }, Colours::gold, 11.5f, true,
                            juce::Justification::centredLeft);

            for (const auto& point : lagrangePoints)
            {
                const auto p = toScreen (view, point.at);
                g.setColour (Colours::violet.withAlpha (0.45f));
                drawEllipseTightly (g, centredSquare (p, 4.2f), 0.9f);
                drawFittedText (g, point.label, { p.x - 12.0f, p.y - 24.5f, 24.0f, 19.0f }, Colours::violet, 11.0f, true,
                                juce::Justification::centred);
            }

            const auto earth = toScreen (view, ProbeRoom::earth());
            const auto moon = toScreen (view, ProbeRoom::moon());
            drawGlowDot (g, earth, juce::Colour (0xff67b9ff), 15.0f);
            drawGlowDot (g, moon, juce::Colour (0xffd2c8b5), 8.0f);
            drawFittedText (g, "Earth", { earth.x - 30.0f, earth.y + 17.5f, 60.0f, 19.0f }, Colours::caption, 12.0f, true,
                            juce::Justification::centred);
            drawFittedText (g, "Moon", { moon.x - 30.0f, moon.y + 11.5f, 60.0f, 19.0f }, Colours::caption, 12.0f, true,
                            juce::Justification::centred);

            const auto& trail = view.histories().probeTrail;
            // Runs from the oldest sample to the newest, so the line ends at the latest recorded
            // position.
            strokePolyline (g, trail.count, [&] (int k) { return toScreen (view, { trail.fromOldest (k).x, trail.fromOldest (k).y }); },
                            GlowStroke { Colours::teal });

            // Gold while the probe runs, coral once it has stopped. It is drawn after the trail
            // and the bodies so that they do not hide it.
            drawGlowDot (g, toScreen (view, { state.x, state.y }), state.running ? Colours::gold : juce::Colour (0xffef9075), 3.1f);
            view.drawEventRings (g, nowMs);

            // The arrow ends at the pointer and not at the capped velocity, so past the cap it
            // keeps growing while the launch speed stays the same.
            if (const auto& drag = view.dragState(); drag.dragId == launchDrag)
            {
                const auto from = toScreen (view, roomPoint (drag.throwStart));
                const auto to = toScreen (view, roomPoint (drag.throwNow));
                g.setColour (Colours::gold);
                g.drawArrow ({ from, to }, 1.4f, 8.0f, 11.0f);
                drawEllipseTightly (g, centredSquare (from, 6.0f), 1.1f);
            }
        }

        const float lineHeight = juce::jmin (23.0f, juce::jmax (0.0f, h - 22.0f));
        // Both texts share this rectangle, one set left and one set right.
        const juce::Rectangle<float> bottom { x + 21.0f, y + h - 11.0f - lineHeight, innerWidth, lineHeight };
        drawFittedText (g, "Drag to launch   /   Section crossings play notes", bottom, Colours::caption, 11.5f, false,
                        juce::Justification::centredLeft);
        drawFittedText (g, jacobiText (state), bottom, Colours::gold, 12.0f, true, juce::Justification::centredRight);
    }
} // namespace probe_panel

// A launch is a command and changes no parameter, so the row lists no parameter ids. It has a
// record callback because the trail needs state from earlier frames.
const PanelRow probePanel {
    .room = ProbeRoom::index,
    .paint = &probe_panel::paint,
    .press = &probe_panel::press,
    .firstDragId = probe_panel::launchDrag,
    .lastDragId = probe_panel::launchDrag,
    .drag = &probe_panel::drag,
    .release = &probe_panel::release,
    .recordAfterCopy = &probe_panel::record,
    .tooltip = &probe_panel::tooltip,
};
} // namespace kinetara
