#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kinetara::test
{
// A host's play head that reports whatever the test puts in `info`.
class FixedPlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return info; }
    PositionInfo info;
};
} // namespace kinetara::test
