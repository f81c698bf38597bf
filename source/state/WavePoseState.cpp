// The "WAVE_POSES" child of the saved state: the stored Wave Tank poses, each a compressed pose blob.
#include "state/WavePoseState.h"

#include "state/LabProject.h"
#include "state/StateCodec.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace kinetara
{

namespace
{
    const juce::Identifier wavePosesType ("WAVE_POSES");
    const juce::Identifier wavePoseType ("WAVE_POSE");

    constexpr int maxDataChars = 560000;
    constexpr size_t maxPoseBytes = 280001;

    // A number property as an int; a non-finite one gives the fallback.
    int readIntProperty (const juce::ValueTree& tree, const juce::Identifier& name, int fallback)
    {
        const double value = readNumber (tree, name, fallback);
        if (! std::isfinite (value))
            return fallback;
        // Clamped before the cast, as converting a double outside int's range is undefined. A slot
        // of 1e9 becomes 1000000, still no valid slot.
        return static_cast<int> (std::clamp (value, -1.0e6, 1.0e6));
    }

    // The pose, or nothing when any step of the child fails.
    bool decodePose (const juce::String& text, int format, WavePose& pose)
    {
        // Undoes writeWavePoses step by step: base64, then decompression, both with a size limit,
        // then the record.
        juce::MemoryBlock compressed, blob;
        if (! decodeBase64 (text, maxDataChars, compressed) || ! decompressBlock (compressed, maxPoseBytes, blob))
            return false;

        StateReader reader (blob);
        reader.readWavePose (pose, format);
        // Left-over bytes count as a failure, and so does a pose marked empty, which is never
        // written.
        return reader.ok && reader.isExhausted() && pose.stored;
    }
}

juce::ValueTree writeWavePoses (const WavePoseSlots& slots)
{
    juce::ValueTree tree (wavePosesType);

    for (int slot = 0; slot < (int) slots.size(); ++slot)
    {
        const auto& pose = slots[(size_t) slot];
        if (! pose.stored)
            continue;

        // A fresh writer for each slot: a pose that fails its checks is left out without spoiling
        // the others.
        StateWriter writer;
        writer.writeWavePose (pose, stateFormatVersion);
        if (! writer.ok)
            continue;

        juce::ValueTree child (wavePoseType);
        child.setProperty ("slot", slot, nullptr);
        child.setProperty ("format", stateFormatVersion, nullptr);
        child.setProperty ("data", encodeBase64 (compressBlock (writer.getData())), nullptr);
        tree.appendChild (child, nullptr);
    }

    return tree;
}

void readWavePoses (const juce::ValueTree& tree, WavePoseSlots& freshSlots)
{
    // The slots stay as the caller constructed them.
    if (! tree.isValid() || ! tree.hasType (wavePosesType))
        return;

    // Two whole poses, kept on the heap rather than the stack; empty holds the defaults that
    // decoded is reset to for each child.
    const auto empty = std::make_unique<WavePose>();
    auto decoded = std::make_unique<WavePose>();

    for (const auto& child : tree)
    {
        const int slot = readIntProperty (child, "slot", -1);
        // A child without a format number is read as the oldest one.
        const int format = readIntProperty (child, "format", oldestWorldFormatVersion);
        // A child refused here leaves its slot untouched, unlike one whose data fails to decode.
        if (! child.hasType (wavePoseType) || slot < 0 || slot >= (int) freshSlots.size()
            || format < oldestWorldFormatVersion || format > stateFormatVersion)
            continue;

        // Parts that older formats lack keep the constructed defaults.
        *decoded = *empty;
        const bool read = decodePose (child.getProperty ("data").toString(), format, *decoded);
        // decodePose may have filled part of decoded before failing, so the empty pose is stored
        // instead. Of two children with one slot number the later wins, even when it fails.
        freshSlots[(size_t) slot] = read ? *decoded : *empty;
    }
}

} // namespace kinetara
