// A take's start state as the codec stores it, captured from a running processor: every area, every
// older version, the checks that refuse a damaged one and what the writer brings into range.
#include "parameters/RegistrationOrder.h"
#include "parameters/RoomChoice.h"
#include "parameters/RoomSelection.h"
#include "rooms/VortexTunnelRoom.h"
#include "sound/SceneSnapshot.h"
#include "sound/SnapshotRecords.h"
#include "support/ProcessorFixture.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <type_traits>

namespace kinetara::test
{
namespace
{
class SceneSnapshotCodec : public ProcessorFixture
{
public:
    static constexpr double rate = 48000.0;

    // A second of the processor in one area, with notes held and a drop on the way.
    void run (const std::function<void (Processor&)>& area)
    {
        area (*processor);
        for (int n = 0; n < 96; ++n)
        {
            juce::MidiBuffer midi;
            if (n % 9 == 2)
                midi.addEvent (juce::MidiMessage::noteOn (1, 55 + n % 17, (juce::uint8) 90), 10);
            if (n == 20)
                post (UiCommandType::dropSphere, 0.1f, 0.4f);
            block (512, &midi);
        }
    }

    void capture()
    {
        snapshot = std::make_unique<SceneSnapshot>();
        ring = std::make_unique<WorldHistory>();
        engine().captureSnapshot (*snapshot, *ring);
    }

    static juce::MemoryBlock write (const SceneSnapshot& s, const WorldHistory& r, int version)
    {
        StateWriter writer;
        writer.version = version;
        if (! writeSceneSnapshot (writer, s, r, rate))
            return {};
        return writer.getData();
    }

    // Reads into a fresh snapshot and ring; null when refused or not exhausted.
    static bool read (const juce::MemoryBlock& blob, int version, SceneSnapshot& s, WorldHistory& r)
    {
        StateReader reader (blob);
        reader.version = version;
        return readSceneSnapshot (reader, s, r, rate) && reader.isExhausted();
    }

    static bool readable (const juce::MemoryBlock& blob)
    {
        auto s = std::make_unique<SceneSnapshot>();
        auto r = std::make_unique<WorldHistory>();
        return read (blob, stateFormatVersion, *s, *r);
    }

    std::unique_ptr<SceneSnapshot> snapshot;
    std::unique_ptr<WorldHistory> ring;
};

const struct
{
    const char* name;
    std::function<void (Processor&)> area;
} areas[] = {
    { "particle lab", [] (Processor&) {} },
    { "wave tank", [] (Processor& p) { p.setParameterById ("lab", 1.0f); } },
    { "sound waves", [] (Processor& p) { p.setParameterById ("soundWavesActive", 1.0f); } },
    { "experiments", [] (Processor& p) {
         p.setParameterById ("workshopActive", 1.0f);
         p.setParameterById (roomSelectorId (CircuitRoom::index - 4), 1.0f);
     } },
    // A framed room: its state travels with the laboratory's shared records.
    { "rhythm laboratory", [] (Processor& p) {
         p.setParameterById ("workshopActive", 1.0f);
         p.setParameterById ("workshopMode", 1.0f);
     } },
    { "optics", [] (Processor& p) { p.setParameterById ("workshopActive", 1.0f); } },   // room 0: no block of its own
};

// The Optics pulse travels with the laboratory's shared records; its heap block (the traced pulse)
// is left to be rebuilt.
TEST_F (SceneSnapshotCodec, OpticsPulseTravelsWithTheSharedRecords)
{
    run (areas[5].area);
    capture();
    const double pulse = snapshot->rooms.laboratory.roomStates.of<OpticsRoom>().pulseTime;
    ASSERT_GT (pulse, 0.0);   // running since the last note launched it
    for (const int version : { stateFormatVersion, 4 })
    {
        auto s = std::make_unique<SceneSnapshot>();
        auto r = std::make_unique<WorldHistory>();
        ASSERT_TRUE (read (write (*snapshot, *ring, version), version, *s, *r)) << version;
        EXPECT_EQ (s->rooms.laboratory.roomStates.of<OpticsRoom>().pulseTime, pulse);
        EXPECT_FALSE (s->roomHeaps.of<OpticsRoom>().valid);
    }
}

TEST_F (SceneSnapshotCodec, EveryAreaRoundTripsAtEveryVersion)
{
    const int versions[] = { 62, 61, 60, 59, 58, 57, 56, 55, 17, 16, 14, 12, 11, 10, 9, 8, 6, 5, 4, 3, 2 };
    for (const auto& a : areas)
    {
        processor = makeProcessor();
        run (a.area);
        capture();
        for (const int version : versions)
        {
            const auto first = write (*snapshot, *ring, version);
            ASSERT_FALSE (first.isEmpty()) << a.name << " " << version;

            auto s = std::make_unique<SceneSnapshot>();
            auto r = std::make_unique<WorldHistory>();
            ASSERT_TRUE (read (first, version, *s, *r)) << a.name << " " << version;
            EXPECT_EQ (write (*s, *r, version), first) << a.name << " " << version;
        }
    }
}

// A take's read may reuse the ring of another take: every world in use comes out as it does from a
// new ring, byte for byte, also the parts a world's record leaves unread (past its counts, behind
// its version gates), whatever the ring held.
TEST_F (SceneSnapshotCodec, ARingReusedForAReadKeepsNothingOfWhatItHeld)
{
    static_assert (std::is_trivially_copyable_v<SphereWorld>);
    run (areas[0].area);
    capture();
    const int used = ring->count == WorldHistory::capacity ? WorldHistory::capacity : ring->writeIndex;
    ASSERT_GT (used, 1);

    for (const int version : { stateFormatVersion, 5, 2 })
    {
        const auto blob = write (*snapshot, *ring, version);
        auto s = std::make_unique<SceneSnapshot>();
        auto fresh = std::make_unique<WorldHistory>();
        ASSERT_TRUE (read (blob, version, *s, *fresh)) << version;

        auto reused = std::make_unique<WorldHistory>();
        std::memset (static_cast<void*> (reused->worlds.data()), 0xa5, sizeof (reused->worlds));
        s = std::make_unique<SceneSnapshot>();
        ASSERT_TRUE (read (blob, version, *s, *reused)) << version;

        EXPECT_EQ (reused->count, fresh->count);
        EXPECT_EQ (reused->writeIndex, fresh->writeIndex);
        for (int i = 0; i < used; ++i)
            EXPECT_EQ (std::memcmp (&reused->worlds[(size_t) i], &fresh->worlds[(size_t) i], sizeof (SphereWorld)), 0)
                << "world " << i << " at version " << version;
    }
}

// Rooms 0 to 2 came with the shared records of version 4: a take from then on keeps Rhythm's clock
// and its memory of the last beads; an older one starts the room afresh.
TEST_F (SceneSnapshotCodec, RhythmStateTravelsFromVersionFour)
{
    run (areas[4].area);
    capture();
    const auto live = snapshot->rooms.laboratory.roomStates.of<RhythmRoom>();
    ASSERT_GT (live.cycleTime, 0.0);
    for (const int version : { stateFormatVersion, 4, 3 })
    {
        SCOPED_TRACE (version);
        auto s = std::make_unique<SceneSnapshot>();
        auto r = std::make_unique<WorldHistory>();
        ASSERT_TRUE (read (write (*snapshot, *ring, version), version, *s, *r));
        const auto& restored = s->rooms.laboratory.roomStates.of<RhythmRoom>();
        EXPECT_EQ (restored.cycleTime, version >= 4 ? live.cycleTime : 0.0);
        EXPECT_EQ (restored.lastBead, version >= 4 ? live.lastBead : RhythmRoom::State {}.lastBead);
    }
}

// A heap room's block: the tunnel's detectors and lattice follow its presence flag only while the
// tunnel runs; with another room running the flag is stored alone and reads back not kept.
TEST_F (SceneSnapshotCodec, TheTunnelsLatticeTravelsOnlyWhileItRuns)
{
    processor = makeProcessor();
    run ([] (Processor& p) {
        p.setParameterById ("workshopActive", 1.0f);
        const auto choice = roomChoiceWrites (VortexTunnelRoom::index);
        for (int i = 0; i < choice.count; ++i)
            p.setParameterById (registeredParameterIds[choice.writes[(size_t) i].parameter], choice.writes[(size_t) i].value);
    });
    capture();
    const auto& kept = snapshot->roomHeaps.of<VortexTunnelRoom>();
    ASSERT_TRUE (kept.valid);
    ASSERT_GT (snapshot->rooms.laboratory.roomStates.of<VortexTunnelRoom>().steps, 0u);
    const auto running = write (*snapshot, *ring, stateFormatVersion);
    auto s = std::make_unique<SceneSnapshot>();
    auto r = std::make_unique<WorldHistory>();
    ASSERT_TRUE (read (running, stateFormatVersion, *s, *r));
    const auto& back = s->roomHeaps.of<VortexTunnelRoom>();
    EXPECT_TRUE (back.valid && back.block->valid);
    EXPECT_EQ (std::memcmp (back.block->f.data(), kept.block->f.data(), sizeof (VortexTunnelRoom::Populations)), 0);
    EXPECT_EQ (s->rooms.laboratory.roomStates.of<VortexTunnelRoom>().steps, snapshot->rooms.laboratory.roomStates.of<VortexTunnelRoom>().steps);

    run ([] (Processor& p) {
        const auto choice = roomChoiceWrites (CircuitRoom::index);
        for (int i = 0; i < choice.count; ++i)
            p.setParameterById (registeredParameterIds[choice.writes[(size_t) i].parameter], choice.writes[(size_t) i].value);
    });
    capture();
    EXPECT_FALSE (snapshot->roomHeaps.of<VortexTunnelRoom>().valid);
    const auto stopped = write (*snapshot, *ring, stateFormatVersion);
    s = std::make_unique<SceneSnapshot>();
    ASSERT_TRUE (read (stopped, stateFormatVersion, *s, *r));
    EXPECT_FALSE (s->roomHeaps.of<VortexTunnelRoom>().valid);
}

// Where a value lies in the stream: the first byte at which two writes differ, the one with the
// value's lowest bit flipped.
template <class T>
size_t offsetOf (SceneSnapshot& s, WorldHistory& r, T& field)
{
    const auto saved = field;
    const auto first = SceneSnapshotCodec::write (s, r, stateFormatVersion);
    if constexpr (std::is_floating_point_v<T>)
        field = std::nextafter (field, (T) 1e9);
    else
        field = (T) (field ^ 1);
    const auto second = SceneSnapshotCodec::write (s, r, stateFormatVersion);
    field = saved;
    EXPECT_FALSE (first.isEmpty() || second.isEmpty());
    size_t at = 0;
    while (at < first.getSize() && first[at] == second[at])
        ++at;
    return at;
}

template <class Stored>
juce::MemoryBlock patched (juce::MemoryBlock blob, size_t at, Stored value)
{
    blob.copyFrom (&value, (int) at, sizeof (value));
    return blob;
}

TEST_F (SceneSnapshotCodec, RefusesWhatCannotReplay)
{
    run (areas[0].area);
    capture();
    auto& s = *snapshot;
    auto& r = *ring;
    s.soundWaves.keys.noteCount = 2;
    s.soundWaves.keys.notes[0] = 60;
    s.soundWaves.keys.notes[1] = 62;
    s.soundWaves.keys.velocities[60] = s.soundWaves.keys.velocities[62] = s.soundWaves.keys.velocities[63] = 0.5f;
    s.output.masterGain.length = 4;
    s.output.masterGain.left = 2;
    r.count = WorldHistory::capacity;
    s.router.holdUntil[7] = s.sampleCounter + 12000;
    s.poses.particlePoses[1].tickPhase = 0.25;
    const auto good = write (s, r, stateFormatVersion);
    ASSERT_TRUE (readable (good));

    const auto cue = offsetOf (s, r, s.router.holdUntil[7]);
    const auto gain = offsetOf (s, r, s.output.masterGain.length);
    const auto left = offsetOf (s, r, s.output.masterGain.left);
    const auto head = offsetOf (s, r, r.writeIndex);
    const auto events = offsetOf (s, r, s.router.delayedEvents.count);
    const auto key = offsetOf (s, r, s.soundWaves.keys.notes[1]);
    const auto velocity = offsetOf (s, r, s.soundWaves.keys.velocities[62]);
    const auto note = offsetOf (s, r, s.instruments.midiNotes.slots[5].velocity);
    const auto pose = offsetOf (s, r, s.poses.particlePoses[1].tickPhase);

    const struct
    {
        const char* name;
        juce::MemoryBlock blob;
        bool accepted;
    } cases[] = {
        { "cue time 0.9 s ahead", patched (good, cue, (std::int64_t) (s.sampleCounter + 0.9 * rate)), true },
        { "cue time 1.5 s ahead", patched (good, cue, (std::int64_t) (s.sampleCounter + 1.5 * rate)), false },
        { "cue time negative", patched (good, cue, (std::int64_t) -1), false },
        { "ramp of total 0", patched (good, gain, (std::int64_t) 0), false },
        { "ramp remaining above its total", patched (good, left, (std::int64_t) 5), false },
        { "history head 360", patched (good, head, (std::int64_t) 360), false },
        { "513 delayed events", patched (good, events, (std::int64_t) 513), false },
        { "a held key twice", patched (good, key, (std::int64_t) 60), false },
        { "a held key of velocity 0", patched (good, velocity, 0.0f), false },
        { "a note table velocity of 200", patched (good, note, (std::int64_t) 200), false },
        { "a pose phase of 1", patched (good, pose, 1.0), false },
        { "one byte short", juce::MemoryBlock (good.getData(), good.getSize() - 1), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readable (c.blob), c.accepted) << c.name;
}

TEST_F (SceneSnapshotCodec, SnapshotRulesOfTheStream)
{
    run (areas[0].area);
    capture();
    auto& s = *snapshot;

    // A silent line (of no length) is accepted at any rate; another length only at its rate's.
    s.output.lookaheadRing.clear();
    s.output.lookaheadPosition = 0;
    EXPECT_TRUE (readable (write (s, *ring, stateFormatVersion)));
    s.output.lookaheadRing.assign (100, {});
    EXPECT_TRUE (write (s, *ring, stateFormatVersion).isEmpty());

    // The ring stores what it holds: 17 worlds, or all 360 once it went round.
    s.output.lookaheadRing.assign ((size_t) std::ceil (0.5 * rate), {});
    ring->count = ring->writeIndex = 17;
    const auto seventeen = write (s, *ring, stateFormatVersion);
    ring->count = 360;
    ring->writeIndex = 17;
    const auto full = write (s, *ring, stateFormatVersion);
    ASSERT_FALSE (seventeen.isEmpty() || full.isEmpty());
    StateWriter oneWorld;
    oneWorld.writeSphereWorld (ring->worlds[0], stateFormatVersion);
    EXPECT_GT (full.getSize(), seventeen.getSize() + 300 * oneWorld.getData().getSize());
    EXPECT_TRUE (readable (seventeen) && readable (full));
}

TEST_F (SceneSnapshotCodec, WritersBringDriftedValuesIntoRange)
{
    run (areas[3].area);
    capture();
    auto& s = *snapshot;
    s.soundWaves.keys.phases[0] = 1.0;
    s.soundWaves.keys.gateLevel = std::nextafter (1.0f, 2.0f);
    s.rooms.laboratory.roomStates.of<CircuitRoom>().vc = std::nextafter (20.0f, 21.0f);
    s.rooms.tone.pan = 0.8300001f;

    const auto blob = write (s, *ring, stateFormatVersion);
    ASSERT_FALSE (blob.isEmpty());
    auto read = std::make_unique<SceneSnapshot>();
    auto r = std::make_unique<WorldHistory>();
    ASSERT_TRUE (SceneSnapshotCodec::read (blob, stateFormatVersion, *read, *r));
    EXPECT_EQ (read->soundWaves.keys.phases[0], 0.0);
    EXPECT_EQ (read->soundWaves.keys.gateLevel, 1.0f);
    EXPECT_EQ (read->rooms.laboratory.roomStates.of<CircuitRoom>().vc, 20.0f);
    EXPECT_LE (std::fabs (read->rooms.tone.pan), 0.83f);
}

} // namespace
} // namespace kinetara::test
