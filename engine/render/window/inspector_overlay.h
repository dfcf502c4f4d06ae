#pragma once
// InspectorOverlay: the inspector over the game in the window. Its own Dear ImGui context (apart from
// the one the game's widgets are painted with) runs ImGui's SDL2 backend for input and our GL pass for
// drawing. F1 shows and hides it. While shown, ImGui hears every input event, and the mouse events it
// wants (io.WantCaptureMouse) and the keys it wants (io.WantCaptureKeyboard) do not reach the game;
// letting go of a button or key always does, so nothing stays held.
//
//   overlay.Init(window, fontFile);
//   window.SetEventFilter(&overlay);
//   if (overlay.Shown()) overlay.Draw(inspector, window.DrawableSize());

#include <filesystem>
#include <glm/glm.hpp>
#include <string>

#include "engine/render/window/imgui_gl_pass.h"
#include "engine/render/window/inspector_panel.h"
#include "engine/render/window/window.h"

namespace engine::render {

class InspectorOverlay final : public EventFilter {
 public:
  /// Height of the inspector's text, in window points.
  static constexpr float kFontPoints = 17.0f;

  InspectorOverlay() = default;
  ~InspectorOverlay() override;
  InspectorOverlay(const InspectorOverlay&) = delete;
  InspectorOverlay& operator=(const InspectorOverlay&) = delete;

  /// Readies the overlay on the open `window` with the font in `fontFile`. Returns empty or what failed.
  std::string Init(Window& window, const std::filesystem::path& fontFile);

  bool Shown() const { return shown_; }
  void SetShown(bool shown) { shown_ = shown; }

  bool Take(const SDL_Event& event) override;
  /// Draws the inspector's windows over the screen (`drawable` pixels) and applies what was done in
  /// them. Refresh the inspector first.
  void Draw(automation::Inspector& inspector, glm::ivec2 drawable);

 private:
  void* context_ = nullptr;  // ImGuiContext
  bool backend_ = false;
  bool shown_ = false;
  ImGuiGlPass pass_;
  InspectorPanel panel_;
};

}  // namespace engine::render
