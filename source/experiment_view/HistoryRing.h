#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kinetara
{
// A fixed ring of a panel's recent samples; a full ring overwrites its oldest sample.
template <class Sample, int Capacity>
struct HistoryRing
{
    static_assert (Capacity > 0);
    static constexpr int capacity = Capacity;

    std::array<Sample, Capacity> samples {};
    int writeIndex = 0;
    int count = 0;

    void append (const Sample& sample) noexcept
    {
        samples[(std::size_t) writeIndex] = sample;
        writeIndex = (writeIndex + 1) % Capacity;
        count = count < Capacity ? count + 1 : Capacity;
    }

    void clear() noexcept { writeIndex = count = 0; }
    bool empty() const noexcept { return count == 0; }

    // writeIndex - count is negative once the ring has wrapped: `%` alone would read before it.
    int oldestIndex() const noexcept { return ((writeIndex - count) % Capacity + Capacity) % Capacity; }

    // The k-th valid sample, 0 the oldest.
    const Sample& fromOldest (int k) const noexcept { return samples[(std::size_t) ((oldestIndex() + k) % Capacity)]; }
    const Sample& newest() const noexcept { return fromOldest (count - 1); }

    // Oldest to newest.
    template <class Visit>
    void forEach (Visit&& visit) const
    {
        for (int k = 0, i = oldestIndex(); k < count; ++k, i = (i + 1) % Capacity)
            visit (samples[(std::size_t) i]);
    }
};

// A ring recorded against a room's run counter and clock: a new run or a clock that went back
// (a restart, a restored take) clears it; a sample is taken when it is empty or the clock moved.
template <class Sample, int Capacity, class Clock = std::int64_t>
struct CountedHistory : HistoryRing<Sample, Capacity>
{
    std::int64_t runCounter = 0;
    Clock clock {};

    template <class MakeSample>
    void record (std::int64_t run, Clock now, MakeSample&& makeSample)
    {
        if (run != runCounter || now < clock)
        {
            this->clear();
            runCounter = run;
        }
        if (this->empty() || now != clock)
        {
            this->append (makeSample());
            clock = now;
        }
    }
};
} // namespace kinetara
