// Stored form of the Particle Lab records: spheres, barriers, settings and the whole world.
#include "state/StateCodec.h"

#include "lab/SphereWorld.h"

namespace kinetara
{

namespace
{
    constexpr float maxChamberRadius = 2.9001f;

    bool isSphereValid (const Sphere& s)
    {
        return s.radius >= 0.1f && s.radius <= 0.9f
            && s.note >= -1 && s.note <= 127
            && s.material >= -1 && s.material <= 3
            && s.role >= 0 && s.role <= 4
            && s.layer >= 0 && s.layer <= 2
            && s.mass >= 0.0f;
    }

    bool isBarrierValid (const Barrier& b)
    {
        const float dx = b.endX - b.x;
        const float dy = b.endY - b.y;
        return b.kind >= 0 && b.kind <= 6
            && b.tension >= 0.1f && b.tension <= 2.0f
            && dx * dx + dy * dy > 0.001f;
    }

    bool isSettingsHeadValid (const SphereWorldSettings& s)
    {
        // Besides the stored enumerations, every value that later selects a table row must be in range.
        return s.shape >= 0 && s.shape <= 8
            && s.ball >= 0 && s.ball <= 3
            && s.wall >= 0 && s.wall <= 3
            && s.field >= 0 && s.field <= 4
            && s.strength >= 0.0f && s.strength <= 300.0f
            && s.wallResponse >= 0 && s.wallResponse <= 4
            && s.life >= 0 && s.ghosts >= 0;
    }

    bool isSettingsTailValid (const SphereWorldSettings& s, int version)
    {
        bool valid = true;
        for (const auto& zone : s.windZones)
            valid = valid && zone.width > 0.0f && zone.height > 0.0f;

        for (auto response : s.sideResponse)
            valid = valid && response >= 0 && response <= 5;

        if (version >= 3)
            for (auto material : s.sideMaterial)
                valid = valid && material >= 0 && material <= 4;

        if (version >= 6)
            valid = valid && s.spawnLimit >= 0 && s.spawnLimit <= SphereWorld::maxSpheres
                          && s.splitLimit >= 0 && s.splitLimit <= SphereWorld::maxSpheres;
        return valid;
    }

    bool isWorldHeadValid (const SphereWorld& w)
    {
        return static_cast<std::uint32_t> (w.sphereCount) <= SphereWorld::maxSpheres
            && static_cast<std::uint32_t> (w.barrierCount) <= SphereWorld::maxBarriers
            && w.scene >= 0 && w.scene < SphereWorld::sceneCount
            && static_cast<std::uint32_t> (w.curveTrailCount) <= SphereWorld::trailLength
            && static_cast<std::uint32_t> (w.curveTrailHead) < SphereWorld::trailLength
            && w.dropCounter >= 0;
    }

    // A circular chamber needs a positive radius; no chamber grows beyond the largest circle.
    bool isChamberRadiusValid (int shape, float radius)
    {
        if (radius < 0.0f || radius > maxChamberRadius)
            return false;
        return radius > 0.0f || ! ChamberShape::makePreset (shape).isCircle();
    }

    template <typename Fn>
    void forEachPair (int sphereCount, Fn&& fn)
    {
        for (int i = 0; i < sphereCount; ++i)
            for (int j = i + 1; j < sphereCount; ++j)
                fn (i, j);
    }
}

//==============================================================================
void StateWriter::writeSphere (const Sphere& s, int version)
{
    writeFloat (s.x);
    writeFloat (s.y);
    writeFloat (s.vx);
    writeFloat (s.vy);
    writeFloat (s.pivotX);
    writeFloat (s.pivotY);
    writeFloat (s.radius);
    writeInt32 (s.note);
    writeUInt32 (s.id);
    writeInt32 (s.contactCooldown);
    writeInt32 (s.splitCooldown);
    writeBool (s.parked);
    writeFloat (s.tether);
    writeFloat (s.charge);
    writeInt32 (s.portalCooldown);
    writeBool (s.driven);
    writeBool (s.dormant);
    writeInt32 (s.hits);
    writeInt32 (s.ghosts);
    writeInt32 (s.periapsisCooldown[0]);
    writeInt32 (s.material);
    writeInt32 (s.role);
    writeInt32 (s.layer);
    writeFloat (s.spin);
    writeFloat (s.rotation);
    writeFloat (s.mass);
    writeFloat (s.restitution);

    if (version >= 3)
        for (int k = 1; k < 4; ++k)
            writeInt32 (s.periapsisCooldown[(size_t) k]);

    check (isSphereValid (s));
}

bool StateReader::readSphere (Sphere& s, int version)
{
    readFloat (s.x);
    readFloat (s.y);
    readFloat (s.vx);
    readFloat (s.vy);
    readFloat (s.pivotX);
    readFloat (s.pivotY);
    readFloat (s.radius);
    readInt32 (s.note);
    readUInt32 (s.id);
    readInt32 (s.contactCooldown);
    readInt32 (s.splitCooldown);
    readBool (s.parked);
    readFloat (s.tether);
    readFloat (s.charge);
    readInt32 (s.portalCooldown);
    readBool (s.driven);
    readBool (s.dormant);
    readInt32 (s.hits);
    readInt32 (s.ghosts);
    readInt32 (s.periapsisCooldown[0]);
    readInt32 (s.material);
    readInt32 (s.role);
    readInt32 (s.layer);
    readFloat (s.spin);
    readFloat (s.rotation);
    readFloat (s.mass);
    readFloat (s.restitution);

    if (version >= 3)
        for (int k = 1; k < 4; ++k)
            readInt32 (s.periapsisCooldown[(size_t) k]);

    return ok && check (isSphereValid (s));
}

void StateWriter::writeBarrier (const Barrier& b)
{
    writeFloat (b.x);
    writeFloat (b.y);
    writeFloat (b.endX);
    writeFloat (b.endY);
    writeEventKind (b.kind);
    writeFloat (b.tension);
    writeFloat (b.deflection);
    writeFloat (b.vibration);
    check (isBarrierValid (b));
}

bool StateReader::readBarrier (Barrier& b)
{
    readFloat (b.x);
    readFloat (b.y);
    readFloat (b.endX);
    readFloat (b.endY);
    readEventKind (b.kind);
    readFloat (b.tension);
    readFloat (b.deflection);
    readFloat (b.vibration);
    return ok && check (isBarrierValid (b));
}

//==============================================================================
void StateWriter::writeSettingsHead (const SphereWorldSettings& s)
{
    writeEventKind (s.shape);
    writeEventKind (s.ball);
    writeEventKind (s.wall);
    writeEventKind (s.field);
    writeFloat (s.strength);
    writeFloat (s.bounce);
    writeFloat (s.angle);
    writeFloat (s.drag);
    writeBool (s.split);
    writeBool (s.fuse);
    writeFloat (s.splitSpeed);
    writeFloat (s.cradleMass);
    writeFloat (s.curveRatio);
    writeFloat (s.portalGain);
    writeFloat (s.gravitySpin);
    writeBool (s.quadratic);
    writeBool (s.buoyancy);
    writeInt32 (s.wallResponse);
    writeInt32 (s.life);
    writeInt32 (s.ghosts);
    writeFloat (s.growth);
    writeFloat (s.binary);
    writeFloat (s.coupling);
    writeBool (s.mixedBodies);
    writeBool (s.polygonRings);
    writeFloat (s.ringGap);
    writeFloat (s.vortex);
    writeFloat (s.tunnelling);
    writeFloat (s.sunAWeight);
    check (isSettingsHeadValid (s));
}

bool StateReader::readSettingsHead (SphereWorldSettings& s)
{
    readEventKind (s.shape);
    readEventKind (s.ball);
    readEventKind (s.wall);
    readEventKind (s.field);
    readFloat (s.strength);
    readFloat (s.bounce);
    readFloat (s.angle);
    readFloat (s.drag);
    readBool (s.split);
    readBool (s.fuse);
    readFloat (s.splitSpeed);
    readFloat (s.cradleMass);
    readFloat (s.curveRatio);
    readFloat (s.portalGain);
    readFloat (s.gravitySpin);
    readBool (s.quadratic);
    readBool (s.buoyancy);
    readInt32 (s.wallResponse);
    readInt32 (s.life);
    readInt32 (s.ghosts);
    readFloat (s.growth);
    readFloat (s.binary);
    readFloat (s.coupling);
    readBool (s.mixedBodies);
    readBool (s.polygonRings);
    readFloat (s.ringGap);
    readFloat (s.vortex);
    readFloat (s.tunnelling);
    readFloat (s.sunAWeight);
    return ok && check (isSettingsHeadValid (s));
}

void StateWriter::writeSphereWorldSettings (const SphereWorldSettings& s, int version)
{
    writeSettingsHead (s);

    for (const auto& zone : s.windZones)
    {
        writeFloat (zone.x);
        writeFloat (zone.y);
        writeFloat (zone.width);
        writeFloat (zone.height);
        writeFloat (zone.direction);
        writeFloat (zone.strength);
    }

    for (auto response : s.sideResponse)
        writeInt32 (response);
    for (auto link : s.layerLinks)
        writeBool (link);
    for (auto reg : s.gateRegisters)
        writeInt32 (reg);

    writeFloat (s.sunCWeight);
    writeFloat (s.sunDWeight);
    for (auto p : { s.portalA, s.portalB, s.suns[0], s.suns[1], s.suns[2], s.suns[3] })
    {
        writeFloat (p.x);
        writeFloat (p.y);
    }

    if (version >= 3)
    {
        writeFloat (s.laserAngle);
        writeFloat (s.portalAngle);
        writeFloat (s.massGrowth);
        for (auto material : s.sideMaterial)
            writeInt32 (material);
    }

    if (version >= 6)
    {
        writeInt32 (s.spawnLimit);
        writeInt32 (s.splitLimit);
    }

    check (isSettingsTailValid (s, version));
}

bool StateReader::readSphereWorldSettings (SphereWorldSettings& s, int version)
{
    readSettingsHead (s);

    for (auto& zone : s.windZones)
    {
        readFloat (zone.x);
        readFloat (zone.y);
        readFloat (zone.width);
        readFloat (zone.height);
        readFloat (zone.direction);
        readFloat (zone.strength);
    }

    for (auto& response : s.sideResponse)
        readInt32 (response);
    for (auto& link : s.layerLinks)
        readBool (link);
    for (auto& reg : s.gateRegisters)
        readInt32 (reg);

    readFloat (s.sunCWeight);
    readFloat (s.sunDWeight);
    for (Vec2* p : { &s.portalA, &s.portalB, &s.suns[0], &s.suns[1], &s.suns[2], &s.suns[3] })
    {
        readFloat (p->x);
        readFloat (p->y);
    }

    if (version >= 3)
    {
        readFloat (s.laserAngle);
        readFloat (s.portalAngle);
        readFloat (s.massGrowth);
        for (auto& material : s.sideMaterial)
            readInt32 (material);
    }

    if (version >= 6)
    {
        readInt32 (s.spawnLimit);
        readInt32 (s.splitLimit);
    }

    return ok && check (isSettingsTailValid (s, version));
}

//==============================================================================
void StateWriter::writeSphereWorld (const SphereWorld& w, int version)
{
    writeSphereWorldSettings (w.settings, version);
    writeCount (w.tick);
    writeUInt32 (w.nextSphereId);
    writeUInt32 (w.grabbedId);
    writeInt32 (w.sphereCount);
    writeInt32 (w.dropCounter);
    writeBool (w.pegsOn);
    writeInt32 (w.barrierCount);
    writeFloat (w.gravityTurn);
    writeInt32 (w.pendulumPassCooldown);
    writeInt32 (w.alignmentCooldown);
    writeEventKind (w.scene);
    writeFloat (w.curvePhaseA);
    writeFloat (w.curvePhaseB);
    writeFloat (w.curveAmplitude);
    writeInt32 (w.curveTrailCount);
    writeInt32 (w.curveTrailHead);
    writeInt32 (w.curveCrossCooldown);
    writeFloat (w.chamber.radius);

    if (! check (isWorldHeadValid (w) && isChamberRadiusValid (w.settings.shape, w.chamber.radius)))
        return;

    for (int i = 0; i < w.sphereCount; ++i)
        writeSphere (w.spheres[(size_t) i], version);

    for (int i = 0; i < w.barrierCount; ++i)
        writeBarrier (w.barriers[(size_t) i]);

    forEachPair (w.sphereCount, [&] (int i, int j)
    {
        writeCount (w.pairNextEventTick[(size_t) i][(size_t) j]);
        writeInt8 (w.pairSide[(size_t) i][(size_t) j]);
        writeBool (w.pairPassing[(size_t) i][(size_t) j]);
    });

    writeFloat (w.rotorAngle);
    for (auto a : w.swingAngles)
        writeFloat (a);
    writeFloat (w.rotorSpeed);
    for (auto a : w.swingSpeeds)
        writeFloat (a);

    for (auto a : w.pendulumAngles)
        writeFloat (a);
    for (auto a : w.pendulumSpeeds)
        writeFloat (a);

    for (const auto& p : w.curveTrail)
    {
        writeFloat (p.x);
        writeFloat (p.y);
    }
}

bool StateReader::readSphereWorld (SphereWorld& w, int version)
{
    readSphereWorldSettings (w.settings, version);
    readCount (w.tick);
    readUInt32 (w.nextSphereId);
    readUInt32 (w.grabbedId);
    readInt32 (w.sphereCount);
    readInt32 (w.dropCounter);
    readBool (w.pegsOn);
    readInt32 (w.barrierCount);
    readFloat (w.gravityTurn);
    readInt32 (w.pendulumPassCooldown);
    readInt32 (w.alignmentCooldown);
    readEventKind (w.scene);
    readFloat (w.curvePhaseA);
    readFloat (w.curvePhaseB);
    readFloat (w.curveAmplitude);
    readInt32 (w.curveTrailCount);
    readInt32 (w.curveTrailHead);
    readInt32 (w.curveCrossCooldown);

    float radius = 0.0f;
    readFloat (radius);

    if (! (ok && check (isWorldHeadValid (w) && isChamberRadiusValid (w.settings.shape, radius))))
        return false;

    w.chamber = ChamberShape::makePreset (w.settings.shape);
    w.chamber.radius = radius;

    for (int i = 0; i < w.sphereCount && ok; ++i)
        readSphere (w.spheres[(size_t) i], version);

    for (int i = 0; i < w.barrierCount && ok; ++i)
        readBarrier (w.barriers[(size_t) i]);

    forEachPair (w.sphereCount, [&] (int i, int j)
    {
        if (! ok)
            return;
        readCount (w.pairNextEventTick[(size_t) i][(size_t) j]);
        readInt8 (w.pairSide[(size_t) i][(size_t) j]);
        readBool (w.pairPassing[(size_t) i][(size_t) j]);
    });

    readFloat (w.rotorAngle);
    for (auto& a : w.swingAngles)
        readFloat (a);
    readFloat (w.rotorSpeed);
    for (auto& a : w.swingSpeeds)
        readFloat (a);

    for (auto& a : w.pendulumAngles)
        readFloat (a);
    for (auto& a : w.pendulumSpeeds)
        readFloat (a);

    for (auto& p : w.curveTrail)
    {
        readFloat (p.x);
        readFloat (p.y);
    }

    return ok;
}

} // namespace kinetara
