/*
 * Builds the two-page panel for beads descending a track and keeps a gravity preset box in step
 * with the gravity fader, in both directions. Rows depend on the page and, on the track page, on
 * whether the trough or a race is chosen. Picking a preset writes the gravity parameter; a change
 * of the gravity slider selects the matching preset or Custom without notifying, so the two do not
 * drive each other in a circle.
 */
#include "editor/ExperimentPages.h"

#include "rooms/CycloidRoom.h"

#include <cmath>

namespace kinetara
{
void Editor::ExperimentPages::build (CycloidControls&)
{
    using namespace panelRows;
    {
        // Comes first because a row below places this box, and its caption and entries are set up
        // here and not by chooser().
        buildGravityPreset();
        // Mode id 2 is the trough and any other id, even 0 for no selection, counts as a race. On
        // the track page exactly one of the two conditions holds; on the cues page neither does.
        const auto track = onPage (CycloidRoom::index, 0), cues = onPage (CycloidRoom::index, 1);
        const auto trough = [this, track] { return track() && cycloid.mode.box.getSelectedId() == 2; };
        const auto race = [this, track] { return track() && cycloid.mode.box.getSelectedId() != 2; };
        constexpr const char* startTip = "Position this bead along either side of the cycloidal trough. Its resting marker can also be dragged.";
        // Height and gravity appear in both the trough and the race rows but are one fader each:
        // the trough row sets them up with fader() and the race rows reuse them with placed(). A
        // braced list is evaluated from first to last, so the trough row must stay above the race
        // rows to keep that order.
        std::vector<ControlRow> rows {
            pairRow (25, 5, pageTab (CycloidRoom::index, 0, cycloid.trackTab, "Track", "Show the geometry, body, gravity and timing controls."),
                     pageTab (CycloidRoom::index, 1, cycloid.cuesTab, "Cues", "Turn the launch, gate and arrival sounds on or off independently.")),
            chooserRow (chooser (cycloid.mode, param::cycloidMode, "Descent experiment",
                                 "Race different paths with shared endpoints, or release three beads at different heights on one cycloid.")),
            chooserRow (chooser (cycloid.body, param::cycloidBody, "Moving body",
                                 "Choose a sliding point or a rolling body. Rolling without slipping diverts some energy into rotation."))
                .onlyWhen (track),
            chooserRow (placed (cycloid.gravityPreset)).onlyWhen (track),
            faderPair (fader (cycloid.height, param::cycloidHeight, "Drop (m)",
                              "Set the vertical drop to the finish or the maximum height above the trough bottom."),
                       fader (cycloid.gravity, param::cycloidGravity, "Gravity (m/s2)",
                              "Set the downward gravitational acceleration independently of the other labs."))
                .onlyWhen (trough),
            faderPair (fader (cycloid.starts[0], param::cycloidStartA, "Start A", startTip), fader (cycloid.starts[1], param::cycloidStartB, "Start B", startTip))
                .onlyWhen (trough),
            faderRow (fader (cycloid.starts[2], param::cycloidStartC, "Start C", startTip)).onlyWhen (trough),
            faderPair (fader (cycloid.span, param::cycloidSpan, "Width (m)", "Set the horizontal distance from the shared start to the shared finish."),
                       placed (cycloid.height))
                .onlyWhen (race),
            faderPair (placed (cycloid.gravity),
                       fader (cycloid.launchSpeed, param::cycloidInitialSpeed, "Launch speed",
                              "Give all three racers this initial speed in metres per second. The classical fastest descent starts at rest."))
                .onlyWhen (race),
            faderPair (fader (cycloid.curveX, param::cycloidCurveX, "Curve handle x",
                              "Move the custom curve's control handle horizontally. You can also drag the handle in the track view."),
                       fader (cycloid.curveY, param::cycloidCurveY, "Curve handle y",
                              "Move the custom curve's control handle vertically in multiples of the vertical drop."))
                .onlyWhen (race),
            faderPair (fader (cycloid.gate, param::cycloidGate, "Gate position",
                              "Set the vertical gate position as a fraction of the track. The trough uses a symmetric pair of gates."),
                       fader (cycloid.clock, param::cycloidClock, "Local speed", "Speed up or slow down playback without changing the measured descent times."))
                .onlyWhen (track),
        };
        for (auto& r : eventSwitchRows (182, 188))
            rows.push_back (std::move (r).onlyWhen (cues));
        // Carries no condition, so the button stays on both pages.
        rows.push_back (buttonRow (commandButton (cycloid.release, "Release beads",
                                                  "Release all three beads together. A MIDI note also releases them and transposes the cues.", 56)));
        panels.push_back ({ CycloidRoom::index, std::move (rows), {}, {} });
    }
    // Wraps whatever handler the slider has when this runs. The old handler is copied into readout
    // before the new one is assigned, and it is tested because calling an empty std::function
    // throws.
    afterBinding.push_back ([this]
    {
        // The preset follows the gravity Fader after its readout.
        cycloid.gravity.slider.onValueChange = [this, readout = cycloid.gravity.slider.onValueChange]
        {
            if (readout)
                readout();
            followGravityPreset();
        };
        followGravityPreset();
    });
}

// Position fixes the menu id as index plus 2, because id 1 is Custom and JUCE keeps 0 for no
// selection.
const std::array<Editor::ExperimentPages::GravityPreset, 13> Editor::ExperimentPages::gravityPresets { {
    { "Earth", 9.81f }, { "Moon", 1.62f }, { "Mars", 3.71f }, { "Mercury", 3.7f }, { "Venus", 8.87f }, { "Jupiter", 24.79f }, { "Saturn", 10.44f },
    { "Uranus", 8.87f }, { "Neptune", 11.15f }, { "Pluto", 0.62f }, { "Ceres", 0.27f }, { "Titan", 1.35f }, { "Sun", 274.0f },
} };

void Editor::ExperimentPages::buildGravityPreset()
{
    auto& caption = cycloid.gravityPreset.caption;
    caption.setText ("Gravity preset", juce::dontSendNotification);
    caption.setFont (juce::Font (12.0f, juce::Font::plain));
    auto& box = cycloid.gravityPreset.box;
    box.setName ("Track gravity preset");
    box.setTooltip ("Choose a celestial surface gravity for the track. Edit the gravity value for a custom setting.");
    box.addItem ("Custom", 1);
    for (size_t i = 0; i < gravityPresets.size(); ++i)
        box.addItem (juce::String::fromUTF8 (gravityPresets[i].name), (int) i + 2);
    // Ids 0 and 1 are ignored, so choosing Custom keeps the present gravity. Id 3 maps to index 1,
    // the Moon's 1.62, which is normalised because setValueNotifyingHost takes 0 to 1. The gesture
    // calls let a host record the write as one edit.
    box.onChange = [this]
    {
        const int id = cycloid.gravityPreset.box.getSelectedId();
        if (id >= 2 && id <= (int) gravityPresets.size() + 1)
            if (auto* gravity = e.findParameter (param::cycloidGravity))
            {
                gravity->beginChangeGesture();
                gravity->setValueNotifyingHost (gravity->convertTo0to1 (gravityPresets[(size_t) id - 2].gravity));
                gravity->endChangeGesture();
            }
    };
    // addChildComponent does not show a component, so both stay hidden until made visible
    // elsewhere.
    e.addChildComponent (caption);
    e.addChildComponent (box);
}

void Editor::ExperimentPages::followGravityPreset()
{
    // Venus and Uranus share 8.87: a selection that still matches stays.
    const auto value = cycloid.gravity.slider.getValue();
    // The tolerance absorbs rounding yet stays below the 0.01 between Mars and Mercury.
    const auto near = [value] (float g) { return std::abs (value - (double) g) < 0.006; };
    auto& box = cycloid.gravityPreset.box;
    const int selected = box.getSelectedId();
    // The range test must come first: ids 0 and 1 minus 2 would wrap to a huge index.
    if (selected >= 2 && selected <= (int) gravityPresets.size() + 1 && near (gravityPresets[(size_t) selected - 2].gravity))
        return;
    int id = 1;
    // The first match ends the loop. With Custom selected, 8.87 gives Venus, index 4 and id 6, and
    // never reaches Uranus at id 9.
    for (size_t i = 0; i < gravityPresets.size() && id == 1; ++i)
        if (near (gravityPresets[i].gravity))
            id = (int) i + 2;
    // With a notification, onChange would overwrite the gravity: 9.813 would select Earth and be
    // pulled to 9.81.
    box.setSelectedId (id, juce::dontSendNotification);
}
} // namespace kinetara
