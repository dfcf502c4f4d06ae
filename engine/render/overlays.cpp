/*
 * Keeps named overlays in one vector whose order decides both directions: drawing walks it
 * forwards, so later entries land on top, and input walks it backwards until a handler returns
 * true. The loops hold iterators into that vector, so a drawer or handler must not call Add or
 * Remove while it runs. The two free functions build items for drawers to append.
 */
#include "engine/render/overlays.h"

#include <algorithm>

namespace engine::render {

void Overlays::Add(std::string name, OverlayDrawer drawer, OverlayInput input) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
  if (it != entries_.end()) {
    // A replaced overlay keeps its place in the order. Its input is overwritten too, so adding a
    // name again without handlers drops the old ones.
    it->drawer = std::move(drawer);
    it->input = std::move(input);
  } else {
    entries_.push_back({std::move(name), std::move(drawer), std::move(input)});
  }
}

void Overlays::Remove(std::string_view name) {
  std::erase_if(entries_, [&](const Entry& e) { return e.name == name; });
}

void Overlays::Draw(glm::vec2 screenPixels, std::vector<WidgetDraw>& out) const {
  for (const Entry& entry : entries_)
    if (entry.drawer) entry.drawer(screenPixels, out);
}

bool Overlays::Pointer(glm::vec2 screenPixels, glm::vec2 at, bool down) const {
  // Later overlays are drawn over earlier ones, so they hear the pointer first.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (it->input.pointer && it->input.pointer(screenPixels, at, down)) return true;
  return false;
}

bool Overlays::Key(input::Key key) const {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (it->input.key && it->input.key(key)) return true;
  return false;
}

WidgetDraw FullScreenPanel(glm::vec2 screenPixels, glm::vec4 color) {
  WidgetDraw draw;
  draw.kind = WidgetDraw::Kind::Quad;
  // Lower-left corner first, with y down: 1920 x 1080 gives (0,1080), (1920,1080), (1920,0),
  // (0,0).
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
