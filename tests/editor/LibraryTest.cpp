/*
 * Tests the library of experiments: the catalogue it is built from, the search with its filters,
 * opening an entry, the footers and the stored favourites. The fixture shows a library on a
 * scratch favourites file and records the names passed to `onOpen`. Tests set the controls without
 * notification and then refilter through `updateMatches`, so results can be read at once without a
 * message loop.
 */
#include "views/Library.h"

#include "rooms/Laboratory.h"

#include <gtest/gtest.h>

namespace kinetara
{
namespace
{
    // The predicate says which rooms are built; accepting each one gives the full catalogue.
    std::vector<Library::Entry> everyRoom() { return Library::buildCatalogue ([] (int) { return true; }); }

    // Member order matters: JUCE is initialised first and destroyed last, and the favourites file
    // has to exist as a path before the library is constructed with it.
    class LibraryTest : public ::testing::Test
    {
    protected:
        juce::ScopedJuceInitialiser_GUI gui;
        juce::TemporaryFile scratch;
        // The temporary path serves as a folder, with the favourites file inside it. That lets a
        // later test make saving fail by putting a plain file in the folder's place.
        juce::File favouritesFile = scratch.getFile().getChildFile ("Favourites.txt");
        Library library { favouritesFile, everyRoom() };
        std::vector<juce::String> opened;

        LibraryTest()
        {
            library.setBounds (0, 0, 1184, 740);
            library.onOpen = [this] (const Library::Entry& e) { opened.push_back (e.name); };
            library.show (0);
        }
        // Deletes recursively because the scratch path may have become a folder with a file in it.
        ~LibraryTest() override { scratch.getFile().deleteRecursively(); }

        // Finds a direct child by exact name and type, so "Favourite", the button for one entry,
        // is not confused with "Favourites", the filter.
        template <class Type>
        Type& child (const juce::String& name)
        {
            for (auto* c : library.getChildren())
                if (c->getName() == name)
                    if (auto* typed = dynamic_cast<Type*> (c))
                        return *typed;
            ADD_FAILURE() << name;
            // A reference has to be returned, so a missing child ends the test by an exception
            // after the failure has named it.
            throw std::runtime_error ("no child");
        }

        std::vector<juce::String> names()
        {
            std::vector<juce::String> out;
            // Matches are indexes into `entries()`, not entries, and their order is the order of
            // the list.
            for (const int i : library.matchingEntries())
                out.push_back (library.entries()[(size_t) i].name);
            return out;
        }

        void search (const juce::String& words, int filterId = 1)
        {
            // No notification here or from the text box, so the call below is the one refilter and
            // sees both new values.
            child<juce::ComboBox> ("Laboratory filter").setSelectedId (filterId, juce::dontSendNotification);
            // The box tells of a change asynchronously; the test refilters at once.
            child<juce::TextEditor> ("Find experiment").setText (words, false);
            library.updateMatches();
        }
    };
} // namespace

TEST (LibraryCatalogue, HoldsEveryExperimentInOrderAndOnlyTheBuiltRooms)
{
    const auto all = everyRoom();
    // 16 Particle Lab scenes, 6 Wave Tank scenes, 3 Sound Waves pages, 5 demonstrations and 47
    // experiments. Rooms start at entry 30, and room 2 takes four entries, 32 to 35, so room 43 is
    // entry 30 + 43 + 3 = 76.
    ASSERT_EQ (all.size(), 77u);
    EXPECT_EQ (all[0].name, "Free Fall");
    EXPECT_EQ (all[16].name, "Open tank");
    EXPECT_EQ (all[22].favouriteKey(), "Sound Waves/Oscilloscope");
    EXPECT_EQ (all[25].subItem, 0);   // Single sine, the first demonstration
    EXPECT_EQ (all[30].name, "Optics");
    EXPECT_EQ (all[32].favouriteKey(), "Experiments/Pendulum keys");
    EXPECT_EQ (all[38].name, "RLC Circuit");
    EXPECT_EQ (all[76].name, "Soliton Canal");
    EXPECT_EQ (all[76].index, 43);
    EXPECT_TRUE (all[0].searchText.startsWith ("particle lab free fall  a body accelerates"));

    const auto some = Library::buildCatalogue ([] (int room) { return room != 2 && room != 10; });
    // Room 2 takes its four mechanisms with it and room 10 one entry: 77 - 5 = 72.
    EXPECT_EQ (some.size(), 72u);
    for (const auto& e : some)
        EXPECT_FALSE (e.laboratory == 3 && (e.index == 2 || e.index == 10)) << e.name;

    const auto built = Library::buildCatalogue ([] (int room) { return roomRow (room).built; });
    for (const auto& e : built)
        EXPECT_TRUE (e.laboratory != 3 || roomRow (e.index).built) << e.name;
}

TEST_F (LibraryTest, WordsFiltersAndFavouritesChooseTheEntries)
{
    struct Case
    {
        const char* words;
        int filterId;
        std::vector<juce::String> expected;
    };
    // Case and word order do not matter, and an entry must contain each word. Blanks set no
    // condition, so "  " with filter 4 lists the whole laboratory. Filter 1 takes in all
    // laboratories, while filter 2 excludes the three "plate" entries. The lists are compared in
    // catalogue order.
    const Case cases[] {
        { "DOUBLE SLIT", 1, { "Double slit" } },
        { "slit double", 1, { "Double slit" } },
        { "plate", 1, { "Chladni plate", "Millikan Oil Drop", "Josephson Junction" } },
        { "demo", 1, { "Oscilloscope", "Single sine", "Slow beats", "Phase cancellation", "Harmonic stack", "Pulse and triangle" } },
        { "mechanics", 1, { "Pendulum keys", "Archimedes trammel", "Double pendulum harp", "Coupled pendulums" } },
        { "plate", 2, {} },
        { "  ", 4, { "Oscilloscope", "Waveguide", "Waveguide effects", "Single sine", "Slow beats", "Phase cancellation",
                     "Harmonic stack", "Pulse and triangle" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.words);
        search (c.words, c.filterId);
        EXPECT_EQ (names(), c.expected);
    }
    search ("", 5);
    // The 43 other rooms and the 4 mechanisms of room 2.
    EXPECT_EQ (library.matchingEntries().size(), 47);
}

TEST_F (LibraryTest, NoMatchDisablesOpeningAndReturnOpensTheFirstMatch)
{
    search ("xylophone");
    EXPECT_EQ (library.selectedEntry(), nullptr);
    EXPECT_FALSE (child<juce::TextButton> ("Open").isEnabled());
    EXPECT_FALSE (child<juce::TextButton> ("Favourite").isEnabled());

    auto& box = child<juce::TextEditor> ("Find experiment");
    box.setText ("canal", false);   // not refiltered yet: Return does it
    // The handler has to refilter before it opens; the list still holds the empty result for
    // "xylophone" at this point.
    box.onReturnKey();
    EXPECT_EQ (opened, (std::vector<juce::String> { "Soliton Canal" }));
    EXPECT_FALSE (library.isVisible());
}

TEST_F (LibraryTest, FootersFollowTheEntry)
{
    const std::pair<const char*, const char*> cases[] {
        { "oscilloscope", "Press Enter to open or Esc to close." },
        { "single sine", "Opening replaces the oscillator layers." },
        { "free fall", "Opening loads this scene's starting settings." },
        { "soliton", "Press Enter to open or Esc to close." },
    };
    for (const auto& [words, footer] : cases)
    {
        search (words);
        // ASSERT and not EXPECT, because the next line dereferences the entry.
        ASSERT_NE (library.selectedEntry(), nullptr) << words;
        EXPECT_EQ (library.footerFor (*library.selectedEntry()), footer) << words;
    }
}

TEST_F (LibraryTest, AFavouriteIsStoredShownAndFiltered)
{
    search ("double slit");
    child<juce::TextButton> ("Favourite").onClick();
    // The file holds the entry's key, laboratory and name, not its index, so the stored choice
    // does not depend on the catalogue's order.
    EXPECT_EQ (favouritesFile.loadFileAsString(), "Wave Tank/Double slit");
    EXPECT_TRUE (child<juce::TextButton> ("Favourite").getToggleState());

    search ("");
    auto& onlyFavourites = child<juce::TextButton> ("Favourites");
    onlyFavourites.setToggleState (true, juce::dontSendNotification);
    // The toggle was set without notification, so the list has to be refiltered by hand.
    library.updateMatches();
    EXPECT_EQ (names(), (std::vector<juce::String> { "Double slit" }));

    // Removing it while only favourites show empties the list.
    child<juce::TextButton> ("Favourite").onClick();
    // No `updateMatches` call comes before this, so the button's own handler must refresh the
    // list.
    EXPECT_TRUE (names().empty());
    EXPECT_EQ (favouritesFile.loadFileAsString(), "");

    // A file that cannot be saved: the footer says so, the favourites stay.
    onlyFavourites.setToggleState (false, juce::dontSendNotification);
    favouritesFile.deleteFile();
    // The folder has to go before a plain file can take its name; after that no file can be
    // created beneath that path.
    favouritesFile.getParentDirectory().deleteRecursively();
    favouritesFile.getParentDirectory().replaceWithText ("not a folder");
    search ("orbit");
    child<juce::TextButton> ("Favourite").onClick();
    EXPECT_EQ (library.footerFor (*library.selectedEntry()), "Could not save your favourites.");
    // The entry must not look like a favourite when it could not be stored.
    EXPECT_FALSE (child<juce::TextButton> ("Favourite").getToggleState());
    favouritesFile.getParentDirectory().deleteFile();
}

TEST_F (LibraryTest, TheAboutCardShowsOnlyClose)
{
    library.show (1);
    // Counts direct children that are visible, so a search control left on the card would raise
    // the number above 1.
    int visible = 0;
    for (auto* c : library.getChildren())
        visible += c->isVisible() ? 1 : 0;
    EXPECT_EQ (visible, 1);
    EXPECT_TRUE (child<juce::TextButton> ("Close").isVisible());
    // Opening must do nothing while the card is up, though the search view shown earlier by the
    // fixture may have left an entry selected.
    library.openSelected();
    EXPECT_TRUE (opened.empty());
}
} // namespace kinetara
