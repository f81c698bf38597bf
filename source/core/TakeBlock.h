#pragma once

#include <cstdint>
#include <type_traits>

namespace kinetara
{
// One recorded host block of a take; also the context of one piece of a live block.
struct TakeBlock
{
    double position = 0.0;              // quarter notes at the first sample
    double quarterNotesPerSample = 0.0; // 0 unless the host plays with a usable tempo
    double quarterNotesPerBar = 4.0;
    double lastBarStart = 0.0;
    double barCount = 0.0;
    int32_t samples = 0;
    int32_t scene = 0;
    uint8_t reset = 0;
    uint8_t continued = 0;
    uint16_t changes = 0;
    uint16_t commands = 0;
    uint16_t reserved = 0;
    int32_t midiEnd = 0;
    int32_t pointEnd = 0;
};

static_assert (sizeof (TakeBlock) == 64);
static_assert (std::is_trivially_copyable_v<TakeBlock>);

// The five host transport values a block is rendered with.
struct Transport
{
    double position = 0.0;
    double quarterNotesPerSample = 0.0;
    double quarterNotesPerBar = 4.0;
    double lastBarStart = 0.0;
    double barCount = 0.0;
};
} // namespace kinetara
