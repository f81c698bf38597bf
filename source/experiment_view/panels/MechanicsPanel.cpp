/*
 * Lets the user play and arrange four mechanisms, pendulum keys, a trammel, a harp and coupled
 * pendulums, and paints the current one. A press looks for the nearest handle of that mechanism
 * and leaves in the drag state either a grab number, with or without a held parameter, or a held
 * detector. Each drag step reads that state and writes the parameter, moves the detector, or posts
 * a command that pulls a body. Hit tests and drawing use the same shown model and the same
 * model-to-screen mapping, so handles are found where they are drawn. A change of mechanism ends a
 * running drag, because grab numbers mean something only within their mechanism.
 */
#include "experiment_view/panels/MechanicsPanel.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/ExperimentView.h"
#include "experiment_view/panels/LaboratoryFrame.h"
#include "parameters/ParameterIds.h"
#include "ui/NumberText.h"

#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>

namespace kinetara
{
namespace mechanics_panel
{
    namespace
    {
        using Colours = ExperimentColours;
        using Room = MechanicsRoom;
        constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;

        // The order of these tables is part of the code: they are indexed by pendulum, by string
        // and by track, with no lookup by name.
        constexpr ParameterIndex keyArcIds[] { param::keyArca, param::keyArcb, param::keyArcc, param::keyArcd };
        constexpr ParameterIndex stringIds[] { param::harpStringA, param::harpStringB, param::harpStringC, param::harpStringD };
        constexpr ParameterIndex maskIds[] { param::trammelSensorsA, param::trammelSensorsB, param::trammelSensorsC };

        // The note of detector `step` of track `track`.
        ParameterIndex trammelNote (int track, int step) { return param::family::trammelNote[(size_t) (track * familyStepCount + step)]; }

        // Reads the model on show, so pointer tests match the picture the user is aiming at.
        const RoomSection<Room>& section (const ExperimentView& view) { return view.shownModel().section<Room>(); }

        juce::Point<float> screen (const ExperimentView& view, RoomPoint p)
        {
            return view.modelToScreen ({ (float) p.x, (float) p.y });
        }

        float distance (juce::Point<float> a, juce::Point<float> b) { return a.getDistanceFrom (b); }

        // Clamped because the result bounds loops that index maskIds and the room's masks.
        int tracksOf (const Room::Parameters& p) { return juce::jlimit (0, Room::trackCount, (int) p.tracks); }

        // Out-of-range numbers take the nearest end colour instead of reading past the table.
        juce::Colour ring (int i) { return Colours::ringColours[(size_t) juce::jlimit (0, 3, i)]; }

        //======================================================================
        // Pointer rules.

        // Presses on the trammel's detectors: add (double-click), remove (right) or hold one.
        bool editDetector (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto& p = section (view).parameters;
            // The right button wins over a double click, so two quick right clicks cannot add a
            // detector.
            const bool right = e.mods.isRightButtonDown();
            const bool add = e.getNumberOfClicks() == 2 && ! right;
            int bestTrack = -1, bestStep = -1;
            // The search radius in pixels. It shrinks to the nearest distance found so far, and on
            // a tie the lower track and step win.
            float best = 24.0f;
            for (int a = 0; a < tracksOf (p); ++a)
                for (int s = 0; s < Room::detectorSteps; ++s)
                {
                    // Adding may pick an empty step, while holding and removing look at set bits
                    // alone.
                    if (! add && (p.detectorMasks[(size_t) a] & (1 << s)) == 0)
                        continue;
                    // The phase is in turns, so step 4 of 16 lies a quarter turn along the track.
                    const float d = distance (e.position, screen (view, Room::trammelPoint (p, s / 16.0, a)));
                    if (d < best)
                    {
                        best = d;
                        bestTrack = a;
                        bestStep = s;
                    }
                }
            if (bestTrack < 0)
                return false;

            if (! add && ! right)
            {
                // The held arm and step are stored once the gesture is open. They mark a detector
                // drag, since grabKind plays no part in it.
                if (view.beginParameterDrag (0, maskIds[bestTrack]))
                {
                    view.dragState().heldArm = bestTrack;
                    view.dragState().heldStep = bestStep;
                }
                // Reports the press as used even if no gesture opened, so it does not fall through
                // to a slider or the pen beneath.
                return true;
            }
            int mask = (int) view.plainParameter (maskIds[bestTrack], 0.0f);
            // Changes one bit: from mask 5 (steps 0 and 2), removing step 2 gives 1 and adding
            // step 1 gives 7. Adding to a step already set changes nothing.
            mask = right ? mask & ~(1 << bestStep) : mask | (1 << bestStep);
            view.setParameters (maskIds[bestTrack], (float) mask);
            // Minus one means the step has no note of its own, so a detector put here later does
            // not inherit the removed one's note.
            if (right)
                view.setParameters (trammelNote (bestTrack, bestStep), -1.0f);
            return true;
        }

        void pressKeys (ExperimentView& view, const juce::MouseEvent& e, int& grab, std::optional<LayoutParameter>& held)
        {
            const auto& room = section (view);
            const int n = juce::jlimit (0, Room::pendulumSlots, (int) room.parameters.pendulumCount);
            if (e.mods.isRightButtonDown())
            {
                // The last pendulum is the one that can be removed, and the test for two or more
                // keeps at least one.
                if (n >= 2 && distance (e.position, screen (view, room.view.bobs[(size_t) (n - 1)])) < 16.0f)
                    view.setParameters (param::pendulumCount, (float) (n - 1));
                return;
            }
            // A double click anywhere in the model area adds a pendulum, up to four. With four
            // present it goes on to the grab search below.
            if (e.getNumberOfClicks() == 2 && n < 4)
            {
                view.setParameters (param::pendulumCount, (float) (n + 1));
                return;
            }
            float best = 24.0f;
            for (int i = 0; i < n; ++i)
            {
                const auto release = room.view.keyPoints[(size_t) i];
                const float dB = distance (e.position, screen (view, room.view.bobs[(size_t) i]));
                // The release arc has two handles, the tab at the release point and its foot at
                // the keyboard edge; the nearer one counts.
                const float dT = juce::jmin (distance (e.position, screen (view, { release.x, 2.54 })),
                                             distance (e.position, screen (view, release)));
                if (juce::jmin (dB, dT) < best)
                {
                    best = juce::jmin (dB, dT);
                    // A tie goes to the arc, and Shift takes the arc even when the bob is nearer.
                    // That helps when a bob hangs over its own tab.
                    grab = dT <= dB || e.mods.isShiftDown() ? keyArcGrab + i : firstBodyGrab + i;
                }
            }
            // Depends on the body grabs of the pendulums being numbered below keyArcGrab.
            // Otherwise a bob would index keyArcIds and open a parameter gesture.
            if (grab >= keyArcGrab)
                held = keyArcIds[grab - keyArcGrab];
        }

        void pressHarp (ExperimentView& view, const juce::MouseEvent& e, int& grab, std::optional<LayoutParameter>& held)
        {
            const auto& room = section (view);
            // The chain has two or three links; a setting below 3 counts as two. The drawing
            // applies the same test.
            const int links = room.parameters.harpLinks >= 3 ? 3 : 2;
            const auto& chain = room.view.harpChain;
            if (e.mods.isRightButtonDown())
            {
                // With three links, a right click on the last mass takes the third link away. Two
                // links are the minimum.
                if (links == 3 && distance (e.position, screen (view, chain[3])) < 16.0f)
                    view.setParameters (param::harpLinks, 2.0f);
                return;
            }
            // A double click on the end of the two-link chain hangs the third link there.
            // Elsewhere it acts as an ordinary press.
            if (e.getNumberOfClicks() == 2 && links == 2 && distance (e.position, screen (view, chain[2])) < 22.0f)
            {
                view.setParameters (param::harpLinks, 3.0f);
                return;
            }
            // Strings and masses share one search radius. Strings are tried first, so a mass must
            // be strictly nearer to win.
            float best = 22.0f;
            for (int i = 0; i < 4; ++i)
                if (const float d = distance (e.position, screen (view, room.view.stringFeet[(size_t) i])); d < best)
                {
                    best = d;
                    grab = stringGrab;
                    held = stringIds[i];
                }
            // Starts at 1 because chain[0] is the fixed pivot, and stops at the links in use.
            for (int k = 1; k <= links; ++k)
                if (const float d = distance (e.position, screen (view, chain[(size_t) k])); d < best)
                {
                    best = d;
                    grab = stringGrab + k;
                    // Drops a string found earlier. Left in place, it would make press open that
                    // string's parameter instead of pulling the mass.
                    held.reset();
                }
        }

        void pressTrammel (ExperimentView& view, const juce::MouseEvent& e, int& grab, std::optional<LayoutParameter>& held)
        {
            // Detectors come first, so one lying over the pen or a slider takes the press. A right
            // click that finds no detector does nothing.
            if (editDetector (view, e) || e.mods.isRightButtonDown())
                return;
            const auto& room = section (view);
            // The arm's tip can be pulled in mode 2, although the arm is drawn in other non-zero
            // modes as well. It is tested ahead of the pen and sliders, within a smaller radius.
            if (room.parameters.armMode == 2 && distance (e.position, screen (view, room.view.armTip)) < 13.0f)
            {
                grab = firstMassGrab + 3;
                return;
            }
            // The order decides ties and fixes the grab numbers: the pen is 7, the sliders are 8
            // and 9, and the sensor has a number of its own.
            const RoomPoint points[] { room.view.tracer, room.view.sliderA, room.view.sliderB, room.view.sensor };
            float best = 23.0f;
            for (int i = 0; i < 4; ++i)
                if (const float d = distance (e.position, screen (view, points[i])); d < best)
                {
                    best = d;
                    grab = i < 3 ? 7 + i : sensorGrab;
                }
            // The sensor is a parameter, not a body, so press must open a gesture for it.
            if (grab == sensorGrab)
                held = param::trammelSensor;
        }

        void pressCoupled (ExperimentView& view, const juce::MouseEvent& e, int& grab)
        {
            if (e.mods.isRightButtonDown())
                return;
            const auto& bobs = section (view).view.bobs;
            const float d1 = distance (e.position, screen (view, bobs[0]));
            const float d2 = distance (e.position, screen (view, bobs[1]));
            // The nearer bob within 30 pixels is taken: 3 for the first, 4 for the second, and 4
            // at equal distances. No parameter is involved, so there is no held argument.
            if (juce::jmin (d1, d2) < 30.0f)
                grab = d2 > d1 ? 3 : 4;
        }

        // Declared ahead because press ends with a first drag step.
        void drag (ExperimentView& view, const juce::MouseEvent& e);

        void press (ExperimentView& view, const juce::MouseEvent& e)
        {
            if (! (e.mods.isLeftButtonDown() || e.mods.isRightButtonDown()))
                return;
            // The 4 extra pixels let a handle on the border of the model area still be pressed.
            if (! view.getModelArea().expanded (4.0f).contains (e.position))
                return;

            // Stays negative when nothing was hit, which the tail takes as no grab. A held
            // detector leaves it negative too, since editDetector has already opened its own drag.
            int grab = -1;
            std::optional<LayoutParameter> held;
            switch (section (view).parameters.mechanism)
            {
                case Room::coupled:  pressCoupled (view, e, grab); break;
                case Room::trammel:  pressTrammel (view, e, grab, held); break;
                case Room::harp:     pressHarp (view, e, grab, held); break;
                default:             pressKeys (view, e, grab, held); break;
            }

            // Common tail: held parameters open their gestures; bodies jump to the pointer.
            if (held.has_value())
            {
                // If the gesture does not open, the grab is not stored either, so later movement
                // cannot write to a parameter that is not held.
                if (! view.beginParameterDrag (0, *held))
                    return;
            }
            else if (grab < firstBodyGrab)
                return;
            else
                view.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
            // Must come before the call below, because drag reads the grab back from the state.
            view.dragState().grabKind = grab;
            // A pressed body goes to the pointer at once. A held parameter waits for movement, so
            // merely clicking a tab or string does not shift it.
            if (isBodyGrab (grab))
                drag (view, e);
        }

        void moveDetector (ExperimentView& view, juce::Point<float> p)
        {
            auto& state = view.dragState();
            auto* held = state.heldParameters[0];
            // Slot 0 holds the track's mask while a detector is dragged; without it there is
            // nothing to write to.
            if (held == nullptr)
                return;
            const auto& parameters = section (view).parameters;
            const int arm = state.heldArm;
            const int target = detectorStepAt (parameters, arm, p);
            const int mask = (int) held->convertFrom0to1 (held->getValue());
            // Covers two cases: the pointer is still at the detector's own step, whose bit is set,
            // or the target is taken by another detector. The held one then stays put, and two
            // detectors do not merge.
            if ((mask & (1 << target)) != 0)
                return;
            const auto from = trammelNote (arm, state.heldStep), to = trammelNote (arm, target);
            // The note travels with the detector: it is copied to the new step before the old step
            // is cleared below.
            view.setParameters (to, view.plainParameter (from, -1.0f));
            // Clears the old bit and sets the new one in a single write: mask 5 with step 2 held
            // and a target of 3 becomes 9, which is steps 0 and 3.
            view.writeHeld (0, (float) ((mask & ~(1 << state.heldStep)) | (1 << target)));
            view.setParameters (from, -1.0f);
            // Without this the next move would clear a bit that is already gone and leave a copy
            // behind at each step passed.
            state.heldStep = target;
        }

        void drag (ExperimentView& view, const juce::MouseEvent& e)
        {
            const auto p = view.screenToModel (e.position);
            // A held arm is tested first, because a detector drag stores no grab number. Arcs and
            // strings snap to the nearest key's centre, the sensor turns freely, and bodies send
            // their position as a room command.
            const auto& state = view.dragState();
            const auto& parameters = section (view).parameters;
            const int grab = state.grabKind;
            if (state.heldArm >= 0)
                moveDetector (view, p);
            else if (grab >= keyArcGrab && grab < keyArcGrab + 4)
                view.writeHeld (0, keyArcFor (parameters, grab - keyArcGrab, p.x));
            else if (grab == sensorGrab)
            {
                // Dividing by the half axes turns the ellipse into a circle, so the angle is the
                // trammel's own phase rather than the angle seen on screen.
                const float turn = std::atan2 (p.y / parameters.trammelB, p.x / parameters.trammelA) / twoPi;
                // atan2 gives -0.5 to 0.5 turns, and taking off the floor wraps it into 0 to 1: a
                // pointer straight above the centre gives -0.25, which becomes 0.75.
                view.writeHeld (0, turn - std::floor (turn));
            }
            else if (grab == stringGrab)
                view.writeHeld (0, (float) (Room::keyCentre (Room::keyForPosition (p.x)) / Room::stringSpacing));
            else if (isBodyGrab (grab))
                view.postRoomCommand (commandOfGrab (grab), p);
        }

        void wheel (ExperimentView& view, const juce::MouseEvent& e, int step)
        {
            const auto& p = section (view).parameters;
            // Notes belong to the trammel's detectors, so the wheel does nothing elsewhere or
            // without a track.
            if (p.mechanism != Room::trammel || tracksOf (p) < 1)
                return;
            int bestTrack = -1, bestStep = -1;
            // A tighter radius than for a press, 15 pixels against 24, so scrolling needs the
            // pointer close to the detector it tunes.
            float best = 15.0f;
            for (int a = 0; a < tracksOf (p); ++a)
                for (int s = 0; s < Room::detectorSteps; ++s)
                    if ((p.detectorMasks[(size_t) a] & (1 << s)) != 0)
                        if (const float d = distance (e.position, screen (view, Room::trammelPoint (p, s / 16.0, a))); d < best)
                        {
                            best = d;
                            bestTrack = a;
                            bestStep = s;
                        }
            if (bestTrack < 0)
                return;
            const auto id = trammelNote (bestTrack, bestStep);
            if (e.mods.isCtrlDown())
            {
                // Ctrl and the wheel, in either direction, drop the step's own note and leave the
                // detector in place.
                view.setParameters (id, -1.0f);
                return;
            }
            // Minus one here means no own note; tunedDetectorNote then starts from the note in the
            // shown model or from a default built on the root.
            const int raw = (int) view.plainParameter (id, -1.0f);
            const int root = (int) view.plainParameter (param::root, 0.0f);
            view.setParameters (id, (float) tunedDetectorNote (raw, p.detectorNotes[(size_t) (bestTrack * 16 + bestStep)], root,
                                                                                bestTrack, bestStep, step));
        }

        // No drag survives a change of mechanism.
        void recordBeforeCopy (ExperimentView& view, const LabModel& incoming)
        {
            // Compares the incoming model with the one still on show, so it has to run before the
            // copy. Afterwards the two would be equal and a drag would go on with another
            // mechanism's grab number.
            if (incoming.section<Room>().parameters.mechanism != section (view).parameters.mechanism)
                view.endInteraction();
        }

        const char* tooltip (const LabModel& model)
        {
            // The coupled pendulums alone have a tooltip; the other mechanisms return null.
            return model.section<Room>().parameters.mechanism == Room::coupled
                       ? "Pull either bob sideways and release. The spring transfers energy between the pendulums."
                       : nullptr;
        }

        //======================================================================
        // Drawing.

        void line (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Colour colour, float width)
        {
            g.setColour (colour);
            drawLineTightly (g, { a, b }, width);
        }

        void dot (juce::Graphics& g, juce::Point<float> centre, juce::Colour colour, float diameter)
        {
            g.setColour (colour);
            // Callers give a diameter, while centredSquare takes half a side.
            fillEllipseTightly (g, centredSquare (centre, diameter / 2.0f));
        }

        void roundedBox (juce::Graphics& g, juce::Point<float> centre, float w, float h, float corner, juce::Colour fill)
        {
            g.setColour (fill);
            fillRoundedRectangleTightly (g, juce::Rectangle<float> (w, h).withCentre (centre), corner);
        }

        void drawKeyboard (juce::Graphics& g, const ExperimentView& view)
        {
            const auto from = view.modelToScreen ({ -4.52f, 2.62f }), to = view.modelToScreen ({ 4.52f, 3.11f });
            g.setColour (juce::Colour (0xff110e12));
            fillRoundedRectangleTightly (g, juce::Rectangle<float> (from, to), 4.0f);
            // Two octaves, MIDI notes 60 to 83, which makes 24 keys.
            for (int note = 60; note <= 83; ++note)
            {
                // The pitch class decides the colour: note 66 leaves 6 and is black, note 67
                // leaves 7 and is white.
                const int pc = note % 12;
                const bool black = pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
                const float x = (float) Room::keyCentre (note);
                const float h = black ? 0.27f : 0.41f;
                g.setColour (juce::Colour (black ? 0xff3a3037 : 0xffcfb89a));
                // Black and white keys share a width of 0.352 model units and the same upper edge;
                // they differ in length.
                fillRoundedRectangleTightly (g, juce::Rectangle<float> (view.modelToScreen ({ x - 0.176f, 2.64f }), view.modelToScreen ({ x + 0.176f, 2.64f + h })), 1.5f);
            }
        }

        void drawKeys (juce::Graphics& g, const ExperimentView& view, float s)
        {
            const auto& room = section (view);
            // The rail the pendulums hang from. It is drawn first so that pivots and rods lie over
            // it.
            line (g, view.modelToScreen ({ -4.28f, -1.85f }), view.modelToScreen ({ 4.28f, -1.85f }), Colours::gold.withAlpha (0.37f), 2.8f);
            drawKeyboard (g, view);
            const int n = juce::jlimit (0, Room::pendulumSlots, (int) room.parameters.pendulumCount);
            for (int i = 0; i < n; ++i)
            {
                const auto k = ring (i);
                const auto pivot = screen (view, room.view.pivots[(size_t) i]);
                // The pendulum's length in pixels: keyScale turns it into model units and s gives
                // pixels per unit.
                const float r = (float) (Room::keyScale * Room::pendulumLength (room.parameters, i)) * s;
                juce::Path arc;
                // JUCE measures these angles clockwise from the top, so pi points straight down.
                // The arc reaches 1.34 radians, about 77 degrees, to both sides of it.
                arc.addCentredArc (pivot.x, pivot.y, r, r, 0.0f, 1.8015927f, 4.4815927f, true);
                g.setColour (k.withAlpha (0.19f));
                strokePathTightly (g, arc, juce::PathStrokeType (1.0f));

                const auto bob = screen (view, room.view.bobs[(size_t) i]);
                line (g, pivot, bob, k.withAlpha (0.76f), 1.45f);
                dot (g, pivot, k, 8.4f);

                const auto tab = screen (view, room.view.keyPoints[(size_t) i]);
                const auto tabBox = juce::Rectangle<float> (37.0f, 16.0f).withCentre (tab);
                g.setColour (k.withAlpha (0.27f));
                fillRoundedRectangleTightly (g, tabBox, 3.0f);
                g.setColour (k);
                g.drawRoundedRectangle (tabBox, 3.0f, 1.15f);
                // The foot shares the tab's x and sits at the height 2.54 that pressKeys tests.
                // Both heights must change together, or the visible foot would no longer be where
                // it can be grabbed.
                const auto foot = view.modelToScreen ({ (float) room.view.keyPoints[(size_t) i].x, 2.54f });
                line (g, tab, { tab.x, foot.y }, k.withAlpha (0.29f), 1.0f);
                roundedBox (g, { tab.x, foot.y }, 15.0f, 8.0f, 2.5f, k);
                // Drawn after the tab, so the bob stays visible when the two overlap.
                drawGlowDot (g, bob, k, 8.2f);
            }
        }

        void drawTrammel (juce::Graphics& g, const ExperimentView& view, float s)
        {
            const auto& room = section (view);
            const auto& p = room.parameters;
            const auto centre = view.modelToScreen ({ 0.0f, 0.0f });

            juce::Path ellipse;
            // The size of the first square does not matter; it provides the centre, and the resize
            // sets the full axes in pixels.
            ellipse.addEllipse (centredSquare (centre, 1.0f).withSizeKeepingCentre (2.0f * p.trammelA * s, 2.0f * p.trammelB * s));
            drawGlowStroke (g, ellipse, Colours::gold);

            // Starts at 1 because the ellipse above stands for the first track. The others are
            // drawn as circles whose radius is the x of their point at phase 0.
            for (int i = 1; i < tracksOf (p); ++i)
            {
                const float r = (float) Room::trammelPoint (p, 0.0, i).x * s;
                g.setColour (ring (i).withAlpha (0.45f));
                drawEllipseTightly (g, centredSquare (centre, r), 1.2f);
                drawGlowDot (g, screen (view, Room::trammelPoint (p, room.view.trammelPhase, i)), ring (i), 4.0f);
            }

            // The two crossing slots, each a broad dark groove with a thin bright line over it.
            // They go under the rod and sliders.
            for (const auto& [a, b] : { std::pair { juce::Point { -4.4f, 0.0f }, juce::Point { 4.4f, 0.0f } },
                                         std::pair { juce::Point { 0.0f, -2.8f }, juce::Point { 0.0f, 2.8f } } })
            {
                line (g, view.modelToScreen (a), view.modelToScreen (b), juce::Colour (0xff18252c), 10.0f);
                line (g, view.modelToScreen (a), view.modelToScreen (b), Colours::teal.withAlpha (0.56f), 1.15f);
            }

            const auto sliderA = screen (view, room.view.sliderA), sliderB = screen (view, room.view.sliderB);
            const auto pen = screen (view, room.view.tracer);
            // Two lines from slider A, to slider B and to the pen. In a trammel the three points
            // lie on one line, so together these cover the whole rod whichever end the pen is on.
            line (g, sliderA, sliderB, Colours::gold.withAlpha (0.9f), 3.2f);
            line (g, sliderA, pen, Colours::gold.withAlpha (0.9f), 3.2f);
            // Slider A is wide and slider B is tall, each lying along its slot.
            for (const auto& [at, w, h] : { std::tuple { sliderA, 26.0f, 14.0f }, std::tuple { sliderB, 14.0f, 26.0f } })
            {
                const auto block = juce::Rectangle<float> (w, h).withCentre (at);
                g.setColour (juce::Colour (0xff30494d));
                fillRoundedRectangleTightly (g, block, 4.0f);
                g.setColour (Colours::teal);
                g.drawRoundedRectangle (block, 4.0f, 1.0f);
                dot (g, at, Colours::teal, 5.0f);
            }
            drawGlowDot (g, pen, Colours::gold, 6.8f);

            const auto sensor = screen (view, room.view.sensor);
            g.setColour (Colours::violet);
            drawEllipseTightly (g, centredSquare (sensor, 10.0f), 1.7f);
            dot (g, sensor, Colours::violet, 4.4f);

            for (int a = 0; a < tracksOf (p); ++a)
                for (int st = 0; st < Room::detectorSteps; ++st)
                {
                    // A clear bit means no detector at this step, whatever note is stored for it.
                    if ((p.detectorMasks[(size_t) a] & (1 << st)) == 0)
                        continue;
                    const auto at = screen (view, Room::trammelPoint (p, st / 16.0, a));
                    g.setColour (Colours::violet);
                    drawEllipseTightly (g, centredSquare (at, 6.4f), 1.3f);
                    dot (g, at, Colours::violet, 4.6f);
                    // Codes are the MIDI note plus one, so 0 can mean no note: code 61 is note 60,
                    // and code 0 leaves the ring without a label.
                    const int code = p.detectorNotes[(size_t) (a * Room::detectorSteps + st)];
                    if (code > 0)
                        drawFittedText (g, midiNoteName (code - 1), { at.x - 16.0f, at.y - 20.5f, 32.0f, 15.0f }, Colours::caption, 10.0f, true,
                                        juce::Justification::centred);
                }

            // Mode 0 has no arm. It starts at the pen, so it is drawn last and lies over the rod's
            // end.
            if (p.armMode != 0)
            {
                const auto tip = screen (view, room.view.armTip);
                line (g, pen, tip, Colours::teal.withAlpha (0.88f), 2.1f);
                drawGlowDot (g, tip, Colours::teal, 5.6f);
            }
        }

        void drawHarp (juce::Graphics& g, const ExperimentView& view)
        {
            const auto& room = section (view);
            drawKeyboard (g, view);
            for (int i = 0; i < 4; ++i)
            {
                const auto k = ring (i).withAlpha (0.44f);
                const auto foot = screen (view, room.view.stringFeet[(size_t) i]);
                // Takes its x from the foot, so strings stand upright and moving a foot moves the
                // whole string.
                const auto top = view.modelToScreen ({ (float) room.view.stringFeet[(size_t) i].x, (float) Room::stringTop });
                line (g, foot, top, k, 1.6f);
                roundedBox (g, foot, 18.0f, 11.0f, 3.0f, k);
            }
            const auto& chain = room.view.harpChain;
            const auto pivot = screen (view, chain[0]), first = screen (view, chain[1]), second = screen (view, chain[2]);
            // Rods come before the dots, which then cover the joints.
            line (g, pivot, first, Colours::gold.withAlpha (0.78f), 2.0f);
            line (g, first, second, Colours::gold.withAlpha (0.78f), 2.0f);
            drawGlowDot (g, pivot, Colours::gold, 3.6f);
            drawGlowDot (g, first, Colours::gold, 8.0f);
            drawGlowDot (g, second, Colours::teal, 9.0f);
            // chain[3] is used with three links alone, the same rule pressHarp follows.
            if (room.parameters.harpLinks >= 3)
            {
                const auto third = screen (view, chain[3]);
                line (g, second, third, Colours::violet.withAlpha (0.83f), 1.7f);
                drawGlowDot (g, third, Colours::violet, 7.0f);
            }
        }

        void drawModes (juce::Graphics& g, const ExperimentView& view)
        {
            const auto& room = section (view);
            const auto& p = room.parameters;
            const auto area = view.getModelArea();
            const auto pivot0 = screen (view, room.view.pivots[0]), pivot1 = screen (view, room.view.pivots[1]);
            // The rail overhangs both pivots by 38 pixels at any size of the view.
            line (g, pivot0 - juce::Point { 38.0f, 0.0f }, pivot1 + juce::Point { 38.0f, 0.0f }, Colours::gold.withAlpha (0.53f), 2.4f);

            std::array<juce::Point<float>, 2> bobs;
            for (int i = 0; i < 2; ++i)
            {
                const auto k = ring (i);
                const auto& pivotModel = room.view.pivots[(size_t) i];
                const auto pivot = screen (view, pivotModel);
                bobs[(size_t) i] = screen (view, room.view.bobs[(size_t) i]);
                // A thin upright line down to where the bob hangs at rest, so the swing can be
                // read against it.
                line (g, pivot, screen (view, { pivotModel.x, pivotModel.y + Room::coupledScale * (double) p.length }), k.withAlpha (0.33f), 0.7f);
                line (g, pivot, bobs[(size_t) i], k.withAlpha (0.8f), 2.3f);
                dot (g, pivot, k, 9.0f);
                drawGlowDot (g, bobs[(size_t) i], k, 10.0f);
            }

            // No spring without coupling. The distance test also keeps the division below away
            // from zero when the bobs meet.
            if (p.coupling > 0.0f && bobs[0].getDistanceFrom (bobs[1]) > 1.0f)
            {
                const auto along = bobs[1] - bobs[0];
                // The line between the bobs turned by a quarter turn and scaled to length 1, so
                // the zigzag stays 6 pixels to either side however far the spring stretches.
                const auto normal = juce::Point { -along.y, along.x } / along.getDistanceFromOrigin();
                juce::Path spring;
                spring.startNewSubPath (bobs[0]);
                // The points sit at 1/28 to 27/28 of the way on alternating sides, and the two
                // ends lie on the bobs themselves.
                for (int i = 1; i <= 27; ++i)
                    spring.lineTo (bobs[0] + along * ((float) i / 28.0f) + normal * (i % 2 == 1 ? 6.0f : -6.0f));
                spring.lineTo (bobs[1]);
                drawGlowStroke (g, spring, Colours::violet);
            }

            // The band takes the bottom 48 pixels, or the whole area if that is lower.
            const float bandHeight = juce::jmin (area.getHeight(), 48.0f);
            const float top = area.getBottom() - bandHeight;
            const juce::Rectangle<float> textLine { area.getX() + 66.0f, top + 1.0f, juce::jmax (0.0f, area.getWidth() - 132.0f),
                                                    juce::jmin (15.0f, bandHeight - 2.0f) };
            drawFittedText (g, "SMALL-ANGLE MODES", textLine, Colours::caption, 9.0f, true, juce::Justification::centredLeft);
            const auto modes = Room::coupledModeFrequencies (p);
            // Angular frequency to hertz: a mode of 6.283 radians per second prints as 1.000 Hz.
            const double hz = 1.0 / (2.0 * std::numbers::pi);
            drawFittedText (g, "In phase " + fixedNumber (modes.x * hz, 3) + " Hz  /  Anti-phase " + fixedNumber (modes.y * hz, 3) + " Hz",
                            textLine, Colours::ink, 10.0f, false, juce::Justification::centredRight);

            const float restTop = textLine.getBottom();
            const float rest = juce::jmax (0.0f, area.getBottom() - restTop);
            const float textHeight = juce::jmin (rest, 17.0f);
            // The bar gets what the two lines of text leave: in a full band of 48 pixels, 16 go to
            // the upper line, 17 to the lower one and 15 to the bar.
            const juce::Rectangle<float> bar { textLine.getX(), restTop, textLine.getWidth(), rest - textHeight };
            g.setColour (Colours::caption.withAlpha (0.12f));
            fillRoundedRectangleTightly (g, bar, 3.0f);
            const float left = room.view.leftEnergy, right = room.view.rightEnergy, spring = room.view.springEnergy;
            const float total = left + right + spring;
            // With the pendulums at rest the total is near zero and the shares have no meaning, so
            // the empty bar stays.
            if (total > 1e-4f)
            {
                const float wb = bar.getWidth();
                // Shares of the bar's width: energies of 1 left, 1 in the spring and 2 right split
                // 400 pixels into 100, 100 and 200. The right part takes the remainder, so
                // rounding leaves no gap at the end.
                const float wl = juce::jmin (wb, wb * left / total);
                const float ws = juce::jmin (wb - wl, wb * spring / total);
                g.setColour (ring (0).withAlpha (0.83f));
                g.fillRect (bar.withWidth (wl));
                g.setColour (Colours::violet.withAlpha (0.83f));
                g.fillRect (bar.withX (bar.getX() + wl).withWidth (ws));
                g.setColour (ring (1).withAlpha (0.83f));
                g.fillRect (bar.withX (bar.getX() + wl + ws).withWidth (wb - wl - ws));
            }
            const juce::Rectangle<float> texts { bar.getX(), bar.getBottom(), bar.getWidth(), textHeight };
            drawFittedText (g, "LEFT  " + fixedNumber (left, 2), texts, ring (0), 11.0f, false, juce::Justification::centredLeft);
            drawFittedText (g, "SPRING  " + fixedNumber (spring, 2) + " J/kg", texts, Colours::violet, 11.0f, false, juce::Justification::centred);
            drawFittedText (g, "RIGHT  " + fixedNumber (right, 2), texts, ring (1), 11.0f, false, juce::Justification::centredRight);
        }

        const char* modeName (int mechanism)
        {
            // The default case catches unknown numbers as pendulum keys, as press and paintScene
            // do, so name, picture and handles agree.
            switch (mechanism)
            {
                case Room::trammel: return "Archimedes trammel";
                case Room::coupled: return "Coupled pendulums";
                case Room::harp:    return "Double pendulum harp";
                default:            return "Pendulum keys";
            }
        }

        const char* formula (int mechanism)
        {
            switch (mechanism)
            {
                case Room::trammel: return "x = a cos \xce\xb8   \xc2\xb7   y = b sin \xce\xb8";
                case Room::coupled: return "E = K\xe2\x82\x81 + U\xe2\x82\x81 + K\xe2\x82\x82 + U\xe2\x82\x82 + U spring";
                case Room::harp:    return "Coupled gravitational motion";
                default:            return "\xce\xb8\xe2\x80\xb3 = \xe2\x88\x92(g / L) sin \xce\xb8";
            }
        }

        const char* hint (int mechanism)
        {
            // Kept in step with the press functions: what a line promises here must be a gesture
            // they handle.
            switch (mechanism)
            {
                case Room::trammel: return "Double-click to add a detector  /  Scroll to tune  /  Right-click to remove";
                case Room::coupled: return "Drag and release either bob   /   MIDI excites the left or right pendulum";
                case Room::harp:    return "Drag a mass to release the links  \xc2\xb7  Move the strings across the piano";
                default:            return "Drag and release a bob  \xc2\xb7  Drag key tabs across the piano";
            }
        }
    } // namespace

    float keyArcFor (const Room::Parameters& p, int pendulum, float modelX) noexcept
    {
        // In model units, the same units as modelX and the pivot.
        const double length = Room::pendulumLength (p, pendulum) * Room::keyScale;
        const double centre = Room::keyCentre (Room::keyForPosition (modelX));
        // Inverts x = pivot + length * sin(angle). With a length of 2, a key 1 unit right of the
        // pivot gives asin(0.5), about 0.524 radians. A key beyond reach is held at 0.99, about 82
        // degrees, which also keeps asin within its domain.
        return (float) std::asin (juce::jlimit (-0.99, 0.99, (centre - Room::keyPivot (pendulum).x) / length));
    }

    int detectorStepAt (const Room::Parameters& p, int track, juce::Point<float> model) noexcept
    {
        // The track's half axes, read from its points at phase 0 and at a quarter turn, so circles
        // and the ellipse need no separate case.
        const double a = Room::trammelPoint (p, 0.0, track).x;
        const double b = Room::trammelPoint (p, 0.25, track).y;
        // Just the direction from the centre counts, so a detector follows a pointer that strays
        // off its track.
        const double turns = std::atan2 (model.y / b, model.x / a) / (2.0 * std::numbers::pi);
        const int step = (int) std::nearbyint (turns * 16.0);
        // Brings negative steps into 0 to 15: a quarter turn backwards is -4 and becomes 12. A
        // plain remainder would stay negative and be shifted by as a bit number.
        return ((step % 16) + 16) % 16;
    }

    int tunedDetectorNote (int rawNote, int storedCode, int root, int track, int step, int wheelStep) noexcept
    {
        int note = rawNote;
        // Without an own note, tuning starts from the stored code less one, or from a default that
        // differs by track and step: root 0, track 1 and step 2 give 57 + 0 + 4 + 2 = 63, and one
        // wheel step up gives 64.
        if (note < 0)
            note = storedCode > 0 ? storedCode - 1 : 57 + root + 4 * track + step;
        // Kept within MIDI's 0 to 127, so scrolling down stops at 0 and cannot reach -1, which
        // would mean no own note.
        return juce::jlimit (0, 127, note + wheelStep);
    }

    void paintScene (juce::Graphics& g, const ExperimentView& view)
    {
        // The area is ten model units wide, so an area of 800 pixels gives 80 pixels per unit.
        // Lengths use this factor, while points go through modelToScreen.
        const float s = view.getModelArea().getWidth() / 10.0f;
        switch (section (view).parameters.mechanism)
        {
            case Room::trammel: drawTrammel (g, view, s); break;
            case Room::harp:    drawHarp (g, view); break;
            case Room::coupled: drawModes (g, view); break;
            default:            drawKeys (g, view, s); break;
        }
    }

    // The frame rooms 0-2 share, in room 2's colours, around the scene.
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs)
    {
        const int mechanism = section (view).parameters.mechanism;
        // Formula and hint hold UTF-8 bytes and need fromUTF8; the names are plain ASCII. The
        // lambda captures nothing and drops the time, as the scene depends on the shown model
        // alone.
        laboratory_frame::paint (g, view, nowMs,
                                 { "KINEMATICS", modeName (mechanism), juce::String::fromUTF8 (formula (mechanism)),
                                   juce::String::fromUTF8 (hint (mechanism)) },
                                 [] (juce::Graphics& scene, const ExperimentView& v, double) { paintScene (scene, v); });
    }
} // namespace mechanics_panel

namespace
{
    // The parameters this panel reads or writes. The detector notes appear by their first name,
    // and the root is read but not written, for the default of an untuned detector.
    constexpr const char* mechanicsIds[] {
        "pendulumCount", "harpLinks", "keyArca", "keyArcb", "keyArcc", "keyArcd", "harpStringA", "harpStringB", "harpStringC",
        "harpStringD", "trammelSensor", "trammelSensorsA", "trammelSensorsB", "trammelSensorsC", "trammelNote0_0", "root",
    };
}

// There is no release entry: bodies and parameters are updated during the drag itself, so this
// panel has nothing left to send at the end.
const PanelRow mechanicsPanel {
    .room = MechanicsRoom::index,
    .paint = &mechanics_panel::paint,
    .press = &mechanics_panel::press,
    .drag = &mechanics_panel::drag,
    .wheel = &mechanics_panel::wheel,
    .recordBeforeCopy = &mechanics_panel::recordBeforeCopy,
    .tooltip = &mechanics_panel::tooltip,
    .parameterIds = mechanicsIds,
};
} // namespace kinetara
