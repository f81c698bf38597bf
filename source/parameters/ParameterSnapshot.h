#pragma once

#include "parameters/ParameterIndices.h"

#include <array>
#include <cstddef>
#include <vector>

namespace kinetara
{

// The audio code's view of one registered parameter: the address of its snapshot slot.
struct ParameterHandle
{
    const float* slot = nullptr;

    float get() const noexcept { return *slot; }
    bool isNull() const noexcept { return slot == nullptr; }
};

// One float per registered parameter: its real (unnormalised) value as last copied, at the
// parameter's registry index. Sized once and never resized, so handles stay valid for the
// snapshot's life and the audio thread never allocates.
class ParameterSnapshot
{
public:
    explicit ParameterSnapshot (std::size_t size) : slots (size, 0.0f) {}

    std::size_t size() const noexcept { return slots.size(); }
    float* data() noexcept { return slots.data(); }
    const float* data() const noexcept { return slots.data(); }
    float& operator[] (std::size_t index) noexcept { return slots[index]; }
    const float& operator[] (std::size_t index) const noexcept { return slots[index]; }

    // The handle of a slot, or a null handle for an index beyond the snapshot.
    ParameterHandle handle (std::size_t index) const noexcept
    {
        return index < slots.size() ? ParameterHandle { &slots[index] } : ParameterHandle {};
    }

    // Every registered parameter at 0: what the engine reads before it is bound.
    static const ParameterSnapshot& zeros();

    bool operator== (const ParameterSnapshot&) const = default;

private:
    std::vector<float> slots;
};

// Binds handles to the slots of their registry indices, counting the indices the snapshot lacks;
// such a handle keeps what it had.
struct ParameterBinder
{
    const ParameterSnapshot& snapshot;
    int missing = 0;

    void operator() (ParameterHandle& handle, ParameterIndex index) noexcept
    {
        const auto found = snapshot.handle (index);
        if (found.isNull())
            ++missing;
        else
            handle = found;
    }

    template <std::size_t N>
    void operator() (std::array<ParameterHandle, N>& handles, const std::array<ParameterIndex, N>& indices) noexcept
    {
        for (std::size_t i = 0; i < N; ++i)
            (*this) (handles[i], indices[i]);
    }
};

} // namespace kinetara
