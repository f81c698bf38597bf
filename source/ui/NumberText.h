#pragma once

#include <juce_core/juce_core.h>

namespace kinetara
{
// A number at a fixed count of decimals (one or more). A value that rounds to zero there reads
// "0.00", never "-0.00": a small negative value or -0.0 would otherwise keep its sign.
inline juce::String fixedNumber (double value, int decimals)
{
    const juce::String text (value, decimals);
    return text.startsWithChar ('-') && text.containsOnly ("-0.") ? text.substring (1) : text;
}
} // namespace kinetara
