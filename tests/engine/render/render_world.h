#pragma once
// Test support for the window's logic: the widget world with input provided to the runtime, so that
// on-screen controls register and components read keys, and the pause shortcut on it, as in a game run.

#include "engine/automation/pause_shortcut.h"
#include "engine/input/input.h"
#include "engine/ui/pointer_click_receiver.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_world.h"
#include "support/input_bindings.h"

namespace render_test {

class RenderWorld : public ui_test::UiWorld {
 protected:
  RenderWorld() {
    input.UseTime(runtime.GetTime());
    input.UseBindings(arena_test::ShippedBindings());
    runtime.Provide(&input);
  }
  ~RenderWorld() override { runtime.Provide<engine::input::Input>(nullptr); }

  /// A picture of `size` at `corner` that counts its clicks into `clicks`.
  engine::SceneObject& ClickBox(std::string name, engine::SceneObject& parent, glm::vec2 corner, glm::vec2 size,
                                int& clicks) {
    engine::ui::RectTransform& rect = Box(std::move(name), parent, corner, size);
    rect.Object().AddComponent<engine::ui::Image>();
    rect.Object().AddComponent<engine::ui::PointerClickReceiver>().AddEntry([&clicks] { ++clicks; });
    return rect.Object();
  }

  engine::input::Input input;
  // What the session installs: the bindings' pause keys and buttons click the first shown pause target.
  engine::automation::PauseShortcut pause{runtime, input};
};

}  // namespace render_test
