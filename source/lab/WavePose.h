#pragma once

#include "lab/TankGrains.h"
#include "lab/WaveTank.h"

#include <array>
#include <cstdint>
#include <type_traits>

namespace kinetara
{

// A sphere held above the Wave Tank; it makes a drop where it reaches the water.
struct FallingSphere
{
    float x = 0.0f;
    float y = 0.0f;
    float height = 0.0f;  // above the water
    float speed = 0.0f;   // downwards
    bool active = false;
};

// One stored pose of the Wave Tank with the engine state around it.
struct WavePose
{
    static constexpr int fallingSphereSlots = 12;
    static constexpr int tankParameterCount = 10;       // tankWall .. gravity
    static constexpr int oscillatorParameterCount = 9;  // waveOscHz .. waveOscBLevel

    WaveTank waveTank;
    std::array<FallingSphere, fallingSphereSlots> fallingSpheres {};
    std::array<float, 4> listeningOutputs {};  // previous pair, current pair
    std::array<double, 3> phases {};           // falling-sphere, tank-tick and listening accumulators, each in [0, 1)
    std::int32_t tank = 2;                     // outline index when stored
    std::int32_t waveExperiment = 0;
    bool stored = false;
    TankGrains grains;
    bool tankParametersStored = false;
    std::array<float, tankParameterCount> tankParameters {};
    bool oscillatorParametersStored = false;
    std::array<float, oscillatorParameterCount> oscillatorParameters {};
};

static_assert (std::is_trivially_copyable_v<WavePose>);

} // namespace kinetara
