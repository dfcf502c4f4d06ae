#pragma once
// Counts every heap allocation of the program by replacing the global operator new and delete, so
// a test or benchmark can show how much a piece of code allocates: read AllocationCount() before
// and after it.
//
// Include this from exactly ONE translation unit per program: it defines the replacement
// operators, and a second definition would not link.
//
// Sanitizer builds keep their own allocator (it is what finds the memory errors), so there nothing
// is replaced and ARENA_COUNT_ALLOCATIONS stays undefined; check it before calling
// AllocationCount().

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define ARENA_COUNT_ALLOCATIONS 1

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace arena_test {
namespace detail {
inline std::atomic<long> allocationCount{0};
}  // namespace detail

/// How many times operator new has been called so far in this program.
inline long AllocationCount() { return detail::allocationCount.load(); }
}  // namespace arena_test

// Out of line: inlined into their callers, GCC pairs the malloc and free inside them with the
// new-expressions and warns of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
  arena_test::detail::allocationCount.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif
