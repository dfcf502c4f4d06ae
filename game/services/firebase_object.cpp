#include "game/services/firebase_object.h"

#include "engine/core/runtime.h"
#include "game/state/game_manager.h"

namespace game {
namespace {

/// An event would be sent with the level from the game manager; without the service only the
/// lookup remains, so a missing game manager still shows up where a real event would fail.
void RequireGameManager() { (void)*GameManager::instance; }

}  // namespace

engine::Ref<FirebaseObject> FirebaseObject::instance;

void FirebaseObject::LevelStarted() { RequireGameManager(); }

void FirebaseObject::LevelComplete() { RequireGameManager(); }

void FirebaseObject::GameOver() { RequireGameManager(); }

void FirebaseObject::OnFirstFrame() {
  engine::Runtime& runtime = GetRuntime();
  if (!instance) {
    instance = this;
  } else {
    // A later scene brought a second one: it goes at the end of this frame, the registered one stays.
    runtime.Destroy(Object());
  }
  runtime.DontDestroyOnLoad(Object());
}

}  // namespace game
