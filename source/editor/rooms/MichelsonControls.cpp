/*
 * Builds the Michelson interferometer room's panel as a single list without pages. Faders set the
 * optics and the mirror sweep, toggles choose the sweep, the fringe shape and the output port, and
 * one command button takes a reading from the photodiode. Widgets are bound as their rows are
 * made, then the rows are joined with the event switches and stored in panels.
 */
#include "editor/ExperimentPages.h"

#include "rooms/MichelsonRoom.h"

namespace kinetara
{
void Editor::ExperimentPages::build (MichelsonControls&)
{
    using namespace panelRows;
    // Shared by both mirror faders. The double pass matters when reading the values: an offset of
    // 0.25 micrometres changes the path by 0.5, one full fringe at a wavelength of 500 nm.
    const char* mirrorTip = "Set the physical mirror offset in micrometres. The returning beam traverses this distance twice.";
    // Mirror offsets, coherence length and sweep amplitude are labelled in micrometres but the
    // wavelength in nanometres, so compare them with care. The first button pair mixes kinds:
    // Measure diode is a command with the number 0, while Sweep mirror B is bound to a parameter.
    // The Other port toggle writes michelsonDark, despite the different name. Event kinds 77 to 79
    // are literals with both ends included.
    panels.push_back ({ MichelsonRoom::index,
                        joined ({ faderRow (fader (michelson.mirrorA, param::michelsonMirrorA, "Mirror A (\xc2\xb5m)", mirrorTip)),
                                  faderRow (fader (michelson.mirrorB, param::michelsonMirrorB, "Mirror B (\xc2\xb5m)", mirrorTip)),
                                  faderRow (fader (michelson.wavelength, param::michelsonWavelength, "Wavelength (nm)")),
                                  faderRow (fader (michelson.coherence, param::michelsonCoherence, "Coherence length (\xc2\xb5m)",
                                                   "Set the path-length difference at which temporal coherence has dropped to 1/e of its peak under the Gaussian model.")),
                                  faderRow (fader (michelson.armB, param::michelsonArmB, "Arm B return power",
                                                   "Attenuate the light from arm B. With one arm blocked, the interference fringes disappear.")),
                                  faderRow (fader (michelson.pattern, param::michelsonPattern, "Spatial fringe cycles",
                                                   "Change the relative tilt or curvature of the wavefronts across the detector.")),
                                  faderRow (fader (michelson.amplitude, param::michelsonAmplitude, "Sweep amplitude (\xc2\xb5m)")),
                                  faderRow (fader (michelson.rate, param::michelsonRate, "Sweep frequency (Hz)")),
                                  pairRow (27, 6,
                                           commandButton (michelson.measure, "Measure diode",
                                                          "Play a note based on the current reading at the movable photodiode. A MIDI note also samples the diode.", 0),
                                           boundToggle (michelson.sweep, "Sweep mirror B", param::michelsonSweep,
                                                        "Oscillate the second mirror to carry the detector through successive bright and dark fringes.")),
                                  pairRow (27, 6,
                                           boundToggle (michelson.rings, "Radial fringes", param::michelsonRings,
                                                        "Switch between concentric fringes from curvature mismatch and straight fringes from tilted wavefronts."),
                                           boundToggle (michelson.otherPort, "Other port", param::michelsonDark,
                                                        "Switch to the other interferometer output. Bright and dark positions exchange.")) },
                                eventSwitchRows (77, 79)),
                        {},
                        {} });
}
} // namespace kinetara
