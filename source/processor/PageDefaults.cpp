/*
 * Resets the page now in use to its defaults, through host-visible parameter changes and commands
 * posted to the processor. The page switches are tested in a fixed order: sound waves, then
 * workshop, then lab, with the particle scene as the fallback; the first one that is on wins and
 * its branch returns. The ID lists and belongsToFixedRoom decide which parameters belong to a
 * page, while resetEventRoutes handles the event rows of the pages that have them.
 */
#include "processor/Processor.h"

#include "parameters/EventAreas.h"
#include "parameters/ParameterIds.h"
#include "parameters/ParameterIndices.h"
#include "parameters/RoomSelection.h"

#include <algorithm>

namespace kinetara
{
namespace
{
    // A host-visible reset: only a parameter away from its default records a gesture.
    void resetToDefault (juce::RangedAudioParameter* parameter)
    {
        // An ID without a parameter ends up here as null and is skipped, so callers can pass
        // lookups on unchecked.
        if (parameter == nullptr)
            return;
        const float normalisedDefault = parameter->getDefaultValue();
        if (parameter->getValue() == normalisedDefault)
            return;
        // The host needs the begin and end calls around the change to record it as one complete
        // gesture.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalisedDefault);
        parameter->endChangeGesture();
    }

    constexpr const char* soundWavesIds[] {
        "soundListen", "soundSum", "soundWindow", "soundReflect", "soundPlayKeys", "soundPitchLock", "soundEchoOnly",
        "soundMultiReflect", "soundGuideKeys", "guidePitchLock", "guideFxType", "guideFxAdditional", "guideFxMix",
        "guideFxDry", "guideFxWindow", "guideFxTimebase",
    };
    constexpr const char* soundObstacleIds[] {
        "soundSourceX", "soundMicrophoneX", "soundObstacleA", "soundObstacleMaterialA", "soundObstacleB", "soundObstacleMaterialB",
    };
    constexpr const char* waveTankIds[] {
        "tank", "tankWall", "waveSource", "waveSpeed", "waveDamp", "pickupMix", "plateHz", "slitWidth", "dispersion",
        "sourceSpeed", "plateSustain", "dropHeight", "waveGrains", "wavePairSpread", "wavePairPhase", "waveView",
        "waveTilt", "waveRelief", "waveContrast", "waveContours", "dropLimit", "waveEventMix", "waveSurfaceMix",
        "wavePitch", "waveSensitivity", "waveCrest",
        "waveOscHz", "waveOscPhase", "waveOscDuration", "waveOscAX", "waveOscAY", "waveOscALevel", "waveOscBX",
        "waveOscBY", "waveOscBLevel",
        "pickupMask",
    };
    // These are reset by name once the scene has been reloaded; the other lists serve the sound
    // waves and lab branches.
    constexpr const char* particleLabIds[] { "spawnLimit", "splitLimit", "space", "displayWind", "tension", "barrierType", "windPadMix" };

    // Rooms 0 to 4 by their own names; the Mechanics room by its mechanism.
    bool belongsToFixedRoom (const juce::String& id, int room, int mechanism)
    {
        switch (room)
        {
            // The excluded names share the room's prefix, so without the exceptions the prefix
            // test would reset them as well.
            case 0: return id.startsWith ("opt") && id != "optShape" && id != "optExtended";
            case 1: return id.startsWith ("rhythm") && id != "rhythmStyle" && id != "rhythmExtended" && id != "rhythmSync";
            case 2:
                if (mechanism == 1)
                    return id.startsWith ("trammel");
                // Mechanism 1 has returned above with the trammel names alone. Mechanism 2 resets
                // pendulum and harp, 0 and 3 reset pendulum and keyArc, and a higher one just
                // pendulum.
                return id.startsWith ("pendulum") || (mechanism == 2 && id.startsWith ("harp"))
                    || ((mechanism == 0 || mechanism == 3) && id.startsWith ("keyArc"));
            case 3: return id.startsWith ("solar");
            case 4: return id.startsWith ("lorenz");
            // Rooms outside 0 to 4 match nothing here.
            default: return false;
        }
    }
} // namespace

void Processor::resetEventRoutes (int firstKind, int lastKind)
{
    // The range is clamped to the existing kinds, so -3 to 2 resets kinds 0, 1 and 2, and a first
    // kind above the last resets none. An ending that a kind has no parameter for is skipped by
    // resetToDefault.
    for (int kind = std::max (firstKind, 0); kind <= std::min (lastKind, eventTypeCount - 1); ++kind)
        for (const char* ending : { "", "Channel", "Instrument", "Note" })
            resetToDefault (parameters.getParameter (eventParameterId (kind, ending)));
}

void Processor::resetEventRoutes (EventArea area, int room, int mechanism)
{
    // The area's rows are passed one at a time, so they need not be consecutive.
    for (const int row : eventRowsOf (area, room, mechanism))
        resetEventRoutes (row, row);
}

void Processor::resetPageDefaults()
{
    // While a take is playing the whole reset is refused, before anything has been changed.
    if (takeStatus.state.load (std::memory_order_relaxed) == TakeStatus::playing)
        return;

    const auto raw = [this] (const char* id)
    {
        // Gives the value in the parameter's own range, not normalised. A missing ID reads as 0,
        // so a missing page switch counts as off.
        const auto* value = parameters.getRawParameterValue (id);
        return value != nullptr ? value->load() : 0.0f;
    };
    const auto reset = [this] (const juce::String& id) { resetToDefault (parameters.getParameter (id)); };
    const auto post = [this] (std::int32_t type, std::int32_t code)
    {
        UiCommand command;
        command.type = type;
        command.code = code;
        postUiCommand (command);   // a refusal is dropped; the resets stand
    };

    // Gain is reset on whichever page is showing; instrument and quantize further down are not
    // reached from the sound waves page.
    reset ("gain");

    if (raw ("soundWavesActive") >= 0.5f)
    {
        for (const char* id : soundWavesIds)
            reset (id);
        // Starts at row 1, so the controls of effect row 0 are not reset here.
        for (int row = 1; row < effectTypeCount; ++row)
            for (int control = 0; control < effectControlCount; ++control)
                reset (effectControlId (row, control));
        for (const char* id : soundObstacleIds)
            reset (id);
        loadSoundDemonstration (0);
        return;
    }

    reset ("instrument");
    reset ("quantize");

    if (raw ("workshopActive") >= 0.5f)
    {
        RoomSelectorValues selectors {};
        for (int k = 0; k < roomSelectorCount; ++k)
            selectors[(size_t) k] = raw (roomSelectorId (k));
        const int room = activeRoom (selectors, raw ("workshopMode"));
        const int coupled = (int) raw ("coupledMode");
        // A coupled mode takes the place of the mechanic style and is numbered after it: coupled
        // mode 1 gives mechanism 3 and 2 gives 4, while 0 falls back to mechanicStyle.
        // belongsToFixedRoom relies on this numbering.
        const int mechanism = coupled >= 1 ? coupled + 2 : (int) raw ("mechanicStyle");

        // A workshop room resets exactly its own parameters: a name that merely begins with its
        // prefix ("tunnelling", "decay") belongs to another area.
        if (room >= firstWorkshopRoom && room < roomCount)
            for (const auto index : param::roomParameters[(size_t) room])
                resetToDefault (registry.parameterAt ((std::size_t) index));
        else
            for (auto* p : getParameters())
                if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
                    parameter != nullptr && belongsToFixedRoom (parameter->getParameterID(), room, mechanism))
                    resetToDefault (parameter);

        // Done for room 2 whichever mechanism is active.
        if (room == 2)
            setGravityReference (1);
        resetEventRoutes (EventArea::experiments, room, mechanism);
        post (UiCommandType::roomCommand, 1);
        return;
    }

    if (raw ("lab") >= 0.5f)
    {
        for (const char* id : waveTankIds)
            reset (id);
        // Builds twenty IDs, from pickupLX to pickupDNote. The shared pickupMask is already in
        // waveTankIds.
        for (const char* letter : { "L", "R", "C", "D" })
            for (const char* field : { "X", "Y", "Gain", "Pan", "Note" })
                reset (juce::String ("pickup") + letter + field);
        // Wave experiment 5 keeps the gravity reference it has.
        if ((int) raw ("waveExperiment") != 5)
            setGravityReference (1);
        resetEventRoutes (EventArea::waveTank);
        post (UiCommandType::clearTankWalls, 0);
        post (UiCommandType::clearWaves, 0);
        return;
    }

    // Loads the current scene again without switching to another. The listed parameters are reset
    // after that call, not before it.
    loadScene (getScene());
    for (const char* id : particleLabIds)
        reset (id);
    resetEventRoutes (EventArea::particleLab);
    post (UiCommandType::clearBarriers, 0);
}
} // namespace kinetara
