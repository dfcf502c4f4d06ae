#pragma once
// FirebaseObject: the level-event hook the level flow calls at level start and completion. The
// analytics service behind it is not connected: each event only looks up the game manager and
// records nothing. It keeps its object alive across scene loads.

#include "engine/core/component.h"

namespace game {

class FirebaseObject : public engine::Component {
 public:
  /// The registered hook; empty until the first one's first frame.
  static thread_local engine::Ref<FirebaseObject> instance;

  /// The game manager must exist (an empty instance ends the call with a missing-reference error).
  void LevelStarted();
  void LevelComplete();
  void GameOver();

 protected:
  void OnFirstFrame() override;
};

}  // namespace game
