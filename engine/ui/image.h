#pragma once
// Image: a picture filling its object's layout rectangle, tinted by `color`. The sprite is only named
// here; the window loads and draws it.

#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"

namespace engine::ui {

class Image : public Component {
 public:
  std::string sprite;  ///< image asset path, e.g. "ui/level_lock.png"; empty draws the plain colour
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};  ///< RGBA tint, 0..1
  bool raycastTarget = true;                ///< takes clicks over its rectangle
};

}  // namespace engine::ui
