#pragma once

// Counts heap allocations made on the calling thread while a scope is open, through the
// global operator new replaced in AllocationCounter.cpp.
namespace kinetara::testing
{
struct CountAllocationsOnThisThread
{
    CountAllocationsOnThisThread();
    ~CountAllocationsOnThisThread();
    long count() const;

private:
    long start;
};
} // namespace kinetara::testing
