#pragma once

#include "sound/EditorExchange.h"
#include "sound/EngineParameters.h"
#include "sound/EngineRecords.h"

#include <array>
#include <cstdint>
#include <memory>

namespace kinetara
{
class EventRouter;
class ExperimentRooms;
class OutputStage;
class ParticleLab;
class SoundWavesArea;
class TankHub;

// What the editor hand-offs keep of the running engine: the pose slots of both simulations and
// the sphere detail switch with its cursor.
struct PublisherState
{
    std::array<ParticlePose, 3> particlePoses {};
    std::array<WavePose, 3> wavePoses {};
    bool sphereDetail = false;
    std::int32_t detailCursor = 0;
};

// The audio thread's side of the editor hand-offs: the display snapshot built and published at
// the block end, the pose slots, and the Wave Tank poses handed out and taken in. The audio thread
// only ever tries the locks; the editor's calls wait for them.
class SnapshotPublisher
{
public:
    struct Sources
    {
        const EngineParameters& parameters;
        const ActiveArea& areas;
        const SphereWorldSettings& labSettings;
        const ParticleLab& lab;
        const TankHub& tank;
        const EventRouter& router;
        const OutputStage& output;
        const ExperimentRooms& rooms;
        const SoundWavesArea& soundWaves;
    };

    SnapshotPublisher (Sources sources, ChangeFlags& flags)
        : in (sources), flags (flags), exchange (std::make_unique<EditorExchange>()) {}

    // Block end: hands over stored Wave Tank poses, builds the snapshot and publishes it unless
    // the editor holds the lock.
    void publish() noexcept;

    // Audio thread: the pose slots, the detail switch, and the snapshot pieces the clears reset.
    ParticlePose& particlePose (int slot) noexcept { return exchange->particlePoses[(size_t) slot]; }
    const ParticlePose& particlePose (int slot) const noexcept { return exchange->particlePoses[(size_t) slot]; }
    WavePose& wavePose (int slot) noexcept { return exchange->wavePoses[(size_t) slot]; }
    // A stored Wave Tank pose goes out at the next block end.
    void markWavePoseStored (int slot) noexcept { exchange->unpublishedWavePoses |= 1u << slot; }
    void applyLoadedWavePoses() noexcept;   // first live piece
    void setSphereDetail (bool on) noexcept { exchange->sphereDetail = on; }
    void restartWorking() noexcept;          // the reset's defaults
    void clearWorkingLogs() noexcept;

    // Scene snapshots. A restore starts the working snapshot afresh (the views clear their trails
    // at its new clear counter), hands the restored Wave Tank poses out again at the block end and
    // marks the scene.
    void capture (PublisherState& s) const noexcept;
    void restore (const PublisherState& s) noexcept;

    // Message thread: copies the published snapshot (and its pickup history) when its version
    // differs from lastSeen; waits for the snapshot lock, which the audio thread only tries.
    bool pullLabSnapshot (LabSnapshot& copy, std::int64_t* lastSeen) const noexcept;
    bool pullPickupHistory (PickupHistory& copy, int& activePickups, std::int64_t& lastSeen) const noexcept;
    // Any thread but the audio thread: whole copies of the three Wave Tank pose slots, and loaded
    // ones handed to the audio thread.
    std::int64_t readWavePoses (std::array<WavePose, 3>& copy) const noexcept;
    void placeWavePoses (const std::array<WavePose, 3>& loaded);
    // Any thread but the audio thread: one published slot, whether it holds a stored pose of this
    // outline and experiment, and a whole copy of it.
    bool wavePoseFits (int slot, int outline, int experiment) const noexcept;
    void readWavePose (int slot, WavePose& copy) const noexcept;
    // Message thread: changes the published snapshot in place under the snapshot lock, and raises
    // the version so the editor copies it.
    template <typename Edit>
    void editPublished (Edit&& edit) noexcept
    {
        auto& ex = *exchange;
        const juce::SpinLock::ScopedLockType lock (ex.snapshotLock);
        edit (ex.published, ex.publishedPickups);
        ex.version.fetch_add (1);
    }

    std::int64_t version() const noexcept { return exchange->version.load(); }
    const LabSnapshot& working() const noexcept { return exchange->working; }
    const EditorExchange& editorExchange() const noexcept { return *exchange; }

private:
    void handOverWavePoses() noexcept;
    void buildSnapshot() noexcept;

    Sources in;
    ChangeFlags& flags;
    std::unique_ptr<EditorExchange> exchange;
};
} // namespace kinetara
