#include "experiment_view/ExperimentView.h"

namespace kinetara
{
ExperimentView::ExperimentView (ViewLink& l) : link (l)
{
    juce::ignoreUnused (link);
}

void ExperimentView::update (const LabSnapshot& snapshot)
{
    juce::ignoreUnused (snapshot);
}

void ExperimentView::endInteraction()
{
}

std::unique_ptr<ExperimentView> makeExperimentView (ViewLink& link)
{
    return std::make_unique<ExperimentView> (link);
}
} // namespace kinetara
