#pragma once

#include "parameters/EventAreas.h"
#include "ui/ControlTable.h"

#include <memory>
#include <vector>

namespace kinetara
{
// The "Event type" item ids (event row + 1) of an area's events, in table order. In the
// Experiments they are the events of the Room chooser's item (1 Optics .. 44; 0 counts as 1) and,
// for Mechanics, of the Mechanism item (1 Pendulum keys .. 4 Coupled pendulums; 0 counts as 1).
std::vector<int> eventTypeChoices (EventArea area, int roomItem = 0, int mechanismItem = 0);

// The routing row: "Event type" chooses one event, whose MIDI channel, instrument and note the row
// then edits; "Timing" and the two chord switches belong to every event. Its controls are the
// editor's children; the pages place them through the rows below.
class EventRoutingRow
{
public:
    explicit EventRoutingRow (ControlBinder& binder);
    ~EventRoutingRow();

    // Shows these events, unless they are the ones shown already, keeps the chosen one when it
    // is among them (else the first), and attaches the row to it.
    void fill (const std::vector<int>& ids);
    // Attaches channel, instrument and note to the event chosen in "Event type"; with none
    // chosen the row stays as it is.
    void rebind();

    // The Particle Lab's and the Wave Tank's routing pages: "Event type" down to the chord switches.
    std::vector<ControlRow> labRows();
    // The Experiments routing page: "Event type" down to the chord switches; "Timing" shares its
    // band with the page's "Cue density".
    std::vector<ControlRow> roomRows();
    // The three boxes' names as captions, `above` px over each box that shows.
    // In the coordinates of `frame`, which the boxes may sit in through a scrolled column.
    void paintCaptions (juce::Graphics& g, const juce::Component& frame, int above, int height) const;

    juce::ComboBox eventType, channel, instrument;
    Fader note;
    Chooser timing;
    juce::TextButton followChord, constrainNotes;
    // The item ids "Event type" holds now.
    std::vector<int> choiceIds;

private:
    ControlBinder& binder;
    // After the controls, so that they go first.
    ButtonAttachments toggleAttachments;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> channelAttachment, instrumentAttachment;
};
} // namespace kinetara
