/*
 * Swaps two screens by activation, remembering the opener in from_ so that Close can bring it
 * back.
 */
#include "game/ui/sub_screen.h"

#include "engine/core/scene_object.h"

namespace game {

void SubScreen::OpenFrom(engine::SceneObject* from) {
  from_ = engine::Ref<engine::SceneObject>(from);
  if (from) from->SetActive(false);
  Object().SetActive(true);
}

void SubScreen::Close() {
  Object().SetActive(false);
  if (engine::SceneObject* from = from_.Get()) from->SetActive(true);
}

}  // namespace game
