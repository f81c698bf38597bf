#include "sound/ExperimentRooms.h"

#include "parameters/ParameterDefinitions.h"
#include "parameters/RegistrationOrder.h"
#include "rooms/ElectricRoom.h"
#include "rooms/IsingRoom.h"
#include "sound/EventRouter.h"
#include "sound/SimulationReset.h"

#include <map>

namespace kinetara
{
void ExperimentRooms::bindParameters (const ParameterSnapshot& snapshot)
{
    std::map<juce::String, ParameterRange> byId;
    for (const auto& d : parameterDefinitions())
        byId[d.id] = { d.minimum, d.maximum };

    ranges.assign ((size_t) registeredParameterCount, ParameterRange {});
    for (size_t i = 0; i < ranges.size(); ++i)
        if (const auto found = byId.find (registeredParameterIds[i]); found != byId.end())
            ranges[i] = found->second;

    // A snapshot too short for the rooms' parameters leaves them reading zeros.
    if (snapshot.size() >= (size_t) registeredParameterCount)
        values = snapshot.data();
}

void ExperimentRooms::chooseRoom (bool resetRequested, bool wasExperiments) noexcept
{
    const int chosen = activeRoom (p.roomSelectors, p.workshopMode);
    if (resetRequested)
    {
        router.clearHolds();
        rebuildPermit = true;
    }
    else if (! (wasExperiments && chosen == lab.activeRoom()))
    {
        if (! keepRoomState)
            router.clearHolds();
        rebuildPermit = true;
    }
    updateRooms();
}

void ExperimentRooms::updateRooms() noexcept
{
    const bool keep = keepRoomState;
    keepRoomState = false;

    bool changed = false;
    if (const int chosen = activeRoom (p.roomSelectors, p.workshopMode); chosen != lab.activeRoom())
    {
        lab.setActiveRoom (chosen);
        reset.clearEventState();
        flags.sceneDirty = true;
        flags.allNotesOffRequest = true;
        changed = true;
    }

    const RoomParameterSource source { values, roomRow (lab.activeRoom()).parameters, ranges.empty() ? nullptr : ranges.data() };
    if (source.ranges != nullptr && lab.bindActiveRoom (source, { changed && ! keep, keep, rebuildPermit }))
        lab.restartActiveRoom();
    rebuildPermit = false;
}

void ExperimentRooms::tickActiveRoom (int sampleOffset, bool midiOutput) noexcept
{
    const auto& row = roomRow (lab.activeRoom());
    if (row.tick == nullptr)
        return;
    const int root = asInt (p.root);
    // A room on its own clock ticks at most once per sample, when its clock says so.
    if (row.clock == RoomClock::own)
    {
        if (row.due != nullptr && row.due (lab, 1.0 / clock.rate, controls.timeScale))
            play (row.tick (lab, 0.0f, root, controls.timeScale), midiOutput, sampleOffset);
        return;
    }
    if (row.clock != RoomClock::shared)
        return;

    // Whole ticks of 1/360 s; each tick's events sound before the next tick runs.
    constexpr float step = 1.0f / 360.0f;
    auto& accumulator = lab.states().sharedAccumulator;
    accumulator += controls.pace;
    while (accumulator >= 1.0)
    {
        accumulator -= 1.0;
        play (row.tick (lab, step, root, controls.timeScale), midiOutput, sampleOffset);
    }
}

void ExperimentRooms::handleCommand (const UiCommand& c, int sampleOffset) noexcept
{
    if (c.code == 1)
        router.clearHolds();
    const RoomCommand command { c.code, c.x, c.y, c.x2, c.y2, isOn (p.run), asInt (p.root) };
    play (lab.handleCommand (command), isOn (p.midi), sampleOffset);
}

void ExperimentRooms::paintSpins (const UiCommand& c, int sampleOffset) noexcept
{
    ShortEventBatch batch;
    append (batch, IsingRoom::paint (lab.states().of<IsingRoom>(), c.x, c.y, c.code, asInt (p.root)));
    play (batch, isOn (p.midi), sampleOffset);
}

void ExperimentRooms::playInteraction (const EventBatch& batch, int sampleOffset) noexcept
{
    play (batch, isOn (p.midi), sampleOffset);
}

void ExperimentRooms::launchTracer (const UiCommand& c, int sampleOffset) noexcept
{
    if (lab.activeRoom() != ElectricRoom::index)
        return;
    lab.states().sharedAccumulator = 0.0;
    auto from = lab.parameters<ElectricRoom>();
    from.meterX = c.x;
    from.meterY = c.y;
    ShortEventBatch batch;
    append (batch, ElectricRoom::launchTracer (lab.states().of<ElectricRoom>(), from, { c.x2, c.y2 }, asInt (p.root)));
    play (batch, isOn (p.midi), sampleOffset);
}

void ExperimentRooms::playNote (int note, float velocity, int sampleOffset) noexcept
{
    play (lab.handleNote (note, velocity, asInt (p.root)), controls.midiLive, sampleOffset);
}

template <class Batch>
void ExperimentRooms::play (const Batch& batch, bool midiOutput, int sampleOffset) noexcept
{
    for (int i = 0; i < batch.count && i < Batch::capacity; ++i)
    {
        const auto& event = batch.events[(size_t) i];
        if (eventListener != nullptr)
            eventListener->roomEvent (event, sampleOffset);
        router.handleSoundEvent (event, midiOutput, sampleOffset);
    }
}
ExperimentRooms::ToneSetting ExperimentRooms::toneSetting (bool experimentsActive) const noexcept
{
    ToneSetting s;
    s.smoothing = LiveTone::smoothingFor (clock.rate);
    if (! experimentsActive)
        return s;

    const int room = lab.activeRoom();
    s.row = liveSoundMeasurement (room);
    s.listening = s.row != nullptr && controls.running && isOn (p.workshopListen);
    const bool balanced = asInt (p.workshopCueDensity) == 1;
    s.gain = p.workshopListenGain.get() * (balanced ? roomToneGain (room) : 1.0f);
    return s;
}

} // namespace kinetara
