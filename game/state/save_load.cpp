#include "game/state/save_load.h"

#include <fmt/format.h>

#include "engine/core/runtime.h"
#include "game/state/game_manager.h"
#include "game/state/save_file_codec.h"

namespace game {

thread_local engine::Ref<SaveLoad> SaveLoad::instance;

std::filesystem::path SaveLoad::FilePath() const {
  return std::filesystem::path(GetRuntime().GetPlatform().PersistentDataPath().string() + "/SaveData.dat");
}

std::filesystem::path SaveLoad::UnreadablePath() const { return FilePath().string() + ".unreadable"; }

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

std::string SaveLoad::MoveUnreadableAside() {
  if (!unreadable_) return {};
  // A file from a newer build or a damaged disk may still hold progress someone can recover; only
  // the newest such file is kept, so a rename over an older one is what is wanted.
  std::error_code ec;
  std::filesystem::rename(FilePath(), UnreadablePath(), ec);
  if (ec) {
    // A file removed meanwhile needs no keeping; one that may still be there must not be written over.
    std::error_code statError;
    if (std::filesystem::exists(FilePath(), statError) || statError)
      return fmt::format("{} could not be read earlier and cannot be moved to {} ({}); it is left as it is",
                         FilePath().string(), UnreadablePath().string(), ec.message());
  }
  unreadable_ = false;
  return {};
}

bool SaveLoad::Write() {
  SaveData data = Snapshot();
  std::string error = MoveUnreadableAside();
  if (error.empty()) error = WriteSaveFile(FilePath(), data);
  if (!error.empty()) {
    Report(SaveResult::Failed);
    GetLog().Error(fmt::format("Save failed: {}", error));
    return false;
  }
  Report(SaveResult::Saved);
  GetLog().Info("Saved");
  return true;
}

void SaveLoad::Report(SaveResult result) const {
  if (SaveReport* report = GetRuntime().Module<SaveReport>()) report->lastWrite = result;
}

void SaveLoad::Save() {
  // Before the first frame (a quit straight after start-up) nothing has been read yet, and the
  // defaults must not replace the stored progress.
  if (!loaded_) return;
  Write();
}

void SaveLoad::Load() {
  loaded_ = true;
  unreadable_ = false;
  std::filesystem::path path = FilePath();
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    SaveDecodeResult result = ReadSaveFile(path);
    if (!result.data) {
      unreadable_ = true;
      GetLog().Error(fmt::format("Save file not loaded: {} (the next save keeps it as {})", result.error,
                                 UnreadablePath().string()));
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
  // An unreadable file is not the player's to wipe by accident: Write() moves it aside instead.
  std::error_code ec;
  if (!unreadable_) std::filesystem::remove(FilePath(), ec);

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
