/*
 * Lays out the control panel for the tunneling experiment and retunes its barrier separation.
 * Building adds one entry to the shared panel list, together with a callback that enables or
 * disables the gap controls. The tune button reads the slider values on show, asks TunnelingRoom
 * for a resonant gap and, if there is one, sends it to the gap parameter through the editor.
 */
#include "editor/ExperimentPages.h"

#include "rooms/TunnelingRoom.h"

namespace kinetara
{
// The unnamed argument serves only to pick this overload by its type; the widgets bound here are
// those of the tunneling member.
void Editor::ExperimentPages::build (TunnelingControls&)
{
    using namespace panelRows;
    // The stored callbacks capture this, so the page object has to outlive both the panel entry
    // and the button. In the log spectrum tooltip the minus sign's bytes end their own string
    // literal, because the hex escape would otherwise take in the digits of 60.
    panels.push_back ({ TunnelingRoom::index,
                        joined ({ faderRow (fader (tunneling.energy, param::tunnelEnergy, "Incident energy (eV)",
                                                   "Set the incoming particle energy or pick it directly from the transmission plot.")),
                                  faderRow (fader (tunneling.height, param::tunnelHeight, "Barrier height (eV)")),
                                  faderRow (fader (tunneling.width, param::tunnelWidth, "Barrier width (nm)")),
                                  faderRow (fader (tunneling.gap, param::tunnelGap, "Barrier separation (nm)",
                                                   "Set the free-space gap between the two barriers. At certain separations the cavity resonantly transmits.")),
                                  faderRow (fader (tunneling.mass, param::tunnelMass, "Effective mass (m\xe2\x82\x91)",
                                                   "The particle mass in electron masses. A larger mass usually suppresses tunneling away from resonances.")),
                                  faderRow (fader (tunneling.flux, param::tunnelFlux, "Beam trials / s")),
                                  pairRow (27, 6,
                                           commandButton (tunneling.inject, "Inject particle",
                                                          "Run one experiment using the displayed transmission probability. MIDI notes also inject particles.", 0),
                                           boundToggle (tunneling.beam, "Beam", param::tunnelBeam, "Send trials continuously at the chosen rate.")),
                                  pairRow (27, 6,
                                           boundToggle (tunneling.doubleBarrier, "Double barrier", param::tunnelDouble,
                                                        "Use two identical potential barriers with an adjustable well between them."),
                                           boundToggle (tunneling.log, "Log spectrum", param::tunnelLog,
                                                        "Show transmission in decibels down to \xe2\x88\x92" "60 dB. The probability readout stays in percent.")),
                                  buttonRow (button (tunneling.tuneGap, "Tune gap to resonance",
                                                     "If a resonance falls within the allowed gap range, tune to the nearest one at the current incident energy.")
                                                 .clicked ([this] { tuneGapToResonance(); })) },
                                eventSwitchRows (80, 83)),
                        {},
                        [this]
                        {
                            // The gap matters only between two barriers, so its slider and the
                            // tune button follow the double barrier toggle. Both are also off
                            // during a replay, even with the toggle on.
                            const bool enabled = ! e.replaying && tunneling.doubleBarrier.getToggleState();
                            tunneling.gap.slider.setEnabled (enabled);
                            tunneling.tuneGap.setEnabled (enabled);
                        } });
}

void Editor::ExperimentPages::tuneGapToResonance()
{
    // The controls as shown, so the button agrees with what the user sees.
    TunnelingRoom::Parameters shown;
    shown.E = (float) tunneling.energy.slider.getValue();
    shown.V = (float) tunneling.height.slider.getValue();
    shown.width = (float) tunneling.width.slider.getValue();
    shown.gap = (float) tunneling.gap.slider.getValue();
    shown.m = (float) tunneling.mass.slider.getValue();
    // An empty result leaves the gap parameter as it was. Members of Parameters that are not set
    // above go in with their defaults.
    if (const auto gap = TunnelingRoom::resonantGap (shown))
        e.setParameterThroughAttachment (param::tunnelGap, (float) *gap);
}
} // namespace kinetara
