#include "views/GuideTexts.h"

#include <algorithm>

namespace kinetara
{
namespace
{
    template <std::size_t size>
    const GuideText* row (const std::array<GuideText, size>& table, int index) noexcept
    {
        return &table[(std::size_t) std::clamp (index, 0, (int) size - 1)];
    }
} // namespace

const GuideText* experimentGuide (int room, int mechanism) noexcept
{
    constexpr int mechanicsRoom = 2;
    return std::clamp (room, 0, (int) roomGuides.size() - 1) == mechanicsRoom ? row (mechanismGuides, mechanism) : row (roomGuides, room);
}

const GuideText* particleLabGuide (int scene) noexcept { return row (particleLabGuides, scene); }

const GuideText* waveTankGuide (int scene) noexcept { return row (waveTankGuides, scene); }

const GuideText* soundWavesGuide (bool waveguideOn, bool effectsOn) noexcept
{
    if (! waveguideOn)
        return &oscilloscopeGuide[0];
    return effectsOn ? &waveguideEffectsGuide[0] : &waveguideGuide[0];
}
} // namespace kinetara
