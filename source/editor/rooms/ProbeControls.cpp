/*
 * Builds the three-body panel from one chooser for the starting orbit, three faders and the
 * switches for event kinds 44 and 45.
 */
#include "editor/ExperimentPages.h"

#include "rooms/ProbeRoom.h"

namespace kinetara
{
void Editor::ExperimentPages::build (ProbeControls&)
{
    using namespace panelRows;
    // No row here has a condition and the slider condition list is empty, so the panel has the
    // same rows for each preset.
    panels.push_back ({ ProbeRoom::index,
                        joined ({ chooserRow (chooser (probe.preset, param::probePreset, "Initial orbit")),
                                  faderRow (fader (probe.speed, param::probeSpeed, "Model speed")),
                                  faderRow (fader (probe.kick, param::probeKick, "Initial velocity offset",
                                                   "Change the preset's initial Y velocity and start the probe again.")),
                                  faderRow (fader (probe.section, param::probeSection, "Section height",
                                                   "The probe plays a different note when it crosses this line in either direction.")) },
                                eventSwitchRows (44, 45)),
                        {},
                        {} });
}
} // namespace kinetara
