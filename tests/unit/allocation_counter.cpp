// Replaces the global allocation functions for the test program so that a
// test can see whether code under it allocates.
#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Constant-initialised, so it is ready for allocations made by other static initialisers. It only
// grows: frees don't lower it.
std::atomic<std::size_t> g_allocations{0};

void* Allocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure, so an empty request asks for one
    // byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// Cannot go through Allocate: its bad_alloc would leave a noexcept function and terminate, where
// callers expect null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
// Each form of new above gets its memory from malloc, so each delete must use free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace testing_support {

std::size_t AllocationsSoFar() { return g_allocations.load(std::memory_order_relaxed); }
CountAllocations::CountAllocations() : start_(AllocationsSoFar()) {}
CountAllocations::~CountAllocations() = default;
// Includes allocations by other threads since construction, as the counter is shared by the whole
// process.
std::size_t CountAllocations::Count() const { return AllocationsSoFar() - start_; }

}  // namespace testing_support
