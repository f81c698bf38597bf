/*
 * Builds the single-page control panel for StirlingRoom and appends it to panels. Five pairs of
 * faders cover temperatures, phase and charge, volumes, and speed with the gate angle. A crank
 * command and a repeat toggle follow, and then the event switches. There are no page conditions or
 * callbacks.
 */
#include "editor/ExperimentPages.h"

#include "rooms/StirlingRoom.h"

namespace kinetara
{
// The argument only picks the overload, since the body reaches its controls through the member
// stirling.
void Editor::ExperimentPages::build (StirlingControls&)
{
    using namespace panelRows;
    {
        // This has to be a reference. The bindings must attach to the member's own sliders and
        // buttons, and JUCE components cannot be copied.
        auto& st = stirling;
        // Clearance is one fraction shared by both cylinders, so its effect scales with each
        // stroke: at 0.1, a swept volume of 50 cc leaves a minimum of 5 cc and a maximum of 55 cc.
        // Turn crank sends command code 47 and stores nothing, while Repeat cycle is bound to
        // param::stirlingCycle, so the two halves of that row work differently.
        panels.push_back ({ StirlingRoom::index,
                            joined ({ faderPair (fader (st.cold, param::stirlingCold, "Cold side (K)", "Temperature held fixed in the compression cylinder and cooler."),
                                                 fader (st.hot, param::stirlingHot, "Hot side (K)",
                                                        "Temperature held fixed in the expansion cylinder and heater. Equal side temperatures give zero net cycle work.")),
                                      faderPair (fader (st.phase, param::stirlingPhase, "Phase lead (deg)",
                                                        "Set the lead of the expansion piston. Reversing the phase lead reverses the sign of the cycle work."),
                                                 fader (st.charge, param::stirlingCharge, "Mean p (kPa)",
                                                        "Set the mean absolute charge pressure. The sealed gas quantity is recomputed for the selected conditions.")),
                                      faderPair (fader (st.coldStroke, param::stirlingColdStroke, "Cold swept (cc)", "Set the volume swept by the compression piston."),
                                                 fader (st.hotStroke, param::stirlingHotStroke, "Hot swept (cc)", "Set the volume swept by the expansion piston.")),
                                      faderPair (fader (st.deadVolume, param::stirlingDeadVolume, "Regen void (cc)", "Set the constant volume occupied by gas in the regenerator."),
                                                 fader (st.clearance, param::stirlingClearance, "Clearance", "Set each minimum cylinder volume as a fraction of its swept volume.")),
                                      faderPair (fader (st.speed, param::stirlingSpeed, "Turns/s",
                                                        "Set the crank rate at 1x Global time scale. Piston speed changes the time between events."),
                                                 fader (st.gate, param::stirlingGate, "Gate (deg)", "Set the angle where an optical sensor sounds. Drag the outer marker on the flywheel.")),
                                      pairRow (26, 5, commandButton (st.turn, "Turn crank", "Turn from the current crank angle. With repeat off, it makes exactly one turn.", 47),
                                               boundToggle (st.repeat, "Repeat cycle", param::stirlingCycle,
                                                            "Keep the flywheel moving after each cycle. A MIDI note starts from its pitch-class angle, with velocity controlling the first turn.")) },
                                    eventSwitchRows (152, 157)),
                            {},
                            {} });
    }
}
} // namespace kinetara
