#include "rooms/VortexTunnelKernel.h"


namespace kinetara::vortex_kernel
{
namespace
{
constexpr int columns = 128, rows = 64;
// The sponge acts from column 103; its part starts at 96, where its strength is still 0, so that
// both parts are whole vectors wide.
constexpr int spongeStart = 96;

// Built twice, plain and for processors with 8-wide vectors (AVX2), with the build picked once when
// the library loads; both share this body, which the compiler inlines into each.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
 #define KINETARA_WIDE_VECTORS 1
 #define KINETARA_LATTICE [[gnu::always_inline]] inline
#else
 #define KINETARA_WIDE_VECTORS 0
 #define KINETARA_LATTICE inline
#endif

// The collision of one cell pair by pair: for directions k and opposite o with equilibria
// A + B and A - B, the even part relaxes at omega+ and the odd part at omega-.
struct Pair
{
    float k, o;
};

KINETARA_LATTICE Pair relax (float pk, float po, float A, float B, float plus, float minus) noexcept
{
    const float even = plus * (A - 0.5f * (pk + po));
    const float odd = minus * (B - 0.5f * (pk - po));
    return { pk + even + odd, po + even - odd };
}

// Restrict holds for parameters, not for pointers copied out of a record: nine sources and nine
// destinations as parameters let the compiler prove they do not overlap. Columns `first` to
// `last` - 1 of every row; the outlet sponge only where it acts.
template <bool sponged>
KINETARA_LATTICE int sweepColumns (const float* __restrict f0, const float* __restrict f1, const float* __restrict f2, const float* __restrict f3,
                                   const float* __restrict f4, const float* __restrict f5, const float* __restrict f6, const float* __restrict f7,
                                   const float* __restrict f8, float* __restrict n0, float* __restrict n1, float* __restrict n2, float* __restrict n3,
                                   float* __restrict n4, float* __restrict n5, float* __restrict n6, float* __restrict n7, float* __restrict n8,
                                   const std::int32_t* __restrict fluid, const float* __restrict sponge, const float plus, const float minus,
                                   const int first, const int last) noexcept
{
    constexpr float w0 = 4.0f / 9.0f, w1 = 1.0f / 9.0f, w5 = 1.0f / 36.0f;
    // The inlet flow's equilibrium, rho 1 and u (0.085, 0).
    constexpr float U = 0.085f, base = 1.0f - 1.5f * U * U;
    constexpr float in0 = w0 * base;
    constexpr float in1 = w1 * (base + 3.0f * U + 4.5f * U * U), in3 = w1 * (base - 3.0f * U + 4.5f * U * U), in2 = w1 * base;
    constexpr float in5 = w5 * (base + 3.0f * U + 4.5f * U * U), in6 = w5 * (base - 3.0f * U + 4.5f * U * U);

    int unstable = 0;
    for (int i = 0; i < rows; ++i)
    {
        const int row = i * columns;
        for (int j = first; j < last; ++j)
        {
            const int c = row + j;
            const float p0 = f0[c], p1 = f1[c], p2 = f2[c], p3 = f3[c], p4 = f4[c], p5 = f5[c], p6 = f6[c], p7 = f7[c], p8 = f8[c];
            const float rho = p0 + p1 + p2 + p3 + p4 + p5 + p6 + p7 + p8;
            const float inverse = 1.0f / rho;
            const float ux = (p1 - p3 + p5 - p6 - p7 + p8) * inverse;
            const float uy = (p2 - p4 + p5 + p6 - p7 - p8) * inverse;
            const float uu = ux * ux + uy * uy;
            // Bitwise, not short-circuit: no branch in the loop. NaN fails every comparison.
            const int stable = (int) (rho >= 0.55f) & (int) (rho <= 1.55f) & (int) (uu <= 0.1225f);
            unstable += (1 - stable) * fluid[c];

            const float q = 1.0f - 1.5f * uu;
            const float r1 = w1 * rho, r5 = w5 * rho, s1 = 3.0f * r1, s5 = 3.0f * r5;
            const float d = ux + uy, t = uy - ux;
            const float e0 = w0 * rho * q;
            const float g0 = p0 + plus * (e0 - p0);
            const auto x = relax (p1, p3, r1 * (q + 4.5f * ux * ux), s1 * ux, plus, minus);
            const auto y = relax (p2, p4, r1 * (q + 4.5f * uy * uy), s1 * uy, plus, minus);
            const auto m = relax (p5, p7, r5 * (q + 4.5f * d * d), s5 * d, plus, minus);
            const auto n = relax (p6, p8, r5 * (q + 4.5f * t * t), s5 * t, plus, minus);

            if constexpr (sponged)
            {
                const float k = sponge[j];
                n0[c] = g0 + k * (in0 - g0);
                n1[c] = x.k + k * (in1 - x.k);
                n2[c] = y.k + k * (in2 - y.k);
                n3[c] = x.o + k * (in3 - x.o);
                n4[c] = y.o + k * (in2 - y.o);
                n5[c] = m.k + k * (in5 - m.k);
                n6[c] = n.k + k * (in6 - n.k);
                n7[c] = m.o + k * (in6 - m.o);
                n8[c] = n.o + k * (in5 - n.o);
            }
            else
            {
                n0[c] = g0;
                n1[c] = x.k;
                n2[c] = y.k;
                n3[c] = x.o;
                n4[c] = y.o;
                n5[c] = m.k;
                n6[c] = n.k;
                n7[c] = m.o;
                n8[c] = n.o;
            }
        }
    }
    return unstable;
}

// Each direction's destination is its source shifted by the direction's offset.
template <bool sponged>
KINETARA_LATTICE int sweepPart (const Sweep& s, int first, int last) noexcept
{
    return sweepColumns<sponged> (s.f[0], s.f[1], s.f[2], s.f[3], s.f[4], s.f[5], s.f[6], s.f[7], s.f[8], s.next[0], s.next[1] + 1,
                                  s.next[2] + columns, s.next[3] - 1, s.next[4] - columns, s.next[5] + 1 + columns, s.next[6] - 1 + columns,
                                  s.next[7] - 1 - columns, s.next[8] + 1 - columns, s.fluid, s.sponge, s.plus, s.minus, first, last);
}

KINETARA_LATTICE int sweepAll (const Sweep& s) noexcept
{
    return sweepPart<false> (s, 0, spongeStart) + sweepPart<true> (s, spongeStart, columns);
}

KINETARA_LATTICE void takeRow (float* __restrict f, const float* __restrict next, const std::int32_t* __restrict fluid) noexcept
{
    for (int c = 0; c < rows * columns; ++c)
        f[c] = fluid[c] != 0 ? next[c] : f[c];
}

KINETARA_LATTICE void takeAll (const Sweep& s, float* const* lattice) noexcept
{
    for (int k = 0; k < 9; ++k)
        takeRow (lattice[k], s.next[k], s.fluid);
}

void takePlain (const Sweep& s, float* const* lattice) noexcept
{
    takeAll (s, lattice);
}

int collidePlain (const Sweep& s) noexcept
{
    return sweepAll (s);
}

#if KINETARA_WIDE_VECTORS
// AVX2 without FMA: no product is fused into a sum, so every cell rounds exactly as in the plain build.
__attribute__ ((target ("avx2")))
int collideWide (const Sweep& s) noexcept
{
    return sweepAll (s);
}

__attribute__ ((target ("avx2")))
void takeWide (const Sweep& s, float* const* lattice) noexcept
{
    takeAll (s, lattice);
}
#endif

struct Builds
{
    int (*collide) (const Sweep&) noexcept;
    void (*take) (const Sweep&, float* const*) noexcept;
};

Builds chooseBuilds() noexcept
{
#if KINETARA_WIDE_VECTORS
    __builtin_cpu_init();
    if (__builtin_cpu_supports ("avx2"))
        return { collideWide, takeWide };
#endif
    return { collidePlain, takePlain };
}

const Builds builds = chooseBuilds();
} // namespace

int collideAndStream (const Sweep& sweep) noexcept
{
    return builds.collide (sweep);
}

void takeStreamed (const Sweep& sweep, float* const* lattice) noexcept
{
    builds.take (sweep, lattice);
}

bool wideBuildAvailable() noexcept
{
#if KINETARA_WIDE_VECTORS
    return __builtin_cpu_supports ("avx2");
#else
    return false;
#endif
}

int collideAndStreamBuild (const Sweep& sweep, bool wide) noexcept
{
#if KINETARA_WIDE_VECTORS
    if (wide && wideBuildAvailable())
        return collideWide (sweep);
#endif
    (void) wide;
    return collidePlain (sweep);
}
} // namespace kinetara::vortex_kernel
