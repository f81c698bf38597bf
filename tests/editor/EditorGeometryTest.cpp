/*
 * Puts the editor into one state after another and compares the buttons it shows with the table
 * from geometry::namedControls(). Each case is applied twice: to the editor through clicks,
 * parameters and page flags, and to a plain EditorView from which the table computes the expected
 * box. Names without a box function are looked up by text alone and gathered in a set. A second
 * pass walks the experiment rooms and adds to that set, and the last loop requires every such name
 * to be in it.
 */
#include "editor/EditorFixture.h"
#include "editor/ExperimentPages.h"
#include "editor/ParticleLabPages.h"
#include "editor/SoundWavesPage.h"
#include "editor/WaveTankPages.h"

#include <set>

namespace kinetara::test
{
using geometry::Laboratory;

// Every name in the table of named controls is the text of the button the editor shows there, in
// the box the table gives, and of no shown button where the table says it is hidden: the names a
// driver presses cannot drift from what the window shows.
TEST_F (EditorTest, NamedControlsAreTheButtonsShownWithThatText)
{
    // The rows below fill this by position, so a new field belongs at the end with a default; put
    // in the middle, it would shift the values of the longer rows.
    struct Case
    {
        int width, height;
        Laboratory laboratory;
        int takeState;
        bool running;
        int guide;   // -1: the width decides; 0 or 1: chosen
        // Sound Waves: 0 the oscilloscope, 1 the waveguide, 2 its effects page, 3 with an effect chosen.
        int soundPage = 0;
        bool playKeys = true;
        // The Particle Lab's page, with the Routing page's motion and sphere sub-pages.
        geometry::EditorView::LabPage labPage = geometry::EditorView::LabPage::physics;
        bool motion = false, sphere = false;
        // 1 is particles, 2 wind and 3 collisions. With 0 none of the three section flags is set.
        int rulesSection = 0;
        bool tankRouting = false;
        int field = 0;   // Gravity
        // What a view does not hold (a room, a scene, a selection), turned on before and off after.
        std::function<void (bool)> also = {};
    };
    using LabPage = geometry::EditorView::LabPage;
    const Case cases[] {
        { 940, 708, Laboratory::particleLab, TakeStatus::none, true, -1 },
        { 1184, 740, Laboratory::particleLab, TakeStatus::none, true, -1 },
        { 1610, 1000, Laboratory::particleLab, TakeStatus::recording, false, -1 },
        { 1184, 740, Laboratory::waveTank, TakeStatus::none, true, -1 },
        { 1000, 800, Laboratory::soundWaves, TakeStatus::none, true, -1 },
        { 1184, 740, Laboratory::soundWaves, TakeStatus::none, true, -1, 1 },
        { 1184, 740, Laboratory::soundWaves, TakeStatus::none, false, -1, 2 },
        { 940, 708, Laboratory::soundWaves, TakeStatus::none, true, -1, 3, false },
        { 1610, 1000, Laboratory::soundWaves, TakeStatus::none, true, -1, 0, false },
        { 1184, 740, Laboratory::soundWaves, TakeStatus::playing, true, -1, 2 },
        { 1300, 900, Laboratory::experiments, TakeStatus::none, true, -1 },
        { 1184, 740, Laboratory::particleLab, TakeStatus::playing, true, -1 },
        { 1184, 740, Laboratory::particleLab, TakeStatus::none, true, -1, 0, true, LabPage::rules },
        { 940, 708, Laboratory::particleLab, TakeStatus::none, true, -1, 0, true, LabPage::routing },
        { 1610, 1000, Laboratory::particleLab, TakeStatus::none, true, -1, 0, true, LabPage::routing, true },
        { 1184, 740, Laboratory::particleLab, TakeStatus::none, true, -1, 0, true, LabPage::routing, true, true },
        { 1184, 740, Laboratory::particleLab, TakeStatus::playing, true, -1, 0, true, LabPage::rules },
        { 1184, 740, Laboratory::particleLab, TakeStatus::none, true, -1, 0, true, LabPage::rules, false, false, 3 },
        { 940, 708, Laboratory::particleLab, TakeStatus::none, true, -1, 0, true, LabPage::rules, false, false, 1 },
        { 1610, 1000, Laboratory::particleLab, TakeStatus::none, true, -1, 0, true, LabPage::rules, false, false, 2 },
        { 1184, 740, Laboratory::waveTank, TakeStatus::none, true, -1, 0, true, LabPage::physics, false, false, 0, true },
        { 940, 708, Laboratory::waveTank, TakeStatus::none, true, -1, 0, true, LabPage::rules, false, false, 0, true },
        { 1184, 740, Laboratory::particleLab, TakeStatus::none, true, -1, 0, true, LabPage::rules, false, false, 0, false, 1 },
        { 940, 708, Laboratory::particleLab, TakeStatus::none, true, -1, 0, true, LabPage::physics, false, false, 0, false, 2 },
        // The buttons placed by what a view does not hold.
        { 1184, 740, Laboratory::particleLab, TakeStatus::none, true, -1, 0, true, LabPage::physics, false, false, 0, false, 0,
          [this] (bool on) { setPlain ("angle", on ? 30.0f : 0.0f); } },
        { 1610, 1000, Laboratory::particleLab, TakeStatus::none, true, -1, 0, true, LabPage::rules, false, false, 1, false, 0,
          [this] (bool on) { processor.setScene (on ? 13 : 0); } },   // the escape arena
        { 1610, 1000, Laboratory::particleLab, TakeStatus::none, true, -1, 0, true, LabPage::routing, true, true, 0, false, 0,
          [this] (bool on) { setPlain ("bodyEditRole", on ? 2.0f : 0.0f); } },   // the treble role
        { 1184, 740, Laboratory::waveTank, TakeStatus::none, true, -1, 0, true, LabPage::physics, false, false, 0, false, 0,
          [this] (bool on)
          {
              (on ? access.waveTankPages().pickupsTab : access.waveTankPages().tankTab).onClick();
              editor->selectPickup (on ? 2 : 0);
          } },
        { 1184, 740, Laboratory::experiments, TakeStatus::none, true, -1, 0, true, LabPage::physics, false, false, 0, false, 0,
          [this] (bool on) { access.experimentPages().roomChooser.box.setSelectedId (on ? 6 : 1, juce::sendNotificationSync); } },
        { 940, 708, Laboratory::experiments, TakeStatus::none, true, -1, 0, true, LabPage::physics, false, false, 0, false, 0,
          [this] (bool on)
          {
              // The room has to be changed before the tab is clicked. The synchronous notification
              // runs the chooser's change handler inside setSelectedId, so the click already meets
              // the new room.
              auto& pages = access.experimentPages();
              pages.roomChooser.box.setSelectedId (on ? 6 : 1, juce::sendNotificationSync);
              (on ? pages.routingTab : pages.controlsTab).onClick();
          } },
        // Once chosen, the guide stays as chosen: these come last.
        { 1184, 740, Laboratory::particleLab, TakeStatus::none, true, 0 },
        { 940, 708, Laboratory::particleLab, TakeStatus::ready, true, 1 },
        { 940, 708, Laboratory::particleLab, TakeStatus::playing, true, 0 },
    };

    // Filled by both passes and read only at the very end, so a name may be shown by a single case
    // or a single room and still count.
    std::set<std::string> shownOnScreen;
    for (const auto& c : cases)
    {
        const auto label = juce::String (c.width) + " x " + juce::String (c.height) + " laboratory "
                           + juce::String ((int) c.laboratory) + " take " + juce::String (c.takeState) + " guide "
                           + juce::String (c.guide) + (c.running ? "" : " paused") + " sound page "
                           + juce::String (c.soundPage) + (c.playKeys ? "" : " transposing");
        access.labButton ((int) c.laboratory).onClick();
        setPlain ("run", c.running ? 1.0f : 0.0f);
        // The sound page number is cumulative: 2 sets soundGuide to 1 and shows the effects page
        // but leaves guideFxType at 0, while 3 does all of that and sets guideFxType to 1.
        setPlain ("soundGuide", c.soundPage >= 1 ? 1.0f : 0.0f);
        setPlain ("guideFxType", c.soundPage == 3 ? 1.0f : 0.0f);
        setPlain ("soundPlayKeys", c.playKeys ? 1.0f : 0.0f);
        access.soundWavesPage().guideEffectsShown = c.soundPage >= 2;
        auto& lab = access.particleLab();
        // The flags are written directly instead of through tab clicks, and all are written for
        // each case, so nothing carries over from the row before. The physics page is the one with
        // none of the sound, rules and routing flags set.
        lab.soundPageShown = c.labPage == LabPage::sound;
        lab.rulesPageShown = c.labPage == LabPage::rules;
        lab.routingPageShown[0] = c.labPage == LabPage::routing;
        lab.motionRoutingShown = c.motion;
        lab.spherePhysicsShown = c.sphere;
        lab.particlesSectionShown = c.rulesSection == 1;
        lab.windSectionShown = c.rulesSection == 2;
        lab.collisionsSectionShown = c.rulesSection == 3;
        access.waveTankPages().routingPageShown = c.tankRouting;
        setPlain ("field", (float) c.field);
        setTake (c.takeState, 10.0, 1.0, true);
        // Has to run before the layout and before the view is filled, because the view's tank page
        // is read back from the editor.
        if (c.also)
            c.also (true);
        if (c.guide >= 0)
            access.chooseGuide (c.guide == 1);
        // setSize() triggers a layout only when the size really changes, and neighbouring rows
        // share 1184 x 740. The explicit resized() after the sync gives each case a layout pass
        // with its own flags and parameters.
        editor->setSize (c.width, c.height);
        editor->syncWithProcessor();
        editor->resized();

        geometry::EditorView view;
        view.width = c.width;
        view.height = c.height;
        view.laboratory = c.laboratory;
        view.replaying = c.takeState == TakeStatus::playing;
        view.recording = c.takeState == TakeStatus::recording;
        // Falling back to the width holds only while no earlier case has chosen the guide, so a
        // row with -1 placed after the chosen ones would expect the wrong state.
        view.guideOpen = c.guide >= 0 ? c.guide == 1 : geometry::guideOpensByDefault (c.width);
        view.running = c.running;
        view.soundGuide = c.soundPage >= 1;
        view.guideEffectsShown = c.soundPage >= 2;
        view.guideEffectChosen = c.soundPage == 3;
        view.playKeys = c.playKeys;
        view.labPage = c.labPage;
        view.motionShown = c.motion;
        view.spherePhysics = c.sphere;
        view.rulesSection = c.rulesSection;
        view.tankRouting = c.tankRouting;
        // Taken from the editor and not from the case: the page is picked by a tab click in the
        // extra step, and the case has no field for it.
        view.tankPage = access.waveTankPages().tankPageShown();
        view.gravityField = c.field == 0;

        for (const auto& control : geometry::namedControls())
        {
            // The editor's buttons and the guide's "Hide".
            std::vector<juce::Rectangle<int>> shown;
            // getChildren() gives direct children only, so the guide is searched as a second
            // parent. isVisible() tells just a component's own flag, hence the separate test of
            // the guide itself. Boxes are converted to editor coordinates, the ones the table
            // uses.
            for (auto* parent : { (juce::Component*) editor.get(), (juce::Component*) &access.labGuide() })
                for (auto* child : parent->getChildren())
                    if (auto* button = dynamic_cast<juce::Button*> (child))
                        if (button->isVisible() && (parent == editor.get() || parent->isVisible()) && button->getButtonText() == control.name)
                            shown.push_back (editor->getLocalArea (button, button->getLocalBounds()));

            // Found on the screen by its text: one button at most shows it.
            if (control.bounds == nullptr)
            {
                // No match is accepted here, since this state may not show the button; the loop at
                // the end catches a name that no state shows.
                EXPECT_LE (shown.size(), 1u) << control.name << " at " << label;
                if (! shown.empty())
                    shownOnScreen.insert (control.name);
                continue;
            }
            // An empty result means the table says the button is hidden in this view, which the
            // else branch checks.
            const auto expected = control.bounds (view);
            if (expected.has_value())
            {
                // Must be an ASSERT: it leaves the test before front() is called on an empty list.
                ASSERT_EQ (shown.size(), 1u) << control.name << " at " << label;
                EXPECT_EQ (shown.front(), *expected) << control.name << " at " << label;
            }
            else
            {
                EXPECT_TRUE (shown.empty()) << control.name << " is shown at " << label;
            }
        }

        // The last row leaves a take playing and the room pass sets no take of its own, so the
        // state is put back here after each case.
        setTake (TakeStatus::none, 0.0, 0.0, true);
        if (c.also)
            c.also (false);
    }

    // Every room at each of its pages: each button and tab its panel lists is a name, shown alone.
    const auto shownInEditor = [&] (const juce::Component& c)
    {
        // Climbs from the component to the editor and needs every step visible. The null test
        // comes first because a component outside the editor runs out of parents. The editor's own
        // flag is not asked.
        for (auto* at = &c; at != editor.get(); at = at->getParentComponent())
            if (at == nullptr || ! at->isVisible())
                return false;
        return true;
    };
    // The type is spelled out because the lambda calls itself by this name, which an auto variable
    // would not allow in its own initialiser.
    const std::function<void (juce::Component&, const std::function<void (juce::Button&)>&)> forEachButton =
        [&] (juce::Component& parent, const std::function<void (juce::Button&)>& each)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* b = dynamic_cast<juce::Button*> (child))
                each (*b);
            forEachButton (*child, each);
        }
    };
    auto& rooms = access.experimentPages();
    editor->setSize (1184, 740);
    // The cases end in the Particle Lab; the rooms are brought up by this parameter and the sync
    // that follows, not by a laboratory button.
    setPlain ("workshopActive", 1.0f);
    editor->syncWithProcessor();
    for (const auto& panel : rooms.panels)
    {
        // Item ids are the room number plus one, since a combo box keeps 0 for "nothing selected":
        // room 0 is id 1, room 5 is id 6.
        rooms.roomChooser.box.setSelectedId (panel.room + 1, juce::sendNotificationSync);
        editor->syncWithProcessor();
        // The null entry stands for the room as it opens, before a tab is clicked. A room without
        // tabs is therefore checked once, and one with two tabs three times.
        std::vector<juce::TextButton*> tabs { nullptr };
        for (const auto& tab : rooms.pageTabs)
            if (tab.room == panel.room)
                tabs.push_back (tab.button);
        for (auto* tab : tabs)
        {
            if (tab != nullptr)
                tab->onClick();
            editor->syncWithProcessor();
            for (const auto& row : panel.rows)
                for (const auto& cell : row.cells)
                {
                    using Kind = ControlEntry::Kind;
                    // Filtering by kind comes before std::get, which throws when the target holds
                    // another type.
                    if (cell.kind != Kind::button && cell.kind != Kind::toggle && cell.kind != Kind::boundToggle)
                        continue;
                    auto* button = dynamic_cast<juce::Button*> (std::get<juce::Component*> (cell.target));
                    // The rows are gone through in full for each tab, so the ones not on the open
                    // page are skipped here.
                    if (button == nullptr || ! shownInEditor (*button))
                        continue;
                    const auto text = button->getButtonText();
                    EXPECT_NE (geometry::findNamedControl (text), nullptr) << "room " << panel.room << ": " << text;
                    int shown = 0;
                    // Searches the whole tree below the editor, unlike the case loop. The button
                    // itself gives the expected 1; a 2 means another visible button carries the
                    // same text.
                    forEachButton (*editor, [&] (juce::Button& other) { shown += shownInEditor (other) && other.getButtonText() == text ? 1 : 0; });
                    EXPECT_EQ (shown, 1) << "room " << panel.room << ": " << text;
                    shownOnScreen.insert (text.toStdString());
                }
        }
    }

    // Each name found on the screen is the text of a button some case shows.
    for (const auto& control : geometry::namedControls())
    {
        // Names with a box function were already compared with the screen in each case, so only
        // those found by text are left to account for.
        if (control.bounds == nullptr)
        {
            EXPECT_TRUE (shownOnScreen.contains (control.name)) << control.name << " is never shown";
        }
    }
}
} // namespace kinetara::test
