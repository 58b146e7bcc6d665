/*
 * Replaces the global operator new and delete with versions built on malloc and free, and records
 * the requested sizes while at least one AllocationProbe lives. Each form of new reports to Count
 * before it allocates. The counters are shared by all probes and threads, and constructing a probe
 * sets the figures back to zero for all of them.
 */
#include "allocation_probe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int> g_probes{0};
std::atomic<std::size_t> g_total{0};
std::atomic<std::size_t> g_largest{0};

// Runs inside operator new, so it must not allocate itself or it would call itself again.
void Count(std::size_t size)
{
    if (g_probes.load(std::memory_order_relaxed) > 0)
    {
        g_total += size;
        std::size_t largest = g_largest.load();
        // A failed exchange reloads largest, so the loop ends once this size is stored or another
        // thread has stored one at least as big.
        while (size > largest && !g_largest.compare_exchange_weak(largest, size))
        {
        }
    }
}

void* Allocate(std::size_t size)
{
    Count(size);
    // malloc(0) may return null, which would look like a failure, so an empty request takes one
    // byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
    Count(size);
    const std::size_t a = static_cast<std::size_t>(alignment);
    // Rounds the size up to a multiple of the alignment: with 16, a request of 20 takes 32 and a
    // request of 0 takes 16. Count has already seen the unrounded size.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a + (size ? 0 : a)))
        return p;
    throw std::bad_alloc();
}

}  // namespace

// Every form is replaced, so that all of them allocate and free alike.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    Count(size);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    Count(size);
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
// Memory from malloc and aligned_alloc alike goes back through free, so every form of delete is
// the same.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace zmtest {

AllocationProbe::AllocationProbe()
{
    g_total = 0;
    g_largest = 0;
    ++g_probes;
}

AllocationProbe::~AllocationProbe() { --g_probes; }

std::size_t AllocationProbe::TotalBytes() const { return g_total.load(); }
std::size_t AllocationProbe::LargestBytes() const { return g_largest.load(); }

}  // namespace zmtest
