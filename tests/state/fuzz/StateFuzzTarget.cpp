// libFuzzer entry point over every state reader: the first byte picks the reader, the rest is its input.
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I source -I tests ... StateFuzzTarget.cpp
#include "state/LabProject.h"
#include "state/StateFixtures.h"
#include "state/StateXml.h"
#include "state/TakeFixtures.h"
#include "state/WavePoseState.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace kinetara;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // An empty input has no selector byte, and size - 1 below would wrap around; a single byte
    // leaves an empty block.
    if (size == 0)
        return 0;

    const juce::MemoryBlock input (data + 1, size - 1);

    // The same byte also supplies small arguments: 7 picks case 2 and, through 7 / 4 % 3, slot 1.
    switch (data[0] % 5)
    {
        case 0:
        {
            auto world = std::make_unique<SphereWorld>();
            testing::readWorldBlob (input, *world);
            // Decodes into the same world object the raw read was given, not a fresh one.
            decodeWorldBlob (encodeBase64 (input), *world, data[0] / 4 % 16);
            break;
        }
        case 1:
        {
            auto pose = std::make_unique<WavePose>();
            // The last argument runs from 3 to 62: byte 1 gives 3, byte 236 gives 3 + 59.
            testing::readPoseBlob (input, *pose, 3 + data[0] / 4 % 60);
            break;
        }
        case 2:
        {
            juce::ValueTree tree ("WAVE_POSES");
            juce::ValueTree child ("WAVE_POSE");
            // The input is compressed and encoded here, so that arbitrary bytes become the payload
            // inside well-formed outer layers, which random text would seldom form.
            child.setProperty ("slot", data[0] / 4 % 3, nullptr)
                 .setProperty ("format", 62, nullptr)
                 .setProperty ("data", encodeBase64 (compressBlock (input)), nullptr);
            tree.appendChild (child, nullptr);
            auto slots = std::make_unique<WavePoseSlots>();
            readWavePoses (tree, *slots);
            break;
        }
        case 3:
        {
            // A "PERFORMANCE_TAKE": the blob itself, and the blob inside stored text.
            const auto parameters = testing::smallParameterSet();
            readTakeBlob (input, parameters);
            if (juce::MemoryBlock blob; takeBlobOf (input.toString(), blob))
                readTakeBlob (blob, parameters);
            break;
        }
        default:
        {
            // Host data reaches the tree readers only through the guarded XML reader.
            juce::MemoryBlock container;
            juce::MemoryOutputStream out (container, false);
            out.writeInt (0x21324356);
            // Counts the closing zero byte too: 10 input bytes write 11 here and make a 19-byte
            // container.
            out.writeInt ((int) input.getSize() + 1);
            out.write (input.getData(), input.getSize());
            out.writeByte (0);
            // Flushing trims the block to the bytes written; before that its size may include
            // spare capacity.
            out.flush();

            if (const auto xml = readStateXml (container.getData(), (int) container.getSize()))
            {
                const auto tree = juce::ValueTree::fromXml (*xml);
                // A missing child comes back as an invalid tree, so both readers also run on trees
                // without content.
                const auto project = std::make_unique<LabProject> (readLabProject (tree.getChildWithName ("LAB_PROJECT"), data[0] / 4 % 16));
                auto slots = std::make_unique<WavePoseSlots>();
                readWavePoses (tree.getChildWithName ("WAVE_POSES"), *slots);
            }
            break;
        }
    }
    return 0;
}
