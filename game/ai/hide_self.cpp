/*
 * Destroys the object after a delay: DeleteIt, called from StateController::Dead, starts
 * CleanTheSpace, which waits and then removes it.
 */
#include "game/ai/hide_self.h"

#include "engine/core/runtime.h"

namespace game {
namespace {

constexpr float kRemovalDelaySeconds = 3.0f;

}  // namespace

void HideSelf::DeleteIt() {
  if (!alreadyDead) StartRoutine("CleanTheSpace");
}

engine::Routine HideSelf::CleanTheSpace() {
  co_await engine::WaitSeconds{kRemovalDelaySeconds};
  GetRuntime().Destroy(Object());
}

}  // namespace game
