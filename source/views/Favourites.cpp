/*
 * Keeps a list of favourite keys in step with a text file. Both reload and toggle read through
 * readLines, which tells a missing file (an empty list) from one it cannot take as text (no
 * value); that difference becomes failedRead. Toggle edits the freshly read lines, writes them
 * back whole and takes them over as keyList only once the write has succeeded, so a failed save
 * leaves the list as it was.
 */
#include "views/Favourites.h"

#include <filesystem>
#include <optional>

namespace kinetara
{
namespace
{
    bool isRegularFile (const juce::File& file)
    {
        // The overload taking an error_code answers false for a missing or unreachable path
        // instead of throwing.
        std::error_code error;
#if JUCE_WINDOWS
        const std::filesystem::path native (file.getFullPathName().toWideCharPointer());
#else
        const std::filesystem::path native (file.getFullPathName().toStdString());
#endif
        return std::filesystem::is_regular_file (native, error);
    }

    // Every line of the file, blank ones kept, split at LF, CR LF or CR; nothing for a file that
    // exists but is not plain UTF-8 text.
    std::optional<juce::StringArray> readLines (const juce::File& file)
    {
        juce::StringArray lines;
        if (! file.exists())
            return lines;
        juce::MemoryBlock data;
        // The type is tested before loading, so a folder or a pipe is refused without being read.
        if (! isRegularFile (file) || ! file.loadFileAsData (data))
            return std::nullopt;

        auto* bytes = static_cast<const char*> (data.getData());
        auto size = data.getSize();
        if (size >= 3 && (juce::uint8) bytes[0] == 0xef && (juce::uint8) bytes[1] == 0xbb && (juce::uint8) bytes[2] == 0xbf)
        {
            bytes += 3;
            size -= 3;
        }
        // A zero byte is valid UTF-8 but ends a juce::String early, so the lines after it would be
        // lost at the next save.
        for (size_t i = 0; i < size; ++i)
            if (bytes[i] == 0)
                return std::nullopt;
        if (! juce::CharPointer_UTF8::isValidString (bytes, (int) size))
            return std::nullopt;
        if (size == 0)
            return lines;

        const auto text = juce::String::fromUTF8 (bytes, (int) size);
        int start = 0;
        // Runs one step past the last character so that the text after the final break is added
        // too. With "a\r\nb" it adds "a" at 1, skips the LF, starts again at 3 and adds "b" at 4.
        for (int i = 0; i <= text.length(); ++i)
        {
            if (i < text.length() && text[i] != '\r' && text[i] != '\n')
                continue;
            lines.add (text.substring (start, i));
            if (i < text.length() && text[i] == '\r' && i + 1 < text.length() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        return lines;
    }

    juce::StringArray withoutBlanks (juce::StringArray lines)
    {
        // Backwards, so that a removal does not shift the lines still to be looked at.
        for (int i = lines.size(); --i >= 0;)
            if (lines[i].trim().isEmpty())
                lines.remove (i);
        return lines;
    }

    // Through a temporary file in the same folder, moved over the target only once it is whole.
    bool writeWhole (const juce::File& file, const juce::String& text)
    {
        const juce::TemporaryFile temporary (file);
        {
            // The inner scope closes the stream before the move, since an open handle can block
            // the replacement on Windows.
            juce::FileOutputStream out (temporary.getFile());
            if (! out.openedOk())
                return false;
            out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
            out.flush();
            if (out.getStatus().failed())
                return false;
        }
        return temporary.overwriteTargetFileWithTemporary();
    }
} // namespace

Favourites::Favourites (juce::File file) : path (file == juce::File() ? defaultFile() : std::move (file)) {}

juce::File Favourites::defaultFile()
{
    auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
#if JUCE_LINUX || JUCE_BSD
    // JUCE looks for the configuration folder in the user-dirs file only; the variable comes first.
    if (const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}); juce::File::isAbsolutePath (configHome))
        folder = juce::File (configHome);
#endif
    return folder.getChildFile ("Talquen Audio/Kinetara/Favourites.txt");
}

void Favourites::reload()
{
    const auto lines = readLines (path);
    failedRead = ! lines.has_value();
    keyList = lines ? withoutBlanks (*lines) : juce::StringArray();
}

void Favourites::toggle (const juce::String& key)
{
    auto lines = readLines (path);
    failedRead = ! lines.has_value();
    if (failedRead)
        return;

    if (keyList.contains (key))
        lines->removeString (key);
    else if (! lines->contains (key))
        lines->add (key);

    // The || stops at the first failure: without a folder no write is tried. Blank lines are
    // written back as read and left out of keyList only.
    failedSave = ! path.getParentDirectory().createDirectory().wasOk() || ! writeWhole (path, lines->joinIntoString ("\r\n"));
    if (! failedSave)
        keyList = withoutBlanks (*lines);
}
} // namespace kinetara
