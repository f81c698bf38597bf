#include "editor/EditorFixture.h"

namespace kinetara::test
{
using geometry::Laboratory;

// Every name in the table of named controls is the text of the button the editor shows there, in
// the box the table gives, and of no shown button where the table says it is hidden: the names a
// driver presses cannot drift from what the window shows.
TEST_F (EditorTest, NamedControlsAreTheButtonsShownWithThatText)
{
    struct Case
    {
        int width, height;
        Laboratory laboratory;
        int takeState;
        bool running;
        int guide;   // -1: the width decides; 0 or 1: chosen
    };
    const Case cases[] {
        { 940, 708, Laboratory::particleLab, TakeStatus::none, true, -1 },
        { 1184, 740, Laboratory::particleLab, TakeStatus::none, true, -1 },
        { 1610, 1000, Laboratory::particleLab, TakeStatus::recording, false, -1 },
        { 1184, 740, Laboratory::waveTank, TakeStatus::none, true, -1 },
        { 1000, 800, Laboratory::soundWaves, TakeStatus::none, true, -1 },
        { 1300, 900, Laboratory::experiments, TakeStatus::none, true, -1 },
        { 1184, 740, Laboratory::particleLab, TakeStatus::playing, true, -1 },
        // Once chosen, the guide stays as chosen: these come last.
        { 1184, 740, Laboratory::particleLab, TakeStatus::none, true, 0 },
        { 940, 708, Laboratory::particleLab, TakeStatus::ready, true, 1 },
        { 940, 708, Laboratory::particleLab, TakeStatus::playing, true, 0 },
    };

    for (const auto& c : cases)
    {
        const auto label = juce::String (c.width) + " x " + juce::String (c.height) + " laboratory "
                           + juce::String ((int) c.laboratory) + " take " + juce::String (c.takeState) + " guide "
                           + juce::String (c.guide) + (c.running ? "" : " paused");
        access.labButton ((int) c.laboratory).onClick();
        setPlain ("run", c.running ? 1.0f : 0.0f);
        setTake (c.takeState, 10.0, 1.0, true);
        if (c.guide >= 0)
            access.chooseGuide (c.guide == 1);
        editor->setSize (c.width, c.height);
        editor->syncWithProcessor();

        geometry::EditorView view;
        view.width = c.width;
        view.height = c.height;
        view.laboratory = c.laboratory;
        view.replaying = c.takeState == TakeStatus::playing;
        view.recording = c.takeState == TakeStatus::recording;
        view.guideOpen = c.guide >= 0 ? c.guide == 1 : geometry::guideOpensByDefault (c.width);
        view.running = c.running;

        for (const auto& control : geometry::namedControls())
        {
            std::vector<juce::Rectangle<int>> shown;
            for (auto* child : editor->getChildren())
                if (auto* button = dynamic_cast<juce::Button*> (child))
                    if (button->isVisible() && button->getButtonText() == control.name)
                        shown.push_back (button->getBounds());

            const auto expected = control.bounds (view);
            if (expected.has_value())
            {
                ASSERT_EQ (shown.size(), 1u) << control.name << " at " << label;
                EXPECT_EQ (shown.front(), *expected) << control.name << " at " << label;
            }
            else
            {
                EXPECT_TRUE (shown.empty()) << control.name << " is shown at " << label;
            }
        }

        setTake (TakeStatus::none, 0.0, 0.0, true);
    }
}
} // namespace kinetara::test
