/*
 * Describes the scene-flow components to the content registry. Each chain pairs a string with a
 * member pointer, so content and delayed calls can refer to fields, methods and routines by name.
 * Two components also get an explicit first-frame order, and some numeric fields get a permitted
 * range. The strings are a contract: code that calls Invoke or StartRoutine uses the same
 * spellings, so a rename has to be made in both places.
 */
#include "game/flow/flow_types.h"

#include "engine/audio/audio_source.h"
#include "engine/content/registry.h"
#include "game/flow/cinematic_camera.h"
#include "game/flow/level_complete_screen.h"
#include "game/flow/level_group.h"
#include "game/flow/level_group_rules.h"
#include "game/flow/level_manager.h"
#include "game/flow/level_spawner.h"
#include "game/flow/mission_brief.h"
#include "game/flow/music_manager.h"
#include "game/flow/player_spawner.h"
#include "game/flow/persist_across_scenes.h"
#include "game/flow/plugin_manager.h"
#include "game/flow/scene_load.h"
#include "game/flow/scene_management.h"

namespace game {
namespace {

// First frames in a gameplay scene: the character exists before anything looks for the tag "Player",
// and the level manager hides the other levels' groups before their own first frames would run.
constexpr int kPlayerSpawnerOrder = -50;
// Higher than the spawner's -50, so the character is created before the level manager's first
// frame switches the groups.
constexpr int kLevelManagerOrder = -40;

}  // namespace

void RegisterFlowTypes(engine::content::Registry& registry) {
  using SM = SceneManagement;
  // SceneManagement::OnFirstFrame schedules "LoadMainMenu" by this very string. ButtonAd is
  // overloaded, so a bare &SM::ButtonAd would be ambiguous; the cast selects the overload without
  // a parameter.
  registry.AddComponent<SM>("SceneManagement")
      .Field("splashTime", &SM::splashTime, engine::content::Between(0, 60))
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
  // There is nothing to author: the build index it loads is fixed in its code.
  registry.AddComponent<SceneLoad>("SceneLoad");
  // The first frame invokes "FindEnemies" by name, and the two routines are started under the
  // names given here. An authored numberOfEnemies lasts until FindEnemies overwrites it one second
  // into the level.
  registry.AddComponent<LevelManager>("LevelManager")
      .Order(kLevelManagerOrder)
      .Field("numberOfEnemies", &LevelManager::numberOfEnemies)
      .Field("gameOverScreen", &LevelManager::gameOverScreen)
      .Field("levelCompleteScreen", &LevelManager::levelCompleteScreen)
      .Field("levelsGroup", &LevelManager::levelsGroup)
      .Method("UpdateEnemiesCount", &LevelManager::UpdateEnemiesCount)
      .Method("GameOver", &LevelManager::GameOver)
      .Method("FindEnemies", &LevelManager::FindEnemies)
      .Method("SettingUpLevelGroup", &LevelManager::SettingUpLevelGroup)
      .Routine("GameOverRoutine", &LevelManager::GameOverRoutine)
      .Routine("LevelComplete", &LevelManager::LevelComplete);
  // levelNumber is compared directly with GameManager's levelID, so the first level is 0. OnStart
  // is an action list held as data, hence a field and not a method. The string
  // "thingsToDeateOnStart" matches the member's spelling; content has to use it as it stands.
  registry.AddComponent<LevelGroup>("LevelGroup")
      .Field("levelNumber", &LevelGroup::levelNumber)
      .Field("OnStart", &LevelGroup::OnStart)
      .Field("thingsToActiveOnStart", &LevelGroup::thingsToActiveOnStart)
      .Field("thingsToDeateOnStart", &LevelGroup::thingsToDeateOnStart);
  // startWorking defaults to false, so a spawner builds nothing until content turns it on.
  registry.AddComponent<LevelSpawner>("LevelSpawner")
      .Field("startWorking", &LevelSpawner::startWorking)
      .Field("levelsData", &LevelSpawner::levelsData);
  // Both fields are filled again on the first frame, from the object named "PlayerSpawnPoint" and
  // from the game manager, so those values replace authored ones.
  registry.AddComponent<PlayerSpawner>("PlayerSpawner")
      .Order(kPlayerSpawnerOrder)
      .Field("playerSpawnPoint", &PlayerSpawner::playerSpawnPoint)
      .Field("playerData", &PlayerSpawner::playerData);
  // The four references are looked up again on the first frame, by main camera and by tag; offset
  // and cinematicSpeed are the values that stay as authored.
  registry.AddComponent<CinematicCamera>("CinematicCamera")
      .Field("mainCam", &CinematicCamera::mainCam)
      .Field("offset", &CinematicCamera::offset, engine::content::Between(-100, 100))
      .Field("controller", &CinematicCamera::controller)
      .Field("cinematicSpeed", &CinematicCamera::cinematicSpeed, engine::content::Between(0, 100))
      .Field("player", &CinematicCamera::player)
      .Field("missionBriefScreen", &CinematicCamera::missionBriefScreen);
  registry.AddComponent<MissionBrief>("MissionBrief").Field("missionBrief", &MissionBrief::missionBrief);
  // controller is looked up by tag each time the screen is enabled, whereas levelData and
  // starHitSource have to be assigned in content: without levelData, enabling the screen throws.
  registry.AddComponent<LevelCompleteScreen>("LevelCompleteScreen")
      .Field("levelData", &LevelCompleteScreen::levelData)
      .Field("starHitSource", &LevelCompleteScreen::starHitSource)
      .Field("controller", &LevelCompleteScreen::controller)
      .Method("StarHit", &LevelCompleteScreen::StarHit)
      .Method("CompleteThisLevel", &LevelCompleteScreen::CompleteThisLevel)
      .Method("UnlockNextLevel", &LevelCompleteScreen::UnlockNextLevel);
  registry.AddComponent<PluginManager>("PluginManager");
  registry.AddComponent<PersistAcrossScenes>("PersistAcrossScenes");
  registry.AddComponent<MusicManager>("MusicManager");
  // A library check and not a field range, because it compares scenes with the level catalogue,
  // which no single component can do.
  registry.AddLibraryCheck(CheckLevelGroups);
}

}  // namespace game
