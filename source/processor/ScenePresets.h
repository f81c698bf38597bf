#pragma once

#include <array>
#include <cstdint>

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
} // namespace kinetara
