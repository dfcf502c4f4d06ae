#pragma once
// The game's single-instance rule: the first component of a kind becomes its static instance (one per
// thread: the instances are thread_local, so game sessions on separate threads keep their own); a later
// one, while that instance lives, asks the runtime to remove its own scene object at the end of the frame.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/runtime.h"

namespace game {

/// Makes `self` the instance when there is none (or the registered one is gone) and returns true;
/// otherwise queues `self`'s scene object for removal at the end of the frame and returns false.
template <class T>
bool ClaimInstance(engine::Ref<T>& instance, T& self) {
  if (!instance) {
    instance = &self;
    return true;
  }
  self.GetRuntime().Destroy(self.Object());
  return false;
}

}  // namespace game
