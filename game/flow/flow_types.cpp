#include "game/flow/flow_types.h"

#include "engine/audio/audio_source.h"
#include "engine/content/registry.h"
#include "game/flow/music_manager.h"
#include "game/flow/persist_across_scenes.h"
#include "game/flow/plugin_manager.h"
#include "game/flow/scene_load.h"
#include "game/flow/scene_management.h"

namespace game {

void RegisterFlowTypes(engine::content::Registry& registry) {
  using SM = SceneManagement;
  registry.AddComponent<SM>("SceneManagement")
      .Field("splashTime", &SM::splashTime)
      .Method("LoadMainMenu", &SM::LoadMainMenu)
      .Method("MissionBriefStart", &SM::MissionBriefStart)
      .Method("Restart", &SM::Restart)
      .Method("LoadNextLevel", &SM::LoadNextLevel)
      .Method("LoadCustomLevel", &SM::LoadCustomLevel)
      .Method("ShowHidePanel", &SM::ShowHidePanel)
      .Method("PausingGame", &SM::PausingGame)
      .Method("ResumingGame", &SM::ResumingGame)
      .Method("Exit", &SM::Exit)
      .Method("PolicyAccept", &SM::PolicyAccept)
      .Method("OpenLink", &SM::OpenLink)
      .Method("PlayAudio", &SM::PlayAudio)
      .Method("ButtonSquareBanner", &SM::ButtonSquareBanner)
      .Method("PauseButton", &SM::PauseButton)
      .Method("DestroySquareBanner", &SM::DestroySquareBanner)
      // Both overloads do nothing; a button may call it with or without a delay.
      .Method("ButtonAd", static_cast<void (SM::*)()>(&SM::ButtonAd));
  registry.AddComponent<SceneLoad>("SceneLoad");
  registry.AddComponent<PluginManager>("PluginManager");
  registry.AddComponent<PersistAcrossScenes>("PersistAcrossScenes");
  registry.AddComponent<MusicManager>("MusicManager");
}

}  // namespace game
