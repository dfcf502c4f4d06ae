#include "game/services/firebase_object.h"

#include "engine/core/runtime.h"
#include "game/state/single_instance.h"
#include "game/state/game_manager.h"

namespace game {
namespace {

/// An event would be sent with the level from the game manager; without the service only the
/// lookup remains, so a missing game manager still shows up where a real event would fail.
void RequireGameManager() { (void)*GameManager::instance; }

}  // namespace

thread_local engine::Ref<FirebaseObject> FirebaseObject::instance;

void FirebaseObject::LevelStarted() { RequireGameManager(); }

void FirebaseObject::LevelComplete() { RequireGameManager(); }

void FirebaseObject::GameOver() { RequireGameManager(); }

void FirebaseObject::OnFirstFrame() {
  // A second one from a later scene goes at the end of this frame; the registered one stays.
  ClaimInstance(instance, *this);
  GetRuntime().DontDestroyOnLoad(Object());
}

}  // namespace game
