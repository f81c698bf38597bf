#pragma once

// How every frame benchmark measures: the wall time and the CPU time of the whole process (all its
// threads, the Stage's band painters too) per frame, over one steady run of 300 frames.
#include "ui/WindowContext.h"

#include <benchmark/benchmark.h>

namespace kinetara::bench
{
constexpr benchmark::IterationCount steadyFrames = 300;

inline void perFrame (benchmark::internal::Benchmark* b)
{
    b->UseRealTime()->MeasureProcessCPUTime()->Iterations (steadyFrames)->Unit (benchmark::kMillisecond);
}

// The editor's default and largest window sizes.
inline void windowSizes (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "width", "height" })->Args ({ 1184, 740 })->Args ({ 1610, 1000 });
}

// A paint of `area` of the window's image through the context its peer paints with, so that the
// views' row copies and kept glyphs are measured as the window has them.
struct WindowPaint
{
    WindowPaint (juce::Image& image, const juce::RectangleList<int>& area) : context (image, {}, area), g (context) {}
    explicit WindowPaint (juce::Image& image) : WindowPaint (image, juce::RectangleList<int> (image.getBounds())) {}

    WindowContext context;
    juce::Graphics g;
};
} // namespace kinetara::bench
