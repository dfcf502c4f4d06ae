/*
 * Carries out one AutoplayDecision a frame as input-layer calls and log lines. Apply walks the
 * decision in a fixed order, and Steer, Press and Click do the work. While a recorder is set, each
 * input goes to it as well; stick, axes and buttons are recorded only when their value changes, so
 * the comparison has to come before the write.
 */
#include "game/autoplay/autoplay_actions.h"

#include <cassert>

#include "engine/automation/click.h"
#include "engine/automation/script_recorder.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/input/on_screen_control.h"
#include "game/autoplay/autoplay_decisions.h"

namespace game {

AutoplayActions::AutoplayActions(engine::Runtime& runtime, engine::input::Input& input)
    : runtime_(runtime), input_(input) {}

void AutoplayActions::Apply(const AutoplayDecision& decision) {
  if (decision.release) ReleaseControls();
  for (const std::string& line : decision.lines) runtime_.GetLog().Info(line);
  if (!decision.click.empty()) Click(decision.click);
  // Comes before the press below: a decision may end the last tap and start another, and the
  // button must finish the frame held.
  if (decision.releaseAttack) Press("Attack", false);
  if (decision.sprint && decision.sprintFirst) Press("Sprint", *decision.sprint);
  if (decision.stick) Steer(*decision.stick);
  if (decision.sprint && !decision.sprintFirst) Press("Sprint", *decision.sprint);
  if (decision.attack) Press("Attack", true);
  // Giving up on a screen sets `finish` without `release`, so this is what lets go of the controls
  // then.
  if (decision.finish) ReleaseControls();
}

void AutoplayActions::Steer(glm::vec2 stick) {
  // The cast gives null for a missing control or one of another type; the axes are still set.
  if (auto* joystick = dynamic_cast<engine::input::OnScreenStick*>(input_.FindControl("Joystick0"))) {
    if (recorder_ && joystick->Value() != stick) recorder_->Stick("Joystick0", stick);
    joystick->SetValue(stick);
  }
  // The keyboard scheme reads the named axes instead of the stick.
  if (recorder_ && input_.GetAxis("Horizontal") != stick.x) recorder_->Axis("Horizontal", stick.x);
  if (recorder_ && input_.GetAxis("Vertical") != stick.y) recorder_->Axis("Vertical", stick.y);
  input_.SetAxis("Horizontal", stick.x);
  input_.SetAxis("Vertical", stick.y);
}

void AutoplayActions::ReleaseControls() {
  Steer(glm::vec2(0.0f));
  Press("Attack", false);
  Press("Sprint", false);
}

void AutoplayActions::Click(const std::string& name) {
  engine::SceneObject* object = runtime_.Find(name);
  // An empty result from ClickObject means that the click went through.
  const bool wentThrough = object && engine::automation::ClickObject(*object).empty();
  assert(wentThrough && "the bot clicks only what its senses saw take a click in this frame");
  if (wentThrough && recorder_) recorder_->Click(name);
}

void AutoplayActions::Press(const char* name, bool down) {
  auto* button = dynamic_cast<engine::input::OnScreenButton*>(input_.FindControl(name));
  if (!button) return;
  if (recorder_ && button->Held() != down) recorder_->TouchButton(name, down);
  button->SetPressed(down);
}

}  // namespace game
