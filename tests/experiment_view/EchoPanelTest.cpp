/*
 * Checks the echo panel at three levels: its text functions on a bare room section, its layout
 * functions on plain rectangles, and a live view driven by mouse presses and model updates. The
 * text and geometry tests need no view, while the fixture tests share one LabModel that must be
 * shown again after each change before the view can react. Presses are aimed with the panel's own
 * layout functions, so they follow the layout. Their results are read back from the processor's
 * parameters, the posted commands or the panel's recorded history.
 */
#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/EchoPanel.h"

namespace kinetara::test
{
namespace
{
    using Room = EchoRoom;

    // Expected texts pass through here because one subtitle holds a two-byte UTF-8 character,
    // which JUCE's plain char constructor would not decode as UTF-8.
    juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

    // Display runs after the setter, so the view inside the returned section already reflects the
    // changed parameters and heap. A setter that wrote to the view directly could have its change
    // overwritten.
    RoomSection<Room> echoAt (void (*set) (RoomSection<Room>&))
    {
        RoomSection<Room> room;
        set (room);
        Room::display (room.parameters, room.state, room.heap, room.view);
        return room;
    }

    // A running main sequence tipped into the transverse plane.
    void tipped (RoomSection<Room>& r)
    {
        // The reset comes first, so the program command starts from a known sequence whatever the
        // section held before. The events it emits are dropped, as these tests look at the
        // resulting state alone.
        Room::resetSequence (r.heap.main);
        EventBatch out;
        Room::handleCommand (r.heap.main, r.parameters, r.parameters.isochromats, Room::programCode, 0, -1, false, out);
    }
} // namespace

TEST (EchoPanelTexts, SubtitleStatusHeadingAndReadouts)
{
    const struct
    {
        const char* what;
        // A plain function pointer is enough because no setter captures anything; each one works
        // on the section it is handed.
        void (*set) (RoomSection<Room>&);
        const char* subtitle;
        const char* status;
        const char* heading;
        std::array<const char*, 7> values;
    } cases[] {
        { "at rest", [] (RoomSection<Room>&) {}, "Spin ensemble and quadrature receiver", "AT EQUILIBRIUM", "MAIN ENSEMBLE",
          { "127.732435 MHz", "8.00 Hz", "320 ms", "0.000", "-", "0", "330.0 Hz I/Q" } },
        { "tipped, receiver muted",
          [] (RoomSection<Room>& r) {
              tipped (r);
              r.parameters.receive = false;
          },
          "Spin ensemble and quadrature receiver", "100.0 % TRANSVERSE", "MAIN ENSEMBLE", { "127.732435 MHz", "8.00 Hz", "320 ms", "0.000", "-", "0", "Muted" } },
        { "after an echo",
          [] (RoomSection<Room>& r) {
              tipped (r);
              // The echo results are written by hand instead of running the sequence until an echo
              // forms, which fixes the digits to expect: 0.0021 reads 0.002, 0.5612 reads 0.561,
              // and 0.18 s reads 180.0 ms.
              auto& s = r.heap.main;
              s.echoesDetected = 1;
              s.lastEchoAmplitude = 0.5612;
              s.lastEchoTime = 0.18;
              s.beforeRefocus = 0.0021;
          },
          "Spin ensemble and quadrature receiver", "100.0 % TRANSVERSE", "MAIN ENSEMBLE",
          { "127.732435 MHz", "8.00 Hz", "320 ms", "0.002", "0.561  /  180.0 ms", "1", "330.0 Hz I/Q" } },
        { "two notes sounding, the second shown",
          [] (RoomSection<Room>& r) {
              EventBatch out;
              Room::handleNote (r.heap, r.parameters, 61, 0.5f, 0, out);
              Room::handleNote (r.heap, r.parameters, 72, 0.5f, 0, out);
          },
          "MIDI  C#4  \xc2\xb7  C5", "100.0 % TRANSVERSE", "PROTON SIGNAL  /  C5", { "127.732435 MHz", "8.00 Hz", "320 ms", "0.000", "-", "0", "330.0 Hz I/Q" } },
        // T2 is capped at twice T1.
        { "short T1",
          [] (RoomSection<Room>& r) {
              // Times are in seconds here and in milliseconds on the card: a T1 of 0.04 s limits
              // T2 to 0.08 s, shown as 80 ms. The zero spread gives the 0.00 Hz reading. Configure
              // runs after both changes so that the isochromats match them.
              r.parameters.t1 = 0.04;
              r.parameters.spread = 0.0;
              r.parameters.isochromats = Room::configure (r.parameters);
          },
          "Spin ensemble and quadrature receiver", "AT EQUILIBRIUM", "MAIN ENSEMBLE", { "127.732435 MHz", "0.00 Hz", "80 ms", "0.000", "-", "0", "330.0 Hz I/Q" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto room = echoAt (c.set);
        EXPECT_EQ (echo_panel::subtitle (room), utf8 (c.subtitle));
        EXPECT_EQ (echo_panel::statusText (room), c.status);
        EXPECT_EQ (echo_panel::cardHeading (room), c.heading);
        const auto values = echo_panel::readoutValues (room);
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ (values[i], utf8 (c.values[i])) << i;
    }
}

// The window follows the running program, else the settings; free induction scrolls with the time.
TEST (EchoPanelGeometry, TimeWindowAndIntervalTab)
{
    const juce::Rectangle<float> bounds { 0.0f, 0.0f, 1184.0f, 740.0f };
    // Worked windows: a single echo at 0.09 s spans 3.9 intervals, 0.351 s. At 0.05 s that would
    // be 0.195 s, so the 0.32 s minimum takes over. Free induction at 1.0 s ends at the current
    // time and starts 0.32 s earlier, at 0.68 s.
    const struct
    {
        const char* what;
        std::int32_t protocol;
        double interval;
        double time;
        double t0, t1;
        bool tab;
    } cases[] {
        { "single echo", Room::singleEcho, 0.09, 0.0, 0.0, 0.351, true },
        { "single echo, short interval: at least 0.32 s", Room::singleEcho, 0.05, 0.0, 0.0, 0.32, true },
        { "echo train of four", Room::echoTrain, 0.09, 0.0, 0.0, 9.9 * 0.09, true },
        { "free induction, early", Room::freeInduction, 0.09, 0.1, 0.0, 0.32, false },
        { "free induction scrolls", Room::freeInduction, 0.09, 1.0, 0.68, 1.0, false },
        { "manual pulses", Room::manualPulses, 0.09, 0.0, 0.0, 0.32, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        RoomSection<Room> room;
        room.parameters.protocol = c.protocol;
        room.parameters.interval = c.interval;
        room.view.shown.time = c.time;
        const auto w = echo_panel::timeWindow (room);
        EXPECT_NEAR (w.t0, c.t0, 1e-12);
        EXPECT_NEAR (w.t1, c.t1, 1e-12);
        const auto tab = echo_panel::intervalTab (bounds, room);
        // The point (-100, -100) lies outside the view and stands for "no tab", so programs
        // without an interval handle offer nothing to grab.
        EXPECT_EQ (tab == juce::Point<float> (-100.0f, -100.0f), ! c.tab);
        if (c.tab)
        {
            const auto plot = echo_panel::plotArea (bounds);
            // The time axis is inset by 16 px at each side, hence the 32 px taken off the width.
            // With 0.09 s in a window of 0 to 0.351 s, the tab sits about 25.6 % of the way along.
            EXPECT_NEAR (tab.x, plot.getX() + 16.0f + (float) ((c.interval - w.t0) / (w.t1 - w.t0)) * (plot.getWidth() - 32.0f), 1e-3);
        }
    }

    // A view too small for the margins collapses the areas to nothing.
    for (const auto& area : { echo_panel::sceneArea ({ 0, 0, 40, 60 }), echo_panel::plotArea ({ 0, 0, 40, 60 }) })
    {
        EXPECT_EQ (area.getWidth(), 0.0f);
        EXPECT_EQ (area.getHeight(), 0.0f);
    }
}

class EchoPanelTest : public ViewTest
{
protected:
    LabModel model;

    EchoPanelTest() { showModel(); }

    // Copies gate, interval and offset from the processor's parameters into the model, so that the
    // tabs computed from the model lie where the parameters say. The interval parameter is in
    // milliseconds and the room's in seconds. Display must run before show, which presents the
    // finished view data.
    void showModel()
    {
        model.room = Room::index;
        auto& room = model.section<Room>();
        room.parameters.gate = (double) plain ("echoGate");
        room.parameters.interval = (double) plain ("echoInterval") * 0.001;
        room.parameters.offset = (double) plain ("echoOffset");
        Room::display (room.parameters, room.state, room.heap, room.view);
        show (model);
    }

    juce::Rectangle<float> bounds() const { return view->getLocalBounds().toFloat(); }
    void resetParameter (const char* id)
    {
        auto* p = processor.getParameterTree().getParameter (id);
        // Both calls use JUCE's normalised 0 to 1 range, so the default needs no conversion.
        p->setValueNotifyingHost (p->getDefaultValue());
    }
};

TEST_F (EchoPanelTest, PressesRunRefocusOrDrag)
{
    const auto b = bounds();
    const auto scene = echo_panel::sceneArea (b), plot = echo_panel::plotArea (b), strip = echo_panel::detuningScale (b);
    // Usable plot size: 11 px are left free above and below, 16 px at each side. The gate axis
    // runs upwards, so a point a quarter of h below its top means a gate of 0.75.
    const float h = plot.getHeight() - 22.0f, w = plot.getWidth() - 32.0f;
    const auto& room = model.section<Room>();
    const auto gate = echo_panel::gateTab (b, room), interval = echo_panel::intervalTab (b, room);
    const auto window = echo_panel::timeWindow (room);
    const struct
    {
        const char* what;
        juce::Point<float> pressAt, dragTo;
        juce::ModifierKeys mods;
        std::vector<std::int32_t> posted;
        std::int32_t dragId;
        // Null where the case changes no parameter; the value checks and the final reset are then
        // skipped. A dragId of 0 likewise means that the press starts no drag.
        const char* parameter;
        float afterDrag;
    } cases[] {
        { "a click on the spins runs the program", scene.getCentre(), scene.getCentre(), left(), { Room::programCode }, 0, nullptr, 0.0f },
        { "a right-click refocuses", scene.getCentre(), scene.getCentre(), right(), { Room::refocusCode }, 0, nullptr, 0.0f },
        { "a right-click beside the spins does nothing", plot.getCentre(), plot.getCentre(), right(), {}, 0, nullptr, 0.0f },
        { "the gate tab to three quarters", gate, { gate.x, plot.getY() + 11.0f + h / 4.0f }, left(), {}, echo_panel::gateDrag, "echoGate", 0.75f },
        { "the gate tab below the plot: the lowest gate", gate, { gate.x, plot.getBottom() + 40.0f }, left(), {}, echo_panel::gateDrag, "echoGate", 0.04f },
        { "the interval tab to the window's middle", interval, { plot.getX() + 16.0f + w / 2.0f, interval.y }, left(), {}, echo_panel::intervalDrag,
          "echoInterval", (float) (1000.0 * (window.t0 + window.t1) / 2.0) },
        { "the detuning strip jumps to the press", { strip.getX() + strip.getWidth() / 4.0f, strip.getCentreY() }, { strip.getRight(), strip.getCentreY() },
          left(), {}, echo_panel::detuningDrag, "echoOffset", 35.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Press positions were computed once, before the loop. They stay valid because each case
        // restores the parameter it moved and the model is then read again from the parameters.
        showModel();
        link.posted.clear();
        view->mouseDown (press (c.pressAt, c.mods));
        EXPECT_EQ (view->dragState().dragId, c.dragId);
        if (c.dragId == echo_panel::detuningDrag)
        {
            // Tested before any drag, to show that the press alone sets the value. The strip runs
            // from -35 to 35, so a quarter of its width gives -35 + 70 / 4 = -17.5.
            EXPECT_NEAR (plain (c.parameter), -17.5f, 0.01f);
        }
        view->mouseDrag (press (c.dragTo, c.mods));
        if (c.parameter != nullptr)
        {
            EXPECT_NEAR (plain (c.parameter), c.afterDrag, 0.01f);
        }
        view->mouseUp (press (c.dragTo, c.mods));
        EXPECT_TRUE (view->dragState().idle());
        std::vector<std::int32_t> codes;
        for (const auto& command : link.posted)
        {
            EXPECT_EQ (command.type, UiCommandType::roomCommand);
            codes.push_back (command.code);
        }
        EXPECT_EQ (codes, c.posted);
        if (c.parameter != nullptr)
            resetParameter (c.parameter);
    }
}

// The interval drag keeps the window of its press even when the window rescales under it.
TEST_F (EchoPanelTest, IntervalDragHoldsItsWindow)
{
    const auto b = bounds();
    const auto plot = echo_panel::plotArea (b);
    const auto tab = echo_panel::intervalTab (b, model.section<Room>());
    // Taken before the press, as the expected value must come from this window and not from the
    // wider one shown during the drag.
    const auto held = echo_panel::timeWindow (model.section<Room>());
    view->mouseDown (press (tab, left()));
    ASSERT_EQ (view->dragState().dragId, echo_panel::intervalDrag);
    model.section<Room>().parameters.interval = 0.3;   // the window grows
    show (model);
    const float x = plot.getX() + 16.0f + 0.25f * (plot.getWidth() - 32.0f);
    view->mouseDrag (press ({ x, tab.y }, left()));
    // Rounding to the step can shift the value by up to 0.05 ms, which the tolerance just covers.
    EXPECT_NEAR (plain ("echoInterval"), (float) (1000.0 * (held.t0 + 0.25 * (held.t1 - held.t0))), 0.051f);   // its step is 0.1 ms
    view->mouseUp (press ({ x, tab.y }, left()));
    resetParameter ("echoInterval");
}

// One sample per update whose time or signal moved, only within the program's window; a new run,
// another note shown, a time that went back or another room empties it first.
TEST_F (EchoPanelTest, HistoryFollowsTheShownSequence)
{
    // Returns a copy of the history as it stands at the call, so each check has to call it again
    // after an update.
    const auto history = [this] { return view->findPanelMemory<echo_panel::Memory>()->history; };
    auto& shown = model.section<Room>().view.shown;
    const auto at = [&] (double time) {
        shown.time = time;
        show (model);
    };
    shown.running = 1;
    shown.refocusCount = 1;
    // One refocusing pulse at 0.09 s gives the 0.351 s window that the later times are measured
    // against.
    shown.pulseInterval = 0.09;
    at (0.0);
    ASSERT_EQ (history().count, 1);
    at (0.0);
    EXPECT_EQ (history().count, 1);
    at (0.1);
    at (0.2);
    EXPECT_EQ (history().count, 3);
    at (0.37);   // past the window of 0.351 s and its margin
    EXPECT_EQ (history().count, 3);
    // Earlier than the last recorded 0.2 s, so the old samples go and this one starts the new
    // trace: the count is 1, not 0.
    at (0.15);
    EXPECT_EQ (history().count, 1);

    // The time still moves forward here, from 0.15 to 0.16 s, so the changed run counter alone
    // must account for the emptying; otherwise the count would be 2. The note change below is
    // isolated in the same way.
    shown.runCounter += 1;
    at (0.16);
    EXPECT_EQ (history().count, 1);
    EXPECT_EQ (history().newest().time, 0.16);
    model.section<Room>().view.shownNote = 64;
    at (0.17);
    EXPECT_EQ (history().count, 1);

    // Showing another room in between is the sole reason for the restart, since 0.18 s follows
    // 0.17 s within the same run and note.
    LabModel other;
    other.room = BucklingRoom::index;
    show (other);
    at (0.18);
    EXPECT_EQ (history().count, 1);
}

TEST_F (EchoPanelTest, PictureShowsTheSpinsAndTheEcho)
{
    // A running single echo, then the same with a note sounding: different pictures.
    RoomRun run (Room::index);
    // The clock moves on with each update, so the view sees a steady sequence of frames and can
    // build up its trace before the first picture is taken.
    for (int frame = 0; frame < 90; ++frame)
    {
        run.advance (6);
        view->updateAt (*snapshotOf (run.model), now += 16.0);
    }
    const auto first = paintView (*view, now);
    EXPECT_GE (distinctColours (first), 64);
    auto& room = run.model.section<Room>();
    // The note is written straight into the view data without advancing the run, so the simulation
    // is at the same step in both pictures.
    room.view.soundingNotes[0] = 64;
    room.view.soundingCount = 1;
    view->updateAt (*snapshotOf (run.model), now += 16.0);
    EXPECT_FALSE (samePixels (first, paintView (*view, now), view->getLocalBounds()));
}
} // namespace kinetara::test
