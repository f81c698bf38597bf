#pragma once

// How every frame benchmark measures: the wall time and the CPU time of the whole process (all its
// threads, the Stage's band painters too) per frame, over one steady run of 300 frames.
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
} // namespace kinetara::bench
