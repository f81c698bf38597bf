/*
 * Calls single steps of the sound engine directly and checks what they leave behind. Each test
 * sets parameters, runs a short block, calls the step, then reads the MIDI buffer, the router's
 * record or the returned samples. The router's serial grows by one with a routed event, so
 * comparing it before and after shows whether a call produced one.
 */
#include "EngineFixture.h"

using namespace kinetara;
using kinetara::test::EngineFixture;

namespace
{
// Counts messages, not distinct controllers, in the five numbers from firstController: 20 covers
// 20 to 24.
int controllerCount (const juce::MidiBuffer& midi, int channel, int firstController)
{
    int count = 0;
    for (const auto m : midi)
    {
        const auto message = m.getMessage();
        if (message.isController() && message.getChannel() == channel
            && message.getControllerNumber() >= firstController && message.getControllerNumber() < firstController + 5)
            ++count;
    }
    return count;
}
} // namespace

TEST_F (EngineFixture, MotionControllersSendOnlyChanges)
{
    set ("motionCC", 1.0f);
    set ("motionChannel", 3.0f);
    set ("motionCCStart", 20.0f);
    set ("motionBody", 1.0f);
    // With the lab stopped the sphere stays put, so the second send has nothing new to report.
    set ("run", 0.0f);
    block (16, 0.0, 0.0, true);
    ASSERT_GE (engine->lab().world().sphereCount, 1);

    midiOut.clear();
    engine->sendMotionControllers (5);
    EXPECT_EQ (controllerCount (midiOut, 3, 20), 5);

    midiOut.clear();
    engine->sendMotionControllers (6);   // the sphere has not moved
    EXPECT_EQ (midiOut.getNumEvents(), 0);

    set ("motionCCStart", 30.0f);         // a new controller block starts afresh
    midiOut.clear();
    engine->sendMotionControllers (7);
    EXPECT_EQ (controllerCount (midiOut, 3, 30), 5);

    set ("motionCC", 0.0f);
    midiOut.clear();
    engine->sendMotionControllers (8);
    EXPECT_EQ (midiOut.getNumEvents(), 0);
}

TEST_F (EngineFixture, AKeyDropFromAToneSourceSoundsAnOctaveUpOnlyWithoutItsOwnNote)
{
    set ("lab", 1.0f);
    block (16, 0.0, 0.0, true);
    ASSERT_TRUE (engine->controlStep().areas().waveTankActive);
    const TankPoint point { 0.5f, 0.2f };
    ASSERT_TRUE (engine->tank().waveTank().isOpenPoint (point));

    auto dropNote = [&] (float source, int note)
    {
        set ("waveSource", source);
        engine->dropIntoTank (point, 1.0f, 0, false, note);
        return engine->router().lastNote();
    };
    // Each call sets waveSource itself, so the order in which the two sides are evaluated does not
    // matter.
    EXPECT_EQ (dropNote (1.0f, -1), dropNote (0.0f, -1) + 12);
    EXPECT_EQ (dropNote (1.0f, 60), dropNote (0.0f, 60));

    // Outside the tank area nothing drops.
    set ("lab", 0.0f);
    block (16);
    const auto seen = engine->router().seen().serial;
    engine->dropIntoTank (point, 1.0f, 0, false, -1);
    EXPECT_EQ (engine->router().seen().serial, seen);
}

TEST_F (EngineFixture, FallingSpheresDropWhereTheyReachTheWater)
{
    set ("lab", 1.0f);
    set ("gravity", 9.81f);
    block (16, 0.0, 0.0, true);
    // Held by reference, so the loop below sees the engine clear the slot.
    auto& slot = engine->tank().fallingSpheres()[0];
    slot = { 0.3f, 0.1f, 0.05f, 0.0f, true };
    const auto seen = engine->router().seen().serial;
    // Sixty steps are a ceiling that ends the loop even if the sphere never lands.
    for (int tick = 0; tick < 60 && slot.active; ++tick)
        engine->stepFallingSpheres (0);
    EXPECT_FALSE (slot.active);
    EXPECT_EQ (engine->router().seen().serial, seen + 1);
    // The record is a ring of 32 entries with the newest at serial % 32: serial 33 sits in entry
    // 1.
    EXPECT_EQ (engine->router().seen().entries[(size_t) (engine->router().seen().serial % 32)].kind, 17);
}

TEST_F (EngineFixture, SilentWindPadsCostNothing)
{
    set ("windPadMix", 0.0f);
    block (16, 0.0, 0.0, true);
    const auto pair = engine->renderWindPads();
    EXPECT_EQ (pair.left, 0.0f);
    EXPECT_EQ (pair.right, 0.0f);
}
