#pragma once

#include "lab/TankGrains.h"
#include "ui/DrawingHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>

namespace kinetara
{
// The pickup displacement plot under the Wave Tank: the surface height at pickups L, R, C and D
// over the last 1 to 8 simulation seconds, with event markers, a hover readout and a toggle per
// trace. One sample per tank tick, 72 to the simulation second, whatever the time scale.
//
// The editor's tick writes history and historyVersion (through the processor's pickup-history
// pull), pickupMask (bit i: pickup i exists), enables toggle i exactly when bit i is set, and
// repaints.
class WaveScope : public juce::Component,
                  public juce::SettableTooltipClient
{
public:
    static constexpr int samplesPerSecond = 72;
    static constexpr int newestAgeLimit = PickupHistory::capacity - 1;

    WaveScope();

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // The plot inside the panel; empty in a scope too small for one, which then takes no hover.
    juce::Rectangle<float> plotArea() const noexcept;
    // The window in seconds (1, 2, 4 or 8) and in samples.
    int windowSeconds() const noexcept;
    int windowSamples() const noexcept { return samplesPerSecond * windowSeconds(); }
    // The largest height shown, and the axis range it gives: 1, 2 or 5 times a power of ten.
    float peakHeight() const noexcept;
    static float axisRange (float peak) noexcept;
    // The time label of grid line k (0 oldest .. 4 now) for a window of that many seconds.
    static juce::String timeLabel (int seconds, int k);
    // The trace of pickup i through its valid samples, oldest first; empty when it is hidden.
    juce::Path tracePath (int pickup) const;
    // The age of the sample under the hover cursor, or -1 when the footer shows the legend.
    int hoveredAge() const noexcept;
    float hoverPosition() const noexcept { return hoverX; }

    std::array<juce::TextButton, 4> toggles;
    juce::ComboBox windowBox;
    PickupHistory history {};
    std::int64_t historyVersion = 0;
    int pickupMask = 0;

private:
    bool traceShown (int pickup) const noexcept;
    bool sampleExists (int age) const noexcept { return (std::uint64_t) age < history.writeCounter; }
    bool sampleValid (int pickup, int age) const noexcept
    {
        return sampleExists (age) && history.writeCounter - 1 - (std::uint64_t) age >= history.validFrom[(size_t) pickup];
    }
    const PickupReading& sampleAt (int age) const noexcept
    {
        return history.readings[(size_t) ((history.writeCounter - 1 - (std::uint64_t) age) % PickupHistory::capacity)];
    }
    float ageToX (juce::Rectangle<float> plot, int age) const noexcept;
    float heightToY (juce::Rectangle<float> plot, float height, float range) const noexcept;

    // Draws what depends only on the size, the window and whether the legend shows: the panel,
    // title, plot ground, time grid, zero line and legend.
    void paintStatic (juce::Graphics& g, bool legend) const;
    void paintLegend (juce::Graphics& g) const;
    juce::Rectangle<int> footerArea() const noexcept;

    float hoverX = -1.0f;

    // That layer as last drawn and what for. At 1:1 it is copied as its rounded ends and the
    // opaque rows between them.
    struct StaticLayer
    {
        juce::Image image;
        PanelRows rows;
        juce::Rectangle<int> size;
        float scale = 0.0f;
        int window = 0;
        bool legend = false;
    } layer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveScope)
};

std::unique_ptr<WaveScope> makeWaveScope();
} // namespace kinetara
