/*
 * Tests the guide panel first alone, for its scrolling and its smallest sizes, and then inside the
 * editor, where it follows the chosen experiment and changes place with the window's width. The
 * editor tests change a control and call `syncWithProcessor` before they read the panel, as no
 * message loop runs to do it for them.
 */
#include "editor/EditorFixture.h"
#include "editor/ExperimentPages.h"
#include "editor/WaveTankPages.h"

#include "views/LabGuide.h"

namespace kinetara
{
namespace
{
    // Gives 0 both for a missing document and for one of no height, so a test can ask "is anything
    // laid out?" in one step.
    int documentHeight (LabGuide& guide)
    {
        auto* document = guide.scroller().getViewedComponent();
        return document != nullptr ? document->getHeight() : 0;
    }
} // namespace

TEST (LabGuide, TheSameGuideKeepsItsScrollAndANewTitleStartsAtTheTop)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    LabGuide guide ([] {});
    guide.setSize (222, 200);
    guide.setGuide ("Orbit", particleLabGuide (3));
    // A precondition for the rest: a viewport cannot move past its content, so with a short text
    // the position of 40 below would not be reached and the test would prove nothing.
    ASSERT_GT (documentHeight (guide), guide.scroller().getHeight());   // the text scrolls
    guide.scroller().setViewPosition (0, 40);

    // Setting the same title and guide again must leave the reader's place alone; otherwise a
    // repeated refresh would jump back to the top.
    guide.setGuide ("Orbit", particleLabGuide (3));
    EXPECT_EQ (guide.scroller().getViewPositionY(), 40);

    // The text is the same row as before, so the new title alone has to cause the reset.
    guide.setGuide ("Another orbit", particleLabGuide (3));
    EXPECT_EQ (guide.scroller().getViewPositionY(), 0);
    EXPECT_EQ (guide.shownTitle(), "Another orbit");
}

TEST (LabGuide, ANarrowOrShortPanelLaysNothingOut)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    LabGuide guide ([] {});
    guide.setSize (40, 300);   // a viewport 16 px wide
    guide.setGuide ("Orbit", particleLabGuide (3));
    EXPECT_EQ (documentHeight (guide), 0);
    // Widening is enough to lay the text out; the guide set while the panel was too narrow is not
    // set again.
    guide.setSize (222, 300);
    EXPECT_GT (documentHeight (guide), 0);

    // The parts around the viewport take 63 px of height, so 64 is the first height that leaves it
    // a pixel, and at 63 it must be 0.
    guide.setSize (222, 63);
    EXPECT_EQ (guide.scroller().getHeight(), 0);
    guide.setSize (222, 64);
    EXPECT_EQ (guide.scroller().getHeight(), 1);

    // A panel that was never given a guide has no text to lay out, even at a good size.
    LabGuide empty ([] {});
    empty.setSize (222, 300);
    EXPECT_EQ (documentHeight (empty), 0);
}

namespace test
{
// The guide names what is on screen in each laboratory; "Hide" closes it for good, "Guide" opens it.
TEST_F (EditorTest, TheGuideFollowsTheLaboratoryAndItsExperiment)
{
    editor->setSize (1184, 740);
    auto& guide = access.labGuide();
    ASSERT_TRUE (guide.isVisible());
    EXPECT_EQ (guide.shownTitle(), "Free Fall");
    EXPECT_EQ (guide.shownGuide(), particleLabGuide (0));

    access.labButton (1).onClick();
    // Ids are one above the scene index, so id 3 is scene 2, the double slit.
    access.waveTankPages().experiment.box.setSelectedId (3, juce::sendNotificationSync);
    editor->syncWithProcessor();
    EXPECT_EQ (guide.shownTitle(), "Double slit");
    EXPECT_EQ (guide.shownGuide(), waveTankGuide (2));

    access.labButton (2).onClick();
    editor->syncWithProcessor();
    EXPECT_EQ (guide.shownTitle(), "Sound Waves");
    EXPECT_EQ (guide.shownGuide(), soundWavesGuide (false, false));

    access.labButton (3).onClick();
    access.experimentPages().roomChooser.box.setSelectedId (2 + 1, juce::sendNotificationSync);
    // Mechanism 3 of room 2. Title and text both depend on the pair, so the mechanism is set after
    // its room and one sync follows.
    access.experimentPages().mechanics.mechanism.box.setSelectedId (3 + 1, juce::sendNotificationSync);
    editor->syncWithProcessor();
    EXPECT_EQ (guide.shownTitle(), "Coupled pendulums");
    EXPECT_EQ (guide.shownGuide(), experimentGuide (2, 3));
    access.experimentPages().roomChooser.box.setSelectedId (10 + 1, juce::sendNotificationSync);
    editor->syncWithProcessor();
    EXPECT_EQ (guide.shownTitle(), "Ising Magnetism");

    // Hide: the strip goes to the view, at any width, until the user opens it again.
    for (auto* c : guide.getChildren())
        if (auto* hide = dynamic_cast<juce::TextButton*> (c))
            hide->onClick();
    EXPECT_FALSE (guide.isVisible());
    EXPECT_TRUE (access.guide().isVisible());
    // A new size lays the editor out again, and even a wide window must not bring back a guide the
    // user has hidden.
    editor->setSize (1400, 800);
    EXPECT_FALSE (guide.isVisible());
    access.guide().onClick();
    EXPECT_TRUE (guide.isVisible());
}

// Below 1120 px the guide floats over the controls, from 1120 px it takes its strip.
TEST_F (EditorTest, TheGuideFloatsOnNarrowWindowsAndTakesItsStripOnWideOnes)
{
    editor->setSize (1184, 740);
    const auto wideView = access.mainView();
    EXPECT_EQ (access.labGuide().getWidth(), 222);
    // On a wide window the strip lies wholly to the left of the view.
    EXPECT_LT (access.labGuide().getRight(), wideView.getX());

    editor->setSize (1000, 740);
    // Opened explicitly, so the test does not depend on whether a narrow window shows the guide by
    // itself.
    access.chooseGuide (true);
    EXPECT_TRUE (access.labGuide().isVisible());
    EXPECT_EQ (access.labGuide().getWidth(), 222);
    // The width is still 222, but the panel now overlaps the view instead of taking room from it.
    EXPECT_TRUE (access.mainView().intersects (access.labGuide().getBounds()));
}
} // namespace test
} // namespace kinetara
