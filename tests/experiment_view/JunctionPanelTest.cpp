/*
 * Checks the junction room's panel from its pure functions up to the painted view. The first tests
 * call the text, range and area functions directly on a room or model they fill by hand. The
 * fixture's tests go through a live view: showWith copies the gate parameter into the model and
 * shows it, mouse events then change parameters or post commands, and each show may add a sample
 * to the trace in the panel's memory. That trace feeds back into the voltage range, which in turn
 * places the gate tab, so expected positions depend on what was shown before.
 */
#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/JunctionPanel.h"

namespace kinetara::test
{
namespace
{
    // The expected texts hold the micro sign as two UTF-8 bytes, and a juce::String built straight
    // from a char pointer expects plain ASCII, so they have to be decoded explicitly.
    juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

    // Starts from a default room, lets set change it, and only then calls display, which fills the
    // view from the parameters and state. A change made after display would leave the view behind.
    RoomSection<JunctionRoom> junctionAt (void (*set) (RoomSection<JunctionRoom>&))
    {
        RoomSection<JunctionRoom> room;
        set (room);
        JunctionRoom::display (room.parameters, room.state, room.view);
        return room;
    }
} // namespace

// The column and the status line. 8 microampere through 15 ohm make 120 microvolt and 58.032 GHz;
// at beta 0.4 that is 0.073 pF.
TEST (JunctionPanelTexts, ReadoutsAndStatus)
{
    const struct
    {
        const char* what;
        void (*set) (RoomSection<JunctionRoom>&);
        const char* status;
        // In the column's order. A literal is split after the micro sign where an A follows,
        // because A is a hex digit and would be read as part of the \xb5 escape; V is not one and
        // needs no split.
        std::array<const char*, 6> values;
    } cases[] {
        { "at rest", [] (RoomSection<JunctionRoom>&) {}, "MICROWAVE DRIVE",
          { "0.000 \xc2\xb5V", "Scanning phase", "43.524 GHz", "8.960 \xc2\xb5" "A", "0.073 pF", "0.000 \xc2\xb5V" } },
        { "no drive: the filtered voltage",
          [] (RoomSection<JunctionRoom>& r) {
              r.parameters.rf = 0.0;
              r.state.filteredVoltage = 0.5;
              // One unit of voltage is 120 microvolt, so this rate reads as -120 in the last row
              // while the filtered 0.5 reads as 60 in the first.
              r.state.rate = -1.0;
          },
          "DC BIAS", { "60.000 \xc2\xb5V", "Scanning phase", "Drive off", "8.960 \xc2\xb5" "A", "0.073 pF", "-120.000 \xc2\xb5V" } },
        { "driven, one cycle: still the filtered voltage",
          [] (RoomSection<JunctionRoom>& r) {
              r.state.filteredVoltage = 0.25;
              r.state.cycleCount = 1;
              // The ring is filled although it must not be used yet: its 2.0 would read as 180
              // microvolt, while the filtered 0.25 gives the expected 30.
              r.state.ring.fill (2.0);
          },
          "MICROWAVE DRIVE", { "30.000 \xc2\xb5V", "Scanning phase", "43.524 GHz", "8.960 \xc2\xb5" "A", "0.073 pF", "0.000 \xc2\xb5V" } },
        { "locked to step 2: the cycle average",
          [] (RoomSection<JunctionRoom>& r) {
              r.state.filteredVoltage = 0.25;
              r.state.cycleCount = 9;
              // The ring counts in steps of the drive: 43.524 GHz is 0.75 of 58.032 GHz, so one
              // step is 0.75 x 120 = 90 microvolt and 2.0 gives 180. The filtered 0.25 would have
              // given 30.
              r.state.ring.fill (2.0);
              r.state.locked = true;
              r.state.lockedStep = 2;
          },
          "PHASE LOCK   n = 2", { "180.000 \xc2\xb5V", "2   /   180.000 \xc2\xb5V", "43.524 GHz", "8.960 \xc2\xb5" "A", "0.073 pF", "0.000 \xc2\xb5V" } },
        { "swept to its top", [] (RoomSection<JunctionRoom>& r) {
              r.parameters.sweep = true;
              // Half way through its phase the sweep adds its full 0.95 to the bias: 8 x (1.12 +
              // 0.95) = 16.56 microampere, against 8 x 1.12 = 8.96 without it.
              r.state.sweepPhase = 0.5;
          },
          "MICROWAVE DRIVE", { "0.000 \xc2\xb5V", "Scanning phase", "43.524 GHz", "16.560 \xc2\xb5" "A", "0.073 pF", "0.000 \xc2\xb5V" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto room = junctionAt (c.set);
        EXPECT_EQ (junction_panel::statusText (room.state, room.parameters), c.status);
        const auto values = junction_panel::readoutValues (room);
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ (values[i], utf8 (c.values[i])) << i;
    }
}

TEST (JunctionPanelGeometry, RangesAndAreas)
{
    // An empty trace leaves the gate's range; the current axis covers the sweep.
    LabModel model;
    model.room = JunctionRoom::index;
    auto& p = model.section<JunctionRoom>().parameters;
    EXPECT_FLOAT_EQ (junction_panel::voltageRange (model, nullptr), 1.4f);
    p.gate = 2.0;
    EXPECT_FLOAT_EQ (junction_panel::voltageRange (model, nullptr), 2.3f);
    p.bias = 2.5;
    EXPECT_FLOAT_EQ (junction_panel::currentRange (p), 3.0f);
    p.sweep = true;
    // The sweep's reach and a margin go on top of the bias: 2.5 + 0.95 + 0.15 = 3.6, beyond the
    // 3.0 that is enough without the sweep.
    EXPECT_FLOAT_EQ (junction_panel::currentRange (p), (float) (2.5 + (double) 0.95f + 0.15));

    // Only samples within the time span count with the time trace; with the I-V trace every
    // filtered voltage does.
    junction_panel::Memory memory;
    // The 9.0 is a decoy: at time 100 this sample is too old for the time trace, and counting it
    // would make the range 1.08 x 9 = 9.72 instead of 3.24.
    memory.trace.append ({ 0.0, 9.0f, 0.0f, 0.0f, 1.0f, true });
    memory.trace.append ({ 100.0, 2.0f, 3.0f, 0.0f, 1.5f, true });
    model.section<JunctionRoom>().state.time = 100.0;
    // Back from 2.0, whose range of 2.3 is wider than the 1.08 x 1.5 = 1.62 expected for the I-V
    // trace below.
    p.gate = 0.6;
    EXPECT_FLOAT_EQ (junction_panel::voltageRange (model, &memory), 1.08f * 3.0f);
    p.display = true;
    EXPECT_FLOAT_EQ (junction_panel::voltageRange (model, &memory), 1.08f * 1.5f);

    // A view too small for the margins collapses every area to nothing.
    for (const auto& area : { junction_panel::sceneArea ({ 0, 0, 40, 60 }), junction_panel::plotArea ({ 0, 0, 40, 60 }) })
    {
        EXPECT_EQ (area.getWidth(), 0.0f);
        EXPECT_EQ (area.getHeight(), 0.0f);
    }
}

class JunctionPanelTest : public ViewTest
{
protected:
    LabModel model;

    JunctionPanelTest() { showWith (false, false); }

    void showWith (bool display, bool sweep)
    {
        model.room = JunctionRoom::index;
        auto& room = model.section<JunctionRoom>();
        room.parameters.display = display;
        room.parameters.sweep = sweep;
        // Taken from the processor's parameter, so the tab the view draws and the value a drag
        // starts from agree.
        room.parameters.gate = (double) plain ("junctionGate");
        JunctionRoom::display (room.parameters, room.state, room.view);
        show (model);
    }

    juce::Rectangle<float> plot() const { return junction_panel::plotArea (view->getLocalBounds().toFloat()); }
    // Repeats the panel's mapping from gate to height: zero is the plot's middle and the range U
    // its upper end. With a gate of 0.6 and U = 1.4 the tab sits 0.43 of the half height above the
    // middle. A plot lower than its 20 pixels of margin counts as having no height, which puts the
    // tab on the zero line.
    juce::Point<float> gateTab() const
    {
        const auto P = plot();
        const float h = juce::jmax (0.0f, P.getHeight() - 20.0f), U = junction_panel::voltageRange (view->shownModel(), view->findPanelMemory<junction_panel::Memory>());
        return { P.getX() + 12.0f + P.getWidth() - 24.0f, P.getY() + 10.0f + h / 2.0f - (float) model.section<JunctionRoom>().parameters.gate / U * h / 2.0f };
    }
    // getDefaultValue is normalised to 0..1, which is also what setValueNotifyingHost takes, so no
    // conversion is needed. The id must be one the parameter tree has.
    void resetParameter (const char* id)
    {
        auto* p = processor.getParameterTree().getParameter (id);
        p->setValueNotifyingHost (p->getDefaultValue());
    }
};

TEST_F (JunctionPanelTest, GateAndBiasDragsFollowThePlotScale)
{
    const auto P = plot();
    const float h = P.getHeight() - 20.0f, w = P.getWidth() - 24.0f, middle = P.getY() + 10.0f + h / 2.0f;
    // The ranges at the default gate and bias; the expected values below hold only for these.
    const float U = 1.4f, C = 3.0f;
    const struct
    {
        const char* what;
        bool display, sweep;
        juce::Point<float> pressAt, dragTo;
        std::int32_t dragId;
        const char* parameter;
        // The press 10 pixels below the tab leaves the gate at 0.6, and the drag then follows the
        // pointer itself: h / 4 above the middle is half of U, 0.7. On the I-V plot a quarter of
        // the width is -3 + 6 / 4 = -1.5, and the right end, 3.0, is held at 2.8.
        float atPress, afterDrag;
    } cases[] {
        { "the gate tab, up by a quarter of the plot", false, false, gateTab() + juce::Point<float> { 0.0f, 10.0f },
          { gateTab().x, middle - h / 4.0f }, junction_panel::gateDrag, "junctionGate", 0.6f, U / 2.0f },
        { "the gate tab, onto the zero line: the lowest gate", false, false, gateTab(), { gateTab().x, middle }, junction_panel::gateDrag,
          "junctionGate", 0.6f, 0.05f },
        { "the I-V plot jumps the bias to the press", true, false, { P.getX() + 12.0f + w / 4.0f, middle }, { P.getX() + 12.0f + w, middle },
          junction_panel::biasDrag, "junctionBias", -C / 2.0f, 2.8f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        showWith (c.display, c.sweep);
        view->mouseDown (press (c.pressAt, left()));
        EXPECT_EQ (view->dragState().dragId, c.dragId);
        EXPECT_NEAR (plain (c.parameter), c.atPress, 0.002f);
        view->mouseDrag (press (c.dragTo, left()));
        EXPECT_NEAR (plain (c.parameter), c.afterDrag, 0.002f);
        view->mouseUp (press (c.dragTo, left()));
        EXPECT_TRUE (view->dragState().idle());
        // The table's positions were worked out at the default values, so each row has to leave
        // the parameter as it found it.
        resetParameter (c.parameter);
    }
    EXPECT_TRUE (link.posted.empty());
}

TEST_F (JunctionPanelTest, PressesPulseTheCurrentOrDoNothing)
{
    const auto scene = junction_panel::sceneArea (view->getLocalBounds().toFloat());
    const auto P = plot();
    const struct
    {
        const char* what;
        bool display, sweep;
        juce::Point<float> at;
        juce::ModifierKeys mods;
        std::vector<std::int32_t> posted;
    } cases[] {
        { "left of the landscape's centre", false, false, { scene.getCentreX() - 5.0f, scene.getCentreY() }, left(), { 65 } },
        { "right of it", false, false, { scene.getCentreX() + 5.0f, scene.getCentreY() }, left(), { 64 } },
        { "the right button", false, false, { scene.getCentreX() + 5.0f, scene.getCentreY() }, right(), {} },
        // With the sweep running the bias is not the user's to drag.
        { "the swept I-V plot", true, true, P.getCentre(), left(), {} },
        { "the time trace", false, false, P.getCentre(), left(), {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        showWith (c.display, c.sweep);
        // The link is shared by the rows; without this a row would also see the pulses of those
        // before it.
        link.posted.clear();
        const float bias = plain ("junctionBias");
        view->mouseDown (press (c.at, c.mods));
        view->mouseUp (press (c.at, c.mods));
        std::vector<std::int32_t> codes;
        for (const auto& command : link.posted)
        {
            EXPECT_EQ (command.type, UiCommandType::roomCommand);
            codes.push_back (command.code);
        }
        EXPECT_EQ (codes, c.posted);
        EXPECT_EQ (plain ("junctionBias"), bias);
    }
}

// A plot with no height or width has no scale: its drags write nothing.
TEST_F (JunctionPanelTest, PlotWithoutExtentWritesNothing)
{
    const struct
    {
        const char* what;
        int width, height;
        bool display;
        const char* parameter;
    } cases[] {
        { "no height: the gate", 600, 130, false, "junctionGate" },
        { "no width: the bias", 60, 400, true, "junctionBias" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        view->setBounds (0, 0, c.width, c.height);
        showWith (c.display, false);
        // plot() reads the view's present bounds, so it has to come after setBounds.
        const auto P = plot();
        const float before = plain (c.parameter);
        const juce::Point<float> at = c.display ? juce::Point<float> { P.getX() + 12.0f, P.getY() + 10.0f + 20.0f } : gateTab();
        view->mouseDown (press (at, left()));
        view->mouseDrag (press (at + juce::Point<float> { 30.0f, -30.0f }, left()));
        view->mouseUp (press (at, left()));
        EXPECT_EQ (plain (c.parameter), before);
    }
}

// One sample per update whose time moved; another room shown before, or a time that went back,
// empties the trace first.
TEST_F (JunctionPanelTest, TraceRecordsMovingTimeAndClearsOnRestart)
{
    // Looks the memory up at each call and returns a copy, so every check sees the trace as it is
    // after the latest show.
    const auto trace = [this] { return view->findPanelMemory<junction_panel::Memory>()->trace; };
    auto at = [this] (double time, double phase) {
        auto& s = model.section<JunctionRoom>().state;
        s.time = time;
        s.sweepPhase = phase;
        show (model);
    };
    ASSERT_EQ (trace().count, 1);   // the first model
    at (0.0, 0.0);
    EXPECT_EQ (trace().count, 1);   // the same time
    at (1.0, 0.0);
    at (2.0, 0.0);
    EXPECT_EQ (trace().count, 3);
    at (1.5, 0.0);
    // Going from 2.0 back to 1.5 empties the three samples, and the same update then records its
    // own.
    EXPECT_EQ (trace().count, 1);
    EXPECT_EQ (trace().newest().time, 1.5);

    // The sweep's falling half is drawn in the other colour.
    model.section<JunctionRoom>().parameters.sweep = true;
    // The sweep tops out at phase 0.5, so 0.7 is on the way down and 0.2 on the way up.
    at (3.0, 0.7);
    EXPECT_FALSE (trace().newest().rising);
    at (4.0, 0.2);
    EXPECT_TRUE (trace().newest().rising);

    LabModel other;
    other.room = BucklingRoom::index;
    show (other);
    // The time has moved forward from 4.0, so only the visit to the other room can empty the
    // trace; kept, it would now hold four samples.
    at (5.0, 0.2);
    EXPECT_EQ (trace().count, 1);
}

TEST_F (JunctionPanelTest, PictureShowsTheTraceAndTheLock)
{
    // A run with its time trace, then the same locked with the I-V trace: different pictures.
    RoomRun run (JunctionRoom::index);
    for (int frame = 0; frame < 120; ++frame)
    {
        run.advance (6);
        view->updateAt (*snapshotOf (run.model), now += 16.0);
    }
    const auto first = paintView (*view, now);
    EXPECT_GE (distinctColours (first), 64);
    auto& room = run.model.section<JunctionRoom>();
    // Flipped rather than set, so the lock differs from the first picture whichever state the run
    // ended in.
    room.state.locked = ! room.state.locked;
    room.state.lockedStep = 1;
    view->updateAt (*snapshotOf (run.model), now += 16.0);
    EXPECT_FALSE (samePixels (first, paintView (*view, now), view->getLocalBounds()));
}
} // namespace kinetara::test
