#pragma once
// SaveLoad: reads the save file once at start-up into the game manager and the catalogues, writes it
// when the game manager asks (focus loss, quit), and wipes all progress on request. A save file it
// could not read is never overwritten: the next write first moves it to SaveData.dat.unreadable. How
// each write ended goes to the session's SaveReport, when the runtime was given one.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "game/state/level_data.h"
#include "game/state/player_data.h"
#include "game/state/save_data.h"
#include "game/state/save_report.h"

namespace game {

class SaveLoad : public engine::Component {
 public:
  /// The registered save component; set when the first one is created.
  static thread_local engine::Ref<SaveLoad> instance;

  std::shared_ptr<LevelData> levelsData;   ///< taken from the game manager on the first frame
  std::shared_ptr<PlayerData> playerData;  ///< likewise

  /// Writes the live state to the save file, replacing it whole; logs "Saved", or an error. Does
  /// nothing before the first Load, when the live state holds only authored defaults.
  void Save();
  /// Reads the save file if there is one and copies it into the live state; logs "Loaded", or an
  /// error (then nothing of the file is applied, and the file is kept for the next write to move aside).
  void Load();
  /// Wipes progress in memory and in the preference store, then writes a fresh save file.
  void Delete();

  /// "<persistent data directory>/SaveData.dat".
  std::filesystem::path FilePath() const;
  /// Where an unreadable save file is kept: FilePath() + ".unreadable" (the newest one only).
  std::filesystem::path UnreadablePath() const;
  /// The record Save() would write now.
  SaveData Snapshot() const;

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;

 private:
  bool Write();
  void Report(SaveResult result) const;
  /// Moves an unreadable save file out of the way of the next write; returns what went wrong, if anything.
  std::string MoveUnreadableAside();
  void RequireCatalogues() const;

  bool loaded_ = false;      ///< Load has run, so the live state is what a save should hold
  bool unreadable_ = false;  ///< the file at FilePath() could not be read and has not been moved yet
};

}  // namespace game
