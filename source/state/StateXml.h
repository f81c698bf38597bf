#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace kinetara
{
// The XML of a saved state in JUCE's binary container, or null. Host data can be damaged or
// hostile, and JUCE 7's parser never returns on some processing instructions ("<??>" inside an
// element), so only valid UTF-8 with no processing instruction after the declaration is parsed.
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes);
} // namespace kinetara
