#pragma once
// The timing loop the benchmarks share: each iteration calls `step` once, timed, and the heap
// allocations made inside those calls are counted and reported per call. Include it from the
// benchmark's one source file (it brings the allocation counter, which a program includes once).

#include <benchmark/benchmark.h>

#include "tests/support/allocation_counter.h"

namespace bench {

/// Runs the benchmark's iterations, one call of `step()` each, and sets the counter named `counter` to
/// the allocations per call (sanitizer builds keep their own allocator and report none).
template <class Step>
void TimeCalls(benchmark::State& state, const char* counter, Step&& step) {
  long allocations = 0;
  for (auto _ : state) {
#ifdef ARENA_COUNT_ALLOCATIONS
    const long before = arena_test::AllocationCount();
    step();
    allocations += arena_test::AllocationCount() - before;
#else
    step();
#endif
  }
#ifdef ARENA_COUNT_ALLOCATIONS
  state.counters[counter] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
#else
  (void)counter;
  (void)allocations;
#endif
}

}  // namespace bench
