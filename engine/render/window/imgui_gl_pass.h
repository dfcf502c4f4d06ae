#pragma once
// ImGuiGlPass: draws Dear ImGui's draw data with our own small OpenGL 3.3 pass, so every GL call goes
// through epoxy (ImGui's own OpenGL backend loads GL by itself, which SDL's offscreen EGL driver does
// not give it). Shared by the game's widgets and the inspector. Needs a current context.

#include <glm/glm.hpp>
#include <string>

struct ImDrawData;

namespace engine::render {

class ImGuiGlPass {
 public:
  ImGuiGlPass() = default;
  ~ImGuiGlPass();
  ImGuiGlPass(const ImGuiGlPass&) = delete;
  ImGuiGlPass& operator=(const ImGuiGlPass&) = delete;

  /// Builds the program and buffers. Returns empty or what failed.
  std::string Init();
  /// Uploads `pixels` (RGBA, `width` x `height`) as a font atlas texture; returns the texture (0 on
  /// failure). The pass deletes it.
  unsigned UploadFontAtlas(const unsigned char* pixels, int width, int height);
  /// Draws `data` over what is on the screen, `drawable` pixels large (the draw data's display size
  /// maps onto it, so an atlas drawn in points lands right on a high-DPI screen).
  void Draw(const ImDrawData* data, glm::ivec2 drawable);

 private:
  unsigned program_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0, fontTexture_ = 0;
};

}  // namespace engine::render
