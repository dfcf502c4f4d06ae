#pragma once
// Overlays: full-screen layers drawn over everything else, the game's widgets included (a shown ad,
// the consent form). A module adds a drawer under a name; each frame the window asks every drawer, in
// the order they were added, to append what it shows (a full-screen panel, texts) to the draw list.
// Drawers run on the main thread after the frame; they read state and change none.
//
//   overlays.Add("ads", [&](glm::vec2 screen, std::vector<WidgetDraw>& out) {
//     if (adShown) out.push_back(FullScreenPanel(screen, {0, 0, 0, 1}));
//   });

#include <functional>
#include <string>
#include <vector>

#include "engine/render/widget_draw_list.h"

namespace engine::render {

using OverlayDrawer = std::function<void(glm::vec2 screenPixels, std::vector<WidgetDraw>& out)>;

class Overlays {
 public:
  /// Adds or replaces the drawer named `name`.
  void Add(std::string name, OverlayDrawer drawer);
  void Remove(std::string_view name);
  /// Appends every drawer's items, in the order the drawers were added.
  void Draw(glm::vec2 screenPixels, std::vector<WidgetDraw>& out) const;

 private:
  std::vector<std::pair<std::string, OverlayDrawer>> drawers_;
};

/// A panel over the whole screen, of one colour.
WidgetDraw FullScreenPanel(glm::vec2 screenPixels, glm::vec4 color);
/// One line of text with its upper-left corner at `origin` (pixels, y down).
WidgetDraw TextLine(std::string text, glm::vec2 origin, float fontPixels, glm::vec4 color);

}  // namespace engine::render
