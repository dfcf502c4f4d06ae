#pragma once
// Registers every component, record, data asset and enum of the game with the content registry, so
// scenes and data files can name them and the runtime can call their methods by name.

namespace engine::content {
class Registry;
}

namespace game {

void RegisterGameTypes(engine::content::Registry& registry);
/// Registers the rules the game's whole content folder must keep (scene list, start-up scene), checked
/// by `arena content check` and at start. Small test folders that hold only some scenes leave them out.
void RegisterGameRules(engine::content::Registry& registry);

}  // namespace game
