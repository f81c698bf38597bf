/*
 * Runs the row that edits one event's MIDI channel, instrument and note at a time. The controls
 * are shared by the events: fill sets which events can be chosen, and rebind swaps the parameter
 * attachments over to the chosen one. A choice made by hand or through fill leads to rebind, so
 * controls and parameters stay paired. labRows and roomRows describe the placement for the pages,
 * which carry it out.
 */
#include "editor/EventRoutingRow.h"

#include "parameters/EventAreas.h"
#include "parameters/ParameterTables.h"
#include "ui/DrawingHelpers.h"
#include "ui/EditorPalette.h"

#include <algorithm>

namespace kinetara
{
namespace
{
    // The items must be in place before an attachment is made, as JUCE turns the item's position
    // into the parameter value. A null parameter leaves the box empty.
    void fillWithValueStrings (juce::ComboBox& box, juce::RangedAudioParameter* parameter)
    {
        box.clear (juce::dontSendNotification);
        if (parameter != nullptr)
            box.addItemList (parameter->getAllValueStrings(), 1);
    }
} // namespace

// Items count from 1 and table rows from 0. A roomItem of 0 with mechanismItem 3 asks for room 0
// and mechanism 2, and a row 4 in the answer becomes item id 5.
std::vector<int> eventTypeChoices (EventArea area, int roomItem, int mechanismItem)
{
    auto ids = eventRowsOf (area, std::max (roomItem, 1) - 1, std::max (mechanismItem, 1) - 1);
    for (auto& id : ids)
        ++id;
    return ids;
}

EventRoutingRow::EventRoutingRow (ControlBinder& b) : binder (b)
{
    for (auto [box, name] : { std::pair { &eventType, "Event type" }, std::pair { &channel, "MIDI channel" },
                              std::pair { &instrument, "Instrument override" } })
    {
        box->setName (name);
        box->setTooltip ("Set " + juce::String (name).toLowerCase() + " for the selected event.");
        binder.parent.addChildComponent (*box);
    }
    for (const auto& type : eventTypes)
        eventType.addItem (juce::String::fromUTF8 (type.name), type.index + 1);
    // The first selection below is silent and does not trigger this handler; the rebind at the end
    // of the constructor makes the first attachments.
    eventType.onChange = [this] { rebind(); };
    eventType.setSelectedId (1, juce::dontSendNotification);
    choiceIds.resize ((size_t) eventTypeCount);
    for (int row = 0; row < eventTypeCount; ++row)
        choiceIds[(size_t) row] = row + 1;

    binder.bindNoteFader (note, param::family::eventNote[0], "Event note");
    note.slider.setTooltip ("Auto uses the source note or position mapping. An explicit MIDI note overrides this event type.");

    const ControlEntry shared[] {
        chooser (timing, param::quantize, "Timing"),
        boundToggle (followChord, "Follow incoming chord", param::chord),
        boundToggle (constrainNotes, "Constrain assigned notes", param::constrainExplicit),
    };
    for (const auto& entry : shared)
        buildControl (binder, entry, toggleAttachments);
    // The routing pages are the only places they show, always with these shorter texts.
    followChord.setButtonText ("Follow chord");
    constrainNotes.setButtonText ("Constrain notes");

    rebind();
}

EventRoutingRow::~EventRoutingRow() = default;

void EventRoutingRow::fill (const std::vector<int>& ids)
{
    // An unchanged list is left alone, which spares tearing down the attachments when a page is
    // merely laid out again.
    if (ids == choiceIds)
        return;

    const int chosen = eventType.getSelectedId();
    eventType.clear (juce::dontSendNotification);
    for (const int id : ids)
        eventType.addItem (juce::String::fromUTF8 (eventTypes[(size_t) (id - 1)].name), id);
    choiceIds = ids;

    // With 5 chosen, the list 2, 5, 9 keeps 5, the list 2, 9 moves to 2, and an empty list selects
    // 0, for which rebind returns at once.
    const bool kept = std::find (ids.begin(), ids.end(), chosen) != ids.end();
    eventType.setSelectedId (kept ? chosen : ids.empty() ? 0 : ids.front(), juce::dontSendNotification);
    rebind();
}

void EventRoutingRow::rebind()
{
    const int id = eventType.getSelectedId();
    // Past this point the id indexes the family tables, so it must lie between 1 and
    // eventTypeCount.
    if (id < 1 || id > eventTypeCount)
        return;
    const int kind = id - 1;

    // The old attachments go before the boxes change: a live one would write the new event's
    // values into the old event's parameters.
    channelAttachment.reset();
    instrumentAttachment.reset();
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;
    namespace f = param::family;
    const auto k = (size_t) kind;
    for (auto [box, bound, attachment] : { std::tuple { &channel, f::eventChannel[k], &channelAttachment },
                                           std::tuple { &instrument, f::eventInstrument[k], &instrumentAttachment } })
    {
        auto* parameter = binder.findParameter (bound);
        fillWithValueStrings (*box, parameter);
        if (parameter != nullptr)
            *attachment = std::make_unique<ComboBoxAttachment> (binder.parameters, LayoutParameter (bound).id(), *box);
    }

    binder.attachFader (note, f::eventNote[k]);
    // A slider reports no change when the new event's note equals the old one's, so the handler is
    // called by hand to refresh what depends on it.
    if (note.slider.onValueChange)
        note.slider.onValueChange();
}

std::vector<ControlRow> EventRoutingRow::labRows()
{
    return {
        gapRow (20),
        row (30, placed (eventType)).then (30),
        row (30, placed (channel)).then (30),
        row (30, placed (instrument)).then (6),
        row (35, placed (note)).then (13),
        row (51, placed (timing)),
        pair (28, 5, placed (followChord), placed (constrainNotes)),
    };
}

std::vector<ControlRow> EventRoutingRow::roomRows()
{
    return {
        gapRow (20),
        row (28, placed (eventType)).then (26),
        leading (28, 78, 8, placed (channel), placed (instrument)).then (6),
        row (36, placed (note)).then (5),
        pair (27, 5, placed (followChord), placed (constrainNotes)),
    };
}

// getLocalArea carries the box into the frame's coordinates through whatever parents lie between,
// so captions follow a scrolled column. A box whose top is at 100, with `above` 20, gets its
// caption at 80.
void EventRoutingRow::paintCaptions (juce::Graphics& g, const juce::Component& frame, int above, int height) const
{
    for (const auto* box : { &eventType, &channel, &instrument })
        if (const auto area = frame.getLocalArea (box, box->getLocalBounds()); box->isVisible())
            drawTextIn (g, box->getName(), { area.getX(), area.getY() - above, area.getWidth(), height },
                        makeFont (12.0f, juce::Font::plain), EditorPalette::mutedText, juce::Justification::centredLeft);
}
} // namespace kinetara
