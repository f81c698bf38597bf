#pragma once

// Pixel loops built twice: as written, and with twice the lanes for processors that have them
// (a `KINETARA_LANES` body called from a `__attribute__ ((target ("avx2")))` copy), picked at
// run time. Not on Windows, where GCC may keep 32-byte values at stack addresses the system
// aligns to 16 only.
#if defined(__GNUC__) && defined(__x86_64__) && ! defined(_WIN32)
 #define KINETARA_WIDE_LANES 1
 #define KINETARA_LANES inline __attribute__ ((always_inline))

namespace kinetara
{
inline bool hasWideLanes() noexcept
{
    static const bool wide = __builtin_cpu_supports ("avx2");
    return wide;
}
} // namespace kinetara
#else
 #define KINETARA_LANES inline
#endif
