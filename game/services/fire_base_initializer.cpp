#include "game/services/fire_base_initializer.h"

#include "engine/core/runtime.h"

namespace game {

thread_local engine::Ref<FireBaseInitializer> FireBaseInitializer::Instance;

void FireBaseInitializer::OnCreated() {
  if (Instance) return;  // the second initializer stays in place and does nothing
  Instance = this;
  // Under a parent the object lives and dies with that parent's scene.
  if (!Object().Parent()) GetRuntime().DontDestroyOnLoad(Object());
}

// Nothing calls these until the SDK is connected: the SDK's dependency check would end in
// InitializeFirebase, which would then hand over to OnFireBase.

void FireBaseInitializer::InitializeFirebase() { _firebaseInitialized = true; }

void FireBaseInitializer::OnFireBase() {}

}  // namespace game
