/*
 * Builds the two-tab panel for SpinRoom and supplies a callback that keeps two of its faders in
 * step with the rest. Page conditions decide which rows belong to the Axes or Beam tab.
 * Separately, the callback reads the protocol chooser, the path toggles and the replay flag, and
 * enables or disables the phase and overlap sliders. Those inputs are read afresh on each call, so
 * no copy of their state is kept here.
 */
#include "editor/ExperimentPages.h"

#include "rooms/SpinRoom.h"

namespace kinetara
{
// The unnamed argument is there for overload selection, and the work is done on the member spin.
// The callback captures this, so the pages object has to stay alive for as long as the panel can
// call it.
void Editor::ExperimentPages::build (SpinControls&)
{
    using namespace panelRows;
    {
        // Page 0 is Axes and page 1 is Beam, as in the two pageTab calls. The rows below are
        // listed with the beam rows first, so go by each row's condition and not by its position
        // to tell which page it is on.
        const auto axes = onPage (SpinRoom::index, 0), beam = onPage (SpinRoom::index, 1);
        // The tabs, the protocol chooser, the Send and Clear commands and the event switches have
        // no page condition, so they stay reachable from both pages. Orientations are given as
        // polar and azimuth angles: a polar angle of 0 points along +Z whatever the azimuth, while
        // 90 with azimuth 0 points along +X. Send and Clear carry command codes 53 and 54 and have
        // no parameter, whereas the four toggles each have one.
        panels.push_back ({ SpinRoom::index,
                            joined ({ togglePair25 (pageTab (SpinRoom::index, 0, spin.axesTab, "Axes", "Set the three orientations and polarization of the source."),
                                                    pageTab (SpinRoom::index, 1, spin.beamTab, "Beam", "Set the phase, shutter state and source controls.")),
                                      chooserRow (withTooltip (chooser (spin.layout, param::spinLabLayout, "Analyzer protocol"),
                                                               "Compare sequential projection with ideal coherent splitting and recombination.")),
                                      faderPair (fader (spin.phase, param::spinLabPhase, "Path phase (deg)",
                                                        "Set the relative phase in Coherent recombination with both paths open and Read path off."),
                                                 fader (spin.overlap, param::spinLabOverlap, "Path overlap",
                                                        "Set the overlap in Coherent recombination with both paths open and Read path off. One means full overlap."))
                                          .onlyWhen (beam),
                                      faderPair (fader (spin.rate, param::spinLabRate, "Atoms per sec", "Automatic emission rate at 1x Global time scale."),
                                                 fader (spin.burst, param::spinLabBurst, "Atoms per trigger",
                                                        "Size of the burst triggered by clicking the source or pressing Send atoms."))
                                          .onlyWhen (beam),
                                      togglePair25 (boundToggle (spin.openUp, "Upper path open", param::spinLabOpenUp,
                                                                 "Let the + spin branch pass through the slit in the first analyzer."),
                                                    boundToggle (spin.openDown, "Lower path open", param::spinLabOpenDown,
                                                                 "Let the - spin branch pass through the slit in the first analyzer."))
                                          .onlyWhen (beam),
                                      togglePair25 (boundToggle (spin.tag, "Read path", param::spinLabTag,
                                                                 "Make a which-path measurement. This removes transverse coherence and reveals which branch the atom took."),
                                                    boundToggle (spin.autoSource, "Auto source", param::spinLabAuto, "Send a steady sequence of atoms at the selected rate."))
                                          .onlyWhen (beam),
                                      faderPair (fader (spin.sourcePolar, param::spinLabSourcePolar, "Source polar (deg)",
                                                        "Polar angle of the source Bloch vector from the positive Z axis."),
                                                 fader (spin.sourceAzimuth, param::spinLabSourceAzimuth, "Source azimuth", "Rotation of the source around the Z axis."))
                                          .onlyWhen (axes),
                                      faderPair (fader (spin.firstPolar, param::spinLabFirstPolar, "A polar (deg)",
                                                        "Incline the first analyzer or interferometer splitting axis."),
                                                 fader (spin.firstAzimuth, param::spinLabFirstAzimuth, "A azimuth", "Rotate the first analyzer around the reference Z axis."))
                                          .onlyWhen (axes),
                                      faderPair (fader (spin.lastPolar, param::spinLabLastPolar, "B polar (deg)", "Incline the final spin-measurement axis."),
                                                 fader (spin.lastAzimuth, param::spinLabLastAzimuth, "B azimuth", "Rotate the final spin-measurement axis around Z."))
                                          .onlyWhen (axes),
                                      faderRow (fader (spin.purity, param::spinLabPurity, "Polarization", "Bloch vector length. Zero produces an unpolarized beam."))
                                          .onlyWhen (axes),
                                      togglePair25 (commandButton (spin.send, "Send atoms",
                                                                   "Send a train of atom packets. Each MIDI note sends one atom and is mapped to a transposed cue.", 53),
                                                    commandButton (spin.clear, "Clear counts", "Restart the measurement and clear atoms currently in flight.", 54)) },
                                    eventSwitchRows (171, 176)),
                            {},
                            // The path phase and overlap act only on recombined, untagged paths through both arms.
                            [this]
                            {
                                // Item 2 of the protocol chooser is the recombination mode, so
                                // reordering its choices would break this test. All five
                                // conditions must hold: with item 2 chosen, Read path off and both
                                // paths open, the result is true, but closing the lower path alone
                                // makes it false. A replay turns it false whatever the controls
                                // say.
                                const bool enabled = ! e.replaying && spin.layout.box.getSelectedId() == 2 && ! spin.tag.getToggleState()
                                                  && spin.openUp.getToggleState() && spin.openDown.getToggleState();
                                // Disabling stops the user from moving the sliders but leaves
                                // their values as they are, so the earlier settings are still
                                // there when the mode allows them again. One flag drives both, so
                                // they cannot end up in different states.
                                spin.phase.slider.setEnabled (enabled);
                                spin.overlap.slider.setEnabled (enabled);
                            } });
    }
}
} // namespace kinetara
