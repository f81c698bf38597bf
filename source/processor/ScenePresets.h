#pragma once

#include "parameters/ParameterIndices.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kinetara
{
// The values a Particle Lab experiment sets when it is loaded; choice fields are choice indexes.
struct ScenePreset
{
    const char* name;
    std::int32_t shape;
    std::int32_t ball;
    std::int32_t wall;
    std::int32_t field;
    float strength;      // the gravity when field is 0
    float bounce;
    float decay;
    std::int32_t root;
    std::int32_t scale;
    bool split;
};

struct GravityReference
{
    const char* name;
    float gravity;       // m/s^2
};

extern const std::array<ScenePreset, 16> scenePresets;
extern const std::array<GravityReference, 14> gravityReferences;

// One parameter write of loading a scene, at its registry index, in real (unnormalised) units.
struct SceneWrite
{
    ParameterIndex parameter = 0;
    float value = 0.0f;
};

// What loading a scene writes, in order: the scene's preset, then the settings every scene starts
// from. A scene in gravity also picks its gravity reference (1 Earth, -1 none); another scene keeps
// the one in force. Nothing for a scene outside 0..15.
struct SceneChoice
{
    std::vector<SceneWrite> writes;
    std::optional<int> gravityReference;
};

SceneChoice sceneChoice (int scene);
} // namespace kinetara
