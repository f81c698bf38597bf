/*
 * Compares the text that controls, the room chooser, live-sound readings and guides show with the
 * same source strings decoded as UTF-8. The control tables are walked entry by entry, and a
 * counter proves that enough texts beyond ASCII were met for the walk to mean something. Readings
 * are driven through the editor: a room is selected, a snapshot for that room is published, and a
 * sync brings it to the label.
 */
#include "editor/EditorFixture.h"
#include "editor/EventRoutingRow.h"
#include "editor/ExperimentPages.h"
#include "editor/ParticleLabPages.h"
#include "editor/WaveTankPages.h"
#include "parameters/ParameterTables.h"
#include "sound/LiveTone.h"
#include "views/GuideTexts.h"
#include "views/LabGuide.h"

#include <cstring>
#include <span>

namespace kinetara::test
{
namespace
{
    // Every byte of a multi-byte UTF-8 character is 0x80 or above, so one such byte is enough. The
    // cast matters where char is signed, since those bytes would then be negative and never pass
    // the comparison. A null text counts as plain.
    bool beyondAscii (const char* text)
    {
        return text != nullptr && std::any_of (text, text + std::strlen (text), [] (char c) { return (unsigned char) c >= 0x80; });
    }

    // Decodes explicitly: "µm" is three bytes but must become two characters.
    juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

    // What the control an entry made shows as its caption or button text, and its tooltip.
    std::pair<juce::String, juce::String> shownText (const ControlEntry& entry)
    {
        // The target holds one of several pointer types; get_if gives null for the ones it does
        // not hold, so the tries can follow one another.
        if (auto* const* f = std::get_if<Editor::Fader*> (&entry.target))
            return { (*f)->caption.getText(), (*f)->slider.getTooltip() };
        if (auto* const* c = std::get_if<Editor::Chooser*> (&entry.target))
            return { (*c)->caption.getText(), (*c)->box.getTooltip() };
        if (auto* const* component = std::get_if<juce::Component*> (&entry.target))
            if (auto* b = dynamic_cast<juce::Button*> (*component))
                return { b->getButtonText(), b->getTooltip() };
        // A component that is not a button yields empty strings. An entry with text beyond ASCII
        // on such a control therefore fails its comparison instead of being passed over.
        return {};
    }
} // namespace

// Captions, tooltips, room names, live-sound readings and guides carry units and dashes beyond
// ASCII: each reads as its UTF-8 text, not byte by byte.
class TextEncoding : public EditorTest
{
protected:
    // Counts texts and tooltips separately, so one entry can add two.
    int beyondAsciiSeen = 0;

    void expectTablesRead (std::span<const ControlRow> rows)
    {
        for (const auto& row : rows)
            for (const auto& entry : row.cells)
            {
                const auto [text, tooltip] = shownText (entry);
                if (beyondAscii (entry.text))
                {
                    ++beyondAsciiSeen;
                    EXPECT_EQ (text, utf8 (entry.text));
                }
                if (beyondAscii (entry.tooltip))
                {
                    ++beyondAsciiSeen;
                    EXPECT_EQ (tooltip, utf8 (entry.tooltip));
                }
            }
    }
};

TEST_F (TextEncoding, EveryControlTableReadsAsWritten)
{
    auto& rooms = access.experimentPages();
    for (const auto& panel : rooms.panels)
        expectTablesRead (panel.rows);
    expectTablesRead (rooms.routingRows);
    auto& lab = access.particleLab();
    for (const auto* rows : { &lab.physicsRows, &lab.soundRows, &lab.sectionRows, &lab.environmentRows, &lab.particlesRows,
                              &lab.windRows, &lab.collisionsRows, &lab.wallRows, &lab.motionRows, &lab.poseRows })
        expectTablesRead (*rows);
    auto& tank = access.waveTankPages();
    for (const auto* rows : { &tank.tankRows, &tank.soundRows, &tank.oscillatorButtonRows, &tank.oscillatorRows,
                              &tank.pickupFaderRows, &tank.surfaceRows, &tank.routingRows })
        expectTablesRead (*rows);
    expectTablesRead (access.eventRouting().labRows());
    expectTablesRead (access.eventRouting().roomRows());
    // Units such as µm, m/s², Ω and a minus sign are among them.
    EXPECT_GT (beyondAsciiSeen, 10);
}

TEST_F (TextEncoding, RoomNamesAndLiveSoundReadingsReadAsWritten)
{
    // The workshop has to be switched on and synced before the chooser's items are read.
    editor->setSize (1184, 740);
    setPlain ("workshopActive", 1.0f);
    editor->syncWithProcessor();
    auto& pages = access.experimentPages();
    auto& box = pages.roomChooser.box;
    for (int i = 0; i < workshopRoomCount; ++i)
        EXPECT_EQ (box.getItemText (firstWorkshopRoom + i), utf8 (workshopRooms[(size_t) i].displayName));

    for (int room = 0; room < roomCount; ++room)
    {
        const auto* row = liveSoundMeasurement (room);
        // Rooms without a live measurement have no reading to check.
        if (row == nullptr)
            continue;
        SCOPED_TRACE (room);
        // The synchronous notification lets the editor handle the new room before the snapshot for
        // it is published.
        box.setSelectedId (room + 1, juce::sendNotificationSync);
        LabSnapshot snapshot;
        snapshot.labModel.room = room;
        snapshot.liveMeasurementShown = 1;
        snapshot.liveSoundValue = 1.5;
        snapshot.liveSoundFrequency = 440.0;
        publish (snapshot);
        editor->syncWithProcessor();
        const auto reading = pages.liveSound.reading.getText();
        EXPECT_TRUE (reading.startsWith (utf8 (row->name) + "   1.50")) << reading;
        if (*row->unit != 0)
        {
            EXPECT_TRUE (reading.contains ("1.50 " + utf8 (row->unit) + "   /   440 Hz")) << reading;
        }
        // Spells the expected bytes out, the dash being three of them, so this one check does not
        // lean on the table's own string.
        if (room == 13)
        {
            EXPECT_TRUE (reading.startsWith (juce::CharPointer_UTF8 ("Predicted station A P\xe2\x80\x93S delay"))) << reading;
        }
    }
}

TEST_F (TextEncoding, GuidesAndTheirTitlesReadAsWritten)
{
    auto& guide = access.labGuide();
    const auto expectShown = [&] (const juce::String& title, const GuideText* text)
    {
        guide.setGuide (title, text);
        auto* document = guide.scroller().getViewedComponent();
        // A failed assertion leaves only the lambda, so the remaining guides are still checked.
        ASSERT_NE (document, nullptr);
        EXPECT_EQ (document->getDescription(), utf8 (text->physics) + "\n" + utf8 (text->hear) + "\n" + utf8 (text->use));
    };
    // Room 2 is checked with mechanisms 0 to 3, the other rooms with mechanism 0 alone.
    for (int room = 0; room < roomCount; ++room)
        for (int mechanism = 0; mechanism < (room == 2 ? 4 : 1); ++mechanism)
            expectShown (utf8 (experimentTitle (room, mechanism)), experimentGuide (room, mechanism));
    for (int scene = 0; scene < 16; ++scene)
        expectShown ("scene", particleLabGuide (scene));
    for (int scene = 0; scene < 6; ++scene)
        expectShown (utf8 (waveTankTitle (scene)), waveTankGuide (scene));
    expectShown ("Sound Waves", soundWavesGuide (true, true));
}
} // namespace kinetara::test
