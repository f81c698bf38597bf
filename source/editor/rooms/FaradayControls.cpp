/*
 * Assembles the induction room's panel in a single expression: faders, buttons and toggles are
 * bound to faradayXxx parameters, joined with the event switches and pushed into panels. Nothing
 * is computed here; the widgets live in the member faraday, and moving them changes parameters or
 * sends a command. Release magnet is the one command, while the two toggles hold lasting state.
 */
#include "editor/ExperimentPages.h"

#include "rooms/FaradayRoom.h"

namespace kinetara
{
// The argument serves only to choose the overload. All the widgets used below are members of
// faraday, which must outlive the panel entry.
void Editor::ExperimentPages::build (FaradayControls&)
{
    using namespace panelRows;
    // Two members are easily confused: faraday.release is the fader for the starting offset, while
    // faraday.magnet is the button that lets the magnet go. The frequency fader has two meanings,
    // the spring frequency with the coil open or the imposed frequency under motor drive, so its
    // caption and tooltip need to cover both. In captions with hex escapes, the character after
    // the escape must not be a hex digit, or the compiler would read it as part of the escape; the
    // m and the closing bracket used here end it properly.
    panels.push_back ({ FaradayRoom::index,
                        joined ({ faderRow (fader (faraday.moment, param::faradayMoment, "Dipole moment (A\xc2\xb7m\xc2\xb2)",
                                                   "Set the magnet's signed axial dipole moment. Crossing zero flips the magnet and reverses the induced voltage.")),
                                  faderRow (fader (faraday.turns, param::faradayTurns, "Coil turns")),
                                  faderRow (fader (faraday.resistance, param::faradayResistance, "Resistance (\xce\xa9)",
                                                   "Set the resistance of the closed loop. At zero, the ideal coil stores magnetic energy without resistive heating.")),
                                  faderRow (fader (faraday.inductance, param::faradayInductance, "Inductance (mH)",
                                                   "Set the winding inductance. Larger inductance makes the current change more slowly.")),
                                  faderPair (fader (faraday.release, param::faradayRelease, "Offset (mm)",
                                                    "The magnet starts at rest at this signed axial displacement. You can also pull it along the rail."),
                                             fader (faraday.radius, param::faradayRadius, "Radius (mm)",
                                                    "Set the circular winding radius, which changes both flux and the rate at which it varies near the magnet.")),
                                  faderPair (fader (faraday.frequency, param::faradayFrequency, "Spring (Hz)",
                                                    "Set the mechanical oscillation frequency with the coil open, or the imposed motion frequency in motor drive."),
                                             fader (faraday.trigger, param::faradayTrigger, "Gate (mV)",
                                                    "The positive and negative voltage events arm when their magnitude reaches this threshold.")),
                                  pairRow (27, 6,
                                           commandButton (faraday.magnet, "Release magnet",
                                                          "Release the magnet from the starting position. MIDI pitch parity selects the side and velocity scales displacement.", 0),
                                           boundToggle (faraday.open, "Open circuit", param::faradayOpen,
                                                        "Open the ideal winding switch. Induced voltage still appears while current and magnetic braking vanish.")),
                                  buttonRow (boundToggle (faraday.drive, "Motor drive", param::faradayDrive,
                                                          "Make an ideal external drive maintain the oscillation. Switch it off to let the coil slow the magnet through magnetic feedback.")) },
                                eventSwitchRows (89, 93)),
                        {},
                        {} });
}
} // namespace kinetara
