#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"

namespace engine::ui {

glm::vec2 Canvas::ScreenSize() const {
  if (!Attached()) return referenceResolution;
  return GetRuntime().ScreenSize().value_or(referenceResolution);
}

float Canvas::ScaleFactor() const {
  if (renderMode == RenderMode::WorldSpace) return 1.0f;
  const glm::vec2 screen = ScreenSize();
  if (!(screen.x > 0.0f && screen.y > 0.0f && referenceResolution.x > 0.0f && referenceResolution.y > 0.0f))
    return 1.0f;
  // Blending the two ratios in log space treats halving and doubling alike: a match of 0.5 on a screen
  // twice as wide and half as high as the reference keeps the scale at 1.
  const float logWidth = std::log2(screen.x / referenceResolution.x);
  const float logHeight = std::log2(screen.y / referenceResolution.y);
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

glm::vec2 Canvas::CanvasSize() const {
  if (renderMode == RenderMode::WorldSpace) return referenceResolution;
  return ScreenSize() / ScaleFactor();
}

glm::vec2 Canvas::ScreenToCanvas(glm::vec2 screenPixels) const { return screenPixels / ScaleFactor(); }

}  // namespace engine::ui
