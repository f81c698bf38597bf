#include "experiment_view/ViewFixture.h"

#include "experiment_view/panels/DopplerPanel.h"

namespace kinetara::test
{
namespace
{
    using Room = DopplerRoom;

    Room::Display displayOf (const Room::Heap& heap, const Room::Parameters& p)
    {
        Room::Display d;
        Room::buildDisplay (heap, p, d);
        return d;
    }
} // namespace

// The status follows the passes: ready, transmitting, waves still in flight, complete, several.
TEST (DopplerPanelTexts, StatusFollowsThePasses)
{
    const Room::Parameters p;
    Room::Heap heap;
    EXPECT_EQ (doppler_panel::statusText (heap), "READY");
    Room::launchTransmitter (heap, p, 220.0, 0, 1.0f);
    EXPECT_EQ (doppler_panel::statusText (heap), "TRANSMITTING");
    heap.current.elapsed = heap.current.flightTime + 0.1;
    EXPECT_EQ (doppler_panel::statusText (heap), "WAVES IN FLIGHT");
    heap.current.sounding = false;
    EXPECT_EQ (doppler_panel::statusText (heap), "PASS COMPLETE");
    Room::launchTransmitter (heap, p, 220.0, 0, 1.0f);
    Room::launchTransmitter (heap, p, 220.0, 0, 1.0f);
    EXPECT_EQ (doppler_panel::statusText (heap), "2 SOURCES IN FLIGHT");
}

// What a microphone card reads: waiting, the received frequencies in the band, or nothing left.
TEST (DopplerPanelTexts, ReceivedFrequencies)
{
    Room::Parameters p;
    p.direction = Room::stationary;
    Room::Heap heap;
    EXPECT_EQ (doppler_panel::receivedText (heap, displayOf (heap, p), 0), "Awaiting wave");

    Room::launchTransmitter (heap, p, 440.0, 0, 1.0f);
    EXPECT_EQ (doppler_panel::receivedText (heap, displayOf (heap, p), 0), "Awaiting wave");
    heap.current.elapsed = 1.0;   // a stationary source is heard at its own pitch
    EXPECT_EQ (doppler_panel::receivedText (heap, displayOf (heap, p), 0), "440.0 Hz");

    auto high = displayOf (heap, p);
    high.monitorBandLimit = 400.0f;
    EXPECT_EQ (doppler_panel::receivedText (heap, high, 0), "Above monitor band");

    heap.current.elapsed = 10.0;
    EXPECT_EQ (doppler_panel::receivedText (heap, displayOf (heap, p), 0), "Signal ended");
}

class DopplerPanelTest : public ViewTest
{
protected:
    LabModel model;

    DopplerPanelTest()
    {
        model.room = Room::index;
        Room::buildDisplay (model.section<Room>().heap, model.section<Room>().parameters, model.section<Room>().view);
        show (model);
    }

    doppler_panel::Transform transform() { return doppler_panel::transform (view->getLocalBounds().toFloat(), model.section<Room>()); }
};

// Both microphones equally near: A is taken; a microphone follows the pointer in metres.
TEST_F (DopplerPanelTest, MicrophonesTheRailAndTheTransmitter)
{
    auto& p = model.section<Room>().parameters;
    p.bX = p.aX + 10.0f;
    p.bY = p.aY;
    show (model);
    const auto t = transform();
    const juce::Point<float> between { t.cx + t.s * (p.aX + 5.0f), t.cy + t.s * p.aY };
    ASSERT_LT (t.s * 5.0f, 15.0f);
    view->mouseDown (press (between, left()));
    EXPECT_EQ (view->dragState().dragId, doppler_panel::microphoneDrag);
    view->mouseDrag (press ({ t.cx + t.s * 100.0f, t.cy - t.s * 50.0f }, left()));
    EXPECT_NEAR (plain ("dopplerAX"), 100.0f, 0.2f);
    EXPECT_NEAR (plain ("dopplerAY"), -50.0f, 0.2f);
    EXPECT_NEAR (plain ("dopplerBX"), 102.0f, 0.2f);   // B keeps the parameter's own value
    view->mouseUp (press ({ t.cx + t.s * 100.0f, t.cy - t.s * 50.0f }, left()));

    // The transmitter at the course start launches a pass; the rail handle drags the rail.
    const auto& course = model.section<Room>().view.course;
    view->mouseDown (press ({ t.cx + t.s * (float) course.startX, t.cy + t.s * (float) course.startY }, left()));
    view->mouseUp (press ({ t.cx + t.s * (float) course.startX, t.cy + t.s * (float) course.startY }, left()));
    ASSERT_EQ (link.posted.size(), 1u);
    EXPECT_EQ (link.posted[0].code, Room::launchCode);

    view->mouseDown (press ({ t.cx, t.cy + t.s * p.pathY }, left()));
    EXPECT_EQ (view->dragState().dragId, doppler_panel::railDrag);
    view->mouseDrag (press ({ t.cx, t.cy + t.s * 60.0f }, left()));
    EXPECT_NEAR (plain ("dopplerPathY"), 60.0f, 0.2f);
    view->mouseUp (press ({ t.cx, t.cy + t.s * 60.0f }, left()));
}

// A changed speed after a launch asks for another pass; the same course does not.
TEST_F (DopplerPanelTest, ACourseChangeIsPending)
{
    auto& room = model.section<Room>();
    EXPECT_FALSE (doppler_panel::coursePending (room));
    Room::launchTransmitter (room.heap, room.parameters, 220.0, 0, 1.0f);
    Room::buildDisplay (room.heap, room.parameters, room.view);
    EXPECT_FALSE (doppler_panel::coursePending (room));
    room.parameters.speed = 300.0f;
    EXPECT_TRUE (doppler_panel::coursePending (room));
    room.parameters.speed = 220.0f;
    room.parameters.shape = Room::harmonicTone;
    EXPECT_TRUE (doppler_panel::coursePending (room));
}
} // namespace kinetara::test
