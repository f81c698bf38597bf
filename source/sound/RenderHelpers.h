#pragma once

#include "lab/SphereWorld.h"
#include "sound/EngineParameters.h"
#include "sound/EngineRecords.h"

#include <array>

namespace kinetara
{
class Instruments;

// The wind-zone tones and what the motion controllers last sent.
struct RenderHelpersState
{
    std::array<WindPad, 3> windPads {};
    MotionControllerMemory motionMemory;
};

// The Particle Lab's three wind-zone tones and the MIDI controllers that follow a chosen sphere.
class RenderHelpers : private RenderHelpersState
{
public:
    struct Inputs
    {
        const SampleClock& clock;
        const ActiveArea& areas;
        const SphereWorldSettings& labSettings;
        const SphereWorld& world;
        const EngineParameters& parameters;
    };

    RenderHelpers (Inputs inputs, Instruments& instruments) noexcept : in (inputs), instruments (instruments) {}

    // Pads silent, controller memory forgotten.
    void restart() noexcept
    {
        windPads = {};
        motionMemory.forget();
    }
    void forgetMotionControllers() noexcept { motionMemory.forget(); }

    // After each history push and each control step: the pads follow their zones' activity and
    // notes.
    void updateWindPads() noexcept;
    // Per sample in the Particle Lab and the Wave Tank.
    StereoPair renderWindPads() noexcept;
    // After each history push while MIDI goes out: the chosen sphere's five controllers, changes only.
    void sendMotionControllers (int sampleOffset) noexcept;

    void capture (RenderHelpersState& s) const noexcept { s = *this; }
    void restore (const RenderHelpersState& s) noexcept { static_cast<RenderHelpersState&> (*this) = s; }

private:
    Inputs in;
    Instruments& instruments;

};
} // namespace kinetara
