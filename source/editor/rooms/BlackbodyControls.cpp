/*
 * Fills the panel list with one entry for a thermal emitter experiment. The builder pairs controls
 * held in the shared blackbody member with parameter ids and captions, turns them into rows, and
 * joins the event switch rows on after them. Faders and toggles are tied to a parameter, while the
 * sample and read buttons are commands. The preset buttons write the same temperature parameter as
 * the first fader, so both routes set one value.
 */
#include "editor/ExperimentPages.h"

#include "rooms/BlackbodyRoom.h"

namespace kinetara
{
// The unnamed argument serves only to select this overload; the controls are reached through the
// blackbody member. A second call would append a second panel for the same room.
void Editor::ExperimentPages::build (BlackbodyControls&)
{
    using namespace panelRows;
    {
        // Wien's law gives a feel for the values: the wavelength peak is about 2898 micrometre
        // kelvin divided by temperature, so near 1015 nm at 2856 K, 502 nm at 5772 K and 241 nm at
        // 12000 K.
        constexpr struct
        {
            const char* caption;
            // The value a click sends. The tooltip repeats it as text, so change both together.
            float kelvin;
            const char* tooltip;
        } presets[] {
            { "2856 K", 2856.0f, "Set the main emitter temperature to 2856 kelvin." },
            { "Sun", 5772.0f, "Set the main emitter temperature to 5772 kelvin." },
            { "12000 K", 12000.0f, "Set the main emitter temperature to 12000 kelvin." },
        };
        std::vector<ControlEntry> presetButtons;
        // The table length drives the loop and also indexes the button array, which holds three,
        // so a fourth entry needs a larger array in the header. The click handler keeps its own
        // copy of the temperature because the table and the loop index are gone by the time a
        // button is pressed.
        for (size_t i = 0; i < std::size (presets); ++i)
            presetButtons.push_back (button (blackbody.presets[i], presets[i].caption, presets[i].tooltip).clicked ([this, kelvin = presets[i].kelvin]
                                     { e.setParameterThroughAttachment (param::blackbodyTemperature, kelvin); }));
        constexpr const char* edgeTip = "Place a filter edge in nanometres. Photons between the two handles get through when the filter is on.";
        // Moving the preset buttons into their row leaves the vector empty for practical purposes,
        // so it must not be read afterwards. The probe and reference temperature faders pass no
        // tooltip, which that argument allows.
        panels.push_back ({ BlackbodyRoom::index,
                            joined ({ faderRow (fader (blackbody.temperature, param::blackbodyTemperature, "Temperature (K)",
                                                       "Change the thermodynamic temperature. The Planck peak moves toward shorter wavelengths as the source heats.")),
                                      presetRow (23, std::move (presetButtons)),
                                      faderRow (fader (blackbody.emissivity, param::blackbodyEmissivity, "Emissivity",
                                                       "Apply a wavelength-independent emissivity to the main curve. Zero suppresses photon emission.")),
                                      faderRow (fader (blackbody.probe, param::blackbodyProbe, "Probe wavelength (nm)")),
                                      faderPair (fader (blackbody.edgeA, param::blackbodyFilterLow, "Edge A", edgeTip),
                                                 fader (blackbody.edgeB, param::blackbodyFilterHigh, "Edge B", edgeTip)),
                                      faderPair (fader (blackbody.referenceTemp, param::blackbodyReferenceTemp, "Ref. (K)"),
                                                 fader (blackbody.rate, param::blackbodyRate, "Photon/s",
                                                        "Set the playback preview rate. The emitted wavelength is sampled from the photon-number distribution.")),
                                      pairRow (27, 6,
                                               commandButton (blackbody.sample, "Sample photon",
                                                              "Sample one photon from the main emitter. MIDI keys also sample photons. C3 reads the probe.", 0),
                                               commandButton (blackbody.read, "Read probe",
                                                              "Read and sonify the spectral radiance at the cursor. The MIDI note C3 triggers the same reading.", 24)),
                                      pairRow (27, 6,
                                               boundToggle (blackbody.compare, "Compare", param::blackbodyReference,
                                                            "Overlay an ideal reference at the comparison temperature on the same radiance scale."),
                                               boundToggle (blackbody.bandPass, "Band-pass", param::blackbodyFilter,
                                                            "Send a separate event for a photon outside the selected wavelength band.")),
                                      buttonRow (boundToggle (blackbody.stream, "Photon stream", param::blackbodyStream,
                                                              "Sample successive photons automatically at the preview playback rate.")) },
                                    eventSwitchRows (100, 104)),
                            {},
                            {} });
    }
}
} // namespace kinetara
