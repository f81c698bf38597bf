/*
 * Lays out the spin lattice room's panel: a chooser for the starting pattern, faders for
 * temperature, field and pace, a toggle for the field cycle and a button that jumps to the
 * critical temperature. That button writes the same parameter as the Temperature fader, so the two
 * cannot disagree.
 */
#include "editor/ExperimentPages.h"

#include "rooms/IsingRoom.h"

namespace kinetara
{
// Selected by argument type; the widgets are taken from the member ising.
void Editor::ExperimentPages::build (IsingControls&)
{
    using namespace panelRows;
    // The critical value is 2 / ln(1 + sqrt 2), about 2.2691853 in units of J/k, and holds for an
    // infinite lattice without a field. The button changes temperature alone, so a field offset or
    // a running cycle stays in force. The ordering threshold tests the magnitude: with a threshold
    // of 0.5, an average spin of -0.6 counts just as 0.6 does. The cycle faders get no enable
    // condition here, so they can be set before Cycle field is switched on.
    panels.push_back ({ IsingRoom::index,
                        joined ({ chooserRow (chooser (ising.initial, param::isingInitial, "Initial domains",
                                                       "Reseed the lattice as random, fully aligned, or divided into two domains.")),
                                  faderRow (fader (ising.temperature, param::isingTemperature, "Temperature (kT/J)")),
                                  faderRow (fader (ising.field, param::isingField, "Field offset (H/J)")),
                                  faderRow (fader (ising.rate, param::isingRate, "Sweeps per second",
                                                   "One sweep attempts as many stochastic spin updates as there are lattice sites.")),
                                  faderRow (fader (ising.amplitude, param::isingAmplitude, "Cycle amplitude")),
                                  faderRow (fader (ising.frequency, param::isingFrequency, "Field cycles / s")),
                                  faderRow (fader (ising.order, param::isingOrder, "Ordering |M|",
                                                   "Play a note when the magnitude of the average spin passes this threshold.")),
                                  buttonRow (boundToggle (ising.cycle, "Cycle field", param::isingCycle,
                                                          "Sweep the field back and forth to draw a dynamical hysteresis curve.")),
                                  buttonRow (button (ising.criticalTemperature, "Set critical T",
                                                     "Apply the exact zero-field reference for an infinite square lattice (kT/J = 2.269185...).")
                                                 .clicked ([this] { e.setParameterThroughAttachment (param::isingTemperature, 2.2691853f); })) },
                                eventSwitchRows (56, 59)),
                        {},
                        {} });
}
} // namespace kinetara
