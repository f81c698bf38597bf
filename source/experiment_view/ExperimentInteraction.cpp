/*
 * Hands mouse input to the hooks of a room's row in the panel table and keeps the state of the one
 * drag in progress. A press goes to the row of the room the model shows, while later moves and the
 * release follow the drag's own id. Parameter drags open host change gestures in
 * beginParameterDrag, write through writeHeld and close in endInteraction. Both begin functions
 * call endInteraction first, so a new drag starts from cleared state.
 */
#include "experiment_view/ExperimentView.h"

#include "experiment_view/PanelTable.h"

namespace kinetara
{
void ExperimentView::mouseDown (const juce::MouseEvent& e)
{
    if (const auto* row = findPanel (model.room); row != nullptr && row->press != nullptr)
        row->press (*this, e);
}

namespace
{
    // Rooms 0 to 2 drag without an id: what they hold tells their drag. Any change of room or of
    // their mode ends it, so the room shown is the room that began it.
    const PanelRow* framedRoomDrag (const ExperimentDrag& drag, int room) noexcept
    {
        return drag.dragId == 0 && ! drag.idle() && room >= 0 && room <= 2 ? findPanel (room) : nullptr;
    }
} // namespace

void ExperimentView::mouseDrag (const juce::MouseEvent& e)
{
    // A drag belongs to the room that began it, whatever the model shows meanwhile.
    const auto* row = drag.dragId != 0 ? findPanelOfDrag (drag.dragId) : framedRoomDrag (drag, model.room);
    if (row != nullptr && row->drag != nullptr)
        row->drag (*this, e);
}

void ExperimentView::mouseUp (const juce::MouseEvent&)
{
    // The row is looked up and released before endInteraction, which resets the id and the held
    // state the lookup needs.
    const auto* row = drag.dragId != 0 ? findPanelOfDrag (drag.dragId) : framedRoomDrag (drag, model.room);
    if (row != nullptr && row->release != nullptr)
        row->release (*this);
    endInteraction();
}

void ExperimentView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Only the note-tuning rooms take the wheel; a turn without vertical motion does nothing.
    if (wheel.deltaY == 0.0f)
        return;
    // Only the sign of the motion counts: deltaY of -0.3 gives -1, or -12 with Shift held.
    const int step = (e.mods.isShiftDown() ? 12 : 1) * (wheel.deltaY > 0.0f ? 1 : -1);
    if (const auto* row = findPanel (model.room); row != nullptr && row->wheel != nullptr)
        row->wheel (*this, e, step);
}

void ExperimentView::endInteraction()
{
    // The finish hook runs first, while the id is still set and held parameters still have open
    // gestures.
    if (drag.dragId != 0)
        if (const auto* row = findPanelOfDrag (drag.dragId); row != nullptr && row->finish != nullptr)
            row->finish (*this);
    for (auto*& held : drag.heldParameters)
        if (held != nullptr)
        {
            // Pairs with the begin in beginParameterDrag; clearing the slot keeps a repeated call
            // from ending the same gesture twice.
            held->endChangeGesture();
            held = nullptr;
        }
    // A room 2 body held by commands is let go.
    if ((drag.grabKind >= 3 && drag.grabKind <= 9) || drag.grabKind > 16)
        postRoomCommand (2);
    // Reset only after the test above has read grabKind.
    drag.grabKind = -1;
    drag.dragId = 0;
    drag.heldArm = -1;
    drag.heldStep = -1;
    drag.isingBrushCell = -1;
    drag.heldElement = -1;
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
}

bool ExperimentView::post (const UiCommand& command)
{
    return link.postUiCommand (command);
}

bool ExperimentView::postRoomCommand (std::int32_t code, juce::Point<float> point)
{
    UiCommand command;
    command.type = UiCommandType::roomCommand;
    command.x = point.x;
    command.y = point.y;
    command.code = code;
    return post (command);
}

void ExperimentView::setParameters (LayoutParameter first, float firstValue, std::optional<LayoutParameter> second, float secondValue)
{
    // Each write is a whole gesture of its own. A parameter the link doesn't find is skipped, and
    // the other is still written.
    auto write = [this] (LayoutParameter bound, float value)
    {
        if (auto* parameter = link.findParameter (bound))
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
            parameter->endChangeGesture();
        }
    };
    write (first, firstValue);
    if (second.has_value())
        write (*second, secondValue);
}

bool ExperimentView::beginParameterDrag (std::int32_t dragId, LayoutParameter first, std::optional<LayoutParameter> second)
{
    std::array<juce::RangedAudioParameter*, 2> found {};
    const std::array<std::optional<LayoutParameter>, 2> held { first, second };
    // Everything is looked up before any state changes, so a failed lookup returns false and
    // leaves a running drag untouched.
    for (std::size_t i = 0; i < held.size(); ++i)
        if (held[i].has_value() && (found[i] = link.findParameter (*held[i])) == nullptr)
            return false;

    // Must precede the assignments below, since it would clear them.
    endInteraction();
    drag.dragId = dragId;
    drag.heldParameters = found;
    for (auto* parameter : drag.heldParameters)
        if (parameter != nullptr)
            parameter->beginChangeGesture();
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    return true;
}

// Holds no parameters, so writeHeld does nothing during such a drag.
void ExperimentView::beginViewDrag (std::int32_t dragId)
{
    endInteraction();
    drag.dragId = dragId;
}

// `which` is 0 or 1, in the order given to beginParameterDrag; an empty slot is ignored. No
// gesture is opened here.
void ExperimentView::writeHeld (int which, float plainValue)
{
    if (which < 0 || which > 1)
        return;
    if (auto* held = drag.heldParameters[(std::size_t) which])
        held->setValueNotifyingHost (held->convertTo0to1 (plainValue));
}

float ExperimentView::plainParameter (LayoutParameter bound, float fallback) const
{
    const auto* parameter = link.findParameter (bound);
    return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : fallback;
}
} // namespace kinetara
