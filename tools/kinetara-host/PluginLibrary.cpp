#include "PluginLibrary.h"

namespace kinetara::host
{
namespace
{
// The library inside a bundle: Contents/<architecture>/ holds it.
juce::File moduleOf (const juce::File& bundle)
{
    if (! bundle.isDirectory())
        return bundle;
   #if JUCE_WINDOWS
    return bundle.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (bundle.getFileName());
   #else
    for (const auto& folder : bundle.getChildFile ("Contents").findChildFiles (juce::File::findDirectories, false))
        if (const auto library = folder.getChildFile (bundle.getFileNameWithoutExtension() + ".so"); library.existsAsFile())
            return library;
    return {};
   #endif
}
} // namespace

bool InProcessLibrary::open (const juce::File& bundle, juce::String& error)
{
    const auto module = moduleOf (bundle);
    if (! module.existsAsFile() || ! library.open (module.getFullPathName()))
    {
        error = "cannot open the plug-in's library in " + bundle.getFullPathName();
        return false;
    }
    const auto entry = reinterpret_cast<KinetaraInProcessHostEntry> (library.getFunction (KINETARA_IN_PROCESS_HOST_ENTRY));
    api = entry != nullptr ? entry() : nullptr;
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
