#pragma once
// Canvas: the root of a tree of widgets. A screen-space canvas is laid out in canvas units that are
// scaled to the screen: the reference resolution is what the layout was designed for, and the scale
// factor blends between matching the screen's width and its height, so a layout keeps its proportions
// on any phone. A world-space canvas (a health bar over an enemy) is placed by its object's pose, is
// not scaled and takes no clicks.

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine::ui {

enum class RenderMode { ScreenSpace, WorldSpace };

class Canvas : public Component {
 public:
  /// The screen size the layout was designed for, in pixels; both components above 0.
  glm::vec2 referenceResolution{1920.0f, 1080.0f};
  /// 0 scales by the screen's width, 1 by its height; in between blends the two in log space.
  float matchWidthOrHeight = 0.0f;
  /// Draw order between canvases: higher draws on top (and takes clicks first).
  int sortingOrder = 0;
  RenderMode renderMode = RenderMode::ScreenSpace;

  /// The screen size in pixels: the one its runtime was given (Runtime::SetScreenSize), or the
  /// reference resolution when none was given or the canvas belongs to no object.
  glm::vec2 ScreenSize() const;
  /// Pixels per canvas unit; 1 for a world-space canvas or an unusable (non-positive) size.
  float ScaleFactor() const;
  /// The canvas's size in canvas units: screen size / scale factor (the reference resolution for a
  /// world-space canvas).
  glm::vec2 CanvasSize() const;
  /// A screen point in pixels (origin at the lower-left corner, y up) in this canvas's units.
  glm::vec2 ScreenToCanvas(glm::vec2 screenPixels) const;
};

}  // namespace engine::ui
