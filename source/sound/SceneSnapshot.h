#pragma once

#include "core/Take.h"
#include "rooms/Laboratory.h"
#include "sound/ControlStep.h"
#include "sound/EffectUnit.h"
#include "sound/EngineRecords.h"
#include "sound/EventRouter.h"
#include "sound/ExperimentRooms.h"
#include "sound/Instruments.h"
#include "sound/OutputStage.h"
#include "sound/ParticleLab.h"
#include "sound/RenderHelpers.h"
#include "sound/SnapshotPublisher.h"
#include "sound/SoundWavesArea.h"
#include "sound/TankHub.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace kinetara
{
// A copy of a room's heap block, valid only when the room was the active one of a running
// Experiments area at the capture. Rooms without a heap block keep nothing here.
template <class Room>
struct RoomHeapCopy {};

template <HasStateHeap Room>
struct RoomHeapCopy<Room>
{
    RoomHeapCopy() = default;
    RoomHeapCopy (const RoomHeapCopy& other) : block (std::make_unique<typename Room::Heap> (*other.block)), valid (other.valid) {}
    RoomHeapCopy& operator= (const RoomHeapCopy& other)
    {
        *block = *other.block;
        valid = other.valid;
        return *this;
    }

    std::unique_ptr<typename Room::Heap> block = std::make_unique<typename Room::Heap>();
    bool valid = false;
};

using RoomHeapCopies = PerRoom<RoomHeapCopy, BuiltRooms>;

// The whole engine at one moment, part by part: enough to render on from it exactly as the engine
// would have. The history ring of the Particle Lab travels beside it (a WorldHistory). Allocate it
// on the heap: it is far too large for a stack. The growable arrays (the effect memory and the
// lookahead line) are reserved by SoundEngine::reserveSnapshot, so a capture does not allocate.
struct SceneSnapshot
{
    ParticleLabState lab;                // the sphere world and its step phases
    TankHubState tank;                   // surface, grains, pickups, falling spheres, listening path
    ExperimentRoomsState rooms;          // room records and states, the active room, the live tone
    RoomHeapCopies roomHeaps;
    SoundWavesState soundWaves;          // settings, held keys and phases, trace
    EffectUnit::State effect;            // with its delay memory
    PublisherState poses;                // Particle Lab and Wave Tank pose slots
    RenderHelpersState helpers;          // wind-zone tones, motion controller memory
    InstrumentsState instruments;        // voices, MIDI note table
    std::array<std::uint16_t, 128> heldNotes {};
    EventRouterState router;             // delayed events and notes, hold-off times, logs
    ControlStepState control;            // areas, settings, grid, what the control step compares
    OutputStageState output;             // lookahead line, ramps, limiter
    std::int64_t sampleCounter = 0;
    bool allNotesOffRequest = false;
};

// A take with the engine state it starts from: what the processor replays, saves and loads.
struct TakeRecording
{
    TakeRecording() = default;
    // Over a ring to reuse, which the take's read then fills.
    explicit TakeRecording (std::unique_ptr<WorldHistory> reused) : ring (std::move (reused)) {}

    Take take;
    std::unique_ptr<SceneSnapshot> start = std::make_unique<SceneSnapshot>();
    std::unique_ptr<WorldHistory> ring = std::make_unique<WorldHistory>();
    double rate = 0.0;   // the sample rate it was recorded at; 0 with no take
    // Blocks whose items are all in place (release after each recorded block): what a save may
    // read while the audio thread appends.
    std::atomic<std::int32_t> completeBlocks { 0 };
};
} // namespace kinetara
