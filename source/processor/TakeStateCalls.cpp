// The take's side of the host state calls: encoded under the take lock, decoded apart and handed to
// the audio thread whole.
#include "processor/Processor.h"
#include "processor/TakeParameters.h"

#include "sound/SceneSnapshot.h"

namespace kinetara
{

TakeParameters takeParametersOf (const ParameterRegistry& registry)
{
    TakeParameters parameters;
    parameters.reserve (registry.count());
    for (std::size_t i = 0; i < registry.count(); ++i)
    {
        auto* p = registry.parameterAt (i);
        const auto& range = p->getNormalisableRange();
        parameters.push_back ({ registry.idAt (i), range.start, range.end, p->isDiscrete(), p->getDefaultValue(),
                                [p] (float normalised) { return p->convertFrom0to1 (normalised); } });
    }
    return parameters;
}

juce::String Processor::encodeTake()
{
    const auto parameters = takeParametersOf (registry);
    juce::MemoryBlock blob;
    readTakeForSave ([&] (const TakeRecording& recording, int completeBlocks) {
        blob = writeTakeBlob (recording, (std::size_t) std::max (0, completeBlocks), parameters);
    });
    return takeTextOf (blob);
}

void Processor::decodeTake (const juce::String& text)
{
    std::unique_ptr<TakeRecording> loaded;
    if (juce::MemoryBlock blob; text.isNotEmpty() && takeBlobOf (text, blob))
        loaded = readTakeBlob (blob, takeParametersOf (registry));

    // A missing or refused take clears the one held.
    placeLoadedTake (std::move (loaded));
}

} // namespace kinetara
