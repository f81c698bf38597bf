/*
 * Builds the optics panel. The geometry chooser and two toggles are bound first, then one panel is
 * pushed whose rows take those controls next to faders and toggles bound in the row itself. Row
 * conditions are small functions that read the current geometry and the parallel toggle when they
 * are called, so what shows depends on the controls and not on the state at build time. A handler
 * on the parallel toggle lays the editor out again when its state flips.
 */
#include "editor/ExperimentPages.h"

#include "rooms/OpticsRoom.h"

namespace kinetara
{
void Editor::ExperimentPages::build (OpticsControls&)
{
    using namespace panelRows;
    // These are bound ahead of the panel because its rows fetch them with placed() and do not bind
    // them there.
    e.bindCombinedChooser (optics.geometry, param::optShape, param::optExtended, "Geometry", optics.geometryPair);
    bindSlotToggle (0, optics.reference, "Reference points", param::optFocus);
    bindSlotToggle (1, optics.repeat, "Repeat pulse", param::optLoop);
    // Makes a new condition for each geometry id. The id is captured by value, so it stays valid
    // after build returns: geometryIs (2) keeps the egg fader to geometry 2.
    const auto geometryIs = [this] (int id) { return [this, id] { return opticsGeometry() == id; }; };
    const auto notParabolic = [this] { return opticsGeometry() != 5; };
    // Geometry 5 counts as a beam even with the toggle off, since the toggle's own row is hidden
    // there and the user could not switch it on.
    const auto beamShown = [this] { return opticsGeometry() == 5 || optics.parallel.getToggleState(); };
    panels.push_back ({ OpticsRoom::index,
                        { chooserRow (placed (optics.geometry)),
                          faderRow (fader (optics.rays, param::optRays, "Rays per pulse")),
                          faderRow (fader (optics.dense, param::optDense, "Ray override",
                                           "Choose up to 96 rays. Set to zero to use the original rays-per-pulse control.")),
                          faderRow (fader (optics.angle, param::optAngle, "Beam direction")),
                          faderRow (fader (optics.loss, param::optLoss, "Boundary loss")),
                          faderRow (fader (optics.egg, param::optEgg, "Egg deformation")).onlyWhen (geometryIs (2)),
                          faderRow (fader (optics.corner, param::optCorner, "Mirror angle")).onlyWhen (geometryIs (3)),
                          faderRow (fader (optics.index, param::optIndex, "Glass index")).onlyWhen (geometryIs (4)),
                          pairRow (28, 0, placed (optics.reference), placed (optics.repeat)),
                          pairRow (27, 6,
                                   boundToggle (optics.parallel, "Parallel rays", param::optParallel,
                                                "Emit a parallel beam across the beam width. A parabolic mirror always uses parallel rays."),
                                   boundToggle (optics.beads, "Billiard beads", param::optBeads,
                                                "Show the moving ray fronts as beads with persistent paths. Reflecting billiards and ideal light rays share specular paths."))
                              .onlyWhen (notParabolic),
                          faderRow (fader (optics.aperture, param::optAperture, "Beam width")).onlyWhen (beamShown),
                          gapRow (6),
                          gapRow (27).then (6),
                          gapRow (27).then (6).onlyWhen (geometryIs (4)),   // refraction cues only through the glass
                          gapRow (27).then (6) },
                        {},
                        {} });
    // "Beam width" follows "Parallel rays", whoever switches it.
    optics.parallel.onStateChange = [this, shown = false] () mutable
    {
        // JUCE also calls onStateChange when the mouse enters, leaves or presses the button.
        // Comparing with the remembered value keeps those calls from laying out the whole editor.
        if (const bool on = optics.parallel.getToggleState(); on != shown)
        {
            shown = on;
            // At zero width the editor has no layout to refresh. The state is already remembered,
            // and the first real resize reads the toggle itself.
            if (e.getWidth() > 0)
                e.resized();
        }
    };
}
} // namespace kinetara
