/*
 * Builds the single-page control panel for SeismicRoom and appends it to panels. Six faders bound
 * to parameters lead, followed by a trigger command, a toggle for the reconstruction and the
 * room's event switches. All rows are unconditional.
 */
#include "editor/ExperimentPages.h"

#include "rooms/SeismicRoom.h"

namespace kinetara
{
// Called for its effect on panels. The parameter only chooses the overload, and the body works on
// the member seismic.
void Editor::ExperimentPages::build (SeismicControls&)
{
    using namespace panelRows;
    // The S speed is not set directly: a P speed of 6 km/s with a ratio of 0.6 means 3.6 km/s, so
    // moving the P fader shifts both waves. The resolution fader is bound to
    // param::seismicPrecision, so a search for one name misses the other. Faders for P speed and
    // presentation speed pass no tooltip text.
    panels.push_back ({ SeismicRoom::index,
                        joined ({ faderRow (fader (seismic.depth, param::seismicDepth, "Focus depth (km)",
                                                   "Set the depth below the epicentre for the next quake.")),
                                  faderRow (fader (seismic.speed, param::seismicSpeed, "P speed (km/s)")),
                                  faderRow (fader (seismic.ratio, param::seismicRatio, "S / P speed ratio",
                                                   "Choose the shear-wave velocity as a fraction of the faster compression-wave velocity.")),
                                  faderRow (fader (seismic.rate, param::seismicRate, "Presentation speed")),
                                  faderRow (fader (seismic.resolution, param::seismicPrecision, "Pick resolution (s)",
                                                   "Round the P and S picks to this time increment before reconstructing the focus. Zero keeps exact picks.")),
                                  faderRow (fader (seismic.strength, param::seismicStrength, "Source strength",
                                                   "Adjust sonification and trace amplitude without changing the travel times.")),
                                  buttonRow (commandButton (seismic.trigger, "Trigger quake",
                                                            "Trigger a quake at the current epicentre and record both wave arrivals at each station. Play MIDI to choose the onset pitch and transpose the arrival cues.",
                                                            0)),
                                  buttonRow (boundToggle (seismic.estimate, "Show reconstruction", param::seismicEstimate,
                                                          "Draw the circles calculated from the picked arrival times and mark the reconstructed epicentre.")) },
                                eventSwitchRows (69, 72)),
                        {},
                        {} });
}
} // namespace kinetara
