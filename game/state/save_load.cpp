#include "game/state/save_load.h"

#include <fmt/format.h>

#include "engine/core/runtime.h"
#include "game/state/game_manager.h"
#include "game/state/save_file_codec.h"

namespace game {

engine::Ref<SaveLoad> SaveLoad::instance;

std::filesystem::path SaveLoad::FilePath() const {
  return std::filesystem::path(GetRuntime().GetPlatform().PersistentDataPath().string() + "/SaveData.dat");
}

void SaveLoad::OnCreated() {
  if (!instance) {
    instance = this;
    GetRuntime().DontDestroyOnLoad(Object());
  } else {
    GetRuntime().Destroy(Object());
  }
}

void SaveLoad::OnFirstFrame() {
  levelsData = GameManager::instance->levelsData;
  playerData = GameManager::instance->playerData;
  Load();
}

void SaveLoad::RequireCatalogues() const {
  // Checked before anything is touched, so a missing catalogue never leaves progress half-changed.
  if (!levelsData) throw engine::MissingReferenceError("SaveLoad.levelsData is not assigned");
  if (!playerData) throw engine::MissingReferenceError("SaveLoad.playerData is not assigned");
}

SaveData SaveLoad::Snapshot() const {
  RequireCatalogues();
  const GameManager& manager = *GameManager::instance;
  SaveData data;
  data.saveStateBool.emplace();
  data.completeBool.emplace();
  for (const Level& level : levelsData->levels) {
    data.saveStateBool->push_back(level.unlock);
    data.completeBool->push_back(level.complete);
  }
  data.purchased.emplace();
  for (const Player& player : playerData->players) data.purchased->push_back(player.purchased);
  data.policyAccepted = manager.policyAccepted;
  data.gemsCount = manager.gemCount;
  data.coinCount = manager.coinCount;
  data.selectedPlayer = manager.playerID;
  return data;
}

bool SaveLoad::Write() {
  SaveData data = Snapshot();
  std::string error = WriteSaveFile(FilePath(), data);
  if (!error.empty()) {
    GetLog().Error(fmt::format("Save failed: {}", error));
    return false;
  }
  GetLog().Info("Saved");
  return true;
}

void SaveLoad::Save() { Write(); }

void SaveLoad::Load() {
  std::filesystem::path path = FilePath();
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    SaveDecodeResult result = ReadSaveFile(path);
    if (!result.data) {
      GetLog().Error(fmt::format("Save file not loaded: {}", result.error));
      return;
    }
    RequireCatalogues();
    GameManager& manager = *GameManager::instance;
    const SaveData& stored = *result.data;

    // Only positions that exist on both sides are copied: a file from a larger catalogue, or one whose
    // arrays disagree in length, must not run past either list.
    std::vector<Level>& levels = levelsData->levels;
    const std::vector<bool> none;
    const std::vector<bool>& unlock = stored.saveStateBool ? *stored.saveStateBool : none;
    const std::vector<bool>& complete = stored.completeBool ? *stored.completeBool : none;
    const std::vector<bool>& purchased = stored.purchased ? *stored.purchased : none;

    manager.policyAccepted = stored.policyAccepted;
    for (std::size_t i = 0; i < unlock.size() && i < levels.size(); ++i) {
      levels[i].unlock = unlock[i];
      if (i < complete.size()) levels[i].complete = complete[i];
    }
    std::vector<Player>& players = playerData->players;
    for (std::size_t i = 0; i < purchased.size() && i < players.size(); ++i) players[i].purchased = purchased[i];
    manager.coinCount = stored.coinCount;
    manager.gemCount = stored.gemsCount;
    manager.playerID = stored.selectedPlayer;
  }
  GetLog().Info("Loaded");
}

void SaveLoad::Delete() {
  RequireCatalogues();
  GameManager& manager = *GameManager::instance;
  std::error_code ec;
  std::filesystem::remove(FilePath(), ec);

  std::vector<Level>& levels = levelsData->levels;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (i > 0) levels[i].unlock = false;
    levels[i].complete = false;
  }
  std::vector<Player>& players = playerData->players;
  for (std::size_t i = 1; i < players.size(); ++i) players[i].purchased = false;
  manager.playerID = 0;
  manager.coinCount = 0;
  manager.gemCount = 0;
  manager.policyAccepted = false;
  GetRuntime().GetPlatform().Prefs().DeleteAll();

  // A wipe whose fresh file could not be written is reported by Write(), not announced as done.
  if (Write()) GetLog().Info("Binary File Deleted and saved");
}

}  // namespace game
