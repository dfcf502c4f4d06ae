#include "engine/render/overlays.h"

#include <algorithm>

namespace engine::render {

void Overlays::Add(std::string name, OverlayDrawer drawer) {
  auto it = std::find_if(drawers_.begin(), drawers_.end(), [&](const auto& d) { return d.first == name; });
  if (it != drawers_.end()) {
    it->second = std::move(drawer);
  } else {
    drawers_.emplace_back(std::move(name), std::move(drawer));
  }
}

void Overlays::Remove(std::string_view name) {
  std::erase_if(drawers_, [&](const auto& d) { return d.first == name; });
}

void Overlays::Draw(glm::vec2 screenPixels, std::vector<WidgetDraw>& out) const {
  for (const auto& [name, drawer] : drawers_)
    if (drawer) drawer(screenPixels, out);
}

WidgetDraw FullScreenPanel(glm::vec2 screenPixels, glm::vec4 color) {
  WidgetDraw draw;
  draw.kind = WidgetDraw::Kind::Quad;
  draw.corners = {glm::vec2(0.0f, screenPixels.y), screenPixels, glm::vec2(screenPixels.x, 0.0f), glm::vec2(0.0f)};
  draw.color = color;
  return draw;
}

WidgetDraw TextLine(std::string text, glm::vec2 origin, float fontPixels, glm::vec4 color) {
  WidgetDraw draw;
  draw.kind = WidgetDraw::Kind::Text;
  draw.text = std::move(text);
  draw.origin = origin;
  draw.fontPixels = fontPixels;
  draw.color = color;
  return draw;
}

}  // namespace engine::render
