/*
 * Builds the magnetic spectrometer room's panel: a particle chooser, four faders for the launch
 * and its display, an inject button and the event switches. The chooser and faders write
 * parameters, whereas the button issues a command and holds no state of its own. The rows are
 * joined into one list without page conditions and stored in panels.
 */
#include "editor/ExperimentPages.h"

#include "rooms/MagnetRoom.h"

namespace kinetara
{
void Editor::ExperimentPages::build (MagnetControls&)
{
    using namespace panelRows;
    // The inject button is given a number, here 0, where the other widgets are given a parameter.
    // The range 49 to 52 includes both ends, which makes four event kinds; it is a literal and
    // must follow any renumbering.
    panels.push_back ({ MagnetRoom::index,
                        joined ({ chooserRow (chooser (magnet.species, param::magnetSpecies, "Particle",
                                                       "Inject one particle or compare an electron and a positron at equal transverse momentum.")),
                                  faderRow (fader (magnet.field, param::magnetField, "Magnetic field (T)",
                                                   "Reverse the field to reverse the curvature of new tracks. Zero gives a straight line.")),
                                  faderRow (fader (magnet.momentum, param::magnetMomentum, "Momentum (MeV/c)",
                                                   "Set initial transverse momentum. Higher momentum bends less for the same field and charge.")),
                                  faderRow (fader (magnet.heading, param::magnetHeading, "Heading (deg clockwise)",
                                                   "Default heading for the centre injector. MIDI notes rotate the heading about middle C.")),
                                  faderRow (fader (magnet.sweep, param::magnetSweep, "Trace speed (m/s)",
                                                   "Set the presentation speed along the track. The magnetic curvature is independent of this speed.")),
                                  buttonRow (commandButton (magnet.inject, "Inject from centre",
                                                            "Launch from the detector centre. You can also drag out a direction at any point inside the detector.",
                                                            0)) },
                                eventSwitchRows (49, 52)),
                        {},
                        {} });
}
} // namespace kinetara
