#pragma once

// The editor on the Wave Tank with "Measure" on, as the tank benchmarks open it.
#include "editor/Editor.h"
#include "processor/Processor.h"

namespace kinetara::bench
{
inline juce::Component* childNamed (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return child;
    return nullptr;
}

inline juce::Button* buttonNamed (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            return button;
    return nullptr;
}

// False when the editor has no "Measure" toggle.
inline bool openMeasuredWaveTank (Processor& processor, Editor& editor)
{
    processor.getParameterTree().getParameter ("lab")->setValueNotifyingHost (1.0f);
    editor.syncWithProcessor();
    auto* measure = buttonNamed (editor, "Measure");
    if (measure == nullptr || ! measure->onClick)
        return false;
    measure->setToggleState (true, juce::dontSendNotification);
    measure->onClick();
    return true;
}
} // namespace kinetara::bench
