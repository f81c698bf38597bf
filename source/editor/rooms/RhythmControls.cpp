/*
 * Builds the rhythm panel and lets one set of faders edit three rings. The shared controls are set
 * up first, then the panel places them, with its ring faders bound to ring A to begin with.
 * Choosing another ring, or the callback run after binding, calls rebindRingFader, which attaches
 * the hits, pulses, note and phase faders to that ring's parameters and renews their readouts. The
 * example melody is written straight to the parameters of the three rings, followed by a command
 * to the room.
 */
#include "editor/ExperimentPages.h"

#include "parameters/ParameterIds.h"
#include "rooms/RhythmRoom.h"

namespace kinetara
{
namespace
{
    // Room 1's ring controls: the hits, division, note and phase of ring 0 (A), 1 or 2.
    std::array<ParameterIndex, 4> ringParameters (size_t ring)
    {
        namespace f = param::family;
        // The order is relied on by rebindRingFader, which takes entry 0 for the hits and entries
        // 1 to 3 for pulses, note and phase.
        return { f::rhythmHits[ring], f::rhythmDivision[ring], f::rhythmNote[ring], f::rhythmPhase[ring] };
    }

    // The example melody: per ring four positions of 16 and their notes.
    struct MelodyRing
    {
        // Paired by index: notes[k] sounds at positions[k].
        std::array<int, 4> positions, notes;
    };
    constexpr std::array<MelodyRing, 3> exampleMelody { { { { 0, 4, 8, 12 }, { 60, 64, 67, 71 } },
                                                          { { 2, 6, 10, 14 }, { 72, 74, 76, 79 } },
                                                          { { 0, 5, 9, 15 }, { 48, 55, 57, 55 } } } };
} // namespace

void Editor::ExperimentPages::build (RhythmControls&)
{
    using namespace panelRows;
    // Has to run before the panel is made, because the rows for the pattern, sync and ring
    // controls only place what is set up there.
    buildRhythmControls();
    // "Pattern" item ids: 1 Polyrhythm, 2 Son Clave, 3 Phase drift, 4 Euclidean rings, 5 Melody orbits.
    const auto pattern = [this] { return rhythm.pattern.box.getSelectedId(); };
    // Conditions follow the pattern ids: the hits show only for 4, the pulses for all but 2 and 5,
    // and the melody button only for 5. Note and phase are always listed, since they apply to
    // whichever ring is being edited. Free tempo stays visible under DAW sync and has a slider
    // condition instead.
    panels.push_back ({ RhythmRoom::index,
                        joined ({ chooserRow (placed (rhythm.pattern)),
                                  buttonRow (placed (rhythm.sync)),
                                  faderRow (fader (rhythm.tempo, param::rhythmBpm, "Free tempo")),
                                  faderRow (fader (rhythm.bars, param::rhythmBars, "Measures per cycle")),
                                  faderRow (fader (rhythm.beadLimit, param::rhythmBeadLimit, "Max beads per ring")),
                                  faderRow (fader (rhythm.drift, param::rhythmDrift, "Phase drift")).onlyWhen ([pattern] { return pattern() == 3; }),
                                  chooserRow (placed (rhythm.editRing)),
                                  buttonRow (button (rhythm.exampleMelody, "Load example melody",
                                                     "Load an editable three-ring melody with a separate pitch on each bead.")
                                                 .clicked ([this] { loadExampleMelody(); }))
                                      .onlyWhen ([pattern] { return pattern() == 5; }),
                                  faderRow (fader (rhythm.pulses, param::rhythmDivisionA, "Pulses")).onlyWhen ([pattern] { return pattern() != 2 && pattern() != 5; }),
                                  faderRow (fader (rhythm.hits, param::rhythmHitsA, "Active hits")).onlyWhen ([pattern] { return pattern() == 4; }),
                                  faderRow (fader (rhythm.note, param::rhythmNoteA, "MIDI note")),
                                  faderRow (fader (rhythm.phase, param::rhythmPhaseA, "Phase", nullptr, 360.0)) },
                                eventSwitchRows (24, 25)),
                        { { &rhythm.tempo.slider, [this] { return ! rhythm.sync.getToggleState(); } } },
                        {} });
    afterBinding.push_back ([this]
    {
        // The ring Faders follow "Edit ring", with their own readouts.
        rebindRingFader();
    });
}

void Editor::ExperimentPages::buildRhythmControls()
{
    e.bindCombinedChooser (rhythm.pattern, param::rhythmStyle, param::rhythmExtended, "Pattern", rhythm.patternChoice);
    bindSlotToggle (2, rhythm.sync, "DAW sync", param::rhythmSync);
    rhythm.sync.setTooltip ("Select DAW sync.");

    auto& caption = rhythm.editRing.caption;
    caption.setText ("Edit ring", juce::dontSendNotification);
    caption.setFont (juce::Font (12.0f, juce::Font::plain));
    auto& box = rhythm.editRing.box;
    box.setName ("Edit ring");
    box.setTooltip ("Select which ring the pulses, note and phase controls edit.");
    box.addItem ("A  /  Outer", 1);
    box.addItem ("B  /  Middle", 2);
    box.addItem ("C  /  Inner", 3);
    // Chosen silently and before onChange is assigned, so setting up the box does not rebind
    // faders that are not attached yet.
    box.setSelectedId (1, juce::dontSendNotification);
    box.onChange = [this] { rebindRingFader(); };
    // addChildComponent leaves the visibility alone, so neither part appears until it is
    // explicitly shown.
    e.addChildComponent (caption);
    e.addChildComponent (box);
}

void Editor::ExperimentPages::rebindRingFader()
{
    // Id 1 is ring 0. An empty selection gives -1 and is clamped to ring A, which keeps the array
    // lookups in range.
    const int ring = juce::jlimit (0, 2, rhythm.editRing.box.getSelectedId() - 1);
    const auto ids = ringParameters ((size_t) ring);
    const auto attach = [this] (Fader& f, LayoutParameter parameter) { e.binder.attachFader (f, parameter); };

    attach (rhythm.hits, ids[0]);
    // Called by hand because a slider does not report a change when the new ring happens to hold
    // the same value as the old one. The test is needed since calling an empty std::function
    // throws.
    if (rhythm.hits.slider.onValueChange)
        rhythm.hits.slider.onValueChange();

    // May be null, in which case the pulses readout falls back to the plain number. Otherwise the
    // parameter formats its own text, which takes a normalized value and hence the conversion.
    auto* division = e.findParameter (ids[1]);
    // Listed in the order of ids[1] to ids[3], so the loop below can use k + 1. The phase is
    // stored as a fraction of a turn: 0.25 reads as 90 degrees. Note 60 reads as C4.
    const std::array<std::pair<Fader*, std::function<juce::String (double)>>, 3> faders { {
        { &rhythm.pulses, [division] (double v) { return division != nullptr ? division->getText (division->convertTo0to1 ((float) v), 16) : juce::String (v); } },
        { &rhythm.note, [] (double v) { return juce::MidiMessage::getMidiNoteName (juce::roundToInt (v), true, true, 4); } },
        { &rhythm.phase, [] (double v) { return juce::String (v * 360.0, 0) + juce::String (juce::CharPointer_UTF8 ("\xc2\xb0")); } },
    } };
    for (size_t k = 0; k < faders.size(); ++k)
    {
        auto& f = *faders[k].first;
        attach (f, ids[k + 1]);
        // Set after attaching, because a JUCE slider attachment installs a text function of its
        // own when it is created and would replace this one. The callback that follows then
        // refreshes the readout with the new text.
        f.slider.textFromValueFunction = faders[k].second;
        if (f.slider.onValueChange)
            f.slider.onValueChange();
    }
}

// A hit at position 0 is the ring's primary bead and is switched by the base mask, not by the
// ring's bead mask. In the table only rings A and C have one, and 5 is binary 101, which sets bits
// 0 and 2 and leaves ring B's bit clear.
void Editor::ExperimentPages::loadExampleMelody()
{
    // Through the attachments: values already in place record no gesture.
    e.setParameterThroughAttachment (param::rhythmBaseMask, 5.0f);   // the primary beads of rings A and C
    e.setParameterThroughAttachment (param::rhythmBeadLimit, 16.0f);
    for (int r = 0; r < 3; ++r)
    {
        e.setParameterThroughAttachment (param::family::rhythmPhase[(size_t) r], 0.0f);
        int mask = 0;
        for (size_t k = 0; k < 4; ++k)
        {
            // Beads are numbered against the direction of the positions, so position 4 becomes
            // bead 12, while the final modulo keeps position 0 at bead 0. Ring A's positions 0, 4,
            // 8 and 12 become beads 0, 12, 8 and 4, and its mask is 4096 + 256 + 16 = 4368.
            const int p = (16 - exampleMelody[(size_t) r].positions[k]) % 16;
            if (p != 0)
                mask |= 1 << p;
            // Written for bead 0 as well, although it has no bit in the mask, because the primary
            // bead still needs its pitch. The note parameters of all rings lie in one flat array,
            // familyStepCount entries per ring.
            e.setParameterThroughAttachment (param::family::rhythmBeadNote[(size_t) (r * familyStepCount + p)],
                                             (float) exampleMelody[(size_t) r].notes[k]);
        }
        // Sent once per ring, when its bits are complete, so no half-built pattern is set. A mask
        // of 16 bits is held exactly by a float.
        e.setParameterThroughAttachment (param::family::rhythmBeadMask[(size_t) r], (float) mask);
    }
    // Kept last, so that the command is posted only after the notes, masks and phases have been
    // written.
    postRoomCommand (1);   // the rings start again from the new pattern
}
} // namespace kinetara
