/*
 * Connects the engine's parameter handles to the slots of a snapshot, which the engine then reads
 * through them. The constructor first binds to the zero snapshot, and a later bind to another one
 * replaces those connections. In bind, one ParameterBinder carries the snapshot and a running
 * tally of missing slots through the whole list, and that tally becomes the result. A handle added
 * to the struct needs its own entry here, or it stays unbound and reads 0 without being counted.
 */
#include "sound/EngineParameters.h"

namespace kinetara
{
EngineParameters::EngineParameters()
{
    // With zeros behind the handles, eventEnabled finds 0 for each event switch, below its
    // threshold of 0.5, so no event sounds before a real bind. The tally of missing slots is not
    // used here.
    bind (ParameterSnapshot::zeros());
}

int EngineParameters::bind (const ParameterSnapshot& snapshot)
{
    namespace f = param::family;
    ParameterBinder set { snapshot };

    set (quantize, param::quantize); set (gain, param::gain); set (audio, param::audio); set (midi, param::midi);
    set (space, param::space); set (run, param::run); set (time, param::time); set (globalTime, param::globalTime);
    set (manualSlow, param::manualSlow); set (autoSlow, param::autoSlow);

    set (lab, param::lab); set (soundWavesActive, param::soundWavesActive); set (workshopActive, param::workshopActive);
    set (workshopCueDensity, param::workshopCueDensity); set (workshopMode, param::workshopMode);
    set (workshopListen, param::workshopListen); set (workshopListenGain, param::workshopListenGain);
    set (workshopTuneLive, param::workshopTuneLive);
    // The room selectors take their slots from an index table of their own, not from a param
    // entry.
    set (roomSelectors, roomSelectorIndices);

    set (shape, param::shape); set (ball, param::ball); set (wall, param::wall); set (field, param::field);
    set (gravity, param::gravity); set (strength, param::strength); set (bounce, param::bounce); set (angle, param::angle);
    set (laserAngle, param::laserAngle); set (portalAngle, param::portalAngle); set (massGrowth, param::massGrowth);
    set (drag, param::drag); set (splitSpeed, param::splitSpeed); set (cradleMass, param::cradleMass);
    set (curveRatio, param::curveRatio); set (portalGain, param::portalGain); set (split, param::split); set (fuse, param::fuse);
    set (spawnLimit, param::spawnLimit); set (splitLimit, param::splitLimit);
    set (portalAX, param::portalAX); set (portalAY, param::portalAY); set (portalBX, param::portalBX); set (portalBY, param::portalBY);
    set (sunX, f::sunX); set (sunY, f::sunY);
    set (sunAWeight, param::sunAWeight); set (sunCWeight, param::sunCWeight); set (sunDWeight, param::sunDWeight);
    set (gravitySpin, param::gravitySpin); set (buoyancy, param::buoyancy); set (vortex, param::vortex);
    set (ringGap, param::ringGap); set (polygonRings, param::polygonRings); set (gravitySync, param::gravitySync);
    // Eighteen slots hold three zones of six values each, so the order within the family has to
    // match the order listed at the declaration.
    set (windZones, f::windZone);
    set (gateRegisters, f::gateRegister);
    set (quadratic, param::quadratic); set (wallResponse, param::wallResponse); set (life, param::life); set (ghosts, param::ghosts);
    set (tunnelling, param::tunnelling); set (growth, param::growth); set (coupling, param::coupling); set (binary, param::binary);
    set (mixedBodies, param::mixedBodies);
    set (layerLinks, f::layerLink);
    // These arrays are indexed by side. EventRouter uses event.side, 0 to 5, as the position in
    // sideVoicing and wallNote, so the slot order decides which side a setting reaches.
    set (wallNote, f::wallNote); set (sideResponse, f::sideResponse); set (sideVoicing, f::sideVoicing);
    set (sideMaterial, f::sideMaterial);
    set (windNote, f::windNote);

    set (root, param::root); set (scale, param::scale); set (chord, param::chord); set (constrainExplicit, param::constrainExplicit);
    set (sparkDrum, param::sparkDrum); set (decay, param::decay); set (instrument, param::instrument);

    set (motionTarget, param::motionTarget); set (motionBody, param::motionBody); set (motionCC, param::motionCC);
    set (motionChannel, param::motionChannel); set (motionCCStart, param::motionCCStart); set (windPadMix, param::windPadMix);

    set (tank, param::tank); set (tankWall, param::tankWall); set (waveSpeed, param::waveSpeed); set (waveDamp, param::waveDamp);
    set (waveExperiment, param::waveExperiment); set (slitWidth, param::slitWidth); set (dispersion, param::dispersion);
    set (plateHz, param::plateHz); set (sourceSpeed, param::sourceSpeed); set (waveSource, param::waveSource);
    set (pickupMask, param::pickupMask); set (pickupMix, param::pickupMix); set (plateSustain, param::plateSustain);
    set (waveSensitivity, param::waveSensitivity); set (waveGrains, param::waveGrains); set (waveCrest, param::waveCrest);
    set (waveSurfaceMix, param::waveSurfaceMix); set (wavePitch, param::wavePitch);
    set (pickupX, f::pickupX); set (pickupY, f::pickupY); set (pickupGain, f::pickupGain); set (pickupPan, f::pickupPan);
    set (pickupNote, f::pickupNote);

    // The position in these four arrays is the event kind. EventRouter takes channel 0 as no MIDI
    // and a negative eventNote as no override.
    set (eventOn, f::eventOn); set (eventChannel, f::eventChannel); set (eventInstrument, f::eventInstrument);
    set (eventNote, f::eventNote);
    return set.missing;
}
} // namespace kinetara
