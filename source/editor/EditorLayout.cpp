/*
 * Lays the editor window out from its current state. currentView gathers switches, page choices
 * and the window size into one plain value, geometry::editorGeometry turns that into rectangles,
 * and layoutControls hides the children and then places what the rectangles call for. The header
 * and the take bar use the same geometry, while the page objects lay out their own columns. A
 * control whose rectangle is absent simply stays hidden.
 */
#include "editor/Editor.h"

#include "processor/Processor.h"
#include "editor/ExperimentPages.h"
#include "editor/ParticleLabPages.h"
#include "editor/WaveTankPages.h"
#include "editor/SoundWavesPage.h"
#include "experiment_view/ExperimentView.h"
#include "views/SoundGuideView.h"
#include "views/SoundScope.h"
#include "views/Stage.h"
#include "views/Tank.h"
#include "views/WaveScope.h"

namespace kinetara
{
namespace
{
    void place (juce::Component& c, juce::Rectangle<int> bounds)
    {
        c.setBounds (bounds);
        c.setVisible (true);
    }

    // An empty optional leaves the component untouched, so after the sweep in layoutControls it
    // stays hidden.
    void place (juce::Component& c, const std::optional<juce::Rectangle<int>>& bounds)
    {
        if (bounds.has_value())
            place (c, *bounds);
    }
} // namespace

// While guideOpenChosen is false the window width decides, so a resize can open or close the
// guide; once it is true, guideOpen holds at any width.
bool Editor::guideIsOpen() const noexcept
{
    return guideOpenChosen ? guideOpen : geometry::guideOpensByDefault (getWidth());
}

bool Editor::waveguideShown() const
{
    // During a replay the recorded switch decides.
    return replaying ? shownSnapshot.soundWaves.guideOn != 0 : rawValue (param::soundGuide) >= 0.5f;
}

// Builds the value the geometry is computed from and changes nothing. Page objects are tested for
// null so that it also works before they exist: then the lab counts as running, the tank page as
// shown, and measuring, the plate and dropping as off.
geometry::EditorView Editor::currentView() const
{
    using geometry::Laboratory;
    geometry::EditorView view;
    view.width = getWidth();
    view.height = getHeight();
    // The flags are asked in the same order of precedence as in syncWithProcessor, and the
    // Particle Lab is what remains when none is set.
    view.laboratory = soundWavesVisible ? Laboratory::soundWaves
                      : experimentsVisible ? Laboratory::experiments
                      : waveTankVisible   ? Laboratory::waveTank
                                          : Laboratory::particleLab;
    view.replaying = replaying;
    view.recording = recordButton.getToggleState();
    view.guideOpen = guideIsOpen();
    view.running = particleLabPages == nullptr || particleLabPages->pauseButton.getToggleState();
    view.measure = waveTankPages != nullptr && waveTankPages->measureButton.getToggleState();
    view.plate = waveTankPages != nullptr && waveTankPages->plateShown();
    view.tankPage = waveTankPages == nullptr || waveTankPages->tankPageShown();
    view.dropping = waveTankPages != nullptr && waveTankPages->dropSphereButton.getToggleState();
    view.soundGuide = waveguideShown();
    if (soundWavesPage != nullptr)
    {
        view.guideEffectsShown = soundWavesPage->guideEffectsShown;
        view.guideEffectChosen = soundWavesPage->guideEffectIndex > 0;
        view.playKeys = soundWavesPage->playKeysButton.getToggleState();
    }
    if (library != nullptr && library->isVisible())
        view.libraryPage = library->shownPage();
    if (particleLabPages != nullptr)
    {
        const auto& pages = *particleLabPages;
        using LabPage = geometry::EditorView::LabPage;
        view.labPage = pages.routingPageShown[0] ? LabPage::routing
                       : pages.soundPageShown    ? LabPage::sound
                       : pages.rulesPageShown    ? LabPage::rules
                                                 : LabPage::physics;
        // The open section goes over as a number: 1 particles, 2 wind, 3 collisions, 0 when none
        // is open. If two flags were set, the earlier test would win.
        view.rulesSection = pages.particlesSectionShown ? 1 : pages.windSectionShown ? 2 : pages.collisionsSectionShown ? 3 : 0;
        view.motionShown = pages.motionRoutingShown;
        view.spherePhysics = pages.spherePhysicsShown;
        view.gravityField = pages.gravityFieldSelected;
    }
    view.tankRouting = waveTankPages != nullptr && waveTankPages->routingPageShown;
    return view;
}

// Hides first, then computes, then places. The hiding is what removes the controls of a page just
// left, since the placing code below mostly turns things on.
void Editor::layoutControls()
{
    columnScroll->release();
    // The browser stays over the editor until it closes itself. The guide keeps its picture
    // unless it closes: hiding and showing it again would paint it anew on every layout.
    for (auto* child : getChildren())
        if (child != &tooltipWindow && child != library.get() && child != labGuide.get()
            && dynamic_cast<juce::ResizableCornerComponent*> (child) == nullptr)
            child->setVisible (false);

    // currentView asks whether the browser is visible, so the sweep above must leave the browser
    // alone or its page would be lost from the geometry.
    const auto g = geometry::editorGeometry (currentView());
    layoutHeader (g);
    rightColumnBounds = g.rightColumn;
    takeBarBounds = g.takeBar;
    mainViewBounds = g.mainView;
    layoutTakeBar (g);

    if (g.stageShown)
        place (*stage, mainViewBounds);
    if (g.tankShown)
        place (*tank, mainViewBounds);
    if (g.experimentViewShown)
        place (*experimentView, mainViewBounds);
    if (g.soundScopeShown)
        place (*soundScope, mainViewBounds);
    if (g.soundGuideShown)
        place (*soundGuideView, mainViewBounds);
    if (g.sectionHeading.has_value())
    {
        sectionHeadingBounds[0] = *g.sectionHeading;
        // Paint places the Experiments heading from the first copy alone.
        if (! g.experiments.has_value())
            sectionHeadingBounds[1] = *g.sectionHeading;
    }
    if (g.particleLab.has_value())
        particleLabPages->layout (*g.particleLab);
    if (g.waveScope.has_value())
        place (*waveScope, *g.waveScope);
    if (g.waveTank.has_value())
    {
        // Its Routing page offers the tank's events.
        if (waveTankPages->routingPageInForce())
            fillEventTypeChoices();
        waveTankPages->layout (*g.waveTank);
    }
    if (g.experiments.has_value())
        layoutLabPanels (*g.experiments);
    if (g.soundWaves.has_value())
        soundWavesPage->layout (*g.soundWaves);
    // The pages may bring their own controls forward; the browser stays over all of them.
    if (library != nullptr && library->isVisible())
        library->toFront (false);
}

// A wheel move can come from a child with a position in the child's own coordinates, so it is
// converted before it is compared with rightColumnBounds. Outside the column the move is dropped.
void Editor::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (rightColumnBounds.contains (event.getEventRelativeTo (this).getPosition()))
        columnScroll->scroll (event, wheel);
}

void Editor::layoutLabPanels (const geometry::ExperimentsGeometry& g)
{
    experimentPages->layout (g);
}

void Editor::layoutHeader (const geometry::EditorGeometry& g)
{
    place (aboutButton, g.about);
    place (browseButton, g.browse);
    browseButton.setEnabled (! replaying);

    // The order must match that of the rectangles in the geometry's labButtons, since both are
    // walked with one index. The Particle Lab has no flag of its own and lights when the other
    // three are off.
    const std::pair<juce::TextButton*, bool> labButtons[] {
        { &particleLabButton, ! (waveTankVisible || soundWavesVisible || experimentsVisible) },
        { &waveTankButton, waveTankVisible },
        { &soundWavesButton, soundWavesVisible },
        { &experimentsButton, experimentsVisible },
    };
    for (size_t i = 0; i < std::size (labButtons); ++i)
    {
        place (*labButtons[i].first, g.labButtons[i]);
        // Set silently: this reflects the area shown and must not be taken for a choice of area.
        labButtons[i].first->setToggleState (labButtons[i].second, juce::dontSendNotification);
    }

    if (g.sceneChooser.has_value())
    {
        place (sceneBox, *g.sceneChooser);
        sceneBox.setEnabled (true);
    }
    if (g.roomChooser.has_value() && experimentPages != nullptr)
    {
        place (experimentPages->roomChooser.box, *g.roomChooser);
        experimentPages->roomChooser.box.setEnabled (true);
    }

    place (globalTimeFader.caption, g.timeCaption);
    place (globalTimeFader.readout, g.timeReadout);
    place (globalTimeFader.slider, g.timeSlider);

    timeHintLabel.setText (replaying ? "Global time scale follows the recording during replay."
                                     : "MIDI pitch follows the time scale in Sound Waves and Waveguide unless Lock MIDI pitch is on.",
                           juce::dontSendNotification);
    place (timeHintLabel, g.timeHint);

    guideBounds = g.guidePanel;
    place (guideButton, g.guideButton);
    // An empty panel rectangle means the guide is closed. The sweep in layoutControls leaves the
    // guide alone, so hiding it has to happen here.
    if (! guideBounds.isEmpty())
    {
        place (*labGuide, guideBounds);
        labGuide->toFront (false);
        updateLabGuide();
    }
    else
    {
        labGuide->setVisible (false);
    }
    // The guide may just have come to the front, which would put it over an open browser.
    if (library != nullptr && library->isVisible())
        library->toFront (false);
}

// Places the controls and no more; their texts, toggle states and enabling come from
// syncWithProcessor.
void Editor::layoutTakeBar (const geometry::EditorGeometry& g)
{
    place (recordButton, g.record);
    place (resetDefaultsButton, g.resetDefaults);
    place (replayButton, g.replay);
    place (takeStatusLabel, g.takeStatus);
}
} // namespace kinetara
