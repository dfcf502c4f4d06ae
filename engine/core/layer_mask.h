#pragma once
// LayerMask: a set of the 32 collision layers, one bit per layer, as queries and content take it.

#include <cstdint>

namespace engine {

struct LayerMask {
  /// Bit n set: layer n is in the set.
  std::uint32_t bits = 0;

  static constexpr LayerMask Everything() { return {0xFFFFFFFFu}; }
  static constexpr LayerMask Nothing() { return {0u}; }
  /// Just `layer` (0..31); empty for a layer outside that range.
  static constexpr LayerMask Of(int layer) { return {InRange(layer) ? 1u << layer : 0u}; }

  constexpr bool Contains(int layer) const { return InRange(layer) && ((bits >> layer) & 1u) != 0; }
  constexpr bool Empty() const { return bits == 0; }

  constexpr LayerMask operator|(LayerMask other) const { return {bits | other.bits}; }
  constexpr LayerMask operator&(LayerMask other) const { return {bits & other.bits}; }
  constexpr LayerMask operator~() const { return {~bits}; }
  constexpr bool operator==(const LayerMask&) const = default;

 private:
  static constexpr bool InRange(int layer) { return layer >= 0 && layer < 32; }
};

}  // namespace engine
