#pragma once

#include "rooms/LabSnapshot.h"
#include "ui/DrawingHelpers.h"
#include "ui/ViewLink.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>

namespace kinetara
{
// The Particle Lab view. It keeps no simulation state: it draws the last snapshot it was handed,
// remembers short trails and freshly seen events, and turns mouse gestures into commands, barrier
// strokes and handle parameter gestures.
class Stage : public juce::Component
{
public:
    static constexpr int trailSlots = SphereWorld::maxSpheres;
    static constexpr int trailLength = 180;
    static constexpr int stampSlots = LabSnapshot::logSize;
    static constexpr double trailFadeMs = 430.0;
    static constexpr double harmonographTrailFadeMs = 4000.0;
    static constexpr double eventFlashMs = 490.0;

    struct TrailPoint
    {
        float x = 0.0f;
        float y = 0.0f;
        double time = 0.0;
    };

    struct SphereTrail
    {
        std::int32_t id = 0;   // 0: free
        std::array<TrailPoint, trailLength> points {};
        std::int32_t count = 0;
        std::int32_t head = 0; // next write
    };

    struct StageEventStamp
    {
        SnapshotLogEntry event {};   // sequence 0: empty
        double time = 0.0;
    };

    struct Stroke
    {
        bool active = false;
        StrokeBuffer points {};
        std::int32_t count = 0;
    };

    // The X and Y parameters of one draggable handle.
    struct HandleIds
    {
        ParameterIndex x;
        ParameterIndex y;
    };
    static const std::array<HandleIds, 3> windZoneHandles;
    static const std::array<HandleIds, 4> sunHandles;
    static const std::array<HandleIds, 2> portalHandles;

    explicit Stage (ViewLink& link);
    ~Stage() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // Takes a newly published snapshot (the sync tick calls it once per new version).
    void update (const LabSnapshot& newSnapshot);

    // The same with the clock given (ms on the juce::Time::getMillisecondCounterHiRes scale), for
    // tests and measurements that need a steady frame rate.
    void updateAt (const LabSnapshot& newSnapshot, double nowMs);
    void paintAt (juce::Graphics& g, double nowMs);
    // Asks to repaint what the next frame changes against the frames on screen: the moving parts
    // of those and of this one, or all of it when what lies under them changed. Returns the region
    // asked for (the clock as for updateAt).
    void repaintChanged();
    juce::RectangleList<int> repaintChangedAt (double nowMs);
    void visibilityChanged() override;
    // What this view's next paint at that pixel scale covers with opaque pixels, as its last one
    // did: its parent need not paint there. Empty when that is not known.
    juce::Rectangle<int> opaqueInterior (float pixelScale) const noexcept;

    // World units <-> view pixels, recomputed from the current bounds on every use.
    juce::Rectangle<float> worldBounds() const noexcept;
    float worldScale() const noexcept;
    juce::Point<float> worldToView (Vec2 world) const noexcept;
    Vec2 viewToWorld (juce::Point<float> view) const noexcept;
    juce::Path chamberPath (const ChamberShape& shape) const;
    ChamberShape currentChamber() const noexcept;

    // Slot of the snapshot sphere under a view point, or -1.
    int sphereAt (juce::Point<float> view) const noexcept;

    const LabSnapshot& shownSnapshot() const noexcept { return snapshot; }
    const std::array<SphereTrail, trailSlots>& sphereTrails() const noexcept { return trails; }
    const std::array<StageEventStamp, stampSlots>& eventStamps() const noexcept { return recentEvents; }
    std::uint64_t lastSeenEventSequence() const noexcept { return lastEventSequence; }
    std::int32_t heldSphereId() const noexcept { return grabbedId; }
    Vec2 smoothedThrowVelocity() const noexcept { return throwVelocity; }
    bool handleDragRunning() const noexcept { return handleParameters[0] != nullptr; }
    const Stroke& currentStroke() const noexcept { return stroke; }
    // True while trails or event flashes still fade at `now`: the picture changes without a new snapshot.
    bool fadesAt (double now) const noexcept;
    // How many areas the last frame was drawn in; 0 when it was drawn in one pass.
    int lastFrameBands() const noexcept { return lastBands; }

    // Visits the segments of a trail that are still visible at `now`, newest first:
    // segment (older point, newer point, fade 0..1).
    template <typename Visit>
    static void walkTrail (const SphereTrail& trail, double now, double fadeMs, Visit&& visit)
    {
        if (trail.count <= 1)
            return;
        for (int k = 1; k < trail.count; ++k)
        {
            const int newer = (trail.head - k + trailLength) % trailLength;
            const int older = (newer - 1 + trailLength) % trailLength;
            const double m = 1.0 - (now - trail.points[(size_t) older].time) / fadeMs;
            if (m <= 0.0)
                return;
            visit (trail.points[(size_t) older], trail.points[(size_t) newer], (float) juce::jmin (m, 1.0));
        }
    }

    // Offset of a barrier's path from its straight line at fraction t: its deflection plus the
    // ripples of the hits it took in the last 0.4 s.
    float barrierBend (const Barrier& barrier, int index, float t, double now) const noexcept;

    // True when every segment of the stroke has a length, so the processor can take it.
    static bool strokeIsPostable (const StrokeBuffer& points, int count) noexcept;

    // The hint line at the bottom of the panel.
    juce::String hintText() const;
    // The field formula at the top right of the panel.
    juce::String formulaText() const;

    bool drawingMode = false;
    bool showVectors = false;
    bool showLog = false;
    bool showWindZones = true;
    // Lets a heavy frame be drawn in halves on two threads; the picture is the same either way.
    bool parallelPaint = true;

private:
    bool beginHandleDrag (LayoutParameter xParameter, LayoutParameter yParameter, Vec2 offset);
    void endHandleDrag();
    bool post (std::int32_t type, float x = 0.0f, float y = 0.0f, std::int32_t code = 0);
    void updateCursor (juce::Point<float> view);
    void extendStroke (Vec2 worldPoint, bool straight);
    void clearTrails() noexcept;

    // The field furniture drawn between the floor and the barriers, in paint order.
    enum FieldGroup { sunsGroup, waterGroup, fieldArrowsGroup, windZonesGroup, vortexGroup, fieldGroupCount };

    struct SphereSprite;

    // A frame is made in two steps: prepareFrame brings every cache up to date and builds the
    // frame's shapes; drawScene only reads them, so the two halves of a frame can be drawn side by
    // side. The trails, made of many small outlines, are kept per half, so that a half flattens
    // only the outlines that reach its rows.
    void prepareFrame (float pixelScale, double now);
    void prepareBackground();
    void updateStrokedShapes();
    void prepareBarriers (double now);
    void prepareTrails (double now);
    void prepareEvents (double now);
    void prepareSpheres();
    void drawScene (juce::Graphics& g, double now, int strip, bool withOverlays) const;
    void drawBackground (juce::Graphics& g) const;
    void paintFloor (juce::Graphics& g) const;
    void paintFieldGroups (juce::Graphics& g, int first, int end) const;
    void drawChamberAndFields (juce::Graphics& g) const;
    // True when what is drawn between the fields and the portals and the rim stands still or
    // keeps clear of them: they then join the cached picture.
    bool onlyStillAfterFields() const noexcept;
    // True when the turning gates, the rotating pegs and the spring cannot touch the rim's pixels.
    bool movingPartsClearOfRim() const noexcept;
    void paintPortals (juce::Graphics& g) const;
    void paintRim (juce::Graphics& g) const;
    void drawBodies (juce::Graphics& g, double now, int strip) const;
    void drawSphere (juce::Graphics& g, const Sphere& sphere, const SphereSprite& sprite, juce::Colour colour) const;
    void paintOverlays (juce::Graphics& g) const;
    // Splits a frame heavy enough to be worth a second thread into halves; false when it is drawn
    // in one pass, which is then a single strip.
    bool planHalves (juce::Graphics& g, double now);
    void paintInHalves (juce::Graphics& g, double now);
    int stripOf (float y) const noexcept;
    double trailFade() const noexcept;

    // What the frames on screen were drawn from, apart from their moving parts: the chamber, the
    // fields, the barriers at rest, the settings and the texts. Compared byte for byte.
    struct LayerKey
    {
        static constexpr size_t capacity = 96 + fieldGroupCount * sizeof (std::array<float, 2 + 2 * LabSnapshot::gridRows * LabSnapshot::gridColumns>)
                                           + (SphereWorld::maxBarriers + 8) * 6 * sizeof (float);
        std::array<std::uint8_t, capacity> bytes {};
        size_t size = 0;
        juce::String formula, hint;
        bool operator== (const LayerKey& other) const noexcept;
        template <typename Value>
        void append (const Value& value) noexcept;
        void appendDrawn (const Barrier& barrier) noexcept;
    };
    void makeLayerKey (LayerKey& key, const juce::String& formula, const juce::String& hint) const;
    // Adds the areas of what moves at `now`; false when that cannot be told apart from the rest.
    bool addMovingParts (double now, juce::RectangleList<int>& area) const;
    // The part of the square that a flash of the rim at that stroke width can light.
    juce::Rectangle<float> litRimWithin (juce::Rectangle<float> square, float width) const noexcept;
    struct ShownFrames
    {
        juce::RectangleList<int> painted;   // moving parts of the frames painted since the last ask
        bool unknown = true;                // the next ask takes the whole Stage
        LayerKey key;
    } shown;
    LayerKey scratchLayerKey;
    // Moving parts kept apart until they are merged, beyond which their bounds are kept.
    static constexpr int maxMovingParts = 64;
    std::array<juce::Rectangle<int>, maxMovingParts + 1> mergedParts {};

    // The frame being drawn.
    ChamberShape frameChamber {};
    juce::Path frameOutline;
    float frameScale = 1.0f;
    juce::String frameFormula, frameHint;

    std::array<juce::RangedAudioParameter*, 2> handleParameters {};
    Vec2 handleOffset {};
    Stroke stroke {};
    ViewLink& link;
    LabSnapshot snapshot {};
    std::array<SphereTrail, trailSlots> trails {};
    std::array<StageEventStamp, stampSlots> recentEvents {};
    std::uint64_t lastEventSequence = 0;
    std::int32_t grabbedId = 0;
    Vec2 grabOffset {};
    Vec2 throwVelocity {};
    Vec2 lastDragPosition {};
    std::int64_t lastDragTimeMs = 0;

    // The panel, floor and grid as last drawn, and what they were drawn for.
    struct BackgroundCache
    {
        juce::Image image;
        juce::Rectangle<int> size;
        float scale = 0.0f;
        std::int32_t shape = -1;
        float radius = 0.0f;
        bool centreRings = false;
    } background;

    // What one field group is drawn from; groups whose inputs held still since the last frame are
    // drawn once over the background, the others live.
    using FieldKey = std::array<float, 2 + 2 * LabSnapshot::gridRows * LabSnapshot::gridColumns>;
    void makeFieldKey (int group, FieldKey& key) const noexcept;
    struct FieldCache
    {
        juce::Image image;           // background plus the first `groups` field groups
        PanelRows rows;
        int groups = -1;
        bool rebuild = true;
        float rimScale = 0.0f;       // the portals and the rim too, stroked at this scale; 0: drawn live
        std::array<Vec2, 2> portals {};
        std::array<FieldKey, fieldGroupCount> drawn {};
    } fieldCache;
    std::array<FieldKey, fieldGroupCount> lastFieldKeys {};
    FieldKey scratchKey {};

    // Outlines that only change with the size, the chamber or the gate settings, stroked once.
    struct StrokedShapes
    {
        juce::Rectangle<int> size;
        float scale = 0.0f;
        std::int32_t shape = -1;
        float radius = 0.0f;
        std::array<juce::Path, 3> rim;        // glow, halo, line
        bool gatesValid = false;
        float gap = 0.0f;
        std::int32_t polygon = 0;
        std::array<juce::Path, 6> gates;      // per ring glow and line, before rotation
        bool pegsValid = false;
        std::array<juce::Image, 18> pegs;     // drawn at their exact place, copied whole pixels
        std::array<juce::Point<int>, 18> pegOrigins {};
    } stroked;

    // Barrier strokes of the frame; ones whose pixels do not touch share a fill.
    std::array<juce::Path, SphereWorld::maxBarriers> barrierGlows, barrierLines;
    std::array<juce::Rectangle<int>, SphereWorld::maxBarriers> barrierAreas {};
    std::array<std::int32_t, SphereWorld::maxBarriers> barrierLayers {};
    // What each barrier's strokes were made from.
    struct BarrierStroke
    {
        bool valid = false;
        bool rippled = false;
        juce::Rectangle<int> size;
        float scale = 0.0f;
        float x = 0.0f, y = 0.0f, endX = 0.0f, endY = 0.0f, deflection = 0.0f;
    };
    std::array<BarrierStroke, SphereWorld::maxBarriers> barrierStrokes {};
    bool barrierRipples (int index, double now) const noexcept;
    std::array<std::array<juce::Path, 2 * 7>, SphereWorld::maxBarriers> barrierBatches;   // per layer: glow and line per colour
    std::array<std::array<juce::Rectangle<float>, 7>, SphereWorld::maxBarriers> barrierBatchBounds {};
    int barrierLayerCount = 0;
    juce::Path scratchPath;

    // Trail segments batched by strip, trail and fade step, reused every frame. A segment joins
    // every strip whose rows it may touch.
    static constexpr int trailSteps = 16, maxStrips = 2;
    static constexpr float trailStepFade (int step) noexcept { return ((float) step + 0.5f) / (float) trailSteps; }
    static constexpr size_t trailPathIndex (int strip, int bucket, int step) noexcept
    {
        return (size_t) ((strip * trailSlots + bucket) * trailSteps + step);
    }
    static constexpr size_t trailPathCount = (size_t) (maxStrips * trailSlots * trailSteps);
    std::array<juce::Path, trailPathCount> trailPaths;
    std::array<juce::Rectangle<float>, trailPathCount> trailBounds {};
    std::array<juce::Rectangle<float>, maxStrips * trailSlots> trailBucketBounds {};   // of all its steps
    std::array<juce::uint32, trailSlots> trailPathColours {};
    int trailBuckets = 0;   // the trails with something to draw, one bucket each

    // Drawn sphere bodies by colour and pixel radius, least recently used replaced first.
    struct SphereSprite
    {
        juce::Image image;
        juce::uint32 colour = 0;
        float radius = 0.0f;
        float scale = 0.0f;
        std::uint64_t lastUse = 0;
    };
    const SphereSprite& sphereSprite (juce::Colour colour, float radiusPx, float scale);
    std::array<SphereSprite, 48> sprites {};
    std::uint64_t spriteClock = 0;
    std::array<const SphereSprite*, SphereWorld::maxSpheres> frameSprites {};
    std::array<juce::Colour, SphereWorld::maxSpheres> frameBodyColours {};
    std::array<juce::Rectangle<float>, SphereWorld::maxSpheres> sphereExtents {};
    std::array<juce::Path, SphereWorld::maxSpheres> sphereDots;
    std::array<juce::Path, stampSlots> eventRims;

    // A frame drawn in halves: this thread draws the upper half and the rounded lower end straight
    // into the target while the worker draws the opaque rows between them into an image, which
    // this thread copies in with the overlays added. Strip 0 is the upper half, strip 1 the rest.
    // The pool is declared last so that it stops before anything it draws from goes.
    static constexpr int endRows = 12, minHalfRows = 54;
    static constexpr float minHalvesTrailPixels = 25000.0f;
    juce::Rectangle<int> lowerBand;
    juce::Image lowerBandImage;
    int stripCount = 1, lowerStripTop = 0;
    int lastBands = 0;
    juce::WaitableEvent lowerBandDone;
    std::unique_ptr<juce::ThreadPool> bandPool;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Stage)
};

std::unique_ptr<Stage> makeStage (ViewLink& link);
} // namespace kinetara
