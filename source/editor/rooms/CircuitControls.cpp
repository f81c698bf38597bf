/*
 * Adds the RLC room's panel and works out the resistance at the edge of oscillation. The
 * critical-resistance button leads to a handler that reads two sliders, asks the room for the
 * resistance and writes it to the parameter. The handler is not repeated here when inductance or
 * capacitance moves later, so the resistance then keeps its old value.
 */
#include "editor/ExperimentPages.h"

#include "rooms/CircuitRoom.h"

namespace kinetara
{
// The unnamed argument only selects this overload; the widgets come from the circuit member.
void Editor::ExperimentPages::build (CircuitControls&)
{
    using namespace panelRows;
    panels.push_back ({ CircuitRoom::index,
                        joined ({ buttonRow (commandButton (circuit.discharge, "Discharge capacitor",
                                                            "Start the source-free discharge with the current components and initial voltage.",
                                                            0)),
                                  buttonRow (button (circuit.criticalResistance, "Set critical resistance",
                                                     "Set resistance to the boundary between oscillatory and nonoscillatory discharge.")
                                                 .clicked ([this] { setCriticalResistance(); })),
                                  faderRow (fader (circuit.resistance, param::circuitOhms, "Resistance (ohm)")),
                                  faderRow (fader (circuit.inductance, param::circuitInductance, "Inductance (mH)")),
                                  faderRow (fader (circuit.capacitance, param::circuitCapacitance, "Capacitance (uF)")),
                                  faderRow (fader (circuit.voltage, param::circuitVoltage, "Initial voltage (V)")) },
                                eventSwitchRows (41, 43)),
                        {},
                        {} });
}

void Editor::ExperimentPages::setCriticalResistance()
{
    // Only the inductance and capacitance decide it.
    CircuitRoom::Parameters circuitValues;
    // Values go in as the sliders hold them, labelled mH and uF, with no conversion here. The
    // other fields of circuitValues stay as constructed.
    circuitValues.L = (float) circuit.inductance.slider.getValue();
    circuitValues.C = (float) circuit.capacitance.slider.getValue();
    e.setParameterThroughAttachment (param::circuitOhms, (float) CircuitRoom::criticalResistance (circuitValues));
}
} // namespace kinetara
