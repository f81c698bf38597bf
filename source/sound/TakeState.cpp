#include "sound/TakeState.h"

#include "sound/SceneSnapshot.h"
#include "sound/SnapshotRecords.h"
#include "state/TakeRecords.h"

#include <algorithm>
#include <unordered_map>

namespace kinetara
{

namespace
{
    constexpr double lowestTakeRate = 8000.0;
    constexpr double highestTakeRate = 384000.0;

    // A change's real value may sit a rounding step outside its range.
    constexpr float rangeTolerance = 0.0001f;

    bool isTakeRate (double rate) { return std::isfinite (rate) && rate >= lowestTakeRate && rate <= highestTakeRate; }

    // What a take must satisfy against the parameters its indices name (stored order when writing,
    // current order once a reader rewrote them): values in range, ramps only where a parameter
    // glides, and a first block that sets every parameter it names exactly once.
    bool fitsParameters (const Take& take, std::size_t blockCount, std::int64_t changeCount, std::int64_t pointCount,
                         const TakeParameters& parameters, std::size_t storedIds)
    {
        for (std::int64_t i = 0; i < changeCount; ++i)
        {
            const auto& change = take.changes[(size_t) i];
            const auto& p = parameters[change.index];
            if (! (change.value >= p.start - rangeTolerance && change.value <= p.end + rangeTolerance))
                return false;
        }

        for (std::int64_t i = 0; i < pointCount; ++i)
        {
            const auto& point = take.points[(size_t) i];
            if ((point.ramp != 0) == parameters[point.index].discrete)
                return false;
        }

        if (blockCount == 0 || take.blocks[0].changes != storedIds)
            return false;

        std::vector<bool> named (parameters.size(), false);
        for (std::size_t i = 0; i < storedIds; ++i)
        {
            const auto index = take.changes[i].index;
            if (named[index])
                return false;
            named[index] = true;
        }
        return true;
    }

    // The start value of a parameter a take did not know: what the engine did before it existed.
    float completionValue (const TakeParameter& p, int version)
    {
        float normalised = p.defaultNormalised;
        if ((p.id == "soundPlayKeys" && version < 10) || p.id == "soundGuideKeys" || (p.id == "workshopCueDensity" && version < 60)
            || (p.id == "echoFieldPitch" && version <= 60))
            normalised = 0.0f;
        else if (p.id == "echoKeyboardMode" && version <= 60)
            normalised = 1.0f;

        return p.fromNormalised (normalised);
    }
}

juce::MemoryBlock writeTakeBlob (const TakeRecording& recording, std::size_t completeBlocks, const TakeParameters& parameters,
                                 int version)
{
    const auto& take = recording.take;
    const auto counts = countTakeBody (take, completeBlocks);
    if (recording.start == nullptr || recording.ring == nullptr || counts.blocks == 0 || ! isTakeRate (recording.rate)
        || (double) counts.length > TakeLimits::seconds * recording.rate
        || ! fitsParameters (take, (size_t) counts.blocks, counts.changes, counts.points, parameters, parameters.size()))
        return {};

    StateWriter writer;
    writer.version = version;
    writer.writeInt64 (version);
    writer.writeDouble (recording.rate);
    writer.writeInt64 ((std::int64_t) parameters.size());
    for (const auto& p : parameters)
        writer.writeString (p.id);

    if (! writeSceneSnapshot (writer, *recording.start, *recording.ring, recording.rate))
        return {};

    writeTakeBody (writer, take, (size_t) counts.blocks, (std::int64_t) parameters.size());
    if (! writer.ok || writer.stream.getDataSize() > maxTakeBlobBytes)
        return {};

    return writer.getData();
}

std::unique_ptr<TakeRecording> readTakeBlob (const juce::MemoryBlock& blob, const TakeParameters& current,
                                             std::unique_ptr<WorldHistory> ring)
{
    StateReader reader (blob);
    const int version = readBlobVersion (reader, oldestTakeFormatVersion);
    reader.version = version;

    auto recording = ring != nullptr ? std::make_unique<TakeRecording> (std::move (ring)) : std::make_unique<TakeRecording>();
    std::int64_t storedIds = 0;
    reader.readDouble (recording->rate);
    reader.readRaw (storedIds);
    if (! reader.check (isTakeRate (recording->rate) && storedIds >= 1 && storedIds <= (std::int64_t) current.size()))
        return nullptr;

    // Stored index -> current index. A take usually stores the current order; a search (by a map,
    // built at the first ID out of place) finds the others.
    std::vector<std::uint16_t> currentIndex;
    std::vector<bool> seen (current.size(), false);
    std::unordered_map<juce::String, std::uint16_t> byId;
    for (std::int64_t i = 0; i < storedIds; ++i)
    {
        juce::String id;
        if (! reader.readString (id))
            return nullptr;
        auto index = (std::uint16_t) i;
        if (current[(size_t) i].id != id)
        {
            if (byId.empty())
                for (size_t k = 0; k < current.size(); ++k)
                    byId.emplace (current[k].id, (std::uint16_t) k);
            const auto found = byId.find (id);
            if (found == byId.end())
                return nullptr;
            index = found->second;
        }
        if (seen[index])
            return nullptr;
        seen[index] = true;
        currentIndex.push_back (index);
    }

    if (! readSceneSnapshot (reader, *recording->start, *recording->ring, recording->rate))
        return nullptr;

    // Reserved before the body is read into them, so the lists are not copied into their reserve after.
    auto& take = recording->take;
    reserveTakeLimits (take);
    if (! readTakeBody (reader, take, storedIds) || ! reader.isExhausted())
        return nullptr;

    const auto counts = countTakeBody (take, take.blocks.size());
    take.lengthSamples = counts.length;
    if ((double) take.lengthSamples > TakeLimits::seconds * recording->rate)
        return nullptr;

    for (auto& change : take.changes)
        change.index = currentIndex[change.index];
    for (auto& point : take.points)
        point.index = currentIndex[point.index];

    if (! fitsParameters (take, take.blocks.size(), counts.changes, counts.points, current, (size_t) storedIds))
        return nullptr;

    // Parameters added since the take was recorded start where the engine stood without them.
    if ((std::size_t) storedIds < current.size())
    {
        if (take.changes.size() + current.size() - (size_t) storedIds > TakeLimits::changes)
            return nullptr;

        std::vector<TakeParameterChange> added;
        for (std::size_t i = 0; i < current.size(); ++i)
            if (! seen[i])
            {
                TakeParameterChange change;
                change.index = (std::uint16_t) i;
                change.value = completionValue (current[i], version);
                added.push_back (change);
            }

        take.changes.insert (take.changes.begin() + storedIds, added.begin(), added.end());
        take.blocks[0].changes = (std::uint16_t) current.size();
    }

    take.lastValues.assign (current.size(), 0.0f);
    return recording;
}

juce::String takeTextOf (const juce::MemoryBlock& blob)
{
    if (blob.isEmpty() || blob.getSize() > maxTakeBlobBytes)
        return {};
    return encodeBase64 (compressBlock (blob));
}

bool takeBlobOf (const juce::String& text, juce::MemoryBlock& blob)
{
    juce::MemoryBlock compressed;
    // The stream's sum is checked too: one flipped byte anywhere in a stored take refuses it.
    return decodeBase64 (text, maxTakeTextChars, compressed) && decompressSummedBlock (compressed, maxTakeBlobBytes + 1, blob);
}

} // namespace kinetara
