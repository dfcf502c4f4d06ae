/*
 * Resolves a widget's rectangle by recursion: GetRect asks ParentRect, which calls GetRect on the
 * nearest ancestor with a layout rectangle, until a canvas ends the climb. Nothing is cached, so
 * each call reflects the current anchors, offsets and canvas size, at the cost of another walk.
 * The size setters work backwards from the same parent rectangle to sizeDelta.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace engine::ui {
namespace {

Rect CanvasRect(const Canvas& canvas) {
  const glm::vec2 size = canvas.CanvasSize();
  return {0.0f, 0.0f, size.x, size.y};
}

int Index(Axis axis) { return axis == Axis::Horizontal ? 0 : 1; }

}  // namespace

Rect RectTransform::GetRect() const {
  if (!Attached()) return {};
  if (const Canvas* canvas = Object().GetComponent<Canvas>()) return CanvasRect(*canvas);
  const Rect parent = ParentRect();
  const glm::vec2 cornerMin = parent.Min() + anchorMin * parent.Size();
  const glm::vec2 cornerMax = parent.Min() + anchorMax * parent.Size();
  const glm::vec2 size = (cornerMax - cornerMin) + sizeDelta;
  // With a parent 800 wide at x 0, anchors 0 and 1, pivot 0.5, sizeDelta -20 and no offset, the
  // width is 780, the pivot lands at 400 and the left edge at 10.
  const glm::vec2 pivotAt = cornerMin + (cornerMax - cornerMin) * pivot + anchoredPosition;
  const glm::vec2 lowerLeft = pivotAt - pivot * size;
  return {lowerLeft.x, lowerLeft.y, size.x, size.y};
}

Rect RectTransform::ParentRect() const {
  if (!Attached()) return {};
  for (const SceneObject* above = Object().Parent(); above; above = above->Parent()) {
    if (const Canvas* canvas = above->GetComponent<Canvas>()) return CanvasRect(*canvas);
    if (const RectTransform* rect = above->GetComponent<RectTransform>()) return rect->GetRect();
  }
  return {};
}

Canvas* RectTransform::GetCanvas() const {
  if (!Attached()) return nullptr;
  for (const SceneObject* at = &Object(); at; at = at->Parent())
    if (Canvas* canvas = at->GetComponent<Canvas>()) return canvas;
  return nullptr;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = Index(axis);
  const float anchored = (anchorMax[i] - anchorMin[i]) * ParentRect().Size()[i];
  // Stretched anchors need a negative delta to shrink: 300 wide in an 800 wide parent stores -500.
  // A later parent resize changes the result again.
  sizeDelta[i] = size - anchored;
}

void RectTransform::SetSize(glm::vec2 size) {
  SetSizeWithCurrentAnchors(Axis::Horizontal, size.x);
  SetSizeWithCurrentAnchors(Axis::Vertical, size.y);
}

}  // namespace engine::ui
