/*
 * Replaces the global operator new and delete so that tests can count heap allocations. The forms
 * of new go through allocate or allocateAligned, which raise a per-thread counter while counting
 * is on. A CountAllocationsOnThisThread scope turns counting on and reports the growth since it
 * opened.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>
#ifdef _WIN32
 #include <malloc.h>
#endif

namespace
{
// Both are thread-local, so allocations on other threads never reach this thread's count and no
// lock is needed.
thread_local bool counting = false;
thread_local long allocations = 0;

void* allocate (std::size_t size)
{
    if (counting)
        ++allocations;
    // malloc may return null for size 0, but operator new must return a real pointer, so at least
    // one byte is requested.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (counting)
        ++allocations;
    const auto a = static_cast<std::size_t> (alignment);
   #ifdef _WIN32
    // Windows has no std::aligned_alloc; its aligned blocks must go back through _aligned_free.
    if (void* p = _aligned_malloc (size == 0 ? a : size, a))
        return p;
   #else
    // aligned_alloc expects a size that is a multiple of the alignment, so it is rounded up: 20
    // bytes at alignment 16 become 32.
    if (void* p = std::aligned_alloc (a, (size + a - 1) / a * a))
        return p;
   #endif
    throw std::bad_alloc();
}

void releaseAligned (void* p) noexcept
{
   #ifdef _WIN32
    _aligned_free (p);
   #else
    std::free (p);
   #endif
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
// The nothrow forms share the counting path and turn its bad_alloc into a null result.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
// Aligned blocks need their own release, since on Windows they do not come from malloc.
void operator delete (void* p, std::align_val_t) noexcept { releaseAligned (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { releaseAligned (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { releaseAligned (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { releaseAligned (p); }

namespace kinetara::testing
{
// The counter is never set back to zero; the scope remembers where it stood and count subtracts
// that.
CountAllocationsOnThisThread::CountAllocationsOnThisThread() : start (allocations) { counting = true; }
CountAllocationsOnThisThread::~CountAllocationsOnThisThread() { counting = false; }
long CountAllocationsOnThisThread::count() const { return allocations - start; }
} // namespace kinetara::testing
