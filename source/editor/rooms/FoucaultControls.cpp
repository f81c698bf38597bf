/*
 * Builds the pendulum room's panel around a small table of latitudes. The table supplies the
 * preset buttons with their captions, the values they write and, in a later pass, their tooltips.
 * The presets write the same parameter as the Latitude fader, so no separate record of the chosen
 * preset is kept. The remaining controls are bound directly and joined with the event switches.
 */
#include "editor/ExperimentPages.h"

#include "rooms/FoucaultRoom.h"

namespace kinetara
{
namespace
{
    // Room 17's latitude buttons.
    struct LatitudePreset
    {
        // Serves as both the button caption and the end of its tooltip, so it has to read well in
        // "Set the latitude to Paris."
        const char* caption;
        // Signed degrees, north positive, from -90 at the south pole to 90 at the north pole.
        float latitude;
    };
    // Entry i belongs to foucault.presets[i], so the size here must not exceed the four buttons
    // there. Index 1, for example, is captioned "Paris" and writes 48.85.
    constexpr std::array<LatitudePreset, 4> latitudePresets { { { "N. pole", 90.0f }, { "Paris", 48.85f }, { "Equator", 0.0f }, { "S. pole", -90.0f } } };
} // namespace

// Only the argument's type matters, as it picks the overload; the widgets are those in foucault.
void Editor::ExperimentPages::build (FoucaultControls&)
{
    using namespace panelRows;
    // Filled in table order and then moved into presetRow, so it must not be used after the panel
    // is pushed.
    std::vector<ControlEntry> presetButtons;
    for (size_t i = 0; i < latitudePresets.size(); ++i)
    {
        // A copy for the click handler to capture. Its caption pointer stays valid because it
        // refers to a string literal.
        const auto preset = latitudePresets[i];
        // The handler runs long after the loop has ended, so it holds preset by value and reaches
        // the editor through this. A click on the third button writes 0 to the latitude parameter.
        presetButtons.push_back (button (foucault.presets[i], preset.caption)
                                     .clicked ([this, preset] { e.setParameterThroughAttachment (param::foucaultLatitude, preset.latitude); }));
    }
    // Swing and precession have separate time scales, so lapseRate and swingSpeed must not be
    // merged. The length tooltip gives the small-angle period: a 67 m cable with g at 9.81 takes
    // about 16.4 s for a full swing. The peg count and the swing angle work together, since the
    // tooltip asks for at least 7.5 degrees before the bob can strike a peg, and zero pegs leaves
    // the ring empty.
    panels.push_back ({ FoucaultRoom::index,
                        joined ({ faderRow (fader (foucault.latitude, param::foucaultLatitude, "Latitude (\xc2\xb0)",
                                                   "Choose the geographic latitude. Moving between hemispheres reverses the floor-relative precession.")),
                                  presetRow (24, std::move (presetButtons)),
                                  faderRow (fader (foucault.length, param::foucaultLength, "Cable length (m)",
                                                   "The small-angle swing period is 2 pi times the square root of length over g.")),
                                  faderRow (fader (foucault.lapseRate, param::foucaultLapseRate, "Precession hours / s",
                                                   "Hours of precession per playback second with time lapse on. The swing uses its own playback multiplier.")),
                                  faderRow (fader (foucault.swingSpeed, param::foucaultSwingSpeed, "Swing speed",
                                                   "Scale the speed of the pendulum swing independently from the Earth's time lapse.")),
                                  faderPair (fader (foucault.heading, param::foucaultHeading, "Bearing",
                                                    "Compass bearing of the bob when released. North is 0 degrees and east is +90 degrees."),
                                             fader (foucault.gate, param::foucaultGate, "Floor gate",
                                                    "A note plays when the plane of oscillation crosses this two-sided compass bearing.")),
                                  faderPair (fader (foucault.amplitude, param::foucaultAmplitude, "Swing angle",
                                                    "Starting angular deflection in degrees. The bob can strike a peg with a swing of at least 7.5 degrees."),
                                             fader (foucault.pegs, param::foucaultPegs, "Pegs",
                                                    "Number of evenly spaced virtual pegs. Set zero for an empty floor ring.")),
                                  pairRow (27, 6,
                                           commandButton (foucault.release, "Release bob",
                                                          "Release the pendulum at the selected angle. MIDI pitch changes bearing and MIDI velocity scales the deflection.", 0),
                                           boundToggle (foucault.lapse, "Time lapse", param::foucaultLapse,
                                                        "Use separate educational time scales so the swing and the much slower terrestrial precession can be seen together.")) },
                                eventSwitchRows (84, 88)),
                        {},
                        {} });
    // Queued rather than run now, so the preset tooltips are set in a later pass. Capturing this
    // is enough, because the table has static storage.
    afterBinding.push_back ([this]
    {
        // Uses the same index pairing as the loop that made the buttons, so a tooltip names the
        // latitude its button writes.
        for (size_t i = 0; i < latitudePresets.size(); ++i)
            foucault.presets[i].setTooltip ("Set the latitude to " + juce::String::fromUTF8 (latitudePresets[i].caption) + ".");
    });
}
} // namespace kinetara
