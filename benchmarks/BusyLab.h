#pragma once

// The busiest Particle Lab block: the scene with the most events, 24 spheres and all 48 voices.
#include "processor/Processor.h"

#include <cmath>
#include <memory>

namespace kinetara::bench
{
// The scene whose two simulated seconds with 24 spheres give the most events.
inline int busiestScene()
{
    int best = 0;
    int most = -1;
    for (int scene = 0; scene < SphereWorld::sceneCount; ++scene)
    {
        auto world = std::make_unique<SphereWorld>();
        world->resetScene (scene);
        for (int k = 0; world->sphereCount < SphereWorld::maxSpheres && k < 96; ++k)
            world->spawnSphere ({ -3.6f + 0.9f * (float) (k % 9), -1.9f + 0.75f * (float) (k / 9 % 5) },
                                { 3.0f * std::cos ((float) k * 2.4f), 3.0f * std::sin ((float) k * 2.4f) }, -1, 0.2f);
        int events = 0;
        for (int tick = 0; tick < 720; ++tick)
            events += world->step().count;
        if (events > most)
        {
            most = events;
            best = scene;
        }
    }
    return best;
}

inline void fillSpheres (SoundEngine& engine)
{
    for (int k = 0; engine.lab().world().sphereCount < SphereWorld::maxSpheres && k < 96; ++k)
        engine.lab().world().spawnSphere ({ -3.6f + 0.9f * (float) (k % 9), -1.9f + 0.75f * (float) (k / 9 % 5) },
                                  { 3.0f * std::cos ((float) k * 2.4f), 3.0f * std::sin ((float) k * 2.4f) }, -1, 0.2f);
}

// Long resonator and piano voices in every free slot.
inline void fillVoices (SoundEngine& engine)
{
    for (int k = 0; engine.instruments().pool().activeCount() < VoicePool::voiceCount && k < 96; ++k)
    {
        SoundEvent event;
        event.kind = k % 2 == 0 ? 1 : 0;
        event.x = -4.0f + 0.17f * (float) k;
        event.energy = 2.0f;
        event.material = 2;   // steel rings longest
        engine.startVoice (event, 40 + k % 48, 0.8f);
    }
}
} // namespace kinetara::bench
