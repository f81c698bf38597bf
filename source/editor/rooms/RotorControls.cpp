/*
 * Builds the single-page control panel for RotorRoom and appends it to panels. The launch settings
 * come first, then the gate angle, the release command and two display toggles, with the event
 * switches joined on behind. No row has a page condition and the panel registers no slider
 * conditions or callback, so nothing here changes the layout after it is built.
 */
#include "editor/ExperimentPages.h"

#include "rooms/RotorRoom.h"

namespace kinetara
{
// The argument has no name because its type alone picks the overload. The faders and buttons used
// are members of rotor, and they must outlive the panel that refers to them.
void Editor::ExperimentPages::build (RotorControls&)
{
    using namespace panelRows;
    // The two inertia faders describe the moments relative to I1, which keeps them in order. With
    // I2 / I1 at 1.5 and I3 - I2 at 0.3, I3 is 1.8 times I1. A rigid body also needs I3 to be no
    // more than I1 + I2, which in these units means a gap of at most 1. Release is a command with
    // no parameter behind it, unlike the two toggles below it.
    panels.push_back ({ RotorRoom::index,
                        joined ({ chooserRow (chooser (rotor.axis, param::rotorAxis, "Release axis",
                                                       "Choose the smallest, intermediate or largest principal moment axis for the next release.")),
                                  faderRow (fader (rotor.spin, param::rotorSpin, "Initial spin (Hz)",
                                                   "Set the magnitude of angular velocity at launch. MIDI velocity scales the rate.")),
                                  faderPair (fader (rotor.tilt, param::rotorTilt, "Tilt (deg)",
                                                    "Tilt the starting angular velocity away from the selected principal axis. At zero the exact axis solution can continue indefinitely."),
                                             fader (rotor.heading, param::rotorHeading, "Tilt azimuth",
                                                    "Rotate the perturbation around the starting spin axis. Drag on the rotor to set both tilt and azimuth.")),
                                  faderPair (fader (rotor.middle, param::rotorMiddle, "I2 / I1",
                                                    "Set the intermediate moment relative to the minimum moment for the next release."),
                                             fader (rotor.gap, param::rotorGap, "I3 - I2",
                                                    "Set the gap from the intermediate to largest moment in units of the minimum moment. The allowable range preserves a physical inertia tensor.")),
                                  faderRow (fader (rotor.gate, param::rotorGate, "Gate azimuth",
                                                   "Turn the optical gate around the conserved angular-momentum vector. Drag the cyan handle on the ring to adjust it.")),
                                  buttonRow (commandButton (rotor.release, "Release rotor",
                                                            "Launch with the current controls. MIDI notes launch on one of the three axes. C4 selects the intermediate axis.",
                                                            0)),
                                  pairRow (27, 6,
                                           boundToggle (rotor.showGate, "Optical gate", param::rotorShowGate,
                                                        "Enable the virtual optical gate. A note fires each time the marker crosses its positive ray."),
                                           boundToggle (rotor.axes, "Body axes", param::rotorAxes,
                                                        "Show the body-fixed principal axes and the conserved angular momentum vector.")) },
                                eventSwitchRows (111, 114)),
                        {},
                        {} });
}
} // namespace kinetara
