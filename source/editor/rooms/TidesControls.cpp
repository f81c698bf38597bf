/*
 * Builds the single-page panel for TidesRoom and registers conditions for three sliders that
 * matter only in some modes. The conditions read the spin lock and the ocean response chooser when
 * they are called, so they follow the controls without extra state. Clicking the lock also asks
 * the editor to lay itself out again.
 */
#include "editor/ExperimentPages.h"

#include "rooms/TidesRoom.h"

namespace kinetara
{
// The argument serves overload selection and the controls come from the member tides. Both lambdas
// below capture this and are stored in the panel, so the pages object must outlive it.
void Editor::ExperimentPages::build (TidesControls&)
{
    using namespace panelRows;
    {
        // The day length means nothing under a locked spin, the basin nothing to the equilibrium tide.
        const auto free = [this] { return ! tides.locked.getToggleState(); };
        // Item 2 of the response chooser is the basin model. The test relies on the order of the
        // choices, so a new choice placed ahead of it would need a new number here.
        const auto basin = [this] { return tides.response.box.getSelectedId() == 2; };
        // The third slot pairs a slider's address with its condition, so the sliders must not move
        // in memory while the panel exists. With the spin locked, free returns false for the day
        // length. With response item 1 selected, basin returns false for both the basin period and
        // the damping. The inverse cube in the distance tooltip makes that fader steep: doubling
        // the orbit radius cuts the lunar tide to one eighth.
        panels.push_back ({ TidesRoom::index,
                            joined ({ chooserRow (withTooltip (chooser (tides.response, param::tideResponse, "Ocean response"),
                                                               "Compare instantaneous equilibrium with an ideal ocean basin's damped harmonic response.")),
                                      faderPair (fader (tides.distance, param::tideDistance, "Orbit (Earth R)",
                                                        "Set the orbital radius. Lunar tide amplitude follows the inverse cube of this distance."),
                                                 fader (tides.moonMass, param::tideMoonMass, "Moon mass",
                                                        "Set the lunar mass as a multiple of the measured value. Use zero to isolate the solar tide.")),
                                      faderPair (fader (tides.spin, param::tideSpin, "Day length (h)", "Set the sidereal rotation period of the model Earth."),
                                                 fader (tides.solar, param::tideSolar, "Solar tide", "Scale the solar component. Use zero to isolate the lunar tide.")),
                                      faderPair (fader (tides.basinPeriod, param::tideBasinPeriod, "Basin period (h)",
                                                        "Natural period of the illustrative basin mode. The response grows close to the semidiurnal forcing period."),
                                                 fader (tides.damping, param::tideDamping, "Damping",
                                                        "Set the damping ratio that controls the basin's resonance width and phase lag.")),
                                      faderPair (fader (tides.gaugeA, param::tideGaugeA, "Gauge A (deg)",
                                                        "Set the eastern longitude of the first gauge. Drag its ring on the Earth to relocate it."),
                                                 fader (tides.gaugeB, param::tideGaugeB, "Gauge B (deg)",
                                                        "Set the eastern longitude of the second gauge. Its high and low water events have independent routes.")),
                                      faderPair (fader (tides.clock, param::tideClock, "Hours per sec", "Compressed astronomical time at 1x Global time scale."),
                                                 fader (tides.moonOffset, param::tideMoonOffset, "Moon offset (deg)",
                                                        "Add a phase offset to the current lunar orbit. The Moon can also be dragged.")),
                                      pairRow (25, 5,
                                               commandButton (tides.align, "Align Moon",
                                                              "Align Sun and Moon directions. Incoming MIDI pitch classes choose twelve lunar elongations.", 52),
                                               boundToggle (tides.locked, "Lock spin", param::tideLocked, "Set the Earth's sidereal day equal to the lunar orbital period.")
                                                   .clicked ([this] { e.resized(); })) },
                                    eventSwitchRows (165, 170)),
                            { { &tides.spin.slider, free }, { &tides.basinPeriod.slider, basin }, { &tides.damping.slider, basin } },
                            {} });
    }
}
} // namespace kinetara
