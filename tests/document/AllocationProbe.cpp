/*
 * Replaces the global allocation operators for the whole program and, while a probe lives, notes
 * the largest request. The state is global, so probes must not overlap.
 */
#include "tests/document/AllocationProbe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_bProbing{false};
std::atomic<size_t> g_nLargest{0};

void* Allocate(size_t nSize)
{
    // Noted before the allocation is tried, so a huge request counts even when it ends in
    // bad_alloc.
    if (g_bProbing && nSize > g_nLargest)
        g_nLargest = nSize;
    // operator new must not return null for size 0, but malloc(0) may.
    if (void* p = std::malloc(nSize ? nSize : 1))
        return p;
    throw std::bad_alloc();
}

}

// Every plain form is replaced so that allocation and release always pair up.
void* operator new(size_t nSize) { return Allocate(nSize); }
void* operator new[](size_t nSize) { return Allocate(nSize); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

AllocationProbe::AllocationProbe()
{
    g_nLargest = 0;
    g_bProbing = true;
}

AllocationProbe::~AllocationProbe() { g_bProbing = false; }

size_t AllocationProbe::Largest() const { return g_nLargest; }
