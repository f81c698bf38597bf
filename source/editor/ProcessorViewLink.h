#pragma once

#include "processor/Processor.h"
#include "ui/ViewLink.h"

namespace kinetara
{
// The views' link to the processor: its command FIFO and its parameter set.
class ProcessorViewLink : public ViewLink
{
public:
    explicit ProcessorViewLink (Processor& p) : processor (p) {}

    // The processor publishes no scope capture yet: nothing is ever newer.
    bool pullScopeRing (ScopeRing& copy, std::int64_t& lastSeen) override { return processor.pullScopeRing (copy, lastSeen); }

    bool postUiCommand (const UiCommand& command) override { return processor.postUiCommand (command); }
    bool postStroke (const float* xyPairs, int points, int kind) override
    {
        return processor.postStroke (xyPairs, points, kind);
    }
    juce::RangedAudioParameter* findParameter (const juce::String& id) override
    {
        return processor.getParameterTree().getParameter (id);
    }
    void placeWavePickup (int index, TankPoint position, bool add) override
    {
        processor.placeWavePickup (index, { position.x, position.y }, add);
    }

private:
    Processor& processor;
};
} // namespace kinetara
