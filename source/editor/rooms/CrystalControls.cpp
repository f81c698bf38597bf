/*
 * Lays out the panel of the frequency-doubling crystal and computes the axis angle that
 * phase-matches the chosen pump wavelength. Faders come first, then the buttons and the event
 * switches, on a single page without visibility conditions. Match phase links two of those faders:
 * it reads the wavelength slider and writes the angle parameter, leaving the other settings alone.
 */
#include "editor/ExperimentPages.h"

#include "rooms/CrystalRoom.h"

namespace kinetara
{
void Editor::ExperimentPages::build (CrystalControls&)
{
    using namespace panelRows;
    // Send pulse and Read probe are numbered commands, Match phase is a plain button whose click
    // runs code in this class, and Weak-limit curve is bound straight to a parameter. Number 0 is
    // also used by Discharge capacitor in the circuit panel, so a number alone does not tell two
    // rooms' commands apart. The click lambda captures this, so the page object must outlive the
    // handler.
    panels.push_back ({ CrystalRoom::index,
                        joined ({ faderPair (fader (crystal.wavelength, param::crystalWavelength, "Pump (nm)",
                                                    "Set the vacuum wavelength of the fundamental. The second harmonic has half this wavelength."),
                                             fader (crystal.angle, param::crystalAngle, "Axis (deg)",
                                                    "Set the internal angle between the wavevector and the optical axis of the BBO crystal.")),
                                  faderPair (fader (crystal.polarization, param::crystalPolarization, "Polarization",
                                                    "Rotate the pump away from the ordinary polarization in degrees. Only the ordinary component drives the modelled Type I process."),
                                             fader (crystal.length, param::crystalLength, "Length (mm)",
                                                    "Set the physical propagation length through the crystal. A long mismatched crystal can transfer power back to the original wavelength.")),
                                  faderPair (fader (crystal.irradiance, param::crystalIrradiance, "GW/cm\xc2\xb2",
                                                    "Set the incident plane-wave irradiance. MIDI velocity scales the pulse power."),
                                             fader (crystal.position, param::crystalPosition, "Probe fraction",
                                                    "Position the internal detector between the input and output faces. You can also drag the line over the plot.")),
                                  faderPair (fader (crystal.threshold, param::crystalThreshold, "Detector gate",
                                                    "Set the minimum fraction of incident power for the output and back-conversion events."),
                                             fader (crystal.travel, param::crystalTravel, "Preview (s)",
                                                    "Set the slowed pulse travel time used for animation and sound. The optical wavelengths and conversion remain physical.")),
                                  pairRow (27, 6,
                                           commandButton (crystal.send, "Send pulse",
                                                          "Launch a laser pulse through the crystal. MIDI notes trigger pulses and set the base pitch of the two output tones.", 0),
                                           button (crystal.matchPhase, "Match phase", "Calculate and set the phase-matching angle for the current pump wavelength.")
                                               .clicked ([this] { matchPhase(); })),
                                  pairRow (27, 6,
                                           commandButton (crystal.readProbe, "Read probe",
                                                          "Measure the second-harmonic power at the current probe position and play its event.", 30),
                                           boundToggle (crystal.comparison, "Weak-limit curve", param::crystalComparison,
                                                        "Overlay the undepleted-pump approximation. It can overpredict power when conversion is strong.")) },
                                eventSwitchRows (120, 124)),
                        {},
                        {} });
}

// This is a one-shot calculation. Changing the pump wavelength afterwards does not move the axis,
// so the crystal stays mismatched until the button is pressed again or the angle is set by hand.
void Editor::ExperimentPages::matchPhase()
{
    // The wavelength is the only input, so length, irradiance and polarization have no effect on
    // the angle found.
    const auto angle = CrystalRoom::phaseMatchingAngle (crystal.wavelength.slider.getValue());
    e.setParameterThroughAttachment (param::crystalAngle, (float) angle);
}
} // namespace kinetara
