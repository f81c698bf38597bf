/*
 * Builds the lensing room's panel and supplies the action behind its Align star button. Most
 * controls are bound straight to parameters, but the core radius is enabled through a predicate on
 * the chosen mass profile. Aligning is not a command to the simulation: alignStar copies the lens
 * position into the source parameters, just as an edit of those parameters would.
 */
#include "editor/ExperimentPages.h"

#include "rooms/GravlensRoom.h"

namespace kinetara
{
// The argument picks the overload and is otherwise unused; the widgets come from gravlens.
void Editor::ExperimentPages::build (GravlensControls&)
{
    using namespace panelRows;
    {
        // The core matters only to the Plummer sphere.
        const auto plummer = [this] { return gravlens.profile.box.getSelectedId() == 2; };
        // The third element pairs a component with its enable condition, and core needs two
        // entries because its slider and readout are separate components. The predicate compares a
        // combo box item ID, not an index, so reordering the profiles could break it; with nothing
        // selected JUCE returns 0 and the core stays off. By the tooltips, four times the mass
        // doubles the Einstein angle, and a source at 8 kpc with a fraction of 0.5 puts the lens
        // at 4 kpc.
        panels.push_back ({ GravlensRoom::index,
                            joined ({ chooserRow (chooser (gravlens.profile, param::gravlensProfile, "Mass profile",
                                                           "Compare a compact point mass with an extended Plummer mass distribution. A compact Plummer sphere can form a third central image.")),
                                      faderPair (fader (gravlens.mass, param::gravlensMass, "Mass (M\xe2\x98\x89)",
                                                        "Set the foreground lens mass in solar masses. The Einstein angle grows with the square root of this mass."),
                                                 fader (gravlens.core, param::gravlensCore, "Core radius",
                                                        "Set the Plummer core size in point-mass Einstein radii. At one or greater, the model has no critical ring.")),
                                      faderPair (fader (gravlens.distance, param::gravlensDistance, "Source (kpc)",
                                                        "Set the distance to the background star in kiloparsecs."),
                                                 fader (gravlens.fraction, param::gravlensFraction, "Lens / source",
                                                        "Place the foreground lens at this fraction of the source distance along the line of sight.")),
                                      faderPair (fader (gravlens.size, param::gravlensSize, "Star size (mas)",
                                                        "Set the apparent Gaussian radius of the background star. The star's extended brightness is mapped across the sky."),
                                                 fader (gravlens.field, param::gravlensField, "Field radius (mas)",
                                                        "Zoom the angular field. The source and lens keep their actual angular positions.")),
                                      faderRow (fader (gravlens.echo, param::gravlensEcho, "Echo stretch",
                                                       "Set the audible seconds per dimensionless Fermat unit. The preview adds a lead-in and caps echoes at six seconds.")),
                                      pairRow (27, 6,
                                               commandButton (gravlens.flash, "Flash star",
                                                              "Sonify the images in arrival-time order. MIDI triggers the same flash with pitch and velocity control.", 0),
                                               button (gravlens.align, "Align star", "Align the star with the deflector. A compact lens produces an Einstein ring.")
                                                   .clicked ([this] { alignStar(); })),
                                      buttonRow (boundToggle (gravlens.guides, "Sky guides", param::gravlensGuides,
                                                              "Show the angular grid, critical curve and point-image labels.")) },
                                    eventSwitchRows (115, 119)),
                            { { &gravlens.core.slider, plummer }, { &gravlens.core.readout, plummer } },
                            {} });
    }
}

// Moves the star to the lens and leaves the lens where it is. Both lens coordinates are read
// before either write, so the first write cannot affect the second value. A lens at (0.3, -0.2)
// gives a source at (0.3, -0.2).
void Editor::ExperimentPages::alignStar()
{
    // The lens as it is now, x then y; a coordinate already in place records no gesture.
    const float lensX = e.rawValue (param::gravlensLensX), lensY = e.rawValue (param::gravlensLensY);
    // The two axes are separate parameters, so the source briefly has the new x with its old y.
    e.setParameterThroughAttachment (param::gravlensSourceX, lensX);
    // Completes the move; without it the star would line up on one axis only.
    e.setParameterThroughAttachment (param::gravlensSourceY, lensY);
}
} // namespace kinetara
