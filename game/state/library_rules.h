#pragma once
// The rules the game relies on across its content files, checked by `arena content check` and before
// the game starts: the scenes it loads by name are in the build list, and the start-up scene holds
// the game manager, with both catalogues, and the save component.

#include <string>

namespace engine::content {
class LibraryContext;
}

namespace game {

/// "SplashScreen", "MainMenu", "TheEnd" and every level's `sceneToLoad` are in the build list.
void CheckSceneList(engine::content::LibraryContext& library);

/// No scene object carries two components of a kind the game keeps one of (GameManager, SaveLoad, the
/// ads facade and managers, FirebaseObject, InAppReview, FPSDisplay, AlertMessage): the second would remove its own
/// object, and the first with it.
void CheckSingleInstanceObjects(engine::content::LibraryContext& library);

/// The start-up scene (build index 0) holds a GameManager whose levelsData and playerData are
/// assigned, and a SaveLoad.
void CheckStartupScene(engine::content::LibraryContext& library);

/// The path of the level catalogue the start-up GameManager plays ("data/levels.json"); empty when
/// the start-up scene has errors or no GameManager naming one.
std::string StartupLevelCatalogue(engine::content::LibraryContext& library);

}  // namespace game
