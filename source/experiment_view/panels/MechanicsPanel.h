#pragma once

#include "experiment_view/PanelTable.h"
#include "rooms/MechanicsRoom.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kinetara
{
// Room 2: pendulum keys over a piano strip, the Archimedes trammel with its sliders, tracks and
// detectors, the double or triple pendulum over harp strings, and the coupled pendulums with
// their modes and energies. Bobs, masses, the tracer and the arm follow the pointer by commands;
// key tabs, strings, the sensor and detectors are parameter drags.
extern const PanelRow mechanicsPanel;

namespace mechanics_panel
{
    // What a press in room 2 holds (the view's grab kind).
    inline constexpr int firstBodyGrab = 3;      // 3-6 pendulum bobs, 7-9 the trammel's points
    inline constexpr int keyArcGrab = 11;        // 11-14 the key tabs
    inline constexpr int sensorGrab = 15;
    inline constexpr int stringGrab = 16;
    inline constexpr int firstMassGrab = 17;     // 17-19 harp masses, 20 the trammel arm

    // Whether a grab follows the pointer by room commands (and so ends with code 2).
    constexpr bool isBodyGrab (int grab) noexcept { return (grab >= 3 && grab <= 9) || grab >= firstMassGrab; }
    // The room command a body grab posts.
    constexpr int commandOfGrab (int grab) noexcept { return grab >= firstMassGrab ? grab - 7 : grab; }

    // The key angle that puts pendulum i's release point over the key under model x.
    float keyArcFor (const MechanicsRoom::Parameters& p, int pendulum, float modelX) noexcept;
    // The detector step nearest a model point on a track.
    int detectorStepAt (const MechanicsRoom::Parameters& p, int track, juce::Point<float> model) noexcept;
    // The note the wheel writes for a detector: its override, or the automatic note, moved by step.
    int tunedDetectorNote (int rawNote, int storedCode, int root, int track, int step, int wheelStep) noexcept;

    // The scene inside the frame of rooms 0-2.
    void paintScene (juce::Graphics& g, const ExperimentView& view);
    void paint (juce::Graphics& g, const ExperimentView& view, double nowMs);
} // namespace mechanics_panel
} // namespace kinetara
