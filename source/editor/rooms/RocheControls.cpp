/*
 * Builds the two-tab control panel for RocheRoom and appends it to panels. The rows collect in one
 * vector: a tab row, event switches tied to page 1, faders and toggles tied to page 0, and a
 * command row tied to neither. Faders and bound toggles connect to their parameters as their rows
 * are made, while the two preset buttons write to a parameter from click handlers.
 */
#include "editor/ExperimentPages.h"

#include "parameters/ParameterTables.h"
#include "rooms/RocheRoom.h"

namespace kinetara
{
// The unnamed argument only selects this overload. The controls that get bound are those of the
// member roche.
void Editor::ExperimentPages::build (RocheControls&)
{
    using namespace panelRows;
    {
        // These conditions must use the same page numbers as the pageTab calls below, or a tab
        // would bring up the other page's rows.
        const auto orbit = onPage (RocheRoom::index, 0), cues = onPage (RocheRoom::index, 1);
        // The tab row carries no page condition, so it stays available on both pages and the user
        // can switch back.
        std::vector<ControlRow> rows {
            togglePair25 (pageTab (RocheRoom::index, 0, roche.orbitTab, "Orbit", "Set the orbit, material response and local view."),
                          pageTab (RocheRoom::index, 1, roche.cuesTab, "Cues", "Switch the impact, breakup and detector cues independently.")),
        };
        // The range comes from RocheRoom's own first and last kinds, so the switches follow the
        // enum there.
        for (auto& cue : eventSwitchRows (kindNumber (RocheRoom::firstKind), kindNumber (RocheRoom::lastKind)))
            rows.push_back (std::move (cue).onlyWhen (cues));
        // The explicit vector matters: elements of a bare braced list are const, so std::move
        // would not really move them. Loose and Bonded keep no state of their own. They write 0
        // and 0.85 to the same cohesion parameter that the Cohesion fader is bound to.
        for (auto& orbitRow : std::vector<ControlRow> {
                 faderPair (fader (roche.distance, param::rocheDistance, "Orbit (R)",
                                   "Set the orbit radius in primary radii and start a new aggregate. You can drag the moon on the orbit dial."),
                            fader (roche.density, param::rocheDensity, "Density ratio",
                                   "Set the satellite to primary density ratio. This changes the self-gravity and the two reference radii.")),
                 faderPair (fader (roche.cohesion, param::rocheCohesion, "Cohesion",
                                   "Add breakable tensile links between neighbouring grains. Zero gives a loose aggregate."),
                            fader (roche.damping, param::rocheDamping, "Contact damping",
                                   "Set how much radial relative motion is lost when neighbouring grains are compressed.")),
                 faderPair (fader (roche.spin, param::rocheSpin, "Initial spin", "Set the aggregate's initial spin relative to the rotating orbit frame."),
                            fader (roche.kick, param::rocheKick, "Impulse",
                                   "Set the magnitude of a disturbance at the clicked sector. MIDI note class chooses the sector and velocity scales the impulse.")),
                 faderPair (fader (roche.gate, param::rocheGate, "Gate / Hill radius",
                                   "Place two symmetric radial detectors relative to the nominal Hill radius. Drag either gate in the view."),
                            fader (roche.clock, param::rocheClock, "Local clock",
                                   "Set normalized time per real second. The solver limits the total number of substeps at high global speeds.")),
                 faderRow (fader (roche.zoom, param::rocheZoom, "Local zoom", "Zoom the grain and fragment view around the tracked central grain.")),
                 gapRow (5),
                 togglePair25 (button (roche.loose, "Loose", "Use an aggregate held together by self-gravity and contacts.")
                                   .clicked ([this] { writeAsGesture (param::rocheCohesion, 0.0f); }),
                               button (roche.bonded, "Bonded", "Compare the same orbit with strong cohesive bonds.")
                                   .clicked ([this] { writeAsGesture (param::rocheCohesion, 0.85f); })),
                 togglePair25 (boundToggle (roche.bonds, "Show bonds", param::rocheBonds, "Show unbroken cohesive links when cohesion is active."),
                               boundToggle (roche.traces, "Show trails", param::rocheTraces, "Trace the most recent paths in the rotating frame.")) })
            rows.push_back (std::move (orbitRow).onlyWhen (orbit));
        // Added outside both loops without a condition, so the command is offered on both pages.
        rows.push_back (buttonRow (commandButton (roche.disturb, "Disturb aggregate",
                                                  "Kick one sector of the aggregate. Left-click any sector for an outward kick and right-click for an inward kick.", 0)));
        // Moving rows empties its use here, so this must follow the last push_back.
        panels.push_back ({ RocheRoom::index, std::move (rows), {}, {} });
    }
}
} // namespace kinetara
