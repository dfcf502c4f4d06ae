#pragma once
// RectTransform: the layout rectangle of a widget. Its rectangle is placed inside its parent's:
// the anchors mark a region of the parent (fractions 0..1 per axis), the size adds `sizeDelta` to that
// region's size, and the pivot (a fraction of the widget's own rectangle) sits `anchoredPosition` away
// from the point the pivot picks between the anchors. Anchors together give a fixed-size widget whose
// `sizeDelta` is its size; anchors apart stretch it with the parent. The object's pose (position,
// rotation, scale) plays no part in layout.

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/rect.h"

namespace engine::ui {

class Canvas;

enum class Axis { Horizontal, Vertical };

class RectTransform : public Component {
 public:
  /// Lower-left and upper-right anchors, fractions of the parent rectangle (normally 0..1).
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  /// The point of this rectangle that anchoredPosition places, a fraction of its size (0..1).
  glm::vec2 pivot{0.5f, 0.5f};
  /// Offset of the pivot from its anchor point, canvas units.
  glm::vec2 anchoredPosition{0.0f, 0.0f};
  /// Size minus the anchored region's size, canvas units; the size itself when the anchors are together.
  glm::vec2 sizeDelta{100.0f, 100.0f};

  /// The resolved rectangle in canvas units (origin at the canvas's lower-left corner, y up), through
  /// the parent layout rectangles up to the nearest canvas. On the canvas's own object it is
  /// (0, 0, CanvasSize). Parents without a layout rectangle are passed through; with no canvas above,
  /// the parent rectangle is empty at the origin.
  Rect GetRect() const;
  /// The rectangle this one is laid out in (see GetRect).
  Rect ParentRect() const;
  /// The nearest canvas on this object or above it, or nullptr.
  Canvas* GetCanvas() const;

  /// Makes the rectangle `size` canvas units wide (Horizontal) or high (Vertical) by changing
  /// sizeDelta, keeping the anchors and the pivot where they are.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  /// Both axes of SetSizeWithCurrentAnchors.
  void SetSize(glm::vec2 size);
};

}  // namespace engine::ui
