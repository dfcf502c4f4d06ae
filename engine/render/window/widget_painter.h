#pragma once
// WidgetPainter: paints a widget draw list (and the overlays after it) with Dear ImGui's draw lists,
// rasterising text from the same TrueType file the headless layout measures with. ImGui's output is
// drawn with our own small OpenGL pass (ImGuiGlPass). Needs a current context.

#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/render/widget_draw_list.h"
#include "engine/render/window/imgui_gl_pass.h"

namespace engine::render {

class TextureCache;

class WidgetPainter {
 public:
  WidgetPainter() = default;
  ~WidgetPainter();
  WidgetPainter(const WidgetPainter&) = delete;
  WidgetPainter& operator=(const WidgetPainter&) = delete;

  /// Loads the font (normally "<content>/fonts/DejaVuSans.ttf") and builds the GL objects. Returns
  /// empty or what failed.
  std::string Init(const std::filesystem::path& fontFile);
  /// Paints `items` in order over what is on the screen. `seconds`: the frame's real duration.
  void Paint(const std::vector<WidgetDraw>& items, TextureCache& textures, glm::ivec2 screen, float seconds);

 private:
  void* context_ = nullptr;  // ImGuiContext
  void* font_ = nullptr;     // ImFont
  ImGuiGlPass pass_;
};

}  // namespace engine::render
