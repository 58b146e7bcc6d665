#include "allocation_probe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int> g_probes{0};
std::atomic<std::size_t> g_total{0};
std::atomic<std::size_t> g_largest{0};

void* Allocate(std::size_t size)
{
    if (g_probes.load(std::memory_order_relaxed) > 0)
    {
        g_total += size;
        std::size_t largest = g_largest.load();
        while (size > largest && !g_largest.compare_exchange_weak(largest, size))
        {
        }
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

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
