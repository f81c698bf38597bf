#pragma once

#include "editor/Editor.h"
#include "parameters/ParameterTables.h"
#include "ui/ControlTable.h"

#include <array>

namespace kinetara
{
struct SoundWaveSettings;

// The Sound Waves column: the oscilloscope page (demonstrations, chords, the five layers), the
// waveguide page (source, panels, pulse) and its effects page, with the transport in the take
// strip. Every control is made once from the tables of the constructor and placed by the frame's
// geometry; the tick feeds the two views from here.
struct Editor::SoundWavesPage
{
    explicit SoundWavesPage (Editor& editor);
    ~SoundWavesPage();

    // Places the page shown, its tabs and the take-strip transport (all hidden before).
    void layout (const geometry::SoundWavesGeometry& geometry);
    // The tick's Sound Waves part: readouts, enabling, the settings handed to the view shown,
    // and the chord the layers form.
    void sync();
    // What the tick enables or disables when the area or the replay state changes.
    void enableForArea (bool enabled);
    // The views' own state back to its start; the Sound Waves part of "Reset defaults".
    void resetViews();

    // The callbacks.
    void chooseWaveguide (bool waveguide);
    void selectLayer (int layer);
    void toggleEffectsPage();
    void sendPulse();
    void resumeLiveScope();
    void chordChosen();
    void demonstrationChosen();

    // The settings the views draw: the recorded ones during a replay, else the parameters' with
    // what only the audio thread knows (keys, pulse) from the last snapshot.
    SoundWaveSettings shownSettings() const;
    void recogniseChord (const SoundWaveSettings& settings);
    void syncEffectControls (int effect);

    Editor& e;

    // Page state; only its buttons write it.
    int selectedLayer = 0;
    bool guideEffectsShown = false;
    int guideEffectIndex = 0;   // the effect type whose Faders show, 0 none

    // Tabs and the shared controls.
    juce::TextButton oscilloscopeTab, waveguideTab, playKeysButton, scopePitchLockButton, guidePitchLockButton;

    // Oscilloscope page.
    juce::TextButton listenButton, overlayButton;
    Fader timeWindow;
    juce::ComboBox demonstrationBox, chordTypeBox, chordRootBox;
    std::array<juce::TextButton, 5> layerButtons;
    std::array<LayerControls, 5> layerControls;

    // Waveguide page.
    juce::TextButton sourceButton, sendPulseButton, repeatBouncesButton, reflectionsOnlyButton, effectsButton;
    Fader customReflection;
    Chooser panelA, panelB, keyboard;

    // Effects page; row 0 of the effect Faders (the bypass) is never bound.
    Chooser effect, scopeWindow;
    CombinedChoiceAttachments effectAttachments, scopeWindowAttachments;
    Fader wetMix;
    juce::TextButton dryMonitorButton;
    std::array<std::array<Fader, effectControlCount>, effectTypeCount> guideEffectFaders;

    // Attachments after their controls, so that they go first.
    ButtonAttachments buttonAttachments;
};
} // namespace kinetara
