/*
 * Builds the plug-in's editor, routes its controls to the processor and paints the background,
 * headings and figures around the views. User actions leave as parameter gestures, take commands
 * or a UiCommand, while a 60 Hz timer, running only while the editor shows, calls
 * syncWithProcessor() to follow the processor. The flags for replay, Sound Waves, Experiments and
 * Wave Tank choose guide text, event choices and headings, with Particle Lab as the fallback.
 * During a replay the library's search page, its entries and the reset button do nothing, and
 * headings and guide follow the replayed state. Construction order matters, because the first
 * layout needs the pages to exist.
 */
#include "editor/Editor.h"

#include "editor/ExperimentPages.h"
#include "editor/ParticleLabPages.h"
#include "editor/WaveTankPages.h"
#include "experiment_view/ExperimentView.h"
#include "editor/ProcessorViewLink.h"
#include "editor/SoundWavesPage.h"
#include "parameters/RoomSelection.h"
#include "processor/Processor.h"
#include "processor/ScenePresets.h"
#include "ui/DrawingHelpers.h"
#include "ui/EditorPalette.h"
#include "ui/Theme.h"
#include "views/SoundGuideView.h"
#include "views/SoundScope.h"
#include "views/Stage.h"
#include "views/Tank.h"
#include "views/WaveScope.h"

namespace kinetara
{
namespace
{
    // A host shows the editor by showing the window it sits in, and only that window hears of it:
    // this watches the parents too and reports each time the editor starts or stops showing.
    class ShowingWatcher final : public juce::ComponentMovementWatcher
    {
    public:
        // The callback runs straight from the watcher's notifications, so whatever it captures has
        // to outlive the watcher.
        ShowingWatcher (juce::Component& c, std::function<void()> f) : juce::ComponentMovementWatcher (&c), changed (std::move (f)) {}

        using juce::ComponentMovementWatcher::componentMovedOrResized;
        using juce::ComponentMovementWatcher::componentVisibilityChanged;
        void componentMovedOrResized (bool, bool) override {}
        // Gaining or losing a window changes whether the editor shows without any visibility flag
        // changing. The callback carries no state; its receiver asks isShowing() again.
        void componentPeerChanged() override { changed(); }
        void componentVisibilityChanged() override { changed(); }

    private:
        std::function<void()> changed;
    };

    // The attachment only sends: its callback is empty, and the null last argument means no undo
    // manager takes part.
    std::unique_ptr<juce::ParameterAttachment> makeGlobalTimeAttachment (juce::RangedAudioParameter& parameter)
    {
        // The tick moves the slider; parameter changes must not move it behind a drag.
        return std::make_unique<juce::ParameterAttachment> (parameter, [] (float) {}, nullptr);
    }

    // "Hide" is the user's choice: the guide stays closed at any width until "Guide".
    std::unique_ptr<LabGuide> makeLabGuide (Editor& editor, bool& guideOpen, bool& guideOpenChosen)
    {
        // The callback keeps references to the editor and to two of its flags, so the guide must
        // not outlive the editor.
        return std::make_unique<LabGuide> ([&editor, &guideOpen, &guideOpenChosen]
        {
            guideOpen = false;
            guideOpenChosen = true;
            editor.resized();
            editor.repaint();
        });
    }
} // namespace

// Defined with the editor, so that the processor's code needs no editor header.
std::unique_ptr<juce::AudioProcessorEditor> Processor::makeEditor()
{
    return std::make_unique<Editor> (*this);
}

// The views dereference viewLink while they are being made, so it has to be declared before them
// in the class: members are initialised in declaration order, whatever the order of this list. The
// same holds for binder and the two guide flags, which are handed out by reference.
Editor::Editor (Processor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      binder (p.getParameterTree(), *this),
      viewLink (std::make_unique<ProcessorViewLink> (p)),
      theme (makeTheme()),
      stage (makeStage (*viewLink)),
      tank (makeTank (*viewLink)),
      waveScope (makeWaveScope()),
      experimentView (makeExperimentView (*viewLink)),
      soundScope (makeSoundScope (*viewLink)),
      soundGuideView (makeSoundGuideView (*viewLink)),
      labGuide (makeLabGuide (*this, guideOpen, guideOpenChosen))
{
    setLookAndFeel (theme.get());
    addAndMakeVisible (*stage);
    // Added hidden, unlike the stage, which is the one view visible from the start.
    addChildComponent (*tank);
    addChildComponent (*waveScope);
    addChildComponent (*experimentView);
    // Lets clicks through to the controls that a tooltip covers.
    tooltipWindow.setInterceptsMouseClicks (false, false);
    setOpaque (true);

    addButton (*this, guideButton, "Guide");
    guideButton.setTooltip ("Open the guide for the current experiment.");
    guideButton.onClick = [this]
    {
        guideOpen = true;
        guideOpenChosen = true;
        resized();
        repaint();
    };
    addChildComponent (*soundScope);
    addChildComponent (*soundGuideView);
    addChildComponent (*labGuide);

    soundWavesPage = std::make_unique<SoundWavesPage> (*this);
    buildHeader();
    buildTakeBar();
    buildGlobalTimeRow();
    eventRouting = std::make_unique<EventRoutingRow> (binder);
    columnScroll = std::make_unique<ScrollingColumn> (*this, [this] { resized(); });
    particleLabPages = std::make_unique<ParticleLabPages> (*this);
    particleLabPages->newExperimentButton.onClick = [this] { randomiseScene(); };
    particleLabPages->renameButton.onClick = [this] { askPoseName(); };
    waveTankPages = std::make_unique<WaveTankPages> (*this);
    buildEventSwitches();
    experimentPages = std::make_unique<ExperimentPages> (*this);
    waveTankPages->bindViewControls();

    setResizable (true, true);
    setResizeLimits (minimumEditorWidth, minimumEditorHeight, maximumEditorWidth, maximumEditorHeight);

    std::optional<juce::Rectangle<int>> userArea;
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        userArea = display->userArea;
    // With no primary display userArea stays empty, and initialEditorSize() has to choose without
    // one.
    const auto size = initialEditorSize (userArea);
    // The size change calls resized() at once, and that lays out the controls, so this comes after
    // the pages have been built.
    setSize (size.x, size.y);

    // The keyboard stays with the editor, and so with the host, until the user tabs to a control
    // or types into a field: a click on a control takes no focus.
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    // Runs once the controls exist. The library is created later, so openLibrary() makes the same
    // call for it.
    keepClicksFromTakingFocus (*this);

    syncWithProcessor();

    // The watcher reports only later changes, so the direct call below it sets the timer's first
    // state.
    showingWatcher = std::make_unique<ShowingWatcher> (*this, [this] { visibilityChanged(); });
    visibilityChanged();
}

Editor::~Editor()
{
    // Its slider was bound before it.
    particleLabPages->wallNoteAttachment.reset();
    // A drag in a room ends in the processor while everything still exists.
    experimentView->endInteraction();
    // Goes before stopTimer(), so that no late notification can start the timer again.
    showingWatcher.reset();
    stopTimer();
    // The theme is destroyed with the members, and no component may still use it by then.
    setLookAndFeel (nullptr);
}

void Editor::buildHeader()
{
    // Each row holds the three values selectLaboratory() writes. At most one of lab 1, workshop
    // and soundWaves is set in a row, so choosing a page also switches the other ones off;
    // Particle Lab is the row with none set.
    struct LabButton { juce::TextButton* button; const char* text; int lab; bool workshop; bool soundWaves; };
    const LabButton labButtons[] {
        { &particleLabButton, "Particle Lab", 0, false, false },
        { &waveTankButton, "Wave Tank", 1, false, false },
        { &soundWavesButton, "Sound Waves", 0, false, true },
        { &experimentsButton, "Experiments", 0, true, false },
    };
    for (const auto& b : labButtons)
    {
        addButton (*this, *b.button, b.text);
        // The row is captured by value because the array ends with this function. The pointer in
        // it stays good, as it names a button of the editor.
        b.button->onClick = [this, b] { selectLaboratory (b.lab, b.workshop, b.soundWaves); };
    }
    soundWavesButton.setTooltip ("Compare waveforms, interference and frequency in an interactive oscilloscope.");

    addButton (*this, browseButton, "Browse");
    browseButton.setTooltip ("Find experiments by name, sound or control. Ctrl/Cmd + F");
    browseButton.onClick = [this] { openLibrary (0); };
    addButton (*this, aboutButton, "About");
    aboutButton.onClick = [this] { openLibrary (1); };

    sceneBox.setName ("Experiment");
    sceneBox.setTooltip ("Load the selected Particle Lab experiment and its starting configuration.");
    // A combo box uses id 0 for no selection, so scene 0 gets id 1, and onChange subtracts the one
    // again.
    for (int scene = 0; scene < (int) scenePresets.size(); ++scene)
        sceneBox.addItem (juce::String::fromUTF8 (scenePresets[(size_t) scene].name), scene + 1);
    sceneBox.onChange = [this]
    {
        if (const int id = sceneBox.getSelectedId(); id > 0)
            processor.loadScene (id - 1);
    };
    addAndMakeVisible (sceneBox);
}

void Editor::buildTakeBar()
{
    addButton (*this, recordButton, "Record");
    recordButton.setTooltip ("Record this performance, including automation, MIDI input, and actions in either laboratory.");
    recordButton.onClick = [this]
    {
        // The state is read at the click, because a recording can also end by itself when the take
        // is full; a click after that sends 1 and not 3. Replay works alike: 3 while playing,
        // otherwise 2.
        const bool recording = processor.getTakeStatus().state.load (std::memory_order_relaxed) == TakeStatus::recording;
        processor.postTakeCommand (recording ? 3 : 1);
    };

    addButton (*this, replayButton, "Replay");
    replayButton.setTooltip ("Replay the last take from its starting state. Live host automation resumes afterwards.");
    replayButton.onClick = [this]
    {
        const bool playing = processor.getTakeStatus().state.load (std::memory_order_relaxed) == TakeStatus::playing;
        processor.postTakeCommand (playing ? 3 : 2);
    };

    takeStatusLabel.setFont (makeFont (12.0f, juce::Font::bold));
    takeStatusLabel.setJustificationType (juce::Justification::centredRight);
    takeStatusLabel.setColour (juce::Label::textColourId, EditorPalette::mutedText);
    addAndMakeVisible (takeStatusLabel);

    addButton (*this, resetDefaultsButton, "Reset defaults");
    resetDefaultsButton.setTooltip ("Restore the selected experiment's controls and starting state.");
    resetDefaultsButton.onClick = [this]
    {
        // A replay owns the parameters and the views alike.
        if (replaying || processor.getTakeStatus().state.load (std::memory_order_relaxed) == TakeStatus::playing)
            return;
        processor.resetPageDefaults();
        if (soundWavesVisible)
            soundWavesPage->resetViews();
    };
}

// Sets up the time slider with its own way of writing the parameter. The slider's handlers send
// values out through globalTimeAttachment, and nothing comes back by that path, so a value
// arriving from the host cannot pull the thumb away during a drag.
void Editor::buildGlobalTimeRow()
{
    bindFader (globalTimeFader, param::globalTime, "Global time scale");
    auto& slider = globalTimeFader.slider;
    // Drops any attachment bindFader() made, so that globalTimeAttachment is the one path from
    // this slider to the parameter.
    globalTimeFader.attachment.reset();

    slider.setRange (0.15, 10.0, 0.01);
    // Puts 1x at the middle of the travel, where a linear slider would have 5.075. The skew is
    // computed from the range, so the range has to be set first.
    slider.setSkewFactorFromMidPoint (1.0);
    slider.setDoubleClickReturnValue (true, 1.0);
    slider.setWantsKeyboardFocus (true);
    slider.setTooltip ("Set global simulation speed. Sound Waves pitch follows this speed. Use the arrow keys for 0.01x "
                       "steps. Click the value to type it. Double-click for 1x.");

    // Without the parameter the attachment stays null, which is why each handler below tests it.
    if (auto* parameter = findParameter (param::globalTime))
        globalTimeAttachment = makeGlobalTimeAttachment (*parameter);

    // A whole drag reaches the host as one gesture: begun here, fed by onValueChange and ended in
    // onDragEnd.
    slider.onDragStart = [this]
    {
        globalTimeDragging = true;
        if (globalTimeAttachment != nullptr)
            globalTimeAttachment->beginGesture();
    };
    slider.onValueChange = [this]
    {
        if (globalTimeAttachment == nullptr)
            return;
        const auto v = (float) globalTimeFader.slider.getValue();
        // A change with no drag open has no begin and end around it, so it is sent as a complete
        // gesture of its own.
        if (globalTimeDragging)
            globalTimeAttachment->setValueAsPartOfGesture (v);
        else
            globalTimeAttachment->setValueAsCompleteGesture (v);
    };
    slider.onDragEnd = [this]
    {
        globalTimeDragging = false;
        if (globalTimeAttachment != nullptr)
            globalTimeAttachment->endGesture();
    };

    timeHintLabel.setFont (makeFont (12.0f, juce::Font::plain));
    timeHintLabel.setColour (juce::Label::textColourId, EditorPalette::mutedText);
    addChildComponent (timeHintLabel);
}

// Row n ties together eventTypes[n], eventSwitches[n] and param::family::eventOn[n], so the three
// have to keep the same order and reach.
void Editor::buildEventSwitches()
{
    for (size_t row = 0; row < eventSwitches.size(); ++row)
    {
        const auto& type = eventTypes[row];
        auto& button = eventSwitches[row];
        const auto name = juce::String::fromUTF8 (type.name);
        addButton (*this, button, name);
        button.setName (name);
        button.setTooltip ("Enable audio and MIDI for " + name + ". Choose its instrument in Routing.");
        button.setClickingTogglesState (true);
        // Assigning alone would create the new attachment before destroying the old one, leaving
        // two on the button for a moment.
        eventSwitchAttachments[row].reset();
        eventSwitchAttachments[row] = binder.attachButton (button, param::family::eventOn[row]);
    }
}

void Editor::selectPickup (int pickup)
{
    waveTankPages->selectPickup (pickup);
}

void Editor::fillEventTypeChoices()
{
    // experimentPages is built late in the constructor; a call before that takes the other branch.
    // The boxes' ids are passed as they are, counted from 1, while updateLabGuide() turns them
    // into indexes from 0.
    if (experimentsVisible && experimentPages != nullptr)
        eventRouting->fill (eventTypeChoices (EventArea::experiments, experimentPages->roomChooser.box.getSelectedId(),
                                              experimentPages->mechanics.mechanism.box.getSelectedId()));
    else
        eventRouting->fill (eventTypeChoices (waveTankVisible ? EventArea::waveTank : EventArea::particleLab));
}

// Three parameters together hold the open page: Wave Tank, for example, is lab true and the other
// two false. The sync at the end updates the editor at once and does not wait for the next tick.
void Editor::selectLaboratory (int lab, bool workshop, bool soundWaves)
{
    setBoolParameterIfChanged (param::lab, lab == 1);
    setBoolParameterIfChanged (param::workshopActive, workshop);
    setBoolParameterIfChanged (param::soundWavesActive, soundWaves);
    syncWithProcessor();
}

void Editor::openLibrary (int page)
{
    // The browser refuses its search page while a take replays; the about card always opens.
    if (page == 0 && replaying)
        return;
    // Created at first use, then kept and only shown again.
    if (library == nullptr)
    {
        library = std::make_unique<Library> (juce::File());
        keepClicksFromTakingFocus (*library);
        addChildComponent (*library);
        library->onOpen = [this] (const Library::Entry& entry) { openLibraryEntry (entry); };
    }
    // resized() skips a hidden library, so its bounds may be out of date here.
    library->setBounds (getLocalBounds());
    library->show (page);
}

// Replays the clicks a user would make: the laboratory's button first, then the choice inside it.
// Entry indexes count from 0 and box ids from 1. The synchronous notifications make each box's
// handler finish before the next step, so the sync and layout at the end see the final choice. An
// unknown laboratory changes nothing.
void Editor::openLibraryEntry (const Library::Entry& entry)
{
    if (replaying)
        return;
    switch (entry.laboratory)
    {
        case 0:
            particleLabButton.onClick();
            processor.loadScene (entry.index);
            break;
        case 1:
            waveTankButton.onClick();
            waveTankPages->experiment.box.setSelectedId (entry.index + 1, juce::sendNotificationSync);
            break;
        case 2:
            soundWavesButton.onClick();
            // Index 0 opens the oscilloscope tab and any other index the waveguide tab; index 2
            // also selects the effects guide, set before the tab's handler runs.
            soundWavesPage->guideEffectsShown = entry.index == 2;
            (entry.index == 0 ? soundWavesPage->oscilloscopeTab : soundWavesPage->waveguideTab).onClick();
            // A negative subItem names no demonstration and leaves the box alone.
            if (entry.subItem >= 0)
                soundWavesPage->demonstrationBox.setSelectedId (entry.subItem + 1, juce::sendNotificationSync);
            break;
        case 3:
            experimentsButton.onClick();
            experimentPages->roomChooser.box.setSelectedId (entry.index + 1, juce::sendNotificationSync);
            // Room index 2 has a second choice, its mechanism: index 2 with subItem 3 selects room
            // id 3 and then mechanism id 4.
            if (entry.index == 2)
                experimentPages->mechanics.mechanism.box.setSelectedId (entry.subItem + 1, juce::sendNotificationSync);
            break;
        default:
            return;
    }
    syncWithProcessor();
    layoutControls();
    repaint();
}

// Loads another scene and then varies it. The load comes first because it brings the scene's own
// starting configuration, which would otherwise replace the random settings.
void Editor::randomiseScene()
{
    auto& r = sceneRandom;
    const auto set = [this] (LayoutParameter parameter, float value) { binder.setParameterAsGesture (parameter, value); };
    // Adds 1 to 15 and wraps at 16, so a scene from 0 to 15 never repeats itself: from 14, a draw
    // of 2 gives 17 % 16 = 1.
    const int scene = (processor.getScene() + r.nextInt (15) + 1) % 16;
    processor.loadScene (scene);

    set (param::ball, (float) r.nextInt (4));
    set (param::wall, (float) r.nextInt (4));
    set (param::root, (float) r.nextInt (12));
    set (param::scale, (float) r.nextInt (5));
    set (param::wallResponse, (float) r.nextInt (4));
    set (param::mixedBodies, r.nextBool() ? 1.0f : 0.0f);
    // Both wall notes fall between 48 and 71, the two octaves from one C up to a B.
    set (param::wallNote1, (float) (48 + r.nextInt (24)));
    set (param::wallNote2, (float) (48 + r.nextInt (24)));
    set (param::sideVoicing1, (float) r.nextInt (3));
    // Scenes 0 to 5 get a new shape about half the time; the others keep theirs.
    if (scene <= 5 && r.nextBool())
        set (param::shape, (float) r.nextInt (9));

    // Only under gravity: a body to fall on, never zero gravity, and sometimes wind.
    if (rawValue (param::field) == 0.0f)
    {
        // The range is 1 to 13, which leaves out 0.
        processor.setGravityReference (1 + r.nextInt (13));
        // About half the draws give no wind at all. Otherwise the value starts at base and stays
        // below base + span, so the first wind is 0 or from 8 to 27.
        const auto wind = [&r] (float base, float span) { return r.nextBool() ? base + span * r.nextFloat() : 0.0f; };
        set (param::wind, wind (8.0f, 19.0f));
        set (param::windB, wind (5.0f, 12.0f));
        set (param::windC, wind (4.0f, 10.0f));
    }

    // A barrier is added about half the time, and only in scenes 0 to 5 and 14.
    if (! r.nextBool() || (scene > 5 && scene != 14))
        return;
    UiCommand barrier;
    barrier.type = UiCommandType::addBarrierOfKind;
    barrier.code = r.nextInt (7);
    // side mirrors the barrier left or right, and u tilts its far end between 0.7 and 1.3. With
    // side -1 and u 0.75 it runs from (-0.85, 1.0) to (-2.4, 1.15).
    const float u = r.nextFloat(), side = r.nextBool() ? -1.0f : 1.0f;
    barrier.x = 0.85f * side;
    barrier.y = 1.0f;
    barrier.x2 = 2.4f * side;
    barrier.y2 = 1.0f + 0.6f * (u - 0.5f);
    processor.postUiCommand (barrier);
}

void Editor::askPoseName()
{
    // No selection has id 0 and gives slot -1, which returns below, as does a second request while
    // the dialog is open.
    const int slot = particleLabPages->poseSlot.box.getSelectedId() - 1;
    if (slot < 0 || poseNameDialog != nullptr)
        return;
    poseNameDialog = std::make_unique<juce::AlertWindow> ("Name the pose", "Choose a name for this snapshot.", juce::MessageBoxIconType::NoIcon);
    // The dialog is a window of its own and not a child of the editor, so it does not inherit the
    // theme.
    poseNameDialog->setLookAndFeel (theme.get());
    // The slot's display name is its letter, two blanks and the stored name.
    poseNameDialog->addTextEditor ("pose", processor.getPoseDisplayName (slot).substring (3), "Snapshot name", false);
    poseNameDialog->getTextEditor ("pose")->setInputRestrictions (24);
    poseNameDialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    poseNameDialog->addButton ("Save name", 1, juce::KeyPress (juce::KeyPress::returnKey));
    // The answer arrives later, when the host may already have deleted the editor; the pointer is
    // null then.
    juce::Component::SafePointer<Editor> editor (this);
    // The closing false keeps JUCE from deleting the dialog, which the editor owns. The callback
    // frees it for Save (1) and for every other result, after the text has been read; until then
    // askPoseName() opens no second one.
    poseNameDialog->enterModalState (true, juce::ModalCallbackFunction::create ([editor, slot] (int result)
    {
        if (editor == nullptr)
            return;
        if (result == 1)
            editor->processor.setPoseName (slot, editor->poseNameDialog->getTextEditorContents ("pose"));
        editor->poseNameDialog.reset();
    }), false);
}

// Chooses title and text for the page in view. In a replay the indexes come from the shown
// snapshot, since the controls may hold the live choice; otherwise they come from the controls or
// the processor. The room, tank experiment and scene are clamped before they are used for a
// lookup.
void Editor::updateLabGuide()
{
    // An empty selection has id 0 and would give -1; it counts as the first entry.
    const auto comboIndex = [] (const juce::ComboBox& box) { return juce::jmax (0, box.getSelectedId() - 1); };

    if (experimentsVisible)
    {
        const int room = juce::jlimit (0, roomCount - 1, replaying ? shownSnapshot.labModel.room : comboIndex (experimentPages->roomChooser.box));
        const int mechanism = replaying ? shownSnapshot.labModel.section<MechanicsRoom>().parameters.mechanism
                                        : comboIndex (experimentPages->mechanics.mechanism.box);
        labGuide->setGuide (juce::String::fromUTF8 (experimentTitle (room, mechanism)), experimentGuide (room, mechanism));
    }
    else if (soundWavesVisible)
    {
        const bool waveguide = waveguideShown(), effects = soundWavesPage->guideEffectsShown;
        labGuide->setGuide (! waveguide ? "Sound Waves" : effects ? "Waveguide effects" : "Waveguide", soundWavesGuide (waveguide, effects));
    }
    else if (waveTankVisible)
    {
        const int experiment = juce::jlimit (0, 5, replaying ? shownSnapshot.tank.experiment : comboIndex (waveTankPages->experiment.box));
        labGuide->setGuide (juce::String::fromUTF8 (waveTankTitle (experiment)), waveTankGuide (experiment));
    }
    else
    {
        const int scene = juce::jlimit (0, (int) scenePresets.size() - 1, replaying ? shownSnapshot.scene : processor.getScene());
        labGuide->setGuide (juce::String::fromUTF8 (scenePresets[(size_t) scene].name), particleLabGuide (scene));
    }
}

void Editor::visibilityChanged()
{
    // Hidden editors cost no ticks, and showing again restarts the timer.
    if (isShowing())
        startTimerHz (60);
    else
        stopTimer();
}

void Editor::timerCallback()
{
    // The window may have been hidden since the last notification, so the tick checks again before
    // doing any work.
    if (! isShowing())
        return;
    syncWithProcessor();
    // Painted now rather than at the window system's next refresh, whose clock beats against this
    // timer's and would merge two ticks into one frame every few frames.
    if (auto* peer = getPeer())
        peer->performAnyPendingRepaintsNow();
}

bool Editor::keyPressed (const juce::KeyPress& key)
{
    // Upper case makes the shortcut work whether the key arrives as f or F.
    const auto code = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());
    if (code == 'F' && key.getModifiers().isCommandDown())
    {
        openLibrary (0);
        // The key counts as used even when openLibrary() refuses during a replay, so the host does
        // not act on it.
        return true;
    }
    // A button the user tabbed to presses with Space as with Return; every other key is the host's.
    if (key == juce::KeyPress (juce::KeyPress::spaceKey))
        if (auto* button = dynamic_cast<juce::Button*> (getCurrentlyFocusedComponent());
            button != nullptr && isParentOf (button) && button->isEnabled())
        {
            // The click is posted and not run here, so the button's handler starts after this key
            // event has returned.
            button->triggerClick();
            return true;
        }
    // False passes the key on, which keeps the host's own shortcuts working.
    return false;
}

namespace
{
    // The editor's tab order, from the editor itself into its controls; where a click lands on
    // something that takes no keyboard focus, the focus goes to the editor, never to a control.
    class EditorFocusOrder final : public juce::KeyboardFocusTraverser
    {
    public:
        explicit EditorFocusOrder (juce::Component& e) : editor (e) {}

        juce::Component* getDefaultComponent (juce::Component*) override { return nullptr; }
        // The editor is not in its own list of controls, so stepping forward from it is answered
        // with the first control and stepping back with the last. From a control JUCE's usual
        // order applies.
        juce::Component* getNextComponent (juce::Component* current) override
        {
            return current == &editor ? end (true) : KeyboardFocusTraverser::getNextComponent (current);
        }
        juce::Component* getPreviousComponent (juce::Component* current) override
        {
            return current == &editor ? end (false) : KeyboardFocusTraverser::getPreviousComponent (current);
        }

    private:
        juce::Component* end (bool first)
        {
            const auto all = getAllComponents (&editor);
            // With no control able to take the focus there is no first or last one, and the focus
            // stays where it is.
            return all.empty() ? nullptr : first ? all.front() : all.back();
        }

        juce::Component& editor;
    };
} // namespace

std::unique_ptr<juce::ComponentTraverser> Editor::createKeyboardFocusTraverser()
{
    // JUCE asks for this because the constructor made the editor a keyboard focus container.
    return std::make_unique<EditorFocusOrder> (*this);
}

void Editor::resized()
{
    layoutControls();
    // The library is null until first opened, including during the layout that the constructor
    // triggers.
    if (library != nullptr && library->isVisible())
        library->setBounds (getLocalBounds());
}

void Editor::paint (juce::Graphics& g)
{
    // The shown view copies opaque rows over most of its box: filling under them first would be
    // a good part of this paint's cost.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // A translucent or transformed view would let the background show or cover another area, so
    // nothing is skipped under it. The rectangle is in the view's coordinates and is moved into
    // the editor's. The exclusion lasts for the rest of this paint.
    const auto skipUnder = [&g] (const juce::Component& view, juce::Rectangle<int> opaque)
    {
        if (view.isVisible() && view.getAlpha() == 1.0f && ! view.isTransformed() && ! opaque.isEmpty())
            g.excludeClipRegion (opaque + view.getPosition());
    };
    skipUnder (*stage, stage->opaqueInterior (scale));
    skipUnder (*tank, tank->opaqueInterior (scale));
    skipUnder (*experimentView, experimentView->opaqueInterior (scale));
    skipUnder (*soundScope, soundScope->opaqueInterior (scale));
    skipUnder (*soundGuideView, soundGuideView->opaqueInterior (scale));

    g.fillAll (EditorPalette::background);

    // Logo: two crossed orbits around a dot.
    g.setColour (juce::Colour (0xff372820));
    g.fillRoundedRectangle (19.0f, 20.0f, 30.0f, 30.0f, 9.0f);
    // Both ellipses are centred on (34, 35), the middle of the tile, and turn about that point by
    // 0.66 radians each way. The dot below has the same centre: 31.9 + 2.1 and 32.9 + 2.1.
    for (const float angle : { 0.66f, -0.66f })
    {
        juce::Path orbit;
        orbit.addEllipse (22.0f, 30.0f, 24.0f, 10.0f);
        orbit.applyTransform (juce::AffineTransform::rotation (angle, 34.0f, 35.0f));
        g.setColour (EditorPalette::peach.withAlpha (0.72f));
        g.strokePath (orbit, juce::PathStrokeType (1.15f));
    }
    g.setColour (EditorPalette::text);
    g.fillEllipse (31.9f, 32.9f, 4.2f, 4.2f);

    const int b = browseButton.getX();
    // The name may fill the space up to the Browse button, and its font follows that width: with b
    // at 236 the height is 172 / 8.6 = 20, held between 15 and 25.
    drawTextIn (g, "Kinetara", { 58, 15, b - 64, 40 },
                makeFont (juce::jlimit (15.0f, 25.0f, (float) (b - 64) / 8.6f), juce::Font::bold), EditorPalette::text,
                juce::Justification::centredLeft);

    const auto readout = globalTimeFader.readout.getBounds();
    const juce::Rectangle<float> box ((float) readout.getX() - 4.0f, (float) readout.getY(),
                                      (float) juce::jmax (readout.getWidth() + 8, 0), (float) readout.getHeight());
    g.setColour (EditorPalette::control);
    g.fillRoundedRectangle (box, 5.0f);
    drawPanelOutline (g, box, 5.0f);

    for (const auto& [area, corner] : { std::pair { rightColumnBounds, 12.0f }, std::pair { takeBarBounds, 10.0f } })
    {
        g.setColour (EditorPalette::panel);
        g.fillRoundedRectangle (area.toFloat(), corner);
        drawPanelOutline (g, area.toFloat(), corner);
    }

    // Comes last, because the panels filled above would cover the text.
    paintSectionHeading (g);
}

// The first page that applies wins, in the order replay, Sound Waves, Experiments, then Wave Tank
// or Particle Lab, and each earlier case returns. The statistics strip at the end is therefore
// drawn for Particle Lab alone.
void Editor::paintSectionHeading (juce::Graphics& g)
{
    const auto heading = sectionHeadingBounds[0];
    const auto left = juce::Justification::centredLeft;

    if (replaying)
    {
        auto column = rightColumnBounds.reduced (15);
        // The reduction by 15 takes 30 off the height, so a very low column shortens the title.
        const auto title = column.removeFromTop (juce::jmin (rightColumnBounds.getHeight() - 30, 24));
        drawTextIn (g, "TAKE PLAYBACK", title, makeHeadingFont (11.5f), EditorPalette::peach, left);
        column.removeFromTop (5);
        g.setFont (makeFont (13.0f, juce::Font::plain));
        g.setColour (EditorPalette::text);
        g.drawFittedText ("Stop playback to return to the live controls.", column.removeFromTop (42),
                          juce::Justification::topLeft, 2);
        return;
    }

    if (soundWavesVisible)
    {
        const bool guide = soundGuideView->isVisible();
        drawTextIn (g, guide && soundWavesPage->guideEffectsShown ? "MICROPHONE EFFECTS"
                       : guide                                    ? "SOURCE & OBSTACLES"
                                                                  : "DEMONSTRATIONS & CHORDS",
                    heading, makeHeadingFont (10.5f), EditorPalette::mutedText, left);
        return;
    }

    if (experimentsVisible)
    {
        drawTextIn (g, experimentPages->routingShown ? "EVENT ROUTING" : "CONTROLS", heading, makeHeadingFont (11.5f),
                    EditorPalette::cyan, left);
        if (experimentPages->routingShown)
        {
            // Restores the clip at the end of this block, so the limit to the scrolling area
            // touches only the captions. Without a clip from columnScroll they are drawn
            // unrestricted.
            const juce::Graphics::ScopedSaveState saved (g);
            if (const auto clip = columnScroll->clip())
                g.reduceClipRegion (*clip);
            eventRouting->paintCaptions (g, *this, 19, 16);
        }
        return;
    }

    const auto& tankPages = *waveTankPages;
    const auto& labPages = *particleLabPages;
    // The tank and the lab keep separate routing flags, and the one not in view must not decide
    // the heading.
    const bool routing = waveTankVisible ? tankPages.routingPageShown : labPages.routingPageShown[0];
    if (waveTankVisible && tankPages.surfacePageShown && ! routing)
    {
        drawTextIn (g, "WAVE SURFACE", heading, makeHeadingFont (11.5f), EditorPalette::cyan, left);
        return;
    }

    const auto headingFont = makeHeadingFont (11.0f);
    const auto audibleEvents = [&] (const juce::Component& firstSwitch)
    {
        // The heading scrolls with the switches under it, clipped where they are.
        const auto first = getLocalArea (&firstSwitch, firstSwitch.getLocalBounds());
        const juce::Graphics::ScopedSaveState saved (g);
        if (const auto clip = columnScroll->clip())
            g.reduceClipRegion (*clip);
        drawTextIn (g, "AUDIBLE EVENTS", { first.getX(), first.getY() - 23, rightColumnBounds.getWidth() - 26, 18 }, headingFont,
                    EditorPalette::cyan, left);
    };

    if (routing)
    {
        // Motion routing exists only in the lab. It replaces the routing heading and leaves out
        // the captions.
        const bool motion = ! waveTankVisible && labPages.motionRoutingShown;
        drawTextIn (g, motion ? "MOTION" : "ROUTING", heading, headingFont, EditorPalette::cyan, left);
        if (! motion)
        {
            const juce::Graphics::ScopedSaveState saved (g);
            if (const auto clip = columnScroll->clip())
                g.reduceClipRegion (*clip);
            eventRouting->paintCaptions (g, *this, 20, 18);
        }
    }

    if (waveTankVisible)
    {
        if (! routing)
            drawTextIn (g, tankPages.oscTab.getToggleState() ? "WAVE OSCILLATORS"
                           : tankPages.pickupsPageShown      ? "PICKUPS"
                           : tankPages.tankSoundPageShown    ? "RESONANCE"
                                                             : "WAVE TANK",
                        heading, headingFont, EditorPalette::cyan, left);
        // Switch 17 anchors the heading here and switch 0 does in the lab, so a change to the
        // order of eventTypes also affects these two indexes.
        if (tankPages.tankSoundPageShown && ! routing)
            audibleEvents (eventSwitches[17]);
        return;
    }

    if (labPages.soundPageShown)
    {
        drawTextIn (g, "RESONANCE", heading, headingFont, EditorPalette::cyan, left);
        audibleEvents (eventSwitches[0]);
    }
    else if (! routing)
    {
        // The section flags count only on the rules page, and wind is tested before collisions.
        drawTextIn (g, ! labPages.rulesPageShown            ? "MOTION"
                       : labPages.windSectionShown       ? "WIND FIELDS"
                       : labPages.collisionsSectionShown ? "COLLISION MATRIX"
                                                         : "PARTICLE RULES",
                    heading, headingFont, EditorPalette::peach, left);
    }
    paintStatsStrip (g);
}

// Note 60 gives C4 and 61 gives C#4, as the last argument sets middle C to octave 4. A negative
// note, or one without a name, gives a dash.
juce::String Editor::lastNoteText (int note)
{
    const auto name = note < 0 ? juce::String() : juce::MidiMessage::getMidiNoteName (note, true, true, 4);
    return name.isEmpty() ? juce::String::fromUTF8 ("\xe2\x80\x94") : name;
}

// Spans from 13 pixels inside the take bar to 3 pixels before the vectors button: a bar at 20 and
// a button at 290 give x 33 and width 254. If the button lies further left than the start, the
// width is 0, never negative.
juce::Rectangle<int> Editor::statsStripBounds() const
{
    const int right = particleLabPages->vectorsButton.getX() - 3;
    const int x0 = juce::jmin (right, takeBarBounds.getX() + 13);
    return { x0, takeBarBounds.getY(), juce::jmax (right - (takeBarBounds.getX() + 13), 0), 44 };
}

void Editor::paintStatsStrip (juce::Graphics& g)
{
    auto strip = statsStripBounds();
    const bool narrow = strip.getWidth() < 210;

    // The figures come from the snapshot the stage shows, so they agree with the picture beside
    // them.
    const auto& shown = stage->shownSnapshot();
    const struct { int width; const char* caption; juce::String value; juce::Colour colour; } blocks[] {
        { narrow ? 64 : 75, "SPHERES", juce::String (shown.sphereCount) + " / 24", EditorPalette::text },
        { narrow ? 64 : 74, "IMPACTS", juce::String ((juce::uint64) shown.eventCounter), EditorPalette::text },
        { 84, narrow ? "NOTE" : "LAST NOTE", lastNoteText (shown.lastSoundedNote), EditorPalette::peach },
    };
    for (const auto& block : blocks)
    {
        // Each block cuts its width off the strip's left side, so the order in the table is the
        // order on screen, and a short strip shrinks the last blocks.
        auto area = strip.removeFromLeft (block.width);
        // The strip's 44 pixels less 16 leave 28, shared as 14 for the caption and 14 for the
        // value.
        const int inner = juce::jmax (area.getHeight() - 16, 0);
        const auto caption = juce::Rectangle<int> (area.getX(), area.getY() + 8, area.getWidth(), juce::jmin (inner, 14));
        drawTextIn (g, block.caption, caption, makeHeadingFont (10.0f), EditorPalette::mutedText, juce::Justification::centredLeft);
        drawTextIn (g, block.value, { area.getX(), caption.getBottom(), area.getWidth(), inner - caption.getHeight() },
                    makeFont (15.0f, juce::Font::bold), block.colour, juce::Justification::centredLeft);
    }
}
} // namespace kinetara
