#pragma once

#include "core/ScopeRing.h"
#include "core/UiCommand.h"
#include "lab/WaveTank.h"
#include "parameters/LayoutParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

namespace kinetara
{
// What a view asks of the plug-in: commands and strokes for the audio thread, and the parameters
// that its handles drag. The editor adapts the processor to it; tests can stand in for it.
class ViewLink
{
public:
    virtual ~ViewLink() = default;

    // Copies the published scope capture over `copy` when its version differs from `lastSeen`
    // (which then follows it); false when nothing newer was there, as from a link without one.
    virtual bool pullScopeRing (ScopeRing& copy, std::int64_t& lastSeen)
    {
        juce::ignoreUnused (copy, lastSeen);
        return false;
    }

    // False when the queue is full; the gesture is then dropped.
    virtual bool postUiCommand (const UiCommand& command) = 0;
    // A polyline of `points` (x, y) pairs in world units, posted whole or not at all.
    virtual bool postStroke (const float* xyPairs, int points, int kind) = 0;
    // The parameter a view's handle edits; null when the parameter set lacks it.
    juce::RangedAudioParameter* findParameter (LayoutParameter parameter) { return findParameter (juce::String (parameter.id())); }
    // The same by its ID, for the link to implement.
    virtual juce::RangedAudioParameter* findParameter (const juce::String& id) = 0;
    // Switches the Wave Tank's extra pickup C (2) or D (3) on at a tank point, or off; other
    // indices, and any call while a take replays, change nothing.
    virtual void placeWavePickup (int index, TankPoint position, bool add) = 0;
};
} // namespace kinetara
