/*
 * Builds the bot's AutoplaySnapshot from the scene, the GameManager instance and the input layer.
 * Read resets the snapshot, stamps both clocks and then runs either ReadScreens or ReadFight, so
 * the half not read stays at its defaults. Scene objects are found through lookups kept as members
 * from frame to frame.
 */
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

// Drops the height, so world z becomes the vector's y: (3, 1, 5) gives (3, 5).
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
  // This assignment replaces both vectors with empty ones, which is why they are moved out before
  // it and back after it.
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
  if (const auto* start = missionStart_.First(runtime_)) {
    snapshot.briefShown = true;
    snapshot.missionStartClickable = engine::automation::Clickable(*start->object);
  }
  snapshot.flyingIn = flyIn_.First(runtime_) != nullptr;
  snapshot.policyShown = policyWindow_.First(runtime_) != nullptr;
  snapshot.policyAcceptClickable = Clickable(policyAccept_);
  snapshot.playClickable = Clickable(play_);
  if (const auto* next = nextLevel_.First(runtime_)) {
    snapshot.nextLevelShown = true;
    snapshot.nextLevelClickable = engine::automation::Clickable(*next->object);
  }

  const GameManager* manager = GameManager::instance.Get();
  // Without a manager, levelCount stays 0 and firstOpenLevel -1, which the menu phase takes as an
  // empty catalogue.
  if (!manager) return;
  snapshot.levelID = manager->levelID;
  if (!manager->levelsData) return;
  const auto& levels = manager->levelsData->levels;
  snapshot.levelCount = static_cast<int>(levels.size());
  // Stops at the first match, since firstOpenLevel is then no longer negative. With level 0
  // complete and level 1 unlocked but not complete, it ends at 1.
  for (std::size_t i = 0; i < levels.size() && snapshot.firstOpenLevel < 0; ++i)
    if (levels[i].unlock && !levels[i].complete) snapshot.firstOpenLevel = static_cast<int>(i);

  if (!snapshot.inMainMenu) return;
  // The list only grows: with two lookups made, the next is for "Level 3 Button". The loop below
  // is bounded by the catalogue, not by this list.
  while (levelButtons_.size() < levels.size())
    levelButtons_.emplace_back(Named::Key::Name, fmt::format("Level {} Button", levelButtons_.size() + 1));
  for (std::size_t i = 0; i < levels.size(); ++i) snapshot.levelButtonClickable.push_back(Clickable(levelButtons_[i]));
}

void AutoplaySenses::ReadFight(AutoplaySnapshot& snapshot) {
  // Read ahead of the character, so that a death or a win is still reported when no player is
  // found.
  if (const GameManager* manager = GameManager::instance.Get()) {
    snapshot.dead = manager->isDead;
    snapshot.levelComplete = manager->levelComplete;
  }
  const engine::input::OnScreenControl* attack = input_.FindControl("Attack");
  snapshot.hasAttackButton = dynamic_cast<const engine::input::OnScreenButton*>(attack) != nullptr;
  if (const auto* camera = camera_.First(runtime_))
    snapshot.cameraHeading = engine::math::HeadingOf(camera->object->Rotation());

  const auto* found = player_.First(runtime_);
  const PlayerController* player = found ? found->component : nullptr;
  // Leaves hasCharacter false and the enemy list empty; the fight then gives no new steering or
  // attack this frame.
  if (!player) return;
  const engine::SceneObject& character = *found->object;
  snapshot.hasCharacter = true;
  snapshot.position = Flat(character.Position());
  snapshot.heading = engine::math::HeadingOf(character.Rotation());
  snapshot.health = player->health;
  snapshot.maxHealth = player->maxHealth;
  snapshot.attacking = player->attacking;
  // Skips tagged objects without a StateController as well as the dead, so the bot never chases a
  // body.
  enemies_.ForEach(runtime_, [&](const auto& enemy) {
    if (enemy.component && !enemy.component->isDead) snapshot.enemies.push_back(Flat(enemy.object->Position()));
  });
}

bool AutoplaySenses::Clickable(Named& lookup) {
  const auto* found = lookup.First(runtime_);
  // A button that is not found counts as taking no click.
  return found && engine::automation::Clickable(*found->object);
}

}  // namespace game
