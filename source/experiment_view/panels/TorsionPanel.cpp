/*
 * Draws a torsion balance panel and turns mouse drags on it into parameter writes or a pluck of
 * the beam. Painting splits in two: drawFixed puts what follows from the bounds alone into the
 * frame's picture, and paint adds what follows the room's state. Both take their places from
 * layoutOf, which builds on sceneArea and traceStrip. The mouse path runs press, drag, release,
 * and carries what it grabbed in the panel's Memory. That Memory also holds the angle history that
 * record fills and paintTwist plots. The hit tests in press repeat the drawing geometry, so the
 * two have to change together.
 */
#include "experiment_view/panels/TorsionPanel.h"

#include "experiment_view/DrawingKit.h"
#include "ui/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace kinetara
{
namespace torsion_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = TorsionRoom;

        const juce::Colour accent { 0xffefbb7c }, steel { 0xffb9d0e5 }, laser { 0xff7df8e2 }, ground { 0xff121721 },
            frameInner { 0xff343642 }, frameOuter { 0xff121018 }, shadeLight { 0xffc4cfdb }, shadeDark { 0xff30394a },
            readoutBox { 0xff1b1d2b };

        constexpr const char* parameterIds[] { "torsionPoleX", "torsionPoleY", "torsionGate" };

        // Painting and hit testing both read the shown model through here, so a press is judged
        // against the same state that was drawn. Only record looks at an incoming model instead.
        const RoomSection<Room>& section (const ExperimentView& view) { return view.shownModel().section<Room>(); }

        // Where the parts that follow from the bounds alone sit, for the fixed layer and the paint.
        struct Layout
        {
            juce::Rectangle<float> title, subtitle, status, scene, readouts, lever, strip, leverSide, twistHead, twistGround, footer;
            std::array<juce::Rectangle<float>, 5> captions, values;
            // y0 is the height of zero angle; pl and pw are the left edge and width that the time
            // window is stretched over.
            float y0 = 0.0f, pl = 0.0f, pw = 0.0f;   // the twist's zero line
        };

        // Works from the bounds alone, so drawFixed and paint get identical rectangles. The text
        // header and the readout rows shrink towards zero height in a low panel instead of going
        // negative.
        Layout layoutOf (juce::Rectangle<float> bounds)
        {
            Layout l;
            const float x = bounds.getX(), y = bounds.getY(), H = bounds.getHeight();
            const float iw = juce::jmax (bounds.getWidth() - 48.0f, 0.0f);
            // The header gives up the subtitle first. With H = 400, hb is 47, split into 22 for
            // the title and 25 for the subtitle; with H = 40, hb is 12, the title takes it whole
            // and the subtitle gets no height.
            const float hb = juce::jlimit (0.0f, 47.0f, H - 28.0f), th = juce::jmin (hb, 22.0f);
            l.title = { x + 24.0f, y + 14.0f, iw, th };
            l.subtitle = { x + 24.0f, y + 14.0f + th, iw, hb - th };
            // Shares the title's band: the title is set to the left and the status to the right.
            l.status = { x + 24.0f, y + 14.0f, iw, juce::jmin (juce::jmax (H - 28.0f, 0.0f), 20.0f) };
            const auto S = sceneArea (bounds);
            l.scene = S;
            // The 40 is the 16 gap beside the scene plus the 24 margin at the panel's right edge.
            // In a panel 1000 wide starting at 0, the scene ends at 775 and the readouts run from
            // 791 to 976.
            l.readouts = { S.getRight() + 16.0f, S.getY(), bounds.getRight() - S.getRight() - 40.0f, S.getHeight() };
            auto rows = juce::Rectangle<float> { l.readouts.getX() + 11.0f, l.readouts.getY() + 8.0f, l.readouts.getWidth() - 22.0f,
                                                 l.readouts.getHeight() - 16.0f };
            const float rowHeight = rows.getHeight() / 5.0f;
            for (size_t i = 0; i < l.captions.size(); ++i)
            {
                // Rows are cut off the top one after another, caption before value, so a row lower
                // than 37 takes the shortage out of the value first.
                auto row = rows.removeFromTop (juce::jmin (rowHeight, rows.getHeight()));
                l.captions[i] = row.removeFromTop (juce::jmin (row.getHeight(), 14.0f));
                l.values[i] = row.removeFromTop (juce::jmin (row.getHeight(), 23.0f));
            }
            l.strip = traceStrip (bounds);
            l.lever = { l.strip.getX(), l.strip.getY() - 17.0f, l.strip.getWidth(), 14.0f };
            l.leverSide = { S.getRight() + 16.0f, l.strip.getY(), bounds.getRight() - S.getRight() - 40.0f, 13.0f };
            // The strip is 48 high, which leaves a gap of 9 before this heading. The ground under
            // it spans hy + 16 to hy + 74, so y0 at hy + 45 is its exact middle.
            const float hy = l.strip.getY() + 57.0f;
            l.twistHead = { x + 24.0f, hy, iw, 16.0f };
            l.twistGround = { x + 24.0f, hy + 16.0f, iw, 58.0f };
            l.y0 = hy + 45.0f;
            l.pl = x + 37.0f;
            // Insets the trace by 13 on both sides of the ground: pl is 13 past its left edge, and
            // the 26 taken off the width leaves the same at the right.
            l.pw = juce::jmax (iw - 26.0f, 0.0f);
            l.footer = { x + 24.0f, y + H - 20.0f, iw, 14.0f };
            return l;
        }

        // Matched by index with the values array in paintReadouts and with the five caption
        // rectangles, so a reordering has to be made in both arrays.
        constexpr const char* readoutCaptions[] { "BEAM TWIST", "GRAVITATIONAL TORQUE", "CALIBRATED PERIOD", "FIBRE STIFFNESS", "MEASURED G" };

        // The headings, grounds, captions, the lever's scale and the twist's zero line, drawn once
        // into the frame's picture.
        void drawFixed (juce::Graphics& g, juce::Rectangle<float> bounds, int)
        {
            // Reads no room state: the picture is kept, so something that changes with the
            // simulation or a parameter belongs in paint instead.
            const auto l = layoutOf (bounds);
            drawFittedText (g, "CAVENDISH BALANCE", l.title, accent, 14.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "Newtonian attraction  /  Measure G from the torsion fibre and the light spot", l.subtitle, Colours::caption, 11.0f,
                            false, juce::Justification::centredLeft);

            g.setColour (ground);
            fillRoundedRectangleTightly (g, l.scene, 10.0f);
            g.setColour (accent.withAlpha (0.22f));
            g.drawRoundedRectangle (l.scene, 10.0f, 1.0f);

            g.setColour (readoutBox);
            fillRoundedRectangleTightly (g, l.readouts, 10.0f);
            for (size_t i = 0; i < l.captions.size(); ++i)
                drawFittedText (g, readoutCaptions[i], l.captions[i], Colours::caption, 9.0f, true, juce::Justification::centredLeft);

            const float lx = l.strip.getX(), ly = l.strip.getY(), lw = l.strip.getWidth();
            // The scale stops 14 short of the strip's ends. The same half width is worked out in
            // press, drag and paintLever; if one differed, the gate would be drawn in one place
            // and grabbed or written in another.
            const float lc = lx + lw / 2.0f, hw2 = lw / 2.0f - 14.0f;
            drawFittedText (g, "OPTICAL LEVER", l.lever, laser, 9.0f, true, juce::Justification::centredLeft);
            g.setColour (ground);
            fillRoundedRectangleTightly (g, l.strip, 8.0f);
            g.setColour (steel.withAlpha (0.55f));
            drawLineTightly (g, lx + 14.0f, std::round (ly + 28.0f), lx + lw - 14.0f, std::round (ly + 28.0f), 1.0f);
            // Nine ticks at fixed places, a quarter of the half width apart, with a longer one at
            // zero. What a tick is worth follows angleRange: at its floor of 0.009, neighbouring
            // ticks are 0.00225 apart, or 2.25 mm.
            for (int i = -4; i <= 4; ++i)
            {
                const float x = lc + (float) i / 4.0f * hw2;
                drawLineTightly (g, x, ly + 23.0f, x, i == 0 ? ly + 36.0f : ly + 32.0f, 1.0f);
            }
            drawFittedText (g, "READOUT G x 10^11  /  SI", l.leverSide, Colours::caption, 9.0f, true, juce::Justification::centredLeft);

            drawFittedText (g, "TORSION OVER TIME", l.twistHead, accent, 9.0f, true, juce::Justification::centredLeft);
            drawFittedText (g, "Rings  Turning points   /   Dotted line  Fitted equilibrium", l.twistHead, Colours::caption, 9.0f, false,
                            juce::Justification::centredRight);
            g.setColour (ground);
            fillRoundedRectangleTightly (g, l.twistGround, 8.0f);
            g.setColour (steel.withAlpha (0.25f));
            drawLineTightly (g, l.pl, std::round (l.y0), l.pl + l.pw, std::round (l.y0), 1.0f);

            drawFittedText (g, "Drag the attractors, beam ends or optical gate", l.footer, Colours::caption, 9.5f, false,
                            juce::Justification::centredLeft);
        }

        // Side 0 means parked. It counts as +1 here so that the parked attractors still have a
        // place where they can be outlined and grabbed.
        float mirrorSign (const Room::State& s) noexcept { return s.attractorSide == 0 ? 1.0f : (float) s.attractorSide; }

        // k is -1 or 1 and picks the end; the two ends lie opposite each other through the centre.
        // With a scale of 100, an arm of 0.5 and angle 0, k = -1 gives the point 50 pixels left of
        // the centre. Screen y grows downwards, so a positive angle lowers the k = 1 end.
        juce::Point<float> beamEnd (const Transform& t, double arm, double angle, float k) noexcept
        {
            return { t.cx + t.s * k * (float) (arm * std::cos (angle)), t.cy + t.s * k * (float) (arm * std::sin (angle)) };
        }

        // Freezes the transform as it stood at the press. The scale depends on the attractors'
        // position, so a drag that used the live transform would change the scale it is measured
        // with and the attractor would run from the pointer.
        void beginGrab (Memory& memory, const Transform& t, const juce::MouseEvent& e)
        {
            memory.grabOrigin = { t.cx, t.cy };
            memory.grabScale = t.s;
            memory.pressPoint = e.position;
        }

        // Tries the gate, then the attractors, then the beam ends, and the first hit ends the
        // search. Where an attractor overlaps a beam end, the attractor is taken.
        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! e.mods.isLeftButtonDown())
                return;
            const auto& room = section (view);
            const auto bounds = view.getLocalBounds().toFloat();
            const auto scene = sceneArea (bounds);
            const auto t = transform (bounds, room);
            auto& memory = view.panelMemory<Memory>();
            const float mx = e.position.x, my = e.position.y;
            const float x = scene.getX(), y = scene.getY(), w = scene.getWidth(), h = scene.getHeight();

            const double R = angleRange (room);
            // Same mapping as in paintLever. With a scene 528 wide the half width is 250, so a
            // gate at 0.0045 in a range of 0.009 sits 125 pixels right of the centre.
            const float gateX = x + w / 2.0f + (float) (room.parameters.gate / R) * (w / 2.0f - 14.0f);
            // The vertical limits are those of traceStrip, 25 below the scene and 48 high. The 13
            // pixels to either side make the target wider than the drawn gate, which reaches 4.5.
            if (mx >= x && mx < x + w && my >= y + h + 25.0f && my < y + h + 73.0f && std::abs (mx - gateX) <= 13.0f)
            {
                if (view.beginParameterDrag (gateDrag, param::torsionGate))
                {
                    // The range grows with the gate once the gate is large, so the drag keeps the
                    // range of the press; otherwise the same pointer position would mean a
                    // different value after each write.
                    memory.heldRange = (float) R;
                    beginGrab (memory, t, e);
                }
                return;
            }

            const auto& p = room.parameters;
            const float m = mirrorSign (room.state);
            for (const float k : { -1.0f, 1.0f })
            {
                // Has to give the same centre as paintScene. The second attractor is the first one
                // turned half round the middle, and m swaps the pair to the other side of the
                // beam.
                const juce::Point<float> centre { t.cx + t.s * k * (float) p.poleX, t.cy + t.s * k * m * (float) p.balance.poleOffset };
                if (e.position.getDistanceFrom (centre) <= (float) p.balance.attractorRadius * t.s + 5.0f)
                {
                    // The order of the two parameters matters: drag writes index 0 from the
                    // horizontal position and index 1 from the vertical one.
                    if (view.beginParameterDrag (attractorDrag, param::torsionPoleX, param::torsionPoleY))
                    {
                        memory.heldSign = k;
                        beginGrab (memory, t, e);
                    }
                    return;
                }
            }

            // The beam is grabbed at its magnified ends, where the rings are drawn, and not at the
            // physical spheres.
            const double shown = room.state.beamAngle * p.magnify;
            for (const float k : { -1.0f, 1.0f })
                if (e.position.getDistanceFrom (beamEnd (t, p.arm, shown, k)) <= 17.0f)
                {
                    memory.heldSign = k;
                    // Starts from zero so that a click without movement releases no pluck left
                    // from before.
                    memory.pluckAmount = 0.0f;
                    beginGrab (memory, t, e);
                    // A pluck changes no parameter, so this is a plain view drag; its result
                    // leaves as a room command in release.
                    view.beginViewDrag (beamDrag);
                    return;
                }
        }

        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            auto& memory = view.panelMemory<Memory>();
            const auto id = view.dragState().dragId;
            if (id == beamDrag)
            {
                // Counts travel from the press in whole pixels. The sign makes pulling the left
                // end up equal to pulling the right end down. 40 pixels down on the right end give
                // 40 * 7.5e-5 = 0.003, and the limit of 0.007 is reached at 94 pixels.
                const float dy = std::round (e.position.y - memory.pressPoint.y);
                memory.pluckAmount = juce::jlimit (-0.007f, 0.007f, dy * memory.heldSign * 7.5e-5f);
                // Nothing in the model has changed yet, so the repaint is asked for here to move
                // the dashed preview.
                view.repaint();
                return;
            }
            if (id == gateDrag)
            {
                const auto scene = sceneArea (view.getLocalBounds().toFloat());
                // The scene and the optical strip have the same left edge and width, so the scene
                // serves for the strip's scale. The test below keeps a zero half width out of the
                // division.
                const float half = scene.getWidth() / 2.0f - 14.0f;
                if (half != 0.0f)
                    view.writeHeld (0, juce::jlimit (-30.0f, 30.0f, (e.position.x - scene.getCentreX()) / half * memory.heldRange * 1000.0f));
                return;
            }
            // The scale is a divisor below. transform gives at least 1, so a zero can only mean
            // that no grab has stored one.
            if (id == attractorDrag && memory.grabScale != 0.0f)
            {
                // The pointer's position from the frozen centre is what counts, not its travel, so
                // the attractor's centre goes to the pointer.
                const float u = (e.position.x - memory.grabOrigin.x) / memory.grabScale;
                const float v = (e.position.y - memory.grabOrigin.y) / memory.grabScale;
                // The held sign folds the left attractor onto the right one. At a scale of 200,
                // the left attractor dragged to 160 pixels left of the centre gives u = -0.8 and
                // writes 0.8. Dragging it across the middle stops at 0.24.
                view.writeHeld (0, juce::jlimit (0.24f, 1.5f, memory.heldSign * u));
                // The offset is a distance, so above and below the centre write the same value; a
                // vertical drag never changes the attractors' side.
                view.writeHeld (1, juce::jlimit (0.2f, 0.8f, std::abs (v)));
            }
        }

        // Letting a beam end go plucks the beam by what it was pulled.
        void release (ExperimentView& view)
        {
            // The gate and attractor drags have written their values on the way, so only the beam
            // has something left to do. This relies on the drag id still being set when release is
            // called.
            if (view.dragState().dragId != beamDrag)
                return;
            auto& memory = view.panelMemory<Memory>();
            // Posted before the reset below, which would otherwise send a zero pluck.
            view.postRoomCommand (Room::releaseCode, { memory.pluckAmount, 0.0f });
            memory.pluckAmount = 0.0f;
        }

        // Cleared when the room was not shown before or its clock went back.
        void record (ExperimentView& view, const LabModel& incoming)
        {
            auto& ring = view.panelMemory<Memory>().history;
            const auto& s = incoming.section<Room>().state;
            // Here shownModel is still the model before the incoming one, so this has to run
            // before the copy; afterwards the test for a newly shown room could not succeed. A
            // clock that went back would also leave samples out of time order.
            if (view.shownModel().room != Room::index || (! ring.empty() && s.simulatedTime < ring.newest().time))
                ring.clear();
            // Skips a repeat of the newest sample, so a paused simulation does not fill the ring.
            // An angle that changes while the clock stands still is kept.
            if (ring.empty() || s.simulatedTime != ring.newest().time || s.beamAngle != ring.newest().angle)
                ring.append ({ s.simulatedTime, s.beamAngle });
        }

        const char* tooltip (const LabModel&)
        {
            return "Drag an attractor to reposition the pair, a beam end to pluck, or the optical gate to choose its crossing point.";
        }

        void paintScene (juce::Graphics& g, const ExperimentView& view, const RoomSection<Room>& room, juce::Rectangle<float> S, const Transform& t)
        {
            const auto& p = room.parameters;
            const auto& b = p.balance;
            const auto& s = room.state;
            juce::Graphics::ScopedSaveState clip (g);
            g.reduceClipRegion (S.reduced (2.0f).getSmallestIntegerContainer());

            const auto inner = S.reduced (8.0f);
            // Grid lines stand 0.2 model units apart, but at least 20 pixels, so below a scale of
            // 100 the grid no longer marks that distance.
            const float spacing = juce::jmax (20.0f, 0.2f * t.s);
            g.setColour (steel.withAlpha (0.11f));
            // Steps outwards from the centre and mirrors each line to the other side, which keeps
            // a grid line through the pivot at every size.
            for (float x = t.cx; x < inner.getRight(); x += spacing)
                for (const float gx : { x, 2.0f * t.cx - x })
                    drawLineTightly (g, gx, inner.getY(), gx, inner.getBottom(), 1.0f);
            for (float y = t.cy; y < inner.getBottom(); y += spacing)
                for (const float gy : { y, 2.0f * t.cy - y })
                    drawLineTightly (g, inner.getX(), gy, inner.getRight(), gy, 1.0f);

            // theta is the true angle and places the faint line and the spheres; phi is the
            // magnified one and places the bright beam and the rings. A twist of 0.001 with a
            // magnification of 40 is drawn as 0.04 rad.
            const double theta = s.beamAngle, phi = theta * p.magnify;
            g.setColour (steel.withAlpha (0.36f));
            drawLineTightly (g, { beamEnd (t, p.arm, theta, -1.0f), beamEnd (t, p.arm, theta, 1.0f) }, 1.0f);
            juce::Path beam;
            beam.startNewSubPath (beamEnd (t, p.arm, phi, -1.0f));
            beam.lineTo (beamEnd (t, p.arm, phi, 1.0f));
            drawGlowStroke (g, beam, accent);
            if (view.dragState().dragId == beamDrag)
                if (const auto* memory = view.findPanelMemory<Memory>())
                {
                    // The pull is added to the true angle before magnifying, so the dashed line
                    // shows where the bright beam would stand after the pluck.
                    const double psi = (theta + memory->pluckAmount) * p.magnify;
                    juce::Path preview, dashed;
                    preview.startNewSubPath (beamEnd (t, p.arm, psi, -1.0f));
                    preview.lineTo (beamEnd (t, p.arm, psi, 1.0f));
                    const float dashes[] { 4.0f, 4.0f };
                    juce::PathStrokeType (1.3f).createDashedStroke (dashed, preview, dashes, 2);
                    g.setColour (laser.withAlpha (0.74f));
                    fillPathTightly (g, dashed);
                }

            const float m = mirrorSign (s);
            for (const float k : { -1.0f, 1.0f })
            {
                const juce::Point<float> a { t.cx + t.s * k * (float) p.poleX, t.cy + t.s * k * m * (float) b.poleOffset };
                const float ra = t.s * (float) b.attractorRadius;
                const auto sphere = beamEnd (t, p.arm, theta, k);
                // Parked attractors are only outlined, without shading or an arrow, since they are
                // not in place beside the beam.
                if (s.attractorSide == 0)
                {
                    g.setColour (steel.withAlpha (0.2f));
                    drawEllipseTightly (g, centredSquare (a, ra), 1.15f);
                }
                else
                {
                    g.setGradientFill (juce::ColourGradient (shadeLight, a.x - 0.4f * ra, a.y - 0.54f * ra, shadeDark, a.x + 0.73f * ra,
                                                             a.y + 0.8f * ra, true));
                    fillEllipseTightly (g, centredSquare (a, ra));
                    g.setColour (steel.withAlpha (0.67f));
                    drawEllipseTightly (g, centredSquare (a, ra), 1.0f);
                    const auto towards = a - sphere;
                    // Scales the arrow to 14 pixels whatever the distance, so it shows the
                    // direction of the pull and not its strength. At 70 pixels the factor is 0.2.
                    // The floor of 1 avoids dividing by zero when the centres coincide.
                    const float f = 14.0f / juce::jmax (towards.getDistanceFromOrigin(), 1.0f);
                    juce::Path arrow;
                    arrow.addArrow ({ sphere, sphere + towards * f }, 1.15f, 5.0f, 5.0f);
                    g.setColour (steel.withAlpha (0.58f));
                    g.fillPath (arrow);
                }
                // Drawn to scale, but with a radius of at least 3.2 pixels so that a small test
                // mass stays visible.
                drawGlowDot (g, sphere, steel, juce::jmax (3.2f, t.s * (float) b.testRadius));
                g.setColour (accent.withAlpha (0.76f));
                // Marks the magnified end, the point that press measures its 17 pixels from.
                drawEllipseTightly (g, centredSquare (beamEnd (t, p.arm, phi, k), 6.4f), 1.1f);
            }

            // The pivot comes after the beams so that it covers their crossing.
            g.setColour (ground);
            fillEllipseTightly (g, centredSquare ({ t.cx, t.cy }, 13.0f));
            g.setColour (accent.withAlpha (0.72f));
            drawEllipseTightly (g, centredSquare ({ t.cx, t.cy }, 12.0f), 1.2f);
            g.setColour (laser);
            fillRoundedRectangleTightly (g, { t.cx - 5.5f, t.cy - 3.0f, 11.0f, 6.0f }, 2.0f);

            const juce::Rectangle<float> labels { S.getX() + 12.0f, S.getY() + 7.0f, juce::jmax (S.getWidth() - 24.0f, 0.0f),
                                                  juce::jlimit (0.0f, 14.0f, S.getHeight() - 14.0f) };
            drawFittedText (g, "Physical sphere positions", labels, steel, 9.0f, false, juce::Justification::centredLeft);
            drawFittedText (g, "Arm angle x" + magnifyText (p.magnify), labels, accent, 9.0f, true, juce::Justification::centredRight);
        }

        void paintReadouts (juce::Graphics& g, const RoomSection<Room>& room, const Layout& l)
        {
            const auto& p = room.parameters;
            const auto& s = room.state;
            // In the order of readoutCaptions. Values are scaled for their units: 0.0012 rad
            // becomes 1200 in microradians. The torque is multiplied by scaledG here, then by 1e9
            // for nanonewton metres. The micro sign is given as UTF-8 bytes and therefore needs
            // fromUTF8.
            const juce::String values[] {
                fixedNumber (s.beamAngle * 1e6, 1) + juce::String::fromUTF8 (" \xc2\xb5rad"),
                fixedNumber (Room::gravityTorque (p, p.balance, s.attractorSide, s.beamAngle) * p.balance.scaledG * 1e9, 2) + " nNm",
                periodText (s), stiffnessText (s), measuredGText (s)
            };
            const juce::Colour colours[] { accent, steel, steel, steel, laser };
            for (size_t i = 0; i < l.values.size(); ++i)
                drawFittedText (g, values[i], l.values[i], colours[i], 15.0f, true, juce::Justification::centredLeft);
        }

        void paintLever (juce::Graphics& g, const RoomSection<Room>& room, const Layout& l)
        {
            const auto& p = room.parameters;
            const float lx = l.strip.getX(), ly = l.strip.getY(), lw = l.strip.getWidth();
            const float lc = lx + lw / 2.0f, hw2 = lw / 2.0f - 14.0f;
            const double R = angleRange (room), q = Room::measure (p, room.state.beamAngle);
            // Maps a reading to the strip, with zero in the middle. angleRange is at least 1.19
            // times both the gate and the light spot, so neither goes beyond about 84 % of the
            // half width.
            const auto at = [&] (double v) { return lc + (float) (v / R) * hw2; };

            drawFittedText (g, fixedNumber (q * 1000.0, 2) + " mm", l.lever, Colours::ink, 10.0f, true, juce::Justification::centredRight);
            g.setColour (accent.withAlpha (0.91f));
            fillRoundedRectangleTightly (g, { at (p.gate) - 4.5f, ly + 15.5f, 9.0f, 19.0f }, 2.0f);
            drawGlowDot (g, { at (q), ly + 28.0f }, laser, 4.7f);

            const float side = l.leverSide.getX(), width = l.leverSide.getWidth();
            float y = ly + 13.0f;
            // The reference line pushes the gate's text down by 14 and takes 14 off its box, 35 to
            // 21, so the column ends at the strip's bottom either way.
            if (p.reveal)
            {
                drawFittedText (g, "Reference " + fixedNumber (p.balance.scaledG * 1e11, 5), { side, y, width, 14.0f }, accent, 10.0f, false,
                                juce::Justification::centredLeft);
                y += 14.0f;
            }
            drawFittedText (g, "Gate " + fixedNumber (p.gate * 1000.0, 2) + " mm", { side, y, width, p.reveal ? 21.0f : 35.0f }, Colours::caption, 10.0f,
                            false, juce::Justification::centredLeft);
        }

        void paintTwist (juce::Graphics& g, const ExperimentView& view, const RoomSection<Room>& room, const Layout& l)
        {
            const auto& s = room.state;
            const float y0 = l.y0, pl = l.pl, pw = l.pw;
            // The window covers 1.9 natural periods but at least 60 s: a period of 100 s gives 190
            // s.
            const double T = juce::jmax (60.0, 1.9 * room.parameters.balance.naturalPeriod);
            // Until T has passed, the window starts at 0 and the trace grows to the right; then it
            // scrolls. With T = 190 and a clock at 250, it runs from 60 to 250.
            const double end = juce::jmax (s.simulatedTime, T), t0 = end - T;
            const auto* memory = view.findPanelMemory<Memory>();
            double largest = 0.0;
            if (memory != nullptr)
                memory->history.forEach ([&] (const TwistSample& sample) {
                    // Only samples inside the window set the scale, so the trace grows tall again
                    // once a large swing has scrolled out.
                    if (sample.time >= t0)
                        largest = juce::jmax (largest, std::abs (sample.angle));
                });
            // The floor of 0.0012 keeps a beam nearly at rest looking flat and keeps d from being
            // zero. Above it, the largest swing reaches 23.04 / 1.1, about 21 pixels, within the
            // ground's 29 on either side of zero.
            const double d = juce::jmax (0.0012, 1.1 * largest);
            const auto at = [&] (double time, double angle) {
                // The time difference is taken in double and only then narrowed. The minus sign
                // puts positive angles above the zero line.
                return juce::Point<float> { pl + (float) ((time - t0) / T) * pw, y0 - (float) (23.04 * angle / d) };
            };

            if (s.fitValid)
            {
                // Only y is used, so the time passed in makes no difference; the equilibrium is
                // one level across the window.
                const float fy = at (t0, s.fittedEquilibrium).y;
                juce::Path line, dashed;
                line.startNewSubPath (pl, fy);
                line.lineTo (pl + pw, fy);
                const float dashes[] { 4.0f, 4.0f };
                juce::PathStrokeType (1.0f).createDashedStroke (dashed, line, dashes, 2);
                g.setColour (laser.withAlpha (0.62f));
                fillPathTightly (g, dashed);
            }

            juce::Graphics::ScopedSaveState clip (g);
            g.reduceClipRegion (l.twistGround.reduced (2.0f).getSmallestIntegerContainer());
            if (memory != nullptr)
            {
                const auto& history = memory->history;
                strokePolyline (g, history.count, [&] (int k) -> std::optional<juce::Point<float>>
                {
                    const auto& sample = history.fromOldest (k);
                    // Samples older than the window stay in the ring but yield no point.
                    if (sample.time < t0)
                        return std::nullopt;
                    return at (sample.time, sample.angle);
                }, GlowStroke { accent });
            }
            g.setColour (laser.withAlpha (0.78f));
            // The count is held to heldPoints, so a larger turningPointCount does not lead the
            // loop past that many entries.
            for (int i = 0; i < juce::jlimit (0, Room::heldPoints, s.turningPointCount); ++i)
            {
                const auto& point = s.turningPoints[(size_t) i];
                if (point.time >= t0 && point.time <= end)
                    drawEllipseTightly (g, centredSquare (at (point.time, point.angle), 3.8f), 1.1f);
            }
        }

        void paint (juce::Graphics& g, const ExperimentView& view, double)
        {
            const auto& room = section (view);
            const auto bounds = view.getLocalBounds().toFloat();
            const auto l = layoutOf (bounds);
            // The frame comes first because the rest is painted over it. It is handed drawFixed
            // for the part that does not follow the state.
            view.drawFrame (g, { frameInner, frameOuter, l.scene.getCentre(), bounds.getBottomRight(), accent.withAlpha (0.24f), 0.5f, &drawFixed });

            drawFittedText (g, statusText (room.state), l.status, laser, 9.0f, true, juce::Justification::centredRight);
            paintScene (g, view, room, l.scene, transform (bounds, room));
            paintReadouts (g, room, l);
            paintLever (g, room, l);
            paintTwist (g, view, room, l);
            drawFittedText (g, fixedNumber (room.state.simulatedTime, 1) + " s simulated", l.footer, accent, 9.5f, true, juce::Justification::centredRight);
        }
    } // namespace

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> b) noexcept
    {
        const float iw = juce::jmax (b.getWidth() - 48.0f, 0.0f);
        // The side column takes 24.5 % of the inner width, held between 142 and 185, plus the gap
        // of 16. An inner width of 700 gives 171.5 + 16 = 187.5; the scene gets the rest, or
        // nothing if the column needs it all.
        const float c = juce::jlimit (142.0f, 185.0f, 0.245f * iw) + 16.0f;
        // The 63 above holds the header. The 186 below holds the lever, the strip, the twist graph
        // and the footer, so a part added there needs more room here.
        return { b.getX() + 24.0f, b.getY() + 63.0f, iw - juce::jmin (iw, c), juce::jmax (b.getHeight() - 63.0f - 186.0f, 0.0f) };
    }

    juce::Rectangle<float> traceStrip (juce::Rectangle<float> b) noexcept
    {
        const auto scene = sceneArea (b);
        // Starts 25 below the scene so that the lever's heading fits between; press spells out the
        // same 25 and 48.
        return { scene.getX(), scene.getBottom() + 25.0f, scene.getWidth(), 48.0f };
    }

    // Centres the balance in the scene and picks the largest scale at which both directions fit,
    // so drawing and hit testing agree on where things are.
    Transform transform (juce::Rectangle<float> b, const RoomSection<TorsionRoom>& room) noexcept
    {
        const auto scene = sceneArea (b);
        const auto& p = room.parameters;
        const double hw = juce::jmax (scene.getWidth() - 40.0f, 0.0f) / 2.0f, hh = juce::jmax (scene.getHeight() - 44.0f, 0.0f) / 2.0f;
        const double across = juce::jmax (p.balance.attractorRadius + p.balance.poleOffset + 0.12, 0.52);
        // Half the length needed: the farther of the attractor's outer edge and the test sphere's
        // outer edge, plus 0.1.
        const double along = juce::jmax (p.balance.attractorRadius + p.poleX, p.balance.testRadius + p.arm) + 0.1;
        // The tighter direction decides. With hh = 200 and across = 0.52 the height allows 384.6;
        // with hw = 300 and along = 1 the length allows 300, so 300 is used. The floor of 1 keeps
        // the scale from reaching zero in a tiny panel.
        return { scene.getX() + 20.0f + (float) hw, scene.getY() + 22.0f + (float) hh, (float) juce::jmax (1.0, juce::jmin (hh / across, hw / along)) };
    }

    // The reading at either end of the optical scale. It stays at 0.009 until the gate or the
    // light spot needs more: a gate at 0.01 widens it to 0.0119.
    double angleRange (const RoomSection<TorsionRoom>& room) noexcept
    {
        const auto& p = room.parameters;
        return juce::jmax (0.009, 1.19 * std::abs (p.gate), 1.19 * std::abs (TorsionRoom::measure (p, room.state.beamAngle)));
    }

    // A period of zero or less counts as not yet measured; stiffnessText treats its own value the
    // same way.
    juce::String periodText (const TorsionRoom::State& s)
    {
        return s.calibratedPeriod > 0.0 ? fixedNumber (s.calibratedPeriod, 2) + " s" : juce::String ("Awaiting calibration");
    }

    juce::String stiffnessText (const TorsionRoom::State& s)
    {
        return s.fibreStiffness > 0.0 ? fixedNumber (s.fibreStiffness * 1e6, 2) + juce::String::fromUTF8 (" \xc2\xb5Nm/rad")
                                      : juce::String ("Awaiting period");
    }

    juce::String measuredGText (const TorsionRoom::State& s)
    {
        // A result is tested for first, so it stays on show even with the attractors parked.
        // Without one, the text names the step that is still due.
        if (s.measuredG > 0.0)
            return fixedNumber (s.measuredG * 1e11, 5);
        return s.attractorSide == 0 ? "Place attractors" : "Awaiting turning points";
    }

    juce::String statusText (const TorsionRoom::State& s)
    {
        if (s.attractorSide == 0)
            return "ATTRACTORS PARKED";
        return s.attractorSide > 0 ? "ATTRACTORS +" : "ATTRACTORS -";
    }

    juce::String magnifyText (double magnify)
    {
        // The parameter holds a float: its shortest text, not the widened double's seventeen digits.
        char text[32] {};
        // to_chars writes no terminator, so the length comes from the end pointer it returns. A
        // value of 40 gives two characters.
        const auto result = std::to_chars (text, text + sizeof text - 1, (float) magnify);
        return juce::String (text, (size_t) (result.ptr - text));
    }
} // namespace torsion_panel

// Hands the functions above to the view. The first and last drag ids span the panel's range, and
// beamDrag has to lie inside it for drag and release to see a pluck. Designated initialisers must
// keep the order in which PanelRow declares its members.
const PanelRow torsionPanel {
    .room = TorsionRoom::index,
    .paint = &torsion_panel::paint,
    .press = &torsion_panel::press,
    .firstDragId = torsion_panel::attractorDrag,
    .lastDragId = torsion_panel::gateDrag,
    .drag = &torsion_panel::drag,
    .release = &torsion_panel::release,
    .recordBeforeCopy = &torsion_panel::record,
    .tooltip = &torsion_panel::tooltip,
    .parameterIds = torsion_panel::parameterIds,
};
} // namespace kinetara
