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
    KnownTakeText known;
    {
        const juce::ScopedLock lock (takeLock);
        if (standsForHeldTake (savedTakeText))
            return savedTakeText.text;
        known.recording = heldTake();
        known.edits = takeEdits.load();
    }

    const auto& parameters = takeParameters;
    juce::MemoryBlock blob;
    readTakeForSave ([&] (const TakeRecording& recording, int completeBlocks) {
        known.recording = &recording;
        known.edits = takeEdits.load();
        blob = writeTakeBlob (recording, (std::size_t) std::max (0, completeBlocks), parameters);
    });
    known.text = takeTextOf (blob);
    known.valid = true;

    const juce::ScopedLock lock (takeLock);
    if (standsForHeldTake (known))
        savedTakeText = known;
    return known.text;
}

void Processor::decodeTake (const juce::String& text)
{
    // The take held already, when it only waits (a loaded take ends a replay or a full recording).
    {
        const juce::ScopedLock lock (takeLock);
        const auto state = takeStatus.state.load();
        if ((state == TakeStatus::ready || state == TakeStatus::none)
            && ((standsForHeldTake (savedTakeText) && savedTakeText.text == text)
                || (standsForHeldTake (loadedTakeText) && loadedTakeText.text == text)))
            return;
    }

    const auto takeSpareRing = [this] {
        const juce::ScopedLock lock (takeLock);
        return std::move (spareRing);
    };
    std::unique_ptr<TakeRecording> loaded;
    if (juce::MemoryBlock blob; text.isNotEmpty() && takeBlobOf (text, blob))
        loaded = readTakeBlob (blob, takeParameters, takeSpareRing());

    // A missing or refused take clears the one held.
    const bool placed = loaded != nullptr;
    placeLoadedTake (std::move (loaded));

    if (placed || text.isEmpty())
    {
        const juce::ScopedLock lock (takeLock);
        loadedTakeText = { text, heldTake(), takeEdits.load(), true };
    }
}

} // namespace kinetara
