#pragma once

#include "parameters/ParameterSnapshot.h"
#include "parameters/ParameterTables.h"
#include "parameters/RoomSelection.h"

#include <array>

namespace kinetara
{
// The handles through which the control step, the render and the event routing read the
// parameter snapshot, each at its parameter's registry index. An unbound handle reads a constant
// 0, so an engine that was never bound stays silent instead of crashing.
struct EngineParameters
{
    using H = ParameterHandle;

    // Output and timing
    H quantize, gain, audio, midi, space, run, time, globalTime, manualSlow, autoSlow;

    // Areas
    H lab, soundWavesActive, workshopActive, workshopCueDensity, workshopMode;
    H workshopListen, workshopListenGain, workshopTuneLive;
    RoomSelectorHandles roomSelectors;

    // Particle Lab settings
    H shape, ball, wall, field, gravity, strength, bounce, angle, laserAngle, portalAngle, massGrowth;
    H drag, splitSpeed, cradleMass, curveRatio, portalGain, split, fuse, spawnLimit, splitLimit;
    H portalAX, portalAY, portalBX, portalBY;
    std::array<H, 4> sunX, sunY;
    H sunAWeight, sunCWeight, sunDWeight;
    H gravitySpin, buoyancy, vortex, ringGap, polygonRings, gravitySync;
    std::array<H, 18> windZones;     // per zone: strength, x, y, width, height, direction
    std::array<H, 3> gateRegisters;
    H quadratic, wallResponse, life, ghosts, tunnelling, growth, coupling, binary, mixedBodies;
    std::array<H, 6> layerLinks;     // AA, AB, BB, AC, BC, CC
    std::array<H, 6> sideResponse, sideMaterial, sideVoicing, wallNote;
    std::array<H, 3> windNote;

    // Notes and voicing
    H root, scale, chord, constrainExplicit, sparkDrum, decay, instrument;

    // Motion controllers and wind pads
    H motionTarget, motionBody, motionCC, motionChannel, motionCCStart, windPadMix;

    // Wave Tank
    H tank, tankWall, waveSpeed, waveDamp, waveExperiment, slitWidth, dispersion, plateHz, sourceSpeed;
    H waveSource, pickupMask, pickupMix, plateSustain, waveSensitivity, waveGrains, waveCrest;
    H waveSurfaceMix, wavePitch;
    std::array<H, 4> pickupX, pickupY, pickupGain, pickupPan, pickupNote;

    // Per event kind: switch, MIDI channel, instrument, note override
    std::array<H, eventTypeCount> eventOn, eventChannel, eventInstrument, eventNote;

    EngineParameters();

    // Binds every handle to its slot; returns how many slots lie beyond the snapshot (those
    // handles keep reading 0).
    int bind (const ParameterSnapshot& snapshot);

    bool eventEnabled (int kind) const noexcept
    {
        return kind >= 0 && kind < eventTypeCount && eventOn[(size_t) kind].get() >= 0.5f;
    }
};

inline bool isOn (ParameterHandle h) noexcept { return h.get() >= 0.5f; }
// Integer settings truncate towards zero; a non-finite value reads as 0.
inline int asInt (ParameterHandle h) noexcept
{
    const float v = h.get();
    return v == v && v > -2.0e9f && v < 2.0e9f ? (int) v : 0;
}
} // namespace kinetara
