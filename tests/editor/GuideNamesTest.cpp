/*
 * Checks that the guide texts call controls by the captions that are really on screen. For one
 * experiment at a time, a test opens a new editor on the fixture's processor, chooses the
 * experiment, syncs the editor and walks its pages, gathering visible captions in `shown`. The
 * capitalised words of that experiment's guide are then looked up, and one found neither there nor
 * in `plainWords` fails. Captions must be collected after the choice and the sync, because
 * `collectPages` empties the set and refills it from the current screen.
 */
#include "editor/EditorFixture.h"
#include "editor/ExperimentPages.h"
#include "editor/SoundWavesPage.h"
#include "editor/WaveTankPages.h"
#include "views/GuideTexts.h"

#include <set>
#include <string>
#include <vector>

namespace kinetara::test
{
namespace
{
    // Capitalised words in the guides that name no control: bodies, laws and people, and
    // the oscilloscope's "MIDI In" readout.
    const std::set<std::string> plainWords {
        "In", "Earth", "Moon", "Sun", "Keplerian", "Lorenz", "Snell's", "Malus's", "Maxwell-Boltzmann", "Coulomb's", "Lissajous",
        "Mach", "Roche",
    };

    // Bytes from 0x80 up count as letters so that a UTF-8 character does not split a word, and the
    // apostrophe and hyphen keep "Snell's" and "Maxwell-Boltzmann" whole, as `plainWords` spells
    // them. The cast is needed because std::isalnum is undefined for a negative char.
    bool wordChar (char c) { return std::isalnum ((unsigned char) c) || c == '\'' || c == '-' || (unsigned char) c >= 0x80; }

    // Where each word of the text starts that is capitalised and does not open a sentence. Single
    // letters, words with digits and acronyms are labels of things on screen, not captions.
    std::vector<size_t> mentions (const std::string& text)
    {
        std::vector<size_t> out;
        for (size_t i = 0; i < text.size(); ++i)
        {
            // Go on only at the first character of a word.
            if (! wordChar (text[i]) || (i > 0 && wordChar (text[i - 1])))
                continue;
            size_t end = i;
            while (end < text.size() && wordChar (text[end]))
                ++end;
            const auto word = text.substr (i, end - i);
            size_t before = i;
            while (before > 0 && text[before - 1] == ' ')
                --before;
            // In "or press Drop sphere. Compare Earth and Moon", "Drop", "Earth" and "Moon" are
            // mentions, while "Compare" follows a full stop and is left out.
            const bool opensSentence = before == 0 || std::string (".!?:").find (text[before - 1]) != std::string::npos;
            // A capital right after a number belongs to a unit, as "Hz" in "261.6 Hz".
            const bool unit = before > 0 && std::isdigit ((unsigned char) text[before - 1]);
            // "C4" drops out by its digit and "MIDI" by its second capital.
            const bool label = word.size() == 1 || std::any_of (word.begin(), word.end(), [] (char c) { return std::isdigit ((unsigned char) c); })
                               || (word.size() > 1 && std::isupper ((unsigned char) word[1]));
            if (std::isupper ((unsigned char) word[0]) && ! opensSentence && ! label && ! unit)
                out.push_back (i);
        }
        return out;
    }
} // namespace

// Every control a guide names by its caption is one that its experiment shows on one of its pages.
class GuideNames : public ::testing::Test
{
protected:
    // Declared first and so destroyed last: JUCE has to stay initialised while the processor and
    // the editor are torn down.
    juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    std::unique_ptr<Editor> editor;
    std::set<std::string> shown;

    ~GuideNames() override { editor.reset(); }

    // A new window on the processor, its pages as they first open, in laboratory `lab`.
    EditorTestAccess open (int lab)
    {
        // Without this, make_unique would build the new editor before the assignment destroyed the
        // old one, and two would share the processor for a moment. The processor itself is kept,
        // so its state carries over from one opening to the next.
        editor.reset();
        editor = std::make_unique<Editor> (processor);
        editor->setSize (1184, 740);
        EditorTestAccess access { *editor };
        access.labButton (lab).onClick();
        return access;
    }

    // Adds to `shown` without clearing it, so calls on successive pages build a union. A combo box
    // contributes its whole list, not just the chosen item, because a guide may name a choice that
    // is not selected.
    void collect (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            // A hidden child is skipped with its whole subtree: a control in a closed page has its
            // own visible flag set but cannot be seen.
            if (! child->isVisible())
                continue;
            if (auto* label = dynamic_cast<juce::Label*> (child))
                insert (label->getText());
            else if (auto* button = dynamic_cast<juce::Button*> (child))
            {
                insert (button->getButtonText());
                // A switch without a caption of its own, such as the scope's "Sum On/Off".
                if (button->getName().endsWith (" On/Off"))
                    insert (button->getName().dropLastCharacters (7));
            }
            else if (auto* box = dynamic_cast<juce::ComboBox*> (child))
                for (int i = 0; i < box->getNumItems(); ++i)
                    shown.insert (box->getItemText (i).toStdString());
            collect (*child);
        }
    }

    // A caption, and the caption without its unit: a guide may name "Latitude (°)" as "Latitude".
    void insert (const juce::String& caption)
    {
        shown.insert (caption.toStdString());
        if (caption.endsWithChar (')') && caption.contains (" ("))
            shown.insert (caption.upToLastOccurrenceOf (" (", false, false).toStdString());
    }

    // Works without mouse events or a running message loop. A toggling button is flipped and
    // notifies synchronously, so its handlers have run on return; clicking it twice brings back
    // its first state.
    static void click (juce::Button& b)
    {
        if (b.getClickingTogglesState())
            b.setToggleState (! b.getToggleState(), juce::sendNotificationSync);
        else if (b.onClick)
            b.onClick();
    }

    // Looks at direct children only, unlike `collect`, and gives null when no visible button has
    // exactly this text.
    juce::TextButton* shownButton (juce::Component& parent, const juce::String& text)
    {
        for (auto* child : parent.getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->isVisible() && b->getButtonText() == text)
                return b;
        return nullptr;
    }

    // What the experiment on screen shows on each of its pages, opened by its tabs in turn.
    void collectPages (std::vector<juce::TextButton*> roomTabs = {})
    {
        // Start afresh, or captions of the previous experiment or choice would let a wrong name
        // pass.
        shown.clear();
        collect (*editor);
        for (const char* name : { "Physics", "Sound", "Rules", "Environment", "Particles", "Wind", "Collisions", "Routing",
                                  "Motion / sphere", "Sphere physics", "Surface", "Chladni grains", "Osc.", "Osc.", "Pickups", "Tank",
                                  "Oscilloscope", "Waveguide", "Effects", "Effects" })
            if (auto* b = shownButton (*editor, name))
            {
                // Each name is looked up just before its click, so a button revealed by an earlier
                // click is found, and a name without a visible button is passed over. "Osc." and
                // "Effects" are listed twice and so get two clicks, with a collection after each.
                click (*b);
                collect (*editor);
            }
        if (auto* controls = shownButton (*editor, "Controls"))
            click (*controls);
        for (auto* tab : roomTabs)
        {
            // Room tabs come as pointers from the caller and are clicked without a look-up by
            // text.
            click (*tab);
            collect (*editor);
        }
    }

    // A room's pages with each choice of each of its Choosers in turn, the mechanism's excepted:
    // what a room shows depends on them.
    void collectRoom (Editor::ExperimentPages& pages, int room)
    {
        std::vector<juce::TextButton*> tabs;
        for (const auto& tab : pages.pageTabs)
            if (tab.room == room)
                tabs.push_back (tab.button);
        // The mechanism is left out because the test sets it and compares with the guide of that
        // one mechanism; trying the others here would mix their captions in.
        std::vector<juce::ComboBox*> boxes;
        for (const auto& row : pages.panelOf (room)->rows)
            for (const auto& cell : row.cells)
                if (auto* const* c = std::get_if<Editor::Chooser*> (&cell.target); c != nullptr && *c != &pages.mechanics.mechanism)
                    boxes.push_back (&(*c)->box);
        collectPages (tabs);
        // `collectPages` clears `shown` on each call, so the union is kept apart and put back at
        // the end.
        auto all = shown;
        // Boxes vary one at a time, not in combination: with 3 and 4 items there are 7 further
        // collections, not 12.
        for (auto* box : boxes)
        {
            const int first = box->getSelectedId();
            for (int i = 0; i < box->getNumItems(); ++i)
            {
                box->setSelectedId (box->getItemId (i), juce::sendNotificationSync);
                editor->syncWithProcessor();
                editor->resized();
                collectPages (tabs);
                all.insert (shown.begin(), shown.end());
            }
            // Back to the choice it had, so that the next box is tried from the room's opening
            // state.
            box->setSelectedId (first, juce::sendNotificationSync);
        }
        shown = all;
    }

    void expectNamesShown (const GuideText* guide, const juce::String& experiment)
    {
        for (const char* text : { guide->physics, guide->hear, guide->use })
        {
            const std::string t (text);
            size_t covered = 0;
            for (const auto at : mentions (t))
            {
                // Words inside a caption already matched are not looked up again: after "Drop
                // sphere" is found, checking resumes 11 bytes further on.
                if (at < covered)
                    continue;
                // The longest caption wins, and it must end at a word boundary, so "Drop" would
                // not match the start of "Droplet". An empty caption never matches, as its size is
                // not above 0.
                size_t longest = 0;
                for (const auto& name : shown)
                    if (name.size() > longest && t.compare (at, name.size(), name) == 0
                        && (at + name.size() == t.size() || ! wordChar (t[at + name.size()])))
                        longest = name.size();
                size_t end = at;
                while (end < t.size() && wordChar (t[end]))
                    ++end;
                const auto word = t.substr (at, end - at);
                // A failure does not stop the loop, so one run reports the unknown words of all
                // three texts.
                EXPECT_TRUE (longest > 0 || plainWords.count (word) == 1)
                    << experiment << " names \"" << word << "...\", which it does not show: " << t;
                covered = at + longest;
            }
        }
    }
};

TEST_F (GuideNames, ParticleLabScenesNameTheirOwnControls)
{
    for (int scene = 0; scene < 16; ++scene)
    {
        auto access = open (0);
        // Scenes count from 0 but item ids from 1, because JUCE keeps id 0 for "nothing selected":
        // scene 15 is id 16.
        access.sceneBox().setSelectedId (scene + 1, juce::sendNotificationSync);
        editor->syncWithProcessor();
        collectPages();
        expectNamesShown (particleLabGuide (scene), "Particle Lab scene " + juce::String (scene));
    }
}

TEST_F (GuideNames, WaveTankScenesNameTheirOwnControls)
{
    for (int scene = 0; scene < 6; ++scene)
    {
        auto access = open (1);
        access.waveTankPages().experiment.box.setSelectedId (scene + 1, juce::sendNotificationSync);
        editor->syncWithProcessor();
        collectPages();
        expectNamesShown (waveTankGuide (scene), "Wave Tank scene " + juce::String (scene));
    }
}

TEST_F (GuideNames, SoundWavesNamesItsOwnControls)
{
    auto access = open (2);
    editor->syncWithProcessor();
    collectPages();
    // The effects page with an effect chosen: its wet mix and the dry monitor.
    for (const char* name : { "Waveguide", "Effects" })
        click (*shownButton (*editor, name));
    // The second item is chosen here, and `collect` then adds to the set from `collectPages`. One
    // union thus serves the three guides below.
    access.soundWavesPage().effect.box.setSelectedItemIndex (1, juce::sendNotificationSync);
    editor->syncWithProcessor();
    collect (*editor);
    for (const auto& [waveguide, effects] : { std::pair { false, false }, std::pair { true, false }, std::pair { true, true } })
        expectNamesShown (soundWavesGuide (waveguide, effects), "Sound Waves");
}

TEST_F (GuideNames, RoomsAndMechanismsNameTheirOwnControls)
{
    // Room 2 is run once for each of its 4 mechanisms and the other 43 rooms once, which makes 47
    // passes, each in a new editor.
    for (int room = 0; room < 44; ++room)
        for (int mechanism = 0; mechanism < (room == 2 ? 4 : 1); ++mechanism)
        {
            auto& pages = open (3).experimentPages();
            pages.roomChooser.box.setSelectedId (room + 1, juce::sendNotificationSync);
            if (room == 2)
                pages.mechanics.mechanism.box.setSelectedId (mechanism + 1, juce::sendNotificationSync);
            editor->syncWithProcessor();
            collectRoom (pages, room);
            expectNamesShown (experimentGuide (room, mechanism), "Room " + juce::String (room) + " mechanism " + juce::String (mechanism));
        }
}
} // namespace kinetara::test
