#pragma once

#include "editor/Editor.h"
#include "experiment_view/ExperimentView.h"
#include "processor/Processor.h"
#include "ui/ControlTable.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kinetara
{
// The editor's private members, as the tests look at them.
struct EditorTestAccess
{
    Editor& e;

    juce::TextButton& record() { return e.recordButton; }
    juce::TextButton& replay() { return e.replayButton; }
    juce::TextButton& guide() { return e.guideButton; }
    juce::TextButton& browse() { return e.browseButton; }
    juce::TextButton& about() { return e.aboutButton; }
    juce::TextButton& resetDefaults() { return e.resetDefaultsButton; }
    juce::TextButton& labButton (int i)
    {
        juce::TextButton* buttons[] { &e.particleLabButton, &e.waveTankButton, &e.soundWavesButton, &e.experimentsButton };
        return *buttons[i];
    }
    juce::ComboBox& sceneBox() { return e.sceneBox; }
    juce::Label& takeStatus() { return e.takeStatusLabel; }
    Editor::Fader& globalTime() { return e.globalTimeFader; }
    juce::Rectangle<int> rightColumn() const { return e.rightColumnBounds; }
    juce::Rectangle<int> takeBar() const { return e.takeBarBounds; }
    juce::Rectangle<int> mainView() const { return e.mainViewBounds; }
    juce::Rectangle<int> heading() const { return e.sectionHeadingBounds[0]; }
    juce::Rectangle<int> guideArea() const { return e.guideBounds; }
    bool replaying() const { return e.replaying; }
    bool soundWaves() const { return e.soundWavesVisible; }
    bool experiments() const { return e.experimentsVisible; }
    bool waveTank() const { return e.waveTankVisible; }
    void chooseGuide (bool open) { e.guideOpen = open; e.guideOpenChosen = true; e.resized(); }
    Editor::ParticleLabPages& particleLab() { return *e.particleLabPages; }
    Editor::ExperimentPages& experimentPages() { return *e.experimentPages; }
    Editor::SoundWavesPage& soundWavesPage() { return *e.soundWavesPage; }
    SoundScope& soundScope() { return *e.soundScope; }
    SoundGuideView& soundGuideView() { return *e.soundGuideView; }
    ExperimentView& experimentView() { return *e.experimentView; }
    Editor::Stage& stage() { return *e.stage; }
    Editor::WaveTankPages& waveTankPages() { return *e.waveTankPages; }
    Editor::Tank& tank() { return *e.tank; }
    Editor::WaveScope& waveScope() { return *e.waveScope; }
    juce::TextButton& eventSwitch (int row) { return e.eventSwitches[(size_t) row]; }
    EventRoutingRow& eventRouting() { return *e.eventRouting; }
    LabGuide& labGuide() { return *e.labGuide; }
    Library* library() { return e.library.get(); }
    juce::Random& sceneRandom() { return e.sceneRandom; }
    juce::AlertWindow* poseNameDialog() { return e.poseNameDialog.get(); }
    juce::ScrollBar& columnScrollBar() { return e.columnScroll->bar; }
    // The box a scrolled column's rows are drawn clipped to.
    std::optional<juce::Rectangle<int>> columnClip() const { return e.columnScroll->clip(); }
    // Where a control sits in the editor, also inside a scrolled column.
    juce::Rectangle<int> inEditor (const juce::Component& c) const { return e.getLocalArea (&c, c.getLocalBounds()); }
};

namespace test
{
// One processor and its editor, built without a window.
class EditorTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    std::unique_ptr<Editor> editor = std::make_unique<Editor> (processor);
    EditorTestAccess access { *editor };

    ~EditorTest() override
    {
        editor.reset();
    }

    TakeStatus& take() { return processor.getTakeStatus(); }

    void setTake (int state, double length, double position, bool rateMatches)
    {
        take().state = state;
        take().lengthSeconds = length;
        take().positionSeconds = position;
        take().rateMatches = rateMatches;
        editor->syncWithProcessor();
    }

    // Publishes a display snapshot the way the audio thread hands one over.
    void publish (const LabSnapshot& snapshot)
    {
        processor.getSoundEngine().editPublishedSnapshot ([&] (LabSnapshot& published, PickupHistory&) { published = snapshot; });
    }

    // Runs `each` with the column's scroll offset at every position of a column that runs past its
    // box (from its top, half a box at a time), or once where it fits; then scrolls back to the top.
    template <typename Each>
    void scrollThroughColumn (Each&& each)
    {
        auto& bar = access.columnScrollBar();
        for (int step = 0;; ++step)
        {
            const bool scrolls = bar.isVisible();
            each (scrolls ? juce::roundToInt (bar.getCurrentRangeStart()) : 0);
            if (! scrolls || bar.getCurrentRange().getEnd() >= bar.getMaximumRangeLimit() || step > 50)
                break;
            bar.setCurrentRangeStart (bar.getCurrentRangeStart() + bar.getCurrentRangeSize() / 2, juce::sendNotificationSync);
        }
        if (bar.isVisible())
            bar.scrollToTop (juce::sendNotificationSync);
    }

    void setPlain (const char* id, float value)
    {
        auto* p = processor.getParameterTree().getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
};

} // namespace test
} // namespace kinetara
