#include "editor/EditorWindowFixture.h"
#include "editor/ParticleLabPages.h"
#include "editor/StageFixture.h"

#include <set>

namespace juce
{
// The message loop's own step, to run the dialog's answer without a modal loop.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace kinetara::test
{
namespace
{
    // Runs messages until the condition holds; the editor's own timers keep the queue busy.
    template <class Condition>
    bool runMessagesUntil (Condition condition)
    {
        for (int i = 0; i < 500 && ! condition(); ++i)
            juce::dispatchNextMessageOnSystemQueue (true);
        return condition();
    }
} // namespace

// With a seeded source: never the scene on screen, every other one in time; gravity references
// and wind only in the Gravity field; barriers only in scenes 0 to 5 and 14, of kinds 0 to 6.
TEST_F (EditorTest, NewExperimentLoadsAnotherSceneWithItsOwnRandomTouches)
{
    access.sceneRandom().setSeed (20261231);
    std::set<int> reached;
    int barriers = 0;
    for (int click = 0; click < 300; ++click)
    {
        const int before = processor.getScene();
        access.particleLab().newExperimentButton.onClick();
        const int scene = processor.getScene();
        EXPECT_NE (scene, before);
        reached.insert (scene);

        const bool gravity = access.particleLab().forceField.box.getSelectedId() == 1;
        if (! gravity)
        {
            auto* wind = processor.getParameterTree().getParameter ("wind");
            EXPECT_EQ (wind->convertFrom0to1 (wind->getValue()), 0.0f) << scene;
        }
        EXPECT_NE (processor.getGravityReference(), 0);
        for (const auto& c : drainCommands (processor))
        {
            ASSERT_EQ (c.type, UiCommandType::addBarrierOfKind);
            EXPECT_TRUE (scene <= 5 || scene == 14) << scene;
            EXPECT_GE (c.code, 0);
            EXPECT_LE (c.code, 6);
            EXPECT_FLOAT_EQ (std::abs (c.x2), 2.4f);
            ++barriers;
        }
    }
    EXPECT_EQ (reached.size(), 16u);
    EXPECT_GT (barriers, 20);
}

TEST_F (EditorWindow, RenameAsksOnceAndCancelWritesNothing)
{
    // The dialog is a window of its own.
    auto& pages = access.particleLab();
    pages.poseSlot.box.setSelectedId (1, juce::sendNotificationSync);
    const auto before = processor.getPoseDisplayName (0);
    pages.renameButton.onClick();
    auto* dialog = access.poseNameDialog();
    ASSERT_NE (dialog, nullptr);
    pages.renameButton.onClick();   // a second click while it is open
    EXPECT_EQ (access.poseNameDialog(), dialog);

    dialog->getTextEditor ("pose")->setText ("never saved");
    dialog->exitModalState (0);
    ASSERT_TRUE (runMessagesUntil ([&] { return access.poseNameDialog() == nullptr; }));
    EXPECT_EQ (access.poseNameDialog(), nullptr);
    EXPECT_EQ (processor.getPoseDisplayName (0), before);

    pages.renameButton.onClick();
    access.poseNameDialog()->getTextEditor ("pose")->setText (juce::String (" Tide") + "\t" + "pool ");
    access.poseNameDialog()->exitModalState (1);
    ASSERT_TRUE (runMessagesUntil ([&] { return access.poseNameDialog() == nullptr; }));
    EXPECT_EQ (processor.getPoseDisplayName (0).substring (3), "Tide pool");
}

// The editor may go while the dialog is open; its answer then finds nobody.
TEST_F (EditorWindow, TheEditorCanCloseWithTheNameDialogOpen)
{
    // The dialog is a window of its own.
    access.particleLab().poseSlot.box.setSelectedId (1, juce::sendNotificationSync);
    access.particleLab().renameButton.onClick();
    ASSERT_NE (access.poseNameDialog(), nullptr);
    editor.reset();
    runMessagesUntil ([] { return false; });
}
} // namespace kinetara::test
