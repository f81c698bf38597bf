#pragma once

#include "core/SoundWaves.h"
#include "core/ScopeRing.h"
#include "views/SoundPanel.h"
#include "ui/ViewLink.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>

namespace kinetara
{
// The Sound Waves waveguide. In tube mode a 3 m tube with a source, a microphone and up to two
// panels to drag, the waves in it and their arrivals at the microphone, all drawn from the
// settings with the engine's own guide math. While the effects controls are open it is an effect
// oscilloscope and spectrum analyser comparing the microphone (input) with the effect's output.
class SoundGuideView : public juce::Component, public juce::SettableTooltipClient
{
public:
    enum ScopeView { stackedView = 1, overlayView, differenceView, xyView, spectrumView };

    static constexpr std::array<float, 4> sweepSpeeds { 0.0f, 0.1f, 0.01f, 0.001f };
    struct FrequencyRange
    {
        float low, high;
    };
    static constexpr std::array<FrequencyRange, 4> spectrumRanges { { { 20.0f, 20000.0f }, { 20.0f, 250.0f },
                                                                      { 250.0f, 2000.0f }, { 2000.0f, 20000.0f } } };
    static const std::array<juce::Colour, obstacleMaterialCount> panelColours;

    explicit SoundGuideView (ViewLink& link);
    ~SoundGuideView() override;

    // The sync tick's copies, every tick while the waveguide is shown. `running`: the simulation is
    // not paused; `interactive`: no take replays; `effectsPageShown`: scope mode.
    void update (const SoundWaveSettings& settings, bool running, bool interactive, bool effectsPageShown,
                 const SoundTrace& trace, int effectIndex);
    // The same at a given time (ms on the juce::Time::getMillisecondCounterHiRes scale).
    void updateAt (const SoundWaveSettings& settings, bool running, bool interactive, bool effectsPageShown,
                   const SoundTrace& trace, int effectIndex, double nowMs);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    // What this view's next paint at that pixel scale covers with opaque pixels, as its last one
    // did: its parent need not paint there. Empty when that is not known.
    juce::Rectangle<int> opaqueInterior (float pixelScale) const noexcept { return backdrop.opaqueArea (getLocalBounds(), pixelScale); }

    // Pulls a newer capture, if any, and recomputes the spectrum from it.
    void pullScopeRing();

    // The item under a point: 0 source, 1 microphone, 2 + panel, -1 nothing.
    using juce::Component::hitTest;
    int hitTest (juce::Point<float> p) const noexcept;
    float traceFractionAt (float x) const noexcept;
    void setZoom (int id, float anchor);
    float spectrumFrequencyAt (float x, float y) const noexcept;

    // What the tests and the editor look at.
    bool scopeMode() const noexcept { return effectsOpen; }
    int zoomFactor() const noexcept { return zoom; }
    float visibleStart() const noexcept { return viewStart; }
    float traceCursor() const noexcept { return cursor; }
    // "Reset defaults": no trace or spectrum cursor.
    void clearCursors()
    {
        cursor = -1.0f;
        spectrumCursorHz = 0.0f;
        repaint();
    }
    float spectrumCursor() const noexcept { return spectrumCursorHz; }
    int draggedItem() const noexcept { return dragIndex; }
    double shownPulseTime() const noexcept { return pulseTime; }
    juce::Rectangle<float> tube() const noexcept { return tubeBounds; }
    juce::Rectangle<float> plot() const noexcept { return plotBounds; }
    juce::Rectangle<int> handle (int index) const noexcept { return handleBounds[(size_t) index]; }
    const SoundTrace& heldTrace() const noexcept { return trace; }
    const ScopeSpectrum& shownSpectrum() const noexcept { return spectrum; }
    juce::ComboBox& viewBox() noexcept { return viewChooser; }
    juce::ComboBox& zoomBox() noexcept { return zoomChooser; }
    juce::ComboBox& sweepBox() noexcept { return sweepChooser; }
    juce::ComboBox& fftSizeBox() noexcept { return fftSizeChooser; }
    juce::ComboBox& rangeBox() noexcept { return rangeChooser; }
    juce::TextButton& freeze() noexcept { return freezeButton; }

private:
    void updateFreezeButton();
    void updateScopeControls();
    void recomputeSpectrum();
    void endDrag();
    void setObstacle (int index, float position);
    float itemValue (int index) const noexcept;
    int viewId() const noexcept { return viewChooser.getSelectedId(); }
    bool traceDrawable() const noexcept { return trace.usable() && trace.pointCount >= 2; }
    // Spectrum range limited to Nyquist.
    FrequencyRange shownRange() const noexcept;

    // The bands of the panel's picture, which the tube and the scope share.
    enum Band { headingBand, titleBand, captionBand, arrivalsBand, tubeBand, midiBand, upperTitleBand, lowerTitleBand, axisBand,
                legendBand, spectrumPlotBand };
    // A band across the view over the rows of `area`.
    juce::Rectangle<int> band (juce::Rectangle<float> area) const noexcept;

    // Tube painting.
    void paintTube (juce::Graphics& g, juce::Rectangle<float> titleRow, juce::Rectangle<float> body);
    void strokeWithGlow (juce::Graphics& g, const juce::Path& path, juce::Colour colour) const;
    void drawLaneLabel (juce::Graphics& g, float y, const juce::String& text, juce::Colour colour) const;
    void drawMarker (juce::Graphics& g, float position, int index, const juce::String& name, juce::Colour colour, float legendTop);
    // The arrivals at the microphone but for the travelling pulse, and the time they span.
    void drawArrivals (juce::Graphics& g, juce::Rectangle<float> area, const GuidePaths& paths) const;
    double arrivalsSpan (const GuidePaths& paths) const noexcept;

    // Scope painting.
    struct TraceBox
    {
        juce::Rectangle<float> inner;
        float centre = 0.0f, scale = 0.0f;
        int first = 0, last = 0;
    };
    void paintScope (juce::Graphics& g, juce::Rectangle<float> titleRow, juce::Rectangle<float> body);
    // The plot area between the control row and the axis strip, and that strip.
    static std::pair<juce::Rectangle<float>, juce::Rectangle<float>> scopePlotArea (juce::Rectangle<float> body) noexcept;
    // The plot frames of the time view `id`, which move only with the size and the view.
    static std::array<juce::Rectangle<float>, 2> timeViewFrames (int id, juce::Rectangle<float> plotArea) noexcept;
    void paintSpectrum (juce::Graphics& g, juce::Rectangle<float> area, juce::Rectangle<float> strip);
    // The trace of a box below its title.
    void drawTraceBox (juce::Graphics& g, juce::Rectangle<float> r, int channel, juce::Colour colour, float m, int first, int last,
                       bool overlay);
    void drawTraceChannel (juce::Graphics& g, const TraceBox& box, int channel, juce::Colour colour);
    void drawSpectrumCurve (juce::Graphics& g, juce::Rectangle<float> q, const float* levels, juce::Colour colour);
    const SoundTracePoint& tracePoint (int i) const noexcept;   // 0 = oldest
    double traceTimeMs (double fraction) const noexcept;

    std::array<std::unique_ptr<juce::ParameterAttachment>, 4> dragAttachments;
    std::array<juce::Rectangle<int>, 2> handleBounds {};
    ViewLink& link;
    SoundWaveSettings liveSettings {};
    juce::Rectangle<float> tubeBounds;
    double wavePhase = 0.0;
    double lastTickMs = 0.0;
    double pulseTime = -1.0;
    float dragOffset = 0.0f;
    int dragIndex = -1;
    bool interactive = true;
    bool effectsOpen = false;
    SoundTrace trace {};
    ScopeRing ring {};
    std::int64_t lastSeenRing = 0;
    std::array<std::unique_ptr<SpectrumAnalyser>, 3> analysers;
    ScopeSpectrum spectrum {};
    bool spectrumComputed = false;
    SoundWaveSettings scopeSettings {};
    juce::ComboBox viewChooser, zoomChooser, sweepChooser, fftSizeChooser, rangeChooser;
    juce::TextButton freezeButton;
    juce::Rectangle<float> plotBounds;
    float viewStart = 0.0f;
    float cursor = -1.0f;
    float dragAnchor = 0.0f;
    float spectrumCursorHz = 0.0f;
    int effectType = 0;
    int zoom = 1;

    // The frame's curves, kept to reuse their storage.
    juce::Path upperWave, lowerWave, curve;
    bool framesInBackdrop = false;   // the time view's plot frames come with the panel
    SoundPanelBackdrop backdrop { juce::Colour (0xff22232c) };
    BandKey key;
    BandKey shownKey, lastShownKey;   // what the sync tick brought, this tick and when it last repainted

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoundGuideView)
};

std::unique_ptr<SoundGuideView> makeSoundGuideView (ViewLink& link);

// "20.0 Hz", "100 Hz", "1.00 kHz", "10.0 kHz".
juce::String formatFrequency (double hz);
// The curve of one magnitude spectrum (dB per bin, `binCount` of them) across the plot q on a
// logarithmic axis from low to high Hz, one point per pixel column; between two columns the
// loudest bin counts, so no peak is lost.
void buildSpectrumCurve (juce::Path& path, juce::Rectangle<float> q, float low, float high, const float* levels, int binCount,
                         double binWidth);
// A dark rounded plot with an eight-by-eight grid.
void drawPlotFrame (juce::Graphics& g, juce::Rectangle<float> r);
} // namespace kinetara
