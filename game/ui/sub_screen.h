#pragma once
// SubScreen: a screen opened from another one (the controls and settings screens, from the main menu
// and from the pause screen), which it hides while it is up and shows again when it is closed, so one
// back button returns wherever the player came from.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class SceneObject;
}

namespace game {

class SubScreen : public engine::Component {
 public:
  /// Button target: hides `from` (when given) and shows this screen's object.
  void OpenFrom(engine::SceneObject* from);
  /// Button target: hides this screen's object and shows again the screen it was opened from, if any.
  void Close();
  /// The screen it was opened from; null before the first opening or once that screen is gone.
  engine::SceneObject* OpenedFrom() const { return from_.Get(); }

 private:
  engine::Ref<engine::SceneObject> from_;
};

}  // namespace game
