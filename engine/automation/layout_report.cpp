/*
 * Gathers the enabled on-screen controls of the active and persistent scenes as touch targets,
 * hands them to the UI layout check with the optional overlay, and turns each problem found into
 * one line.
 */
#include "engine/automation/layout_report.h"

#include "engine/core/runtime.h"
#include "engine/input/on_screen_control.h"

namespace engine::automation {
namespace {

const char* ControlKind(const input::OnScreenControl& control) {
  if (dynamic_cast<const input::OnScreenStick*>(&control)) return "stick";
  if (dynamic_cast<const input::OnScreenTouchpad*>(&control)) return "touchpad";
  if (dynamic_cast<const input::OnScreenButton*>(&control)) return "touch button";
  return "on-screen control";
}

}  // namespace

std::vector<std::string> LayoutReport(const Runtime& runtime, const ui::OverlayScreen* overlay) {
  std::vector<ui::TouchTarget> controls;
  for (const Scene* scene : {&runtime.ActiveScene(), &runtime.PersistentScene()})
    for (const auto& object : scene->Objects())
      for (const input::OnScreenControl* control : object->GetComponents<input::OnScreenControl>())
        if (control->Enabled()) {
          // The first enabled control names the object's kind, and stopping there keeps an object
          // with two controls from being checked twice.
          controls.push_back({object.get(), ControlKind(*control)});
          break;
        }
  std::vector<std::string> lines;
  for (const ui::LayoutProblem& problem : ui::CheckLayout(runtime, controls, overlay))
    lines.push_back("[layout] " + problem.Describe());
  return lines;
}

}  // namespace engine::automation
