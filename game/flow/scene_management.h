#pragma once
// SceneManagement: moving between scenes and the small operations the screens' buttons call.
// Any scene may carry one for its buttons; on the splash screen it also moves on to the main menu.

#include <string>

#include "engine/core/component.h"

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

namespace game {

class SceneManagement : public engine::Component {
 public:
  /// Seconds of game time the splash screen stays before the main menu loads.
  float splashTime = 0.0f;

  void LoadMainMenu();
  /// Play begins after the mission brief: clears the logic pause.
  void MissionBriefStart();
  /// Reloads the active scene in the background with the level flags cleared.
  void Restart();
  /// Loads the next level's scene in the background, or "TheEnd" after the last level.
  void LoadNextLevel();
  void LoadCustomLevel(std::string levelName);
  /// Toggles `panel` against whether it is currently visible (parents included).
  void ShowHidePanel(engine::SceneObject* panel);
  void PausingGame();
  void ResumingGame();
  void Exit();
  void PolicyAccept();
  /// Opens an http, https or mailto address with the device's handler; other addresses are refused.
  void OpenLink(std::string webLink);
  void PlayAudio(engine::AudioSource* audio);
  /// Ad requests; the advertising code answers them.
  void ButtonSquareBanner();
  void PauseButton();
  void DestroySquareBanner();
  /// Button targets with no effect.
  void ButtonAd(float delayTime);
  void ButtonAd();

 protected:
  void OnFirstFrame() override;
};

}  // namespace game
