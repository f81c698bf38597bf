/*
 * Checks how Favourites reads, edits and saves its key file by comparing the raw bytes on disk
 * with the keys it reports. The fixture gives a test its own account folder; a test seeds the file
 * through write(), calls reload() and then toggle(), and looks at the bytes, the keys and the two
 * failure flags. The last test stands apart: it uses no fixture and compares paths without writing
 * a file.
 */
#include "views/Favourites.h"

#include <gtest/gtest.h>

namespace kinetara
{
namespace
{
    class FavouritesTest : public ::testing::Test
    {
    protected:
        // Order matters here: account takes its path from scratch, and file from account. The
        // constructor makes the account folder but not the two below it, so a first save has to
        // create them.
        juce::TemporaryFile scratch;
        juce::File account = scratch.getFile();
        juce::File file = account.getChildFile ("Talquen Audio/Kinetara/Favourites.txt");

        FavouritesTest() { account.createDirectory(); }
        ~FavouritesTest() override { account.deleteRecursively(); }

        void write (const std::string& bytes)
        {
            file.getParentDirectory().createDirectory();
            file.replaceWithData (bytes.data(), bytes.size());
        }

        // A missing file and an empty one both give an empty string; filesInFolder() tells them
        // apart.
        std::string bytes() const
        {
            juce::MemoryBlock data;
            file.loadFileAsData (data);
            return data.isEmpty() ? std::string() : std::string (static_cast<const char*> (data.getData()), data.getSize());
        }

        // Only the favourites file: no temporary left beside it.
        int filesInFolder() const { return file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories); }
    };

    juce::StringArray keys (std::initializer_list<const char*> list)
    {
        juce::StringArray a;
        for (const auto* k : list)
            a.add (k);
        return a;
    }
} // namespace

TEST_F (FavouritesTest, TogglesWriteTheKeysWithCrLfBetweenThemAndNoneAfter)
{
    struct Case
    {
        const char* what;
        std::string before;                 // "-" : no file at all
        std::vector<const char*> toggles;
        std::string after;
        juce::StringArray shown;
    };
    // Blank lines stay in the file but are left out of keys(). "A\rB\r" ends in a break, so it
    // splits into A, B and an empty line, and adding C gives "A\r\nB\r\n\r\nC". The byte-order
    // mark has a literal of its own because an A straight after \xbf would be read as one more hex
    // digit.
    const Case cases[] {
        { "a new account", "-", { "Wave Tank/Double slit" }, "Wave Tank/Double slit", keys ({ "Wave Tank/Double slit" }) },
        { "two keys", "-", { "Particle Lab/Orbit", "Experiments/Pendulum keys" }, "Particle Lab/Orbit\r\nExperiments/Pendulum keys",
          keys ({ "Particle Lab/Orbit", "Experiments/Pendulum keys" }) },
        { "toggled twice", "-", { "Particle Lab/Orbit", "Particle Lab/Orbit" }, "", keys ({}) },
        { "blank lines by hand", "A\n\n  \nB", { "C" }, "A\r\n\r\n  \r\nB\r\nC", keys ({ "A", "B", "C" }) },
        { "another letter case", "Wave Tank/Double slit", { "wave tank/double slit" }, "Wave Tank/Double slit\r\nwave tank/double slit",
          keys ({ "Wave Tank/Double slit", "wave tank/double slit" }) },
        { "a byte-order mark", "\xef\xbb\xbf" "A\r\nB", { "B" }, "A", keys ({ "A" }) },
        { "lone carriage returns", "A\rB\r", { "C" }, "A\r\nB\r\n\r\nC", keys ({ "A", "B", "C" }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The rows share one fixture; without this a "-" row would find the file of the row
        // before.
        file.getParentDirectory().deleteRecursively();
        if (c.before != "-")
            write (c.before);
        Favourites favourites (file);
        favourites.reload();
        for (const auto* key : c.toggles)
            favourites.toggle (key);
        EXPECT_EQ (bytes(), c.after);
        EXPECT_EQ (favourites.keys(), c.shown);
        EXPECT_FALSE (favourites.saveFailed());
        EXPECT_EQ (filesInFolder(), 1);
    }
}

TEST_F (FavouritesTest, AKeyAnotherInstanceRemovedStaysRemoved)
{
    write ("A\r\nB");
    Favourites favourites (file);
    favourites.reload();
    // Changes the file behind the instance, which still shows A and B. Toggling A therefore means
    // removing it, though it is already gone from disk; going by the file alone would add it back
    // and give "B\r\nA".
    write ("B");
    favourites.toggle ("A");
    EXPECT_EQ (bytes(), "B");
    EXPECT_EQ (favourites.keys(), keys ({ "B" }));
}

// A file that is there but is not plain text may hold favourites: nothing is written over it, and
// the browser says it could not read them.
TEST_F (FavouritesTest, AnUnreadableFileIsLeftByteForByte)
{
    // In the first text \xc3 opens a two-byte UTF-8 sequence that \x28 cannot continue. The second
    // needs its length given, or the string would end at the embedded zero: 18 + 2 + 3 bytes, and
    // the literal's own terminator makes 24.
    const std::string cases[] { "Particle Lab/Orbit\r\nbad \xc3\x28 byte", std::string ("Particle Lab/Orbit\r\nA\0B", 24) };
    for (const auto& before : cases)
    {
        write (before);
        Favourites favourites (file);
        favourites.reload();
        EXPECT_TRUE (favourites.readFailed());
        EXPECT_TRUE (favourites.keys().isEmpty());
        favourites.toggle ("Particle Lab/Orbit");
        EXPECT_EQ (bytes(), before);
        EXPECT_TRUE (favourites.readFailed());
        EXPECT_EQ (filesInFolder(), 1);
    }

    // A folder at the file's own path must also count as unreadable, and must stay empty.
    file.deleteFile();
    file.createDirectory();
    Favourites folder (file);
    folder.reload();
    EXPECT_TRUE (folder.readFailed());
    folder.toggle ("Particle Lab/Orbit");
    EXPECT_TRUE (file.isDirectory());
    EXPECT_EQ (file.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (FavouritesTest, AFolderThatCannotBeMadeKeepsTheFavouritesShown)
{
    // A plain file where the maker's folder should be: no folder can be made below it.
    account.getChildFile ("Talquen Audio").replaceWithText ("not a folder");
    Favourites favourites (file);
    favourites.reload();
    EXPECT_FALSE (favourites.readFailed());
    favourites.toggle ("Particle Lab/Orbit");
    EXPECT_TRUE (favourites.saveFailed());
    EXPECT_TRUE (favourites.keys().isEmpty());
    EXPECT_FALSE (file.exists());

    // With the obstacle gone, the same toggle on the same instance adds the key. Had the failed
    // one been kept in memory, this would remove it instead.
    account.getChildFile ("Talquen Audio").deleteFile();
    favourites.toggle ("Particle Lab/Orbit");
    EXPECT_FALSE (favourites.saveFailed());
    EXPECT_EQ (bytes(), "Particle Lab/Orbit");
}

TEST (Favourites, TheDefaultFileIsTheUsersOwn)
{
    const auto file = Favourites::defaultFile();
    EXPECT_TRUE (file.getFullPathName().endsWith ("Talquen Audio" + juce::String (juce::File::getSeparatorString()) + "Kinetara"
                                                  + juce::File::getSeparatorString() + "Favourites.txt"));
    EXPECT_EQ (Favourites().file(), file);
#if JUCE_LINUX
    // The variable belongs to the whole process, so it is put back below. The checks in between
    // are EXPECTs, which do not leave the test early and skip that.
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    setenv ("XDG_CONFIG_HOME", "/tmp/kinetara-config", 1);
    EXPECT_EQ (Favourites::defaultFile().getFullPathName(), "/tmp/kinetara-config/Talquen Audio/Kinetara/Favourites.txt");
    setenv ("XDG_CONFIG_HOME", "relative/is/ignored", 1);
    EXPECT_EQ (Favourites::defaultFile().getFullPathName(),
               juce::File ("~/.config/Talquen Audio/Kinetara/Favourites.txt").getFullPathName());
    if (configHome.isEmpty())
        unsetenv ("XDG_CONFIG_HOME");
    else
        setenv ("XDG_CONFIG_HOME", configHome.toRawUTF8(), 1);
#endif
}
} // namespace kinetara
