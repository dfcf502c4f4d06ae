#include "game/autoplay/autoplay.h"

#include <fmt/format.h>

#include <cmath>
#include <glm/glm.hpp>
#include <limits>

#include "engine/automation/click.h"
#include "engine/automation/script_recorder.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/input/on_screen_control.h"
#include "engine/math/rotation.h"
#include "game/ai/state_controller.h"
#include "game/flow/cinematic_camera.h"
#include "game/player/player_controller.h"
#include "game/state/game_manager.h"

namespace game {
namespace {

// How long a screen may take to come before the run counts as lost, seconds of game time.
constexpr double kScreenTimeout = 60.0;
// How long one level may last.
constexpr double kLevelTimeout = 600.0;
// The character's strike reaches this far from its pivot (attack point 1.1 ahead, 1.3 radius), and
// an enemy's body is 0.4 to 0.5 wide: strike from a little nearer than the sum, facing the enemy.
constexpr float kStrikeDistance = 2.2f;
constexpr float kFacingDegrees = 20.0f;
// Beyond this the character sprints to close in.
constexpr float kSprintDistance = 7.0f;
// Cornered: this many enemies this near while health is below this share of the maximum.
constexpr float kCrowdDistance = 4.0f;
constexpr int kCrowdSize = 2;
constexpr float kLowHealth = 0.45f;
constexpr double kRetreatSeconds = 1.2;
constexpr double kRetreatCooldown = 4.0;

glm::vec2 Flat(const glm::vec3& v) { return {v.x, v.z}; }

/// Calls `fn` with every active enemy object whose brain is still alive.
template <class Fn>
void ForEachLivingEnemy(const engine::Runtime& runtime, Fn&& fn) {
  for (engine::SceneObject* object : runtime.FindAllWithTag("Enemy"))
    if (auto* brain = object->GetComponent<game::StateController>(); brain && !brain->isDead) fn(*object);
}

}  // namespace

Autoplay::Autoplay(engine::Runtime& runtime, engine::input::Input& input, std::optional<int> levels)
    : runtime_(runtime), input_(input), levelsAsked_(levels) {}

AutoplayState Autoplay::BeforeFrame() {
  if (state_ != AutoplayState::Running) return state_;
  if (phaseStart_ < 0.0) phaseStart_ = Now();
  switch (phase_) {
    case Phase::Menu:
      Menu();
      break;
    case Phase::Brief:
      Brief();
      break;
    case Phase::Fight:
      Fight();
      break;
    case Phase::Outro:
      Outro();
      break;
  }
  return state_;
}

void Autoplay::Menu() {
  const std::string& scene = runtime_.ActiveScene().Name();
  // A script may have started a level already: play on from it.
  if (runtime_.Find("Mission Start Button")) {
    if (level_ == 0) ChooseLevel(game::GameManager::instance->levelID);
    phase_ = Phase::Brief;
    phaseStart_ = Now();
    return;
  }
  if (scene != "MainMenu") {
    if (Now() - phaseStart_ > kScreenTimeout) {
      Info("[autoplay] the main menu never came");
      Finish(AutoplayState::Lost);
    }
    return;
  }
  // One frame for the menu to settle, then one click per frame, as a player taps.
  if (menuStep_++ == 0) return;
  if (runtime_.Find("Policy Window")) {
    Click("Policy Accept Button");
    return;
  }
  const game::GameManager* manager = game::GameManager::instance.Get();
  if (!manager || !manager->levelsData || manager->levelsData->levels.empty()) return;
  if (level_ == 0) {
    const auto& levels = manager->levelsData->levels;
    int chosen = -1;
    for (std::size_t i = 0; i < levels.size() && chosen < 0; ++i)
      if (levels[i].unlock && !levels[i].complete) chosen = static_cast<int>(i);
    // Everything won already: play the campaign again from the start.
    ChooseLevel(chosen < 0 ? 0 : chosen);
    Click("Play Button");
    return;
  }
  if (Click(fmt::format("Level {} Button", level_))) {
    phase_ = Phase::Brief;
    phaseStart_ = Now();
  }
}

void Autoplay::ChooseLevel(int levelID) {
  const game::GameManager* manager = game::GameManager::instance.Get();
  const int count = manager && manager->levelsData ? static_cast<int>(manager->levelsData->levels.size()) : 0;
  level_ = levelID + 1;
  const int left = std::max(1, count - levelID);
  levelsToWin_ = levelsAsked_ ? std::min(*levelsAsked_, left) : left;
  if (levelsAsked_ && *levelsAsked_ > left)
    Info(fmt::format("[autoplay] only {} level(s) from level {} on; playing those", left, level_));
  Info(fmt::format("[autoplay] starting level {} ({} level(s) to win)", level_, levelsToWin_));
}

void Autoplay::Brief() {
  // The brief is in the scene from its first frame; the fly-in hides it and shows it again on arrival.
  const bool flyingIn = runtime_.FindComponent<game::CinematicCamera>() != nullptr;
  if (!flyingIn && Now() - phaseStart_ > 0.1 && Click("Mission Start Button")) {
    phase_ = Phase::Fight;
    phaseStart_ = levelStart_ = Now();
    retreatUntil_ = -1.0;
    nextRetreat_ = 0.0;
    return;
  }
  if (Now() - phaseStart_ > kScreenTimeout) {
    Info(fmt::format("[autoplay] the mission brief of level {} never came", level_));
    Finish(AutoplayState::Lost);
  }
}

void Autoplay::Fight() {
  const game::GameManager& manager = *game::GameManager::instance;
  const double elapsed = Now() - levelStart_;
  if (manager.isDead) {
    ReleaseControls();
    Info(fmt::format("[autoplay] level {} lost in {:.1f} s", level_, elapsed));
    Finish(AutoplayState::Lost);
    return;
  }
  if (manager.levelComplete) {
    ReleaseControls();
    Info(fmt::format("[autoplay] level {} won in {:.1f} s", level_, elapsed));
    ++won_;
    // On to the level-complete screen, which records the win, also after the last level asked.
    phase_ = Phase::Outro;
    phaseStart_ = Now();
    return;
  }
  if (elapsed > kLevelTimeout) {
    ReleaseControls();
    Info(fmt::format("[autoplay] level {} lost in {:.1f} s: no end after {:.0f} s", level_, elapsed, kLevelTimeout));
    Finish(AutoplayState::Lost);
    return;
  }

  engine::SceneObject* character = runtime_.FindWithTag("Player");
  const auto* player = character ? character->GetComponent<game::PlayerController>() : nullptr;
  if (!player) return;
  const glm::vec2 here = Flat(character->Position());

  engine::SceneObject* nearest = nullptr;
  float nearestDistance = std::numeric_limits<float>::max();
  glm::vec2 away(0.0f);
  int crowd = 0;
  ForEachLivingEnemy(runtime_, [&](engine::SceneObject& enemy) {
    const glm::vec2 offset = Flat(enemy.Position()) - here;
    const float distance = glm::length(offset);
    if (distance < nearestDistance) {
      nearestDistance = distance;
      nearest = &enemy;
    }
    if (distance < kCrowdDistance) {
      ++crowd;
      if (distance > 0.0f) away -= offset / distance;
    }
  });

  // Release a tap from the frame before: the press lasted exactly one frame.
  engine::input::OnScreenControl* attack = input_.FindControl("Attack");
  auto* attackButton = dynamic_cast<engine::input::OnScreenButton*>(attack);
  if (attackHeld_) Press(attackButton, "Attack", false);
  attackHeld_ = false;
  auto* sprint = dynamic_cast<engine::input::OnScreenButton*>(input_.FindControl("Sprint"));

  if (!nearest) {
    Steer(0.0f, 0.0f);
    Press(sprint, "Sprint", false);
    return;
  }

  const double now = Now();
  const bool cornered = player->maxHealth > 0.0f && player->health < kLowHealth * player->maxHealth && crowd >= kCrowdSize;
  if (cornered && now >= nextRetreat_ && retreatUntil_ < now) {
    retreatUntil_ = now + kRetreatSeconds;
    nextRetreat_ = now + kRetreatSeconds + kRetreatCooldown;
  }
  if (now < retreatUntil_ && glm::length(away) > 0.0f) {
    // Sprint out of the crowd: the quickest enemy follows first, and is fought alone.
    Steer(away.x, away.y);
    Press(sprint, "Sprint", true);
    return;
  }

  const glm::vec2 toEnemy = Flat(nearest->Position()) - here;
  Press(sprint, "Sprint", nearestDistance > kSprintDistance);
  if (nearestDistance > kStrikeDistance) {
    Steer(toEnemy.x, toEnemy.y);
    return;
  }
  const float facing = engine::math::HeadingOf(character->Rotation());
  const float wanted = engine::math::HeadingOf(glm::vec3(toEnemy.x, 0.0f, toEnemy.y));
  float off = std::fmod(wanted - facing + 540.0f, 360.0f) - 180.0f;
  if (std::fabs(off) > kFacingDegrees && !player->attacking) {
    Steer(toEnemy.x, toEnemy.y);
    return;
  }
  Steer(0.0f, 0.0f);
  if (!player->attacking && attackButton) {
    Press(attackButton, "Attack", true);
    attackHeld_ = true;
  }
}

void Autoplay::Outro() {
  if (won_ >= levelsToWin_) {
    // The screen marks the level complete and unlocks the next as it shows; then the run is over.
    if (runtime_.Find("Next Level Button")) {
      Finish(AutoplayState::Won);
      return;
    }
  } else if (Click("Next Level Button")) {
    ++level_;
    phase_ = Phase::Brief;
    phaseStart_ = Now();
    return;
  }
  if (Now() - phaseStart_ > kScreenTimeout) {
    Info(fmt::format("[autoplay] the level-complete screen of level {} never came", level_));
    Finish(AutoplayState::Lost);
  }
}

void Autoplay::Steer(float x, float z) {
  glm::vec2 stick(0.0f);
  if (x != 0.0f || z != 0.0f) {
    // The character walks at the stick's heading plus the camera's: aim the stick at the rest.
    const engine::SceneObject* camera = runtime_.FindWithTag("GameCamera");
    const float cameraHeading = camera ? engine::math::HeadingOf(camera->Rotation()) : 0.0f;
    const float heading = glm::radians(engine::math::HeadingOf(glm::vec3(x, 0.0f, z)) - cameraHeading);
    stick = {std::sin(heading), std::cos(heading)};
  }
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

void Autoplay::ReleaseControls() {
  Steer(0.0f, 0.0f);
  for (const char* name : {"Attack", "Sprint"})
    Press(dynamic_cast<engine::input::OnScreenButton*>(input_.FindControl(name)), name, false);
  attackHeld_ = false;
}

bool Autoplay::Click(const std::string& name) {
  engine::SceneObject* object = runtime_.Find(name);
  if (!object) return false;
  if (!engine::automation::ClickObject(*object).empty()) return false;
  if (recorder_) recorder_->Click(name);
  return true;
}

void Autoplay::Press(engine::input::OnScreenButton* button, const char* name, bool down) {
  if (!button) return;
  if (recorder_ && button->Held() != down) recorder_->TouchButton(name, down);
  button->SetPressed(down);
}

void Autoplay::Finish(AutoplayState result) {
  ReleaseControls();
  state_ = result;
}

void Autoplay::Info(const std::string& line) const {
  runtime_.GetLog().Info(line);
}

double Autoplay::Now() const { return runtime_.GetTime().time; }

}  // namespace game
