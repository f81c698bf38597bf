#include "sound/EngineParameters.h"

#include "parameters/ParameterIds.h"

namespace kinetara
{
namespace
{
    const float zeroSlot = 0.0f;
}

EngineParameters::EngineParameters() noexcept
{
    // Every handle starts at the constant 0 until bind() runs.
    static_assert (sizeof (EngineParameters) % sizeof (ParameterHandle) == 0);
    auto* first = reinterpret_cast<ParameterHandle*> (this);
    for (size_t i = 0; i < sizeof (EngineParameters) / sizeof (ParameterHandle); ++i)
        first[i].slot = &zeroSlot;
}

int EngineParameters::bind (const ParameterRegistry& registry)
{
    int missing = 0;
    auto set = [&] (ParameterHandle& h, const juce::String& id)
    {
        const auto found = registry.handleOf (id);
        if (found.isNull())
            ++missing;
        else
            h = found;
    };

    set (quantize, "quantize"); set (gain, "gain"); set (audio, "audio"); set (midi, "midi");
    set (space, "space"); set (run, "run"); set (time, "time"); set (globalTime, "globalTime");
    set (manualSlow, "manualSlow"); set (autoSlow, "autoSlow");

    set (lab, "lab"); set (soundWavesActive, "soundWavesActive"); set (workshopActive, "workshopActive");
    set (workshopCueDensity, "workshopCueDensity"); set (workshopMode, "workshopMode");
    for (int i = 0; i < roomSelectorCount; ++i)
        set (roomSelectors[(size_t) i], roomSelectorId (i));

    set (shape, "shape"); set (ball, "ball"); set (wall, "wall"); set (field, "field");
    set (gravity, "gravity"); set (strength, "strength"); set (bounce, "bounce"); set (angle, "angle");
    set (laserAngle, "laserAngle"); set (portalAngle, "portalAngle"); set (massGrowth, "massGrowth");
    set (drag, "drag"); set (splitSpeed, "splitSpeed"); set (cradleMass, "cradleMass");
    set (curveRatio, "curveRatio"); set (portalGain, "portalGain"); set (split, "split"); set (fuse, "fuse");
    set (spawnLimit, "spawnLimit"); set (splitLimit, "splitLimit");
    set (portalAX, "portalAX"); set (portalAY, "portalAY"); set (portalBX, "portalBX"); set (portalBY, "portalBY");
    for (int s = 0; s < 4; ++s)
    {
        const juce::String letter = juce::String::charToString ((juce::juce_wchar) ('A' + s));
        set (sunX[(size_t) s], "sun" + letter + "X");
        set (sunY[(size_t) s], "sun" + letter + "Y");
    }
    set (sunAWeight, "sunAWeight"); set (sunCWeight, "sunCWeight"); set (sunDWeight, "sunDWeight");
    set (gravitySpin, "gravitySpin"); set (buoyancy, "buoyancy"); set (vortex, "vortex");
    set (ringGap, "ringGap"); set (polygonRings, "polygonRings"); set (gravitySync, "gravitySync");
    for (size_t i = 0; i < windZones.size(); ++i)
        set (windZones[i], windZoneIds[i]);
    set (gateRegisters[0], "innerGateRegister"); set (gateRegisters[1], "middleGateRegister");
    set (gateRegisters[2], "outerGateRegister");
    set (quadratic, "quadratic"); set (wallResponse, "wallResponse"); set (life, "life"); set (ghosts, "ghosts");
    set (tunnelling, "tunnelling"); set (growth, "growth"); set (coupling, "coupling"); set (binary, "binary");
    set (mixedBodies, "mixedBodies");
    const char* layerIds[] = { "layerAA", "layerAB", "layerBB", "layerAC", "layerBC", "layerCC" };
    for (size_t i = 0; i < 6; ++i)
    {
        set (layerLinks[i], layerIds[i]);
        const juce::String n ((int) i + 1);
        set (wallNote[i], wallFamilyStems[0] + n);
        set (sideResponse[i], wallFamilyStems[1] + n);
        set (sideVoicing[i], wallFamilyStems[2] + n);
        set (sideMaterial[i], wallFamilyStems[3] + n);
    }
    for (size_t i = 0; i < 3; ++i)
        set (windNote[i], windNoteIds[i]);

    set (root, "root"); set (scale, "scale"); set (chord, "chord"); set (constrainExplicit, "constrainExplicit");
    set (sparkDrum, "sparkDrum"); set (decay, "decay"); set (instrument, "instrument");

    set (motionTarget, "motionTarget"); set (motionBody, "motionBody"); set (motionCC, "motionCC");
    set (motionChannel, "motionChannel"); set (motionCCStart, "motionCCStart"); set (windPadMix, "windPadMix");

    set (tank, "tank"); set (tankWall, "tankWall"); set (waveSpeed, "waveSpeed"); set (waveDamp, "waveDamp");
    set (waveExperiment, "waveExperiment"); set (slitWidth, "slitWidth"); set (dispersion, "dispersion");
    set (plateHz, "plateHz"); set (sourceSpeed, "sourceSpeed"); set (waveSource, "waveSource");
    set (pickupMask, "pickupMask"); set (pickupMix, "pickupMix"); set (plateSustain, "plateSustain");
    set (waveSensitivity, "waveSensitivity"); set (waveGrains, "waveGrains"); set (waveCrest, "waveCrest");
    set (waveSurfaceMix, "waveSurfaceMix"); set (wavePitch, "wavePitch");
    for (size_t p = 0; p < 4; ++p)
    {
        set (pickupX[p], pickupIds[p][0]);
        set (pickupY[p], pickupIds[p][1]);
        set (pickupGain[p], pickupIds[p][2]);
        set (pickupPan[p], pickupIds[p][3]);
        set (pickupNote[p], pickupIds[p][4]);
    }

    for (int k = 0; k < eventTypeCount; ++k)
    {
        set (eventOn[(size_t) k], eventParameterId (k, ""));
        set (eventChannel[(size_t) k], eventParameterId (k, "Channel"));
        set (eventInstrument[(size_t) k], eventParameterId (k, "Instrument"));
        set (eventNote[(size_t) k], eventParameterId (k, "Note"));
    }
    return missing;
}
} // namespace kinetara
