/*
 * Builds the polarization panel, in which the rows stay in place whatever is chosen. In place of
 * row conditions, two angle sliders are listed in the panel's third member, each with a condition
 * that reads one of the choosers. The input axis depends on the light source and the middle axis
 * on the middle optic. The switches for event kinds 46 to 48 come after the control rows.
 */
#include "editor/ExperimentPages.h"

#include "rooms/PolarRoom.h"

namespace kinetara
{
void Editor::ExperimentPages::build (PolarControls&)
{
    using namespace panelRows;
    // The slider conditions pair a pointer to a slider with a test, so the controls must stay at
    // the same address for as long as the panel is kept. The two tests differ when a box has no
    // selection and returns id 0: the input axis asks for id 1 and fails, while the middle axis
    // asks for anything but 1 and passes. Inserting an item ahead of the first one in either
    // chooser would break these ids.
    panels.push_back ({ PolarRoom::index,
                        joined ({ chooserRow (withTooltip (chooser (polar.source, param::polarSource, "Input light"),
                                                           "Choose horizontally or obliquely linear, circular, or unpolarized light.")),
                                  chooserRow (withTooltip (chooser (polar.middle, param::polarMiddle, "Middle optic"),
                                                           "Compare an empty holder, an ideal polarizer, and two ideal retarders at the design wavelength.")),
                                  faderRow (fader (polar.inputAngle, param::polarInputAngle, "Input axis (deg)")),
                                  faderRow (fader (polar.firstAngle, param::polarFirstAngle, "First polarizer (deg)")),
                                  faderRow (fader (polar.middleAngle, param::polarMiddleAngle, "Middle axis (deg)")),
                                  faderRow (fader (polar.analyzer, param::polarAnalyzer, "Analyzer origin (deg)")),
                                  faderRow (fader (polar.scanRate, param::polarScanHz, "Scan rate (half-turns/s)")),
                                  buttonRow (boundToggle (polar.scan, "Motor scan", param::polarScan,
                                                          "Sweep the analyzer and play separate notes at transmission maxima and minima.")),
                                  buttonRow (commandButton (polar.read, "Read photodiode",
                                                            "Measure transmitted light. Angle and intensity determine the note. Complete extinction is silent.",
                                                            0)) },
                                eventSwitchRows (46, 48)),
                        // Item 1 of "Input light" is the linear source, item 1 of "Middle optic" the empty holder.
                        { { &polar.inputAngle.slider, [this] { return polar.source.box.getSelectedId() == 1; } },
                          { &polar.middleAngle.slider, [this] { return polar.middle.box.getSelectedId() != 1; } } },
                        {} });
}
} // namespace kinetara
