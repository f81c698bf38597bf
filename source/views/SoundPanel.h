#pragma once

#include "core/SoundWaves.h"
#include "ui/DrawingHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

namespace kinetara
{
// The drawing shared by the Sound Waves views.
namespace soundview
{
    // The record's defaults with layer A on: what a view shows before its first update.
    inline SoundWaveSettings initialSettings()
    {
        SoundWaveSettings s;
        s.layers[0].on = 1;
        return s;
    }

    inline void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> area, const juce::Font& font,
                      juce::Colour colour, juce::Justification justification)
    {
        g.setFont (font);
        g.setColour (colour);
        g.drawText (s, area, justification, true);
    }

    inline float rounded (float v) { return (float) juce::roundToInt (v); }
} // namespace soundview

// What a band of a kept picture was drawn from: the values its drawing depends on, compared
// bit for bit.
class BandKey
{
public:
    BandKey& clear() noexcept
    {
        words.clear();
        return *this;
    }
    template <typename Value>
    BandKey& add (Value value)
    {
        static_assert (std::is_arithmetic_v<Value> || std::is_enum_v<Value>);
        const auto at = words.size();
        words.resize (at + (sizeof (Value) + 3) / 4);
        std::memcpy (words.data() + at, &value, sizeof (Value));
        return *this;
    }
    template <typename Value, size_t count>
    BandKey& add (const std::array<Value, count>& values)
    {
        for (const auto& v : values)
            add (v);
        return *this;
    }
    // Values without padding, such as arrays of floats, added by their bytes.
    BandKey& addBytes (const void* data, size_t size)
    {
        const auto at = words.size();
        words.resize (at + (size + 3) / 4);
        std::memcpy (words.data() + at, data, size);
        return *this;
    }

    BandKey& add (const juce::String& text)
    {
        const auto bytes = text.getNumBytesAsUTF8();
        add ((std::uint32_t) bytes);
        return addBytes (text.toRawUTF8(), bytes);
    }

    BandKey& add (const SoundLayer& layer)
    {
        return add (layer.on).add (layer.shape).add (layer.frequency).add (layer.level).add (layer.phase).add (layer.duty);
    }
    BandKey& add (const SoundWaveSettings& s)
    {
        for (const auto& layer : s.layers)
            add (layer);
        return add (s.timeScale).add (s.sampleRate).add (s.heldKey).add (s.sumOn).add (s.guideOn).add (s.obstacleA).add (s.obstacleB)
            .add (s.reflection).add (s.playKeys).add (s.echoOnly).add (s.chordKeys).add (s.chordVelocities).add (s.pulseCount)
            .add (s.source).add (s.listeningPoint).add (s.obstacleMaterialA).add (s.obstacleMaterialB).add (s.multipleReflections)
            .add (s.guideKeys).add (s.pitchLock);
    }

    bool operator== (const BandKey& other) const noexcept { return words == other.words; }

private:
    std::vector<std::uint32_t> words;
};

// The rounded panel behind a Sound Waves view: a vertical gradient from `top` down to the
// editor's background, outlined, with the furniture that only moves with the size drawn over it.
// A full-size gradient fill costs more than a view's traces, and it changes only with the size,
// so it is drawn once and copied: the rounded ends blend, the opaque rows between them are
// copied as they are.
//
// A frame can also keep what it draws over the panel: between begin() and end(), each band is
// an area drawn into a picture of the panel's rows, and only when its key changes; end() copies
// the panel's ends and that picture. What moves every frame is drawn on g after end(). A band's
// drawing must stay inside its area and must not overlap another band; a layout with other bands
// comes with another key. Where no picture is kept (another pixel scale, a panel too small) the
// panel and every band are drawn straight onto g.
class SoundPanelBackdrop
{
public:
    using Furniture = std::function<void (juce::Graphics&)>;

    explicit SoundPanelBackdrop (juce::Colour topColour) : top (topColour) {}

    // The panel alone. The furniture is drawn again only when the size or its key changes.
    void draw (juce::Graphics& g, juce::Rectangle<int> bounds, const Furniture& furniture = {}, int key = 0);

    // Without `keepBands` (a layout whose texts may spill over their bands) the bands are drawn
    // straight onto g.
    void begin (juce::Graphics& g, juce::Rectangle<int> bounds, const Furniture& furniture = {}, int key = 0,
                bool keepBands = true);
    template <typename Draw>
    void band (juce::Graphics& g, int index, juce::Rectangle<int> area, const BandKey& key, Draw&& drawBand)
    {
        if (! kept)
        {
            drawBand (g);
            return;
        }
        if (auto* pg = bandToDraw (index, area, key))
        {
            const juce::Graphics::ScopedSaveState saved (*pg);
            pg->reduceClipRegion (area);
            drawBand (*pg);
        }
    }
    void end (juce::Graphics& g);

    // The rows the last frame for these bounds at that pixel scale covered with opaque pixels, as
    // the next one will; empty when it drew the panel without its picture.
    juce::Rectangle<int> opaqueArea (juce::Rectangle<int> bounds, float pixelScale) const noexcept
    {
        return pictured && size == bounds && scale == pixelScale ? rows.middleArea (size.getX(), size.getY()) : juce::Rectangle<int>();
    }

private:
    struct Band
    {
        juce::Rectangle<int> area;
        BandKey key;
        bool drawn = false;   // in this frame
    };
    // The picture's graphics when the band must be drawn again, with its area cleared to the panel.
    juce::Graphics* bandToDraw (int index, juce::Rectangle<int> area, const BandKey& key);
    void restore (juce::Rectangle<int> area);

    juce::Colour top;
    juce::Image image;
    PanelRows rows;
    juce::Rectangle<int> size;
    float scale = 0.0f;
    int drawnKey = 0;

    bool pictured = false;      // the last frame drew the panel from its picture
    bool kept = false;          // this frame draws its bands into the picture
    juce::Image picture;        // the panel's middle rows with the bands
    std::vector<Band> bands;
    std::optional<juce::Graphics> pictureGraphics;
};
// A trace path with one point per pixel column, less the points that lie within `tolerance`
// pixels of the straight line their neighbours would draw instead. Stroking costs by the segment;
// a smooth wave needs a few in every ten columns to look the same. x must not decrease.
class TracePathBuilder
{
public:
    static constexpr float tolerance = 0.05f;

    TracePathBuilder() = default;
    explicit TracePathBuilder (juce::Path& target) { begin (target); }
    ~TracePathBuilder() { finish(); }

    void begin (juce::Path& target)
    {
        finish();
        path = &target;
        path->clear();
        started = pending = false;
    }

    void add (juce::Point<float> p)
    {
        if (! started)
        {
            path->startNewSubPath (p);
            anchor = p;
            started = true;
            return;
        }
        const float dx = p.x - anchor.x;
        const float slope = dx > 0.0f ? (p.y - anchor.y) / dx : 0.0f;
        if (pending && dx > 0.0f && slope >= low && slope <= high)
        {
            // Every skipped point stays within the tolerance of the line to this one.
            low = juce::jmax (low, (p.y - tolerance - anchor.y) / dx);
            high = juce::jmin (high, (p.y + tolerance - anchor.y) / dx);
            last = p;
            return;
        }
        if (pending)
        {
            path->lineTo (last);
            anchor = last;
        }
        last = p;
        pending = true;
        const float d = p.x - anchor.x;
        if (d > 0.0f)
        {
            low = (p.y - tolerance - anchor.y) / d;
            high = (p.y + tolerance - anchor.y) / d;
        }
        else
            low = high = std::numeric_limits<float>::quiet_NaN();   // a vertical step: nothing can join it
    }

    void finish()
    {
        if (pending)
            path->lineTo (last);
        pending = false;
    }

private:
    juce::Path* path = nullptr;
    juce::Point<float> anchor, last;
    float low = 0.0f, high = 0.0f;
    bool started = false, pending = false;
};
} // namespace kinetara
