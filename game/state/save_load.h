#pragma once
// SaveLoad: reads the save file once at start-up into the game manager and the catalogues, writes it
// when the game manager asks (focus loss, quit), and wipes all progress on request.

#include <filesystem>
#include <memory>

#include "engine/core/component.h"
#include "game/state/level_data.h"
#include "game/state/player_data.h"
#include "game/state/save_data.h"

namespace game {

class SaveLoad : public engine::Component {
 public:
  /// The registered save component; set when the first one is created.
  static engine::Ref<SaveLoad> instance;

  std::shared_ptr<LevelData> levelsData;    ///< taken from the game manager on the first frame
  std::shared_ptr<PlayerData> playerData;   ///< likewise

  /// Writes the live state to the save file, replacing it whole; logs "Saved", or an error.
  void Save();
  /// Reads the save file if there is one and copies it into the live state; logs "Loaded", or an
  /// error (then nothing of the file is applied).
  void Load();
  /// Wipes progress in memory and in the preference store, then writes a fresh save file.
  void Delete();

  /// "<persistent data directory>/SaveData.dat".
  std::filesystem::path FilePath() const;
  /// The record Save() would write now.
  SaveData Snapshot() const;

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;

 private:
  bool Write();
  void RequireCatalogues() const;
};

}  // namespace game
