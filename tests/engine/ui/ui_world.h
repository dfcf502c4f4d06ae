#pragma once
// Test support for the widget model: the game's font loaded once, the screen size reset around each
// test, and helpers that build canvases and widgets in code on the core tests' fixed-clock runtime.

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/test_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"

namespace ui_test {

inline constexpr const char* kFontPath = ARENA_SOURCE_DIR "/assets/fonts/DejaVuSans.ttf";

/// Loads the game's font into Font::Default() (once per test program); empty or what went wrong.
inline const std::string& LoadGameFont() {
  static const std::string error = engine::ui::Font::LoadDefault(kFontPath);
  return error;
}

/// A portrait phone layout, 1080 canvas units wide.
inline constexpr glm::vec2 kPortrait{1080.0f, 1920.0f};

inline void ExpectRect(const engine::ui::Rect& actual, const engine::ui::Rect& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.width, expected.width, 1e-3f);
  EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

class UiWorld : public engine_test::World {
 protected:
  UiWorld() { EXPECT_EQ(LoadGameFont(), ""); }

  /// A root object with a canvas (and its layout rectangle) at `reference`.
  engine::ui::Canvas& MakeCanvas(glm::vec2 reference = kPortrait, std::string name = "Canvas") {
    engine::SceneObject& object = runtime.CreateObject(std::move(name));
    object.AddComponent<engine::ui::RectTransform>();
    auto& canvas = object.AddComponent<engine::ui::Canvas>();
    canvas.referenceResolution = reference;
    return canvas;
  }

  /// A child of `parent` whose rectangle is `size` with its lower-left corner at `corner`, both in
  /// the parent rectangle's units from its lower-left corner.
  engine::ui::RectTransform& Box(std::string name, engine::SceneObject& parent, glm::vec2 corner, glm::vec2 size) {
    engine::SceneObject& object = runtime.CreateObject(std::move(name));
    object.SetParent(&parent, false);
    auto& rect = object.AddComponent<engine::ui::RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.0f};
    rect.anchoredPosition = corner;
    rect.sizeDelta = size;
    return rect;
  }

  /// A child of `parent` stretched over the whole of its rectangle.
  engine::ui::RectTransform& Stretched(std::string name, engine::SceneObject& parent) {
    engine::ui::RectTransform& rect = Box(std::move(name), parent, {0.0f, 0.0f}, {0.0f, 0.0f});
    rect.anchorMax = {1.0f, 1.0f};
    return rect;
  }
};

}  // namespace ui_test
