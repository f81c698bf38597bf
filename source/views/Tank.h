#pragma once

#include "rooms/LabSnapshot.h"
#include "ui/DrawingHelpers.h"
#include "ui/ViewLink.h"
#include "views/TankPainting.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace kinetara
{
// The Wave Tank view: the water (or the Chladni plate) as a planar field picture or an oblique
// field of beads, with walls, pickups, oscillators, falling spheres and event rings. It keeps no
// simulation: it draws the last snapshot it was handed and turns mouse gestures into drops,
// wall strokes, pickup placements and parameter gestures of dragged pickups and oscillators.
//
// Display members the editor writes (then it asks the view to repaint what changed):
//   drawingWalls, droppingSpheres, beadsView, grainsShown, pickupMode, oscillatorMode (mode flags),
//   selectedPickup (0..3, ringed in pickup mode), tilt (degrees), relief, contrast, contours, and
//   fieldDirty (set it when contrast or contours changed, so the field picture is made again).
// onPickupSelected is called with a pickup index when one is picked or added.
// grainsAtNodes is written by update() and read by the editor's grain label.
class Tank : public juce::Component
{
public:
    static constexpr int eventSlots = 32;
    static constexpr int fallingSlots = LabSnapshot::fallingSpheres;
    static constexpr int cellCount = WaveTank::cellCount;
    static constexpr int fieldWidth = 210, fieldHeight = 140;
    static constexpr double ringMs = 625.0;
    // The plate experiment: no oscillators, no falling spheres, no walls.
    static constexpr int plateGeometry = WaveTank::chladniPlate;

    struct TankEventStamp
    {
        SnapshotLogEntry event {};   // sequence 0: empty
        double time = 0.0;
    };

    struct Stroke
    {
        bool active = false;
        StrokeBuffer points {};
        int count = 0;
    };

    explicit Tank (ViewLink& link);
    ~Tank() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // Takes a newly published snapshot that holds the Wave Tank; does not repaint.
    void update (const LabSnapshot& snapshot);
    // Whether a paint at nowMs would differ from the last one: a snapshot that changed what is
    // shown, a display member or an oscillator parameter written since, or an event ring fading.
    bool needsRepaint (double nowMs) const;
    // Asks to repaint what the next paint changes against the frames on screen, when anything
    // does: in the planar view the water, the pickups, the rings and the falling spheres, or all
    // of it when more changed. Returns the region asked for (the clock as for updateAt).
    void repaintChanged();
    juce::RectangleList<int> repaintChangedAt (double nowMs);
    void visibilityChanged() override;
    // The same with the clock given (ms on the juce::Time::getMillisecondCounterHiRes scale), for
    // tests and measurements that need a steady frame rate.
    void updateAt (const LabSnapshot& snapshot, double nowMs);
    void paintAt (juce::Graphics& g, double nowMs);
    // What this view's next paint at that pixel scale covers with opaque pixels, as its last one
    // did: its parent need not paint there. Empty when that is not known.
    juce::Rectangle<int> opaqueInterior (float pixelScale) const noexcept;

    // Where the tank is drawn; empty in a view under 72 x 94 px, which then takes no input.
    juce::Rectangle<float> getTankArea() const noexcept;
    // Tank units <-> view pixels with the current area, tilt (0 when planar) and relief.
    juce::Point<float> tankToScreen (TankPoint p, float height) const noexcept;
    TankPoint screenToTank (juce::Point<float> q) const noexcept;
    // The stored height of the cell under a tank point.
    float heightAt (TankPoint p) const noexcept;
    // The water point drawn under a view point: in the beads view the cell whose bead lies
    // nearest within 9 px, else the point at height 0.
    TankPoint pickSurfacePoint (juce::Point<float> q) const noexcept;
    // The shown pickup nearest to a view point within 15 px, or -1.
    int hitPickup (juce::Point<float> q) const noexcept;
    // Inside the outline, outside the experiment's obstacle and not on a blocked cell.
    bool isOpenWater (TankPoint p) const noexcept;

    // Switches pickup C on at t, or D when C is on already; nothing when both are.
    void addPickup (TankPoint t);
    void beginOscillatorDrag (juce::Point<float> q);
    // Ends a running pickup or oscillator drag and its parameter gestures.
    void endInteraction();

    // The texts of the header and hint bands.
    juce::String headingText() const;
    juce::String noteText() const;
    juce::String hintText() const;

    // What the view last took from a snapshot, and its gesture state.
    const std::array<float, cellCount>& shownHeights() const noexcept { return heights; }
    const std::array<std::uint8_t, cellCount>& blockedCells() const noexcept { return blocked; }
    const std::array<TankEventStamp, eventSlots>& eventStamps() const noexcept { return recentEvents; }
    std::uint64_t lastSeenEventSequence() const noexcept { return lastEventSequence; }
    TankPoint pickupPosition (int index) const noexcept { return pickupPositions[(size_t) juce::jlimit (0, 3, index)]; }
    int shownPickupMask() const noexcept { return pickupMask; }
    int shownGeometry() const noexcept { return geometry; }
    int draggedPickupIndex() const noexcept { return draggedPickup; }
    int draggedOscillatorIndex() const noexcept { return draggedOscillator; }
    const Stroke& currentStroke() const noexcept { return stroke; }

    // Set by the editor.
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
    // Written by update().
    int grainsAtNodes = 0;
    // Set by the editor.
    float contrast = 1.0f;
    bool fieldDirty = true;
    bool contours = true;

private:
    // The parameters a pickup or oscillator drag writes; null where the layout lacks one.
    struct Handle
    {
        juce::RangedAudioParameter* x = nullptr;
        juce::RangedAudioParameter* y = nullptr;
    };

    juce::RangedAudioParameter* lookUp (LayoutParameter parameter);
    bool hasTankArea() const noexcept { return ! getTankArea().isEmpty(); }
    float drawnTilt() const noexcept { return beadsView ? tilt : 0.0f; }
    bool post (std::int32_t type, TankPoint p, std::int32_t code = 0);
    void beginGestures (const Handle& handle);
    static void endGestures (const Handle& handle);
    static void writeHandle (const Handle& handle, TankPoint p);
    static float rawValue (const juce::RangedAudioParameter* parameter) noexcept;
    TankPoint oscillatorPosition (int k) const noexcept;

    // What the display members and the oscillator parameters hold, as a paint draws them.
    struct Shown
    {
        std::array<bool, 7> flags {};
        int selectedPickup = 0;
        std::array<float, 3> camera {};
        std::array<float, 6> oscillators {};
        bool operator== (const Shown&) const = default;
    };
    Shown shownNow() const;
    bool ringsFading (double nowMs) const noexcept;

    // Painting, in the order of paint().
    // The field picture and its upscale for this frame, with the panel around the outline.
    void prepareWater (juce::Graphics& g, juce::Rectangle<float> area, const juce::Path& outline);
    // Makes the base layer again if it is not what the view shows now; true when it did.
    bool updateBase (float scale);
    void paintBase (juce::Graphics& g);
    void paintPlanarSurface (juce::Graphics& g, juce::Rectangle<float> area, const juce::Path& outline);
    // The marks on the water under the rim: the slower medium, walls, a stroke being drawn, the grid.
    void paintOverWater (juce::Graphics& g, juce::Rectangle<float> area, const juce::Path& outline) const;
    void paintRim (juce::Graphics& g, juce::Rectangle<float> area, const juce::Path& outline) const;
    // At 1:1 the rim over the water is recorded for the picture; false when it does not fit there.
    bool recordRim (juce::Rectangle<float> area, const juce::Path& outline);
    void paintStroke (juce::Graphics& g) const;
    void paintRefractionLine (juce::Graphics& g, float alpha, float width) const;
    void paintPickups (juce::Graphics& g) const;
    void drawOscillators (juce::Graphics& g, const juce::Path& outline) const;
    void paintEvents (juce::Graphics& g, double now) const;
    void paintFallingSpheres (juce::Graphics& g) const;
    void paintTexts (juce::Graphics& g) const;

    ViewLink& link;
    std::array<Handle, 4> pickupHandles {};
    std::array<Handle, 2> oscillatorHandles {};
    std::array<juce::RangedAudioParameter*, 2> oscillatorLevels {};
    juce::RangedAudioParameter* pickupMaskParameter = nullptr;

    std::array<TankEventStamp, eventSlots> recentEvents {};
    std::uint64_t eventGeneration = 0;
    std::uint64_t lastEventSequence = 0;
    juce::Image fieldImage { juce::Image::RGB, fieldWidth, fieldHeight, true };
    // The field picture at the planar view's size, made again with the picture.
    tank::FieldUpscale water;
    bool waterStale = true;
    // At 1:1 the picture also holds the marks over the water and the rim, which then are not drawn
    // again until what they show changes: what they were made from.
    struct WaterMarks
    {
        int geometry = -1;
        std::array<std::uint8_t, cellCount> blocked {};
        bool stroke = false;
        int strokeCount = 0;
        StrokeBuffer strokePoints {};
        bool operator== (const WaterMarks&) const noexcept;
    };
    void makeWaterMarks (WaterMarks& marks) const noexcept;
    tank::RecordedFills rim;
    bool marksInWater = false;
    WaterMarks waterMarks, scratchWaterMarks;
    float peakProtectionDb = 0.0f;
    std::array<float, cellCount> heights {};
    TankGrains grains {};
    int shape = 2;
    int geometry = 0;
    std::array<TankPoint, 4> pickupPositions { { { -1.25f, 0.75f }, { 1.1f, -0.54f }, { -2.12f, -0.92f }, { 2.1f, 0.94f } } };
    std::array<float, 4> pickupLevels {};
    int pickupMask = 3;
    float slitWidth = 1.0f;
    bool movingSourceRunning = false;
    TankPoint movingSource {};
    int draggedPickup = -1;
    int draggedOscillator = -1;
    juce::Point<float> dragOffset;
    std::array<float, fallingSlots> fallingHeights {};
    std::array<TankPoint, fallingSlots> fallingPositions {};
    std::array<std::uint8_t, cellCount> blocked {};
    Stroke stroke {};
    // What the last paint drew from, and whether a snapshot taken since changed what it shows.
    Shown painted {};
    bool snapshotChanged = true;
    bool ringsPainted = false;

    // What the frames on screen were drawn from, apart from their moving parts.
    struct StillKey
    {
        juce::Rectangle<int> size;
        int shape = -1, geometry = -1;
        float slitWidth = 0.0f;
        std::array<std::uint8_t, cellCount> blocked {};
        Shown shown {};
        juce::String heading, note, hint;
        bool operator== (const StillKey&) const = default;
    };
    void makeStillKey (StillKey& key) const;
    // Adds the areas of what moves at `now`; false when that cannot be told apart from the rest.
    bool addMovingParts (double now, juce::RectangleList<int>& area) const;
    struct ShownFrames
    {
        juce::RectangleList<int> painted;   // moving parts of the frames painted since the last ask
        bool unknown = true;                // the next ask takes the whole Tank
        StillKey key;
    } shownFrames;
    StillKey scratchStillKey;

    // The panel, and in the beads view the tank under the beads with their shadows, as last drawn
    // and what for. At 1:1 it is copied as its rounded ends and the opaque rows between them.
    struct BaseLayer
    {
        juce::Image image;
        PanelRows rows;
        juce::Rectangle<int> size;
        float scale = 0.0f;
        bool beads = false;
        int shape = -1;
        float tilt = 0.0f;
        std::array<std::uint8_t, cellCount> blocked {};
    } base;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Tank)
};

std::unique_ptr<Tank> makeTank (ViewLink& link);
} // namespace kinetara
