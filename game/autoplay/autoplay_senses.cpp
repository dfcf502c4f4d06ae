#include "game/autoplay/autoplay_senses.h"

#include <fmt/format.h>

#include "engine/automation/click.h"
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

glm::vec2 Flat(const glm::vec3& v) { return {v.x, v.z}; }

}  // namespace

AutoplaySenses::AutoplaySenses(const engine::Runtime& runtime, const engine::input::Input& input)
    : runtime_(runtime), input_(input) {}

void AutoplaySenses::Read(bool fighting, AutoplaySnapshot& snapshot) {
  // Start from the defaults, keeping the buffers' capacity.
  std::vector<char> levelButtons = std::move(snapshot.levelButtonClickable);
  std::vector<glm::vec2> enemies = std::move(snapshot.enemies);
  levelButtons.clear();
  enemies.clear();
  snapshot = AutoplaySnapshot{};
  snapshot.levelButtonClickable = std::move(levelButtons);
  snapshot.enemies = std::move(enemies);

  snapshot.time = runtime_.GetTime().time;
  snapshot.unscaledTime = runtime_.GetTime().unscaledTime;
  // Each part has only the look-ups its phase needs: a fight runs for minutes, and scanning the
  // scene for the menus' screens on every one of its frames would slow the bot's runs for nothing.
  if (fighting)
    ReadFight(snapshot);
  else
    ReadScreens(snapshot);
}

void AutoplaySenses::ReadScreens(AutoplaySnapshot& snapshot) {
  snapshot.inMainMenu = runtime_.ActiveScene().Name() == "MainMenu";
  if (const engine::SceneObject* start = runtime_.Find("Mission Start Button")) {
    snapshot.briefShown = true;
    snapshot.missionStartClickable = engine::automation::Clickable(*start);
  }
  snapshot.flyingIn = runtime_.FindComponent<CinematicCamera>() != nullptr;
  snapshot.policyShown = runtime_.Find("Policy Window") != nullptr;
  snapshot.policyAcceptClickable = Clickable("Policy Accept Button");
  snapshot.playClickable = Clickable("Play Button");
  if (const engine::SceneObject* next = runtime_.Find("Next Level Button")) {
    snapshot.nextLevelShown = true;
    snapshot.nextLevelClickable = engine::automation::Clickable(*next);
  }

  const GameManager* manager = GameManager::instance.Get();
  if (!manager) return;
  snapshot.levelID = manager->levelID;
  if (!manager->levelsData) return;
  const auto& levels = manager->levelsData->levels;
  snapshot.levelCount = static_cast<int>(levels.size());
  for (std::size_t i = 0; i < levels.size() && snapshot.firstOpenLevel < 0; ++i)
    if (levels[i].unlock && !levels[i].complete) snapshot.firstOpenLevel = static_cast<int>(i);

  if (!snapshot.inMainMenu) return;
  while (levelButtonNames_.size() < levels.size())
    levelButtonNames_.push_back(fmt::format("Level {} Button", levelButtonNames_.size() + 1));
  for (std::size_t i = 0; i < levels.size(); ++i)
    snapshot.levelButtonClickable.push_back(Clickable(levelButtonNames_[i]));
}

void AutoplaySenses::ReadFight(AutoplaySnapshot& snapshot) const {
  if (const GameManager* manager = GameManager::instance.Get()) {
    snapshot.dead = manager->isDead;
    snapshot.levelComplete = manager->levelComplete;
  }
  const engine::input::OnScreenControl* attack = input_.FindControl("Attack");
  snapshot.hasAttackButton = dynamic_cast<const engine::input::OnScreenButton*>(attack) != nullptr;
  if (const engine::SceneObject* camera = runtime_.FindWithTag("GameCamera"))
    snapshot.cameraHeading = engine::math::HeadingOf(camera->Rotation());

  const engine::SceneObject* character = runtime_.FindWithTag("Player");
  const auto* player = character ? character->GetComponent<PlayerController>() : nullptr;
  if (!player) return;
  snapshot.hasCharacter = true;
  snapshot.position = Flat(character->Position());
  snapshot.heading = engine::math::HeadingOf(character->Rotation());
  snapshot.health = player->health;
  snapshot.maxHealth = player->maxHealth;
  snapshot.attacking = player->attacking;
  for (const engine::SceneObject* object : runtime_.FindAllWithTag("Enemy"))
    if (const auto* brain = object->GetComponent<StateController>(); brain && !brain->isDead)
      snapshot.enemies.push_back(Flat(object->Position()));
}

bool AutoplaySenses::Clickable(std::string_view name) const {
  const engine::SceneObject* object = runtime_.Find(name);
  return object && engine::automation::Clickable(*object);
}

}  // namespace game
