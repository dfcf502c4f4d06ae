#pragma once
// MainMenuUpdater: the main menu's own behaviour. It shows the privacy policy window until the policy
// is accepted, keeps the coin, gem and version labels current every frame, and carries two developer
// keys: L relocks every level after the first, R wipes all progress (and the settings with it).

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/input/key.h"
#include "engine/ui/text.h"

namespace engine {
class SceneObject;
}

namespace game {

class MainMenuUpdater : public engine::Component {
 public:
  std::vector<engine::Ref<engine::ui::Text>> coinTexts;  ///< each shows GameManager's coin count
  std::vector<engine::Ref<engine::ui::Text>> gemTexts;   ///< each shows GameManager's gem count
  engine::Ref<engine::ui::Text> versionText;             ///< "Version " and the application's version
  engine::Ref<engine::SceneObject> policyWindow;         ///< shown on the first frame until the policy is accepted

  /// Writes the coin and gem counts (plain decimal) and the version line into their labels.
  void UpdateUI();
  /// Asks the platform to open `URL` (normally in the browser); a target for buttons.
  void OpenURL(std::string URL);

 protected:
  void OnFirstFrame() override;
  void OnTick() override;

 private:
  /// Whether `key` is held this frame; false in a run without keyboard input.
  bool KeyHeld(engine::input::Key key) const;
  /// The L key: every level after the first locked, none complete. Not saved.
  void ResetLevels();
};

}  // namespace game
