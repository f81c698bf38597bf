// Runs the fuzz target once over each file in the folders or files given, as libFuzzer does with
// -runs=0, in builds without libFuzzer. A reader that crashes, or a sanitizer finding, fails the run.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

int main (int argc, char** argv)
{
    juce::Array<juce::File> inputs;
    for (int i = 1; i < argc; ++i)
    {
        const juce::File path (juce::File::getCurrentWorkingDirectory().getChildFile (argv[i]));
        if (path.isDirectory())
            inputs.addArray (path.findChildFiles (juce::File::findFiles, true));
        else
            inputs.add (path);
    }
    inputs.sort();

    if (inputs.isEmpty())
    {
        std::fputs ("usage: kinetara_state_fuzz_seeds FOLDER|FILE...: no seed found\n", stderr);
        return 2;
    }

    for (const auto& file : inputs)
    {
        juce::MemoryBlock data;
        if (! file.loadFileAsData (data))
        {
            std::fprintf (stderr, "cannot read %s\n", file.getFullPathName().toRawUTF8());
            return 1;
        }
        std::printf ("%s\n", file.getFileName().toRawUTF8());
        std::fflush (stdout);
        LLVMFuzzerTestOneInput (static_cast<const std::uint8_t*> (data.getData()), data.getSize());
    }
    std::printf ("ran %d seeds\n", inputs.size());
    return 0;
}
