/*
 * Builds the ion trap panel as three pages kept in a single list of rows. A tab row leads the
 * list, and the rows after it carry a condition that ties them to the page or pages they belong
 * to. The event switches are generated from the room's range of kinds and appended under the third
 * page's condition. The finished list is then moved into one panel entry, so a page is nothing
 * more than a set of row conditions.
 */
#include "editor/ExperimentPages.h"

#include "parameters/ParameterTables.h"
#include "rooms/PaulRoom.h"

namespace kinetara
{
void Editor::ExperimentPages::build (PaulControls&)
{
    using namespace panelRows;
    {
        // The tabs come from one table: caption and sentence, the page in table order.
        auto tabButtons = pageTabButtons (PaulRoom::index, paul.tabs,
                                          { { "Field", "Tune the quadrupole and display the RF samples." },
                                            { "Ions", "Set the three masses, selected ion and detector positions." },
                                            { "Cues", "Choose the seven sound events independently." } });
        // The page numbers are positions in the tab table above: 0 is Field, 1 is Ions, 2 is Cues.
        // Reordering the table without changing these would put rows under the wrong tab.
        const auto field = onPage (PaulRoom::index, 0), ions = onPage (PaulRoom::index, 1), cues = onPage (PaulRoom::index, 2);
        // True on Field and Ions, so the launch buttons can be reached from both without listing
        // them twice. It holds its own copy of the condition and does not refer back to this
        // function's locals.
        const auto notCues = [cues] { return ! cues(); };
        // Shared by the three mass faders. It points to a string literal, so the text outlives
        // this function.
        const char* massTip = "Set the ion's mass in atomic mass units. Each ion carries the same positive elementary charge.";
        // A named vector, not a list written inside the panel, because the event rows are added to
        // it below. A row without onlyWhen belongs to no page and stays on all of them, as the
        // tabs must.
        auto rows = std::vector<ControlRow> {
            panelRows::pageTabs (std::move (tabButtons)).then (7),
            faderPair (fader (paul.drive, param::paulDrive, "RF peak (V)", "Set the alternating quadrupole voltage. The three Mathieu q values scale directly with this amplitude."),
                       fader (paul.bias, param::paulBias, "DC bias (V)", "Set the constant quadrupole bias, which focuses one radial axis while defocusing the other."))
                .onlyWhen (field),
            faderPair (fader (paul.frequency, param::paulFrequency, "RF source (MHz)",
                              "Set the physical driving frequency. Increasing it reduces both Mathieu coefficients in proportion to the inverse square."),
                       fader (paul.radius, param::paulRadius, "Radius (mm)", "Set the characteristic size of the field and the normalized detection aperture."))
                .onlyWhen (field),
            faderPair (fader (paul.rate, param::paulRate, "Played cycles/s",
                              "Slow down or speed up the observed RF cycles and their notes without changing the physical frequency."),
                       fader (paul.kick, param::paulKick, "Launch velocity", "Scale the starting velocity. Drag farther in the chamber to increase it, or use MIDI velocity."))
                .onlyWhen (field),
            buttonRow (boundToggle (paul.strobe, "Show RF samples", param::paulStrobe,
                                    "Show a ring for each ion position sampled at the same phase of the RF drive, alongside the continuous trajectory."))
                .onlyWhen (field),
            faderPair (fader (paul.massA, param::paulMassA, "Mass A (u)", massTip), fader (paul.massB, param::paulMassB, "Mass B (u)", massTip)).onlyWhen (ions),
            faderRow (fader (paul.massC, param::paulMassC, "Mass C (u)", massTip)).onlyWhen (ions),
            faderPair (fader (paul.gateX, param::paulGateX, "X gate / radius", "Move the vertical detector. Each ion crossing its X coordinate can play a separate note."),
                       fader (paul.gateY, param::paulGateY, "Y gate / radius", "Move the horizontal detector. Each ion crossing its Y coordinate can play a separate note."))
                .onlyWhen (ions),
            chooserRow (withTooltip (chooser (paul.species, param::paulSpecies, "Selected ion"),
                                     "Choose the mass launched by the mouse. Consecutive MIDI keys address A, B and C and repeat."))
                .onlyWhen (ions),
            pairRow (26, 0, commandButton (paul.launch, "Launch ion", "Re-launch the selected ion from its reference starting position.", 0),
                     commandButton (paul.launchAll, "Launch all", "Re-launch the three masses together in the current electric field.", 96))
                .onlyWhen (notCues),
        };
        // Each generated row gets the Cues condition as it is moved across. Without it the
        // switches would show under the other tabs too. The loop variable is a non-const reference
        // because the rows are moved from, not copied.
        for (auto& r : eventSwitchRows (kindNumber (PaulRoom::firstKind), kindNumber (PaulRoom::lastKind)))
            rows.push_back (std::move (r).onlyWhen (cues));
        // The vector is moved from here, so further rows have to be added before this line.
        panels.push_back ({ PaulRoom::index, std::move (rows), {}, {} });
    }
}
} // namespace kinetara
