#pragma once

#include <cstddef>

// Counts every heap allocation of the program at the malloc level, so the
// physics and navigation libraries' own (which bypass operator new) are seen
// too. Include in exactly one translation unit of a benchmark program, and not
// together with AllocationCounter.h. glibc only.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void __libc_free(void*);

namespace bench {
inline long mallocs = 0;  // benchmarks run on one thread
}

extern "C" void* malloc(std::size_t size) {
    ++bench::mallocs;
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
    ++bench::mallocs;
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* p, std::size_t size) {
    ++bench::mallocs;
    return __libc_realloc(p, size);
}
extern "C" void free(void* p) {
    __libc_free(p);
}
