/*
 * Builds the photoelectric panel and works out the voltage behind its "Set stopping voltage"
 * button. The panel is one list of rows followed by the event switches, with the work function
 * fader tied to the Custom cathode. A click on the button goes to setStoppingVoltage, which reads
 * the controls, asks the room's model for the largest electron energy and writes the result to the
 * retarding voltage parameter. The tooltips of the two choosers are left to a callback queued for
 * after binding.
 */
#include "editor/ExperimentPages.h"

#include "rooms/PhotoRoom.h"

#include <cmath>

namespace kinetara
{
void Editor::ExperimentPages::build (PhotoControls&)
{
    using namespace panelRows;
    // The switches for event kinds 65 to 68 are joined on after the hand-written rows, so a new
    // control row belongs in the first list.
    panels.push_back ({ PhotoRoom::index,
                        joined ({ chooserRow (chooser (photo.cathode, param::photoCathode, "Photocathode")),
                                  chooserRow (chooser (photo.spectrum, param::photoSpectrum, "Electron energy model")),
                                  faderRow (fader (photo.workFunction, param::photoFunction, "Work function (eV)"))
                                      .onlyWhen ([this] { return photo.cathode.box.getSelectedId() == 5; }),   // Custom
                                  faderRow (fader (photo.wavelength, param::photoWavelength, "Wavelength (nm)",
                                                   "Set the photon energy by changing the wavelength. You can also drag the spectrum at the bottom of the display.")),
                                  faderRow (fader (photo.voltage, param::photoVoltage, "Retarding voltage (V)",
                                                   "Positive voltage makes it harder for electrons to reach the collector. Negative voltage accelerates them.")),
                                  faderRow (fader (photo.efficiency, param::photoEfficiency, "Model efficiency",
                                                   "Probability that an above-threshold photon produces an electron. This is configurable independently of the material.")),
                                  faderRow (fader (photo.flux, param::photoFlux, "Lamp photons / s")),
                                  pairRow (27, 6,
                                           commandButton (photo.fire, "Fire photon",
                                                          "Send one photon at the selected wavelength. A MIDI note sends a photon as well.", 0),
                                           boundToggle (photo.lamp, "Lamp", param::photoLamp, "Send a continuous stream of photons at the chosen average flux.")),
                                  buttonRow (button (photo.stoppingVoltage, "Set stopping voltage",
                                                     "Set the smallest available retarding voltage at or above the calculated stopping voltage.")
                                                 .clicked ([this] { setStoppingVoltage(); })) },
                                eventSwitchRows (65, 68)),
                        {},
                        {} });
    // Queued, not run here, so the texts are set when that list is worked through and not while
    // the rows are still being put together.
    afterBinding.push_back ([this]
    {
        // The Choosers' own sentences.
        photo.cathode.box.setTooltip ("The work functions are representative values. Custom lets you set any work function in the supported range.");
        photo.spectrum.box.setTooltip ("Compare a single maximum energy with a uniform range of emission energies beneath that maximum.");
    });
}

// An electron energy in eV is the same number as the voltage that stops it, so the model's energy
// can be used directly as a setting. Only cathode, custom work function and wavelength are copied;
// the other fields of the parameter set keep their defaults.
void Editor::ExperimentPages::setStoppingVoltage()
{
    // The controls as shown, so the button agrees with what the user sees.
    PhotoRoom::Parameters shown;
    // Item ids start at 1 and the room counts from 0, so Custom, id 5, becomes 4. A box with no
    // selection returns 0, which would give -1, and the clamp turns that into the first cathode.
    shown.cathode = juce::jmax (photo.cathode.box.getSelectedId() - 1, 0);
    shown.customW = (float) photo.workFunction.slider.getValue();
    shown.wavelength = (float) photo.wavelength.slider.getValue();
    // Rounded up, because a value rounded down would let the fastest electrons through. An energy
    // of 1.2341 gives 1234.1, then 1235, then 1.235 V.
    const double stopping = std::ceil (PhotoRoom::maxElectronEnergy (shown) * 1000.0) / 1000.0;   // on the 0.001 V grid
    // Narrowed to float only now, after the rounding was done in double.
    e.setParameterThroughAttachment (param::photoVoltage, (float) stopping);
}
} // namespace kinetara
