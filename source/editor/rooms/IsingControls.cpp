#include "editor/ExperimentPages.h"

#include "rooms/IsingRoom.h"

namespace kinetara
{
void Editor::ExperimentPages::build (IsingControls&)
{
    using namespace panelRows;
    panels.push_back ({ IsingRoom::index,
                        joined ({ chooserRow (chooser (ising.initial, "isingInitial", "Initial domains",
                                                       "Reseed the lattice as random, fully aligned, or divided into two domains.")),
                                  faderRow (fader (ising.temperature, "isingTemperature", "Temperature (kT/J)")),
                                  faderRow (fader (ising.field, "isingField", "Field offset (H/J)")),
                                  faderRow (fader (ising.rate, "isingRate", "Sweeps per second",
                                                   "One sweep attempts as many stochastic spin updates as there are lattice sites.")),
                                  faderRow (fader (ising.amplitude, "isingAmplitude", "Cycle amplitude")),
                                  faderRow (fader (ising.frequency, "isingFrequency", "Field cycles / s")),
                                  faderRow (fader (ising.order, "isingOrder", "Ordering |M|",
                                                   "Play a note when the magnitude of the average spin passes this threshold.")),
                                  buttonRow (boundToggle (ising.cycle, "Cycle field", "isingCycle",
                                                          "Sweep the field back and forth to draw a dynamical hysteresis curve.")),
                                  buttonRow (button (ising.criticalTemperature, "Set critical T",
                                                     "Apply the exact zero-field reference for an infinite square lattice (kT/J = 2.269185...).")
                                                 .clicked ([this] { e.setParameterThroughAttachment ("isingTemperature", 2.2691853f); })) },
                                eventSwitchRows (56, 59)),
                        {},
                        {} });
}
} // namespace kinetara
