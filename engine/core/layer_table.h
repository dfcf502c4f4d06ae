#pragma once
// LayerTable: the names of the 32 collision layers and which pairs of layers never touch. Content
// declares it in build.json; the physics world asks it whether two bodies may touch.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/layer_mask.h"

namespace engine {

class LayerTable {
 public:
  static constexpr int kLayerCount = 32;

  /// Layer 0 is named "Default", the others are unnamed, and every pair of layers touches.
  LayerTable();

  /// The layer named `name` (names are case-sensitive), or -1 when no layer has that name.
  int IndexOf(std::string_view name) const;
  /// The name of `layer`; empty for an unnamed layer or a number outside 0..31.
  const std::string& NameOf(int layer) const;
  /// Names `layer` (0..31); an empty name leaves it unnamed. The caller keeps names unique.
  void SetName(int layer, std::string name);
  /// Forgets every name (layer 0 too).
  void ClearNames();

  /// Makes bodies on layers `a` and `b` never touch (or touch again). Symmetric; a layer may ignore itself.
  void SetIgnored(int a, int b, bool ignored = true);
  /// Whether bodies on these layers touch: characters collide, triggers notice. Layers outside 0..31
  /// touch nothing.
  bool Collides(int a, int b) const;
  /// The layers a body on `layer` touches.
  LayerMask CollisionMask(int layer) const;

  /// The named layers as a mask; names no layer has add nothing.
  LayerMask MaskOf(std::initializer_list<std::string_view> names) const;
  /// The named layers, "0 Default, 5 Ground", for messages; "none" when no layer is named.
  std::string DescribeNames() const;

 private:
  std::array<std::string, kLayerCount> names_;
  /// Bit b of row a: layers a and b touch.
  std::array<std::uint32_t, kLayerCount> touches_;
};

}  // namespace engine
