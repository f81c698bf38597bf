/*
 * Builds the Lorenz attractor room's panel as one unpaged list. The faders and the trajectory
 * toggle are bound to their parameters while the list is being made, then joined with the event
 * switches and stored in panels. The rows written here carry no condition, so none of them depends
 * on another setting.
 */
#include "editor/ExperimentPages.h"

#include "rooms/LorenzRoom.h"

namespace kinetara
{
void Editor::ExperimentPages::build (LorenzControls&)
{
    using namespace panelRows;
    // The kinds 39 and 40 are written as literals and both are included, so renumbering the events
    // means changing them here as well. The two empty fields at the end leave the panel without a
    // refresh callback.
    panels.push_back ({ LorenzRoom::index,
                        joined ({ faderRow (fader (lorenz.sigma, param::lorenzSigma, "Sigma")),
                                  faderRow (fader (lorenz.rho, param::lorenzRho, "Rho")),
                                  faderRow (fader (lorenz.beta, param::lorenzBeta, "Beta")),
                                  faderRow (fader (lorenz.separation, param::lorenzSeparation, "Initial offset",
                                                   "Change trajectory B's initial X position relative to A. This restarts both trajectories.")),
                                  faderRow (fader (lorenz.section, param::lorenzSection, "Section height",
                                                   "Choose the Z plane. Only crossings from below to above play a note.")),
                                  faderRow (fader (lorenz.speed, param::lorenzSpeed, "Model speed")),
                                  faderRow (fader (lorenz.rotation, param::lorenzRotation, "View rotation",
                                                   "Rotate the phase-space view around its Z axis.")),
                                  buttonRow (boundToggle (lorenz.second, "Trajectory B", param::lorenzSecond,
                                                          "Show trajectory B and enable its crossings.")) },
                                eventSwitchRows (39, 40)),
                        {},
                        {} });
}
} // namespace kinetara
