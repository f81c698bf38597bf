/*
 * Feeds bounded parameter values to the active room, advances that room and sends the events it
 * produces through play() to the listener and the router. The control step runs chooseRoom and
 * then updateRooms, which spends two one-shot flags, rebuildPermit and keepRoomState. Between
 * control steps the room moves by shared ticks, by its own per-sample tick or at the audio rate.
 * For the audio-rate rooms beginAudioRateSubBlock must run before the sub-block's samples, since
 * it prepares the coefficients and carriers that rendering reads.
 */
#include "sound/ExperimentRooms.h"

#include "parameters/ParameterDefinitions.h"
#include "parameters/RegistrationOrder.h"
#include "rooms/ElectricRoom.h"
#include "rooms/IsingRoom.h"
#include "sound/EventRouter.h"
#include "sound/SimulationReset.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace kinetara
{
// Keeps a bare pointer into the snapshot, so the snapshot's storage must outlive this object and
// stay where it is. An id with no definition keeps the default-constructed range and a default of
// 0.
void ExperimentRooms::bindParameters (const ParameterSnapshot& snapshot)
{
    std::map<juce::String, const ParameterDefinition*> byId;
    for (const auto& d : parameterDefinitions())
        byId[d.id] = &d;

    ranges.assign ((size_t) registeredParameterCount, ParameterRange {});
    defaults.assign ((size_t) registeredParameterCount, 0.0f);
    roomValues.assign ((size_t) registeredParameterCount, 0.0f);
    for (size_t i = 0; i < ranges.size(); ++i)
        if (const auto found = byId.find (registeredParameterIds[i]); found != byId.end())
        {
            ranges[i] = { found->second->minimum, found->second->maximum };
            defaults[i] = found->second->defaultValue;
        }

    // A snapshot too short for the rooms' parameters leaves them reading zeros.
    if (snapshot.size() >= (size_t) registeredParameterCount)
        values = snapshot.data();
}

void ExperimentRooms::copyRoomValue (ParameterIndex index) noexcept
{
    const float v = values[index];
    // Finiteness is tested before clamping because comparisons with NaN are false and std::clamp
    // would pass it through. In a range of 0 to 1 with default 0.5, 1.4 becomes 1 while NaN or
    // infinity becomes 0.5.
    roomValues[index] = std::isfinite (v) ? std::clamp (v, ranges[index].minimum, ranges[index].maximum) : defaults[index];
}

void ExperimentRooms::chooseRoom (bool resetRequested, bool wasExperiments) noexcept
{
    const int chosen = activeRoom (p.roomSelectors, p.workshopMode);
    if (resetRequested)
    {
        // A requested reset lifts the holds even when the room's state is to be kept; the branch
        // below does not.
        router.clearHolds();
        rebuildPermit = true;
    }
    else if (! (wasExperiments && chosen == lab.activeRoom()))
    {
        // This must be read before updateRooms() runs, as that call clears the flag.
        if (! keepRoomState)
            router.clearHolds();
        rebuildPermit = true;
    }
    updateRooms();
}

void ExperimentRooms::updateRooms() noexcept
{
    // Copied and cleared at once, so the request covers this one binding and the next room change
    // starts normally.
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

    // The room reads each value of its slice as its parameter could hold it, whatever a host or a
    // replay wrote: a value that is not finite as the default, any other inside the range. The
    // Mechanics room also reads the Particle Lab's gravity.
    const auto slice = roomRow (lab.activeRoom()).parameters;
    // The vectors are empty until bindParameters() has run, and indexing them before that would
    // read out of bounds.
    if (! ranges.empty())
    {
        for (const auto index : slice)
            copyRoomValue (index);
        copyRoomValue (param::gravity);
        const RoomParameterSource source { roomValues.data(), slice, ranges.data() };
        // With keep set, a change of room is not reported as a change, so the restored state is
        // carried on. The room itself decides through the return value whether it has to restart.
        if (lab.bindActiveRoom (source, { changed && ! keep, keep, rebuildPermit }))
            lab.restartActiveRoom();
    }
    // The permit is spent whether or not the room used it. While the room stays the same,
    // advance() grants the next one about every 800 samples at 48000 Hz, which stops a moving
    // control from permitting a rebuild at each control step.
    rebuildPermit = false;
}

void ExperimentRooms::tickActiveRoom (int sampleOffset, bool midiOutput) noexcept
{
    const auto& row = roomRow (lab.activeRoom());
    // A room with a per-sample tick takes this path even if its row also has a shared tick.
    if (row.tickSample != nullptr)
    {
        tickOwnClock (sampleOffset, midiOutput);
        return;
    }
    if (row.tick == nullptr || row.clock != RoomClock::shared)
        return;

    // Whole ticks of 1/360 s; each tick's events sound before the next tick runs.
    constexpr float step = 1.0f / 360.0f;
    const int root = asInt (p.root);
    auto& accumulator = lab.states().sharedAccumulator;
    // Each whole unit is one tick and the fraction carries over. Starting from 0, a pace of 0.0075
    // ticks about every 133 samples, while a pace of 2.5 runs two ticks at once and leaves 0.5.
    accumulator += controls.pace;
    while (accumulator >= 1.0)
    {
        accumulator -= 1.0;
        play (row.tick (lab, step, root, controls.timeScale), midiOutput, sampleOffset);
    }
}

void ExperimentRooms::tickOwnClock (int sampleOffset, bool midiOutput) noexcept
{
    const auto& t = controls.transport;
    RoomSampleTick sample;
    sample.dt = 1.0 / clock.rate;
    sample.beatsPerSample = t.quarterNotesPerSample;
    // The transport position belongs to the start of the sub-block, so only the samples since then
    // are added: offset 40 in a sub-block starting at 32 adds 8 samples' worth of beats.
    sample.beats = t.position + (double) (sampleOffset - controls.subBlockStart) * t.quarterNotesPerSample;
    sample.beatsPerBar = t.quarterNotesPerBar;
    sample.barStart = t.lastBarStart;
    sample.barCount = t.barCount;
    sample.root = asInt (p.root);
    sample.timeScale = controls.timeScale;

    // Resetting the count is enough to empty the reused batch, because play() reads no entry
    // beyond it.
    sampleEvents.count = 0;
    lab.tickActiveRoomSample (sample, sampleEvents);
    if (sampleEvents.count > 0)
        play (sampleEvents, midiOutput, sampleOffset);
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
    // Dropping the leftover fraction gives the tracer a full tick interval before its first step,
    // wherever the clock stood at the click.
    lab.states().sharedAccumulator = 0.0;
    // This is a copy: the clicked point stands in for the meter position in this launch only, and
    // the room's own parameters keep theirs.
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

void ExperimentRooms::fillLabModel (LabModel& model) const noexcept
{
    lab.fillLabModel (model);
    // The monitor's time stretch and band limit, which the laboratory alone does not know.
    if (model.room == DopplerRoom::index)
    {
        auto& view = model.section<DopplerRoom>().view;
        view.monitorGain = lab.parameters<DopplerRoom>().clock * controls.timeScale;
        // At 48000 Hz this is 21600 Hz, a little below the Nyquist frequency of 24000.
        view.monitorBandLimit = (float) (0.45 * clock.rate);
    }
    if (model.room == EchoRoom::index)
    {
        auto& view = model.section<EchoRoom>().view;
        // The view takes the second of the returned frequencies; the receivers are rendered with
        // the first.
        view.receiverCentre = EchoRoom::carrierFrequencies (lab.parameters<EchoRoom>(), controls.timeScale, clock.rate, view.shownNote)[1];
    }
}

StereoPair ExperimentRooms::renderDoppler (int sampleOffset, bool midiOutput) noexcept
{
    auto& heap = lab.heap<DopplerRoom>();
    if (! heap.current.launched)
        return {};
    const auto& parameters = lab.parameters<DopplerRoom>();
    sampleEvents.count = 0;
    // The flights advance and their events play before the monitor test below, so switching the
    // monitor or audio off mutes the pressures without stopping the motion.
    const auto pressures = DopplerRoom::renderSample (heap, parameters, 1.0 / clock.rate, controls.timeScale, sampleEvents);
    play (sampleEvents, midiOutput, sampleOffset);
    if (! (parameters.monitor && isOn (p.audio)))
        return {};
    const auto mix = DopplerRoom::monitorMix (parameters, pressures);
    return { mix[0], mix[1] };
}

template <class Batch>
void ExperimentRooms::play (const Batch& batch, bool midiOutput, int sampleOffset) noexcept
{
    // The capacity bound keeps a count larger than the array from reading past its end.
    for (int i = 0; i < batch.count && i < Batch::capacity; ++i)
    {
        const auto& event = batch.events[(size_t) i];
        // The listener is told first, so it counts an event whatever the router then does with it.
        if (eventListener != nullptr)
            eventListener->roomEvent (event, sampleOffset);
        router.handleSoundEvent (event, midiOutput, sampleOffset);
    }
}

void ExperimentRooms::beginAudioRateSubBlock() noexcept
{
    // The chambers render only while running, so they are prepared only then; the receivers below
    // also render with run off and need their carriers regardless.
    if (controls.running && lab.activeRoom() == HelmholtzRoom::index)
        prepareChambers();
    if (lab.activeRoom() == EchoRoom::index)
        prepareReceivers();
}

StereoPair ExperimentRooms::renderAudioRateSample (int sampleOffset, bool midiOutput) noexcept
{
    // The receivers keep rendering with run off, so that they fall silent without a click.
    if (lab.activeRoom() == EchoRoom::index)
        return renderReceivers();
    if (! controls.running)
        return {};
    switch (lab.activeRoom())
    {
        case HelmholtzRoom::index: return renderChambers();
        case DopplerRoom::index: return renderDoppler (sampleOffset, midiOutput);
        default: return {};
    }
}

void ExperimentRooms::prepareChambers() noexcept
{
    auto& p = lab.parameters<HelmholtzRoom>();
    // The step last used is stored beside the coefficients, so they are recomputed here only when
    // the time scale or sample rate moves it. This p is the room's parameter block and hides the
    // engine parameters.
    if (const double step = (double) controls.timeScale / clock.rate; step != p.resonatorStep)
    {
        p.resonators = HelmholtzRoom::resonatorCoefficients (p.modes, (double) p.quality, step);
        p.resonatorStep = step;
    }
}

StereoPair ExperimentRooms::renderChambers() noexcept
{
    const auto& p = lab.parameters<HelmholtzRoom>();
    // Rendered before the monitor is consulted, so the chambers go on ringing while unheard.
    const auto pressures = HelmholtzRoom::renderSample (lab.states().of<HelmholtzRoom>(), p.modes, p.resonators, p.resonatorStep);
    const float heard = p.monitor ? (float) ((double) p.level * HelmholtzRoom::microphoneMix (pressures, (double) p.pickup) * 0.34) : 0.0f;
    return { heard, heard };
}

void ExperimentRooms::prepareReceivers() noexcept
{
    mainCarrier = EchoRoom::carrierFrequencies (lab.parameters<EchoRoom>(), controls.timeScale, clock.rate, -1)[0];
    // noCarrier is -2 and a sounding slot's note is 0 or more, so no entry can match and each
    // note's carrier is worked out afresh in this sub-block.
    carrierNotes.fill (noCarrier);
}

StereoPair ExperimentRooms::renderReceivers() noexcept
{
    auto& heap = lab.heap<EchoRoom>();
    const auto& parameters = lab.parameters<EchoRoom>();
    const bool audible = controls.running && isOn (p.audio);
    const auto main = EchoRoom::renderSample (heap.main, parameters, clock.rate, mainCarrier, audible);
    double x = main[0], y = main[1];
    double m = std::hypot (x, y);
    const double samplePeriod = 1.0 / clock.rate;
    for (int j = 0; j < EchoRoom::noteSlots; ++j)
    {
        auto& n = heap.notes[(size_t) j];
        if (n.note < 0)
            continue;
        auto& s = n.sequence;
        if (carrierNotes[(size_t) j] != n.note)
        {
            noteCarriers[(size_t) j] = EchoRoom::carrierFrequencies (parameters, controls.timeScale, clock.rate, n.note)[0];
            carrierNotes[(size_t) j] = n.note;
        }
        const auto pair = EchoRoom::renderSample (s, parameters, clock.rate, noteCarriers[(size_t) j], audible && s.running != 0);
        // Velocity 0 still weighs 0.35 and velocity 1 weighs 1.0, so a soft note remains audible
        // beside the main receiver.
        const double w = 0.35 + 0.65 * (double) n.velocity;
        x += w * pair[0];
        y += w * pair[1];
        m += w * std::hypot ((double) pair[0], (double) pair[1]);

        // An ended program that stays silent stops; a stopped receiver that has died away frees its slot.
        if (controls.running && s.running != 0 && EchoRoom::programEnded (s))
        {
            // quiet counts seconds of unbroken silence; one sample at or above the threshold
            // starts it again from 0.
            n.quiet = EchoRoom::transverseMagnitude (s.netMagnetisation) < 0.002 ? n.quiet + samplePeriod : 0.0;
            if (n.quiet >= EchoRoom::quietToStop)
                s.running = 0;
        }
        // Stopping and freeing are separate steps: the slot stays until its filter has decayed, as
        // clearing it earlier would cut the sound off with a click.
        if (s.running == 0 && std::abs (s.filterX) + std::abs (s.filterY) < EchoRoom::freedBelow)
        {
            n = EchoRoom::NoteSequence {};
            if (heap.current == j)
            {
                // The freed slot was the current one, so the lowest slot still active takes over.
                // If slots 1 and 3 remain, 1 becomes current; with none left it stays -1.
                heap.current = -1;
                for (int k = 0; k < EchoRoom::noteSlots && heap.current < 0; ++k)
                    if (EchoRoom::isSequenceActive (heap.notes[(size_t) k]))
                        heap.current = k;
            }
            flags.sceneDirty = true;
        }
    }
    // m sums the weighted magnitudes, which the magnitude of the sum cannot exceed, so the output
    // stays within 0.56. At m = 0.4 the scale is 1; at m = 1.12 it is 0.5.
    const double scale = 0.56 / std::max (m, 0.56);
    return { (float) (x * scale), (float) (y * scale) };
}

ExperimentRooms::ToneSetting ExperimentRooms::toneSetting (bool experimentsActive) const noexcept
{
    ToneSetting s;
    s.smoothing = LiveTone::smoothingFor (clock.rate);
    // Outside the area the row is null and the gain 0, but smoothing is already set because a tone
    // still sounding needs it to fade out.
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
