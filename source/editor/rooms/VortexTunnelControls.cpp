/*
 * Lays out the control panel for the flow tunnel experiment. Building adds one entry to the shared
 * panel list: the room's index, then the room's own rows joined with its event switch rows.
 * Faders, the chooser and the toggle are tied to parameters as they are created, while the two
 * gust buttons are commands with no parameter behind them.
 */
#include "editor/ExperimentPages.h"

#include "rooms/VortexTunnelRoom.h"

namespace kinetara
{
// The argument is unnamed because its type alone selects the overload; the widgets come from the
// vortexTunnel member.
void Editor::ExperimentPages::build (VortexTunnelControls&)
{
    using namespace panelRows;
    {
        // A reference, so the rows bind the page's own widgets and not copies of them.
        auto& flow = vortexTunnel;
        // The two trailing empty braces mean that nothing here is enabled or disabled by the state
        // of another control. Limits quoted in the tooltips, such as 950 steps per second, are
        // plain text: if the cap in the audio code changes, the wording has to be changed by hand.
        panels.push_back ({ VortexTunnelRoom::index,
                            joined ({ chooserRow (withTooltip (chooser (flow.view, param::flowView, "Tunnel field"),
                                                               "View signed vorticity or local flow speed at each lattice point.")),
                                      faderPair (fader (flow.reynolds, param::flowReynolds, "Reynolds Re",
                                                        "Adjust viscosity while holding inlet speed fixed. Lower Reynolds numbers dissipate disturbances faster."),
                                                 fader (flow.diameter, param::flowDiameter, "Diameter",
                                                        "Set the cylinder diameter in grid cells. Changing its shape reinitializes the flow.")),
                                      faderPair (fader (flow.rate, param::flowRate, "Steps/s",
                                                        "Set the number of lattice steps per second at 1x. The audio thread caps the tunnel at 950 steps per second."),
                                                 fader (flow.lift, param::flowLift, "Lift threshold",
                                                        "Play each signed lift event after its coefficient crosses this magnitude, alternating positive and negative.")),
                                      faderPair (fader (flow.probeLevel, param::flowProbeLevel, "Probe threshold",
                                                        "The probes ring when normalized vorticity exceeds this magnitude. Drag A and B to move your measurements."),
                                                 fader (flow.pulse, param::flowPulse, "Gust strength", "Set the transverse velocity pulse from a click or MIDI note.")),
                                      faderPair (fader (flow.x, param::flowX, "Cylinder X", "Slide the obstacle along the tunnel. This reinitializes the wake."),
                                                 fader (flow.y, param::flowY, "Cylinder Y", "Move the obstacle toward either wall. This reinitializes the wake.")),
                                      pairRow (26, 5, commandButton (flow.gustUp, "Gust up", "Push a small patch of fluid upward behind the cylinder.", 45),
                                               commandButton (flow.gustDown, "Gust down", "Push a small patch of fluid downward behind the cylinder.", 46)),
                                      buttonRow (boundToggle (flow.vectors, "Velocity vectors", param::flowVectors, "Overlay arrows from the computed local velocities.")) },
                                    eventSwitchRows (147, 151)),
                            {},
                            {} });
    }
}
} // namespace kinetara
