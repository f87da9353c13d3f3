/*
 * Replaces the global allocation operators with versions over malloc that share two atomics: a
 * running total and a budget of allocations still allowed to succeed. Each operator new form adds
 * to the total, asks the budget, and only then allocates. AllocationCounter reads the total
 * against its value at construction, while AllocationFailure sets the budget and lifts it again.
 * Under ThreadSanitizer the replacements are left out, so neither class has an effect there.
 */
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// ThreadSanitizer's runtime owns operator new/delete; there the counter stays at zero.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUARVEL_NO_ALLOCATION_COUNTING 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define QUARVEL_NO_ALLOCATION_COUNTING 1
#endif

namespace {
// Only ever grows. Counters subtract their own starting value instead of resetting it, so several
// can live at once.
std::atomic<std::size_t> g_allocations{0};
// Allocations that may still succeed; negative while none is made to fail.
std::atomic<long long> g_allowedAllocations{-1};
}  // namespace

namespace testsupport {

AllocationCounter::AllocationCounter() : m_nStart(g_allocations.load()) {}
AllocationCounter::~AllocationCounter() = default;
std::size_t AllocationCounter::count() const { return g_allocations.load() - m_nStart; }

bool AllocationCounter::supported() {
#ifdef QUARVEL_NO_ALLOCATION_COUNTING
    return false;
#else
    return true;
#endif
}

// The budget is one global value: a second object overwrites the first one's, and the end of
// either lifts the limit for all threads.
AllocationFailure::AllocationFailure(std::size_t allowed) { g_allowedAllocations = static_cast<long long>(allowed); }
AllocationFailure::~AllocationFailure() { g_allowedAllocations = -1; }

}  // namespace testsupport

#ifndef QUARVEL_NO_ALLOCATION_COUNTING
namespace {
// Takes one unit from the budget, or refuses once it is used up. With a budget of 2, two calls
// move it to 1 and 0, and the third is refused and leaves it at 0.
bool refuseAllocation() {
    long long allowed = g_allowedAllocations.load();
    while (allowed >= 0) {
        if (allowed == 0) return true;
        // A failed exchange reloads `allowed`, so the loop judges the fresh value again. Two
        // threads can't both spend the last unit.
        if (g_allowedAllocations.compare_exchange_weak(allowed, allowed - 1)) return false;
    }
    return false;
}

void* countedAllocate(std::size_t size) {
    // Counted before the refusal, so attempts that are made to fail are part of the total.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (refuseAllocation()) return nullptr;
    // malloc(0) may answer null, which the callers would take for a failed allocation.
    if (size == 0) size = 1;
    return std::malloc(size);
}

void* countedAllocateAligned(std::size_t size, std::size_t alignment) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (refuseAllocation()) return nullptr;
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    // Rounds up to a multiple of the alignment, as C11 asks of aligned_alloc: 20 bytes at
    // alignment 16 become 35 / 16 * 16 = 32. Zero stays zero here and is raised on the next line.
    size = (size + alignment - 1) / alignment * alignment;
    if (size == 0) size = alignment;
#ifdef _WIN32
    return _aligned_malloc(size, alignment);
#else
    return std::aligned_alloc(alignment, size);
#endif
}

// Blocks from _aligned_malloc may only go to _aligned_free, which is why the aligned deletes stay
// apart from the plain ones.
void alignedRelease(void* p) {
#ifdef _WIN32
    _aligned_free(p);
#else
    std::free(p);
#endif
}
}  // namespace

// The throwing forms turn null into std::bad_alloc; the nothrow forms below hand the null on.
void* operator new(std::size_t size) {
    if (void* p = countedAllocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = countedAllocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return countedAllocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return countedAllocate(size); }
void* operator new(std::size_t size, std::align_val_t a) {
    if (void* p = countedAllocateAligned(size, static_cast<std::size_t>(a))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t a) {
    if (void* p = countedAllocateAligned(size, static_cast<std::size_t>(a))) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return countedAllocateAligned(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return countedAllocateAligned(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { alignedRelease(p); }
void operator delete[](void* p, std::align_val_t) noexcept { alignedRelease(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { alignedRelease(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { alignedRelease(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { alignedRelease(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { alignedRelease(p); }
#endif
