/*
 * Sets out the panel for two coupled air chambers. Geometry and damping faders come first, then
 * four excitation buttons, then the toggles for the bridge and the pressure sound, and finally the
 * event switches. The faders and toggles are bound to parameters and hold their state, whereas the
 * excitation buttons send one of four command codes. The calculated pressure signal and the
 * musical events are separate sounds with separate controls.
 */
#include "editor/ExperimentPages.h"

#include "rooms/HelmholtzRoom.h"

namespace kinetara
{
// The type of the unnamed argument selects this overload; the widgets bound below belong to
// helmholtz.
void Editor::ExperimentPages::build (HelmholtzControls&)
{
    using namespace panelRows;
    // The radius and length faders serve both outer necks at once, while linkRadius and linkLength
    // shape only the bridge between the chambers. Codes 41 to 44 stand for pulse A, pulse B, lower
    // mode and upper mode, so they must match what the room expects and stay distinct. The
    // tooltips also promise MIDI equivalents, such as note 55 for the lower mode, and need
    // updating if that mapping changes. At the centre of Mic balance, pressures of +1 and -1 blend
    // to 0, so an antisymmetric mode in equal chambers can fall silent there.
    panels.push_back ({ HelmholtzRoom::index,
                        joined ({ faderPair (fader (helmholtz.volumeA, param::helmholtzVolumeA, "Volume A (L)",
                                                    "Set the left air volume. A larger volume makes the air spring softer."),
                                             fader (helmholtz.volumeB, param::helmholtzVolumeB, "Volume B (L)",
                                                    "Set the right air volume. Equal volumes reveal symmetric and antisymmetric pressure modes.")),
                                  faderPair (fader (helmholtz.radius, param::helmholtzRadius, "Neck r (mm)", "Set the bore radius of both exterior necks."),
                                             fader (helmholtz.length, param::helmholtzLength, "Neck L (mm)",
                                                    "Set both exterior neck lengths before acoustic end corrections.")),
                                  faderPair (fader (helmholtz.linkRadius, param::helmholtzLinkRadius, "Bridge r (mm)",
                                                    "Widen the bridge to reduce its acoustic inertia and increase coupling."),
                                             fader (helmholtz.linkLength, param::helmholtzLinkLength, "Bridge L (mm)",
                                                    "Lengthen the bridge to increase the inertia of the air between the chambers.")),
                                  faderPair (fader (helmholtz.quality, param::helmholtzQuality, "Quality Q",
                                                    "Increase the quality factor to make both pressure resonances narrower and longer lived."),
                                             fader (helmholtz.level, param::helmholtzLevel, "Monitor level",
                                                    "Adjust the calculated pressure signal independently of the musical event levels.")),
                                  faderRow (fader (helmholtz.pickup, param::helmholtzPickup, "Mic balance",
                                                   "Blend pressure at A and B. Equal opposite pressures cancel at the centre.")),
                                  pairRow (26, 5, commandButton (helmholtz.pulseA, "Pulse A", "Excite chamber A. Even MIDI notes also drive A.", 41),
                                           commandButton (helmholtz.pulseB, "Pulse B", "Excite chamber B. Odd MIDI notes also drive B.", 42)),
                                  pairRow (26, 5,
                                           commandButton (helmholtz.lower, "Play lower", "Excite only the lower mode. MIDI note 55 (G3) does the same.", 43),
                                           commandButton (helmholtz.upper, "Play upper", "Excite only the upper mode. MIDI note 57 (A3) does the same.", 44)),
                                  pairRow (26, 5,
                                           boundToggle (helmholtz.connected, "Bridge open", param::helmholtzConnected,
                                                        "Open or close the bridge to compare coupled and independent cavities."),
                                           boundToggle (helmholtz.monitor, "Pressure audio", param::helmholtzMonitor,
                                                        "Hear the simulated pressure at the microphone alongside any enabled musical events.")) },
                                eventSwitchRows (142, 146)),
                        {},
                        {} });
}
} // namespace kinetara
