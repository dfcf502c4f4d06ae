#pragma once
// Rect: an axis-aligned rectangle in canvas units, y up, (x, y) its lower-left corner.

#include <glm/glm.hpp>

namespace engine::ui {

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  /// Corners, size and centre, canvas units.
  glm::vec2 Min() const { return {x, y}; }
  glm::vec2 Max() const { return {x + width, y + height}; }
  glm::vec2 Size() const { return {width, height}; }
  glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  /// Lower and left edges inside, upper and right edges outside, so that two rectangles that touch
  /// never both contain a point on their shared edge. An empty rectangle contains nothing.
  bool Contains(glm::vec2 point) const {
    return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
  }

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine::ui
