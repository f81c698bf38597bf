#include "processor/Processor.h"

namespace kinetara
{
juce::String Processor::encodeTake()
{
    return {};
}

void Processor::decodeTake (const juce::String&)
{
    placeLoadedTake (nullptr);
}
} // namespace kinetara
