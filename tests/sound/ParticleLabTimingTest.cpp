#include "sound/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetara;

namespace
{
class ParticleLabTiming : public test::EngineFixture
{
protected:
    const ParticleLab& lab() const { return engine->lab(); }
    int slowMotion() const { return lab().phase().slowMotion; }
    std::uint64_t ticks() const { return lab().world().tick; }
};
} // namespace

// A tick with three or more events slows the lab to 0.34 of its pace for 0.36 s, counted down
// sample by sample: busy ticks inside that time do not lengthen it.
TEST_F (ParticleLabTiming, BusyTickStartsBulletTimeOnceForItsLength)
{
    set ("autoSlow", 1.0f);
    block (64, 0.0, 0.0, true);
    // A crowd of spheres thrown at each other.
    for (int k = 0; k < 20; ++k)
        engine->lab().world().addSphere ({ -2.0f + 0.45f * (float) (k % 5), -1.0f + 0.5f * (float) (k / 5) },
                                         { (k % 2 == 0 ? 6.0f : -6.0f), (k % 3 == 0 ? 4.0f : -4.0f) }, -1, 0.2f);
    int samples = 0;
    while (slowMotion() == 0 && samples < 30 * 48000)
    {
        block (1);
        ++samples;
    }
    ASSERT_GT (slowMotion(), 0) << "no tick with three events in 30 s";
    EXPECT_EQ (slowMotion(), 17280);   // floor (0.36 x 48000)

    // Sample by sample it runs down by one, and the lab ticks at 0.34 of 360 per second.
    const auto startTick = ticks();
    for (int left = 17279; left >= 0; --left)
    {
        block (1);
        ASSERT_EQ (slowMotion(), left);
    }
    EXPECT_NEAR ((double) (ticks() - startTick), 0.36 * 360.0 * 0.34, 1.0);

    // At full pace again: 0.36 s of ticks takes 0.36 s.
    set ("autoSlow", 0.0f);
    const auto fullTick = ticks();
    block (17280);
    EXPECT_NEAR ((double) (ticks() - fullTick), 0.36 * 360.0, 1.0);
    EXPECT_EQ (slowMotion(), 0);
}

// With a playing host the gravity direction follows the beat at every tick: a half turn on odd
// beats, or a whole turn over each bar; a stopped host, or a field that is not gravity, keeps the
// set direction.
TEST_F (ParticleLabTiming, GravitySyncTurnsTheDirectionWithTheBeat)
{
    constexpr double pi = 3.14159265358979;
    constexpr double degrees = pi / 180.0;
    struct Case
    {
        float sync;          // 1 "Flip each beat", 2 "Turn each bar"
        double bpm;
        double beat;         // at the block start; the block stays inside its beat
        float field;
        double added;        // radians added to the set direction
    };
    const Case cases[] {
        { 1, 120, 0.5, 0, 0 },       { 1, 120, 1.5, 0, pi },    { 1, 120, 2.5, 0, 0 },
        { 1, 120, 3.5, 0, -pi },     // remainder (3, 2) is -1
        { 2, 120, 1.0, 0, pi / 2 },  { 2, 120, 1.5, 0, 0.75 * pi }, { 2, 120, 3.0, 0, -pi / 2 },
        { 2, 120, 5.0, 0, pi / 2 },  // four beats a bar: a quarter of the second bar
        { 1, 0, 1.5, 0, 0 },         { 2, 0, 1.0, 0, 0 },       // host stopped
        { 1, 120, 1.5, 1, 0 },       { 0, 120, 1.5, 0, 0 },     // a spring field; "Free"
    };
    for (const auto& c : cases)
    {
        set ("angle", 30.0f);
        set ("gravitySync", c.sync);
        set ("field", c.field);
        block (64, c.bpm, c.beat, true);
        block (480, c.bpm, c.beat);
        // The last tick of the block came up to 480 samples after its start, on a bar that kept turning.
        const double lastTickLead = c.sync == 2 ? 2.0 * pi * 480.0 * c.bpm / (60.0 * 48000.0) / 4.0 : 0.0;
        const double turned = lab().world().settings.angle - 30.0 * degrees;
        EXPECT_GE (turned, c.added - 1.0e-4) << "sync " << c.sync << " at " << c.bpm << " BPM, beat " << c.beat << ", field " << c.field;
        EXPECT_LE (turned, c.added + lastTickLead + 1.0e-4) << "sync " << c.sync << " at " << c.bpm << " BPM, beat " << c.beat
                                                             << ", field " << c.field;
    }
}
