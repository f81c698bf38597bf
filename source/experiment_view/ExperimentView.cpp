/*
 * Keeps a copy of the latest model and paints its room through that room's row in the panel table.
 * Snapshots enter through updateAt, which ends outdated drags, replaces the model between two
 * recording hooks and then takes the new events. Both painting routes lead to paintAt; a panel
 * that calls drawFrame during it marks the backdrop as painted, which opaqueInterior relies on.
 * Model coordinates have their origin at the centre of the model area, which is 10 units wide and
 * 6.05 high.
 */
#include "experiment_view/ExperimentView.h"

#include "experiment_view/DrawingKit.h"
#include "experiment_view/PanelTable.h"

namespace kinetara
{
std::unique_ptr<ExperimentView> makeExperimentView (ViewLink& link)
{
    return std::make_unique<ExperimentView> (link);
}

ExperimentView::ExperimentView (ViewLink& viewLink) : link (viewLink)
{
    setName ("Interactive experiment");
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
}

ExperimentView::~ExperimentView()
{
    // Closes gestures left open by a drag still in progress. This may post a command, so the link
    // must still be alive.
    endInteraction();
}

void ExperimentView::update (const LabSnapshot& snapshot)
{
    updateAt (snapshot, juce::Time::getMillisecondCounterHiRes());
}

// `nowMs` has to come from the same clock as paintAt's, because ring ages are differences between
// the two.
void ExperimentView::updateAt (const LabSnapshot& snapshot, double nowMs)
{
    const auto& incoming = snapshot.labModel;
    // This is the incoming room's row. Its mode hook compares the two models only when their rooms
    // match, and a drag is ended while `model` still holds the old state.
    const auto* row = findPanel (incoming.room);
    // No drag survives a change of room, nor of the room's mode.
    if (incoming.room != model.room || (row != nullptr && row->mode != nullptr && row->mode (incoming) != row->mode (model)))
        endInteraction();

    // The last point where a hook can compare the old model with the incoming one.
    if (row != nullptr && row->recordBeforeCopy != nullptr)
        row->recordBeforeCopy (*this, incoming);
    model = incoming;
    if (row != nullptr && row->recordAfterCopy != nullptr)
        row->recordAfterCopy (*this);

    // The sentences are constants: a new one is known by its address, without building a string.
    const char* help = row != nullptr && row->tooltip != nullptr ? row->tooltip (model) : nullptr;
    if (help != shownTooltip)
    {
        shownTooltip = help;
        setTooltip (juce::String (help));
    }

    events.copyNew (snapshot, nowMs);
}

void ExperimentView::paint (juce::Graphics& g)
{
    changedArea.paint (g, [this] (juce::Graphics& own) { paintAt (own, juce::Time::getMillisecondCounterHiRes()); });
}

void ExperimentView::repaintChanged()
{
    changedArea.repaintChanged (
        *this, [this] (juce::Graphics& g) { paintAt (g, juce::Time::getMillisecondCounterHiRes()); },
        [this] { return opaqueInterior (1.0f); });
}

void ExperimentView::paintAt (juce::Graphics& g, double nowMs)
{
    // Cleared on each paint, so a panel that draws no frame leaves opaqueInterior empty.
    paintedBackdrop = false;
    paintedRoom = model.room;
    if (const auto* row = findPanel (model.room); row != nullptr && row->paint != nullptr)
        row->paint (g, *this, nowMs);
    else
        paintRoomWithoutPanel (g, *this);
}

// Empty unless the last paint drew the backdrop for the room now in the model, and at the current
// bounds and scale.
juce::Rectangle<int> ExperimentView::opaqueInterior (float pixelScale) const noexcept
{
    return paintedBackdrop && paintedRoom == model.room ? backdrop.opaqueArea (getLocalBounds(), pixelScale) : juce::Rectangle<int>();
}

juce::Rectangle<float> ExperimentView::modelAreaWithin (juce::Rectangle<float> b) noexcept
{
    // Margins are 25 at each side, 94 above and 76 below; the largest 10 by 6.05 area that fits is
    // centred in the rest. Bounds of 650 by 472.5 leave 600 by 302.5, so s = min(50, 60) = 50 and
    // the area is 500 by 302.5, starting 75 from the left. Bounds smaller than the margins give
    // size 0.
    const float availableWidth = juce::jmax (0.0f, b.getWidth() - 50.0f);
    const float availableHeight = juce::jmax (0.0f, b.getHeight() - 170.0f);
    const float s = juce::jmin (availableHeight / 6.05f, availableWidth / 10.0f);
    return { b.getX() + 25.0f + (availableWidth - 10.0f * s) / 2.0f, b.getY() + 94.0f + (availableHeight - 6.05f * s) / 2.0f,
             10.0f * s, 6.05f * s };
}

juce::Point<float> ExperimentView::modelToScreen (juce::Point<float> p) const noexcept
{
    const auto area = getModelArea();
    // With an area 500 wide a unit is 50 px, so (2, -1) lands 100 px right of the centre and 50 px
    // above it.
    const float unit = area.getWidth() / 10.0f;
    return area.getCentre() + p * unit;
}

juce::Point<float> ExperimentView::screenToModel (juce::Point<float> s) const noexcept
{
    const auto area = getModelArea();
    // An area of size 0 maps every point to the origin rather than dividing by 0.
    if (! (area.getWidth() > 0.0f))
        return {};
    return (s - area.getCentre()) * (10.0f / area.getWidth());
}

void ExperimentView::drawFrame (juce::Graphics& g, const PanelFrame& frame) const
{
    backdrop.draw (g, getLocalBounds(), frame);
    paintedBackdrop = true;
}

// Uses the same serial test and default flash style as drawEventRings; change them together, or
// the answer no longer matches what is drawn.
bool ExperimentView::fadesAt (double nowMs) const noexcept
{
    for (const auto& e : events.entries)
        if (e.serial != 0 && eventFlash (nowMs - e.receivedMs, {}).visible)
            return true;
    return false;
}

void ExperimentView::drawEventRings (juce::Graphics& g, double nowMs) const
{
    const bool solar = model.room == 3;
    for (const auto& e : events.entries)
    {
        // Serial 0 marks an entry without an event.
        if (e.serial == 0)
            continue;
        const auto flash = eventFlash (nowMs - e.receivedMs, {});
        if (! flash.visible)
            continue;
        // Kinds named neither here nor in the violet case fall through to teal.
        const bool goldKind = e.kind == kindNumber (EventKind::optArrival) || e.kind == kindNumber (EventKind::rhythmAlign)
                           || e.kind == kindNumber (EventKind::solarPlanet);
        const auto colour = goldKind ? ExperimentColours::gold
                          : e.kind == kindNumber (EventKind::lorenzB) ? ExperimentColours::violet
                                                                      : ExperimentColours::teal;
        // Room 3 draws its orbit map 72 px left of the model area's centre.
        const auto centre = modelToScreen ({ e.x, e.y }) - juce::Point<float> (solar ? 72.0f : 0.0f, 0.0f);
        g.setColour (colour.withAlpha (flash.alpha));
        drawEllipseTightly (g, centredSquare (centre, flash.diameter / 2.0f), 1.35f);
    }
}
} // namespace kinetara
