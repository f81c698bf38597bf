/*
 * Builds the panel for the electrostatics room in three stages that extend one row list: a loop
 * adds the source charges, a fixed block adds the tracer, gate and display controls, and the event
 * switches close the list. The result is moved into panels once, at the end. The widgets
 * themselves stay in the member electric.
 */
#include "editor/ExperimentPages.h"

#include "rooms/ElectricRoom.h"

namespace kinetara
{
// The argument is unnamed because its type alone picks the overload; the widgets come from the
// member electric.
void Editor::ExperimentPages::build (ElectricControls&)
{
    using namespace panelRows;
    {
        // The source Faders are the charge family's members.
        constexpr const char* chargeTip = "Set the signed source charge. At zero the source is inactive and its handle remains movable.";
        // Runs parallel to electric.charges and the parameter family: index 1 joins charges[1],
        // electricChargeQ[1] and "Source B charge". A further source needs an entry in all three
        // and a higher loop bound.
        constexpr const char* chargeCaptions[] { "Source A charge", "Source B charge", "Source C charge" };
        std::vector<ControlRow> rows;
        for (size_t i = 0; i < 3; ++i)
            rows.push_back (faderRow (fader (electric.charges[i], param::family::electricChargeQ[i], chargeCaptions[i], chargeTip)));
        // joined takes the charge rows by move and its result is assigned back, so rows is valid
        // again afterwards with the sources still in front.
        rows = joined (std::move (rows),
                       { faderRow (fader (electric.tracerQ, param::electricTracerQ, "Tracer charge",
                                          "Choose the tracer charge. A neutral tracer moves in a straight line.")),
                         faderRow (fader (electric.tracerMass, param::electricTracerMass, "Tracer mass",
                                          "Set the inertial mass of the tracer. Its acceleration is qE/m.")),
                         faderRow (fader (electric.gate, param::electricGate, "Potential gate",
                                          "A note plays when the tracer crosses this potential contour. The direction selects a higher or lower note.")),
                         faderRow (fader (electric.rate, param::electricRate, "Presentation speed")),
                         buttonRow (commandButton (electric.release, "Release tracer",
                                                   "Release a tracer from rest at the movable probe. MIDI pitch class sets launch direction and velocity sets impulse.",
                                                   0)),
                         pairRow (27, 6,
                                  boundToggle (electric.ground, "Ground plane", param::electricGrounded,
                                               "Add a grounded conducting plane. Opposite-sign mirror charges enforce zero potential at its surface."),
                                  boundToggle (electric.contours, "Contours", param::electricContours,
                                               "Display lines of equal potential. The bright white contour marks the current sound gate.")) });
        // The bounds 73 and 76 select this room's event switches and must stay in step with its
        // event kinds. The empty braces mean the entry adds no enable conditions and no refresh
        // callback.
        panels.push_back ({ ElectricRoom::index, joined (std::move (rows), eventSwitchRows (73, 76)), {}, {} });
    }
}
} // namespace kinetara
