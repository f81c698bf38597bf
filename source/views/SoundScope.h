#pragma once

#include "core/SoundWaves.h"
#include "views/SoundPanel.h"
#include "ui/ViewLink.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace kinetara
{
// The Sound Waves oscilloscope: the five layers and their sum over a window of a few
// milliseconds, drawn from the layer settings rather than captured audio, with the sounding
// pitch, the held keys and their chord. A click sets a time cursor that reads every trace.
class SoundScope : public juce::Component, public juce::SettableTooltipClient
{
public:
    static constexpr int toggleCount = soundLayerCount + 1;   // the layers, then the sum
    static const std::array<juce::Colour, toggleCount> rowColours;

    explicit SoundScope (ViewLink& link);
    ~SoundScope() override;

    // The sync tick's settings and the "soundWindow" value; repaints only when something drawn
    // from them changed.
    void update (const SoundWaveSettings& settings, float windowMs);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    // What this view's next paint at that pixel scale covers with opaque pixels, as its last one
    // did: its parent need not paint there. Empty when that is not known.
    juce::Rectangle<int> opaqueInterior (float pixelScale) const noexcept { return backdrop.opaqueArea (getLocalBounds(), pixelScale); }

    // The five layers and the sum at t seconds into the window, as the traces draw them.
    std::array<float, toggleCount> sampleLayersAt (double t) const noexcept;

    // The keys transpose the layers (one held) or sound through layer A one per row (keys mode).
    bool keysMode() const noexcept { return settings.playKeys && settings.chordKeys[0] >= 0; }
    // The pitch the title reads out: the first sounding layer, or the one key; 0 when none.
    double soundingHz() const noexcept;
    juce::String pitchText() const;   // note and cents of the sounding pitch, empty when none
    juce::TextButton& toggle (int index) noexcept { return toggles[(size_t) index]; }
    const SoundWaveSettings& shownSettings() const noexcept { return settings; }
    float window() const noexcept { return windowMs; }
    float timeCursor() const noexcept { return cursor; }

    // Set by the editor's "Overlay" toggle, which repaints: the sum row also shows the layers.
    bool overlay = false;

private:
    struct RowLayers
    {
        std::array<SoundLayer, soundLayerCount> layers {};
        std::array<double, soundLayerCount> hz {};
    };
    // Row i's top, label strip and plot heights, in pixels.
    struct Row
    {
        int top = 0, label = 0, plot = 0;
    };
    std::array<Row, toggleCount> rowLayout() const noexcept;
    void paintRowFurniture (juce::Graphics& g) const;
    void paintHeading (juce::Graphics& g) const;
    void paintTraces (juce::Graphics& g, int row, juce::Rectangle<float> plot, const RowLayers& rows);
    RowLayers rowLayers() const noexcept;
    std::array<float, toggleCount> valuesAt (const RowLayers& rows, double t) const noexcept;
    void setCursorFrom (const juce::MouseEvent& e);

    std::array<juce::TextButton, toggleCount> toggles;
    std::array<std::unique_ptr<juce::ButtonParameterAttachment>, toggleCount> toggleAttachments;
    SoundWaveSettings settings {};
    float windowMs = 24.0f;
    float cursor = -1.0f;   // fraction of the window, -1 none
    float plotLeft = 0.0f;
    float plotWidth = 0.0f;

    // The frame's samples, one set of five per pixel column (for columnsFor + 1 columns, -1 not
    // yet taken), and its paths; the rows are drawn again only when what they show changes.
    std::vector<std::array<float, soundLayerCount>> columnValues;
    int columnsFor = -1;
    std::array<juce::Path, toggleCount + soundLayerCount> paths;
    SoundPanelBackdrop backdrop { juce::Colour (0xff1d202b) };
    BandKey key;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoundScope)
};

std::unique_ptr<SoundScope> makeSoundScope (ViewLink& link);
} // namespace kinetara
