#pragma once
// LevelButton: one button of the level select. It can be pressed only while its level is unlocked,
// shows the catalogue's lock or completed picture, and starts its level: records it in the game
// manager, shows the loading screen and loads the level's scene.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/state/level_data.h"

namespace engine {
class SceneObject;
}

namespace game {

class LevelButton : public engine::Component {
 public:
  int levelID = 0;  ///< the level this button starts: its id and position in the catalogue
  engine::Ref<engine::SceneObject> loadingScreen;  ///< shown when the level starts loading
  engine::Ref<engine::ui::Button> thisButton;      ///< the button on the own object; taken on the first frame
  engine::Ref<engine::ui::Text> buttonText;        ///< the caption, "LEVEL" and the level's number
  std::shared_ptr<LevelData> levelsData;           ///< GameManager's catalogue; taken on the first frame
  engine::Ref<engine::ui::Image> buttonImg;        ///< the picture on the own object; taken on the first frame

  /// Starts the level: logs, sets GameManager::levelID, then for the catalogue entry whose id is
  /// levelID shows the loading screen and loads its scene (at the next frame).
  void OnClick();
  /// Interactable exactly while the level is unlocked; the lock picture while locked, the completed
  /// picture once complete. The picture is never set back.
  void UpdateButtonUI();

 protected:
  void OnFirstFrame() override;
  void OnTick() override;

 private:
  /// The level at position levelID, or null when the catalogue is empty or has no such position (the
  /// latter is reported once).
  const Level* ButtonLevel();

  bool reportedMissingLevel_ = false;
};

}  // namespace game
