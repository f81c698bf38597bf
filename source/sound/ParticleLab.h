#pragma once

#include "lab/SphereWorld.h"
#include "sound/EngineRecords.h"

#include <memory>

namespace kinetara
{
class EventRouter;
class RenderHelpers;

// Where the Particle Lab's step stood: stored with a pose and a project, and put back with them.
struct LabPhase
{
    double tickPhase = 0.0;
    int publishStep = 0;
    int slowMotion = 0;
};

// What the Particle Lab carries between samples, its history ring aside.
struct ParticleLabState
{
    SphereWorld sphereWorld;
    double accumulator = 0.0;
    int bulletTime = 0;
    int tickCounter = 0;
    bool rewinding = false;
    float smoothedStrength = 9.81f;
    float smoothedBounce = 1.0f;
};

// The Particle Lab as the engine runs it: the sphere world, its ticks in simulated time with bullet
// time and gravity sync, and the history ring that rewinding plays backwards.
class ParticleLab : private ParticleLabState
{
public:
    ParticleLab (const SampleClock& clock, const SubBlockControls& controls, const SphereWorldSettings& settings,
                 ChangeFlags& flags, EventRouter& router, RenderHelpers& helpers);
    ~ParticleLab();

    void prepare() noexcept
    {
        accumulator = 0.0;
        bulletTime = 0;
    }

    // Per sample while the lab runs or rewinds: the whole ticks owed by now.
    void advance (int i) noexcept
    {
        double increment = rewinding ? clock.ticksPerSample : controls.pace;
        if (bulletTime > 0)
        {
            increment *= 0.34;
            --bulletTime;
        }
        accumulator += increment;
        if (accumulator >= 1.0)
            runTicks (i);
    }

    SphereWorld& world() noexcept { return sphereWorld; }
    const SphereWorld& world() const noexcept { return sphereWorld; }

    // The reset: the scene afresh, its one history entry, no slow motion, the tick count restarted.
    void restart (int scene) noexcept;

    bool isRewinding() const noexcept { return rewinding; }
    void startRewind() noexcept { rewinding = true; }
    void stopRewind() noexcept { rewinding = false; }
    void endBulletTime() noexcept { bulletTime = 0; }

    LabPhase phase() const noexcept { return { accumulator, tickCounter, bulletTime }; }
    void restorePhase (const LabPhase& phase) noexcept;

    // The history: emptied (which also ends rewinding), pushed after every edit and every sixth tick,
    // stepped back while rewinding.
    void clearHistory() noexcept;
    void pushHistory() noexcept;
    void stepHistoryBack() noexcept;
    const WorldHistory& history() const noexcept { return *ring; }

    // Scene snapshots. Of the history only what it holds is copied: every world once it wrapped,
    // else the worlds before its write position.
    void capture (ParticleLabState& s) const noexcept { s = *this; }
    void restore (const ParticleLabState& s) noexcept { static_cast<ParticleLabState&> (*this) = s; }
    void captureHistory (WorldHistory& copy) const noexcept { copyHistory (*ring, copy); }
    void restoreHistory (const WorldHistory& copy) noexcept { copyHistory (copy, *ring); }
    static void copyHistory (const WorldHistory& from, WorldHistory& to) noexcept;

private:
    void runTicks (int i) noexcept;

    const SampleClock& clock;
    const SubBlockControls& controls;
    const SphereWorldSettings& settings;
    ChangeFlags& flags;
    EventRouter& router;
    RenderHelpers& helpers;

    std::unique_ptr<WorldHistory> ring;
};
} // namespace kinetara
