#pragma once
// SaveReport: how the save writes of one game session ended. The session provides one to its runtime
// (Runtime::Provide) and reads it once the game has quit, when the save component is gone, to tell
// whoever ran the game whether the progress of the run was kept.

namespace game {

/// How a write of the save file ended.
enum class SaveResult { None, Saved, Failed };

struct SaveReport {
  /// How the latest write by any save component of the session ended (None before the first).
  SaveResult lastWrite = SaveResult::None;
};

}  // namespace game
