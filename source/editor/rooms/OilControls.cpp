/*
 * Builds the oil drop room's panel from paired faders, command buttons and toggles. The faders set
 * the drop, the plates, the air and the two detector heights, while the buttons start timed trials
 * or change the drop's charge by one electron. Event switches are appended in a loop, and the
 * finished list is moved into panels. There are no pages or row conditions, so the pairing is what
 * keeps the list short.
 */
#include "editor/ExperimentPages.h"

#include "rooms/OilRoom.h"

namespace kinetara
{
// The argument only selects the overload and the widgets come from the member oil. The event
// switches are taken from the editor's shared array, indexed by kind, so that array must reach at
// least index 131.
void Editor::ExperimentPages::build (OilControls&)
{
    using namespace panelRows;
    {
        // One text serves both detector faders, so its wording must stay true for the lower and
        // the upper height alike.
        constexpr const char* gateTip = "Set the optical detector's height as a fraction of the half-gap. You can also drag the detector line.";
        // The four command buttons carry the consecutive numbers 32 to 35, while the toggles name
        // a parameter instead. Voltage and gap sit side by side because together they set the
        // field: 500 V across 5 mm gives 100 kV/m. The charge fader counts excess electrons, so
        // its sign is opposite to the electric charge: 3 means a negative drop, -3 a positive one.
        std::vector<ControlRow> rows {
            faderPair (fader (oil.radius, param::oilRadius, "Radius (\xc2\xb5m)", "Set the radius of the simulated oil drop. The measurement estimates it from the fall timing."),
                       fader (oil.charge, param::oilCharge, "Excess electrons", "Set the charge on a newly introduced drop. A negative number means an electron deficit.")),
            faderPair (fader (oil.voltage, param::oilVoltage, "Top plate (V)",
                              "Set the upper plate's voltage relative to the lower one. A positive voltage lifts a negatively charged droplet."),
                       fader (oil.gap, param::oilGap, "Plate gap (mm)",
                              "Set the separation of the electrodes. The electric field strength equals the voltage divided by the gap.")),
            faderPair (fader (oil.pressure, param::oilPressure, "Air (kPa)",
                              "Set the air pressure at 23 degrees Celsius. Lower pressure increases the mean free path and the slip correction."),
                       fader (oil.viscosity, param::oilViscosity, "Air (\xc2\xb5Pa\xc2\xb7s)", "Set the dynamic air viscosity independently to compare changes in settling speed.")),
            faderPair (fader (oil.lowGate, param::oilLowGate, "Lower height", gateTip), fader (oil.highGate, param::oilHighGate, "Upper height", gateTip)),
            faderRow (fader (oil.speed, param::oilSpeed, "Chamber time acceleration", "Speed up the visual motion while retaining physical durations in the measurements.")),
            pairRow (24, 4,
                     commandButton (oil.timeFall, "Time fall",
                                    "Start a flight with the field turned off and measure the time between the two detectors. MIDI C plays this trial.", 32),
                     commandButton (oil.timeField, "Time field",
                                    "Time a flight with the preset voltage applied. The drop starts on the side that lets it cross both detectors. MIDI D plays this trial.",
                                    33)),
            pairRow (24, 4,
                     commandButton (oil.capture, "Capture electron",
                                    "Give the current drop one electron and repeat the powered measurement. MIDI E captures an electron.", 34),
                     commandButton (oil.remove, "Remove electron",
                                    "Remove one electron from the current drop and repeat the powered measurement. MIDI F removes an electron.", 35)),
            pairRow (24, 4,
                     boundToggle (oil.field, "Manual field", param::oilField,
                                  "Apply the voltage during a manually released drop. Timed fall and field trials select their electrical conditions explicitly."),
                     boundToggle (oil.slip, "Slip correction", param::oilSlip, "Apply the Cunningham correction for slip at the surface of a small particle.")),
            pairRow (24, 4, boundToggle (oil.brownian, "Thermal motion", param::oilBrownian, "Use Einstein diffusion to include Brownian measurement scatter."),
                     boundToggle (oil.reveal, "Show charge", param::oilReveal,
                                  "Show the exact simulated charge and the balancing voltage alongside the charge estimated from timing.")),
            gapRow (8),
        };
        // Its events as toggle pairs, the last one alone.
        for (int kind = 125; kind <= 131; kind += 2)
            rows.push_back (kind < 131 ? togglePair24 (placed (e.eventSwitches[(size_t) kind]), placed (e.eventSwitches[(size_t) kind + 1]))
                                       : toggle24 (placed (e.eventSwitches[(size_t) kind])));
        // By this point the loop has stepped through 125, 127, 129 and 131. The first three each
        // bring the next kind along as a pair, and 131 stands alone because a partner would be
        // 132, outside this room's range. Changing the last kind means checking both the loop
        // limit and the test for the single switch.
        panels.push_back ({ OilRoom::index, std::move (rows), {}, {} });
    }
}
} // namespace kinetara
