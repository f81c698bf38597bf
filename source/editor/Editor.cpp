#include "editor/Editor.h"

#include "processor/Processor.h"

namespace kinetara
{
Editor::Editor (Processor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    setSize (1184, 740);
}

Editor::~Editor() = default;

void Editor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff10141a));
}
} // namespace kinetara
