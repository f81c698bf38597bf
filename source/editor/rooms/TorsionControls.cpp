/*
 * Builds the three-tab panel for TorsionRoom and appends it to panels. Tab buttons are made first
 * from a list of names and tooltips, then page conditions are made for the same three pages.
 * Apparatus and optics rows carry the condition of their own page, and a combined condition places
 * the experiment commands on both of those. The event switches are added last, tied to the Cues
 * page.
 */
#include "editor/ExperimentPages.h"

#include "rooms/TorsionRoom.h"

namespace kinetara
{
// The argument picks the overload and is otherwise unused. The controls come from the member
// torsion through a reference, since the bindings have to attach to the real components.
void Editor::ExperimentPages::build (TorsionControls&)
{
    using namespace panelRows;
    {
        // Three pages; the Cues page shows the cue switches alone.
        auto& t = torsion;
        // The position in this list is the page number: Apparatus is 0, Optics 1 and Cues 2.
        // Inserting a tab shifts the ones after it, so the onPage calls below must change with it.
        auto tabButtons = pageTabButtons (TorsionRoom::index, t.tabs,
                                          { { "Apparatus", "Set sphere masses, the suspension and attractor geometry." },
                                            { "Optics", "Set the clock, mirror, movable photogate and comparison reference." },
                                            { "Cues", "Enable the nine physical cues independently." } });
        // Each condition is tested whenever the rows are filtered, not once here, so it follows
        // the tab that is current at that time.
        const auto apparatus = onPage (TorsionRoom::index, 0), optics = onPage (TorsionRoom::index, 1), cues = onPage (TorsionRoom::index, 2);
        // cues is captured by value because this lambda is used after build has returned, when a
        // reference to the local would dangle. It is true on pages 0 and 1, which saves writing
        // the command rows twice.
        const auto notCues = [cues] { return ! cues(); };
        // The tab row has no condition, so the user can leave any page. tabButtons is moved from
        // here and must not be used afterwards. Several faders go by a different name on screen:
        // poleY is shown as Gap, spring as Fibre and magnify as View gain. The four command
        // buttons take their codes from TorsionRoom, so the panel and the room share one
        // definition. The two arguments of a faderPair or pairRow may be evaluated in either
        // order, so neither control's setup should rely on its partner having been made.
        std::vector<ControlRow> rows { panelRows::pageTabs (std::move (tabButtons)).then (8),
                                       faderPair (fader (t.sourceMass, param::torsionSourceMass, "Source mass (kg)",
                                                         "Set the mass of each large lead attractor. Both test spheres feel both attractors."),
                                                  fader (t.testMass, param::torsionTestMass, "Test mass (kg)",
                                                         "Set the mass of each of the two small lead spheres. This changes the inertia as well as their attraction."))
                                           .onlyWhen (apparatus),
                                       faderPair (fader (t.arm, param::torsionArm, "Half arm (m)", "Set the distance from the torsion fibre to either small test sphere."),
                                                  fader (t.beamMass, param::torsionBeamMass, "Beam mass (kg)",
                                                         "Set the mass of the uniform beam contributing to its rotational inertia."))
                                           .onlyWhen (apparatus),
                                       faderPair (fader (t.poleX, param::torsionPoleX, "Attractor x (m)",
                                                         "Set the positive-side attractor's horizontal location. The other attractor moves symmetrically."),
                                                  fader (t.poleY, param::torsionPoleY, "Gap (m)",
                                                         "Set the lateral spacing between each large attractor and the beam. The model enforces clearance between the spheres."))
                                           .onlyWhen (apparatus),
                                       faderPair (fader (t.spring, param::torsionSpring, "Fibre (\xc2\xb5Nm/rad)",
                                                         "Set the torsion fibre stiffness. The calibration measures it independently from the free oscillation."),
                                                  fader (t.damping, param::torsionDamping, "Damping ratio",
                                                         "Set the relative viscous damping. Three successive turning points yield the decrement and equilibrium centre."))
                                           .onlyWhen (apparatus),
                                       faderPair (fader (t.inputG, param::torsionInputG, "Reference G scale",
                                                         "Scale the gravitational constant used by the experiment. Infer it from the captured turning points."),
                                                  fader (t.pluck, param::torsionPluck, "Pluck (mrad)",
                                                         "Set the initial beam displacement for calibration and the push from the release button."))
                                           .onlyWhen (apparatus),
                                       faderPair (fader (t.mirror, param::torsionMirror, "Optical path (m)", "Set the distance from the rotating mirror to the laser spot detector."),
                                                  fader (t.gate, param::torsionGate, "Gate spot (mm)",
                                                         "Place a single optical detector on the laser scale. It reports crossings in both directions independently."))
                                           .onlyWhen (optics),
                                       faderPair (fader (t.clock, param::torsionClock, "Simulated s/s",
                                                         "Set the physical time advanced per real second. The displayed periods use physical seconds."),
                                                  fader (t.magnify, param::torsionMagnify, "View gain",
                                                         "Magnify the beam's angle in the drawing. The small spheres, forces and optical reading use the true angle."))
                                           .onlyWhen (optics),
                                       buttonRow (boundToggle (t.reveal, "Reveal reference G", param::torsionReveal,
                                                               "Show the simulated constant alongside the independently inferred reading."))
                                           .onlyWhen (optics),
                                       gapRow (8).onlyWhen (notCues),
                                       pairRow (26, 5,
                                                commandButton (t.calibrate, "Calibrate fibre",
                                                               "Park both attractors and release the beam to measure its free period and decay. MIDI note 48 does the same.",
                                                               TorsionRoom::calibrateCode),
                                                commandButton (t.pluckBeam, "Pluck beam",
                                                               "Deflect the beam and release it. Other MIDI notes apply a pluck scaled by their velocity.",
                                                               TorsionRoom::releaseCode))
                                           .onlyWhen (notCues),
                                       pairRow (26, 5,
                                                commandButton (t.plus, "Attractors +", "Bring the attractors in on the positive side. MIDI note 50 does the same.",
                                                               TorsionRoom::placePlusCode),
                                                commandButton (t.minus, "Attractors -", "Mirror the attractors to reverse the measured twist. MIDI note 52 does the same.",
                                                               TorsionRoom::placeMinusCode))
                                           .onlyWhen (notCues) };
        // Both ends of the range are included: 196 to 204 gives the nine cues that the tab's
        // tooltip mentions, so the tooltip needs changing if the range does. The rows come from a
        // temporary vector that lives until the loop ends, which makes it fine to move each one
        // out.
        for (auto& cue : eventSwitchRows (196, 204))
            rows.push_back (std::move (cue).onlyWhen (cues));
        // The rows are moved into the panel, so any further row has to be added before this point.
        // The two empty slots mean that no slider here has an enabling condition and that the
        // panel has no callback. Page conditions on the rows are the only thing that varies.
        panels.push_back ({ TorsionRoom::index, std::move (rows), {}, {} });
    }
}
} // namespace kinetara
