#include "engine/input/input_types.h"

#include "engine/content/field_writer.h"
#include "engine/content/registry.h"
#include "engine/input/on_screen_control.h"

namespace engine::input {

void RegisterInputTypes(engine::content::Registry& registry) {
  using engine::content::WriteFloat;
  registry.AddComponent<OnScreenStick>("OnScreenStick")
      .Field("controlName", &OnScreenStick::controlName)
      .Field("movementRange", &OnScreenStick::movementRange)
      .LiveState([](const OnScreenStick& s, nlohmann::json& out) { out["value"] = {WriteFloat(s.Value().x), WriteFloat(s.Value().y)}; });
  registry.AddComponent<OnScreenTouchpad>("OnScreenTouchpad")
      .Field("controlName", &OnScreenTouchpad::controlName)
      .Field("sensitivity", &OnScreenTouchpad::sensitivity)
      .LiveState([](const OnScreenTouchpad& t, nlohmann::json& out) { out["value"] = {WriteFloat(t.Value().x), WriteFloat(t.Value().y)}; });
  registry.AddComponent<OnScreenButton>("OnScreenButton")
      .Field("controlName", &OnScreenButton::controlName)
      .LiveState([](const OnScreenButton& b, nlohmann::json& out) { out["held"] = b.Held(); });
}

}  // namespace engine::input
