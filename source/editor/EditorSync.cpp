/*
 * Brings the editor in line with the processor, one pass for each call of syncWithProcessor. The
 * take status first decides whether a replay runs, then the snapshot is pulled; from there on
 * area, scene and time scale come from the snapshot in a replay and from the processor or its
 * parameters otherwise. The order matters, since the recorded switches are read from the snapshot
 * just pulled. Pages and views follow last, repainting where something changed.
 */
#include "editor/Editor.h"

#include "processor/Processor.h"
#include "editor/ExperimentPages.h"
#include "editor/ParticleLabPages.h"
#include "editor/WaveTankPages.h"
#include "editor/SoundWavesPage.h"
#include "experiment_view/ExperimentView.h"
#include "ui/NumberText.h"
#include "views/Stage.h"
#include "views/Tank.h"

namespace kinetara
{
bool Editor::pullSnapshot()
{
    return processor.pullLabSnapshot (shownSnapshot, &lastSnapshotVersion);
}

void Editor::syncWithProcessor()
{
    // Take bar.
    const auto& take = processor.getTakeStatus();
    // Read once into a local so that the whole pass agrees on the state. Relaxed loads give no
    // order between these values, so length and position may stem from a slightly different
    // moment.
    const int state = take.state.load (std::memory_order_relaxed);
    const bool rateMatches = take.rateMatches.load (std::memory_order_relaxed);
    const bool wasReplaying = replaying;
    replaying = state == TakeStatus::playing;
    const bool recording = state == TakeStatus::recording;

    recordButton.setEnabled (! replaying);
    recordButton.setButtonText (recording ? "Stop rec" : "Record");
    recordButton.setToggleState (recording, juce::dontSendNotification);

    // A ready or full take can start when the rate matches. During a replay the button stays
    // enabled regardless, because it is then the way to stop.
    replayButton.setEnabled (((state == TakeStatus::ready || state == TakeStatus::full) && rateMatches) || replaying);
    replayButton.setButtonText (replaying ? "Stop play" : "Replay");
    replayButton.setToggleState (replaying, juce::dontSendNotification);

    takeStatusLabel.setText (juce::String (takeBarText (state, take.lengthSeconds.load (std::memory_order_relaxed),
                                                        take.positionSeconds.load (std::memory_order_relaxed), rateMatches)),
                             juce::dontSendNotification);

    // Snapshot hand-off. A view repaints only for a new snapshot or a change of its own.
    freshSnapshot = pullSnapshot();
    if (freshSnapshot)
    {
        // The stage gets each new snapshot whatever the area, and the statistics at the end read
        // its copy; the other two views get one just while the snapshot marks their area active.
        stage->update (shownSnapshot);
        if (shownSnapshot.waveTankActive != 0)
            tank->update (shownSnapshot);
        if (shownSnapshot.experimentsActive != 0)
            experimentView->update (shownSnapshot);
    }

    // Area: Sound Waves before the rooms, the rooms before the Wave Tank, else the Particle Lab.
    const bool soundWaves = replaying ? shownSnapshot.soundWavesActive != 0 : rawValue (param::soundWavesActive) >= 0.5f;
    const bool experiments = ! soundWaves
                             && (replaying ? shownSnapshot.experimentsActive != 0 : rawValue (param::workshopActive) >= 0.5f);
    const bool waveTank = ! soundWaves && ! experiments
                          && (replaying ? shownSnapshot.waveTankActive != 0 : rawValue (param::lab) >= 0.5f);

    if (soundWaves != soundWavesVisible || experiments != experimentsVisible || waveTank != waveTankVisible
        || replaying != wasReplaying)
    {
        // A gesture in a room outlives no change of area and no replay.
        if (! (experiments && ! replaying))
            experimentView->endInteraction();
        // Stored before resized(), because currentView and layoutHeader choose the area from these
        // flags.
        soundWavesVisible = soundWaves;
        experimentsVisible = experiments;
        waveTankVisible = waveTank;

        for (juce::Component* c : { (juce::Component*) &soundWavesButton, (juce::Component*) &particleLabButton,
                                    (juce::Component*) &waveTankButton, (juce::Component*) &experimentsButton,
                                    (juce::Component*) tank.get(), (juce::Component*) experimentView.get(),
                                    (juce::Component*) &sceneBox, (juce::Component*) &globalTimeFader.slider,
                                    (juce::Component*) &globalTimeFader.readout })
            c->setEnabled (! replaying);
        soundWavesPage->enableForArea (! replaying);

        resized();
        repaint();
    }

    // Scene.
    const int sceneId = (replaying ? shownSnapshot.scene : processor.getScene()) + 1;
    if (sceneId != selectedSceneId)
    {
        selectedSceneId = sceneId;
        sceneBox.setSelectedId (sceneId, juce::dontSendNotification);
    }

    resetDefaultsButton.setEnabled (! replaying);
    globalTimeFader.slider.setEnabled (! replaying);

    // Time scale: a "globalTime" below 0.15 hands the speed to the plain "time" parameter.
    auto& slider = globalTimeFader.slider;
    if (replaying)
    {
        slider.setValue (shownSnapshot.timeScale, juce::dontSendNotification);
    }
    else if (! globalTimeDragging && ! globalTimeFader.readout.isBeingEdited())
    {
        const float globalTime = rawValue (param::globalTime);
        // The float just below 0.15 still counts as 0.15, and jmax lifts it back, so a rounding
        // error does not switch to the other parameter. A globalTime of 0.5 gives 0.5, while 0.1
        // gives the value of "time".
        slider.setValue (globalTime >= std::nextafter (0.15f, 0.0f) ? juce::jmax (globalTime, 0.15f) : rawValue (param::time),
                         juce::dontSendNotification);
    }
    if (! globalTimeFader.readout.isBeingEdited())
        globalTimeFader.readout.setText (fixedNumber (slider.getValue(), 2) + "x", juce::dontSendNotification);

    experimentPages->syncLiveSound (replaying != wasReplaying);
    // Room-specific enabling, for the room the chooser shows.
    if (experimentsVisible)
        experimentPages->sync();

    particleLabPages->sync();
    waveTankPages->syncPickups();
    if (waveTankVisible)
        waveTankPages->sync();
    // At most one of these branches runs. A fade needs frames even when no new snapshot has come,
    // hence the second question to the view.
    if (soundWavesVisible)
        soundWavesPage->sync();
    else if (experimentsVisible && (freshSnapshot || experimentView->fadesAt (juce::Time::getMillisecondCounterHiRes())))
        experimentView->repaintChanged();
    else if (stage->isVisible() && (freshSnapshot || stage->fadesAt (juce::Time::getMillisecondCounterHiRes())))
        stage->repaintChanged();
    if (labGuide->isVisible())
        updateLabGuide();

    // The stats strip is the Particle Lab's; an area switch repaints the whole window anyway.
    const auto& shown = stage->shownSnapshot();
    // statsShown is left alone while the stage is hidden, so a change in that time is still
    // noticed when it shows again.
    const StatsShown stats { shown.sphereCount, shown.eventCounter, shown.lastSoundedNote };
    if (stage->isVisible() && stats != statsShown)
    {
        statsShown = stats;
        repaint (statsStripBounds());
    }
}
} // namespace kinetara
