#pragma once

#include "parameters/ParameterIds.h"
#include "processor/Processor.h"
#include "views/ViewLink.h"

namespace kinetara
{
// The views' link to the processor: its command FIFO and its parameter set.
class ProcessorViewLink final : public ViewLink
{
public:
    explicit ProcessorViewLink (Processor& p) : processor (p) {}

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
        if ((index != 2 && index != 3) || processor.getTakeStatus().state.load() == TakeStatus::playing)
            return;
        auto* maskValue = processor.getParameterTree().getRawParameterValue ("pickupMask");
        if (maskValue == nullptr)
            return;
        const int bit = 1 << index;
        int mask = (int) maskValue->load() | 3;
        if (add)
        {
            const auto& ids = pickupIds[(size_t) index];
            processor.setParameterById (ids[0], position.x);
            processor.setParameterById (ids[1], position.y);
            mask |= bit;
        }
        else
        {
            mask &= ~bit;
        }
        processor.setParameterById ("pickupMask", (float) mask);
    }

private:
    Processor& processor;
};
} // namespace kinetara
