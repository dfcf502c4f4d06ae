#pragma once
// PrefetchLines: asks the processor for the cache lines of a span of memory ahead of its use. A large
// level's objects and components are allocations of their own, out of the cache when a frame's pass
// reaches them; asking for the next ones while working on this one overlaps their misses.

#include <cassert>
#include <cstddef>

namespace engine {

inline constexpr std::size_t kCacheLine = 64;

/// Asks for every cache line of [from, to), to read or, with `forWrite`, to write.
template <bool forWrite = false>
void PrefetchLines(const void* from, const void* to) {
  // A span given end first would quietly ask for one line: caught where asserts are on.
  assert(from < to && "a prefetched span runs from its first byte to past its last");
  const auto* begin = static_cast<const char*>(from);
  const auto* last = static_cast<const char*>(to) - 1;
  for (const char* line = begin; line < last; line += kCacheLine) __builtin_prefetch(line, forWrite ? 1 : 0);
  __builtin_prefetch(last, forWrite ? 1 : 0);
}

}  // namespace engine
