/*
 * Lays out the control panel for the Zeeman spectrum experiment. Building adds one entry to the
 * shared panel list, made of the room's index and its rows joined with the event switch rows.
 * Choosers, faders and toggles are bound to parameters on creation; the scan and read buttons
 * instead issue single commands, so pressing them leaves no setting behind.
 */
#include "editor/ExperimentPages.h"

#include "rooms/ZeemanRoom.h"

namespace kinetara
{
// As with the other rooms, the unnamed argument only steers overload resolution, and the widgets
// used are those of the zeeman member.
void Editor::ExperimentPages::build (ZeemanControls&)
{
    using namespace panelRows;
    // Scan once and Repeat scan look alike but work differently: the first is a command button,
    // the second a toggle holding zeemanAutomatic, so only the second is a lasting setting. The
    // units in the captions are text, and have to stay in step with the units of the parameters
    // they label. Both trailing braces are empty because no control here depends on another one
    // being switched on.
    panels.push_back ({ ZeemanRoom::index,
                        joined ({ chooserRow (chooser (zeeman.source, param::zeemanSource, "Atomic transition",
                                                       "Compare a normal cadmium triplet, an anomalous cadmium line and the two sodium D lines.")),
                                  chooserRow (chooser (zeeman.filter, param::zeemanFilter, "Polarization",
                                                       "Select which magnetic transition components reach the analyzer.")),
                                  faderPair (fader (zeeman.field, param::zeemanField, "Field (T)",
                                                    "Set the signed magnetic field along the quantization axis. Reverse it to exchange positive and negative frequency offsets."),
                                             fader (zeeman.observer, param::zeemanObserver, "View (deg)",
                                                    "Rotate the observer relative to the field. Pi light vanishes when looking along the field.")),
                                  faderPair (fader (zeeman.temperature, param::zeemanTemperature, "Gas (K)",
                                                    "Set the gas temperature. Thermal Doppler broadening grows with the square root of temperature."),
                                             fader (zeeman.resolution, param::zeemanResolution, "Width (GHz)",
                                                    "Set the instrument's full width at half maximum. Neighbouring components can merge into one detector event.")),
                                  faderPair (fader (zeeman.span, param::zeemanSpan, "Span (GHz)", "Set the positive and negative detuning endpoints of the spectrum and scan."),
                                             fader (zeeman.sweep, param::zeemanSweep, "Scan (Hz)", "Set how often the scan crosses the entire frequency window.")),
                                  faderRow (fader (zeeman.probe, param::zeemanProbe, "Slit detuning (GHz)",
                                                   "Tune the manual detector relative to the unshifted line. Click or drag the spectrum to move it.")),
                                  pairRow (26, 5,
                                           commandButton (zeeman.scan, "Scan once",
                                                          "Read the line from negative to positive frequency offset. MIDI notes start a scan and transpose the sonification.", 0),
                                           commandButton (zeeman.read, "Read slit",
                                                          "Sonify the detector at the selected detuning if enough light passes. MIDI C3 reads the slit.", 40)),
                                  pairRow (26, 5,
                                           boundToggle (zeeman.repeat, "Repeat scan", param::zeemanAutomatic, "Continuously repeat the left-to-right frequency scan."),
                                           boundToggle (zeeman.sublevels, "Sublevels", param::zeemanSublevels,
                                                        "Draw the magnetic sublevels of both atomic terms and their selected transitions.")) },
                                eventSwitchRows (137, 141)),
                        {},
                        {} });
}
} // namespace kinetara
