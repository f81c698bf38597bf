#pragma once

#include "sound/EngineParameters.h"
#include "sound/EngineRecords.h"

namespace kinetara
{
class EventRouter;

// The Experiments area: the room binding chooses and configures the active room, and the room
// clock ticks it. Until the rooms exist the area keeps its display clock and stays silent; the
// rooms, their parameter records and their display model join this part.
class ExperimentRooms
{
public:
    ExperimentRooms (const SampleClock& clock, const EngineParameters& parameters, ChangeFlags& flags,
                     EventRouter& router) noexcept
        : clock (clock), p (parameters), flags (flags), router (router) {}

    // Control step in the Experiments area: a reset or another room lifts the cue holds (unless
    // the room keeps its state) and permits a rebuild; then the binding runs.
    void chooseRoom (bool reset, bool wasExperiments) noexcept;

    // Per sample in the Experiments area: the 60 Hz display clock permits a rebuild and marks the
    // scene; with run on, the active room's tick.
    void advance (int sampleOffset, bool running, bool midiOutput) noexcept
    {
        displayAccumulator += 60.0 / clock.rate;
        if (displayAccumulator >= 1.0)
        {
            displayAccumulator -= 1.0;
            rebuildPermit = true;
            flags.sceneDirty = true;
        }
        if (running)
            tickActiveRoom (sampleOffset, midiOutput);
    }

    // The editor's room command (code 1 lifts the cue holds; 2 also outside the area).
    void handleCommand (int code) noexcept;

    int activeRoomIndex() const noexcept { return activeRoomNumber; }

private:
    void updateRooms() noexcept;
    void tickActiveRoom (int sampleOffset, bool midiOutput) noexcept;

    const SampleClock& clock;
    const EngineParameters& p;
    ChangeFlags& flags;
    EventRouter& router;

    double displayAccumulator = 0.0;
    int activeRoomNumber = 0;
    bool rebuildPermit = true;
    bool keepRoomState = false;
};
} // namespace kinetara
