/*
 * Turns room, scene and mechanism numbers into titles and guide rows from constant tables. The
 * functions hold no state, and what they return points at constants, so callers may keep the
 * pointers and compare them to notice a change of guide.
 */
#include "views/GuideTexts.h"

#include "parameters/ParameterTables.h"

#include <algorithm>

namespace kinetara
{
namespace
{
    template <std::size_t size>
    const GuideText* row (const std::array<GuideText, size>& table, int index) noexcept
    {
        // An index of -3 gives the first row and one past the end the last, so the result is never
        // null.
        return &table[(std::size_t) std::clamp (index, 0, (int) size - 1)];
    }
} // namespace

const char* experimentTitle (int room, int mechanism) noexcept
{
    constexpr const char* mechanismNames[] { "Pendulum keys", "Archimedes trammel", "Double pendulum harp", "Coupled pendulums" };
    constexpr const char* laboratoryRooms[] { "Optics", "Rhythm", "", "Solar System", "Lorenz Attractor" };
    const int r = std::clamp (room, 0, (int) roomGuides.size() - 1);
    if (r == 2)
        return mechanismNames[std::clamp (mechanism, 0, 3)];
    // The empty third name is never returned, because room 2 has left above. Workshop names count
    // from zero, hence the subtraction.
    return r < firstWorkshopRoom ? laboratoryRooms[r] : workshopRooms[(std::size_t) (r - firstWorkshopRoom)].displayName;
}

const char* waveTankTitle (int scene) noexcept
{
    constexpr const char* names[] { "Open tank", "Single slit", "Double slit", "Refraction", "Solid barrier", "Chladni plate" };
    return names[std::clamp (scene, 0, (int) waveTankGuides.size() - 1)];
}

const GuideText* experimentGuide (int room, int mechanism) noexcept
{
    constexpr int mechanicsRoom = 2;
    return std::clamp (room, 0, (int) roomGuides.size() - 1) == mechanicsRoom ? row (mechanismGuides, mechanism) : row (roomGuides, room);
}

const GuideText* particleLabGuide (int scene) noexcept { return row (particleLabGuides, scene); }

const GuideText* waveTankGuide (int scene) noexcept { return row (waveTankGuides, scene); }

const GuideText* soundWavesGuide (bool waveguideOn, bool effectsOn) noexcept
{
    // With the waveguide off, effectsOn makes no difference.
    if (! waveguideOn)
        return &oscilloscopeGuide[0];
    return effectsOn ? &waveguideEffectsGuide[0] : &waveguideGuide[0];
}
} // namespace kinetara
