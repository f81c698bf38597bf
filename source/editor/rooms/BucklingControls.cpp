/*
 * Describes the column for a compressed rod as one list of rows and appends it to the shared
 * panels. The geometry and stiffness faders come first, then load and probe height, then the
 * periodic drive, and last the commands and toggles, followed by the event switches. Continuous
 * settings and on/off states go through parameters; choosing a branch or firing a pulse is a
 * command button with no parameter id here.
 */
#include "editor/ExperimentPages.h"

#include "rooms/BucklingRoom.h"

namespace kinetara
{
// Overload resolution on the control struct's type picks this builder, and the argument itself is
// never read. Everything is bound to the buckling member instead, which therefore has to hold the
// widgets the panel uses.
void Editor::ExperimentPages::build (BucklingControls&)
{
    using namespace panelRows;
    // The load fader is a ratio to the critical load, so 0.8 lies below the buckling threshold and
    // 1.2 above it whatever the rod's dimensions. By Euler's formula the force behind that ratio
    // grows with Young's modulus, width and the cube of depth, and falls with the square of span:
    // doubling depth multiplies it by 8, doubling span divides it by 4. The mode chooser gets its
    // tooltip from the withTooltip wrapper, whereas the faders take theirs as an argument.
    panels.push_back ({ BucklingRoom::index,
                        joined ({ chooserRow (withTooltip (chooser (buckling.mode, param::bucklingMode, "Buckling mode"),
                                                           "Compare the first natural buckling shape with the second and third constrained configurations.")),
                                  faderPair (fader (buckling.length, param::bucklingLength, "Span (m)",
                                                    "Set the uncompressed length. The critical force scales as the inverse square of length."),
                                             fader (buckling.width, param::bucklingWidth, "Width (mm)", "Set the out-of-plane width of the rectangular cross-section.")),
                                  faderPair (fader (buckling.thickness, param::bucklingThickness, "Depth (mm)",
                                                    "Set the depth in the bending plane. The critical force scales with the cube of this depth."),
                                             fader (buckling.elastic, param::bucklingElastic, "Young (GPa)",
                                                    "Set the Young modulus. Typical comparison values are about 69 GPa for aluminium and 200 GPa for steel.")),
                                  faderPair (fader (buckling.load, param::bucklingLoad, "Load / critical load",
                                                    "Move the load across one to start buckling. Drag the right hinge left to increase the axial force."),
                                             fader (buckling.height, param::bucklingHeight, "Probe / span",
                                                    "Set the detection height as a fraction of the rod's uncompressed length.")),
                                  faderPair (fader (buckling.rate, param::bucklingRate, "Cycle (Hz)", "Set the frequency of the drive that varies the compressive load."),
                                             fader (buckling.depth, param::bucklingDepth, "Cycle depth",
                                                    "Set how far the cycling force swings above and below the manual setpoint.")),
                                  pairRow (27, 6,
                                           commandButton (buckling.upper, "Choose upper", "Select the buckled equilibrium that begins upwards from the left hinge.", 37),
                                           commandButton (buckling.lower, "Choose lower",
                                                          "Select the mirrored buckled equilibrium that begins downwards from the left hinge.", 38)),
                                  pairRow (27, 6,
                                           commandButton (buckling.pulse, "Load pulse",
                                                          "Apply a short rising and falling load. MIDI even notes pick the upper branch, odd notes pick the lower branch, and velocity controls the peak load.",
                                                          39),
                                           boundToggle (buckling.cycle, "Cycle load", param::bucklingCycle,
                                                        "Sweep the input force periodically to compare repeated buckling and unloading.")),
                                  buttonRow (boundToggle (buckling.guide, "Guides", param::bucklingGuide, "Draw the opposite equilibrium and movable optical probes.")) },
                                eventSwitchRows (132, 136)),
                        {},
                        {} });
}
} // namespace kinetara
