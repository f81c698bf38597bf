#pragma once

#include "views/Favourites.h"
#include "views/GuideTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace kinetara
{
// The overlay that finds any experiment by laboratory, words and favourites and opens it, with a
// small about card as its second page. What opening does is the editor's handler's business.
class Library : public juce::Component,
                private juce::ListBoxModel,
                private juce::KeyListener
{
public:
    struct Entry
    {
        std::int32_t laboratory = 0;   // 0 Particle Lab, 1 Wave Tank, 2 Sound Waves, 3 Experiments
        std::int32_t index = 0;        // scene, tank scene, Sound Waves view or room
        std::int32_t subItem = 0;      // demonstration or mechanism; -1 for the three Sound Waves views
        juce::String name;
        juce::String searchText;       // laboratory, name, keyword and the guide, in lower case
        const GuideText* guide = nullptr;

        juce::String favouriteKey() const;
    };

    static const char* laboratoryName (int laboratory) noexcept;
    // Every experiment in the browser's order; a room is listed only once `roomBuilt` says so.
    static std::vector<Entry> buildCatalogue (const std::function<bool (int room)>& roomBuilt);

    // An empty path: the user's own favourites file. The catalogue is that of the built rooms.
    explicit Library (const juce::File& favouritesPath);
    Library (const juce::File& favouritesPath, std::vector<Entry> entries);
    ~Library() override;

    std::function<void (const Entry&)> onOpen;

    // 0 the browser, 1 the about card.
    void show (int page);
    void updateMatches();
    void toggleFavourite();
    void openSelected();

    int shownPage() const noexcept { return page; }
    const std::vector<Entry>& entries() const noexcept { return catalogue; }
    const juce::Array<int>& matchingEntries() const noexcept { return matches; }
    const Entry* selectedEntry() const;
    const Favourites& favouriteKeys() const noexcept { return favourites; }
    // The details panel's last line for the entry.
    juce::String footerFor (const Entry& entry) const;

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

private:
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void returnKeyPressed (int lastRowSelected) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    void hideOverlay();
    void paintCardTexts (juce::Graphics& g) const;
    void paintDetails (juce::Graphics& g, juce::Rectangle<int> area) const;

    // The card's texts sit still while the editor below moves, so they are kept as a picture drawn
    // again only after cardChanged() or at another size or pixel scale.
    void cardChanged();

    juce::Rectangle<int> cardBounds, infoBounds;
    juce::Image cardPicture;
    bool cardStale = true;
    juce::TextEditor searchBox;
    juce::TextButton closeButton { "Close" }, clearButton { "Clear all" }, favouritesToggle { "Favourites" },
        favouriteButton { "Favourite" }, openButton { "Open" };
    juce::ComboBox filter;
    juce::ListBox list { "Matching experiments" };
    std::vector<Entry> catalogue;
    juce::Array<int> matches;
    Favourites favourites;
    std::uint8_t page = 0;
};
} // namespace kinetara
