#include "sound/EffectUnit.h"

#include <cmath>

// Placeholder: the effect types are not processed yet; every type passes its input through.
namespace kinetara
{
int EffectUnit::memorySize (double sampleRate) noexcept
{
    constexpr float combSeconds[] = { 0.0297f, 0.0371f, 0.0411f, 0.0533f };
    int total = (int) std::ceil (sampleRate) + 4;
    for (float t : combSeconds)
        total += (int) std::ceil (sampleRate * (double) (1.7f * t)) + 4;
    return total;
}

void EffectUnit::allocate (double sampleRate)
{
    rate = sampleRate;
    memory.assign ((size_t) memorySize (sampleRate), 0.0f);
    currentType = 0;
}

bool EffectUnit::fitsSampleRate (const EffectUnit& unit, double sampleRate) noexcept
{
    return unit.rate == sampleRate;
}

void EffectUnit::configure (int type, float wetMix, const std::array<float, 4>& parameters) noexcept
{
    currentType = type;
    wetMixValue = wetMix;
    parameterValues = parameters;
}

float EffectUnit::processSample (float x) noexcept { return x; }

void EffectUnit::copyTo (EffectUnit& other) const { other = *this; }

void EffectUnit::restoreFrom (const EffectUnit& other) noexcept
{
    if (other.memory.size() == memory.size())
        std::copy (other.memory.begin(), other.memory.end(), memory.begin());
    wetMixValue = -1.0f;
}
} // namespace kinetara
