#pragma once
// The widgets of the loaded scenes as a list of things to draw, in screen pixels, bottom first: the
// window paints it with Dear ImGui, tests read it without a window. Screen-space canvases are scaled
// to the screen (Runtime::SetScreenSize) and drawn by sortingOrder, then scene order; inside a canvas
// parents come before children and earlier siblings before later ones (the reverse of hit testing).
// World-space canvases are placed by their object's pose and projected through the camera. Besides
// pictures, texts and slider fills, an on-screen stick draws its knob where it is held. On-screen
// controls the runtime's input hides (Input::OnScreenControlsShown) are left out with what they hold.
//
// Coordinates here are ImGui's: origin at the screen's upper-left corner, y down.

#include <array>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Runtime;
class SceneObject;
}  // namespace engine

namespace engine::render {

struct WidgetDraw {
  enum class Kind {
    Quad,  ///< a filled quad: `corners`, `color`, and the picture `sprite` when not empty
    Text,  ///< one line of text: `text` at `origin` (its upper-left corner), `fontPixels` high
  };
  Kind kind = Kind::Quad;
  /// Quad corners: lower-left, lower-right, upper-right, upper-left of the widget.
  std::array<glm::vec2, 4> corners{};
  glm::vec4 color{1.0f};
  std::string sprite;
  std::string text;
  glm::vec2 origin{0.0f};
  float fontPixels = 0.0f;
  /// The scene object the item comes from (for tests and pressed looks); not owned.
  const SceneObject* source = nullptr;
};

struct WidgetView {
  glm::vec2 screenPixels{1920.0f, 1080.0f};
  /// World to clip space of the drawing camera, for world-space canvases; none skips them.
  std::optional<glm::mat4> viewProjection;
  /// The button object the pointer holds down: drawn with its pressed look.
  const SceneObject* pressed = nullptr;
};

/// Button looks: colours multiply the button's own picture.
inline constexpr glm::vec4 kPressedTint{0.78f, 0.78f, 0.78f, 1.0f};
inline constexpr glm::vec4 kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
/// An on-screen stick's knob, a fraction of the stick's smaller side.
inline constexpr float kStickKnob = 0.45f;
/// A slider's filled part (its picture is the empty part).
inline constexpr glm::vec4 kSliderFill{0.86f, 0.2f, 0.18f, 1.0f};

/// Everything the widgets of `runtime`'s loaded and persistent scenes draw, bottom first.
std::vector<WidgetDraw> BuildWidgetDrawList(const Runtime& runtime, const WidgetView& view);

}  // namespace engine::render
