#pragma once

#include "experiment_view/ExperimentView.h"
#include "experiment_view/PanelTable.h"
#include "rooms/DopplerRoom.h"

namespace kinetara
{
// Room 36: the rail seen from above with the transmitter, its wavefronts and Mach lines, the
// emission points each microphone hears, a Mach card and two microphone cards, and the received
// pressure at both microphones. The microphones and the rail can be dragged; a click on the
// transmitter launches a pass.
extern const PanelRow dopplerPanel;

namespace doppler_panel
{
    inline constexpr std::int32_t microphoneDrag = 56, railDrag = 57;

    // The scene transform captured at a press.
    struct Memory : PanelMemory
    {
        static constexpr int room = DopplerRoom::index;
        juce::Point<float> grabOrigin {};
        float grabScale = 1.0f;
    };

    struct Transform
    {
        float cx = 0.0f, cy = 0.0f, s = 1.0f;
    };

    juce::Rectangle<float> sceneArea (juce::Rectangle<float> bounds) noexcept;
    Transform transform (juce::Rectangle<float> bounds, const RoomSection<DopplerRoom>& room) noexcept;

    // The status line: the sources in flight, or where the current pass is.
    juce::String statusText (const DopplerRoom::Heap& heap);
    // The frequencies a microphone receives from the course, or why it hears none.
    juce::String receivedText (const DopplerRoom::Heap& heap, const DopplerRoom::Display& display, int microphone);
    // Whether the next pass would fly another course than the one shown.
    bool coursePending (const RoomSection<DopplerRoom>& room) noexcept;
} // namespace doppler_panel
} // namespace kinetara
