// libFuzzer entry point over every reader of host data.
//
// An input in JUCE's binary XML container ("VC2!") is a saved state: the processor loads it through
// its host state call, with the real parameter registry, replays the take it holds for one block
// and saves again. Any other input is a record: its first byte picks the reader, the rest is the
// reader's input. A take record is stored compressed, as a state holds it (uncompressed, the effect
// memory of its start makes it most of a megabyte), and loaded inside a state whose take text
// carries its checksum, so that a damaged take reaches the reader and, if it is accepted, a replay;
// libFuzzer's build mutates it uncompressed.
#include "processor/Processor.h"
#include "state/LabProject.h"
#include "state/StateCodec.h"
#include "state/StateFixtures.h"
#include "sound/TakeState.h"
#include "state/WavePoseState.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

using namespace kinetara;

namespace
{
constexpr int blockSize = 512;

// One processor for the whole run, prepared as a host prepares it: building one takes longer than
// most inputs do. Each state load replaces its parameters, take, poses and project, and resets it.
struct Harness
{
    juce::ScopedJuceInitialiser_GUI juce;
    Processor processor;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;

    Harness() { processor.prepareToPlay (48000.0, blockSize); }
};

Harness& harness()
{
    static Harness instance;
    return instance;
}

void loadStateAndReplay (const std::uint8_t* data, std::size_t size)
{
    auto& h = harness();
    h.processor.setStateInformation (data, (int) size);
    h.processor.postTakeCommand (2);
    h.midi.clear();
    h.processor.processBlock (h.buffer, h.midi);

    juce::MemoryBlock saved;
    h.processor.getStateInformation (saved);
}

// The state a host would hand back holding this take and nothing else.
juce::MemoryBlock stateWithTake (const juce::MemoryBlock& blob)
{
    juce::XmlElement state (harness().processor.getParameterTree().state.getType().toString());
    state.createNewChildElement ("PERFORMANCE_TAKE")->setAttribute ("data", takeTextOf (blob));
    juce::MemoryBlock data;
    juce::AudioProcessor::copyXmlToBinary (state, data);
    return data;
}

constexpr bool isTakeRecord (const std::uint8_t* data, std::size_t size) { return size > 1 && data[0] % 4 == 3; }

void readRecord (std::uint8_t selector, const juce::MemoryBlock& input)
{
    switch (selector % 4)
    {
        case 0:
        {
            auto world = std::make_unique<SphereWorld>();
            testing::readWorldBlob (input, *world);
            decodeWorldBlob (encodeBase64 (input), *world, selector / 4 % 16);
            break;
        }
        case 1:
        {
            auto pose = std::make_unique<WavePose>();
            testing::readPoseBlob (input, *pose, 3 + selector / 4 % 60);
            break;
        }
        case 2:
        {
            juce::ValueTree tree ("WAVE_POSES");
            juce::ValueTree child ("WAVE_POSE");
            child.setProperty ("slot", selector / 4 % 3, nullptr)
                 .setProperty ("format", 62, nullptr)
                 .setProperty ("data", encodeBase64 (compressBlock (input)), nullptr);
            tree.appendChild (child, nullptr);
            auto slots = std::make_unique<WavePoseSlots>();
            readWavePoses (tree, *slots);
            break;
        }
        default:
        {
            juce::MemoryBlock blob;
            if (decompressBlock (input, maxTakeBlobBytes + 1, blob) && blob.getSize() <= maxTakeBlobBytes)
            {
                const auto state = stateWithTake (blob);
                loadStateAndReplay (static_cast<const std::uint8_t*> (state.getData()), state.getSize());
            }
            break;
        }
    }
}
} // namespace

#if KINETARA_LIBFUZZER
extern "C" std::size_t LLVMFuzzerMutate (std::uint8_t* data, std::size_t size, std::size_t maxSize);

// A take record is mutated as the reader sees it, then compressed again.
extern "C" std::size_t LLVMFuzzerCustomMutator (std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned int)
{
    juce::MemoryBlock blob;
    if (! isTakeRecord (data, size) || ! decompressBlock (juce::MemoryBlock (data + 1, size - 1), maxTakeBlobBytes + 1, blob))
        return LLVMFuzzerMutate (data, size, maxSize);

    const auto used = blob.getSize();
    blob.setSize (used + 256, true);
    blob.setSize (LLVMFuzzerMutate (static_cast<std::uint8_t*> (blob.getData()), used, blob.getSize()));
    const auto compressed = compressBlock (blob);
    if (compressed.getSize() + 1 > maxSize)
        return size;
    std::memcpy (data + 1, compressed.getData(), compressed.getSize());
    return compressed.getSize() + 1;
}
#endif

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size >= 4 && std::memcmp (data, "VC2!", 4) == 0)
        loadStateAndReplay (data, size);
    else if (size > 0)
        readRecord (data[0], juce::MemoryBlock (data + 1, size - 1));
    return 0;
}
