/*
 * Carries out what the screens' buttons ask for: changing scenes, pausing, toggling panels,
 * opening links, playing sounds and showing banners. Apart from splashTime it keeps no state of
 * its own; levels, flags and time are handled through the shared game manager. Restart and
 * LoadNextLevel change the manager before requesting the load, so the new scene's components find
 * the new values. On the splash screen the first frame also schedules the main menu.
 */
#include "game/flow/scene_management.h"

#include <fmt/format.h>

#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "game/ads/ads_controller.h"
#include "game/state/game_manager.h"

namespace game {

void SceneManagement::OnFirstFrame() {
  // The delayed call names its method by string, which has to match the name given in
  // RegisterFlowTypes.
  if (GetRuntime().ActiveScene().Name() == "SplashScreen") Invoke("LoadMainMenu", splashTime);
}

void SceneManagement::LoadMainMenu() { GetRuntime().LoadScene("MainMenu"); }

// The counterpart of LevelManager::OnFirstFrame, which sets this flag when a level starts.
void SceneManagement::MissionBriefStart() { GameManager::instance->isPause = false; }

void SceneManagement::Restart() {
  std::string scene = GetRuntime().ActiveScene().Name();
  // Cleared here because the load runs in the background; LevelManager::OnFirstFrame clears both
  // again once the level has loaded.
  GameManager::instance->isDead = false;
  GameManager::instance->levelComplete = false;
  GetRuntime().LoadSceneAsync(scene);
}

void SceneManagement::LoadNextLevel() {
  GameManager& manager = *GameManager::instance;
  if (!manager.levelsData) throw engine::MissingReferenceError("GameManager.levelsData is not assigned");
  const auto& levels = manager.levelsData->levels;
  // With 10 levels, ids 0 to 8 advance, while 9 or more leads to "TheEnd" and leaves levelID as it
  // was. The signed arithmetic gives -1 for an empty catalogue, so id 0 also goes to "TheEnd"
  // instead of being compared with a wrapped size.
  if (static_cast<long long>(manager.levelID) >= static_cast<long long>(levels.size()) - 1) {
    GetRuntime().LoadSceneAsync("TheEnd");
    return;
  }
  // A negative levelID is not a level either; the next one after it is still levelID + 1.
  ++manager.levelID;
  // An id of -1 has become 0 by now and loads the first level; -5 has become -4 and throws, with
  // the incremented value already stored.
  if (manager.levelID < 0) throw std::out_of_range(fmt::format("levelID {} is not a level", manager.levelID));
  GetRuntime().LoadSceneAsync(levels[static_cast<std::size_t>(manager.levelID)].sceneToLoad);
}

void SceneManagement::LoadCustomLevel(std::string levelName) { GetRuntime().LoadScene(levelName); }

void SceneManagement::ShowHidePanel(engine::SceneObject* panel) {
  if (!panel) throw engine::MissingReferenceError("ShowHidePanel: the panel is not assigned");
  // A panel that is active itself but sits under a hidden parent counts as not visible, so it is
  // set active and not switched off.
  panel->SetActive(!panel->ActiveInHierarchy());
}

void SceneManagement::PausingGame() { GameManager::instance->StopTheTime(); }

void SceneManagement::ResumingGame() { GameManager::instance->StartTheTime(); }

void SceneManagement::Exit() { GetRuntime().GetPlatform().RequestQuit(); }

void SceneManagement::PolicyAccept() { GameManager::instance->policyAccepted = true; }

void SceneManagement::OpenLink(std::string webLink) {
  // Tested before the platform is called, so a refused address does not reach the device's
  // handler. Refusal and failure are both logged and not thrown, so the button's caller carries
  // on.
  if (!engine::IsOpenableUrl(webLink)) {
    GetLog().Error(fmt::format("OpenLink refused \"{}\": only http, https and mailto addresses are opened", webLink));
    return;
  }
  if (!GetRuntime().GetPlatform().OpenUrl(webLink))
    GetLog().Error(fmt::format("OpenLink could not open \"{}\"", webLink));
}

void SceneManagement::PlayAudio(engine::AudioSource* audio) {
  if (!audio) throw engine::MissingReferenceError("PlayAudio: the audio source is not assigned");
  audio->Play();
}

void SceneManagement::ButtonSquareBanner() { AdsController::Instance->ShowBannerAd_Admob(1); }

// Shows the same banner 1 as ButtonSquareBanner, so DestroySquareBanner hides it as well.
void SceneManagement::PauseButton() { AdsController::Instance->ShowBannerAd_Admob(1); }

// The square banner is banner 1, the one ButtonSquareBanner shows.
void SceneManagement::DestroySquareBanner() { AdsController::Instance->HideBannerAd_Admob(1); }

// The cast to void marks the parameter as unused on purpose and keeps the compiler from warning
// about it.
void SceneManagement::ButtonAd(float delayTime) { (void)delayTime; }

void SceneManagement::ButtonAd() {}

}  // namespace game
