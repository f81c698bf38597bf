/*
 * An overlay that lists the experiments, narrows them by words, laboratory and favourites, and
 * hands the chosen one to onOpen. The catalogue is fixed at construction; matches holds indexes
 * into it in list order, and updateMatches rebuilds them after a change of filter. A selection
 * flows through selectedRowsChanged to the buttons and the card. The card's texts are painted into
 * a kept picture, so whatever alters them has to go through cardChanged. Page 0 is the browser and
 * page 1 the about card, which share the close button.
 */
#include "views/Library.h"

#include "rooms/Laboratory.h"
#include "ui/WindowContext.h"

#include <array>

namespace kinetara
{
namespace
{
    namespace LibraryPalette
    {
        const juce::Colour peach { 0xffffbd83 };
        const juce::Colour text { 0xfffaf4e9 };
        const juce::Colour mutedText { 0xffb7b2bd };
    } // namespace LibraryPalette

    const juce::Colour cardColour { 0xff1a191f };

    // The position here is an entry's laboratory number, and the filter's item ids are derived
    // from it too.
    constexpr std::array<const char*, 4> laboratoryNames { "Particle Lab", "Wave Tank", "Sound Waves", "Experiments" };
    constexpr std::array<const char*, 16> sceneNames { "Free Fall", "Ricochet", "Fission", "Orbit", "Pulse Circle", "Plinko Lab",
                                                       "Pendulum Wave", "Charge Lab", "Newton's Cradle", "Harmonograph", "Cyclotron",
                                                       "Wormhole", "Chaos Pendulum", "Escape Arena", "Domino Chain", "Coupled Springs" };
    constexpr std::array<const char*, 5> demonstrationNames { "Single sine", "Slow beats", "Phase cancellation", "Harmonic stack",
                                                              "Pulse and triangle" };

    juce::Font font (float height, bool bold) { return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain); }

    // A column of lines: each takes a band off the top of the area and is drawn centred left in it.
    struct Column
    {
        juce::Graphics& g;
        juce::Rectangle<int> area;

        void line (const juce::String& text, float height, juce::Colour colour, int band, bool bold = false)
        {
            const auto row = area.removeFromTop (juce::jmin (band, area.getHeight()));
            g.setColour (colour);
            g.setFont (font (height, bold));
            g.drawText (text, row, juce::Justification::centredLeft, true);
        }
        void gap (int pixels) { area.removeFromTop (juce::jmin (pixels, area.getHeight())); }

        // A heading, then the body wrapped to the area's width with its first baseline 15 below.
        void section (const juce::String& heading, const char* body)
        {
            line (heading, 14.0f, LibraryPalette::peach, 26, true);
            g.setColour (LibraryPalette::text);
            g.setFont (font (15.0f, false));
            juce::GlyphArrangement glyphs;
            glyphs.addJustifiedText (g.getCurrentFont(), juce::String::fromUTF8 (body), (float) area.getX(), (float) area.getY() + 15.0f,
                                     (float) area.getWidth(), juce::Justification::left, 2.0f);
            glyphs.draw (g);
            // The column moves on by a fixed 108 however many lines the body wraps to, so what
            // follows stays in place. The details use 25 + 42 + 2 * (26 + 108) + 32 = 367 of their
            // 398 pixels.
            gap (108);
        }
    };
} // namespace

// This is what the favourites file stores, for example "Wave Tank/Double slit". Changing a
// laboratory's or an entry's name therefore leaves favourites saved under the old name unmatched.
juce::String Library::Entry::favouriteKey() const { return juce::String (laboratoryName (laboratory)) + "/" + name; }

const char* Library::laboratoryName (int laboratory) noexcept
{
    return laboratoryNames[(size_t) juce::jlimit (0, 3, laboratory)];
}

std::vector<Library::Entry> Library::buildCatalogue (const std::function<bool (int room)>& roomBuilt)
{
    std::vector<Entry> out;
    // The guide is dereferenced for the search text, so it must not be null; the guide lookups
    // always return a row.
    const auto add = [&] (int laboratory, int index, int subItem, const char* utf8Name, const char* keyword, const GuideText* guide)
    {
        const auto name = juce::String::fromUTF8 (utf8Name);
        Entry e { laboratory, index, subItem, name, {}, guide };
        // Lower-cased once here, as updateMatches lower-cases the typed words and then compares
        // with case.
        e.searchText = (juce::String (laboratoryName (laboratory)) + " " + name + " " + keyword + " " + juce::String::fromUTF8 (guide->physics)
                        + " " + juce::String::fromUTF8 (guide->hear) + " " + juce::String::fromUTF8 (guide->use))
                           .toLowerCase();
        out.push_back (std::move (e));
    };
    for (int scene = 0; scene < (int) sceneNames.size(); ++scene)
        add (0, scene, 0, sceneNames[(size_t) scene], "", particleLabGuide (scene));
    for (int scene = 0; scene < (int) waveTankGuides.size(); ++scene)
        add (1, scene, 0, waveTankTitle (scene), "", waveTankGuide (scene));
    // For Sound Waves the index picks oscilloscope, waveguide or effects. A subItem of -1 means no
    // demonstration; the demonstrations below share index 0 and count from 0, which footerFor uses
    // to tell them apart.
    add (2, 0, -1, "Oscilloscope", "", soundWavesGuide (false, false));
    add (2, 1, -1, "Waveguide", "", soundWavesGuide (true, false));
    add (2, 2, -1, "Waveguide effects", "", soundWavesGuide (true, true));
    for (int demo = 0; demo < (int) demonstrationNames.size(); ++demo)
        add (2, 0, demo, demonstrationNames[(size_t) demo], "demo", soundWavesGuide (false, false));
    // Rooms 0 and 1, the four mechanisms of room 2, then every other room, as the table builds them.
    for (int room = 0; room < (int) roomGuides.size(); ++room)
    {
        if (! roomBuilt (room))
            continue;
        if (room != 2)
            add (3, room, 0, experimentTitle (room, 0), "", experimentGuide (room, 0));
        else
            for (int mechanism = 0; mechanism < (int) mechanismGuides.size(); ++mechanism)
                add (3, 2, mechanism, experimentTitle (2, mechanism), "mechanics", experimentGuide (2, mechanism));
    }
    return out;
}

Library::Library (const juce::File& favouritesPath)
    : Library (favouritesPath, buildCatalogue ([] (int room) { return roomRow (room).built; }))
{
}

Library::Library (const juce::File& favouritesPath, std::vector<Entry> entries)
    : catalogue (std::move (entries)), favourites (favouritesPath)
{
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    // Added hidden; show decides by page which of them appear.
    for (auto* b : { &closeButton, &clearButton, &favouritesToggle, &favouriteButton, &openButton })
    {
        b->setName (b->getButtonText());
        addChildComponent (*b);
    }
    closeButton.onClick = [this] { hideOverlay(); };
    clearButton.onClick = [this]
    {
        // The three controls are reset silently so that the list is rebuilt once, after all of
        // them hold their new values.
        filter.setSelectedId (1, juce::dontSendNotification);
        favouritesToggle.setToggleState (false, juce::dontSendNotification);
        searchBox.setText ({}, juce::dontSendNotification);
        updateMatches();
        searchBox.grabKeyboardFocus();
    };
    favouritesToggle.setClickingTogglesState (true);
    favouritesToggle.onClick = [this] { updateMatches(); };
    favouriteButton.onClick = [this] { toggleFavourite(); };
    openButton.onClick = [this] { openSelected(); };

    filter.setName ("Laboratory filter");
    // A ComboBox reserves id 0 for no selection, so 1 stands for all and laboratory n has id n +
    // 2: Wave Tank, number 1, is 3.
    filter.addItem ("All laboratories", 1);
    for (int lab = 0; lab < (int) laboratoryNames.size(); ++lab)
        filter.addItem (laboratoryNames[(size_t) lab], lab + 2);
    filter.setSelectedId (1, juce::dontSendNotification);
    filter.onChange = [this] { updateMatches(); };

    searchBox.setName ("Find experiment");
    searchBox.setTextToShowWhenEmpty ("Search names, sounds or controls", LibraryPalette::mutedText);
    searchBox.setFont (font (16.0f, false));
    searchBox.setIndents (10, 7);
    searchBox.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff101015));
    searchBox.setColour (juce::TextEditor::focusedOutlineColourId, LibraryPalette::peach);
    searchBox.onTextChange = [this] { updateMatches(); };
    searchBox.onReturnKey = [this]
    {
        // TextEditor reports typing through a posted message, so the list may lag behind the text
        // when Return arrives. Rebuilding first makes Return open the first match for what is
        // really typed.
        updateMatches();
        openSelected();
    };
    searchBox.onEscapeKey = [this] { hideOverlay(); };
    // Key listeners are asked before the editor itself, which lets the arrow keys leave the search
    // box.
    searchBox.addKeyListener (this);

    list.setModel (this);
    list.setRowHeight (36);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff121217));
    list.setBufferedToImage (true);

    addAndMakeVisible (filter);
    addAndMakeVisible (searchBox);
    addAndMakeVisible (list);
    updateMatches();
}

Library::~Library()
{
    // Both hold a plain pointer to this object, so they are detached before the members are
    // destroyed.
    searchBox.removeKeyListener (this);
    list.setModel (nullptr);
}

const Library::Entry* Library::selectedEntry() const
{
    const int row = list.getSelectedRow();
    // The row is a position in matches, not in the catalogue. The pointer leads into the
    // catalogue, so it outlives a rebuild of matches.
    return row >= 0 && row < matches.size() ? &catalogue[(size_t) matches[row]] : nullptr;
}

void Library::show (int newPage)
{
    // Any number other than 1 opens the browser.
    page = (std::uint8_t) (newPage == 1 ? 1 : 0);
    for (auto* child : getChildren())
        child->setVisible (page == 0 || child == &closeButton);
    if (page == 0)
    {
        // Read at each opening so that favourites saved by another instance show up; the matches
        // depend on them and come after.
        favourites.reload();
        updateMatches();
    }
    // The card's size depends on the page, so the layout is redone even when the overlay's own
    // size has not changed.
    resized();
    setVisible (true);
    toFront (false);
    // A component that is not on screen cannot take the focus, so this comes after setVisible and
    // is skipped while a parent is hidden.
    if (isShowing())
        (page == 0 ? static_cast<juce::Component&> (searchBox) : closeButton).grabKeyboardFocus();
    cardChanged();
}

void Library::updateMatches()
{
    const auto words = juce::StringArray::fromTokens (searchBox.getText().toLowerCase(), " \t", {});
    const int filterId = filter.getSelectedId();
    const bool onlyFavourites = favouritesToggle.getToggleState();
    matches.clearQuick();
    for (int i = 0; i < (int) catalogue.size(); ++i)
    {
        const auto& e = catalogue[(size_t) i];
        if (filterId != 1 && filterId != e.laboratory + 2)
            continue;
        if (onlyFavourites && ! favourites.contains (e.favouriteKey()))
            continue;
        bool all = true;
        // Every word must occur somewhere in the entry, in any order. Repeated spaces yield empty
        // words, which are let through: "wave  slit" becomes "wave", "" and "slit" and still finds
        // Double slit in the Wave Tank. An empty search matches everything.
        for (const auto& word : words)
            all = all && (word.isEmpty() || e.searchText.contains (word));
        if (all)
            matches.add (i);
    }
    list.updateContent();
    // Row 0 may now stand for another entry, so the old selection is dropped before the first
    // match is selected.
    list.deselectAllRows();
    if (! matches.isEmpty())
    {
        list.selectRow (0);
        list.scrollToEnsureRowIsOnscreen (0);
    }
    // Called directly because the list sends nothing when its selection stays empty, and the
    // buttons and the count on the card must be refreshed then too.
    selectedRowsChanged (list.getSelectedRow());
    list.repaint();
}

void Library::selectedRowsChanged (int)
{
    const auto* entry = selectedEntry();
    openButton.setEnabled (entry != nullptr);
    favouriteButton.setEnabled (entry != nullptr);
    // The button does not toggle itself on a click; its state is taken from the stored favourites,
    // so it stays as it was when a save fails.
    favouriteButton.setToggleState (entry != nullptr && favourites.contains (entry->favouriteKey()), juce::dontSendNotification);
    cardChanged();
}

void Library::toggleFavourite()
{
    const auto* entry = selectedEntry();
    if (entry == nullptr)
        return;
    favourites.toggle (entry->favouriteKey());
    // With the favourites filter on, the entry may have to leave the list, so the matches are
    // rebuilt and the first is selected. Otherwise the selection stays and only its display is
    // refreshed.
    if (favouritesToggle.getToggleState())
        updateMatches();
    else
        selectedRowsChanged (list.getSelectedRow());
    list.repaint();
}

void Library::openSelected()
{
    const auto* entry = selectedEntry();
    if (page != 0 || entry == nullptr)
        return;
    // Hidden before the callback runs, so onOpen finds the overlay already closed. The entry stays
    // valid because hiding does not touch the catalogue.
    hideOverlay();
    if (onOpen)
        onOpen (*entry);
}

void Library::hideOverlay() { setVisible (false); }

bool Library::keyPressed (const juce::KeyPress& key)
{
    // Receives the keys that the focused child did not use. Escape counts only without modifiers.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && key.getModifiers().withoutMouseButtons() == juce::ModifierKeys())
    {
        hideOverlay();
        return true;
    }
    return false;
}

// Carries Up and Down from the search box into the list. Down keeps the selected row, which is the
// first after a search, while Up jumps to the last. With Shift, Ctrl or Alt held the key is left
// to the editor.
bool Library::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const bool up = key.getKeyCode() == juce::KeyPress::upKey, down = key.getKeyCode() == juce::KeyPress::downKey;
    const auto mods = key.getModifiers();
    if ((! up && ! down) || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;
    list.grabKeyboardFocus();
    if (up && ! matches.isEmpty())
        list.selectRow (matches.size() - 1);
    return true;
}

void Library::resized()
{
    const auto local = getLocalBounds();
    const int w = page == 0 ? 856 : 548, h = page == 0 ? 588 : 330;
    // Centred in the overlay: at 1280 by 800 the browser card starts at (212, 106). The child
    // positions below are relative to the card's corner.
    cardBounds = { local.getX() + (local.getWidth() - w) / 2, local.getY() + (local.getHeight() - h) / 2, w, h };
    cardChanged();
    const auto at = [this] (int x, int y, int width, int height) { return juce::Rectangle<int> (cardBounds.getX() + x, cardBounds.getY() + y, width, height); };
    closeButton.setBounds (page == 0 ? at (754, 26, 76, 34) : at (446, 26, 76, 34));
    // The other children are hidden on page 1 and get their bounds when show returns to page 0.
    if (page != 0)
        return;
    searchBox.setBounds (at (26, 78, 416, 34));
    filter.setBounds (at (451, 78, 165, 34));
    favouritesToggle.setBounds (at (625, 78, 109, 34));
    clearButton.setBounds (at (743, 78, 87, 34));
    list.setBounds (at (26, 130, 396, 432));
    infoBounds = at (446, 130, 384, 398);
    favouriteButton.setBounds (at (446, 528, 144, 34));
    openButton.setBounds (at (680, 528, 150, 34));
}

int Library::getNumRows() { return matches.size(); }

void Library::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // A row outside matches draws nothing, which keeps the lookup below in range.
    if (row < 0 || row >= matches.size())
        return;
    const auto& e = catalogue[(size_t) matches[row]];
    if (selected)
    {
        g.fillAll (juce::Colour (0xff443129));
        g.setColour (LibraryPalette::peach);
        g.fillRect (0, 0, 3, height);
    }
    if (favourites.contains (e.favouriteKey()))
    {
        g.setColour (LibraryPalette::peach);
        // Starting at 15 with a height of 6, the dot is centred in the 36 pixel row.
        g.fillEllipse (10.0f, 15.0f, 6.0f, 6.0f);
    }
    g.setFont (font (15.0f, true));
    g.setColour (selected ? LibraryPalette::peach : LibraryPalette::text);
    // The name ends at width - 111, three pixels before the laboratory's column begins.
    g.drawText (e.name, 23, 0, juce::jmax (0, width - 134), height, juce::Justification::centredLeft, true);
    g.setFont (font (13.0f, false));
    g.setColour (LibraryPalette::mutedText);
    g.drawText (laboratoryName (e.laboratory), width - 108, 0, 96, height, juce::Justification::centredRight, true);
}

void Library::listBoxItemDoubleClicked (int, const juce::MouseEvent&) { openSelected(); }

void Library::returnKeyPressed (int) { openSelected(); }

void Library::cardChanged()
{
    // A repaint alone would show the old picture again; the flag makes paint draw the texts anew.
    cardStale = true;
    repaint();
}

void Library::paint (juce::Graphics& g)
{
    // Only the card's rounded edge is drawn on every frame; its inside, a solid fill with texts,
    // is a picture of its own and hides the dimmed editor, which is left undimmed below it.
    const auto inside = cardBounds.reduced (14);
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The picture is used only at a whole-number scale, where its pixels fall exactly on the
    // screen's. At 1.5, or on a vector device, the texts are drawn directly.
    const bool pictured = ! inside.isEmpty() && scale == std::round (scale) && ! g.isVectorDevice();
    {
        const juce::Graphics::ScopedSaveState state (g);
        // Keeps the dimming and the card's fill out of the part the picture will cover. The saved
        // state lifts this again before the picture is drawn.
        if (pictured)
            g.excludeClipRegion (inside);
        g.setColour (juce::Colours::black.withAlpha (0.69f));
        if (! WindowContext::fillRect (g, g.getClipBounds()))
            g.fillAll();
        g.setColour (cardColour);
        g.fillRoundedRectangle (cardBounds.toFloat(), 14.0f);
        g.setColour (LibraryPalette::peach.withAlpha (0.52f));
        g.drawRoundedRectangle (cardBounds.toFloat(), 14.0f, 1.0f);
        if (! pictured)
            paintCardTexts (g);
    }
    if (! pictured)
        return;

    const int w = inside.getWidth() * (int) scale, h = inside.getHeight() * (int) scale;
    // The size is compared as well, so a new scale or page rebuilds the picture. The browser at
    // scale 2 needs 828 * 2 by 560 * 2, that is 1656 by 1120.
    if (cardStale || cardPicture.getWidth() != w || cardPicture.getHeight() != h)
    {
        // Not cleared on creation, as fillAll covers every pixel; with no alpha channel it can be
        // copied as opaque.
        cardPicture = juce::Image (juce::Image::RGB, w, h, false);
        juce::Graphics picture (cardPicture);
        picture.fillAll (cardColour);
        // Moves the inside's corner to the origin, then scales, so paintCardTexts can use the
        // overlay's coordinates. With the corner at (226, 120) and scale 2, the point (236, 130)
        // lands on (20, 20).
        picture.addTransform (juce::AffineTransform::translation ((float) -inside.getX(), (float) -inside.getY()).scaled (scale));
        paintCardTexts (picture);
        cardStale = false;
    }
    // The direct copy is tried at scale 1 only. At a larger scale, or when it returns false, the
    // picture is drawn shrunk back to the inside's size.
    if (scale != 1.0f || ! WindowContext::copyOpaque (g, cardPicture, cardPicture.getBounds(), inside.getPosition()))
        g.drawImageTransformed (cardPicture, juce::AffineTransform::scale (1.0f / scale).translated ((float) inside.getX(), (float) inside.getY()));
}

void Library::paintCardTexts (juce::Graphics& g) const
{
    // The margin of 26 is wider than the picture's inset of 14, so the texts lie within the
    // picture.
    Column column { g, cardBounds.reduced (26) };
    if (page == 1)
    {
        column.line ("TALQUEN AUDIO    /    FREE", 14.0f, LibraryPalette::peach, 34, true);
        column.gap (16);
        column.line ("Kinetara", 32.0f, LibraryPalette::text, 42, true);
        column.line ("Version 5.2.0", 17.0f, LibraryPalette::peach, 32);
        column.gap (13);
        column.line ("Explore motion, waves and resonance through sound.", 16.0f, LibraryPalette::text, 26);
        column.line ("Open Browse to find an experiment or Guide to learn its controls.", 15.0f, LibraryPalette::mutedText, 24);
        column.gap (22);
        column.line ("Salamander Grand Piano v3  /  Alexander Holm  /  CC BY 3.0", 14.0f, LibraryPalette::mutedText, 21);
        column.line ("Selected samples edited for playback. Built with JUCE.", 14.0f, LibraryPalette::mutedText, 21);
        return;
    }
    column.line ("Experiment library", 24.0f, LibraryPalette::text, 34, true);
    paintDetails (g, infoBounds);
}

juce::String Library::footerFor (const Entry& entry) const
{
    // A failure to save or read comes before the hints about the entry, and the save failure
    // before the read failure.
    if (favourites.saveFailed())
        return "Could not save your favourites.";
    if (favourites.readFailed())
        return "Could not read your favourites.";
    if (entry.laboratory == 0)
        return "Opening loads this scene's starting settings.";
    if (entry.laboratory == 2 && entry.subItem >= 0)
        return "Opening replaces the oscillator layers.";
    return "Press Enter to open or Esc to close.";
}

void Library::paintDetails (juce::Graphics& g, juce::Rectangle<int> area) const
{
    Column column { g, area };
    column.line (juce::String (matches.size()) + " of " + juce::String ((int) catalogue.size()) + " experiments", 14.0f,
                 LibraryPalette::peach, 25, true);
    const auto* entry = selectedEntry();
    // updateMatches selects a row whenever there is one, so after a search this is the case of an
    // empty list.
    if (entry == nullptr)
    {
        column.line ("No matches", 22.0f, LibraryPalette::text, 46, true);
        column.line ("Try fewer words or clear all filters.", 15.0f, LibraryPalette::mutedText, 26);
        return;
    }
    column.line (entry->name, 22.0f, LibraryPalette::text, 42, true);
    column.section ("SOUND", entry->guide->hear);
    column.section ("PLAY", entry->guide->use);
    column.line (footerFor (*entry), 14.0f, LibraryPalette::mutedText, 32);
}
} // namespace kinetara
