#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/RhythmPanel.h"

namespace kinetara::test
{
TEST (RhythmPanelGeometry, RingsStepsAndPhases)
{
    const struct
    {
        double r, reach;
        int ring;
    } rings[] {
        { 2.52, 0.36, 0 }, { 2.15, 0.4, 0 }, { 2.13, 0.4, 1 }, { 0.96, 0.32, 2 }, { 1.3, 0.36, 2 },
        { 0.5, 0.36, -1 }, { 2.9, 0.36, -1 }, { 2.85, 0.36, 0 },
    };
    for (const auto& c : rings)
        EXPECT_EQ (rhythm_panel::ringNear (c.r, c.reach), c.ring) << c.r;

    // Steps are counted from the ring's phase, clockwise from the top, halves to the even step.
    const struct
    {
        float x, y;
        double phase;
        int step;
    } steps[] { { 0.0f, -1.0f, 0.0, 0 }, { 1.0f, 0.0f, 0.0, 4 }, { 0.0f, -1.0f, 0.25, 12 }, { 1.0f, 0.0f, 0.5 / 16.0, 4 },
                { 1.0f, 0.0f, 1.5 / 16.0, 2 }, { -1.0f, 0.0f, 0.9, 14 } };
    for (const auto& c : steps)
        EXPECT_EQ (rhythm_panel::beadStepAt ({ c.x, c.y }, c.phase), c.step) << c.x << ", " << c.y << " at " << c.phase;

    const int offsets[] { 0, 2, 4, 7, 9, 0, 2, 4 };
    for (int step = 0; step < 8; ++step)
        EXPECT_EQ (rhythm_panel::melodyOffset (step), offsets[step]);

    EXPECT_FLOAT_EQ (rhythm_panel::phaseAfter (0.0f, 0.25f, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ (rhythm_panel::phaseAfter (0.9f, 0.5f, 0.75f), 0.15f);   // past a whole turn
    EXPECT_FLOAT_EQ (rhythm_panel::phaseAfter (0.1f, 0.5f, 0.25f), 0.85f);
    EXPECT_STREQ (rhythm_panel::beadNoteId (1, 7).id(), "rhythmBeadNote1_7");
    EXPECT_STREQ (rhythm_panel::beadNoteId (2, 15).id(), "rhythmBeadNote2_15");
}

class RhythmPanelTest : public ViewTest
{
protected:
    LabModel model;
    RhythmPanelTest() { model.room = RhythmRoom::index; }

    RhythmRoom::Parameters& shown() { return model.section<RhythmRoom>().parameters; }

    // The screen point at turn `turn` at radius r around the model origin.
    juce::Point<float> at (double r, double turn)
    {
        return view->modelToScreen (turnFractionToVector (turn, (float) r));
    }

    void setPlain (const char* id, float value)
    {
        auto* p = link.findParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
};

TEST_F (RhythmPanelTest, SonClaveClicksToggleStepsAndShiftGrabsTheRing)
{
    shown().style = RhythmRoom::sonClave;
    show (model);
    // 0.2 outside ring A, a sixteenth of a turn on: step 1.
    view->mouseDown (press (at (2.72, 1.0 / 16.0), left()));
    view->mouseUp (press (at (2.72, 1.0 / 16.0), left()));
    EXPECT_EQ ((int) plain ("rhythmClave"), 5193 | 2);
    EXPECT_TRUE (view->dragState().idle());

    view->mouseDown (press (at (2.72, 1.0 / 16.0), left().withFlags (juce::ModifierKeys::shiftModifier)));
    EXPECT_EQ (view->dragState().grabKind, rhythm_panel::ringPhaseGrab);
    EXPECT_EQ (view->dragState().heldParameters[0], link.findParameter ("rhythmPhaseA"));
    view->mouseUp (press (at (2.72, 1.0 / 16.0), left()));
    EXPECT_EQ ((int) plain ("rhythmClave"), 5193 | 2);
}

TEST_F (RhythmPanelTest, DraggingARingShiftsItsPhaseWithoutAJump)
{
    // The whole drag is one host gesture.
    struct Gestures : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { begun += starting ? 1 : 0; }
        int begun = 0;
    } gestures;
    auto* phase = link.findParameter ("rhythmPhaseB");
    phase->addListener (&gestures);

    show (model);
    view->mouseDown (press (at (1.76, 0.25), left()));
    EXPECT_EQ (view->dragState().heldParameters[0], link.findParameter ("rhythmPhaseB"));
    EXPECT_FLOAT_EQ (plain ("rhythmPhaseB"), 0.0f);
    view->mouseDrag (press (at (1.76, 0.5), left()));
    EXPECT_NEAR (plain ("rhythmPhaseB"), 0.25f, 1e-3f);
    view->mouseDrag (press (at (1.9, 0.125), left()));   // back past the press: wraps into [0, 1)
    EXPECT_NEAR (plain ("rhythmPhaseB"), 0.875f, 1e-3f);
    EXPECT_EQ (gestures.begun, 1);
    phase->removeListener (&gestures);

    // A change of pattern ends the drag and closes its gesture.
    auto changed = model;
    changed.section<RhythmRoom>().parameters.style = RhythmRoom::euclidean;
    show (changed);
    EXPECT_TRUE (view->dragState().idle());
    EXPECT_TRUE (link.posted.empty());

    // Far from every ring nothing is held.
    view->mouseDown (press (at (0.4, 0.0), left()));
    EXPECT_TRUE (view->dragState().idle());
}

TEST_F (RhythmPanelTest, BeadsAreAddedAndRemovedByStep)
{
    shown().beadLimit = 16;
    show (model);

    // Right-clicking the phase hand removes the primary bead: the base mask, not the bead mask.
    view->mouseDown (press (at (2.52, 0.0), right()));
    EXPECT_EQ ((int) plain ("rhythmBaseMask"), 6);
    EXPECT_EQ ((int) plain ("rhythmBeadsA"), 0);

    // A double-click adds a bead at the step under the pointer; a right-click removes it.
    view->mouseDown (press (at (1.76, 3.0 / 16.0), left(), 2));
    EXPECT_EQ ((int) plain ("rhythmBeadsB"), 1 << 3);
    view->mouseDown (press (at (1.76, 3.0 / 16.0), right()));
    EXPECT_EQ ((int) plain ("rhythmBeadsB"), 0);

    // At the limit nothing is added.
    shown().beadLimit = 1;
    show (model);
    view->mouseDown (press (at (0.96, 5.0 / 16.0), left(), 2));
    EXPECT_EQ ((int) plain ("rhythmBeadsC"), 0);
    EXPECT_TRUE (link.posted.empty());
}

TEST_F (RhythmPanelTest, MelodyBeadsTakeANoteOnceAndTheWheelTunesThem)
{
    shown().style = RhythmRoom::melodyOrbits;
    shown().beadLimit = 16;
    shown().beadNotes[1][9] = 50;
    show (model);

    // Step 7 of ring B: its note + 4 (7 mod 5 = 2); a bead that had a note keeps it.
    view->mouseDown (press (at (1.76, 7.0 / 16.0), left(), 2));
    EXPECT_EQ ((int) plain ("rhythmBeadNote1_7"), 67 + 4);
    EXPECT_EQ ((int) plain ("rhythmBeadsB"), 1 << 7);
    setPlain ("rhythmBeadNote1_9", 50.0f);
    view->mouseDown (press (at (1.76, 9.0 / 16.0), left(), 2));
    EXPECT_EQ ((int) plain ("rhythmBeadNote1_9"), 50);
    EXPECT_EQ ((int) plain ("rhythmBeadsB"), (1 << 7) | (1 << 9));

    // The wheel over ring C's phase hand: a step of one, twelve with Shift, Ctrl changing nothing.
    const struct
    {
        juce::ModifierKeys mods;
        float delta;
        int note;
    } turns[] { { {}, 0.5f, 77 }, { juce::ModifierKeys::ctrlModifier, 0.5f, 77 }, { juce::ModifierKeys::shiftModifier, -0.5f, 64 },
                { {}, 0.0f, 76 } };
    for (const auto& t : turns)
    {
        setPlain ("rhythmBeadNote2_0", 0.0f);
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = t.delta;
        view->mouseWheelMove (press (at (0.96, 0.0) + juce::Point<float> (4.0f, 3.0f), t.mods), wheel);
        const int written = (int) plain ("rhythmBeadNote2_0");
        EXPECT_EQ (written == 0 ? 76 : written, t.note) << t.delta;
    }

    // Far from every bead the wheel writes nothing.
    setPlain ("rhythmBeadNote2_0", 0.0f);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.5f;
    view->mouseWheelMove (press (at (0.3, 0.5), {}), wheel);
    EXPECT_EQ ((int) plain ("rhythmBeadNote2_0"), 0);
}

TEST_F (RhythmPanelTest, TooltipOnlyInMelodyOrbits)
{
    show (model);
    EXPECT_TRUE (view->getTooltip().isEmpty());
    shown().style = RhythmRoom::melodyOrbits;
    show (model);
    EXPECT_TRUE (view->getTooltip().startsWith ("Double-click a ring to add a bead."));
}

// A ring without its primary bead shows no phase hand; its beads still ride its phase.
TEST_F (RhythmPanelTest, PhaseHandAndBeadsFollowTheirMasks)
{
    auto& room = model.section<RhythmRoom>();
    room.view.ringPhases = { 0.25f, 0.0f, 0.0f };
    show (model);
    const auto withHand = paintView (*view, now);
    const auto hand = at (2.52, 0.25).toInt();
    const juce::Rectangle<int> around { hand.x - 8, hand.y - 8, 16, 16 };

    room.parameters.baseMask = 6;
    show (model);
    const auto without = paintView (*view, now);
    EXPECT_FALSE (samePixels (withHand, without, around));

    // A bead half a turn on from the phase sits opposite it.
    room.parameters.beads[0] = 1 << 8;
    show (model);
    const auto withBead = paintView (*view, now);
    const auto bead = at (2.52, 0.75).toInt();
    EXPECT_TRUE (samePixels (without, withBead, around));
    EXPECT_FALSE (samePixels (without, withBead, { bead.x - 8, bead.y - 8, 16, 16 }));
}
} // namespace kinetara::test
