#pragma once

#include "experiment_view/DrawingKit.h"
#include "experiment_view/PanelHistories.h"
#include "experiment_view/RecentEvents.h"
#include "rooms/LabSnapshot.h"
#include "parameters/RoomSelection.h"
#include "ui/ChangedArea.h"
#include "ui/ViewLink.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace kinetara
{
// What a press in the view has taken hold of, until the release or a change of room ends it.
struct ExperimentDrag
{
    std::int32_t grabKind = -1;   // rooms 0-2: the grabbed element; -1 none
    std::int32_t dragId = 0;      // the dragged handle, one range of ids per room; 0 none
    std::int32_t heldArm = -1;
    std::int32_t heldStep = -1;
    float dragStartValue = 0.0f;  // what the drag adds its motion to
    float dragGrab = 0.0f;        // the pointer coordinate, turn or angle offset at the press
    // Parameters whose change gestures are open; the second serves two-axis handles.
    std::array<juce::RangedAudioParameter*, 2> heldParameters {};
    std::int32_t isingBrushCell = -1;    // room 10: the lattice cell painted last; -1 none
    std::int32_t isingBrushValue = 0;    // room 10: 0 paints up, 1 down
    // The start and current point of a throw or aim, in the room's own units.
    juce::Point<float> throwStart {}, throwNow {};
    std::int32_t heldSpecies = 0;    // room 40: the ion an aim or a chart drag was started for
    std::int32_t heldElement = -1;   // room 7: the turned optic
    float tunnelDragScale = 0.0f;    // room 16: parameter units per pixel of a barrier drag
    float heldAxisRange = 0.0f;      // room 39: the plot's half-range captured at the press
    std::array<double, 2> heldTimeWindow {};   // room 42: the plot's time window captured at the press

    bool idle() const noexcept
    {
        return grabKind == -1 && dragId == 0 && heldParameters[0] == nullptr && heldParameters[1] == nullptr
            && isingBrushCell == -1 && heldElement == -1;
    }
};

// Pictures the panels keep between paints, redrawn only when what they show changes.
struct PanelPictures
{
    // Room 10's cells, at the screen's pixel density: 784 rounded cells cost more than the rest of
    // the panel together, and most frames at a low sweep rate show the same lattice again.
    juce::Image isingCells;
    std::array<juce::Image, 2> isingSheets;   // every cell up, every cell down, to copy flipped cells from
    std::array<std::int8_t, 784> isingSpins {};
    juce::Rectangle<float> isingLattice;
    float isingScale = 0.0f;

    // Room 15's interference image, 128 x 128, and the optics it shows: sixteen thousand
    // intensities, worked out again only when the path difference or an optical setting changes.
    juce::Image michelsonFringes;
    std::array<double, 5> michelsonKey {};   // path difference, wavelength, coherence, ratio, pattern
    std::array<bool, 2> michelsonSwitches {};   // rings, complementary

    // Room 19's concentration, one pixel per lattice cell, rewritten in place while it is shown;
    // and a walker of each species at the screen's pixel density: 420 pairs of discs filled as
    // paths cost more than a frame may take.
    juce::Image diffusionDensity;
    std::array<juce::Image, 2> diffusionWalkers;
    float diffusionWalkerScale = 0.0f;

    // Room 0's boundary and every traced segment's faint line, at a whole pixel density over the
    // frame and the grid: up to 1,536 lines cost four frames' time, and they change only when the
    // room traces again.
    juce::Image opticsPaths;
    juce::Image opticsLit;   // the paths with the pulse's lit pieces over them, drawn each frame
    std::unique_ptr<OpticsRoom::Scene> opticsScene;   // what the picture shows
    juce::Rectangle<int> opticsArea;
    float opticsScale = 0.0f;
    bool opticsBeads = false;

    // Room 21's field stretched to the screen by our own filter: the graphics context's
    // filtered stretch through the rounded clip costs half the panel's frame.
    juce::Image reactionField;
    juce::Rectangle<float> reactionGrid;
    float reactionScale = 0.0f;
    int reactionRenders = -1;

    // Room 29's flow image stretched the same way.
    juce::Image vortexField;
    juce::Rectangle<float> vortexGrid;
    float vortexScale = 0.0f;
    int vortexRenders = -1;
};

// What a panel keeps across updates (its histories and caches), one per room, made at first use.
struct PanelMemory
{
    virtual ~PanelMemory() = default;
};

// The experiment rooms' view. It never touches the simulation: it draws the active room's panel
// from its copy of the published room model and the room events it has seen, and sends presses
// back as room commands and parameter gestures through its link.
class ExperimentView : public juce::Component,
                       public juce::SettableTooltipClient
{
public:
    explicit ExperimentView (ViewLink& link);
    ~ExperimentView() override;

    // Takes a newly published snapshot (the sync tick calls it once per new version).
    void update (const LabSnapshot& snapshot);
    // The same with the clock given (ms on the juce::Time::getMillisecondCounterHiRes scale), for
    // tests and measurements that need a steady frame rate.
    void updateAt (const LabSnapshot& snapshot, double nowMs);

    void paint (juce::Graphics& g) override;
    void paintAt (juce::Graphics& g, double nowMs);
    // A frame's repaint: only where the view's pixels changed since the last one.
    void repaintChanged();
    // What this view's next paint at that pixel scale covers with opaque pixels, as its last one
    // did: its parent need not paint there. Empty when that is not known.
    juce::Rectangle<int> opaqueInterior (float pixelScale) const noexcept;
    // True while an event's ring still fades at `nowMs`: the picture changes without a new snapshot.
    bool fadesAt (double nowMs) const noexcept;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    // Closes any gesture in progress and returns to idle; harmless when idle.
    void endInteraction();

    // The model rectangle of the rooms drawn in model units, and the mapping to and from it: one
    // unit is a tenth of its width, the origin its centre, y downwards.
    juce::Rectangle<float> getModelArea() const noexcept { return modelAreaWithin (getLocalBounds().toFloat()); }
    // The model area of a view with these bounds, for what is drawn knowing only the bounds.
    static juce::Rectangle<float> modelAreaWithin (juce::Rectangle<float> bounds) noexcept;
    juce::Point<float> modelToScreen (juce::Point<float> model) const noexcept;
    juce::Point<float> screenToModel (juce::Point<float> view) const noexcept;

    // The panel's frame over the whole view, from a cached picture.
    void drawFrame (juce::Graphics& g, const PanelFrame& frame) const;

    // The common flashes of recent events, at their model positions.
    void drawEventRings (juce::Graphics& g, double nowMs) const;

    const LabModel& shownModel() const noexcept { return model; }
    const RecentEvents& recentEvents() const noexcept { return events; }
    const ExperimentDrag& dragState() const noexcept { return drag; }
    // What a room's press captures for its drag (a grab offset, a start value).
    ExperimentDrag& dragState() noexcept { return drag; }
    // The panels' recorders keep their rings here.
    const PanelHistories& histories() const noexcept { return *recorded; }
    PanelHistories& histories() noexcept { return *recorded; }
    PanelPictures& pictures() const noexcept { return panelPictures; }

    // What the rooms' press rules use. Commands are dropped when the queue is full.
    bool post (const UiCommand& command);
    bool postRoomCommand (std::int32_t code, juce::Point<float> point = {});
    // One-shot edits: each parameter gets a whole gesture of one write. Without a second
    // parameter only the first is written.
    void setParameters (LayoutParameter first, float firstValue, std::optional<LayoutParameter> second = {}, float secondValue = 0.0f);
    // Holds the parameters (the second may be none) for drag `dragId`, opens their gestures and
    // shows the dragging hand. False when the link lacks one; nothing is held then.
    bool beginParameterDrag (std::int32_t dragId, LayoutParameter first, std::optional<LayoutParameter> second = {});
    // A drag that only the view sees until its release (aiming a launch): nothing is held and the
    // cursor stays.
    void beginViewDrag (std::int32_t dragId);
    // Writes a plain value to a held parameter, inside its open gesture.
    void writeHeld (int which, float plainValue);
    // A parameter's plain value as the host holds it, which the room's copy may have reordered;
    // `fallback` when the link lacks it.
    float plainParameter (LayoutParameter parameter, float fallback) const;

    // The memory of the panel of room `Memory::room`; the recorders make it, painters find it.
    template <class Memory>
    Memory& panelMemory()
    {
        auto& slot = panelMemories[(std::size_t) Memory::room];
        if (slot == nullptr)
            slot = std::make_unique<Memory>();
        return static_cast<Memory&> (*slot);
    }
    template <class Memory>
    const Memory* findPanelMemory() const noexcept
    {
        return static_cast<const Memory*> (panelMemories[(std::size_t) Memory::room].get());
    }

private:
    ViewLink& link;
    LabModel model {};
    RecentEvents events {};
    ExperimentDrag drag {};
    std::unique_ptr<PanelHistories> recorded = std::make_unique<PanelHistories>();
    mutable PanelBackdrop backdrop;
    // The room of the last paint, and whether that paint drew the backdrop.
    int paintedRoom = -1;
    mutable bool paintedBackdrop = false;
    mutable PanelPictures panelPictures;
    ChangedArea changedArea;
    const char* shownTooltip = nullptr;
    std::array<std::unique_ptr<PanelMemory>, roomCount> panelMemories;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExperimentView)
};

std::unique_ptr<ExperimentView> makeExperimentView (ViewLink& link);
} // namespace kinetara
