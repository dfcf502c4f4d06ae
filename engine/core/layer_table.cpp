/*
 * Keeps two tables indexed by layer number, one of names and one of 32-bit rows saying which
 * layers touch, and answers queries from them. Layer numbers passed in go through InRange before
 * they index or shift, so a bad one reads as unnamed or touching nothing, and a write with it is
 * dropped. SetIgnored updates a pair in both rows, which lets Collides and CollisionMask read a
 * single row.
 */
#include "engine/core/layer_table.h"

#include <utility>

namespace engine {

namespace {

bool InRange(int layer) { return layer >= 0 && layer < LayerTable::kLayerCount; }

}  // namespace

LayerTable::LayerTable() {
  names_[0] = "Default";
  touches_.fill(0xFFFFFFFFu);
}

int LayerTable::IndexOf(std::string_view name) const {
  // Unnamed layers hold an empty string, so without this test an empty name would match the first
  // of them, layer 1 in a new table.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (names_[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

const std::string& LayerTable::NameOf(int layer) const {
  // Static, so the returned reference stays valid after the call.
  static const std::string kUnnamed;
  return InRange(layer) ? names_[static_cast<std::size_t>(layer)] : kUnnamed;
}

void LayerTable::SetName(int layer, std::string name) {
  if (InRange(layer)) names_[static_cast<std::size_t>(layer)] = std::move(name);
}

void LayerTable::ClearNames() {
  for (std::string& name : names_) name.clear();
}

void LayerTable::SetIgnored(int a, int b, bool ignored) {
  if (!InRange(a) || !InRange(b)) return;
  // SetIgnored(2, 5) clears bit 5 in row 2 and bit 2 in row 5; with a == b the same bit is written
  // twice.
  auto set = [ignored](std::uint32_t& row, int bit) {
    if (ignored) {
      row &= ~(1u << bit);
    } else {
      row |= 1u << bit;
    }
  };
  set(touches_[static_cast<std::size_t>(a)], b);
  set(touches_[static_cast<std::size_t>(b)], a);
}

bool LayerTable::Collides(int a, int b) const {
  return InRange(a) && InRange(b) && ((touches_[static_cast<std::size_t>(a)] >> b) & 1u) != 0;
}

LayerMask LayerTable::CollisionMask(int layer) const {
  return InRange(layer) ? LayerMask{touches_[static_cast<std::size_t>(layer)]} : LayerMask::Nothing();
}

LayerMask LayerTable::MaskOf(std::initializer_list<std::string_view> names) const {
  LayerMask mask;
  // An unknown name arrives here as -1, so this relies on LayerMask::Of taking -1 as no layer.
  for (std::string_view name : names) mask = mask | LayerMask::Of(IndexOf(name));
  return mask;
}

std::string LayerTable::DescribeNames() const {
  std::string out;
  for (int i = 0; i < kLayerCount; ++i) {
    const std::string& name = names_[static_cast<std::size_t>(i)];
    if (name.empty()) continue;
    if (!out.empty()) out += ", ";
    out += std::to_string(i) + " " + name;
  }
  return out.empty() ? "none" : out;
}

}  // namespace engine
