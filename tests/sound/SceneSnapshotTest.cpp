// What a scene snapshot keeps and what a restore re-establishes.
#include "sound/EngineFixture.h"
#include "sound/SceneSnapshot.h"
#include "state/LabRecords.h"
#include "state/StateDigest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kinetara;

namespace
{
// Hashes slots 0 to count - 1 in storage order, not from the oldest world, so equal digests also
// mean that each world came back to its own slot.
std::uint64_t ringDigest (const WorldHistory& ring, int count)
{
    StateDigest digest;
    for (int i = 0; i < count; ++i)
        digest.add (ring.worlds[(size_t) i]);
    return digest.result();
}

class SceneSnapshots : public test::EngineFixture
{
public:
    using EngineFixture::block;
    using EngineFixture::engine;
    using EngineFixture::prepare;
    using EngineFixture::set;

    void capture() { engine->captureSnapshot (*snapshot, *ring); }
    void restore() { engine->restoreSnapshot (*snapshot, *ring); }
    // The world changes before each push, so that a digest can tell a restored slot from one
    // overwritten later.
    void pushHistory (int n)
    {
        for (int i = 0; i < n; ++i)
        {
            engine->lab().world().dropSphere();
            engine->pushWorldHistory();
        }
    }

    std::unique_ptr<SceneSnapshot> snapshot = std::make_unique<SceneSnapshot>();
    std::unique_ptr<WorldHistory> ring = std::make_unique<WorldHistory>();
    std::int64_t clears = 0;
};

struct Rule
{
    const char* name;
    std::function<void (SceneSnapshots&)> before;    // then the capture
    std::function<void (SceneSnapshots&)> between;   // then the restore
    std::function<void (SceneSnapshots&)> check;
};

const Rule rules[] = {
    { "a ring of 17 comes back with 17",
      [] (SceneSnapshots& t) { t.block (512, 0, 0, true); t.engine->clearWorldHistory(); t.pushHistory (17); },
      [] (SceneSnapshots& t) { t.engine->clearWorldHistory(); t.pushHistory (40); },
      [] (SceneSnapshots& t)
      {
          const auto& live = t.engine->lab().history();
          // The 40 pushes after the capture overwrote these 17 slots, so the matching digest has
          // to come from the restore.
          EXPECT_EQ (live.count, 17);
          EXPECT_EQ (live.writeIndex, 17);
          EXPECT_EQ (ringDigest (live, 17), ringDigest (*t.ring, 17));
      } },
    { "a wrapped ring comes back whole",
      [] (SceneSnapshots& t) { t.block (512, 0, 0, true); t.pushHistory (400); },
      [] (SceneSnapshots& t) { t.engine->clearWorldHistory(); t.pushHistory (3); },
      [] (SceneSnapshots& t)
      {
          const auto& live = t.engine->lab().history();
          EXPECT_EQ (live.count, WorldHistory::capacity);
          // 400 pushes exceed the capacity, so the count stops there and no longer tells where the
          // next world goes; the index is compared with the captured one instead.
          EXPECT_EQ (live.writeIndex, t.ring->writeIndex);
          EXPECT_EQ (ringDigest (live, WorldHistory::capacity), ringDigest (*t.ring, WorldHistory::capacity));
      } },
    { "a lookahead line of another length leaves the line silent",
      [] (SceneSnapshots& t)
      {
          t.set ("quantize", 3.0f);
          t.prepare (48000.0);
          for (int i = 0; i < 20; ++i)
              t.block (512);
      },
      [] (SceneSnapshots& t) { t.prepare (44100.0); },
      [] (SceneSnapshots& t)
      {
          // Capturing again is how the check reads the line. 22,050 frames are half a second at
          // 44.1 kHz, so the line keeps the length of the current rate, not of the captured one.
          auto again = std::make_unique<SceneSnapshot>();
          t.engine->captureSnapshot (*again, *t.ring);
          EXPECT_EQ (again->output.lookaheadRing.size(), 22050u);
          EXPECT_EQ (again->output.lookaheadPosition, 0u);
          for (const auto& frame : again->output.lookaheadRing)
              ASSERT_EQ (frame, (std::array<float, 4> {}));
      } },
    { "effect memory of another rate is cleared, of the same rate kept",
      [] (SceneSnapshots& t)
      {
          t.set ("soundWavesActive", 1.0f);
          t.set ("soundGuide", 1.0f);
          t.set ("guideFxType", 2.0f);
          for (int i = 0; i < 20; ++i)
              t.block (512);
          // Without a loaded effect here, type 0 at the end would prove nothing.
          ASSERT_NE (t.engine->soundWavesArea().effect().type(), 0);
      },
      [] (SceneSnapshots& t)
      {
          // This extra restore covers the same rate, with the engine still at 48 kHz. The rate
          // then changes, so the test's own restore meets a snapshot of another rate.
          t.engine->restoreSnapshot (*t.snapshot, *t.ring);
          EXPECT_NE (t.engine->soundWavesArea().effect().type(), 0) << "same rate";
          t.prepare (44100.0);
      },
      [] (SceneSnapshots& t) { EXPECT_EQ (t.engine->soundWavesArea().effect().type(), 0); } },
    { "the views clear their trails, and the scene and project are published again",
      [] (SceneSnapshots& t) { t.block (512, 0, 0, true); },
      [] (SceneSnapshots& t)
      {
          // The flags are lowered after the capture, so finding them raised shows the restore's
          // work; the counter is noted to prove exactly one clear.
          t.engine->changes().sceneDirty = false;
          t.engine->changes().projectDirty = false;
          t.clears = t.engine->workingSnapshot().clearCounter;
      },
      [] (SceneSnapshots& t)
      {
          EXPECT_EQ (t.engine->workingSnapshot().clearCounter, t.clears + 1);
          EXPECT_TRUE (t.engine->changes().sceneDirty);
          EXPECT_TRUE (t.engine->changes().projectDirty);
      } },
    { "the pickup history's tail starts afresh",
      [] (SceneSnapshots& t)
      {
          t.set ("lab", 1.0f);
          for (int i = 0; i < 20; ++i)
              t.block (512);
      },
      [] (SceneSnapshots&) {},
      [] (SceneSnapshots& t)
      {
          const auto& pickups = t.engine->tank().pickups();
          EXPECT_EQ (pickups.writeCounter, 0u);
          EXPECT_EQ (pickups.eventMask, 0);
          EXPECT_EQ (pickups.validFrom, (std::array<std::uint64_t, 4> {}));
      } },
};
} // namespace

TEST_F (SceneSnapshots, RestoreRules)
{
    for (const auto& rule : rules)
    {
        SCOPED_TRACE (rule.name);
        engine = std::make_unique<SoundEngine>();
        engine->bindParameters (registry.snapshot());
        // Parameter values live in the host's tree and outlast the engine, so a rule would
        // otherwise inherit the settings of the rule before it. The default is normalised to 0..1,
        // while set takes a value in the parameter's own range.
        for (const char* id : { "quantize", "soundWavesActive", "soundGuide", "guideFxType", "lab" })
            set (id, host.tree.getParameter (id)->convertFrom0to1 (host.tree.getParameter (id)->getDefaultValue()));
        prepare (48000.0);
        rule.before (*this);
        // The room needed depends on the sample rate and the lookahead, which the rule's first
        // step may change, so it is reserved after that step and before the capture.
        SoundEngine::reserveSnapshot (*snapshot, engine->sampleRate(), engine->lookaheadSamples());
        capture();
        rule.between (*this);
        restore();
        rule.check (*this);
    }
}
