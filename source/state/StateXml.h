#pragma once

#include "core/Take.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace kinetara
{
// The deepest state written nests five elements (Kinetara > LAB_PROJECT > POSE > BARRIERS >
// BARRIER); eight leaves room for a few levels a later version may add. JUCE's parser recurses
// once per level, so a few thousand levels overflow the stack.
inline constexpr int maxStateXmlDepth = 8;

// A full take's text, and ample room for the parameters, the project and the wave poses.
inline constexpr std::size_t maxStateXmlBytes = (std::size_t) maxTakeTextChars + 0x1000000;

// The XML of a saved state in JUCE's binary container, or null. Host data can be damaged or
// hostile, and JUCE 7's parser never returns on some processing instructions ("<??>" inside an
// element) and recurses on nesting and on unknown entities, so a state is parsed only when it is
// valid UTF-8 of at most maxStateXmlBytes, in the plain form JUCE writes (elements, quoted
// attributes, text, comments, the five named escapes and numeric ones; no processing instruction
// after the declaration, no DOCTYPE) and nests at most maxStateXmlDepth elements. The check is
// one pass over the text, without recursion.
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes);
} // namespace kinetara
