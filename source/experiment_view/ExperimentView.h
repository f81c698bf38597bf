#pragma once

#include "lab/LabSnapshot.h"
#include "views/ViewLink.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kinetara
{
// The experiment rooms' view: draws the active room from the published model and turns presses
// on it into room commands.
class ExperimentView : public juce::Component,
                       public juce::SettableTooltipClient
{
public:
    explicit ExperimentView (ViewLink& link);

    // Takes the newest published snapshot.
    void update (const LabSnapshot& snapshot);
    // Ends a gesture in progress, releasing what it holds in the room.
    void endInteraction();

private:
    ViewLink& link;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExperimentView)
};

std::unique_ptr<ExperimentView> makeExperimentView (ViewLink& link);
} // namespace kinetara
