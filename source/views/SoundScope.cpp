/*
 * Shows the layers of a sound and their sum as six stacked traces, each with a label, and a time
 * cursor the mouse can place. update() stores new settings and asks for a repaint only when a
 * compared value differs. paint() turns the settings into one wave and pitch per row, then draws
 * heading, labels, plots and footer as bands of the backdrop, each redrawn only when its key
 * changes. The layout is computed from the component's height alone, and paint() leaves the plot's
 * left edge and width behind for the mouse handlers.
 */
#include "views/SoundScope.h"

#include "ui/DrawingHelpers.h"
#include "ui/EditorPalette.h"
#include "ui/NumberText.h"
#include "views/ChordNaming.h"

#include <cmath>

namespace kinetara
{
using namespace soundview;

namespace
{
// The order is that of the rows: the layers first and the sum last, because the code takes index
// soundLayerCount for the sum. rowColours follows the same order.
constexpr std::array<ParameterIndex, SoundScope::toggleCount> toggleParameters { param::soundAOn, param::soundBOn, param::soundCOn,
                                                                                  param::soundDOn, param::soundEOn, param::soundSum };

juce::String onOff (bool on) { return on ? "On" : "Off"; }

// Semitones from 440 Hz, which is MIDI note 69: 880 Hz gives 12 + 69 = 81. The frequency must be
// above zero for the logarithm to be finite.
int nearestNote (double hz) { return (int) std::lround (12.0 * std::log2 (hz / 440.0) + 69.0); }

// NaN counts as a change.
bool differs (float a, float b) noexcept { return ! (a == b); }
bool differs (double a, double b) noexcept { return ! (a == b); }
} // namespace

const std::array<juce::Colour, SoundScope::toggleCount> SoundScope::rowColours {
    EditorPalette::cyan, EditorPalette::lavender, juce::Colour (0xff95d5af),
    juce::Colour (0xfff09caa), juce::Colour (0xff98b2f5), EditorPalette::peach
};

std::unique_ptr<SoundScope> makeSoundScope (ViewLink& link)
{
    return std::make_unique<SoundScope> (link);
}

SoundScope::SoundScope (ViewLink& link) : settings (initialSettings())
{
    setName ("Sound Waves oscilloscope");
    setTooltip ("MIDI In shows the keys you press. The traces show pitches at the current playback speed. "
                "Click or drag to move the time cursor. Double-click to clear it.");
    for (int i = 0; i < toggleCount; ++i)
    {
        auto& b = toggles[(size_t) i];
        const bool sum = i == soundLayerCount;
        b.setName ((sum ? juce::String ("Sum") : "Layer " + juce::String::charToString ((juce::juce_wchar) ('A' + i))) + " On/Off");
        b.setTooltip (sum ? "Mute or enable the combined audio output. The individual traces stay visible."
                          : "Switch this layer on or off in the sum and the oscilloscope.");
        b.setClickingTogglesState (true);
        // The lambda lives in the button it refers to, so the reference cannot outlast its target.
        b.onClick = [&b] { b.setButtonText (onOff (b.getToggleState())); };
        addAndMakeVisible (b);
        if (auto* p = link.findParameter (toggleParameters[(size_t) i]))
            toggleAttachments[(size_t) i] = std::make_unique<juce::ButtonParameterAttachment> (*p, b, nullptr);
        // Sets the first caption after the attachment is made. update() writes a caption only when
        // the state changes, so a button that already agrees with the settings would stay blank.
        b.setButtonText (onOff (b.getToggleState()));
    }
}

SoundScope::~SoundScope() = default;

// Brings the buttons in line with the settings on each call, then decides whether the traces need
// a repaint.
void SoundScope::update (const SoundWaveSettings& s, float newWindowMs)
{
    const bool keys = s.playKeys && s.chordKeys[0] >= 0;
    for (int i = 0; i < toggleCount; ++i)
    {
        auto& b = toggles[(size_t) i];
        // While keys are played the rows stand for keys, not layers, so only the sum keeps its
        // button.
        b.setVisible (! keys || i == soundLayerCount);
        const bool wanted = i < soundLayerCount ? s.layers[(size_t) i].on != 0 : s.sumOn != 0;
        if (wanted != b.getToggleState())
        {
            // Without a notification onClick does not run, so the caption is set by hand.
            b.setToggleState (wanted, juce::dontSendNotification);
            b.setButtonText (onOff (wanted));
        }
    }

    // When nothing compared from here on differs, the new settings are not even stored. A field
    // that painting comes to depend on must therefore join this comparison, or its change stays
    // invisible until another one happens.
    bool changed = false;
    for (size_t k = 0; k < s.layers.size(); ++k)
    {
        const auto& a = settings.layers[k];
        const auto& b = s.layers[k];
        changed = changed || a.on != b.on || a.shape != b.shape || differs (a.frequency, b.frequency) || differs (a.level, b.level)
                  || differs (a.phase, b.phase) || differs (a.duty, b.duty);
    }
    changed = changed || differs (settings.timeScale, s.timeScale) || differs (settings.sampleRate, s.sampleRate)
              || differs (windowMs, newWindowMs) || settings.heldKey != s.heldKey || settings.sumOn != s.sumOn
              || settings.chordKeys != s.chordKeys || settings.playKeys != s.playKeys || settings.pitchLock != s.pitchLock;
    for (size_t k = 0; k < s.chordVelocities.size(); ++k)
        changed = changed || differs (settings.chordVelocities[k], s.chordVelocities[k]);
    if (! changed)
        return;
    settings = s;
    windowMs = newWindowMs;
    repaint();
}

// Stores the cursor as a fraction of the plot's width, so it keeps its relative place when the
// window length or the size changes. With the plot at x = 19 and 400 wide, a click at 119 gives
// 0.25. A drag past either end sticks to that end.
void SoundScope::setCursorFrom (const juce::MouseEvent& e)
{
    if (plotWidth <= 0.0f)
        return;
    cursor = juce::jlimit (0.0f, 1.0f, (e.position.x - plotLeft) / plotWidth);
    repaint();
}

void SoundScope::mouseDown (const juce::MouseEvent& e) { setCursorFrom (e); }
void SoundScope::mouseDrag (const juce::MouseEvent& e) { setCursorFrom (e); }

void SoundScope::mouseDoubleClick (const juce::MouseEvent&)
{
    // A negative cursor means there is none; the drawing code tests for >= 0.
    cursor = -1.0f;
    repaint();
}

// Places the buttons with the same arithmetic as rowLayout(); a change to one must be made in the
// other, or the buttons drift away from their rows.
void SoundScope::resized()
{
    const auto b = getLocalBounds();
    const int H = juce::jmax (0, b.getHeight() - 28);
    const int T = juce::jmin (54, H);
    const int F = juce::jmin (24, H - T);
    const int R = H - T - F;
    const int rh = R / 6;
    int y = b.getY() + 14 + T, r = R;
    for (auto& toggle : toggles)
    {
        const int h = juce::jmin (rh, r);
        toggle.setBounds (b.getX() + 19, y, 38, juce::jmin (18, h));
        y += h;
        r -= h;
    }
}

// Shares out the height: 14 pixels of margin above and below, up to 54 for the heading, up to 24
// for the footer, and the rest in six equal rows. At a height of 400 that leaves 294, so 49 a row:
// a label of 19, a plot of 24 and a gap of 6. When space runs short the rows vanish first, then
// the footer. Pixels lost in the division by 6 end up between the last row and the footer.
std::array<SoundScope::Row, SoundScope::toggleCount> SoundScope::rowLayout() const noexcept
{
    const auto b = getLocalBounds();
    const int H = juce::jmax (0, b.getHeight() - 28);
    const int T = juce::jmin (54, H);
    const int F = juce::jmin (24, H - T);
    const int R = H - T - F;
    const int rh = R / 6;
    std::array<Row, toggleCount> out {};
    int top = b.getY() + 14 + T, remaining = R;
    for (auto& row : out)
    {
        const int h = juce::jmin (rh, remaining);
        remaining -= h;
        const int inner = juce::jmax (0, h - 6);
        row = { top, juce::jmin (19, inner), inner - juce::jmin (19, inner) };
        top += h;
    }
    return out;
}

// The plots' backgrounds, grids and centre lines move only with the size.
void SoundScope::paintRowFurniture (juce::Graphics& g) const
{
    // This runs only when the panel's picture is rebuilt or bypassed, so nothing here may depend
    // on the settings or the cursor.
    const float x0 = (float) getLocalBounds().getX() + 19.0f;
    const float W = (float) juce::jmax (0, getWidth() - 38);
    if (W <= 0.0f)
        return;
    const auto layout = rowLayout();
    for (int i = 0; i < toggleCount; ++i)
    {
        const auto& row = layout[(size_t) i];
        if (row.plot <= 0)
            continue;
        const juce::Rectangle<float> plot { x0, (float) (row.top + row.label), W, (float) row.plot };
        g.setColour (EditorPalette::background.withAlpha (i == soundLayerCount ? 0.88f : 0.56f));
        g.fillRoundedRectangle (plot, 4.0f);
        // Nine lines cut the window into eighths; the even ones are stronger and mark the
        // quarters.
        for (int k = 0; k <= 8; ++k)
        {
            g.setColour (EditorPalette::outline.withAlpha (k % 2 == 0 ? 0.78f : 0.34f));
            const float x = (float) juce::roundToInt (x0 + W * (float) k / 8.0f);
            g.drawLine (x, plot.getY(), x, plot.getBottom());
        }
        const float mid = (float) juce::roundToInt (plot.getY() + (float) row.plot / 2.0f);
        g.setColour (EditorPalette::outline.brighter (0.12f));
        g.drawLine (x0, mid, x0 + W, mid);
    }
}

// Resolves what each row plays, so that the drawing code need not know about the two modes. With
// keys held, each row borrows layer A's wave at the pitch of its own key, with the level scaled by
// velocity: 0.8 at velocity 0.5 becomes 0.4. A negative key is an empty slot and yields a row that
// is off, at 0 Hz.
SoundScope::RowLayers SoundScope::rowLayers() const noexcept
{
    RowLayers rows;
    const auto& a = settings.layers[0];
    for (size_t i = 0; i < rows.layers.size(); ++i)
    {
        if (keysMode())
        {
            const int key = settings.chordKeys[i];
            rows.layers[i] = a;
            rows.layers[i].on = key >= 0 ? 1 : 0;
            rows.layers[i].level = a.level * settings.chordVelocities[i];
            rows.hz[i] = key >= 0 ? keyPitchHz (key, settings) : 0.0;
        }
        else
        {
            rows.layers[i] = settings.layers[i];
            rows.hz[i] = SoundOscillator::effectiveHz (settings.layers[i], settings);
        }
    }
    return rows;
}

// Samples every row at t seconds. The second argument to sampleAt is the phase in cycles, the
// third the cycles per audio sample: 440 Hz at t = 0.0025 is 1.1 cycles. The sum is the plain
// total, neither scaled nor clipped, and reads 0 while the sum is off; the layers keep their
// values.
std::array<float, SoundScope::toggleCount> SoundScope::valuesAt (const RowLayers& rows, double t) const noexcept
{
    std::array<float, toggleCount> v {};
    float sum = 0.0f;
    for (size_t k = 0; k < rows.layers.size(); ++k)
    {
        // sampleAt adds the layer's own phase offset and level.
        v[k] = SoundOscillator::sampleAt (rows.layers[k], rows.hz[k] * t, rows.hz[k] / settings.sampleRate);
        sum += v[k];
    }
    v[soundLayerCount] = settings.sumOn ? sum : 0.0f;
    return v;
}

// For a single moment only. paint() resolves the rows once and calls valuesAt() itself, rather
// than resolving them again for every column.
std::array<float, SoundScope::toggleCount> SoundScope::sampleLayersAt (double t) const noexcept
{
    return valuesAt (rowLayers(), t);
}

// The one pitch that stands for the whole sound in the heading: the first key when keys are
// played, otherwise the first layer that is on with a level above zero. 0 means there is no pitch
// to show, which includes a sum that is switched off.
double SoundScope::soundingHz() const noexcept
{
    if (! settings.sumOn)
        return 0.0;
    const auto& a = settings.layers[0];
    if (keysMode())
        return a.on && a.level > 0.0f ? keyPitchHz (settings.chordKeys[0], settings) : 0.0;
    for (const auto& layer : settings.layers)
        if (layer.on && layer.level > 0.0f)
            return SoundOscillator::effectiveHz (layer, settings);
    return 0.0;
}

// Names the nearest note and how far off it the pitch is. 445 Hz is 69.196 on the MIDI scale, so
// it reads "A4 +20c". Rounding to the nearest note keeps the cents within 50 either way. The text
// is empty without a pitch or outside notes 0 to 127.
juce::String SoundScope::pitchText() const
{
    const double f = soundingHz();
    // Written as a negation so that NaN is turned away too.
    if (! (f > 0.0))
        return {};
    const double exact = 12.0 * std::log2 (f / 440.0) + 69.0;
    const auto midi = std::lround (exact);
    if (midi < 0 || midi >= 128)
        return {};
    const auto cents = std::lround ((exact - (double) midi) * 100.0);
    auto s = juce::MidiMessage::getMidiNoteName ((int) midi, true, true, 4);
    if (cents > 0)
        s << " +" << (int) cents << "c";
    else if (cents < 0)
        s << " " << (int) cents << "c";
    return s;
}

// Whatever this reads from the settings or the cursor must also be in the key paint() builds for
// band 0, or the heading goes stale.
void SoundScope::paintHeading (juce::Graphics& g) const
{
    const auto b = getLocalBounds();
    const float x0 = (float) b.getX() + 19.0f;
    const float Wf = (float) juce::jmax (0, b.getWidth() - 38);
    const int T = juce::jmin (54, juce::jmax (0, b.getHeight() - 28));
    const float top = (float) b.getY() + 14.0f;
    const int headingH = juce::jmin (18, T);
    text (g, "SOUND WAVES", { x0, top, Wf, (float) headingH }, makeHeadingFont (10.5f), EditorPalette::peach,
          juce::Justification::centredLeft);
    const juce::Rectangle<float> titleLine { x0, top + (float) headingH, Wf, (float) juce::jmin (34, T - headingH) };
    text (g, "Oscilloscope", titleLine, makeFont (23.0f, juce::Font::bold), EditorPalette::text, juce::Justification::centredLeft);

    // The second slot is filled only when at least two keys are held; a single key falls through
    // to its note and frequency.
    if (keysMode() && settings.chordKeys[1] >= 0)
    {
        text (g, "MIDI " + describeChord (settings.chordKeys), titleLine.withLeft (x0 + Wf - Wf / 2.0f).withWidth (Wf / 2.0f),
              makeFont (21.0f, juce::Font::bold), EditorPalette::peach, juce::Justification::centredRight);
    }
    else if (const double f = soundingHz(); f > 0.0)
    {
        // The note takes its part from the right first and the frequency gets what is left: in a
        // region of 235, a note 60 wide takes 68 and leaves 167.
        const float w = juce::jmin (235.0f, Wf / 2.0f, Wf);
        auto region = titleLine.withLeft (x0 + Wf - w).withWidth (w);
        const auto note = pitchText();
        if (note.isNotEmpty())
        {
            // The note's box is the note's width and a gap before the frequency, so that its
            // cents are never cut short.
            const auto noteFont = makeFont (21.0f, juce::Font::bold);
            const float nw = juce::jmin (std::ceil (noteFont.getStringWidthFloat (note)) + 8.0f, w);
            text (g, note, region.removeFromRight (nw), noteFont, EditorPalette::peach, juce::Justification::centredRight);
        }
        text (g, fixedNumber (f, 1) + " Hz", region, makeFont (14.0f, 0), EditorPalette::text, juce::Justification::centredRight);
    }

    if (settings.heldKey >= 0 || cursor >= 0.0f)
    {
        // Held notes take precedence over the cursor's time. The fraction becomes milliseconds
        // through the window: 0.25 of 20 ms reads 5.00 ms.
        const auto notes = describeNotes (settings.chordKeys);
        const auto line = notes.isNotEmpty() ? "MIDI IN  " + notes : "Cursor  " + fixedNumber (cursor * windowMs, 2) + " ms";
        text (g, line, { (float) juce::roundToInt ((float) b.getWidth()) - 319.0f, 15.0f, 299.0f, 16.0f }, makeHeadingFont (11.5f),
              EditorPalette::text, juce::Justification::centredRight);
    }
}

// Strokes one row's trace, and on the sum row optionally the single layers beneath it.
void SoundScope::paintTraces (juce::Graphics& g, int i, juce::Rectangle<float> plot, const RowLayers& rows)
{
    // n counts the steps between columns, so a plot 400 wide has n = 399 and 400 points, the last
    // exactly at the window's end. The minimum of 1 keeps the division by n valid.
    const int n = juce::jmax (1, (int) plot.getWidth() - 1);
    // The stored columns are recognised by their count alone, which holds only within a frame;
    // paint() resets columnsFor before its rows. The first plot that has to be redrawn fills them,
    // and a frame with no changed plot never computes them.
    if (columnsFor != n)
    {
        // One set of layer values per pixel column serves every row.
        columnValues.resize ((size_t) n + 1);
        for (int p = 0; p <= n; ++p)
        {
            const auto v = valuesAt (rows, (double) windowMs / 1000.0 * p / n);
            std::copy (v.begin(), v.begin() + soundLayerCount, columnValues[(size_t) p].begin());
        }
        columnsFor = n;
    }

    const int P = (int) plot.getHeight();
    const float x0 = plot.getX();
    const bool sumRow = i == soundLayerCount;
    const auto colour = rowColours[(size_t) i];
    juce::Graphics::ScopedSaveState clipped (g);
    g.reduceClipRegion (plot.toNearestInt());
    // A value of 1 rises 35 pixels in a layer plot 100 tall, but 11.5 on the sum row, where the
    // layers add up. Beyond about 4.3 the sum leaves the plot and the clip region cuts it off.
    // paint() repeats these factors for the cursor's dots.
    const float A = (float) P * (sumRow ? 0.115f : 0.35f);
    const float c = plot.getY() + (float) P / 2.0f;
    const bool withLayers = sumRow && overlay;
    auto& own = paths[(size_t) i];
    // Builder 0 traces the row itself and builder k + 1 layer k. In paths, the first toggleCount
    // entries belong to the rows and those after them to the layers drawn behind the sum, so
    // neither overwrites the other.
    std::array<TracePathBuilder, toggleCount> builders;
    builders[0].begin (own);
    for (int k = 0; k < soundLayerCount && withLayers; ++k)
        builders[(size_t) k + 1].begin (paths[(size_t) (toggleCount + k)]);
    for (int p = 0; p <= n; ++p)
    {
        const auto& v = columnValues[(size_t) p];
        float value = 0.0f;
        if (sumRow)
        {
            if (settings.sumOn)
                for (const auto layerValue : v)
                    value += layerValue;
        }
        else
            value = v[(size_t) i];
        const float x = x0 + (float) p;
        builders[0].add ({ x, c - A * value });
        for (int k = 0; k < soundLayerCount && withLayers; ++k)
            builders[(size_t) k + 1].add ({ x, c - A * v[(size_t) k] });
    }
    // A builder holds back its latest point, so each must finish before stroking or the trace
    // would stop short of the right edge. One that was never begun has nothing pending and does
    // nothing.
    for (auto& builder : builders)
        builder.finish();
    // The faint layers go first so that the sum lies on top.
    for (int k = 0; k < soundLayerCount && withLayers; ++k)
    {
        g.setColour (rowColours[(size_t) k].withAlpha (0.37f));
        g.strokePath (paths[(size_t) (toggleCount + k)], juce::PathStrokeType (1.0f));
    }
    // A wide translucent stroke under the thin solid one gives the trace its glow.
    g.setColour (colour.withAlpha (0.15f));
    g.strokePath (own, juce::PathStrokeType (sumRow ? 5.0f : 4.0f));
    g.setColour (colour);
    g.strokePath (own, juce::PathStrokeType (sumRow ? 1.9f : 1.35f));
}

void SoundScope::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds();
    const float x0 = (float) b.getX() + 19.0f;
    const int W = juce::jmax (0, b.getWidth() - 38);
    const float Wf = (float) W;
    const int H = juce::jmax (0, b.getHeight() - 28);
    const int T = juce::jmin (54, H);
    const int F = juce::jmin (24, H - T);
    const auto layout = rowLayout();
    // Kept for setCursorFrom(), so a click is measured against the plot as last painted.
    plotLeft = x0;
    plotWidth = Wf;

    // Kept in the panel's picture only where every text has the room it is laid out in.
    const bool roomy = T == 54 && F == 24 && layout[0].label == 19;
    // The furniture's key stays 0 because it depends on nothing but the size. A label of 19 needs
    // rows of 25, so bands are kept only from a height of 28 + 54 + 24 + 150 = 256.
    backdrop.begin (g, b, [this] (juce::Graphics& cache) { paintRowFurniture (cache); }, 0, roomy);

    const bool keys = keysMode();
    key.clear().add (keys).add (settings.chordKeys).add (soundingHz()).add (settings.heldKey).add (cursor).add (windowMs);
    // Band indices must be unique: 0 is the heading, the odd ones 1 to 11 are labels, the even
    // ones 2 to 12 plots, and 13 is the footer.
    backdrop.band (g, 0, { b.getX(), b.getY() + 14, b.getWidth(), T }, key, [this] (juce::Graphics& band) { paintHeading (band); });

    const auto rows = rowLayers();
    const auto cursorValues = valuesAt (rows, (double) cursor * windowMs / 1000.0);
    // Makes the first plot redrawn in this frame compute its columns from the current settings.
    columnsFor = -1;
    for (int i = 0; i < toggleCount; ++i)
    {
        const auto& row = layout[(size_t) i];
        const bool sumRow = i == soundLayerCount;
        const bool sounding = ! sumRow && rows.layers[(size_t) i].on && rows.hz[(size_t) i] > 0.0;
        // Without a cursor the key gets a number far outside the range of the traces, so that
        // showing the cursor at a value of 0 still counts as a change.
        key.clear().add (keys).add (sounding ? rows.hz[(size_t) i] : 0.0).add (cursor >= 0.0f ? cursorValues[(size_t) i] : -1.0e9f);
        // The backdrop calls the lambda at once or not at all, so capturing locals by reference is
        // fine.
        backdrop.band (g, 1 + 2 * i, { b.getX(), row.top, b.getWidth(), row.label }, key, [&] (juce::Graphics& band)
        {
            juce::String label;
            if (sumRow)
                label = "SUM";
            else if (! keys)
                label = "LAYER " + juce::String::charToString ((juce::juce_wchar) ('A' + i));
            if (sounding)
            {
                const double f = rows.hz[(size_t) i];
                label << "    " << juce::MidiMessage::getMidiNoteName (nearestNote (f), true, true, 4) << "   " << fixedNumber (f, 1)
                      << " Hz";
            }
            // Starts 10 pixels to the right of the button, which ends at 19 + 38 = 57, and ends
            // level with the plot.
            const juce::Rectangle<float> strip { (float) b.getX() + 67.0f, (float) row.top, juce::jmax (0.0f, Wf - 48.0f),
                                                 (float) row.label };
            text (band, label, strip, makeHeadingFont (10.5f), rowColours[(size_t) i], juce::Justification::centredLeft);
            if (cursor >= 0.0f)
                text (band, fixedNumber (cursorValues[(size_t) i], 3), strip, makeFont (11.5f, 0), EditorPalette::mutedText,
                      juce::Justification::centredRight);
        });

        if (W <= 0 || row.plot <= 0)
            continue;
        const juce::Rectangle<float> plot { x0, (float) (row.top + row.label), Wf, (float) row.plot };
        // A layer's plot depends on its own wave alone, the sum's on all of them. Changing one
        // layer thus redraws two plots, not six. The cursor is left out on purpose: moving it must
        // not stroke the traces again.
        key.clear().add (windowMs).add (settings.sampleRate);
        for (int k = sumRow ? 0 : i; k <= (sumRow ? soundLayerCount - 1 : i); ++k)
        {
            const auto& layer = rows.layers[(size_t) k];
            key.add (layer.on).add (layer.shape).add (layer.frequency).add (layer.level).add (layer.phase).add (layer.duty).add (rows.hz[(size_t) k]);
        }
        if (sumRow)
            key.add (settings.sumOn).add (overlay);
        backdrop.band (g, 2 + 2 * i, plot.toNearestInt(), key, [&] (juce::Graphics& band) { paintTraces (band, i, plot, rows); });
    }

    const juce::Rectangle<float> footer { x0, (float) (b.getY() + 14 + H - F), Wf, (float) F };
    key.clear().add (windowMs);
    backdrop.band (g, 1 + 2 * toggleCount, footer.toNearestInt().withX (b.getX()).withWidth (b.getWidth()), key, [&] (juce::Graphics& band)
    {
        const auto font = makeFont (11.5f, 0);
        text (band, "0 ms", footer, font, EditorPalette::mutedText, juce::Justification::centredLeft);
        text (band, fixedNumber (windowMs / 2.0f, 1) + " ms", footer, font, EditorPalette::mutedText, juce::Justification::centred);
        text (band, fixedNumber (windowMs, 1) + " ms", footer, font, EditorPalette::mutedText, juce::Justification::centredRight);
    });
    // Everything that follows must come after this call, since end() copies the panel over g and
    // would cover a cursor drawn earlier.
    backdrop.end (g);

    // The time cursor moves without the traces.
    if (cursor < 0.0f || W <= 0)
        return;
    for (int i = 0; i < toggleCount; ++i)
    {
        const auto& row = layout[(size_t) i];
        if (row.plot <= 0)
            continue;
        const juce::Rectangle<float> plot { x0, (float) (row.top + row.label), Wf, (float) row.plot };
        const juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (plot.toNearestInt());
        const float A = (float) row.plot * (i == soundLayerCount ? 0.115f : 0.35f);
        const float c = plot.getY() + (float) row.plot / 2.0f;
        // Wf - 1 matches the last column of the traces: at 400 wide, a cursor of 1 falls on column
        // 399, where the trace has its final point. The line is rounded to a whole pixel, while
        // the dot keeps the exact position and so sits on the curve.
        const float x = x0 + (Wf - 1.0f) * cursor;
        g.setColour (EditorPalette::text.withAlpha (0.45f));
        const float xr = (float) juce::roundToInt (x);
        g.drawLine (xr, plot.getY(), xr, plot.getBottom());
        g.setColour (rowColours[(size_t) i]);
        fillCircle (g, { x, c - A * cursorValues[(size_t) i] }, 6.0f);
    }
}
} // namespace kinetara
