/*
 * Assembles the radioactive decay panel, whose controls are split between a page for the sample
 * and a page for the detector. A pair of tabs selects the page, and two conditions made from the
 * page index decide which rows belong to it. The tabs and the event switches carry no condition,
 * so they stay on both pages. Apart from the tabs, the controls set up here are tied to a
 * parameter or to a numbered command, and this code attaches no click handler of its own.
 */
#include "editor/ExperimentPages.h"

#include "rooms/DecayRoom.h"

namespace kinetara
{
// Load parents and Clear product are momentary commands, whereas Stretch fast daughters is a
// toggle bound to a parameter. The three choosers go through withTooltip because chooser() is
// called here without a tooltip argument; the faders take theirs directly. In the half-life label
// the bytes C2 BD are the UTF-8 form of the one-half sign. A hex escape swallows every hex digit
// that follows it, so the next character in such a label must not be a digit or a letter from a to
// f.
void Editor::ExperimentPages::build (DecayControls&)
{
    using namespace panelRows;
    {
        // Each condition guards five rows. Index 0 is the sample and 1 the detector, and the
        // pageTab calls below repeat these numbers, so both places must change together or a tab
        // opens the wrong controls. The detector rows stand before the sample rows although their
        // page has the higher index: the condition, not the position, ties a row to its page. A
        // row added without onlyWhen would show on both pages. The two faders of a pair share one
        // condition, so they appear and vanish together.
        const auto sample = onPage (DecayRoom::index, 0), detector = onPage (DecayRoom::index, 1);
        panels.push_back ({ DecayRoom::index,
                            joined ({ togglePair25 (pageTab (DecayRoom::index, 0, decay.sampleTab, "Sample",
                                                             "Adjust the isotope populations, simulated clock and experimental random seed."),
                                                    pageTab (DecayRoom::index, 1, decay.detectorTab, "Detector",
                                                             "Adjust the detector geometry, shield and time between counts.")),
                                      chooserRow (withTooltip (chooser (decay.material, param::decayMaterial, "Shield material"),
                                                               "A flat metal sheet attenuates the selected gamma line. Choose Clear path to remove it."))
                                          .onlyWhen (detector),
                                      chooserRow (withTooltip (chooser (decay.counter, param::decayCounter, "Detector recovery"),
                                                               "An extending detector starts its busy time over after every interaction. A non-extending detector recovers on schedule."))
                                          .onlyWhen (detector),
                                      faderPair (fader (decay.distance, param::decayDistance, "Distance (cm)",
                                                        "Distance from the sealed point source to the face of the disk detector. Drag the detector to move it."),
                                                 fader (decay.aperture, param::decayAperture, "Radius (cm)",
                                                        "Set the detector's active disk radius. A larger disk covers a larger solid angle."))
                                          .onlyWhen (detector),
                                      faderPair (fader (decay.thickness, param::decayThickness, "Shield (mm)",
                                                        "Thickness normal to the shield. Oblique rays travel farther in the metal."),
                                                 fader (decay.efficiency, param::decayEfficiency, "Efficiency",
                                                        "Probability that a photon reaching the active area creates a detector interaction."))
                                          .onlyWhen (detector),
                                      faderRow (fader (decay.deadTime, param::decayDeadTime, "Dead time (ms)",
                                                       "Busy time of the simplified counter in accelerated lab milliseconds."))
                                          .onlyWhen (detector),
                                      chooserRow (withTooltip (chooser (decay.chain, param::decayChain, "Isotope chain"),
                                                               "Load one of three measured decay chains. The last listed isotope is treated as terminal at this timescale."))
                                          .onlyWhen (sample),
                                      faderPair (fader (decay.halfLife, param::decayHalfLife, "Parent t\xc2\xbd (s)",
                                                        "Set the time-compressed parent half-life in lab seconds. The daughter uses the evaluated ratio."),
                                                 fader (decay.sample, param::decaySample, "Initial nuclei",
                                                        "Number of parent nuclei introduced at Reset motion or when switching isotope chains."))
                                          .onlyWhen (sample),
                                      faderPair (fader (decay.addition, param::decayAddition, "Load size",
                                                        "Number of parents introduced by Load parents or clicking the sample plate."),
                                                 fader (decay.seed, param::decaySeed, "Sample seed",
                                                        "Reset motion repeats the experiment for the same seed and settings. Pick another seed for a different decay sequence."))
                                          .onlyWhen (sample),
                                      togglePair25 (commandButton (decay.load, "Load parents",
                                                                   "Add a new batch of parent nuclei. MIDI note velocity scales the batch size.", 50),
                                                    commandButton (decay.clear, "Clear product", "Remove the terminal population. MIDI C3 (note 48) does the same.", 51))
                                          .onlyWhen (sample),
                                      buttonRow (boundToggle (decay.stretch, "Stretch fast daughters", param::decayStretch,
                                                              "Use a minimum daughter half-life of 9% of the parent's. For example this makes the short Cs-137 daughter stage visible."))
                                          .onlyWhen (sample) },
                                    eventSwitchRows (158, 164)),
                            {},
                            {} });
    }
}
} // namespace kinetara
