// Stored form of the Particle Lab records: spheres, barriers, settings and the whole world.
#pragma once

#include "lab/SphereWorld.h"
#include "state/StateCodec.h"

#include <algorithm>

namespace kinetara
{

// A circular chamber needs a positive radius; no chamber grows beyond the largest circle.
inline bool isStorableChamberRadius (int shape, float radius)
{
    // Radius 0 passes only for a shape whose preset is not a circle; the preset is built only when
    // the radius is not positive.
    return within (radius, 0.0f, 2.9001f) && (radius > 0.0f || ! ChamberShape::makePreset (shape).isCircle());
}

template <class Io, RecordOf<Vec2> P>
void describe (Io& io, P& p)
{
    io (p.x, p.y);
}

template <class Io, RecordOf<WindZone> Z>
void describe (Io& io, Z& zone)
{
    io (zone.x, zone.y, zone.width, zone.height, zone.direction, zone.strength);
    // A zone with zero width or height is refused, both on writing and on reading.
    io.check (zone.width > 0.0f && zone.height > 0.0f);
}

template <class Io, RecordOf<Sphere> S>
void describe (Io& io, S& s)
{
    io (s.x, s.y, s.vx, s.vy, s.pivotX, s.pivotY, s.radius);
    io.int32 (s.note);
    io.uint32 (s.id);
    io.int32 (s.contactCooldown, s.splitCooldown);
    io (s.parked, s.tether, s.charge);
    io.int32 (s.portalCooldown);
    io (s.driven, s.dormant);
    io.int32 (s.hits, s.ghosts, s.periapsisCooldown[0], s.material, s.role, s.layer);
    io (s.spin, s.rotation, s.mass, s.restitution);
    // Entry 0 is stored above for every version, the rest from version 3 on. Reading an older blob
    // leaves those later entries as the destination had them.
    if (io.version >= 3)
        io.int32 (std::span (s.periapsisCooldown).subspan (1));

    // The ranges are tested after the fields are stored, so a refused sphere has already
    // overwritten its destination: callers must look at ok before using it.
    io.check (within (s.radius, 0.1f, 0.9f) && within (s.note, -1, 127) && within (s.material, -1, 3)
              && within (s.role, 0, 4) && within (s.layer, 0, 2) && s.mass >= 0.0f);
}

template <class Io, RecordOf<Barrier> B>
void describe (Io& io, B& b)
{
    io (b.x, b.y, b.endX, b.endY);
    io.kind (b.kind);
    io (b.tension, b.deflection, b.vibration);

    const float dx = b.endX - b.x;
    const float dy = b.endY - b.y;
    // The squared length is compared, which spares a root: ends 0.03 apart give 0.0009 and are
    // refused, 0.04 apart give 0.0016 and pass.
    io.check (within (b.kind, 0, 6) && within (b.tension, 0.1f, 2.0f) && dx * dx + dy * dy > 0.001f);
}

// The settings up to the orbital centre weights; every value that later selects a table row is checked.
template <class Io, RecordOf<SphereWorldSettings> S>
void describeSettingsHead (Io& io, S& s)
{
    io.kind (s.shape, s.ball, s.wall, s.field);
    io (s.strength, s.bounce, s.angle, s.drag, s.split, s.fuse, s.splitSpeed,
        s.cradleMass, s.curveRatio, s.portalGain, s.gravitySpin, s.quadratic, s.buoyancy);
    io.int32 (s.wallResponse, s.life, s.ghosts);
    io (s.growth, s.binary, s.coupling, s.mixedBodies, s.polygonRings, s.ringGap, s.vortex, s.tunnelling, s.sunAWeight);

    io.check (within (s.shape, 0, 8) && within (s.ball, 0, 3) && within (s.wall, 0, 3) && within (s.field, 0, 4)
              && within (s.strength, 0.0f, 300.0f) && within (s.wallResponse, 0, 4) && s.life >= 0 && s.ghosts >= 0);
}

template <class Io, RecordOf<SphereWorldSettings> S>
void describe (Io& io, S& s)
{
    describeSettingsHead (io, s);
    io (s.windZones);
    io.int32 (s.sideResponse);
    io (s.layerLinks);
    io.int32 (s.gateRegisters);
    io (s.sunCWeight, s.sunDWeight, s.portalA, s.portalB, s.suns);
    // Fields added later are gated by version and must stay in this order, since the blob carries
    // no field names. For an older blob they keep the destination's values.
    if (io.version >= 3)
    {
        io (s.laserAngle, s.portalAngle, s.massGrowth);
        io.int32 (s.sideMaterial);
    }
    if (io.version >= 6)
        io.int32 (s.spawnLimit, s.splitLimit);

    // Each version test repeats the gate above: a field the blob does not hold is not judged by
    // whatever the destination contained.
    io.check (allWithin (s.sideResponse, 0, 5) && (io.version < 3 || allWithin (s.sideMaterial, 0, 4))
              && (io.version < 6 || (within (s.spawnLimit, 0, SphereWorld::maxSpheres) && within (s.splitLimit, 0, SphereWorld::maxSpheres))));
}

template <class Io, RecordOf<SphereWorld> W>
void describe (Io& io, W& w)
{
    io (w.settings);
    io.count (w.tick);
    io.uint32 (w.nextSphereId, w.grabbedId);
    io.int32 (w.sphereCount, w.dropCounter);
    io (w.pegsOn);
    io.int32 (w.barrierCount);
    io (w.gravityTurn);
    io.int32 (w.pendulumPassCooldown, w.alignmentCooldown);
    io.kind (w.scene);
    io (w.curvePhaseA, w.curvePhaseB, w.curveAmplitude);
    io.int32 (w.curveTrailCount, w.curveTrailHead, w.curveCrossCooldown);

    // Of the chamber only the radius is stored: the reader rebuilds the outline from the chamber preset.
    float radius = w.chamber.radius;
    // The local copy serves both directions: a writer stores the current radius from it, a reader
    // overwrites it and leaves the chamber alone until the checks pass.
    io (radius);
    // These counts bound the array walks below, so they must be checked first. The trail count may
    // equal trailLength, but the head is an index and stops one short of it.
    if (! io.check (within (w.sphereCount, 0, SphereWorld::maxSpheres) && within (w.barrierCount, 0, SphereWorld::maxBarriers)
                    && within (w.scene, 0, SphereWorld::sceneCount - 1) && within (w.curveTrailCount, 0, SphereWorld::trailLength)
                    && within (w.curveTrailHead, 0, SphereWorld::trailLength - 1) && w.dropCounter >= 0
                    && isStorableChamberRadius (w.settings.shape, radius)))
        return;

    if constexpr (Io::reading)
    {
        // The preset replaces the whole chamber, so the stored radius has to be set after it or it
        // would be lost.
        w.chamber = ChamberShape::makePreset (w.settings.shape);
        w.chamber.radius = radius;
    }

    // Only the slots in use are stored; a reader leaves those past the counts untouched.
    io (firstOf (w.spheres, w.sphereCount), firstOf (w.barriers, w.barrierCount));

    // Each unordered pair is stored once, with i below j: 4 spheres give the 6 pairs 01, 02, 03,
    // 12, 13, 23. A failure ends the inner loop, so a damaged blob does not walk the remaining
    // pairs.
    for (int i = 0; i < w.sphereCount; ++i)
        for (int j = i + 1; j < w.sphereCount && io.ok; ++j)
        {
            io.count (w.pairNextEventTick[(size_t) i][(size_t) j]);
            io.int8 (w.pairSide[(size_t) i][(size_t) j]);
            io (w.pairPassing[(size_t) i][(size_t) j]);
        }

    io (w.rotorAngle, w.swingAngles, w.rotorSpeed, w.swingSpeeds, w.pendulumAngles, w.pendulumSpeeds, w.curveTrail);
}

} // namespace kinetara
