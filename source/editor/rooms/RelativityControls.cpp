/*
 * Builds the relativity panel from four faders, a start command, a repeat toggle and the switches
 * for event kinds 60 to 64. None of the rows depends on another control, so the layout is fixed.
 */
#include "editor/ExperimentPages.h"

#include "rooms/RelativityRoom.h"

namespace kinetara
{
void Editor::ExperimentPages::build (RelativityControls&)
{
    using namespace panelRows;
    // Speed is a fraction of c and the leg is timed in the station frame, so the ship's time per
    // leg is the leg times sqrt (1 - v^2). At 0.6 and 10 station seconds the ship counts 8. A
    // clock's tick is a round trip across the gap, so a gap of 1 light-second ticks every 2
    // seconds in the clock's own frame.
    panels.push_back ({ RelativityRoom::index,
                        joined ({ faderRow (fader (relativity.speed, param::relativitySpeed, "Cruise speed (v/c)",
                                                   "Change the speed of both legs. Drag the turnaround marker to preview a different flight.")),
                                  faderRow (fader (relativity.leg, param::relativityLeg, "Station seconds / leg",
                                                   "Duration of one leg in the station frame. The ship switches direction at this time.")),
                                  faderRow (fader (relativity.gap, param::relativityGap, "Mirror gap (light-s)",
                                                   "Set the transverse gap in both identical light clocks. A tick is one photon round trip.")),
                                  faderRow (fader (relativity.rate, param::relativityRate, "Presentation speed",
                                                   "Speed up or slow down the illustration without changing the model's clock ratios.")),
                                  buttonRow (commandButton (relativity.start, "Start flight",
                                                            "Launch both clocks together from the station. A MIDI note also starts a flight.", 0)),
                                  buttonRow (boundToggle (relativity.repeat, "Repeat flight", param::relativityLoop,
                                                          "Start a new comparison after the reunion.")) },
                                eventSwitchRows (60, 64)),
                        {},
                        {} });
}
} // namespace kinetara
