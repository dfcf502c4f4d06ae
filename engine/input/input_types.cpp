/*
 * Tells the content registry how input's types are spelled and read: enums by name, binding
 * structs field by field, and the on-screen components with the live values they report.
 * InputBindings also carries CheckBindings, which tests what field types alone cannot: names,
 * ranges and trigger choices. The checks report through a ReadContext whose current path is built
 * from nested At scopes, so where a scope variable is declared decides which place in the content
 * an error names.
 */
#include "engine/input/input_types.h"

#include <set>
#include <string>
#include <vector>

#include "engine/content/field_writer.h"
#include "engine/content/registry.h"
#include "engine/input/input.h"
#include "engine/input/input_bindings.h"
#include "engine/input/key_codec.h"
#include "engine/input/on_screen_control.h"

namespace engine::input {
namespace {

using engine::content::ReadContext;

/// Reports a name that is empty or already used earlier in the same list, at "/<list>/<index>/name".
template <class Binding>
void CheckNames(const std::vector<Binding>& bindings, const char* list, ReadContext& context) {
  // One set per call, and axes and buttons are checked in separate calls, so an axis and a button
  // may share a name.
  std::set<std::string, std::less<>> seen;
  // The scope lasts as long as this variable, so it has to be named: an unnamed result would end
  // at once and drop the list from the path.
  auto inList = context.At(list);
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    // Both scopes end with each pass of the loop, which returns the path to the list before the
    // next entry.
    auto atEntry = context.At(i);
    auto atName = context.At("name");
    // Tested before the set is touched, so two nameless bindings are each reported as nameless,
    // not as duplicates.
    if (bindings[i].name.empty()) {
      context.Error("a binding needs a name");
    } else if (!seen.insert(bindings[i].name).second) {
      // The later entry is the one reported: with "Jump" at 0 and 3 in the buttons, the error sits
      // at "/buttons/3/name".
      context.Error("'" + bindings[i].name + "' is bound twice in " + list);
    }
  }
}

/// Reports a dead zone outside [0, 1) at "deadZone" of the current value.
void CheckDeadZone(float deadZone, ReadContext& context) {
  // Stated as the accepted range, so a NaN, which fails both comparisons, is reported too. 0
  // passes and 1 does not.
  if (deadZone >= 0.0f && deadZone < 1.0f) return;
  auto atField = context.At("deadZone");
  context.Error("deadZone must be at least 0 and below 1");
}

// The braces around each part close its scopes before the next begins; without them the path for
// "look" would be nested inside "buttons". The values are only read, never corrected.
void CheckBindings(const InputBindings& bindings, ReadContext& context) {
  CheckNames(bindings.axes, "axes", context);
  CheckNames(bindings.buttons, "buttons", context);
  {
    auto inList = context.At("axes");
    for (std::size_t i = 0; i < bindings.axes.size(); ++i) {
      auto atEntry = context.At(i);
      // Adds "deadZone" below the current entry, giving a path such as "/axes/1/deadZone".
      CheckDeadZone(bindings.axes[i].deadZone, context);
    }
  }
  {
    auto inList = context.At("buttons");
    for (std::size_t i = 0; i < bindings.buttons.size(); ++i) {
      auto atEntry = context.At(i);
      const std::vector<PadAxis>& triggers = bindings.buttons[i].padTriggers;
      for (std::size_t t = 0; t < triggers.size(); ++t) {
        // padTriggers holds PadAxis values, which include the sticks, so the type alone would let
        // LeftX through.
        if (triggers[t] == PadAxis::LeftTrigger || triggers[t] == PadAxis::RightTrigger) continue;
        // Opened only for a bad trigger, and one level at a time: a stick listed first in button 2
        // is reported at "/buttons/2/padTriggers/0".
        auto atTriggers = context.At("padTriggers");
        auto atTrigger = context.At(t);
        context.Error("expected LeftTrigger or RightTrigger");
      }
    }
  }
  {
    auto atLook = context.At("look");
    CheckDeadZone(bindings.look.deadZone, context);
    // A rate of 0 is accepted.
    if (bindings.look.turnRate < 0.0f) {
      auto atField = context.At("turnRate");
      context.Error("turnRate must not be negative");
    }
  }
  {
    auto atPause = context.At("pause");
    auto atTargets = context.At("targets");
    for (std::size_t i = 0; i < bindings.pause.targets.size(); ++i) {
      // Only emptiness is tested here; whether an object of that name exists is not.
      if (!bindings.pause.targets[i].empty()) continue;
      auto atTarget = context.At(i);
      context.Error("a pause target needs an object name");
    }
  }
  // The ends differ from the dead zone's: 0 is refused and 1 accepted. All other scopes have
  // closed by now, so the field is reported at the top level of the asset.
  if (bindings.triggerThreshold <= 0.0f || bindings.triggerThreshold > 1.0f) {
    auto atField = context.At("triggerThreshold");
    context.Error("triggerThreshold must be above 0 and at most 1");
  }
}

}  // namespace

// Works from the inside out: enums, then the records that use them, then the asset that holds the
// records.
void RegisterInputBindingTypes(engine::content::Registry& registry) {
  // These strings are the spellings content uses, so renaming one breaks files that contain it,
  // and a new enumerator needs its own entry.
  registry.AddEnum<PadAxis>("PadAxis", {{"LeftX", PadAxis::LeftX},
                                        {"LeftY", PadAxis::LeftY},
                                        {"RightX", PadAxis::RightX},
                                        {"RightY", PadAxis::RightY},
                                        {"LeftTrigger", PadAxis::LeftTrigger},
                                        {"RightTrigger", PadAxis::RightTrigger}});
  registry.AddEnum<PadButton>("PadButton", {{"South", PadButton::South},
                                            {"East", PadButton::East},
                                            {"West", PadButton::West},
                                            {"North", PadButton::North},
                                            {"Start", PadButton::Start},
                                            {"Back", PadButton::Back}});
  registry.AddEnum<PointerButton>("PointerButton",
                                  {{"Primary", PointerButton::Primary}, {"Secondary", PointerButton::Secondary}});
  // A member is known to the registry only through its Field line, so a member added to the struct
  // needs one here as well. The same goes for the records below.
  registry.AddRecord<AxisBinding>("AxisBinding")
      .Field("name", &AxisBinding::name)
      .Field("positiveKeys", &AxisBinding::positiveKeys)
      .Field("negativeKeys", &AxisBinding::negativeKeys)
      .Field("padAxes", &AxisBinding::padAxes)
      .Field("padInvert", &AxisBinding::padInvert)
      .Field("deadZone", &AxisBinding::deadZone);
  registry.AddRecord<ButtonBinding>("ButtonBinding")
      .Field("name", &ButtonBinding::name)
      .Field("keys", &ButtonBinding::keys)
      .Field("windowKeys", &ButtonBinding::windowKeys)
      .Field("pointerButtons", &ButtonBinding::pointerButtons)
      .Field("padButtons", &ButtonBinding::padButtons)
      .Field("padTriggers", &ButtonBinding::padTriggers);
  registry.AddRecord<PadKeyBinding>("PadKeyBinding")
      .Field("padButton", &PadKeyBinding::padButton)
      .Field("key", &PadKeyBinding::key);
  // The limits on deadZone and turnRate are not part of these lines; CheckBindings holds them.
  registry.AddRecord<LookBinding>("LookBinding")
      .Field("control", &LookBinding::control)
      .Field("pointerButtons", &LookBinding::pointerButtons)
      .Field("padX", &LookBinding::padX)
      .Field("padY", &LookBinding::padY)
      .Field("padInvertY", &LookBinding::padInvertY)
      .Field("deadZone", &LookBinding::deadZone)
      .Field("turnRate", &LookBinding::turnRate);
  registry.AddRecord<PauseBinding>("PauseBinding")
      .Field("keys", &PauseBinding::keys)
      .Field("padButtons", &PauseBinding::padButtons)
      .Field("targets", &PauseBinding::targets);
  // Check ties CheckBindings to this asset type. It does not look at padKeys, so one controller
  // button may appear there for several keys.
  registry.AddAsset<InputBindings>("InputBindings")
      .Field("axes", &InputBindings::axes)
      .Field("buttons", &InputBindings::buttons)
      .Field("padKeys", &InputBindings::padKeys)
      .Field("look", &InputBindings::look)
      .Field("pause", &InputBindings::pause)
      .Field("triggerThreshold", &InputBindings::triggerThreshold)
      .Check(CheckBindings);
}

// Includes the binding types through its last call, so a caller using this function should not
// also register them itself.
void RegisterInputTypes(engine::content::Registry& registry) {
  using engine::content::WriteFloat;
  registry.AddEnum<OnScreenControlsMode>("OnScreenControlsMode", {{"Automatic", OnScreenControlsMode::Automatic},
                                                                  {"Always", OnScreenControlsMode::Always},
                                                                  {"Never", OnScreenControlsMode::Never}});
  // controlName and movementRange are registered as fields, while the stick's current position
  // appears only in the live state.
  registry.AddComponent<OnScreenStick>("OnScreenStick")
      .Field("controlName", &OnScreenStick::controlName)
      .Field("movementRange", &OnScreenStick::movementRange)
      .LiveState([](const OnScreenStick& s, nlohmann::json& out) {
        // The braces make a two-element JSON array, x first and then y.
        out["value"] = {WriteFloat(s.Value().x), WriteFloat(s.Value().y)};
        out["onScreen"] = s.OnScreen();
      });
  registry.AddComponent<OnScreenTouchpad>("OnScreenTouchpad")
      .Field("controlName", &OnScreenTouchpad::controlName)
      .Field("sensitivity", &OnScreenTouchpad::sensitivity)
      .LiveState([](const OnScreenTouchpad& t, nlohmann::json& out) {
        // Same shape as the stick's value, so a reader can treat both alike.
        out["value"] = {WriteFloat(t.Value().x), WriteFloat(t.Value().y)};
        out["onScreen"] = t.OnScreen();
      });
  registry.AddComponent<OnScreenButton>("OnScreenButton")
      .Field("controlName", &OnScreenButton::controlName)
      .LiveState([](const OnScreenButton& b, nlohmann::json& out) {
        // A button has no position, so it reports a single flag under "held" in place of "value".
        out["held"] = b.Held();
        out["onScreen"] = b.OnScreen();
      });
  RegisterInputBindingTypes(registry);
}

}  // namespace engine::input
