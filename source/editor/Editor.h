#pragma once

#include "editor/EditorGeometry.h"
#include "editor/EventRoutingRow.h"
#include "rooms/LabSnapshot.h"
#include "parameters/ParameterTables.h"
#include "ui/Controls.h"
#include "views/LabGuide.h"
#include "views/Library.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace kinetara
{
class ExperimentView;
class Processor;
class SoundGuideView;
class ScrollingColumn;
class SoundScope;
class Stage;
class Tank;
class Theme;
class WaveScope;
class ViewLink;
struct WaveTankPages;

// The plug-in window. Every control is a member made once in the constructor; pages only show,
// hide and move them. Only syncWithProcessor reads what the processor publishes.
class Editor : public juce::AudioProcessorEditor,
               public juce::Timer
{
public:
    // The building blocks and views, by the names the editor's own code uses.
    using Theme = kinetara::Theme;
    using Stage = kinetara::Stage;
    using Tank = kinetara::Tank;
    using WaveScope = kinetara::WaveScope;
    using HelpLabel = kinetara::HelpLabel;
    using Fader = kinetara::Fader;
    using Chooser = kinetara::Chooser;
    using LayerControls = kinetara::LayerControls;
    using CombinedChoiceAttachments = kinetara::CombinedChoiceAttachments;
    struct ParticleLabPages;
    struct ExperimentPages;
    using WaveTankPages = kinetara::WaveTankPages;
    struct SoundWavesPage;

    explicit Editor (Processor& processor);
    ~Editor() override;

    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    // Tab walks the controls; a click never hands the keyboard to the first of them.
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    // Over the control column, the wheel scrolls a column that runs past its box.
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void resized() override;
    void timerCallback() override;

    // The single pull point from the processor; also runs without a visible window.
    void syncWithProcessor();
    // The Wave Tank pickup 0..3 whose level, pan and crest note the Pickups page edits.
    void selectPickup (int pickup);
    // The routing row offers the events of the laboratory, room and mechanism on screen.
    void fillEventTypeChoices();
    // The routing row edits the event chosen in "Event type".
    void rebindEventRouting() { eventRouting->rebind(); }

    // Binders: every control bound to a parameter goes through one of these (ControlBinder).
    void bindChooser (Chooser& chooser, LayoutParameter parameter, const char* caption) { binder.bindChooser (chooser, parameter, caption); }
    void bindCombinedChooser (Chooser& chooser, LayoutParameter primary, LayoutParameter secondary, const char* caption,
                              CombinedChoiceAttachments& pair)
    {
        binder.bindCombinedChooser (chooser, primary, secondary, caption, pair);
    }
    void bindFader (Fader& fader, LayoutParameter parameter, const juce::String& caption) { binder.bindFader (fader, parameter, caption); }
    void bindNoteFader (Fader& fader, LayoutParameter parameter, const char* caption) { binder.bindNoteFader (fader, parameter, caption); }
    void addButton (juce::Component& parent, juce::Button& button, const juce::String& text)
    {
        ControlBinder::addButton (parent, button, text);
    }

    // Every parameter ID that a binder or callback of this editor was given, in binding order.
    const juce::StringArray& boundParameterIds() const noexcept { return binder.boundParameterIds(); }

    // The three ways a callback writes a parameter (plain values).
    void setParameterThroughAttachment (LayoutParameter parameter, float value) { binder.setParameterThroughAttachment (parameter, value); }
    void setBoolParameterIfChanged (LayoutParameter parameter, bool on) { binder.setBoolParameterIfChanged (parameter, on); }
    void setParameterAsGesture (LayoutParameter parameter, float value) { binder.setParameterAsGesture (parameter, value); }

private:
    friend struct EditorTestAccess;
    friend struct kinetara::WaveTankPages;

    // The parameter; records its ID and asserts when the layout lacks it.
    juce::RangedAudioParameter* findParameter (LayoutParameter parameter) { return binder.findParameter (parameter); }
    float rawValue (LayoutParameter parameter) const { return binder.rawValue (parameter); }
    bool pullSnapshot();

    void buildHeader();
    void buildTakeBar();
    void buildGlobalTimeRow();
    void buildEventSwitches();
    void selectLaboratory (int lab, bool workshop, bool soundWaves);
    void openLibrary (int page);
    // The Library's open callback: switches the laboratory and loads the entry's experiment.
    void openLibraryEntry (const Library::Entry& entry);
    // The guide for what is on screen (during a replay, what the recording shows).
    void updateLabGuide();
    // "New experiment": another scene with random voicing, materials and, sometimes, a barrier.
    void randomiseScene();
    // "Rename": a dialog naming the chosen pose slot; a second click while it is open does nothing.
    void askPoseName();

    // Layout: the frame's boxes come from editorGeometry, for the view this returns.
    geometry::EditorView currentView() const;
    void layoutControls();
    void layoutHeader (const geometry::EditorGeometry& g);
    void layoutTakeBar (const geometry::EditorGeometry& g);
    // The whole column while the Experiments laboratory shows and no take replays.
    void layoutLabPanels (const geometry::ExperimentsGeometry& g);
    bool guideIsOpen() const noexcept;
    bool waveguideShown() const;

    void paintSectionHeading (juce::Graphics& g);
    // SPHERES, IMPACTS and LAST NOTE left of "Vectors" in the Particle Lab's take bar.
    void paintStatsStrip (juce::Graphics& g);
    juce::Rectangle<int> statsStripBounds() const;

public:
    // The stats strip's last note: its name (60 is C4), or an em dash when none has sounded.
    static juce::String lastNoteText (int note);

private:

    Processor& processor;
    ControlBinder binder;
    // What the views ask of the processor.
    std::unique_ptr<ViewLink> viewLink;
    juce::TooltipWindow tooltipWindow { this, 650 };
    // Starts and stops the tick as the editor starts and stops showing, also through its parents.
    std::unique_ptr<juce::ComponentMovementWatcher> showingWatcher;
    // The gravity caption, status label and "Point down" come with the Particle Lab physics page.
    std::unique_ptr<Theme> theme;
    // The experiment browser and about card, made on first use.
    std::unique_ptr<Library> library;
    juce::Random sceneRandom;
    std::unique_ptr<juce::AlertWindow> poseNameDialog;
    juce::TextButton browseButton, aboutButton;
    // The views (Stage, Tank, WaveScope, ExperimentView, SoundScope, SoundGuideView) and the
    // LabGuide come with their own units and are declared here, in that order.
    std::unique_ptr<Stage> stage;
    std::unique_ptr<Tank> tank;
    std::unique_ptr<WaveScope> waveScope;
    std::unique_ptr<ExperimentView> experimentView;
    std::unique_ptr<SoundScope> soundScope;
    std::unique_ptr<SoundGuideView> soundGuideView;
    std::unique_ptr<LabGuide> labGuide;
    // One switch per row of the sound-event table, each bound to its row's switch parameter.
    std::array<juce::TextButton, eventTypeCount> eventSwitches;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, eventTypeCount> eventSwitchAttachments;
    // Made before the pages that place them.
    std::unique_ptr<EventRoutingRow> eventRouting;
    std::unique_ptr<ScrollingColumn> columnScroll;
    // The Particle Lab column, its transport and pose block.
    std::unique_ptr<ParticleLabPages> particleLabPages;
    // The Wave Tank column and its take-strip tools.
    std::unique_ptr<WaveTankPages> waveTankPages;
    // The Room chooser and the room panels; built after every other control.
    std::unique_ptr<ExperimentPages> experimentPages;
    // The Sound Waves column and transport; made before every other page.
    std::unique_ptr<SoundWavesPage> soundWavesPage;
    juce::TextButton guideButton;
    bool guideOpen = false, guideOpenChosen = false;
    std::unique_ptr<juce::ParameterAttachment> globalTimeAttachment;
    bool globalTimeDragging = false;
    // Live sound, the Particle Lab ComboBoxes, routing and the Particle Lab and Wave Tank
    // controls come with their panels.
    juce::ComboBox sceneBox;   // "Experiment": the Particle Lab scenes
    Fader globalTimeFader;
    juce::Label timeHintLabel;
    juce::TextButton experimentsButton;
    // The room panels come here, then the Sound Waves controls.
    juce::TextButton soundWavesButton;
    bool soundWavesVisible = false, experimentsVisible = false;
    juce::TextButton particleLabButton, waveTankButton;

    juce::Rectangle<int> rightColumnBounds, mainViewBounds;
    std::array<juce::Rectangle<int>, 2> sectionHeadingBounds;
    juce::Rectangle<int> takeBarBounds, guideBounds;
    int selectedSceneId = -1;
    juce::TextButton resetDefaultsButton, recordButton, replayButton;
    juce::Label takeStatusLabel;
    bool replaying = false, waveTankVisible = false;
    std::int64_t lastSnapshotVersion = 0;
    // Whether this tick took a snapshot newer than the last one shown.
    bool freshSnapshot = false;
    // What the stats strip shows: it repaints when one of them changes.
    struct StatsShown
    {
        int sphereCount = -1;
        std::uint64_t events = 0;
        int lastNote = -2;
        bool operator== (const StatsShown&) const = default;
    };
    StatsShown statsShown;
    // The last published snapshot; the Stage takes it over when it exists.
    LabSnapshot shownSnapshot {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
} // namespace kinetara
