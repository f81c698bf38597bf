#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kinetara
{
// The editor's colours; every panel, control and view draws with these.
namespace EditorPalette
{
    inline const juce::Colour background { 0xff101014 };
    inline const juce::Colour panel { 0xff17171d };
    inline const juce::Colour control { 0xff212127 };
    inline const juce::Colour outline { 0xff32313a };
    inline const juce::Colour mutedText { 0xffaaa6b1 };
    inline const juce::Colour text { 0xfff7f3ed };
    inline const juce::Colour peach { 0xffffbd83 };
    inline const juce::Colour cyan { 0xff92d8e9 };
    inline const juce::Colour lavender { 0xffc4acf5 };
} // namespace EditorPalette
} // namespace kinetara
