#pragma once
// The authoring rules of the enemy AI, checked by `arena content check` and before the game starts.

namespace engine::content {
class LibraryContext;
}

namespace game {

/// Every transition of every State names a decision and both of its targets (a state, or the
/// remain-state marker to stay): a target left out would silently keep the state.
void CheckStateTransitions(engine::content::LibraryContext& library);

/// Every StateController the build list's scenes place has its currentState and remainState assigned.
void CheckEnemyBrains(engine::content::LibraryContext& library);

}  // namespace game
