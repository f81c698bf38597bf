/*
 * Builds the controls of the Sound Waves column, then keeps them current through two recurring
 * calls. layout shows and places what one of three pages needs; sync refreshes readouts and
 * enabling and hands the settings to the view in use. Whether the oscilloscope or the waveguide is
 * up is a parameter, while the selected layer and the open effects page are plain members, so
 * callbacks change one or the other and ask the editor for a new layout. Chords travel both ways:
 * the boxes load layers through the processor, and sync reads the layers back to select a matching
 * chord.
 */
#include "editor/SoundWavesPage.h"

#include "editor/ParticleLabPages.h"
#include "processor/Processor.h"
#include "processor/SoundPresets.h"
#include "ui/NumberText.h"
#include "views/SoundGuideView.h"
#include "views/SoundScope.h"

#include <cmath>

namespace kinetara
{
namespace
{
    constexpr const char* demonstrationNames[] { "Single sine", "Slow beats", "Phase cancellation", "Harmonic stack",
                                                 "Pulse and triangle" };
    constexpr const char* pitchLockTooltip = "Keep the pitch of the notes you play when you change Global time scale. "
                                             "Unkeyed tones and waveguide travel times still follow the time scale.";
    constexpr const char* materialTooltip = "Choose the panel's material. Its colour and reflected energy change in the waveguide.";
    // Zero-based position in the waveform list. Combo box ids start at 1, so sync compares the
    // selected id with pulseShape + 1, which is 6.
    constexpr int pulseShape = 5;
    // MIDI note of the first entry in the chord root box. The twelve entries cover notes 48 to 59,
    // and recogniseChord accepts the same range.
    constexpr int lowestChordRoot = 48;

    // Showing is the only direction offered here: layout counts on the controls being hidden
    // beforehand, so one that a page does not mention stays out of sight.
    void show (juce::Component& c, juce::Rectangle<int> r)
    {
        c.setBounds (r);
        c.setVisible (true);
    }

    void show (Fader& f, const geometry::FaderBoxes& boxes)
    {
        show (f.caption, boxes.caption);
        show (f.readout, boxes.readout);
        show (f.slider, boxes.slider);
    }

    void show (Chooser& c, const geometry::ChooserBoxes& boxes)
    {
        show (c.caption, boxes.caption);
        show (c.box, boxes.box);
    }

    // Takes plain component pointers so that sliders, combo boxes and buttons can share one list.
    // For a Fader or Chooser the caller passes the inner slider or box, which leaves its caption
    // untouched.
    void enable (std::initializer_list<juce::Component*> components, bool enabled)
    {
        for (auto* c : components)
            c->setEnabled (enabled);
    }
} // namespace

Editor::SoundWavesPage::SoundWavesPage (Editor& editor) : e (editor)
{
    // The waveguide page, its source and panel controls, then the effects page.
    const ControlEntry waveguideControls[] {
        button (waveguideTab, "Waveguide", "Observe one source and listen to its reflections from movable obstacles.")
            .clicked ([this] { chooseWaveguide (true); }),
        boundToggle (guidePitchLockButton, "Lock MIDI pitch", param::guidePitchLock, pitchLockTooltip),
        boundToggle (sourceButton, "Source", param::soundAOn, "Turn the waveguide source on or off. This is Layer A in the oscilloscope."),
        button (sendPulseButton, "Send pulse", "Send a short pulse through the waveguide and the selected effect.")
            .clicked ([this] { sendPulse(); }),
        boundToggle (repeatBouncesButton, "Repeat bounces", param::soundMultiReflect,
                     "Let sound bounce between both panels, up to six reflections per path."),
        boundToggle (reflectionsOnlyButton, "Reflections only", param::soundEchoOnly,
                     "Listen to the reflected paths at the microphone with the direct signal muted."),
        fader (customReflection, param::soundReflect, "Custom reflection",
               "Signed pressure reflection for panels set to Custom. Negative values invert the reflected pressure."),
        chooser (panelA, param::soundObstacleMaterialA, "Panel A material"),
        chooser (panelB, param::soundObstacleMaterialB, "Panel B material"),
        chooser (keyboard, param::soundGuideKeys, "MIDI keyboard"),
        button (effectsButton, "Effects", "Open the effects controls and compare the microphone signal with the processed output.")
            .clicked ([this] { toggleEffectsPage(); }),
        fader (wetMix, param::guideFxMix, "Wet mix"),
        boundToggle (dryMonitorButton, "Dry monitor", param::guideFxDry,
                     "Compare with the microphone input. The effect keeps processing, so switching back preserves its tail "
                     "and settings."),
    };
    for (const auto& entry : waveguideControls)
        buildControl (e.binder, entry, buttonAttachments);
    panelA.box.setTooltip (materialTooltip);
    panelB.box.setTooltip (materialTooltip);
    keyboard.box.setTooltip ("Play up to five notes through the waveguide and effect, or use the last note to control the "
                             "source pitch.");
    // The mix is a percentage of its own: typing 50 means 50.
    wetMix.readout.plainNumber = true;

    // One box stands for two parameters here. sync reads the effect type back as the selected id
    // minus 1, so the order of the items has to stay that of effectTypes.
    e.bindCombinedChooser (effect, param::guideFxType, param::guideFxAdditional, "Effect", effectAttachments);
    e.bindCombinedChooser (scopeWindow, param::guideFxWindow, param::guideFxTimebase, "Scope window", scopeWindowAttachments);
    scopeWindow.box.setTooltip ("Set the captured time span from 1 ms to 2 s. Narrow windows show individual samples.");

    // Type 0 is the bypass and has no Faders to bind, so the loop starts at 1. The parameter
    // family is one flat list that begins with type 1, hence the t - 1 below: type 1, control 0
    // uses entry 0, and type 2, control 0 uses entry effectControlCount.
    for (int t = 1; t < effectTypeCount; ++t)
        for (int k = 0; k < effectControlCount; ++k)
        {
            const auto& control = effectTypes[(size_t) t].controls[(size_t) k];
            auto& f = guideEffectFaders[(size_t) t][(size_t) k];
            e.bindFader (f, param::family::guideFxControl[(size_t) ((t - 1) * effectControlCount + k)], juce::String::fromUTF8 (control.name));
            // A control whose unit is a percentage already holds the number the user sees, as the
            // wet mix does, so typed text must not be scaled.
            f.readout.plainNumber = juce::String (control.unit) == "%";
        }

    // The oscilloscope page, its chords and demonstrations.
    const ControlEntry oscilloscopeControls[] {
        button (oscilloscopeTab, "Oscilloscope", "Compare five layers, build chords and view their sum.")
            .clicked ([this] { chooseWaveguide (false); }),
        boundToggle (scopePitchLockButton, "Lock MIDI pitch", param::soundPitchLock, pitchLockTooltip),
        boundToggle (playKeysButton, "Play keys", param::soundPlayKeys,
                     "Play up to five individual notes with Layer A's waveform. Turn off to transpose the current layer "
                     "mix with one MIDI key."),
        boundToggle (listenButton, "Listen", param::soundListen,
                     "Listen continuously without holding a MIDI key. MIDI keys also play the layers when Listen is off."),
        toggle (overlayButton, "Overlay", "Overlay the three individual traces on the sum to compare their shapes and phase.")
            .clicked ([this]
                      {
                          // Overlay is a setting of the view alone, with no parameter behind it,
                          // so the callback writes it directly and has to ask for the repaint
                          // itself.
                          e.soundScope->overlay = overlayButton.getToggleState();
                          e.soundScope->repaint();
                      }),
        fader (timeWindow, param::soundWindow, "Time window"),
    };
    for (const auto& entry : oscilloscopeControls)
        buildControl (e.binder, entry, buttonAttachments);
    // The caption names the mode in force. Hooking the state change instead of the click keeps it
    // right when the parameter, and not the mouse, flips the button.
    playKeysButton.onStateChange = [this]
    {
        playKeysButton.setButtonText (playKeysButton.getToggleState() ? "Play keys" : "Transpose mix");
    };
    // Called once by hand, because the hook was installed after the button took its parameter's
    // state and would otherwise leave the first caption unset until something changes.
    playKeysButton.onStateChange();

    struct Box { juce::ComboBox* box; const char* name; const char* empty; const char* tooltip; };
    const Box boxes[] {
        { &demonstrationBox, "Sound Waves demonstration", "Load demonstration",
          "Load an example. Slow Beats uses two nearby frequencies, and Phase Cancellation uses equal waves in opposition." },
        { &chordTypeBox, "Chord type", "Choose chord", "Load a chord into the layers. Choose Listen or play a MIDI key to hear it." },
        { &chordRootBox, "Chord root", "", "Choose the chord's root. Hold a MIDI key to transpose the chord." },
    };
    for (const auto& b : boxes)
    {
        b.box->setName (b.name);
        b.box->setTextWhenNothingSelected (b.empty);
        b.box->setTooltip (b.tooltip);
        // Added without being made visible; layout shows these boxes on the oscilloscope page
        // only.
        e.addChildComponent (*b.box);
    }
    // Ids are the index plus 1 because a JUCE combo box uses id 0 for "nothing selected". The
    // callbacks subtract the 1 again.
    for (int i = 0; i < (int) std::size (demonstrationNames); ++i)
        demonstrationBox.addItem (demonstrationNames[i], i + 1);
    demonstrationBox.onChange = [this] { demonstrationChosen(); };
    // The names carry no octave, since the flag for it is false: note 48 reads C and note 59 reads
    // B.
    for (int i = 0; i < 12; ++i)
        chordRootBox.addItem (juce::MidiMessage::getMidiNoteName (lowestChordRoot + i, true, false, 4), i + 1);
    // A root is selected from the start because chordChosen computes the note straight from this
    // id. With id 0 it would arrive at 47, one below the range.
    chordRootBox.setSelectedId (1, juce::dontSendNotification);
    for (int i = 0; i < (int) soundChordTable.size(); ++i)
        chordTypeBox.addItem (juce::String::fromUTF8 (soundChordTable[(size_t) i].name), i + 1);
    // Both boxes lead to the same loader, so a new root reloads the chosen chord type at once.
    chordTypeBox.onChange = chordRootBox.onChange = [this] { chordChosen(); };

    // The five layers.
    for (int j = 0; j < soundLayerCount; ++j)
    {
        const auto letter = juce::String::charToString ((juce::juce_wchar) ('A' + j));
        auto& b = layerButtons[(size_t) j];
        e.addButton (e, b, letter);
        b.setName ("Edit layer " + letter);
        b.setTooltip ("Edit layer " + letter + " and keep the other layers in the mix.");
        // The index is captured by value, as the loop variable is gone by the time the button is
        // clicked.
        b.onClick = [this, j] { selectLayer (j); };

        namespace f = param::family;
        const auto layerIndex = (size_t) j;
        // Each layer owns a complete set of controls bound for good to its parameters. Choosing a
        // layer only decides which set layout shows, so no attachment has to be rebuilt.
        auto& layer = layerControls[layerIndex];
        e.bindChooser (layer.waveform, f::soundLayerShape[layerIndex], "Waveform");
        e.bindFader (layer.frequency, f::soundLayerHz[layerIndex], "Frequency");
        e.bindFader (layer.amplitude, f::soundLayerLevel[layerIndex], "Amplitude");
        e.bindFader (layer.phase, f::soundLayerPhase[layerIndex], "Phase");
        e.bindFader (layer.pulseWidth, f::soundLayerDuty[layerIndex], "Pulse width");
    }
}

Editor::SoundWavesPage::~SoundWavesPage() = default;

// The choice is stored as a parameter, not as a member. A change that does not come through this
// callback is picked up in sync, which compares the view on screen with the guideOn setting.
void Editor::SoundWavesPage::chooseWaveguide (bool waveguide)
{
    e.setParameterThroughAttachment (param::soundGuide, waveguide ? 1.0f : 0.0f);
    e.resized();
    e.repaint();
}

// Changes which controls are on show, not the sound: the layer's parameters are untouched, and
// only the right column needs painting again.
void Editor::SoundWavesPage::selectLayer (int layer)
{
    selectedLayer = layer;
    e.resized();
    e.repaint (e.rightColumnBounds);
}

void Editor::SoundWavesPage::toggleEffectsPage()
{
    guideEffectsShown = ! guideEffectsShown;
    e.resized();
    e.repaint();
}

void Editor::SoundWavesPage::sendPulse()
{
    // A held frame would hide the pulse: the scope runs again before it is sent.
    resumeLiveScope();
    UiCommand command;
    command.type = UiCommandType::guidePulse;
    e.processor.postUiCommand (command);   // a refusal is simply ignored
}

void Editor::SoundWavesPage::resumeLiveScope()
{
    // Turning Freeze off through its own click also ends a sweep and renames the button.
    auto& view = *e.soundGuideView;
    // setToggleState sends nothing when the button is already off. The sweep box is therefore also
    // put back to its first entry on its own below, without a notification that would start its
    // handler.
    view.freeze().setToggleState (false, juce::sendNotificationSync);
    view.sweepBox().setSelectedId (1, juce::dontSendNotification);
}

// Converts box ids to a table row and a MIDI note. Type id 3 with root id 10 loads row 2 on note
// 10 + 48 - 1 = 57. While no type is selected the id is 0 and a change of root loads nothing.
void Editor::SoundWavesPage::chordChosen()
{
    if (const int t = chordTypeBox.getSelectedId(); t >= 1)
        e.processor.loadChord (t - 1, chordRootBox.getSelectedId() + lowestChordRoot - 1);
}

void Editor::SoundWavesPage::demonstrationChosen()
{
    if (const int d = demonstrationBox.getSelectedId(); d >= 1)
    {
        e.processor.loadSoundDemonstration (d - 1);
        // The layers now hold the demonstration, so the old chord name no longer applies. If the
        // new layers happen to form a known chord, the next sync on the oscilloscope page selects
        // it.
        chordTypeBox.setSelectedId (0, juce::dontSendNotification);
    }
    // Empty again, so the same demonstration can be chosen twice in a row.
    demonstrationBox.setSelectedId (0, juce::dontSendNotification);
}

// Touches the state held by the views and the chord box, and writes no sound parameter itself. The
// live scope is resumed last, after zoom, cursors and view choice are back at their start.
void Editor::SoundWavesPage::resetViews()
{
    chordTypeBox.setSelectedId (0, juce::dontSendNotification);
    auto& view = *e.soundGuideView;
    view.setZoom (1, 0.0f);   // the whole trace from its start
    view.clearCursors();
    view.viewBox().setSelectedId (1, juce::dontSendNotification);
    view.resized();
    resumeLiveScope();
}

// Just the two controls that sync leaves alone. The enabling of the others is renewed there from
// the replay state, so setting them here as well would be overwritten.
void Editor::SoundWavesPage::enableForArea (bool enabled)
{
    enable ({ &demonstrationBox, &listenButton }, enabled);
}

void Editor::SoundWavesPage::layout (const geometry::SoundWavesGeometry& g)
{
    using Page = geometry::SoundWavesGeometry::Page;
    // The effects page belongs to the waveguide: it keeps that tab lit and uses that page's pitch
    // lock button.
    const bool waveguide = g.page != Page::oscilloscope;
    auto& lab = *e.particleLabPages;

    show (lab.pauseButton, g.pause);
    show (listenButton, g.listen);
    show (lab.audioButton, g.audio);
    // The two lock buttons are bound to different parameters but share one place, so exactly one
    // of them may be shown.
    show (waveguide ? guidePitchLockButton : scopePitchLockButton, g.lockPitch);

    show (oscilloscopeTab, g.oscilloscopeTab);
    oscilloscopeTab.setToggleState (! waveguide, juce::dontSendNotification);
    show (waveguideTab, g.waveguideTab);
    waveguideTab.setToggleState (waveguide, juce::dontSendNotification);

    // The layers' control sets share the same boxes on screen. Calling this for two layers in one
    // layout would stack them on top of each other.
    const auto showLayer = [&] (int j)
    {
        auto& layer = layerControls[(size_t) j];
        show (layer.waveform, g.waveform);
        Fader* faders[] { &layer.frequency, &layer.amplitude, &layer.phase, &layer.pulseWidth };
        for (size_t k = 0; k < std::size (faders); ++k)
            show (*faders[k], g.layerFaders[k]);
    };

    if (! waveguide)
    {
        show (demonstrationBox, g.demonstration);
        show (chordRootBox, g.chordRoot);
        show (chordTypeBox, g.chordType);
        for (int j = 0; j < soundLayerCount; ++j)
        {
            show (layerButtons[(size_t) j], g.layerButtons[(size_t) j]);
            layerButtons[(size_t) j].setToggleState (j == selectedLayer, juce::dontSendNotification);
        }
        // The clamp guards the array access: layerControls has soundLayerCount usable rows and the
        // index comes from a plain member.
        showLayer (juce::jlimit (0, soundLayerCount - 1, selectedLayer));
        show (playKeysButton, g.playKeys);
        show (overlayButton, g.overlay);
        show (timeWindow, g.timeWindow);
        return;
    }

    show (sourceButton, g.source);
    show (effectsButton, g.effects);
    effectsButton.setToggleState (guideEffectsShown, juce::dontSendNotification);
    show (sendPulseButton, g.sendPulse);
    show (reflectionsOnlyButton, g.reflectionsOnly);

    if (g.page == Page::waveguide)
    {
        // The waveguide's source is Layer A, whatever layer is selected on the oscilloscope page.
        showLayer (0);
        show (customReflection, g.customReflection);
        show (panelA, g.panelA);
        show (panelB, g.panelB);
        show (repeatBouncesButton, g.repeatBounces);
        return;
    }

    show (effect, g.effect);
    show (layerControls[0].waveform, g.waveform);
    show (keyboard, g.keyboard);
    show (scopeWindow, g.scopeWindow);
    // Needs both a geometry with room for the Faders and an effect other than the bypass, whose
    // row is unbound. Box 0 goes to the wet mix, so control k takes box k + 1.
    if (g.effectFaders.has_value() && guideEffectIndex > 0)
    {
        const auto& boxes = *g.effectFaders;
        show (wetMix, boxes[0]);
        for (size_t k = 0; k < effectControlCount; ++k)
            show (guideEffectFaders[(size_t) guideEffectIndex][k], boxes[k + 1]);
    }
    if (g.dryMonitor.has_value())
        show (dryMonitorButton, *g.dryMonitor);
}

// During a replay the recorded settings are returned whole, so the current parameters cannot leak
// into the picture. Live, the parameters are the base and four performance fields are laid over
// them.
SoundWaveSettings Editor::SoundWavesPage::shownSettings() const
{
    const auto& snapshot = e.shownSnapshot;
    if (e.replaying)
        return snapshot.soundWaves;

    auto settings = e.processor.getSoundWaveSettings();
    // Without an active Sound Waves snapshot the held keys and the pulse count in it are not used,
    // and the processor's own values stand.
    if (snapshot.soundWavesActive != 0)
    {
        settings.heldKey = snapshot.soundWaves.heldKey;
        settings.chordKeys = snapshot.soundWaves.chordKeys;
        settings.chordVelocities = snapshot.soundWaves.chordVelocities;
        settings.pulseCount = snapshot.soundWaves.pulseCount;
    }
    return settings;
}

// Readouts and enabling come first, then the settings go to one view only: the waveguide branch
// returns before the oscilloscope is fed. During a replay the controls are disabled, since the
// recording decides what is shown.
void Editor::SoundWavesPage::sync()
{
    const bool live = ! e.replaying;

    for (auto& layer : layerControls)
    {
        layer.frequency.showReadout (fixedNumber (layer.frequency.slider.getValue(), 1) + " Hz");
        layer.amplitude.showReadout (streamNumber (layer.amplitude.slider.getValue() * 100.0) + "%");
        layer.phase.showReadout (streamNumber (layer.phase.slider.getValue()) + juce::String::fromUTF8 ("°"));
        layer.pulseWidth.showReadout (streamNumber (layer.pulseWidth.slider.getValue() * 100.0) + "%");
        // The pulse width matters for the pulse shape alone, so its slider follows the layer's own
        // waveform box as well as the replay state.
        layer.pulseWidth.slider.setEnabled (live && layer.waveform.box.getSelectedId() == pulseShape + 1);
        enable ({ &layer.frequency.slider, &layer.amplitude.slider, &layer.phase.slider, &layer.waveform.box }, live);
    }
    timeWindow.showReadout (fixedNumber (timeWindow.slider.getValue(), 1) + " ms");

    const auto settings = shownSettings();

    // After the enabling, the lock button of the page in force takes its state from the settings.
    // That makes a replay show the recorded lock, and sending no notification keeps it from acting
    // as a click.
    enable ({ &oscilloscopeTab, &waveguideTab, &chordTypeBox, &chordRootBox, &customReflection.slider, &panelA.box,
              &panelB.box, &sourceButton, &playKeysButton, &scopePitchLockButton, &guidePitchLockButton,
              &reflectionsOnlyButton },
            live);
    (settings.guideOn != 0 ? guidePitchLockButton : scopePitchLockButton)
        .setToggleState (settings.pitchLock != 0, juce::dontSendNotification);
    // A pulse needs a running simulation. The switch parameter is read as a float, so 0.5 is the
    // border between off and on.
    sendPulseButton.setEnabled (live && e.rawValue (param::run) >= 0.5f);
    customReflection.showReadout (fixedNumber (customReflection.slider.getValue(), 2));

    // Catches a page change that did not start with a tab, such as a replayed frame recorded on
    // the other page. Once the layout has made the views agree with the setting, the test fails
    // and no further layout is requested.
    if (e.soundGuideView->isVisible() != (settings.guideOn != 0))
    {
        e.resized();
        e.repaint();
    }

    if (settings.guideOn != 0)
    {
        // With nothing selected the box gives id 0 and so -1; the clamp turns that into the
        // bypass. A recorded type is held to the table in the same way.
        const int chosen = e.replaying ? e.shownSnapshot.effectType : effect.box.getSelectedId() - 1;
        syncEffectControls (juce::jlimit (0, effectTypeCount - 1, chosen));
        const bool running = e.replaying ? e.shownSnapshot.running != 0 : e.particleLabPages->pauseButton.getToggleState();
        // Has to follow syncEffectControls, which brings guideEffectIndex up to date before it is
        // handed over here.
        e.soundGuideView->update (settings, running, live, guideEffectsShown, e.shownSnapshot.soundTrace, guideEffectIndex);
        return;
    }

    for (int i = 0; i < SoundScope::toggleCount; ++i)
        e.soundScope->toggle (i).setEnabled (live);
    e.soundScope->update (settings, (float) timeWindow.slider.getValue());
    recogniseChord (settings);
}

void Editor::SoundWavesPage::syncEffectControls (int chosen)
{
    const bool live = ! e.replaying;
    // A new layout is requested only when the type changes while its Faders are on screen.
    // Otherwise the index is just remembered for the next time the page opens.
    if (chosen != guideEffectIndex)
    {
        guideEffectIndex = chosen;
        if (guideEffectsShown)
            e.resized();
    }
    enable ({ &effect.box, &scopeWindow.box, &keyboard.box, &wetMix.slider, &repeatBouncesButton }, live);
    dryMonitorButton.setEnabled (live && guideEffectIndex > 0);
    wetMix.showReadout (streamNumber (wetMix.slider.getValue()) + "%");
    // The bypass has no bound Faders and nothing to format, so row 0 must not reach the loop
    // below.
    if (guideEffectIndex == 0)
        return;

    const auto& type = effectTypes[(size_t) guideEffectIndex];
    for (size_t k = 0; k < effectControlCount; ++k)
    {
        auto& f = guideEffectFaders[(size_t) guideEffectIndex][k];
        const double v = f.slider.getValue();
        // The step size decides the precision: a control that moves in fractions gets two
        // decimals, one with steps of 1 or more is written as a plain number.
        const auto number = type.controls[k].step < 1.0f ? fixedNumber (v, 2) : streamNumber (v);
        f.showReadout (number + " " + juce::String::fromUTF8 (type.controls[k].unit));
        f.slider.setEnabled (live);
    }
}

// Works backwards from the frequencies, so a chord is named however the layers came to hold it.
// Layer A gives the root: 220 Hz is 12 * log2 (0.5) + 69 = 57, which is box id 57 - 48 + 1 = 10.
void Editor::SoundWavesPage::recogniseChord (const SoundWaveSettings& settings)
{
    const auto& a = settings.layers[0];
    // Written as a negated comparison so that a NaN is turned away together with zero and negative
    // values, before the logarithm.
    if (a.on == 0 || ! (a.frequency > 0.0f))
        return;
    const int root = juce::roundToInt (12.0 * std::log2 (a.frequency / 440.0) + 69.0);
    if (root < lowestChordRoot || root > lowestChordRoot + 11)
        return;

    // Rows are tried in table order and the first full match wins, so the order matters if two
    // rows can describe the same layers.
    for (size_t row = 0; row < soundChordTable.size(); ++row)
    {
        bool matches = true;
        for (size_t j = 0; j < soundChordTable[row].intervals.size() && matches; ++j)
        {
            const int offset = soundChordTable[row].intervals[j];
            const auto& layer = settings.layers[j];
            // A negative interval means the layer must be off. A layer too many spoils the match
            // just as a missing one does.
            matches = (layer.on != 0) == (offset >= 0);
            // Compares in hertz with a small allowance for rounded frequencies. On root 57 an
            // interval of 7 expects about 329.63 Hz, so 329.6 passes and 329.5 does not.
            if (matches && layer.on != 0)
                matches = std::abs (layer.frequency - 440.0 * std::pow (2.0, (root + offset - 69) / 12.0)) <= 0.052;
        }
        if (matches)
        {
            // Sent without notification: a normal selection would run chordChosen and load the
            // chord again from within the tick.
            chordRootBox.setSelectedId (root - lowestChordRoot + 1, juce::dontSendNotification);
            chordTypeBox.setSelectedId ((int) row + 1, juce::dontSendNotification);
            return;
        }
    }
}
} // namespace kinetara
