#pragma once

#include <cstdint>

namespace kinetara::vortex_kernel
{
// The tunnel's lattice as the kernel sees it: nine population rows of 128 x 64 cells, direction by
// direction, and the stream buffer's nine rows, each with two padding rows before and after.
struct Sweep
{
    const float* f[9];
    float* next[9];            // each pointing at its row's cell 0, past the padding
    const std::int32_t* fluid;   // 1 for a fluid cell, 0 inside the cylinder
    const float* sponge;       // per column: how strongly the outlet pulls toward the inlet flow, 0 before column 103
    float plus, minus;         // the two relaxation rates, of the even and the odd part
};

// Collides every cell and pushes its nine populations to their neighbours in the stream buffer,
// with no test for walls or the cylinder: what lands on the wrong slot is put right by the
// boundary passes after it. Returns the number of fluid cells outside the stable range (density
// 0.55..1.55, speed squared at most 0.1225); the step fails when it is not 0.
int collideAndStream (const Sweep& sweep) noexcept;

// The stream buffer back into the lattice for the fluid cells; the cylinder's cells keep theirs.
void takeStreamed (const Sweep& sweep, float* const* lattice) noexcept;

// The same through the plain build, or the wide one where the processor has it (else plain): the
// two must agree bit for bit.
int collideAndStreamBuild (const Sweep& sweep, bool wide) noexcept;
bool wideBuildAvailable() noexcept;
} // namespace kinetara::vortex_kernel
