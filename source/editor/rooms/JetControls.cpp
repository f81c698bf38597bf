/*
 * Builds the control panel of the capillary jet room, divided into four tabbed pages. The widgets
 * held in the member jet are tied to their parameters or commands and placed in rows, and most
 * rows get a condition that links them to a page. The finished list then goes into panels under
 * the room's index. Because the conditions are callables kept with the rows, changing page needs
 * no second build.
 */
#include "editor/ExperimentPages.h"

#include "parameters/ParameterTables.h"
#include "rooms/JetRoom.h"

namespace kinetara
{
// The unnamed argument only selects this overload by its type; the widgets come from the member
// jet. Each call appends another panel, so one editor should run it once.
void Editor::ExperimentPages::build (JetControls&)
{
    using namespace panelRows;
    {
        auto& c = jet;
        // The order of these labels has to agree with the page numbers used below: Fluid 0, Seed
        // 1, Probes 2, Cues 3. Moving a label without its number would put the wrong rows under a
        // tab.
        auto tabButtons = pageTabButtons (JetRoom::index, c.tabs,
                                          { { "Fluid", "Set fluid properties and the playback clock." },
                                            { "Seed", "Choose the starting wavelength and impulse." },
                                            { "Probes", "Set individual optical probes and radius gates." },
                                            { "Cues", "Choose or mute each of the seven sound events independently." } });
        const auto fluid = onPage (JetRoom::index, 0), seed = onPage (JetRoom::index, 1), probes = onPage (JetRoom::index, 2), cues = onPage (JetRoom::index, 3);
        // Captures cues by value because the rows keep this condition after the function has
        // returned, when a reference to the local would dangle.
        const auto notCues = [cues] { return ! cues(); };
        // The tab row has no condition, so it stays on whichever page is open. On page 2, fluid
        // and seed are false while probes and notCues are true, which leaves the tabs, the two
        // probe rows and the pair of start buttons. The neck tooltip quotes 0.21 as plain text, so
        // it has to be edited by hand if that limit changes.
        auto rows = std::vector<ControlRow> {
            panelRows::pageTabs (std::move (tabButtons)).then (7),
            faderPair (fader (c.radius, param::jetRadius, "Radius (mm)", "Set the unperturbed radius and restart the same wave in the new liquid geometry."),
                       fader (c.density, param::jetDensity, "Density (kg/m\xc2\xb3)", "Set the liquid density. It changes the physical capillary time and restarts the run."))
                .onlyWhen (fluid),
            faderPair (fader (c.tension, param::jetTension, "Tension (mN/m)", "Set the surface tension and restart. Greater tension speeds up the physical capillary response."),
                       fader (c.viscosity, param::jetViscosity, "Viscosity (mPa s)", "Set dynamic viscosity and restart. Compare how a more viscous fluid delays neck growth."))
                .onlyWhen (fluid),
            faderPair (fader (c.length, param::jetLength, "Span / radius", "Set the repeating segment's length in jet radii. This changes the wavelength of every seed mode."),
                       fader (c.clock, param::jetClock, "Cap. times/s", "Control playback speed in capillary time units per real second."))
                .onlyWhen (fluid),
            chooserRow (withTooltip (chooser (c.mode, param::jetMode, "Seed wavelength"),
                                     "Set the number of waves within the periodic span. Middle C and the following semitones select the same modes."))
                .onlyWhen (seed),
            faderPair (fader (c.amplitude, param::jetAmplitude, "Seed size / radius", "Choose the starting amplitude of the periodic radius disturbance."),
                       fader (c.phase, param::jetPhase, "Seed phase (turns)", "Shift the initial crest location through one full wave cycle."))
                .onlyWhen (seed),
            faderRow (fader (c.pulse, param::jetPulse, "Impulse", "Set the size of the localized axial-velocity impulse added by a click or lower MIDI note."))
                .onlyWhen (seed),
            faderPair (fader (c.probeA, param::jetProbeA, "Probe A position", "Move probe A along the periodic cell. It tracks crossings of the undisturbed radius."),
                       fader (c.probeB, param::jetProbeB, "Probe B position", "Move probe B along the periodic cell. It tracks crossings of the undisturbed radius."))
                .onlyWhen (probes),
            faderPair (fader (c.neck, param::jetNeck, "Neck / radius",
                              "Choose how thin the neck must become to trigger its detector. The simulation has a separate fixed limit at 0.21 of the starting radius."),
                       fader (c.bulge, param::jetBulge, "Bulge / radius", "Choose how large a bulge must become to trigger its detector."))
                .onlyWhen (probes),
            pairRow (26, 0, commandButton (c.seedWave, "Seed wave", "Create the selected periodic disturbance and return the time trace to zero.", 128),
                     commandButton (c.uniform, "Uniform jet", "Start from a uniform cylinder. Click inside the liquid to see how a local disturbance changes it.", 129))
                .onlyWhen (notCues),
        };
        // Both kind numbers are inclusive bounds, so the last kind gets a switch too.
        for (auto& r : eventSwitchRows (kindNumber (JetRoom::firstKind), kindNumber (JetRoom::lastKind)))
            rows.push_back (std::move (r).onlyWhen (cues));
        // The list is moved out here, so later rows would be lost. The last field is empty because
        // this panel needs no refresh callback, unlike the mechanics one.
        panels.push_back ({ JetRoom::index, std::move (rows), {}, {} });
    }
}
} // namespace kinetara
