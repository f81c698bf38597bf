#pragma once

#include "lab/LabSnapshot.h"
#include "views/ViewLink.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace kinetara
{
// The Wave Tank view: draws the last snapshot's water and turns gestures into drops, wall strokes
// and pickup and oscillator parameter gestures. The editor sets its display state every tick.
class Tank : public juce::Component
{
public:
    explicit Tank (ViewLink& link);
    ~Tank() override;

    // Written by the editor.
    bool drawingWalls = false;
    bool droppingSpheres = false;
    bool beadsView = false;
    bool grainsShown = false;
    bool pickupMode = false;
    bool oscillatorMode = false;
    int selectedPickup = 0;
    std::function<void (int)> onPickupSelected;
    float tilt = 37.0f;
    float relief = 0.95f;
    float contrast = 1.0f;
    bool fieldDirty = true;
    bool contours = true;

    // Read by the editor.
    int grainsAtNodes = 0;
    int pickupMask = 3;
    int draggedOscillator = -1;

    // Copies what the view draws; the editor repaints afterwards.
    void update (const LabSnapshot& snapshot);
    // Adds pickup C, or D when C exists, at a tank point, and reports it as selected.
    void addPickup (juce::Point<float> position);
    // Ends any drag with its parameter gestures.
    void endInteraction();

    void paint (juce::Graphics& g) override;

private:
    ViewLink& link;
};

std::unique_ptr<Tank> makeTank (ViewLink& link);
} // namespace kinetara
