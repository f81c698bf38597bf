// Every glyph the editor draws comes from the carried typeface and is a glyph of its own there, not
// the missing-glyph box: every page of every laboratory, scene and room (each room with a run that
// fills its plots), painted through the text recorder; and every text the editor may show that a
// paint does not reach (tooltips, the other items of a chooser, guides, event names).

#include "editor/BusyRoom.h"
#include "editor/BusySoundViews.h"
#include "editor/BusyStageScene.h"
#include "editor/BusyTankScene.h"
#include "editor/EditorFixture.h"
#include "editor/ExperimentPages.h"
#include "editor/ParticleLabPages.h"
#include "editor/SoundWavesPage.h"
#include "editor/WaveTankPages.h"
#include "parameters/ParameterTables.h"
#include "parameters/RegistrationOrder.h"
#include "parameters/RoomChoice.h"
#include "parameters/RoomSelection.h"
#include "processor/ScenePresets.h"
#include "rooms/BlackbodyRoom.h"
#include "rooms/CrystalRoom.h"
#include "rooms/DiffusionRoom.h"
#include "support/TextRecorder.h"
#include "ui/CarriedTypeface.h"
#include "views/GuideTexts.h"
#include "views/Library.h"

#include <map>
#include <set>

namespace kinetara::test
{
namespace
{
    // A component buffered to an image can repaint from its cached pixels, and its text would then
    // not pass through the recorder. Children are buffered separately, hence the recursion.
    void unbuffer (juce::Component& c)
    {
        c.setBufferedToImage (false);
        for (auto* child : c.getChildren())
            unbuffer (*child);
    }
} // namespace

// Gathers glyph faults over a whole test and reports them at the end, so one run lists them
// together. Painted text comes in through paintAndCheck(), text that is merely available through
// checkText(); both write to faults, and a test has to finish with expectNoFaults() or they go
// unreported. The map is keyed by the fault's description and filled with emplace, so a repeated
// fault is listed once, with the first place it was seen.
class GlyphWalk : public EditorTest
{
protected:
    // A character either face lacks, or a glyph drawn in another typeface, with where it was seen.
    std::map<juce::String, juce::String> faults;
    // Counts glyphs over all paints, so that a walk which drew next to nothing cannot pass for
    // want of faults.
    int glyphsDrawn = 0;
    std::set<juce::juce_wchar> drawnCharacters;
    std::map<juce::String, juce::StringArray> runsSeen;   // the texts drawn, by where

    // Takes the value in the parameter's own range, such as 1.0f for the second choice of a list,
    // and normalises it, since setValueNotifyingHost() expects 0 to 1.
    void setIndex (ParameterIndex index, float value)
    {
        auto* p = processor.getParameterTree().getParameter (registeredParameterIds[index]);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    // Paints the editor as it stands now, so parameters, snapshot and page must be set before the
    // call. The where text names the place in failure messages and is also the key under which the
    // runs are kept for later lookup.
    void paintAndCheck (const juce::String& where)
    {
        editor->syncWithProcessor();
        // Done again for each paint, so components added or buffered since the last one are
        // covered too.
        unbuffer (*editor);
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        TextRecorder recorder (image);
        {
            juce::Graphics g (recorder);
            editor->paintEntireComponent (g, true);
        }
        // An empty recording would leave the loops below nothing to check and look like success.
        EXPECT_FALSE (recorder.glyphs.empty()) << where;
        for (const auto& run : recorder.runs)
            runsSeen[where].add (run.text);
        for (const auto& run : recorder.runs)
            for (const auto& glyph : run.glyphs)
            {
                ++glyphsDrawn;
                drawnCharacters.insert (glyph.character);
                const bool bold = glyph.font.isBold();
                // Compares typeface identity, not names, so a fallback font is caught even where
                // it has the character. The missing-glyph test applies only once the typeface is
                // right, as it asks about the carried face alone.
                if (glyph.font.getTypefacePtr().get() != carriedTypeface (bold).get())
                    faults.emplace ("\"" + run.text + "\" in " + glyph.font.getTypefaceName(), where);
                else if (! carriedTypefaceHasGlyph (bold, glyph.character))
                    faults.emplace ("'" + juce::String::charToString (glyph.character) + "' U+"
                                        + juce::String::toHexString ((int) glyph.character).toUpperCase() + (bold ? " bold" : "")
                                        + " in \"" + run.text + "\"",
                                    where);
            }
    }

    // A text that may be drawn in either face.
    void checkText (const juce::String& text, const juce::String& where)
    {
        // getAndAdvance() decodes a whole character and moves the pointer, so the loop has no step
        // of its own. Whitespace is passed over because it needs no visible glyph. The rest is
        // tried in both faces, as the text alone does not say which will draw it; a missing theta
        // would be listed as U+3B8, and once more with "bold".
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            if (juce::CharacterFunctions::isWhitespace (c))
                continue;
            for (const bool bold : { false, true })
                if (! carriedTypefaceHasGlyph (bold, c))
                    faults.emplace ("'" + juce::String::charToString (c) + "' U+" + juce::String::toHexString ((int) c).toUpperCase()
                                        + (bold ? " bold" : "") + " in \"" + text + "\"",
                                    where);
        }
    }

    // What every component shows or may show: its text, its tooltip and a chooser's every item.
    void checkComponentTexts (juce::Component& c, const juce::String& where)
    {
        // These are separate tests, not an else chain, because one component can match several: a
        // juce::Button also carries a tooltip.
        if (auto* tip = dynamic_cast<juce::SettableTooltipClient*> (&c))
            checkText (tip->getTooltip(), where + " tooltip");
        if (auto* label = dynamic_cast<juce::Label*> (&c))
            checkText (label->getText(), where);
        if (auto* button = dynamic_cast<juce::Button*> (&c))
            checkText (button->getButtonText(), where);
        // Goes by item index, which starts at 0, and not by item ID. This reaches the items a
        // closed chooser does not paint.
        if (auto* box = dynamic_cast<juce::ComboBox*> (&c))
            for (int i = 0; i < box->getNumItems(); ++i)
                checkText (box->getItemText (i), where + " " + box->getName());
        // getChildren() includes hidden components, so pages that are not showing are checked as
        // well.
        for (auto* child : c.getChildren())
            checkComponentTexts (*child, where);
    }

    void expectNoFaults()
    {
        for (const auto& [fault, where] : faults)
            ADD_FAILURE() << fault << " (" << where << ")";
    }
};

TEST_F (GlyphWalk, EveryPageSceneAndRoomDrawsOnlyGlyphsOfTheCarriedTypeface)
{
    editor->setSize (1184, 740);
    access.chooseGuide (true);

    // The Particle Lab: every scene at its busiest on its first page, and every page.
    auto& lab = access.particleLab();
    for (int scene = 0; scene < SphereWorld::sceneCount; ++scene)
    {
        // Item IDs start at 1, as a ComboBox keeps 0 for no selection, so scene 0 is ID 1. The
        // synchronous notification runs the change handler before the snapshot is published and
        // painted.
        access.sceneBox().setSelectedId (scene + 1, juce::sendNotificationSync);
        auto busy = std::make_unique<LabSnapshot>();
        fillBusyScene (*busy, scene);
        publish (*busy);
        paintAndCheck ("scene " + juce::String (scene));
    }
    for (auto* tab : { &lab.physicsTab, &lab.rulesTab, &lab.soundTab, &lab.routingTab })
    {
        // Calls the handler directly, so the page has changed by the time the paint starts; no
        // message loop is needed.
        tab->onClick();
        paintAndCheck ("Particle Lab " + tab->getButtonText());
    }

    // The Wave Tank: every experiment, and every page.
    setIndex (param::lab, 1.0f);
    // One snapshot serves the whole tank section. The loop changes just the experiment number, so
    // the plate and the page paints after it still carry experiment 5.
    auto tank = std::make_unique<LabSnapshot>();
    fillBusyTank (*tank);
    auto& tankPages = access.waveTankPages();
    for (int experiment = 0; experiment < 6; ++experiment)
    {
        tank->tank.experiment = experiment;
        publish (*tank);
        paintAndCheck ("tank experiment " + juce::String (experiment));
    }
    tank->tank.outline = WaveTank::chladniPlate;
    publish (*tank);
    paintAndCheck ("tank plate");
    for (auto* tab : { &tankPages.tankTab, &tankPages.surfaceTab, &tankPages.oscTab, &tankPages.pickupsTab, &tankPages.soundTab,
                       &tankPages.routingTab })
    {
        tab->onClick();
        paintAndCheck ("Wave Tank " + tab->getButtonText());
    }
    // Each laboratory's switch is put back before the next section, so that its paints do not show
    // the one before.
    setIndex (param::lab, 0.0f);

    // Sound Waves: the oscilloscope, the waveguide and its effects page.
    setIndex (param::soundWavesActive, 1.0f);
    auto sound = std::make_unique<LabSnapshot>();
    // The mode is set in the snapshot as well as in the parameter, so the published state and the
    // parameter tree agree.
    sound->soundWavesActive = 1;
    sound->soundTrace = busyTrace();
    publish (*sound);
    for (const auto& [guide, effect, name] : { std::tuple { 0.0f, 0.0f, "oscilloscope" }, std::tuple { 1.0f, 0.0f, "waveguide" },
                                               std::tuple { 1.0f, 1.0f, "effects" } })
    {
        setIndex (param::soundGuide, guide);
        setIndex (param::guideFxType, effect);
        paintAndCheck (juce::String ("Sound Waves ") + name);
    }
    setIndex (param::soundWavesActive, 0.0f);

    // Every room with a run that fills its plots, on each of its pages, and the routing page.
    setIndex (param::workshopActive, 1.0f);
    auto& rooms = access.experimentPages();
    for (int room = 0; room < roomCount; ++room)
    {
        // Choosing a room can take several parameter writes; count says how many entries of writes
        // are in use.
        const auto choice = roomChoiceWrites (room);
        for (int i = 0; i < choice.count; ++i)
            setIndex (choice.writes[(size_t) i].parameter, choice.writes[(size_t) i].value);
        auto snapshot = std::make_unique<LabSnapshot>();
        fillBusyRoom (*snapshot, room, 5.0);
        publish (*snapshot);
        // Starts the room on its controls page, whatever page was left open, so that the plain
        // "room N" entry is what the text table below looks up.
        rooms.controlsTab.onClick();
        paintAndCheck ("room " + juce::String (room));
        for (const auto& tab : rooms.pageTabs)
            if (tab.room == room && tab.page > 0)
            {
                tab.button->onClick();
                paintAndCheck ("room " + juce::String (room) + " page " + juce::String (tab.page));
            }
        // Page 0 is clicked without a paint, to leave the room on its first page before moving on.
        for (const auto& tab : rooms.pageTabs)
            if (tab.room == room && tab.page == 0)
                tab.button->onClick();
    }
    rooms.routingTab.onClick();
    paintAndCheck ("Experiments routing");

    // The browser's search and about pages.
    access.browse().onClick();
    paintAndCheck ("Browse");
    access.about().onClick();
    paintAndCheck ("About");

    expectNoFaults();
    EXPECT_GT (glyphsDrawn, 100000);

    // The texts beyond Latin-1 are drawn whole, as written (a run holds what it drew, no spaces).
    const struct
    {
        // Must match a name given to paintAndCheck() exactly. With any other name, runsSeen[]
        // creates an empty list and the check fails.
        juce::String where;
        const char* text;
    } texts[] {
        { "tank experiment 0", "\xe2\x88\x82\xc2\xb2u/\xe2\x88\x82t\xc2\xb2 = c\xc2\xb2\xe2\x88\x87\xc2\xb2u" },
        { "tank plate", "f \xe2\x88\x9d m\xc2\xb2 + n\xc2\xb2" },
        { "room 0", "n\xe2\x82\x81 sin \xce\xb8\xe2\x82\x81 = n\xe2\x82\x82 sin \xce\xb8\xe2\x82\x82" },
        { "room " + juce::String (DiffusionRoom::index), "MEASURED \xe2\x9f\xa8r\xc2\xb2\xe2\x9f\xa9" },
        { "room " + juce::String (BlackbodyRoom::index), "B\xce\xbb \xc2\xb7 W m\xe2\x81\xbb\xc2\xb2 sr\xe2\x81\xbb\xc2\xb9 nm\xe2\x81\xbb\xc2\xb9" },
        { "room " + juce::String (CrystalRoom::index), " mm\xe2\x81\xbb\xc2\xb9" },
    };
    for (const auto& t : texts)
    {
        // Spaces are taken out to match the recorded runs, so " mm\xe2\x81\xbb\xc2\xb9" is looked
        // for without its leading space. The text may be part of a longer run, but has to lie
        // within a single one: a formula drawn in two pieces would not be found.
        const auto wanted = juce::String::fromUTF8 (t.text).removeCharacters (" ");
        const auto& seen = runsSeen[t.where];
        EXPECT_TRUE (std::any_of (seen.begin(), seen.end(), [&] (const juce::String& run) { return run.contains (wanted); }))
            << wanted << " in " << t.where;
    }
}

// Needs no painting or page changes: it reads the component tree once and then the tables behind
// the texts, so characters that show up only in some state are still covered.
TEST_F (GlyphWalk, EveryTextTableHasEveryGlyphInBothFaces)
{
    editor->setSize (1184, 740);
    checkComponentTexts (*editor, "editor");
    // Works for any table whose entries have physics, hear and use as UTF-8 text; the const auto&
    // parameter lets tables of different types and sizes share it.
    const auto guides = [&] (const auto& table, const char* name)
    {
        for (const auto& guide : table)
            for (const char* text : { guide.physics, guide.hear, guide.use })
                checkText (juce::String::fromUTF8 (text), name);
    };
    guides (roomGuides, "room guides");
    guides (mechanismGuides, "mechanism guides");
    guides (particleLabGuides, "Particle Lab guides");
    guides (waveTankGuides, "Wave Tank guides");
    guides (oscilloscopeGuide, "oscilloscope guide");
    guides (waveguideGuide, "waveguide guide");
    guides (waveguideEffectsGuide, "effects guide");
    for (const auto& type : eventTypes)
        checkText (juce::String::fromUTF8 (type.name), "event names");
    for (const auto& room : workshopRooms)
        checkText (juce::String::fromUTF8 (room.displayName), "room names");
    for (const auto& preset : scenePresets)
        checkText (juce::String::fromUTF8 (preset.name), "scene names");
    const Library library { juce::File() };
    for (const auto& entry : library.entries())
        checkText (entry.name, "browser entries");
    for (auto* parameter : processor.getParameters())
    {
        checkText (parameter->getName (256), "parameter names");
        // JUCE gives value strings for discrete parameters only, so a continuous one adds just its
        // name.
        for (const auto& value : parameter->getAllValueStrings())
            checkText (value, "parameter choices");
    }
    expectNoFaults();
}
} // namespace kinetara::test
