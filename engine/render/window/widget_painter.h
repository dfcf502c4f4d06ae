#pragma once
// WidgetPainter: paints a widget draw list (and the overlays after it) with Dear ImGui's draw lists,
// rasterising text from the same TrueType file the headless layout measures with. ImGui's output is
// drawn with our own small OpenGL pass, so every GL call goes through epoxy. Needs a current context.

#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/render/widget_draw_list.h"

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
  void RenderDrawData(glm::ivec2 screen);

  void* context_ = nullptr;  // ImGuiContext
  void* font_ = nullptr;     // ImFont
  unsigned program_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0, fontTexture_ = 0;
};

}  // namespace engine::render
