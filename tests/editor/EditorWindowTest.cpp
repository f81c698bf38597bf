/*
 * Runs the editor in real desktop windows to check its first size, when its timer runs, and what
 * and how often it paints. Apart from the size check, the tests put the fixture's editor on the
 * desktop, run the message loop so that window and timer events are delivered, and take the editor
 * or its host window off the desktop at the end.
 */
#include "editor/EditorWindowFixture.h"
#include "support/RepaintRecorder.h"
#include "views/Stage.h"

namespace kinetara::test
{
TEST_F (EditorWindow, FirstSizeFollowsThePrimaryDisplay)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    const auto expected = initialEditorSize (display->userArea);
    EXPECT_EQ (editor->getWidth(), expected.x);
    EXPECT_EQ (editor->getHeight(), expected.y);
}

TEST_F (EditorWindow, TimerRunsOnlyWhileShowing)
{
    EXPECT_FALSE (editor->isTimerRunning());

    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    runMessageLoop (200);
    ASSERT_TRUE (editor->isShowing());
    EXPECT_TRUE (editor->isTimerRunning());
    ASSERT_NE (editor->getPeer(), nullptr);

    // The tick follows the processor while the window shows.
    take().state = TakeStatus::ready;
    // 61.5 seconds must read 1:01: one whole minute, with the remaining 1.5 cut down rather than
    // rounded up to 1:02.
    take().lengthSeconds = 61.5;
    runMessageLoop (200);
    EXPECT_EQ (access.takeStatus().getText(), "1:01");
    EXPECT_TRUE (access.replay().isEnabled());

    // No message loop runs before the check, so the timer has to stop inside this call.
    editor->setVisible (false);
    EXPECT_FALSE (editor->isTimerRunning());
    editor->removeFromDesktop();
}

// A plug-in host puts the editor into a window of its own, hidden, and then shows that window: the
// editor itself hears nothing of it, and must still tick while it shows.
TEST_F (EditorWindow, TimerRunsWhileTheHostsWindowShowsIt)
{
    juce::Component hostWindow;
    hostWindow.setBounds (0, 0, editor->getWidth(), editor->getHeight());
    hostWindow.addAndMakeVisible (*editor);
    hostWindow.addToDesktop (0);
    // A component shows only when its parents do too, so the editor's own visible flag must not
    // start the timer yet.
    EXPECT_FALSE (editor->isTimerRunning());

    hostWindow.setVisible (true);
    runMessageLoop (100);
    ASSERT_TRUE (editor->isShowing());
    EXPECT_TRUE (editor->isTimerRunning());

    hostWindow.setVisible (false);
    EXPECT_FALSE (editor->isTimerRunning());
    // The window is a local and the fixture still holds the editor, so the two are parted before
    // the window is destroyed.
    hostWindow.removeChildComponent (editor.get());
    hostWindow.removeFromDesktop();
}

TEST_F (EditorWindow, PaintsOnScreenAtAnyAllowedSize)
{
    editor->addToDesktop (0);
    editor->setVisible (true);
    for (const auto size : { juce::Point<int> (940, 708), juce::Point<int> (1610, 1000), juce::Point<int> (1184, 740) })
    {
        editor->setSize (size.x, size.y);
        runMessageLoop (100);
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_EQ (image.getWidth(), size.x);
        EXPECT_EQ (image.getPixelAt (5, 5).getARGB(), 0xff101014u);
        EXPECT_EQ (image.getPixelAt (access.rightColumn().getCentreX(), access.rightColumn().getCentreY()).getARGB(),
                   0xff17171du);
    }
    editor->removeFromDesktop();
}

// With blocks running as a host runs them, the Stage is painted at the window's 60 Hz.
TEST_F (EditorWindow, PaintsTheRunningStageSixtyTimesASecond)
{
    // Stands in for the host's audio thread. A block of 512 frames lasts about 10.7 ms at 48 kHz,
    // so a wait of 10 ms keeps close to real time.
    struct Blocks : juce::Thread
    {
        explicit Blocks (Processor& p) : juce::Thread ("blocks"), processor (p) {}
        void run() override
        {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            while (! threadShouldExit())
            {
                processor.processBlock (buffer, midi);
                wait (10);
            }
        }
        Processor& processor;
    };

    processor.prepareToPlay (48000.0, 512);
    editor->setSize (1184, 740);
    editor->addToDesktop (0);
    editor->setVisible (true);
    // The Harmonograph keeps its spheres moving.
    access.sceneBox().setSelectedId (10, juce::sendNotificationSync);
    Blocks blocks (processor);
    blocks.startThread();
    runMessageLoop (300);
    ASSERT_TRUE (access.stage().isShowing());

    auto& recorder = RepaintRecorder::watch (access.stage());
    runMessageLoop (1000);
    const int painted = recorder.paints();
    // The thread must stop before releaseResources, or a block could still be running on the
    // processor.
    blocks.stopThread (2000);
    editor->removeFromDesktop();
    processor.releaseResources();
    EXPECT_GE (painted, 55) << "painted " << painted;
}
} // namespace kinetara::test
