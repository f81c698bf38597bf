// libFuzzer entry point over every state reader: the first byte picks the reader, the rest is its input.
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I source -I tests ... StateFuzzTarget.cpp
#include "state/LabProject.h"
#include "state/StateFixtures.h"
#include "state/WavePoseState.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace kinetara;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;

    const juce::MemoryBlock input (data + 1, size - 1);

    switch (data[0] % 4)
    {
        case 0:
        {
            auto world = std::make_unique<SphereWorld>();
            testing::readWorldBlob (input, *world);
            decodeWorldBlob (encodeBase64 (input), *world, data[0] / 4 % 16);
            break;
        }
        case 1:
        {
            auto pose = std::make_unique<WavePose>();
            testing::readPoseBlob (input, *pose, 3 + data[0] / 4 % 60);
            break;
        }
        case 2:
        {
            juce::ValueTree tree ("WAVE_POSES");
            juce::ValueTree child ("WAVE_POSE");
            child.setProperty ("slot", data[0] / 4 % 3, nullptr)
                 .setProperty ("format", 62, nullptr)
                 .setProperty ("data", encodeBase64 (compressBlock (input)), nullptr);
            tree.appendChild (child, nullptr);
            auto slots = std::make_unique<WavePoseSlots>();
            readWavePoses (tree, *slots);
            break;
        }
        default:
        {
            // The framework's XML parser can spin forever on text that is not UTF-8 or that holds a processing
            // instruction inside an element (for example <T n=""><??>>); only the tree is ours to test.
            if (! juce::CharPointer_UTF8::isValidString (static_cast<const char*> (input.getData()), (int) input.getSize())
                || input.toString().contains ("<?"))
                return 0;

            const auto tree = juce::ValueTree::fromXml (input.toString());
            const auto project = std::make_unique<LabProject> (readLabProject (tree, data[0] / 4 % 16));
            break;
        }
    }
    return 0;
}
