#pragma once

#include <juce_core/juce_core.h>

namespace kinetara
{
// The user's favourite experiments: one key per line ("Wave Tank/Double slit") in a small UTF-8
// file outside any project, shared by every instance. Each toggle reads the file again first, so
// a favourite another instance added meanwhile is kept; the add-or-remove choice follows this
// instance's own list. A file that exists but cannot be read as text is never written over: it
// may hold favourites this instance cannot see.
class Favourites
{
public:
    // An empty file: the user's own, "Talquen Audio/Kinetara/Favourites.txt" in the application
    // data folder.
    explicit Favourites (juce::File file = {});

    static juce::File defaultFile();

    // The keys from the file, blank lines left out. A missing file is no favourites; an unreadable
    // one is no favourites too, and `readFailed` until a later read succeeds.
    void reload();
    // Adds the key, or removes every line holding it when it is a favourite; on success the list
    // becomes what was written. Writes nothing while the file is unreadable; a folder that cannot
    // be made or a failed write keeps the list and sets `saveFailed` until a later toggle saves.
    void toggle (const juce::String& key);

    bool contains (const juce::String& key) const { return keyList.contains (key); }
    const juce::StringArray& keys() const noexcept { return keyList; }
    bool saveFailed() const noexcept { return failedSave; }
    bool readFailed() const noexcept { return failedRead; }
    const juce::File& file() const noexcept { return path; }

private:
    juce::File path;
    juce::StringArray keyList;
    bool failedSave = false;
    bool failedRead = false;
};
} // namespace kinetara
