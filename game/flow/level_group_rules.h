#pragma once
// The rule between the level manager and the level catalogue, checked by `arena content check` and
// before the game starts: every level the catalogue offers has a level group to show.

namespace engine::content {
class LibraryContext;
}

namespace game {

/// Each LevelManager that the build list's scenes build has at least as many levelsGroup entries as
/// the start-up GameManager's level catalogue has levels.
void CheckLevelGroups(engine::content::LibraryContext& library);

}  // namespace game
