#pragma once

#include "experiment_view/ExperimentView.h"
#include "experiment_view/HistoryRing.h"
#include "experiment_view/PanelTable.h"
#include "rooms/EchoRoom.h"

namespace kinetara
{
// Room 42: the spin packets and their net magnetisation in the rotating frame, a readout card
// with the detuning strip, and the transverse and longitudinal magnetisation over the pulse
// program's window with its pulse and echo times, the signal gate and the interval tab.
extern const PanelRow echoPanel;

namespace echo_panel
{
    inline constexpr std::int32_t gateDrag = 73;
    inline constexpr std::int32_t intervalDrag = 74;
    inline constexpr std::int32_t detuningDrag = 75;

    struct HistorySample
    {
        double time = 0.0;
        float transverse = 0.0f, longitudinal = 0.0f;
    };

    // Emptied when another room was shown before, when the shown sequence restarted or changed
    // note, or when its time went back.
    struct Memory : PanelMemory
    {
        static constexpr int room = EchoRoom::index;
        HistoryRing<HistorySample, 1500> history;
    };

    struct TimeWindow
    {
        double t0 = 0.0, t1 = 0.32;
    };

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> bounds) noexcept;
    juce::Rectangle<float> cardArea (juce::Rectangle<float> bounds) noexcept;
    juce::Rectangle<float> plotArea (juce::Rectangle<float> bounds) noexcept;
    juce::Rectangle<float> detuningScale (juce::Rectangle<float> bounds) noexcept;
    // The shown sequence's refocusing pulses and interval, from the room's settings while it rests.
    int pulseCount (const RoomSection<EchoRoom>& room) noexcept;
    double pulseInterval (const RoomSection<EchoRoom>& room) noexcept;
    TimeWindow timeWindow (const RoomSection<EchoRoom>& room) noexcept;
    juce::Point<float> gateTab (juce::Rectangle<float> bounds, const RoomSection<EchoRoom>& room) noexcept;
    // (-100, -100) when the program has no interval to drag or it lies outside the window.
    juce::Point<float> intervalTab (juce::Rectangle<float> bounds, const RoomSection<EchoRoom>& room) noexcept;

    // The texts: the subtitle, the scene's status, the card's heading and its seven values.
    juce::String subtitle (const RoomSection<EchoRoom>& room);
    juce::String statusText (const RoomSection<EchoRoom>& room);
    juce::String cardHeading (const RoomSection<EchoRoom>& room);
    std::array<juce::String, 7> readoutValues (const RoomSection<EchoRoom>& room);

    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace echo_panel
} // namespace kinetara
