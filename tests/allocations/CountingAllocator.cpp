// The global operator new and delete of the allocation test program, counting
// each allocation. malloc and free underneath, so the sanitizers still see
// every block.
#include "allocations/CountingAllocator.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long>& Count() {
    static std::atomic<long> count{0};
    return count;
}

void* Allocate(std::size_t size) {
    Count().fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

namespace test {

long HeapAllocations() {
    return Count().load(std::memory_order_relaxed);
}

}  // namespace test

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Count().fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    Count().fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
