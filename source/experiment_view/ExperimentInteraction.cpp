#include "experiment_view/ExperimentView.h"

#include "experiment_view/PanelTable.h"

namespace kinetara
{
void ExperimentView::mouseDown (const juce::MouseEvent& e)
{
    if (const auto* row = findPanel (model.room); row != nullptr && row->press != nullptr)
        row->press (*this, e);
}

void ExperimentView::mouseDrag (const juce::MouseEvent& e)
{
    // A drag belongs to the room that began it, whatever the model shows meanwhile.
    if (drag.dragId == 0)
        return;
    if (const auto* row = findPanelOfDrag (drag.dragId); row != nullptr && row->drag != nullptr)
        row->drag (*this, e);
}

void ExperimentView::mouseUp (const juce::MouseEvent&)
{
    if (drag.dragId != 0)
        if (const auto* row = findPanelOfDrag (drag.dragId); row != nullptr && row->release != nullptr)
            row->release (*this);
    endInteraction();
}

void ExperimentView::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
    // Only the note-tuning rooms take the wheel; none of them has a panel yet.
}

void ExperimentView::endInteraction()
{
    if (drag.dragId != 0)
        if (const auto* row = findPanelOfDrag (drag.dragId); row != nullptr && row->finish != nullptr)
            row->finish (*this);
    for (auto*& held : drag.heldParameters)
        if (held != nullptr)
        {
            held->endChangeGesture();
            held = nullptr;
        }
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

void ExperimentView::setParametersById (const char* firstId, float firstValue, const char* secondId, float secondValue)
{
    auto write = [this] (const char* id, float value)
    {
        if (id == nullptr)
            return;
        if (auto* parameter = link.findParameter (id))
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
            parameter->endChangeGesture();
        }
    };
    write (firstId, firstValue);
    write (secondId, secondValue);
}

bool ExperimentView::beginParameterDrag (std::int32_t dragId, const char* firstId, const char* secondId)
{
    std::array<juce::RangedAudioParameter*, 2> found {};
    const std::array<const char*, 2> ids { firstId, secondId };
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] != nullptr && (found[i] = link.findParameter (ids[i])) == nullptr)
            return false;

    endInteraction();
    drag.dragId = dragId;
    drag.heldParameters = found;
    for (auto* held : drag.heldParameters)
        if (held != nullptr)
            held->beginChangeGesture();
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    return true;
}

void ExperimentView::beginViewDrag (std::int32_t dragId)
{
    endInteraction();
    drag.dragId = dragId;
}

void ExperimentView::writeHeld (int which, float plainValue)
{
    if (which < 0 || which > 1)
        return;
    if (auto* held = drag.heldParameters[(std::size_t) which])
        held->setValueNotifyingHost (held->convertTo0to1 (plainValue));
}

float ExperimentView::plainParameter (const char* id, float fallback) const
{
    const auto* parameter = link.findParameter (id);
    return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : fallback;
}
} // namespace kinetara
