#pragma once
// GameManager: the one game-state object of a run: selection, currencies, the flags of the level
// being played, policy acceptance, control scheme and the two catalogues. Other components read and
// write its fields directly through `instance`.

#include <memory>

#include "engine/core/component.h"
#include "game/state/controls_type.h"
#include "game/state/level_data.h"
#include "game/state/player_data.h"

namespace game {

class GameManager : public engine::Component {
 public:
  /// The registered game manager; empty until the first one's first frame.
  static thread_local engine::Ref<GameManager> instance;

  bool isPause = true;  ///< logic pause: no player input, no enemy brains; independent of the time scale
  ControlsType controlsType = ControlsType::PC_Controls;
  int levelID = 0;   ///< chosen level, position in levelsData->levels
  int playerID = 0;  ///< selected character, position in playerData->players
  std::shared_ptr<LevelData> levelsData;
  std::shared_ptr<PlayerData> playerData;
  bool isDead = false;
  bool levelComplete = false;
  int coinCount = 0;
  int gemCount = 0;
  bool policyAccepted = false;
  bool watchingFreeCoinsAd = false;  ///< authored only; read by the legacy ad manager

  /// Time scale 0.
  void StopTheTime();
  /// Time scale 1.
  void StartTheTime();
  /// Clears isDead and levelComplete.
  void RestartLevel();

 protected:
  void OnFirstFrame() override;
  void OnFocusChanged(bool hasFocus) override;
  void OnQuit() override;
};

}  // namespace game
