/*
 * Builds the plasma panel around one chooser that picks the electron distribution. Two opposite
 * conditions read that chooser: one shows the thermal speed for the single packet, the other shows
 * drift and spread for the two streams. The rows for wave number, seed, view, drive, gate, clock
 * and probes carry no condition and serve both distributions. The switches for event kinds 177 to
 * 181 follow the control rows.
 */
#include "editor/ExperimentPages.h"

#include "rooms/PlasmaRoom.h"

namespace kinetara
{
// The conditions made here are kept in the panel and called after this function has returned. They
// capture only the page object and read the chooser afresh on each call, so no selection is frozen
// at build time.
void Editor::ExperimentPages::build (PlasmaControls&)
{
    using namespace panelRows;
    {
        // The streams' drift and spread, or the packet's thermal speed.
        const auto packet = [this] { return plasma.regime.box.getSelectedId() == 2; };
        // Written as "not 2" and not as "is 1", so it is the exact opposite of packet. One of the
        // two groups is therefore shown in every case: a box with no selection returns id 0 and
        // gets the stream controls.
        const auto streams = [this] { return plasma.regime.box.getSelectedId() != 2; };
        // Several of these settings are linked through the normalized units. The cell length is
        // 2*pi/k, so k = 1 gives about 6.28 and k = 0.5 doubles it to about 12.57. With the plasma
        // frequency as the unit of rate, the thermal speed and the Debye length are the same
        // number, which is why one fader sets both. The velocity view changes only the plot's
        // scale, while its neighbour in the same row, the drive strength, acts on the electrons.
        panels.push_back ({ PlasmaRoom::index,
                            joined ({ chooserRow (chooser (plasma.regime, param::plasmaRegime, "Electron distribution",
                                                           "Compare two drifting electron streams with a single thermal Maxwellian population.")),
                                      faderPair (fader (plasma.waveNumber, param::plasmaWaveNumber, "Wave number",
                                                        "Set the normalized fundamental k. The cell length is 2*pi/k. Changing the distribution restarts the particle trajectories."),
                                                 fader (plasma.seed, param::plasmaSeed, "Density seed",
                                                        "Imprint the initial sinusoidal density modulation. At zero, the sampled initial positions are uniform.")),
                                      faderRow (fader (plasma.thermal, param::plasmaThermalSpeed, "Thermal speed",
                                                       "Set the Maxwellian velocity standard deviation and therefore the normalized Debye length."))
                                          .onlyWhen (packet),
                                      faderPair (fader (plasma.drift, param::plasmaDrift, "Drift speed", "Set the two average velocities to +u and -u in normalized units."),
                                                 fader (plasma.spread, param::plasmaBeamSpread, "Thermal spread",
                                                        "Set the velocity standard deviation around each stream's average."))
                                          .onlyWhen (streams),
                                      faderPair (fader (plasma.velocityView, param::plasmaVelocityRange, "Velocity view",
                                                        "Zoom the vertical axis of phase space without changing the simulation."),
                                                 fader (plasma.impulse, param::plasmaImpulse, "Drive strength",
                                                        "Set the amplitude of the sinusoidal kick applied to electron velocities.")),
                                      faderPair (fader (plasma.gate, param::plasmaThreshold, "Field gate",
                                                        "Play separate cues above and below this fundamental field amplitude. The gate has hysteresis."),
                                                 fader (plasma.clock, param::plasmaClock, "Plasma clock",
                                                        "Set the normalized plasma time advanced per real second at global time scale 1x.")),
                                      faderPair (fader (plasma.probeA, param::plasmaProbeA, "Probe A",
                                                        "Move the first stationary electric probe across the periodic cell. It can also be dragged in the plot."),
                                                 fader (plasma.probeB, param::plasmaProbeB, "Probe B",
                                                        "Move the second stationary electric probe across the periodic cell. It can also be dragged in the plot.")),
                                      row (25, commandButton (plasma.impulseButton, "Send impulse",
                                                              "Kick the electron distribution. Click the phase-space plot to choose the spatial phase or play MIDI to vary phase and strength.",
                                                              55))
                                          .then (5) },
                                    eventSwitchRows (177, 181)),
                            {},
                            {} });
    }
}
} // namespace kinetara
