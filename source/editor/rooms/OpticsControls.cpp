#include "editor/ExperimentPages.h"

#include "rooms/OpticsRoom.h"

namespace kinetara
{
void Editor::ExperimentPages::build (OpticsControls&)
{
    using namespace panelRows;
    e.bindCombinedChooser (optics.geometry, "optShape", "optExtended", "Geometry", optics.geometryPair);
    bindSlotToggle (0, optics.reference, "Reference points", "optFocus");
    bindSlotToggle (1, optics.repeat, "Repeat pulse", "optLoop");
    const auto geometryIs = [this] (int id) { return [this, id] { return opticsGeometry() == id; }; };
    const auto notParabolic = [this] { return opticsGeometry() != 5; };
    const auto beamShown = [this] { return opticsGeometry() == 5 || optics.parallel.getToggleState(); };
    panels.push_back ({ OpticsRoom::index,
                        { chooserRow (placed (optics.geometry)),
                          faderRow (fader (optics.rays, "optRays", "Rays per pulse")),
                          faderRow (fader (optics.dense, "optDense", "Ray override",
                                           "Choose up to 96 rays. Set to zero to use the original rays-per-pulse control.")),
                          faderRow (fader (optics.angle, "optAngle", "Beam direction")),
                          faderRow (fader (optics.loss, "optLoss", "Boundary loss")),
                          faderRow (fader (optics.egg, "optEgg", "Egg deformation")).onlyWhen (geometryIs (2)),
                          faderRow (fader (optics.corner, "optCorner", "Mirror angle")).onlyWhen (geometryIs (3)),
                          faderRow (fader (optics.index, "optIndex", "Glass index")).onlyWhen (geometryIs (4)),
                          pairRow (28, 0, placed (optics.reference), placed (optics.repeat)),
                          pairRow (27, 6,
                                   boundToggle (optics.parallel, "Parallel rays", "optParallel",
                                                "Emit a parallel beam across the beam width. A parabolic mirror always uses parallel rays."),
                                   boundToggle (optics.beads, "Billiard beads", "optBeads",
                                                "Show the moving ray fronts as beads with persistent paths. Reflecting billiards and ideal light rays share specular paths."))
                              .onlyWhen (notParabolic),
                          faderRow (fader (optics.aperture, "optAperture", "Beam width")).onlyWhen (beamShown),
                          gapRow (6),
                          gapRow (27).then (6),
                          gapRow (27).then (6).onlyWhen (geometryIs (4)),   // refraction cues only through the glass
                          gapRow (27).then (6) },
                        {},
                        {} });
    // "Beam width" follows "Parallel rays", whoever switches it.
    optics.parallel.onStateChange = [this, shown = false] () mutable
    {
        if (const bool on = optics.parallel.getToggleState(); on != shown)
        {
            shown = on;
            if (e.getWidth() > 0)
                e.resized();
        }
    };
}
} // namespace kinetara
