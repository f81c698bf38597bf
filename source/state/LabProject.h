#pragma once

#include "lab/SphereWorld.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <cstdint>
#include <optional>
#include <type_traits>

namespace kinetara
{

// One stored pose of the Particle Lab as the project keeps it.
struct LabProjectPose
{
    std::array<Barrier, SphereWorld::maxBarriers> barriers {};
    std::int32_t barrierCount = 0;
    std::array<Sphere, SphereWorld::maxSpheres> spheres {};
    std::int32_t sphereCount = 0;    // 0: the slot is empty
    float radius = 0.0f;             // chamber radius of the pose's world
    std::int64_t elapsed = 0;        // tick count of the pose's world
    SphereWorld world {};
    double phase = 0.0;              // tick phase in [0, 1) when stored
    std::int32_t publishStep = 0;    // 0..5
    std::int32_t slow = 0;           // remaining slow-motion samples
    std::uint8_t hasWorld = 0;       // world, phase, publishStep and slow are valid
};

// What the user built in the Particle Lab for one scene: drawn barriers, three poses and the Wave Tank's
// drawn walls. Handed between the audio thread and the state calls as a whole-record copy.
struct LabProject
{
    static constexpr int poseSlots = 3;
    static constexpr int tankCells = 42 * 28;

    std::int32_t scene = 0;
    std::array<Barrier, SphereWorld::maxBarriers> barriers {};
    std::int32_t barrierCount = 0;
    std::array<LabProjectPose, poseSlots> poses {};
    std::array<std::uint8_t, tankCells> drawnWallMask {};
};

static_assert (std::is_trivially_copyable_v<LabProject>, "copied whole between the audio thread and the state calls");

// The "LAB_PROJECT" tree of a project (version 5).
juce::ValueTree writeLabProject (const LabProject& project);

// Reads a "LAB_PROJECT" tree of versions 1 to 5, clamping every value; an invalid tree or another version
// gives the empty project. The result always belongs to the given scene.
LabProject readLabProject (const juce::ValueTree& tree, int scene);

// A tree of the given type with one "BARRIER" child per barrier.
juce::ValueTree writeBarriers (const juce::Identifier& type, const Barrier* barriers, int count);

// Appends the tree's "BARRIER" children (up to the 96 slots) to barriers[count..].
void readBarriers (const juce::ValueTree& tree, Barrier* barriers, std::int32_t& count);

// A number property read exactly: JUCE 7 parses decimal text with an inexact routine under MinGW,
// which would move values read back from a saved state by one unit in the last place. The
// fallback when the property is missing.
double readNumber (const juce::ValueTree& tree, const juce::Identifier& name, double fallback);

// The property as decimal text read exactly (or a number), when it is a finite number.
std::optional<double> readFiniteNumber (const juce::ValueTree& tree, const juce::Identifier& name);

// The property as a float: the default when missing or not finite, else clamped into [min, max].
float readClampedFloat (const juce::ValueTree& tree, const juce::Identifier& name, float min, float max, float fallback);

// Base-64 text of a versioned world blob; empty when the world fails the codec's checks.
juce::String encodeWorldBlob (const SphereWorld& world);

// Replaces world only when the text holds a valid world with at least one sphere of the given scene.
bool decodeWorldBlob (const juce::String& text, SphereWorld& world, int scene);

} // namespace kinetara
