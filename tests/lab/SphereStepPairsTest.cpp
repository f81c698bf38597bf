// Sphere pairs: contacts, layers, dormant spheres, fusion, fission and the growth and life rule.
#include "lab/SphereWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace kinetara;

namespace
{
SphereWorldSettings weightless()
{
    SphereWorldSettings s;
    s.strength = 0.0f;
    return s;
}

std::unique_ptr<SphereWorld> worldWith (SphereWorldSettings settings)
{
    auto w = std::make_unique<SphereWorld>();
    w->applySettings (settings);
    return w;
}

// Two spheres on the x axis, overlapping slightly, approaching each other at `speed`.
void addHeadOn (SphereWorld& w, float ra, float rb, float speed)
{
    const float gap = -0.005f;
    w.addSphere ({ -ra - gap, 0.0f }, { speed * 0.5f, 0.0f }, -1, ra);
    w.addSphere ({ rb + gap, 0.0f }, { -speed * 0.5f, 0.0f }, -1, rb);
}

int countKind (const EventBatch& batch, int kind)
{
    int n = 0;
    for (int e = 0; e < batch.count; ++e)
        n += batch.events[(size_t) e].kind == kind ? 1 : 0;
    return n;
}
} // namespace

TEST (SphereStepPairs, ContactEventAndRefractoryTime)
{
    auto w = worldWith (weightless());
    addHeadOn (*w, 0.3f, 0.3f, 8.0f);
    w->spheres[1].note = 70;
    const auto batch = w->step();
    ASSERT_EQ (countKind (batch, 1), 1);
    const auto& e = batch.events[0];
    const float m = w->sphereMass (w->spheres[0]);
    EXPECT_EQ (e.note, 70);   // the sphere with a note of its own sounds
    EXPECT_NEAR (e.mass, m * 0.5f, 1e-5f);
    EXPECT_GT (w->spheres[1].vx, 0.0f);
    EXPECT_EQ (w->pairNextEventTick[0][1], w->tick + 12);

    // Pressed together by a spring, the pair keeps touching but sounds at most every 12 ticks.
    SphereWorldSettings spring;
    spring.field = 1;
    spring.strength = 60.0f;
    auto p = worldWith (spring);
    p->addSphere ({ -0.3f, 0.0f }, { 3.0f, 0.0f }, -1, 0.31f);
    p->addSphere ({ 0.3f, 0.0f }, { -3.0f, 0.0f }, -1, 0.31f);
    std::uint64_t last = 0;
    for (int t = 0; t < 360; ++t)
    {
        const auto b = p->step();
        if (countKind (b, 1) > 0)
        {
            if (last != 0)
            {
                EXPECT_GE (p->tick - last, 12u);
            }
            last = p->tick;
        }
    }
    EXPECT_NE (last, 0u);
}

TEST (SphereStepPairs, SlowApproachNeitherBouncesNorSounds)
{
    auto w = worldWith (weightless());
    addHeadOn (*w, 0.3f, 0.3f, 0.3f);
    const auto batch = w->step();
    EXPECT_EQ (countKind (batch, 1), 0);
    EXPECT_NEAR (w->spheres[0].vx, w->spheres[1].vx, 1e-6f);   // e = 0: they move on together
}

TEST (SphereStepPairs, LayersGhostsHeldAndDormant)
{
    // Layers A and B pass through each other when "layerAB" is off.
    auto s = weightless();
    s.layerLinks[1] = false;
    auto layers = worldWith (s);
    addHeadOn (*layers, 0.3f, 0.3f, 6.0f);
    layers->spheres[1].layer = 1;
    for (int t = 0; t < 60; ++t)
        EXPECT_EQ (layers->step().count, 0);
    EXPECT_GT (layers->spheres[0].x, layers->spheres[1].x);

    // A ghost encounter lets both pass and costs each one ghost.
    auto g = worldWith (weightless());
    addHeadOn (*g, 0.3f, 0.3f, 6.0f);
    g->spheres[0].ghosts = 2;
    g->step();
    EXPECT_EQ (g->spheres[0].ghosts, 1);
    EXPECT_EQ (g->spheres[1].ghosts, 0);
    EXPECT_TRUE (g->pairPassing[0][1]);

    // A grabbed sphere is an immovable obstacle that still sounds.
    auto h = worldWith (weightless());
    addHeadOn (*h, 0.3f, 0.3f, 6.0f);
    h->grabbedId = h->spheres[1].id;
    const float heldX = h->spheres[1].x;
    EXPECT_EQ (countKind (h->step(), 1), 1);
    EXPECT_FLOAT_EQ (h->spheres[1].x, heldX);
    EXPECT_LT (h->spheres[0].vx, 0.0f);

    // Two parked spheres never interact.
    auto parked = worldWith (weightless());
    parked->addSphere ({ 0.0f, 0.0f }, {}, -1, 0.3f);
    parked->addSphere ({ 0.2f, 0.0f }, {}, -1, 0.3f);
    parked->spheres[0].parked = parked->spheres[1].parked = true;
    parked->step();
    EXPECT_FLOAT_EQ (parked->spheres[1].x, 0.2f);

    // Resting dormant spheres stay put; a hit faster than 0.16 wakes them.
    auto d = worldWith (weightless());
    d->addSphere ({ 0.0f, 0.0f }, {}, -1, 0.3f);
    d->addSphere ({ 0.5f, 0.0f }, {}, -1, 0.3f);
    d->spheres[0].dormant = d->spheres[1].dormant = true;
    d->step();
    EXPECT_FLOAT_EQ (d->spheres[1].x, 0.5f);
    d->addSphere ({ -0.6f, 0.0f }, { 3.0f, 0.0f }, -1, 0.3f);
    d->step();
    EXPECT_FALSE (d->spheres[0].dormant);
}

// Fusion needs a gentle approach (0.12 to 2.4), a merged radius of at most 0.84, and no tether.
TEST (SphereStepPairs, FusionLimits)
{
    struct Case { float ra, rb, speed; bool tethered; bool fuses; };
    const Case cases[] = {
        { 0.5f, 0.5f, 1.0f, false, true },  { 0.6f, 0.6f, 1.0f, false, false }, { 0.3f, 0.3f, 0.05f, false, false },
        { 0.3f, 0.3f, 2.3f, false, true },  { 0.3f, 0.3f, 3.0f, false, false }, { 0.3f, 0.3f, 1.0f, true, false },
    };
    for (const auto& c : cases)
    {
        auto s = weightless();
        s.fuse = true;
        auto w = worldWith (s);
        addHeadOn (*w, c.ra, c.rb, c.speed);
        if (c.tethered)
        {
            w->spheres[0].tether = 3.0f;
            w->spheres[0].pivotX = w->spheres[0].x;
            w->spheres[0].pivotY = -3.0f;
        }
        const int firstId = w->spheres[0].id;
        const auto batch = w->step();
        SCOPED_TRACE ("radii " + std::to_string (c.ra) + " " + std::to_string (c.rb) + " speed " + std::to_string (c.speed));
        EXPECT_EQ (w->sphereCount, c.fuses ? 1 : 2);
        EXPECT_EQ (countKind (batch, 9), c.fuses ? 1 : 0);
        if (c.fuses)
        {
            EXPECT_NEAR (w->spheres[0].radius, std::sqrt (c.ra * c.ra + c.rb * c.rb), 1e-5f);
            EXPECT_EQ (w->spheres[0].id, firstId);
            EXPECT_EQ (w->spheres[0].splitCooldown, 120);
            EXPECT_FLOAT_EQ (w->spheres[0].charge, 0.0f);   // +1 and -1
        }
    }
}

// Fission halves the area: a sphere of 0.22 is too small (0.156), one of 0.31 splits into two of 0.219.
TEST (SphereStepPairs, FissionSplitRadius)
{
    struct Case { float ra, rb; int countAfter; float childRadius; };
    const Case cases[] = {
        { 0.31f, 0.22f, 3, 0.31f * 0.70710677f },
        { 0.22f, 0.31f, 3, 0.31f * 0.70710677f },
        { 0.22f, 0.22f, 2, 0.0f },
    };
    for (const auto& c : cases)
    {
        auto s = weightless();
        s.split = true;
        auto w = worldWith (s);
        addHeadOn (*w, c.ra, c.rb, 6.0f);
        const auto batch = w->step();
        SCOPED_TRACE ("radii " + std::to_string (c.ra) + " " + std::to_string (c.rb));
        EXPECT_EQ (w->sphereCount, c.countAfter);
        EXPECT_EQ (countKind (batch, 1), 1);
        EXPECT_EQ (countKind (batch, 2), c.countAfter == 3 ? 1 : 0);
        if (c.countAfter == 3)
        {
            const int parent = c.ra > c.rb ? 0 : 1;
            EXPECT_NEAR (w->spheres[(size_t) parent].radius, c.childRadius, 1e-6f);
            EXPECT_NEAR (w->spheres[2].radius, c.childRadius, 1e-6f);
            EXPECT_EQ (w->spheres[2].splitCooldown, 90);
            EXPECT_FLOAT_EQ (w->spheres[2].charge, w->spheres[(size_t) parent].charge);
            EXPECT_EQ (batch.events[(size_t) (batch.count - 1)].kind, 2);
        }
    }

    // A full world (or the fission cap) still sounds but does not split.
    auto s = weightless();
    s.split = true;
    s.splitLimit = 2;
    auto capped = worldWith (s);
    addHeadOn (*capped, 0.31f, 0.31f, 6.0f);
    EXPECT_EQ (countKind (capped->step(), 1), 1);
    EXPECT_EQ (capped->sphereCount, 2);
}

// The growth and life rule: the third impact with life 3 makes a Supernova and a respawn at the top.
TEST (SphereStepPairs, LifeAndGrowth)
{
    auto s = weightless();
    s.life = 3;
    auto w = worldWith (s);
    w->addSphere ({ 1.0f, 1.0f }, { 2.0f, 0.0f }, 60, 0.4f);
    auto& sphere = w->spheres[0];
    EventBatch batch;
    w->registerImpact (sphere, 2.0f, batch);
    w->registerImpact (sphere, 2.0f, batch);
    EXPECT_EQ (batch.count, 0);
    EXPECT_EQ (sphere.hits, 2);
    w->registerImpact (sphere, 2.0f, batch);
    ASSERT_EQ (batch.count, 1);
    EXPECT_EQ (batch.events[0].kind, 12);
    EXPECT_EQ (batch.events[0].note, 60);
    EXPECT_EQ (batch.events[0].transpose, 12);
    EXPECT_GE (batch.events[0].energy, 2.0f);
    EXPECT_EQ (sphere.hits, 0);
    EXPECT_FLOAT_EQ (sphere.radius, 0.31f);
    EXPECT_NEAR (sphere.x, (float) (sphere.id % 11) * 0.27f - 1.86f, 1e-6f);
    EXPECT_NEAR (sphere.y, -2.14f, 1e-6f);
    EXPECT_FLOAT_EQ (sphere.vy, 1.05f);
    EXPECT_EQ (sphere.splitCooldown, 15);

    struct Case { float radius; float growth; bool nova; float radiusAfter; };
    const Case cases[] = {
        { 0.85f, 0.05f, true, 0.31f },
        { 0.5f, 0.05f, false, 0.525f },
        { 0.17f, -0.5f, false, 0.16f },
    };
    for (const auto& c : cases)
    {
        auto g = weightless();
        g.growth = c.growth;
        auto gw = worldWith (g);
        gw->addSphere ({ 0.0f, 0.0f }, {}, -1, c.radius);
        EventBatch b;
        gw->registerImpact (gw->spheres[0], 1.0f, b);
        EXPECT_EQ (b.count, c.nova ? 1 : 0) << c.radius;
        EXPECT_NEAR (gw->spheres[0].radius, c.radiusAfter, 1e-6f) << c.radius;
    }

    // Tethered spheres and spheres just out of a portal neither grow nor count impacts.
    auto tetherWorld = worldWith (s);
    tetherWorld->addSphere ({ 0.0f, 0.0f }, {}, -1, 0.3f);
    tetherWorld->spheres[0].tether = 1.0f;
    EventBatch none;
    for (int k = 0; k < 4; ++k)
        tetherWorld->registerImpact (tetherWorld->spheres[0], 2.0f, none);
    EXPECT_EQ (tetherWorld->spheres[0].hits, 0);
}

TEST (SphereStepPairs, RemovalClearsPairTables)
{
    auto w = worldWith (weightless());
    for (int i = 0; i < 3; ++i)
        w->addSphere ({ (float) i, 0.0f }, {}, -1, 0.2f);
    w->pairNextEventTick[1][2] = 50;
    w->pairSide[0][2] = 1;
    w->pairPassing[0][1] = true;
    const int lastId = w->spheres[2].id;
    w->removeSphereAt (1);
    EXPECT_EQ (w->sphereCount, 2);
    EXPECT_EQ (w->spheres[1].id, lastId);
    EXPECT_EQ (w->pairNextEventTick[1][2], 0u);
    EXPECT_EQ (w->pairSide[0][2], 0);
    EXPECT_FALSE (w->pairPassing[0][1]);
}
