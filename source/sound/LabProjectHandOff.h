#pragma once

#include "parameters/ParameterSnapshot.h"
#include "sound/EngineRecords.h"
#include "sound/LabProjectSlots.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace kinetara
{
class ParticleLab;
class SnapshotPublisher;
class TankHub;

// The Particle Lab project between the audio thread and the host's state calls: published at the
// end of a block that changed it, and a loaded one applied at the next live piece. The audio
// thread never waits: each hand-off is one try of the lock, retried at a later block when busy.
class LabProjectHandOff
{
public:
    LabProjectHandOff (ParticleLab& lab, TankHub& tank, SnapshotPublisher& publisher, const ParameterHandle& poseSlot,
                       ChangeFlags& flags)
        : lab (lab), tank (tank), publisher (publisher), poseSlot (poseSlot), flags (flags),
          project (std::make_unique<LabProjectSlots>()) {}

    void publish() noexcept;        // audio thread: end of a block that changed the project
    void applyPending() noexcept;   // audio thread: first live piece, after a reset
    void copy (LabProject& out) const;            // state calls (waits)
    void place (const LabProject& loaded);        // state calls (waits)
    // Audio thread: the project as last published.
    const LabProject& published() const noexcept { return project->live; }

private:
    ParticleLab& lab;
    TankHub& tank;
    SnapshotPublisher& publisher;
    const ParameterHandle& poseSlot;   // "poseSlot": the pose a loaded project restores
    ChangeFlags& flags;

    mutable juce::SpinLock projectLock;
    std::unique_ptr<LabProjectSlots> project;
};
} // namespace kinetara
