/*
 * Checks how parameter values reach the engine's control step and what follows from them: time
 * scale, field strength, grid, latency, transport jumps and output level. The tests set parameters
 * through the fixture, run a control step so that they are read, then look at the step's results,
 * the event queue or the audio. Some call prepareSubBlock without rendering, which separates the
 * control step's effect from that of the lab and the voices. Change flags are cleared beforehand,
 * by hand or by the reading call, so the order of these calls matters.
 */
#include "EngineFixture.h"

#include <cmath>

using namespace kinetara;
using kinetara::test::EngineFixture;

// From 0.15 up, "globalTime" replaces "time"; at 0.1 "time" still counts. Manual slow then
// quarters whichever was chosen: 0.8 becomes 0.2, and a global 4.0 becomes 1.0.
TEST_F (EngineFixture, TimeScaleFollowsGlobalTimeFromPointOneFiveAndManualSlowQuarters)
{
    struct Case
    {
        float globalTime, time;
        bool slow;
        float expected;
    };
    for (const auto c : { Case { 0.0f, 0.5f, false, 0.5f }, Case { 0.1f, 0.5f, false, 0.5f },
                          Case { 0.15f, 0.5f, false, 0.15f }, Case { 2.0f, 0.5f, false, 2.0f },
                          Case { 0.0f, 0.8f, true, 0.2f }, Case { 4.0f, 0.8f, true, 1.0f } })
    {
        set ("globalTime", c.globalTime);
        set ("time", c.time);
        set ("manualSlow", c.slow ? 1.0f : 0.0f);
        block (16);
        EXPECT_FLOAT_EQ (engine->controlStep().controls().timeScale, c.expected) << c.globalTime << " " << c.time;
        // Pace spreads the time scale over samples: at scale 1 and 48 kHz it is 360 / 48000 =
        // 0.0075.
        EXPECT_DOUBLE_EQ (engine->controlStep().controls().pace, (double) engine->controlStep().controls().timeScale * (360.0 / rate));
    }
}

TEST_F (EngineFixture, StrengthWaitsForTheRenderWhileRunning)
{
    set ("run", 1.0f);
    block (16, 0.0, 0.0, true);
    const float stored = engine->controlStep().labSettings().strength;

    engine->changes().sceneDirty = false;
    set ("gravity", 3.0f);
    block (16);
    // While running, the new gravity appears in liveStrength and the stored setting keeps its
    // earlier value, even after this block has rendered.
    EXPECT_EQ (engine->controlStep().labSettings().strength, stored);
    EXPECT_FLOAT_EQ (engine->controlStep().controls().liveStrength, 3.0f);

    // Stopped, the new value goes straight into the settings and shows.
    set ("run", 0.0f);
    block (16);
    EXPECT_FLOAT_EQ (engine->controlStep().labSettings().strength, 3.0f);

    // Another field type takes "strength" and counts as a visible change.
    engine->changes().sceneDirty = false;
    set ("strength", 2.5f);
    set ("field", 1.0f);
    block (16);
    EXPECT_FLOAT_EQ (engine->controlStep().labSettings().strength, 2.5f);
    EXPECT_TRUE (engine->changes().sceneDirty);
}

TEST_F (EngineFixture, ChangingGravityWhileRunningIsNotAVisibleChange)
{
    set ("run", 1.0f);
    set ("field", 0.0f);
    block (16, 0.0, 0.0, true);
    block (16);
    engine->changes().sceneDirty = false;
    set ("gravity", 4.0f);
    TakeBlock context;
    context.samples = 16;
    // block() would add a render, and a flag set there could not be told from one set by the
    // control step.
    engine->prepareSubBlock (context, 0, true, {});   // the control step alone
    EXPECT_FALSE (engine->changes().sceneDirty);
}

TEST_F (EngineFixture, NearestModesSetTheGridAndTheHalfSecondLatency)
{
    set ("quantize", 3.0f);
    block (16);
    EXPECT_FLOAT_EQ (engine->controlStep().grid().eventGrid, 0.25f);
    EXPECT_EQ (engine->wantedLatencySamples(), 24000);
    // Taking the change also clears it, so the second call returns false until the wanted latency
    // changes again.
    EXPECT_TRUE (engine->takeLatencyChange());
    EXPECT_FALSE (engine->takeLatencyChange());

    set ("quantize", 4.0f);
    block (16);
    EXPECT_FLOAT_EQ (engine->controlStep().grid().eventGrid, 1.0f / 3.0f);
    // The triplet mode has a different grid but the same 24,000 samples of latency, so there is
    // nothing new to report.
    EXPECT_FALSE (engine->takeLatencyChange());

    set ("quantize", 0.0f);
    block (16);
    EXPECT_EQ (engine->controlStep().grid().eventGrid, 0.0f);
    EXPECT_EQ (engine->wantedLatencySamples(), 0);
    EXPECT_TRUE (engine->takeLatencyChange());
}

// A jump empties the event queue, so the queue count tells whether one was detected. The first
// block ends near beat 1.003; beat 7 would be a jump if the piece were not marked as continued.
TEST_F (EngineFixture, AContinuedPieceNeverCountsAsAJump)
{
    set ("quantize", 1.0f);
    block (64, 120.0, 1.0, true);
    engine->handleSoundEvent ({}, false, 1);
    ASSERT_EQ (engine->router().eventQueue().count, 1);

    TakeBlock piece;
    piece.position = 7.0;   // far from where the block began, but the same block
    piece.quarterNotesPerSample = 120.0 / (60.0 * rate);
    piece.samples = 64;
    piece.continued = 1;
    engine->prepareSubBlock (piece, 64, false, {});
    EXPECT_EQ (engine->router().eventQueue().count, 1);

    piece.continued = 0;     // a new block away from where the last one ended: a jump
    piece.position = 9.0;
    engine->prepareSubBlock (piece, 0, true, {});
    EXPECT_EQ (engine->router().eventQueue().count, 0);
}

TEST_F (EngineFixture, WithRunOffTheLabStandsStillButVoicesRingOn)
{
    block (512, 0.0, 0.0, true);
    set ("run", 0.0f);
    block (16);
    // The tick is read after a block with "run" off, because the control step has to see the new
    // value before the lab stops.
    const auto tick = engine->lab().world().tick;
    SoundEvent hit;
    hit.energy = 1.0f;
    engine->playSoundEvent (hit, false, 0);
    float energy = 0.0f;
    for (int b = 0; b < 4; ++b)
    {
        block (512);
        for (int i = 0; i < 512; ++i)
            energy += std::abs (buffer.getSample (0, i));
    }
    EXPECT_EQ (engine->lab().world().tick, tick);
    EXPECT_GT (energy, 0.0f);
}

TEST_F (EngineFixture, MonoOutputGetsTheLimitedFold)
{
    block (512, 0.0, 0.0, true);
    set ("gain", 6.0f);
    for (int k = 0; k < 40; ++k)
    {
        SoundEvent hit;
        hit.energy = 20.0f;
        hit.x = -3.0f + 0.15f * (float) k;
        engine->playSoundEvent (hit, false, 0);
    }
    // One channel makes the engine fold its stereo output. The 40 loud hits, spread from x = -3 to
    // 2.85, push the sum towards the limiter's ceiling of 0.94.
    juce::AudioBuffer<float> mono (1, 512);
    float peak = 0.0f;
    for (int b = 0; b < 20; ++b)
    {
        TakeBlock context;
        context.samples = 512;
        engine->beginBlock (midiOut);
        engine->prepareSubBlock (context, 0, true, {});
        mono.clear();
        engine->renderSubBlock (mono, {}, 0, 512, false);
        for (int i = 0; i < 512; ++i)
        {
            ASSERT_TRUE (std::isfinite (mono.getSample (0, i)));
            peak = std::max (peak, std::abs (mono.getSample (0, i)));
        }
    }
    // The lower bound keeps a silent render from passing the ceiling check.
    EXPECT_GT (peak, 0.1f);
    EXPECT_LE (peak, 0.94f + 1.0e-6f);
}

// bindParameters returns the number of handles left without a slot. The fixture ignores that
// result, so a missing parameter shows up here.
TEST_F (EngineFixture, EveryParameterHandleIsBound)
{
    auto other = std::make_unique<SoundEngine>();
    EXPECT_EQ (other->bindParameters (registry.snapshot()), 0);
}
