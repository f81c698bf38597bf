/*
 * Puts together the gas room's panel and gives it a refresh callback that keeps one fader in step
 * with a toggle. Faders and chooser write the gas parameters, the Thermal wall toggle decides
 * whether the bath temperature matters, and the event switches follow at the end.
 */
#include "editor/ExperimentPages.h"

#include "rooms/GasRoom.h"

namespace kinetara
{
// Chosen by argument type alone; the controls are the members of gas.
void Editor::ExperimentPages::build (GasControls&)
{
    using namespace panelRows;
    // The last element is a callback, not a fixed state: it reads the replay flag and the toggle
    // anew when called. The Bath kT slider is enabled only if no replay is running and Thermal
    // wall is on, so a replay with the wall on still disables it. It captures this, so the panel
    // entry must not outlive this object. New molecules kT is left out because it sets the energy
    // of added or reseeded molecules and does not depend on the wall.
    panels.push_back ({ GasRoom::index,
                        joined ({ chooserRow (chooser (gas.mixture, param::gasMixture, "Molecular mass",
                                                       "Relative masses are one and four. The mixture contains both at roughly equal counts.")),
                                  faderRow (fader (gas.count, param::gasCount, "Molecules",
                                                   "Add or remove molecules in the current gas. Reset motion reseeds the whole chamber.")),
                                  faderRow (fader (gas.width, param::gasWidth, "Piston target",
                                                   "Choose the chamber width. Drag the piston in the viewport to change this value directly.")),
                                  faderRow (fader (gas.rate, param::gasRate, "Piston speed",
                                                   "Set how fast the piston follows the target. Collisions exchange energy with the moving wall.")),
                                  faderRow (fader (gas.seedTemp, param::gasSeedTemp, "New molecules kT",
                                                   "Set the thermal energy for newly added molecules and for all molecules after Reset motion.")),
                                  faderRow (fader (gas.bathTemp, param::gasBathTemp, "Bath kT",
                                                   "Set the energy scale of the selected thermal wall. Swap between warming and cooling while the piston stays fixed.")),
                                  buttonRow (boundToggle (gas.bath, "Thermal wall", param::gasBath,
                                                          "Enable heat exchange at the bottom wall. The remaining walls stay insulated.")) },
                                eventSwitchRows (53, 55)),
                        {},
                        [this] { gas.bathTemp.slider.setEnabled (! e.replaying && gas.bath.getToggleState()); } });
}
} // namespace kinetara
