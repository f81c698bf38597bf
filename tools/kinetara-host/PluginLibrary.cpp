/*
 * Finds the library inside a plug-in bundle, checks the file's headers and tables against its
 * length and this machine, and only then loads it and asks its exported entry for the in-process
 * function table. InProcessLibrary::open runs these steps in that order and stops at the first
 * that fails, with the reason in error. The checks read the file as plain bytes, before the loader
 * touches it.
 */
#include "PluginLibrary.h"

#include <cstring>

namespace kinetara::host
{
namespace
{
// Builds the value from the lowest byte up, so the machine's byte order and alignment do not
// matter: 4d 5a gives 0x5a4d. There is no bounds check; the caller must know that at + sizeof (T)
// lies inside the block.
template <typename T>
T little (const juce::MemoryBlock& bytes, juce::int64 at)
{
    T value = 0;
    for (size_t i = 0; i < sizeof (T); ++i)
        value = (T) (value | (T) ((T) static_cast<const juce::uint8*> (bytes.getData())[(size_t) at + i] << (8 * i)));
    return value;
}

// Whether [offset, offset + count * size) lies inside a file of `length` bytes.
bool inside (juce::uint64 offset, juce::uint64 count, juce::uint64 size, juce::uint64 length)
{
    // Dividing avoids count * size, which could wrap, and the first test keeps the subtraction
    // from going below zero. With offset 100, count 3 and size 40, a length of 220 leaves 120 / 40
    // = 3 and passes; 219 leaves 2 and fails.
    return offset <= length && (size == 0 || count <= (length - offset) / size);
}

juce::MemoryBlock headOf (const juce::File& file, size_t bytes)
{
    juce::MemoryBlock head;
    juce::FileInputStream in (file);
    if (in.openedOk())
        in.readIntoMemoryBlock (head, (juce::pointer_sized_int) bytes);
    return head;
}
} // namespace

juce::File moduleOf (const juce::File& bundle)
{
    if (! bundle.isDirectory())
        return bundle;
   #if JUCE_WINDOWS
    return bundle.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (bundle.getFileName());
   #else
    // The first folder that holds a .so named after the bundle is taken, whatever architecture it
    // names. Without one, the empty File makes moduleProblem report a missing library.
    for (const auto& folder : bundle.getChildFile ("Contents").findChildFiles (juce::File::findDirectories, false))
        if (const auto library = folder.getChildFile (bundle.getFileNameWithoutExtension() + ".so"); library.existsAsFile())
            return library;
    return {};
   #endif
}

juce::String moduleProblem (const juce::File& module)
{
    // Mapped by the loader, a library cut short faults when its missing pages are touched; its
    // tables must lie inside the file before it is opened.
    if (! module.existsAsFile())
        return "there is no library in its Contents folder";
    const auto length = (juce::uint64) module.getSize();
    const auto name = module.getFullPathName() + " ";
   #if JUCE_WINDOWS
    const auto head = headOf (module, 4096);
    if (head.getSize() < 64 || little<juce::uint16> (head, 0) != 0x5a4d)
        return name + "is not a Windows library (PE file)";
    const auto pe = little<juce::uint32> (head, 0x3c);
    if ((juce::uint64) pe + 24 > head.getSize() || little<juce::uint32> (head, pe) != 0x4550)
        return name + "is not a complete PE file";
    if (little<juce::uint16> (head, pe + 4) != 0x8664)
        return name + "is a PE file for another machine than x86-64";
    const auto sections = little<juce::uint16> (head, pe + 6);
    // The section table follows the optional header, whose size stands at pe + 20: with pe 128 and
    // a size of 240 it starts at 392.
    const auto table = (juce::uint64) pe + 24 + little<juce::uint16> (head, pe + 20);
    if (! inside (table, sections, 40, head.getSize()))
        return name + "is cut short: its section table lies past its end";
    for (juce::uint16 i = 0; i < sections; ++i)
    {
        const auto at = (juce::int64) (table + 40u * i);
        if (! inside (little<juce::uint32> (head, at + 20), 1, little<juce::uint32> (head, at + 16), length))
            return name + "is cut short: its sections lie past its end (" + juce::String ((juce::int64) length) + " bytes)";
    }
   #else
    const auto head = headOf (module, 64);
    // The literal is split because E is a hex digit and would otherwise join the \x7f escape.
    if (head.getSize() < 64 || std::memcmp (head.getData(), "\x7f" "ELF", 4) != 0)
        return name + "is not an ELF library";
    constexpr juce::uint16 machine =
       #if defined(__x86_64__)
        62;
       #elif defined(__aarch64__)
        183;
       #else
        0;
       #endif
    // The 64-bit class and little-endian order come first, as the offsets below are read in that
    // layout. A machine of 0 (a processor not listed above) skips only the machine comparison.
    if (head[4] != 2 || head[5] != 1 || (machine != 0 && little<juce::uint16> (head, 18) != machine))
        return name + "is an ELF file for another machine";
    const auto programs = little<juce::uint64> (head, 32), sectionsAt = little<juce::uint64> (head, 40);
    const auto programSize = little<juce::uint16> (head, 54), programCount = little<juce::uint16> (head, 56);
    const auto sectionSize = little<juce::uint16> (head, 58), sectionCount = little<juce::uint16> (head, 60);
    if (! inside (programs, programCount, programSize, length) || ! inside (sectionsAt, sectionCount, sectionSize, length))
        return name + "is cut short: its program or section header table lies past its end ("
               + juce::String ((juce::int64) length) + " bytes)";
    // Each loaded segment's bytes are in the file too.
    juce::FileInputStream in (module);
    juce::MemoryBlock entries;
    if (! in.openedOk() || ! in.setPosition ((juce::int64) programs)
        || in.readIntoMemoryBlock (entries, (juce::pointer_sized_int) programCount * programSize) != (size_t) programCount * programSize)
        return name + "cannot be read";
    for (juce::uint16 i = 0; i < programCount; ++i)
    {
        const auto at = (juce::int64) i * programSize;
        // Type 1 is a loaded segment. Its size in the file (at 32) counts, not its size in memory,
        // which may be larger for zero-filled data. Entries under 56 bytes are too short for these
        // reads.
        if (programSize >= 56 && little<juce::uint32> (entries, at) == 1
            && ! inside (little<juce::uint64> (entries, at + 8), 1, little<juce::uint64> (entries, at + 32), length))
            return name + "is cut short: a loaded segment lies past its end (" + juce::String ((juce::int64) length) + " bytes)";
    }
   #endif
    return {};
}

bool InProcessLibrary::open (const juce::File& bundle, juce::String& error)
{
    const auto module = moduleOf (bundle);
    if (const auto problem = moduleProblem (module); problem.isNotEmpty())
    {
        error = "the plug-in bundle " + bundle.getFullPathName() + ": " + problem;
        return false;
    }
    if (! library.open (module.getFullPathName()))
    {
        error = "cannot open the plug-in's library in " + bundle.getFullPathName();
        return false;
    }
    const auto entry = reinterpret_cast<KinetaraInProcessHostEntry> (library.getFunction (KINETARA_IN_PROCESS_HOST_ENTRY));
    api = entry != nullptr ? entry() : nullptr;
    // The version is compared before the rest of the table is used, since another version may lay
    // it out differently; on a mismatch api returns to null.
    if (api == nullptr || api->version != kinetaraInProcessHostVersion)
    {
        error = module.getFullPathName() + " has no in-process entry of version " + juce::String (kinetaraInProcessHostVersion)
                + " (" KINETARA_IN_PROCESS_HOST_ENTRY "); this command needs a plug-in built with it";
        api = nullptr;
        return false;
    }
    return true;
}
} // namespace kinetara::host
