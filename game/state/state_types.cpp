/*
 * Describes the game's state types to the content registry, so that levels, players, the game
 * manager and the save component can be set up from authored content. Records and assets are bound
 * field by field through member pointers, and components also get a run order and methods that can
 * be reached by name. The two catalogue assets attach a check whose findings pass through one
 * shared helper, which turns them into errors placed at the offending entry. Rules that are not
 * tied to a single type are registered by a separate function.
 */
#include "game/state/state_types.h"

#include "engine/content/registry.h"
#include "game/state/catalogue_rules.h"
#include "game/state/controls_type.h"
#include "game/state/game_manager.h"
#include "game/state/level_data.h"
#include "game/state/library_rules.h"
#include "game/state/player_data.h"
#include "game/state/save_load.h"

namespace game {
namespace {

// Counts of coins, gems and prices: never negative, and at most what the save holds.
constexpr engine::content::NumberRange kCount = engine::content::Between(0, 2147483647);

// First frames run in ascending order: the game manager registers before the save component reads
// the catalogues from it.
constexpr int kGameManagerOrder = -200;
// Must stay above kGameManagerOrder: SaveLoad::OnFirstFrame copies both catalogue pointers from
// the manager, and with null pointers Load would throw as soon as it had a decoded file to apply.
constexpr int kSaveLoadOrder = -100;

/// Reports catalogue rule breaks at "/<list>/<index>/<field>" of the catalogue file.
void Report(const std::vector<CatalogueProblem>& problems, const char* list, engine::content::ReadContext& context) {
  for (const CatalogueProblem& problem : problems) {
    auto inList = context.At(list);
    // An empty field marks a problem with the list as a whole, so the index is not used. For
    // "players", index 2 with field "price" is reported at /players/2/price, but with no field at
    // /players.
    if (problem.field.empty()) {
      context.Error(problem.message);
      continue;
    }
    // Both results are held in named locals so that they last through the Error call and end with
    // this iteration, before the next problem builds its own path.
    auto atEntry = context.At(problem.index);
    auto atField = context.At(problem.field);
    context.Error(problem.message);
  }
}

}  // namespace

void RegisterStateTypes(engine::content::Registry& registry) {
  registry.AddEnum<ControlsType>("ControlsType",
                                 {{"PC_Controls", ControlsType::PC_Controls}, {"MOBILE", ControlsType::MOBILE}});
  // The authored unlock and complete values are starting values: SaveLoad::Load overwrites them by
  // list position, not by id, so reordering the levels moves stored progress to other levels.
  registry.AddRecord<Level>("Level")
      .Field("label", &Level::label)
      .Field("id", &Level::id)
      .Field("levelNumber", &Level::levelNumber)
      .Field("levelGroupObj", &Level::levelGroupObj)
      .Field("sceneToLoad", &Level::sceneToLoad)
      .Field("unlock", &Level::unlock)
      .Field("complete", &Level::complete)
      .Field("messageOnStart", &Level::messageOnStart);
  registry.AddAsset<LevelData>("LevelData")
      .Field("levelCompleteSprite", &LevelData::levelCompleteSprite)
      .Field("levelLockImg", &LevelData::levelLockImg)
      .Field("levels", &LevelData::levels)
      .Check([](const LevelData& data, engine::content::ReadContext& context) {
        // The list name has to match the field name registered above, or errors would point at a
        // path the asset does not have.
        Report(CheckLevelCatalogue(data), "levels", context);
      });
  // As with levels, purchased is saved and restored by position in the players list.
  registry.AddRecord<Player>("Player")
      .Field("id", &Player::id)
      .Field("price", &Player::price, kCount)
      .Field("purchased", &Player::purchased)
      .Field("equiped", &Player::equiped)
      .Field("playerObj", &Player::playerObj);
  registry.AddAsset<PlayerData>("PlayerData")
      .Field("players", &PlayerData::players)
      .Check([](const PlayerData& data, engine::content::ReadContext& context) {
        Report(CheckPlayerCatalogue(data), "players", context);
      });

  // Of these fields, a loaded save replaces playerID, coinCount, gemCount and policyAccepted;
  // without a save file their authored values stay in force.
  registry.AddComponent<GameManager>("GameManager")
      .Order(kGameManagerOrder)
      .Field("isPause", &GameManager::isPause)
      .Field("controlsType", &GameManager::controlsType)
      .Field("levelID", &GameManager::levelID)
      .Field("playerID", &GameManager::playerID)
      .Field("levelsData", &GameManager::levelsData)
      .Field("playerData", &GameManager::playerData)
      .Field("isDead", &GameManager::isDead)
      .Field("levelComplete", &GameManager::levelComplete)
      .Field("coinCount", &GameManager::coinCount, kCount)
      .Field("gemCount", &GameManager::gemCount, kCount)
      .Field("policyAccepted", &GameManager::policyAccepted)
      .Field("watchingFreeCoinsAd", &GameManager::watchingFreeCoinsAd)
      .Method("StopTheTime", &GameManager::StopTheTime)
      .Method("StartTheTime", &GameManager::StartTheTime)
      .Method("RestartLevel", &GameManager::RestartLevel);
  // No fields are bound because the component takes its catalogues from the game manager on its
  // first frame.
  registry.AddComponent<SaveLoad>("SaveLoad")
      .Order(kSaveLoadOrder)
      .Method("Save", &SaveLoad::Save)
      .Method("Load", &SaveLoad::Load)
      .Method("Delete", &SaveLoad::Delete);
}

// Separate from RegisterStateTypes, so a caller can register the types without adding these
// checks.
void RegisterStateRules(engine::content::Registry& registry) {
  registry.AddLibraryCheck(CheckSceneList)
      .AddLibraryCheck(CheckStartupScene)
      .AddLibraryCheck(CheckSingleInstanceObjects);
}

}  // namespace game
