// A take's start state in stream order: the engine's header, its timing and ramps, the Particle Lab
// and Wave Tank records, the queued sound, the voices, the rooms and the tone, and the history ring
// last. Values the engine keeps beyond the stream's items travel beside the nearest item.
#include "sound/SnapshotRecords.h"

#include "parameters/RoomSelection.h"
#include "sound/SampleBank.h"
#include "sound/EngineStateRecords.h"

#include <cmath>

namespace kinetara
{

// A field added to an engine part's state needs its place in the stream below (the rooms' records
// grow with the room table and are walked whole).
static_assert (sizeof (ParticleLabState) == 14400 && sizeof (TankHubState) == 154472 && sizeof (SoundWavesState) == 34608
               && sizeof (EffectUnit::State) == 128 && sizeof (PublisherState) == 471608 && sizeof (RenderHelpersState) == 128
               && sizeof (InstrumentsState) == 58016 && sizeof (EventRouterState) == 76248 && sizeof (ControlStepState) == 664
               && sizeof (OutputStageState) == 88 && sizeof (LiveToneState) == 64,
               "an engine state record changed: describe the new field in the take's start state");

namespace
{
    // Rooms 0 to 2 share the laboratory frame: their states came with the shared records of
    // version 4 and travel there, not in the room section.
    constexpr int lastFramedRoom = 2;

    template <class Io, class V>
    void describeVoice (Io& io, V& v, double rate)
    {
        io.int32 (v.samplesLeft);
        if (! io.ok || v.samplesLeft <= 0)
            return;

        io (v.pan, v.level, v.decayFactor, v.envelope, v.attackIncrement, v.reverbSend, v.lastOutput, v.modes);

        // A piano voice points into the sample bank: stored are the note, level and position it
        // is rebuilt from.
        bool piano = v.piano.isActive();
        io (piano);
        if (! io.ok || ! piano)
            return;

        std::int32_t note = v.piano.note;
        float level = v.piano.level;
        double position = v.piano.position;
        io.int32 (note);
        io (level);
        io (position);
        if (! io.check (within (note, SampleBank::lowestNote, SampleBank::highestNote) && within (position, 0.0, 1.0e6)))
            return;

        if constexpr (Io::reading)
        {
            v.piano = SampleBank::instance().startNote (note, level, rate);
            v.piano.position = position;
        }
    }

    // Ends the read at once with false where the layout of what follows depends on a failed value.
    template <class Io, class S, class R>
    bool describeSnapshot (Io& io, S& s, R& ring, double rate)
    {
        const int version = io.version;
        auto& lab = s.lab;
        auto& tank = s.tank;
        auto& control = s.control;
        auto& output = s.output;
        auto& router = s.router;
        auto& laboratory = s.rooms.laboratory;

        // 1. Header.
        io.int64 (s.sampleCounter);
        io.count (tank.tankTickCounter);
        io (lab.accumulator, tank.listeningAccumulator, tank.tankTickAccumulator, control.expectedPosition);
        io.int32 (lab.bulletTime, lab.tickCounter);
        io (lab.smoothedStrength, lab.smoothedBounce, control.area, control.hostRunning, lab.rewinding, s.allNotesOffRequest);
        io.int32 (tank.rememberedOutline, tank.rememberedExperiment);
        io.int32 (ring.writeIndex, ring.count);
        std::int64_t delayedEvents = router.delayedEvents.count;
        io.count (delayedEvents);
        io (tank.fallingAccumulator);
        if (! io.check (within (tank.rememberedOutline, -1, 4) && within (tank.rememberedExperiment, -1, 5)
                        && within (ring.writeIndex, 0, WorldHistory::capacity - 1) && within (ring.count, 0, WorldHistory::capacity)
                        && (ring.count == WorldHistory::capacity || ring.writeIndex == ring.count)
                        && delayedEvents <= decltype (router.delayedEvents)::capacity))
            return false;
        if constexpr (Io::reading)
            router.delayedEvents.count = (int) delayedEvents;

        // 2. The cue times of the event kinds: a kind may wait at most a second.
        static_assert (std::tuple_size_v<decltype (router.holdUntil)> == 246);
        if (version >= 60)
            for (auto& until : router.holdUntil)
            {
                const auto latest = s.sampleCounter + (std::int64_t) rate;
                io.kept (until, [&] (std::int64_t t) { return std::clamp<std::int64_t> (t, 0, std::max<std::int64_t> (0, latest)); },
                         [&] (std::int64_t t) { return t >= 0 && t <= latest; });
            }

        // 3.-4. Ramps, the listening samples and the output's own filter and limiters.
        io (output.masterGain, tank.pickupMixRamp, output.motionRamp);
        io (tank.listeningPrevious, tank.listeningCurrent, output.lowPass);
        io (output.outputLimiterGain, tank.tankLimiterGain, tank.filterA, tank.filterB, tank.filterC);

        // 6.-8. Held notes of the MIDI input and the Particle Lab pose slots.
        io.uint16 (s.heldNotes);
        for (auto& pose : s.poses.particlePoses)
            io (pose.used);
        if (version >= 3)
        {
            for (auto& pose : s.poses.particlePoses)
                io.phase (pose.tickPhase);
            for (auto& pose : s.poses.particlePoses)
                io.clamped (0, 5, pose.publishStep);
            for (auto& pose : s.poses.particlePoses)
                io.clamped (0, 138240, pose.slowMotion);
        }

        // 9. The MIDI note table.
        io (s.instruments.midiNotes.slots);
        io.int64 (s.instruments.midiNotes.earliestEnd);

        // 10.-16. The settings, the live world and tank, the pose slots, falling spheres and pads.
        io (control.settings);
        describeControlExtras (io, control);
        io (lab.sphereWorld, tank.tank);
        if (version >= 3)
            io (s.poses.wavePoses);
        io (s.poses.sphereDetail);
        io.int32 (s.poses.detailCursor);
        describe (io, tank.falling);
        io (s.helpers.windPads, s.helpers.motionMemory);
        for (auto& pose : s.poses.particlePoses)
            if (pose.used)
                io (pose.world);

        // 17.-18. Queued sound: delayed events and notes, the lookahead line.
        io (firstOf (router.delayedEvents.entries, router.delayedEvents.count));
        io (router.seenEvents, router.playedNotes);
        io.int32 (router.lastPlayedNote);
        if (version >= 3)
        {
            std::int64_t notes = router.delayedNotes.count;
            io.count (notes);
            if (! io.check (notes <= decltype (router.delayedNotes)::capacity))
                return false;
            if constexpr (Io::reading)
                router.delayedNotes.count = (int) notes;
            io (firstOf (router.delayedNotes.entries, router.delayedNotes.count));

            std::int64_t length = (std::int64_t) output.lookaheadRing.size();
            std::int64_t position = (std::int64_t) output.lookaheadPosition;
            io.count (length, position);
            const bool none = length == 0 && position == 0;
            if (! io.check (none || (length == (std::int64_t) std::ceil (0.5 * rate) && position < length)))
                return false;
            if constexpr (Io::reading)
            {
                output.lookaheadRing.assign ((size_t) length, {});
                output.lookaheadPosition = (size_t) position;
            }
            for (auto& frame : output.lookaheadRing)
                io (frame);
        }

        // 19. The voices.
        for (auto& voice : s.instruments.voices)
            describeVoice (io, voice, rate);
        io (s.instruments.declickCarry, s.instruments.voiceContext);

        // 20. The laboratory's shared records and the tank grains.
        if (version >= 4)
        {
            io.phase (laboratory.roomStates.sharedAccumulator);
            io (laboratory.roomStates.displayClock);
            io.int32 (laboratory.activeRoomIndex);
            io.check (within (laboratory.activeRoomIndex, -1, roomCount - 1));
            forEachRoom<BuiltRooms> ([&] (auto room) { io (laboratory.parameterRecords.template of<typename decltype (room)::type>().parameters); });
            io (s.rooms.rebuildPermit, s.rooms.keepRoomState);
            forEachRoom<BuiltRooms> ([&] (auto room) {
                using Room = typename decltype (room)::type;
                if constexpr (Room::index <= lastFramedRoom)
                    io (laboratory.roomStates.template of<Room>());
            });
            io (tank.grains, tank.pickupHistory, tank.tankListening);
        }

        // 21. Sound Waves and the effect unit.
        if (version >= 8)
        {
            auto& waves = s.soundWaves;
            auto& keys = waves.keys;
            io.phase (firstOf (keys.phases, version >= 9 ? soundLayerCount : 3));
            io.clamped (0.0f, 1.0f, keys.gateLevel);

            io.int32 (keys.noteCount);
            if (! io.check (within (keys.noteCount, 0, HeldKeys::noteCapacity)))
                return false;
            std::array<bool, HeldKeys::noteCapacity> held {};
            for (auto& note : firstOf (keys.notes, keys.noteCount))
            {
                io.int32 (note);
                if (! io.check (within (note, 0, 127) && ! held[(size_t) note]))
                    return false;
                held[(size_t) note] = true;
                auto& velocity = keys.velocities[(size_t) note];
                io (velocity);
                io.check (velocity > 0.0f && velocity <= 1.0f);
            }

            if (version >= 10)
            {
                for (auto& slot : keys.slots)
                {
                    io.int32 (slot.note);
                    io.phase (slot.phase);
                    io.clamped (0.0f, 1.0f, slot.level);
                    io.check (within (slot.note, -1, 127));
                }
                const float longest = version >= 11 ? 21.0f : 6.0f;
                for (auto& path : firstOf (keys.smoothedPaths, version >= 11 ? guidePathCount : 3))
                {
                    io (path.length, path.gain);
                    io.check (within (path.length, 0.0f, longest) && std::fabs (path.gain) <= 1.0f);
                }
                io (keys.pulseClock);
                io.clamped (0.0f, 1.0f, keys.directWeight);
                io.uint32 (keys.pulseCount);
                io.flags (keys.pathsInitialised);
                io.check (within (keys.pulseClock, -1.0, 2.0));
            }

            io (waves.current, waves.layerStep, waves.slotStep);
            io.int32 (waves.effectType);
            io (waves.soundTrace, waves.traceControl, waves.paths, waves.gate, waves.idleLevel, waves.wasActive, waves.settingsValid);

            if (version >= 12)
            {
                auto& e = s.effect;
                io.int32 (e.currentType);
                io (e.feedbackState, e.toneState, e.secondState, e.previousInput);
                io.clamped (0.0f, 1.0f, e.smoothedMix);
                io.wrapped (2.0 * juce::MathConstants<double>::pi, e.lfoPhase);
                io.int32 (e.writeIndex, e.fill);
                io (e.filterStates, e.smoothedLengths);
                std::int64_t memory = (std::int64_t) e.memory.size();
                io.count (memory);
                if (! io.check (within (e.currentType, 0, 21) && memory == EffectUnit::memorySize (rate) && EffectUnit::fitsSampleRate (e, rate)))
                    return false;
                if constexpr (Io::reading)
                    e.memory.assign ((size_t) memory, 0.0f);
                io (e.memory);
            }
        }

        // 22. The rooms, each behind the version its block arrived with, and the live tone.
        forEachRoom<BuiltRooms> ([&] (auto room) {
            using Room = typename decltype (room)::type;
            if constexpr (Room::index > lastFramedRoom)
            {
                if (version < Room::snapshotGate)
                    return;
                if constexpr (StateTravelsWithHeap<Room>)
                {
                    auto& copy = s.roomHeaps.template of<Room>();
                    io (copy.valid);
                    if (copy.valid)
                    {
                        io (laboratory.roomStates.template of<Room>());
                        io (*copy.block);
                    }
                }
                else
                {
                    io (laboratory.roomStates.template of<Room>());
                    if constexpr (HasStateHeap<Room>)
                    {
                        auto& copy = s.roomHeaps.template of<Room>();
                        io (copy.valid);
                        if (copy.valid)
                            io (*copy.block);
                    }
                }
            }
        });
        if (version >= 56)
        {
            io (s.rooms.tone);
            const int longest = std::max (1, (int) (rate / 240.0));
            io.clamped (0, longest, s.rooms.tone.countdown);
        }

        // 23. The history ring last: the worlds in use, as the lab copies and steps back through
        // them (the rest it never reads). A world's record leaves parts unread (past its counts,
        // behind gates), so the reader starts each world fresh: a ring reused from another take
        // keeps nothing of it.
        for (auto& world : firstOf (ring.worlds, ring.count == WorldHistory::capacity ? WorldHistory::capacity : ring.writeIndex))
        {
            if constexpr (Io::reading)
            {
                static const SphereWorld fresh {};
                world = fresh;
            }
            io (world);
        }
        return io.ok;
    }
}

bool writeSceneSnapshot (StateWriter& writer, const SceneSnapshot& snapshot, const WorldHistory& ring, double rate)
{
    return describeSnapshot (writer, snapshot, ring, rate) && writer.ok;
}

bool readSceneSnapshot (StateReader& reader, SceneSnapshot& snapshot, WorldHistory& ring, double rate)
{
    return describeSnapshot (reader, snapshot, ring, rate) && reader.ok;
}

} // namespace kinetara
