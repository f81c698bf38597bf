/*
 * Lays out a single-page panel for two kinds of diffusing particles, A and B. Settings that exist
 * per species sit side by side, while membrane position, probe radius and injection size are
 * shared. Faders and toggles are bound to parameters, and the two inject buttons send numbered
 * commands. No row has a condition, so the layout does not depend on any setting.
 */
#include "editor/ExperimentPages.h"

#include "rooms/DiffusionRoom.h"

namespace kinetara
{
void Editor::ExperimentPages::build (DiffusionControls&)
{
    using namespace panelRows;
    {
        // One text serves both species, so it must not name A or B.
        constexpr const char* diffusivity = "Set the diffusivity in square micrometres per second. Zero keeps this species stationary.";
        constexpr const char* transmission = "Set the probability that an attempted hop through the membrane succeeds. Zero blocks this species.";
        // A reference, not a copy: the panel must be built around the member widgets, which
        // outlive this function.
        auto& d = diffusion;
        // The inject buttons use numbers 20 and 21, and their last arguments differ only in sign,
        // so edit the two calls as a pair. In the labels the bytes C2 B5 are the UTF-8 micro sign;
        // the m after them is not a hex digit, so the escape ends where it should.
        panels.push_back ({ DiffusionRoom::index,
                            joined ({ faderPair (fader (d.dA, param::diffusionDA, "D of A", diffusivity), fader (d.dB, param::diffusionDB, "D of B", diffusivity)),
                                      faderPair (fader (d.passA, param::diffusionPassA, "Pass A", transmission),
                                                 fader (d.passB, param::diffusionPassB, "Pass B", transmission)),
                                      faderRow (fader (d.divider, param::diffusionDivider, "Membrane X (\xc2\xb5m)",
                                                       "Slide the membrane across the chamber, or drag its handle on the map.")),
                                      faderRow (fader (d.probeRadius, param::diffusionProbeRadius, "Probe radius (\xc2\xb5m)",
                                                       "Set the detection radius for both movable probes. Each particle contributes its first arrival at each probe.")),
                                      faderRow (fader (d.burst, param::diffusionBurst, "Particles per injection")),
                                      pairRow (27, 6,
                                               commandButton (d.injectA, "Inject A",
                                                              "Inject species A at the left inlet. Left-click the chamber to inject it anywhere.", 20, -1.9f),
                                               commandButton (d.injectB, "Inject B",
                                                              "Inject species B at the right inlet. Right-click the chamber to inject it anywhere.", 21, 1.9f)),
                                      pairRow (27, 6,
                                               boundToggle (d.membrane, "Membrane", param::diffusionMembrane,
                                                            "Enable the membrane so each species crosses with its own probability."),
                                               boundToggle (d.absorb, "Absorb walls", param::diffusionAbsorb,
                                                            "Remove walkers that reach an outside wall. In reflection mode walkers stay inside.")),
                                      buttonRow (boundToggle (d.density, "Density overlay", param::diffusionDensity,
                                                              "Show a smoothed concentration map beneath the individual walkers.")) },
                                    eventSwitchRows (94, 99)),
                            {},
                            {} });
    }
}
} // namespace kinetara
