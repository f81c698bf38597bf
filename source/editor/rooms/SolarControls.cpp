/*
 * Builds the two-tab panel for SolarRoom, where a single note fader serves many bodies. The
 * selector on the Notes page is not a parameter. Choosing a body there calls rebindOrbitalNote,
 * which attaches the fader to that body's note parameter. The selector's item IDs, the parameter
 * table and the initial selection therefore have to agree.
 */
#include "editor/ExperimentPages.h"

#include "rooms/SolarRoom.h"

namespace kinetara
{
// The selector is filled before its row is made, and the tooltip override is queued for after
// binding.
void Editor::ExperimentPages::build (SolarControls&)
{
    using namespace panelRows;
    buildCelestialBodySelector();

    // Page 0 holds timing and crossings, page 1 the note assignment. The numbers must match the
    // pageTab calls.
    const auto orbit = onPage (SolarRoom::index, 0), notes = onPage (SolarRoom::index, 1);
    // The event switches and tabs have no condition, so they belong to both pages. The note fader
    // starts on solarNote4, which has to be the body selected first in buildCelestialBodySelector.
    panels.push_back ({ SolarRoom::index,
                        joined ({ tabs (27, 5, { pageTab (SolarRoom::index, 0, solar.orbitTab, "Orbit", "Show orbital timing and crossing controls."),
                                                 pageTab (SolarRoom::index, 1, solar.notesTab, "Notes", "Assign pitches to individual planets and moons.") })
                                      .then (8),
                                  chooserRow (placed (solar.body)).onlyWhen (notes),
                                  faderRow (noteFader (solar.note, param::solarNote4, "Orbital note",
                                                       "Assign the note played at this body's gate crossing. Off mutes the body. Auto follows the root key."))
                                      .onlyWhen (notes),
                                  chooserRow (chooser (solar.focus, param::solarFocus, "Inspect planet")).onlyWhen (orbit),
                                  chooserRow (chooser (solar.clock, param::solarClock, "Time mapping",
                                                      "Musical compresses period differences. Sidereal ratios uses one shared clock of 24 simulated Earth days per second at 1x.")).onlyWhen (orbit),
                                  chooserRow (chooser (solar.moonMode, param::solarMoonMode, "Moon crossings",
                                                      "Play moon crossings for the inspected planet, all systems, or none.")).onlyWhen (orbit),
                                  faderRow (fader (solar.speed, param::solarSpeed, "Orbital speed")).onlyWhen (orbit),
                                  faderRow (fader (solar.gate, param::solarGate, "Planet gate angle")).onlyWhen (orbit),
                                  faderRow (fader (solar.moonGate, param::solarMoonGate, "Moon gate angle")).onlyWhen (orbit),
                                  buttonRow (boundToggle (solar.bothEnds, "Both ends of each gate", param::solarDiameter,
                                                          "Extend both gates into diameters for two crossings per revolution."))
                                      .onlyWhen (orbit) },
                                eventSwitchRows (37, 38)),
                        {},
                        {} });
    // The string literal is split after the dash because a hex escape takes in every hex digit
    // that follows, so 127 would otherwise become part of the last byte.
    afterBinding.push_back ([this]
    {
        // The note Fader's readout takes its own sentence, after the binder's.
        solar.note.readout.setTooltip (juce::CharPointer_UTF8 ("Enter MIDI 0\xe2\x80\x93" "127, -1 for Auto or -2 for Off."));
    });
}

void Editor::ExperimentPages::buildCelestialBodySelector()
{
    auto& caption = solar.body.caption;
    caption.setText ("Celestial body", juce::dontSendNotification);
    caption.setFont (juce::Font (12.0f, juce::Font::plain));
    auto& box = solar.body.box;
    box.setName ("Celestial body");
    box.setTooltip ("Choose which planet or moon the orbital note control edits.");
    box.addSectionHeading ("Planets");
    // IDs start at 1 because a ComboBox reserves 0 for no selection. Moons continue after the
    // planets, so the first moon is planetCount + 1 and ID minus one is a zero-based index over
    // both lists.
    for (int i = 0; i < SolarRoom::planetCount; ++i)
        box.addItem (juce::String::fromUTF8 (SolarRoom::planets[(size_t) i].name), i + 1);
    box.addSectionHeading ("Moons");
    for (int j = 0; j < SolarRoom::moonCount; ++j)
        box.addItem (juce::String::fromUTF8 (SolarRoom::moons[(size_t) j].name), SolarRoom::planetCount + j + 1);
    // ID 5 maps to table index 4, matching the solarNote4 binding in build. Change both together.
    box.setSelectedId (5, juce::dontSendNotification);   // Jupiter, the note Fader's first body
    box.onChange = [this] { rebindOrbitalNote(); };
    // addChildComponent leaves visibility alone, so these two do not appear until something shows
    // them.
    e.addChildComponent (caption);
    e.addChildComponent (box);
}

void Editor::ExperimentPages::rebindOrbitalNote()
{
    const int id = solar.body.box.getSelectedId();
    // With nothing selected the ID is 0, and the index below would wrap to a huge value.
    if (id < 1)
        return;
    auto& note = solar.note;
    // The table must list planets and then moons in selector order, with an entry for each item.
    e.binder.attachFader (note, param::family::solarNote[(size_t) (id - 1)]);
    // A slider whose value does not change sends no notice, so the handler is run by hand for the
    // new body. Calling an empty std::function would throw, hence the test.
    if (note.slider.onValueChange)
        note.slider.onValueChange();
}
} // namespace kinetara
