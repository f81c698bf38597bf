/*
 * Runs a view with two modes, a tube whose items can be dragged and a scope for time traces and
 * spectra, with effectsOpen choosing between them. Ticks enter through updateAt, which takes over
 * settings and trace, advances the animation clocks and repaints if the state to be shown has
 * changed. Edits in the tube go out as parameter gestures and are not stored here; they show once
 * a later tick brings settings that contain them. In the scope, viewStart and cursor are fractions
 * of the whole trace and 1 / zoom of it is visible. Mouse handling relies on geometry prepared
 * elsewhere: resized sets plotBounds, while paint empties the tube's rectangles when there is no
 * room.
 */
#include "views/SoundGuideView.h"

#include "ui/DrawingHelpers.h"
#include "ui/EditorPalette.h"

#include <cmath>

namespace kinetara
{
using namespace soundview;

namespace
{
// The order is the item index used by hitTest, itemValue and dragAttachments: 0 source, 1
// microphone, 2 and 3 the panels. Change it in all of them or a drag moves the wrong parameter.
constexpr std::array<ParameterIndex, 4> dragParameters { param::soundSourceX, param::soundMicrophoneX, param::soundObstacleA,
                                                         param::soundObstacleB };
constexpr const char* tubeTooltip =
    "Drag the source and microphone along the tube. Double-click inside the tube to add a panel, or right-click a panel to remove it.";
constexpr const char* timeScopeTooltip = "Click to measure both signals. Drag to pan when zoomed. Scroll to zoom and double-click to fit.";
constexpr const char* spectrumTooltip =
    "Click or drag to measure both spectra at a frequency. Right-click to clear the cursor. Double-click for the full range.";

// Ids count up from 1 in list order, as JUCE keeps 0 for "nothing selected". Other code computes
// with these ids: viewId() is compared with ScopeView, sweepSpeeds and spectrumRanges are indexed
// with id - 1, and setZoom shifts by id - 1. Reordering a list therefore means changing its table
// too.
void addItems (juce::ComboBox& box, const char* name, const char* tooltip, std::initializer_list<const char*> items)
{
    box.setName (name);
    box.setTooltip (tooltip);
    int id = 1;
    for (const auto* item : items)
        box.addItem (juce::String::fromUTF8 (item), id++);
    box.setSelectedId (1, juce::dontSendNotification);
}
} // namespace

const std::array<juce::Colour, obstacleMaterialCount> SoundGuideView::panelColours {
    juce::Colour (0xffffbd83), juce::Colour (0xffc8d4e8), juce::Colour (0xff8ddde5),
    juce::Colour (0xffdab193), juce::Colour (0xffa5caaf), juce::Colour (0xffc0a9e6)
};

std::unique_ptr<SoundGuideView> makeSoundGuideView (ViewLink& link)
{
    return std::make_unique<SoundGuideView> (link);
}

SoundGuideView::SoundGuideView (ViewLink& viewLink)
    : link (viewLink), liveSettings (initialSettings()), scopeSettings (initialSettings())
{
    // The callback is empty because the attachments serve only to write values and gestures; the
    // positions come back through the settings. A parameter that is not found leaves its slot
    // null, so each use tests the pointer first.
    for (size_t i = 0; i < dragAttachments.size(); ++i)
        if (auto* p = link.findParameter (dragParameters[i]))
            dragAttachments[i] = std::make_unique<juce::ParameterAttachment> (*p, [] (float) {}, nullptr);
    // The orders match the FFT chooser: 2^11 = 2048, 2^12 = 4096 and 2^13 = 8192, so chooser id 2
    // uses analysers[1].
    for (int k = 0; k < (int) analysers.size(); ++k)
        analysers[(size_t) k] = std::make_unique<SpectrumAnalyser> (11 + k);

    addItems (viewChooser, "Scope view", "Compare signals over time, plot input against output, or inspect the frequency spectrum.",
              { "Stacked", "Overlay", "Difference", "XY transfer", "Spectrum" });
    addItems (zoomChooser, "Horizontal zoom", "Magnify both signals together. Scroll over the trace to zoom at the pointer.",
              { "Zoom 1x", "Zoom 2x", "Zoom 4x", "Zoom 8x", "Zoom 16x" });
    addItems (sweepChooser, "Slow inspection sweep",
              "Hold the current frame and sweep a cursor across it at a fraction of real time. Audio keeps playing.",
              { "Sweep off", "Sweep 0.1x", "Sweep 0.01x", "Sweep 0.001x" });
    addItems (fftSizeChooser, "Spectrum FFT size", "Choose time or frequency detail. Larger FFTs resolve closely spaced frequencies.",
              { "2048 FFT", "4096 FFT", "8192 FFT" });
    // The literals are split after the dash because a hex escape takes in every hex digit that
    // follows; unsplit, "\x93" would swallow the 250.
    addItems (rangeChooser, "Spectrum range", "Choose which part of the frequency spectrum to inspect.",
              { "Full range", "20\xe2\x80\x93" "250 Hz", "250 Hz\xe2\x80\x93" "2 kHz", "2\xe2\x80\x93" "20 kHz" });
    // The boxes are added hidden; updateScopeControls shows those that fit the mode and view.
    for (auto* box : { &viewChooser, &zoomChooser, &sweepChooser, &fftSizeChooser, &rangeChooser })
        addChildComponent (*box);
    fftSizeChooser.setSelectedId (2, juce::dontSendNotification);

    freezeButton.setButtonText ("Freeze");
    freezeButton.setName ("Freeze scope");
    freezeButton.setTooltip ("Hold this frame for zooming and measurement while audio keeps playing.");
    freezeButton.setClickingTogglesState (true);
    addChildComponent (freezeButton);

    setName ("Waveguide");
    setTooltip (tubeTooltip);

    // A new view needs a layout as well as a repaint, since the second and fourth places in the
    // control row hold different boxes for the spectrum.
    viewChooser.onChange = [this] { resized(); repaint(); };
    // The box has no pointer position to zoom at, so the middle of the visible part stays in
    // place.
    zoomChooser.onChange = [this] { setZoom (zoomChooser.getSelectedId(), 0.5f); };
    fftSizeChooser.onChange = [this] { recomputeSpectrum(); repaint(); };
    // The old cursor may lie outside the new range, so it is dropped; 0 Hz stands for no cursor.
    rangeChooser.onChange = [this] { spectrumCursorHz = 0.0f; repaint(); };
    freezeButton.onClick = [this]
    {
        // The held frame includes the newest capture.
        if (freezeButton.getToggleState())
            pullScopeRing();
        else
            sweepChooser.setSelectedId (1, juce::dontSendNotification);
        updateFreezeButton();
    };
    // A sweep needs a held frame, so choosing a speed freezes the scope and starts at the left
    // edge of the visible part. The toggle is set silently, which skips onClick and a second pull,
    // hence the explicit call to updateFreezeButton. Choosing "Sweep off" leaves the frame frozen,
    // whereas resuming turns the sweep off.
    sweepChooser.onChange = [this]
    {
        if (sweepChooser.getSelectedId() > 1 && viewId() < xyView)
        {
            pullScopeRing();
            freezeButton.setToggleState (true, juce::dontSendNotification);
            cursor = viewStart;
        }
        updateFreezeButton();
    };
}

// Closing the view during a drag must still end the gesture, or the host is left with one that
// began and never finished.
SoundGuideView::~SoundGuideView()
{
    endDrag();
}

void SoundGuideView::updateFreezeButton()
{
    freezeButton.setButtonText (freezeButton.getToggleState() ? "Resume" : "Freeze");
    repaint();
}

void SoundGuideView::update (const SoundWaveSettings& settings, bool running, bool isInteractive, bool effectsPageShown,
                             const SoundTrace& newTrace, int effectIndex)
{
    updateAt (settings, running, isInteractive, effectsPageShown, newTrace, effectIndex, juce::Time::getMillisecondCounterHiRes());
}

void SoundGuideView::updateAt (const SoundWaveSettings& settings, bool running, bool isInteractive, bool effectsPageShown,
                               const SoundTrace& newTrace, int effectIndex, double now)
{
    // effectsOpen has to change before resized, which reads it through updateScopeControls to show
    // or hide the controls. That method sets a tooltip only in scope mode, so the tube's text is
    // put back here.
    if (effectsPageShown != effectsOpen)
    {
        effectsOpen = effectsPageShown;
        setTooltip (effectsOpen ? timeScopeTooltip : tubeTooltip);
        resized();
    }

    // While frozen, the trace, its settings and the effect type stay together as one held frame;
    // liveSettings below still follow every tick.
    if (! freezeButton.getToggleState())
    {
        // Zoom and cursor are fractions of the window, so after a change of its length they would
        // point at other times. They go back to the full view.
        if (! (newTrace.window == trace.window))
        {
            zoom = 1;
            viewStart = 0.0f;
            cursor = -1.0f;
            zoomChooser.setSelectedId (1, juce::dontSendNotification);
        }
        trace = newTrace;
        effectType = effectIndex;
        scopeSettings = settings;
        // Outside the spectrum view the ring is not pulled on ticks, which is why freezing and
        // starting a sweep pull it themselves.
        if (effectsOpen && viewId() == spectrumView)
            pullScopeRing();
    }

    // Must come before liveSettings is overwritten, as a new pulse is recognised by the difference
    // between the two counts.
    if (settings.pulseCount != liveSettings.pulseCount)
        pulseTime = 0.0;
    if (! isInteractive)
        endDrag();
    liveSettings = settings;
    interactive = isInteractive;

    // Seconds since the last tick, 0 on the first tick or when paused. The limit of 0.05 keeps the
    // animation from jumping after a stall.
    const double dt = lastTickMs > 0.0 && running ? juce::jmin (0.05, (now - lastTickMs) / 1000.0) : 0.0;

    // The sweep runs on real time, also while the simulation is paused.
    if (effectsOpen && viewId() < xyView && sweepChooser.getSelectedId() > 1 && lastTickMs > 0.0 && trace.window > 0.0f)
    {
        const double speed = sweepSpeeds[(size_t) (sweepChooser.getSelectedId() - 1)];
        // The step is elapsed time times speed over the window: 20 ms at 0.1x with a window of 40
        // adds 20 * 0.1 / 40 = 0.05. The remainder is taken relative to viewStart, so the cursor
        // wraps within the visible part; at zoom 4 and viewStart 0.5 it runs from 0.5 to 0.75 and
        // starts again. jmax brings a cursor left of the visible part to its edge.
        cursor = (float) std::fmod ((now - lastTickMs) * speed / (double) trace.window + juce::jmax (0.0, (double) (cursor - viewStart)),
                                    1.0 / zoom)
                 + viewStart;
    }

    wavePhase += (double) liveSettings.timeScale * dt * 1.6;
    // Keeps the phase in 0..1 as it grows: 0.98 + 0.05 = 1.03 becomes 0.03.
    wavePhase -= std::floor (wavePhase);

    // A negative pulseTime means no pulse. Otherwise it runs 40 times slower than real time, so
    // one second of ticks adds 0.025. The span is a path length over the scaled speed of sound,
    // longer with multiple reflections, and doubling timeScale halves it.
    if (pulseTime >= 0.0)
    {
        pulseTime += dt / 40.0;
        const double span = (liveSettings.multipleReflections ? 21.0 : 6.0) / ((double) liveSettings.timeScale * speedOfSound);
        if (pulseTime > span + 0.03 + 0.015)
            pulseTime = -1.0;
    }

    lastTickMs = now;

    // Paused with nothing new, the view stays as it is.
    shownKey.clear().add (liveSettings).add (scopeSettings).add (effectsOpen).add (effectType).add (wavePhase).add (pulseTime).add (cursor)
        .add (lastSeenRing).add (trace.writeIndex).add (trace.pointCount).add (trace.window).add (trace.frozen)
        .addBytes (trace.points.data(), sizeof (trace.points));
    // The zoom, viewStart and spectrum cursor are not part of the key, so the handlers that change
    // them call repaint themselves. New state that is drawn and changes on a tick has to be added
    // to the key, or the picture goes stale.
    if (shownKey == lastShownKey)
        return;
    // Swapping keeps this key for the next comparison and reuses the other one, which is cleared
    // before it is filled again.
    std::swap (shownKey, lastShownKey);
    repaint();
}

// Works on the ring already held, so the FFT size can also be changed while the scope is frozen.
void SoundGuideView::recomputeSpectrum()
{
    const int id = juce::jlimit (1, 3, fftSizeChooser.getSelectedId());
    computeScopeSpectrum (spectrum, ring, *analysers[(size_t) (id - 1)]);
    spectrumComputed = true;
}

void SoundGuideView::pullScopeRing()
{
    if (link.pullScopeRing (ring, lastSeenRing))
        recomputeSpectrum();
}

void SoundGuideView::resized()
{
    const auto b = getLocalBounds();
    // The row shrinks before it disappears: a view 130 high gives controls of 15, and from 143 up
    // they have the full 28.
    const int height = b.getHeight() <= 34 ? 0 : juce::jlimit (0, 28, b.getHeight() - 115);
    int x = b.getX() + 22;
    int r = juce::jmax (0, b.getWidth() - 44);
    const bool spectrumShown = viewId() == spectrumView;
    // Places controls from left to right and hands out what is left, so a narrow view squeezes the
    // last ones first. With 300 available the first three take 111, 85 and 74 plus gaps of 6, and
    // the fourth gets 12 instead of 122. Widths and gaps never go below 0.
    auto place = [&] (juce::Component& c, int width)
    {
        const int w = juce::jmin (width, r);
        c.setBounds (x, b.getY() + 98, w, height);
        x += w;
        r -= w;
        const int gap = juce::jmin (6, r);
        x += gap;
        r -= gap;
    };
    place (viewChooser, 111);
    place (spectrumShown ? (juce::Component&) fftSizeChooser : zoomChooser, 85);
    place (freezeButton, 74);
    place (spectrumShown ? (juce::Component&) rangeChooser : sweepChooser, 122);
    updateScopeControls();
}

void SoundGuideView::updateScopeControls()
{
    const int id = viewId();
    const bool spectrumShown = id == spectrumView;
    if (effectsOpen)
        setTooltip (spectrumShown ? spectrumTooltip : timeScopeTooltip);
    viewChooser.setVisible (effectsOpen);
    freezeButton.setVisible (effectsOpen);
    zoomChooser.setVisible (effectsOpen && ! spectrumShown);
    sweepChooser.setVisible (effectsOpen && ! spectrumShown);
    fftSizeChooser.setVisible (effectsOpen && spectrumShown);
    rangeChooser.setVisible (effectsOpen && spectrumShown);
    // The sweep moves the trace cursor, which the XY view does not have.
    sweepChooser.setEnabled (id >= stackedView && id <= differenceView);

    const auto b = getLocalBounds();
    const float h = b.getHeight() <= 34 ? 0.0f : (float) juce::jmax (0, juce::jmax (0, b.getHeight() - 152) - 47);
    // Set from the view's size alone, so the mouse handlers can use it before the first paint. In
    // a small view it is empty and contains() fails, which also keeps them from dividing by a zero
    // width.
    plotBounds = { (float) b.getX() + 25.0f, (float) b.getY() + 155.0f, (float) juce::jmax (0, juce::jmax (0, b.getWidth() - 44) - 6), h };
}

// Maps a pixel to a fraction of the whole trace: at zoom 4 and viewStart 0.5, the middle of the
// plot is 0.5 / 4 + 0.5 = 0.625. An x beside the plot counts as the nearer edge.
float SoundGuideView::traceFractionAt (float x) const noexcept
{
    const float w = plotBounds.getWidth();
    const float f = w > 0.0f ? juce::jlimit (0.0f, 1.0f, (x - plotBounds.getX()) / w) : 0.0f;
    return f / (float) zoom + viewStart;
}

void SoundGuideView::setZoom (int id, float anchor)
{
    const int z = 1 << juce::jlimit (0, 4, id - 1);
    // The trace fraction under the anchor is the same before and after: going from 1x to 2x at 0.5
    // gives 0 + 0.5 - 0.25 = 0.25, so 0.25..0.75 is shown. The clamp keeps the visible part inside
    // the trace. This must use the old zoom, so zoom is assigned afterwards.
    viewStart = juce::jlimit (0.0f, 1.0f - 1.0f / (float) z, viewStart + anchor / (float) zoom - anchor / (float) z);
    zoom = z;
    zoomChooser.setSelectedId (juce::jlimit (1, 5, id), juce::dontSendNotification);
    repaint();
}

SoundGuideView::FrequencyRange SoundGuideView::shownRange() const noexcept
{
    auto range = spectrumRanges[(size_t) (juce::jlimit (1, 4, rangeChooser.getSelectedId()) - 1)];
    const float nyquist = ring.sampleRate > 0.0 ? (float) (ring.sampleRate / 2.0) : 20000.0f;
    // At a sample rate of 32 kHz the range from 2 to 20 kHz ends at 16 kHz. Should Nyquist lie
    // below the range, high becomes equal to low, so the ratio used for the logarithmic axis does
    // not fall below 1.
    range.high = juce::jmax (range.low, juce::jmin (range.high, nyquist));
    return range;
}

// Equal distances are equal frequency ratios: the middle of 20..20000 Hz is 20 * sqrt(1000), about
// 632 Hz. Outside the plot the result is 0, so dragging out of it clears the cursor.
float SoundGuideView::spectrumFrequencyAt (float x, float y) const noexcept
{
    const auto b = getLocalBounds();
    const int w = juce::jmax (0, juce::jmax (0, b.getWidth() - 44) - 56);
    const int h = juce::jmax (0, juce::jmax (0, b.getHeight() - 152) - 71);
    const juce::Rectangle<float> area { (float) b.getX() + 68.0f, (float) b.getY() + 157.0f, (float) w, (float) h };
    if (w <= 0 || ! area.contains (x, y))
        return 0.0f;
    const auto range = shownRange();
    return range.low * std::pow (range.high / range.low, (x - area.getX()) / (float) w);
}

// The handles are tested first, so a source or microphone in front of a panel stays within reach.
// A panel is caught within 10 pixels to either side, but only inside the tube, and one at position
// 0 does not exist.
int SoundGuideView::hitTest (juce::Point<float> p) const noexcept
{
    for (int i = 0; i < 2; ++i)
        if (handleBounds[(size_t) i].toFloat().contains (p))
            return i;
    if (! tubeBounds.contains (p))
        return -1;
    const std::array<float, 2> panels { liveSettings.obstacleA, liveSettings.obstacleB };
    for (int i = 0; i < 2; ++i)
        if (panels[(size_t) i] > 0.0f && std::abs (tubeBounds.getX() + panels[(size_t) i] * tubeBounds.getWidth() - p.x) <= 10.0f)
            return i + 2;
    return -1;
}

float SoundGuideView::itemValue (int index) const noexcept
{
    switch (index)
    {
        case 0: return liveSettings.source;
        case 1: return liveSettings.listeningPoint;
        case 2: return liveSettings.obstacleA;
        default: return liveSettings.obstacleB;
    }
}

// Can be called at any time: without a drag it does nothing, and a second call does not end the
// gesture twice.
void SoundGuideView::endDrag()
{
    if (dragIndex >= 0)
        if (auto& a = dragAttachments[(size_t) dragIndex])
            a->endGesture();
    dragIndex = -1;
}

// As the processor places a panel: 0 removes it, anything else is kept inside 0.25..0.95; one
// complete gesture, none when the value is already there.
void SoundGuideView::setObstacle (int index, float position)
{
    auto* p = link.findParameter (index == 0 ? param::soundObstacleA : param::soundObstacleB);
    if (p == nullptr)
        return;
    const float value = position == 0.0f ? 0.0f : juce::jlimit (0.25f, 0.95f, position);
    const float normalised = p->convertTo0to1 (value);
    // getValue is normalised, so the comparison has to be made after the conversion.
    if (normalised == p->getValue())
        return;
    p->beginChangeGesture();
    p->setValueNotifyingHost (normalised);
    p->endChangeGesture();
}

void SoundGuideView::mouseDown (const juce::MouseEvent& e)
{
    const bool right = e.mods.isRightButtonDown();
    if (effectsOpen)
    {
        const int id = viewId();
        if (id == spectrumView)
        {
            spectrumCursorHz = right ? 0.0f : spectrumFrequencyAt (e.position.x, e.position.y);
            repaint();
            return;
        }
        // The XY view takes no cursor, and neither does a press beside the plot.
        if (! plotBounds.contains (e.position) || id > differenceView)
            return;
        if (right)
            cursor = -1.0f;
        else
        {
            sweepChooser.setSelectedId (1, juce::dontSendNotification);   // a press stops the sweep
            // Panning is measured from the start of the press, so the view's position at that
            // moment is kept.
            dragAnchor = viewStart;
            cursor = traceFractionAt (e.position.x);
        }
        repaint();
        return;
    }

    // Blocks edits of the tube only; measuring in the scope was handled above and remains
    // possible.
    if (! interactive)
        return;
    const int h = hitTest (e.position);
    if (h < 0)
        return;
    if (right)
    {
        // Only panels can be removed; a right-click on the source or microphone has no effect.
        if (h >= 2)
            setObstacle (h - 2, 0.0f);
        return;
    }
    if (! e.mods.isLeftButtonDown())
        return;
    endDrag();
    dragIndex = h;
    // Keeps the item from jumping to the pointer: a source at 0.40 grabbed at 0.42 has the offset
    // -0.02, so dragging to 0.50 puts it at 0.48.
    dragOffset = itemValue (h) - (e.position.x - tubeBounds.getX()) / tubeBounds.getWidth();
    if (auto& a = dragAttachments[(size_t) h])
        a->beginGesture();
}

void SoundGuideView::mouseDrag (const juce::MouseEvent& e)
{
    if (effectsOpen)
    {
        // Without this, a slight movement during a right-click would bring back the cursor that
        // mouseDown has just cleared.
        if (! e.mods.isLeftButtonDown())
            return;
        const int id = viewId();
        if (id == spectrumView)
            spectrumCursorHz = spectrumFrequencyAt (e.position.x, e.position.y);
        else
        {
            if (! plotBounds.contains (e.getPosition().toFloat()) || id > differenceView)
                return;
            // One plot width is 1 / zoom of the trace: at zoom 4 and a width of 400, dragging 100
            // pixels right moves viewStart from 0.5 to 0.5 - 100 / 4 / 400 = 0.4375. The cursor is
            // read afterwards because it depends on the new viewStart. At zoom 1 there is nothing
            // to pan and only the cursor moves.
            if (zoom > 1 && plotBounds.getWidth() > 0.0f)
                viewStart = juce::jlimit (0.0f, 1.0f - 1.0f / (float) zoom,
                                          dragAnchor - (float) e.getDistanceFromDragStartX() / (float) zoom / plotBounds.getWidth());
            cursor = traceFractionAt (e.position.x);
        }
        repaint();
        return;
    }

    // The tube can become empty during a drag if the view gets too small, and its width is a
    // divisor below.
    if (dragIndex < 0 || tubeBounds.getWidth() <= 0.0f)
        return;
    const bool panel = dragIndex >= 2;
    // The lower limit for panels also means that a drag cannot reach 0, the value that removes
    // one.
    const float value = juce::jlimit (panel ? 0.25f : 0.01f, panel ? 0.95f : 0.99f,
                                      (e.position.x - tubeBounds.getX()) / tubeBounds.getWidth() + dragOffset);
    if (auto& a = dragAttachments[(size_t) dragIndex])
        a->setValueAsPartOfGesture (value);
}

void SoundGuideView::mouseUp (const juce::MouseEvent&)
{
    endDrag();
}

void SoundGuideView::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (effectsOpen)
    {
        if (viewId() == spectrumView)
        {
            rangeChooser.setSelectedId (1, juce::dontSendNotification);
            spectrumCursorHz = 0.0f;
        }
        else
        {
            // Clears the cursor too, since the presses of the double-click have just set one.
            zoom = 1;
            viewStart = 0.0f;
            cursor = -1.0f;
            zoomChooser.setSelectedId (1, juce::dontSendNotification);
        }
        repaint();
        return;
    }

    if (! interactive || e.mods.isRightButtonDown() || ! tubeBounds.contains (e.position) || hitTest (e.position) >= 0)
        return;
    // Takes the first free slot; with both panels in place the double-click does nothing.
    const int slot = liveSettings.obstacleA == 0.0f ? 0 : liveSettings.obstacleB == 0.0f ? 1 : -1;
    if (slot < 0)
        return;
    setObstacle (slot, (e.position.x - tubeBounds.getX()) / tubeBounds.getWidth());
    // Posting the command does not start the pulse drawn here; that happens when updateAt sees a
    // changed pulseCount.
    UiCommand pulse;
    pulse.type = UiCommandType::guidePulse;
    link.postUiCommand (pulse);
}

void SoundGuideView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! effectsOpen || viewId() == spectrumView || ! plotBounds.contains (e.position) || wheel.deltaY == 0.0f)
        return;
    // Each wheel event is one zoom level, however large its delta. At 1x or 16x the id stays the
    // same, and setZoom then leaves viewStart where it is.
    const int id = juce::jlimit (1, 5, zoomChooser.getSelectedId() + (wheel.deltaY > 0.0f ? 1 : -1));
    setZoom (id, juce::jlimit (0.0f, 1.0f, (e.position.x - plotBounds.getX()) / plotBounds.getWidth()));
}

void SoundGuideView::visibilityChanged()
{
    // A hidden view may not get the mouseUp that would normally end the drag.
    if (! isVisible())
        endDrag();
}

void SoundGuideView::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    const auto b = bounds.toFloat();
    const float X = b.getX() + 22.0f;
    const float W = juce::jmax (0.0f, b.getWidth() - 44.0f);
    const float H = juce::jmax (0.0f, b.getHeight() - 34.0f);
    // In a short view the heading takes its rows first, then the title, then the body: a height of
    // 60 leaves H = 26, so 19 for the heading, 7 for the title and nothing for the body.
    const float s = juce::jmin (19.0f, H);
    const float th = juce::jmin (39.0f, H - s);
    const juce::Rectangle<float> titleRow { X, b.getY() + 17.0f + s, W, th };
    const juce::Rectangle<float> body { X, titleRow.getBottom(), W, H - s - th };

    const int timeView = effectsOpen && H > 0.0f && viewId() <= xyView ? viewId() : 0;
    framesInBackdrop = timeView > 0;
    // Kept in the panel's picture only where every text has the room it is laid out in.
    const bool roomy = th == 39.0f && body.getHeight() >= 200.0f && W >= 300.0f;
    // The plot frames depend only on view and size, so they are drawn into the panel's picture.
    // The page number is 0 for the tube and 2 to 6 for the scope views. roomy needs the full 19 +
    // 39 rows plus a body of 200, which means a view at least 292 high and 344 wide.
    backdrop.begin (g, bounds, [timeView, body] (juce::Graphics& cache)
    {
        if (timeView > 0)
            for (const auto& frame : timeViewFrames (timeView, scopePlotArea (body).first))
                if (! frame.isEmpty())
                    drawPlotFrame (cache, frame);
    }, effectsOpen ? 1 + viewId() : 0, roomy);   // each page and view its own bands

    if (H <= 0.0f)
    {
        backdrop.end (g);
        // Otherwise hitTest would still find items where they were last drawn.
        tubeBounds = {};
        handleBounds = {};
        return;   // too small for anything but the frame
    }
    const juce::Rectangle<float> heading { X, b.getY() + 17.0f, W, s };
    // The key stays empty because the heading depends on no changing state.
    backdrop.band (g, headingBand, band (heading), key.clear(), [&] (juce::Graphics& bg)
    {
        bg.setFont (makeHeadingFont (10.5f));
        bg.setColour (EditorPalette::peach);
        bg.drawText ("SOUND WAVES", heading, juce::Justification::centredLeft, true);
    });

    if (effectsOpen)
        paintScope (g, titleRow, body);
    else
        paintTube (g, titleRow, body);
}

// Rounds outwards to whole rows, so an area from 17.4 to 36.2 covers rows 17 up to 37, and no
// partly covered edge row is lost.
juce::Rectangle<int> SoundGuideView::band (juce::Rectangle<float> area) const noexcept
{
    const auto r = area.getSmallestIntegerContainer();
    return { getLocalBounds().getX(), r.getY(), getWidth(), r.getHeight() };
}
} // namespace kinetara
