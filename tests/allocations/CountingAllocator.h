#pragma once

#include <atomic>

namespace test {

// Every operator new of this program since it started (the program replaces
// the global pair; see CountingAllocator.cpp).
long HeapAllocations();

}  // namespace test
