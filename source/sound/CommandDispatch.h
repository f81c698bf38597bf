#pragma once

#include "core/UiCommand.h"
#include "sound/EditorExchange.h"
#include "sound/EngineParameters.h"
#include "sound/EngineRecords.h"

#include <cstdint>

namespace kinetara
{
class EventRouter;
class ExperimentRooms;
class ParticleLab;
class SimulationReset;
class SnapshotPublisher;
class SoundWavesArea;
class TankHub;

// The editor's commands, applied one by one between pieces of a block: edits of the sphere world
// and the tank, poses, rewinding, and the room and Sound Waves actions.
class CommandDispatcher
{
public:
    struct Parts
    {
        ParticleLab& lab;
        TankHub& tank;
        EventRouter& router;
        ExperimentRooms& rooms;
        SnapshotPublisher& publisher;
        SimulationReset& reset;
        SoundWavesArea& soundWaves;
    };

    CommandDispatcher (const EngineParameters& parameters, const CommandParameters& commandParameters,
                       const ActiveArea& areas, ChangeFlags& flags, Parts parts) noexcept
        : p (parameters), cp (commandParameters), areas (areas), flags (flags), parts (parts) {}

    // Commands also come back from a take stored in the host's project: one of an unknown type or
    // with a non-finite field is counted out, yet still marks the scene.
    void handle (const UiCommand& command, int sampleOffset) noexcept;

    std::int64_t commandsApplied() const noexcept { return commandCount; }

private:
    void apply (const UiCommand& command, int sampleOffset) noexcept;
    void placeBarrierSegment (const UiCommand& command) noexcept;
    void storePose() noexcept;
    void recallPose (int code) noexcept;
    void editSelectedSphere (int code) noexcept;

    const EngineParameters& p;
    const CommandParameters& cp;
    const ActiveArea& areas;
    ChangeFlags& flags;
    Parts parts;
    std::int64_t commandCount = 0;
};
} // namespace kinetara
