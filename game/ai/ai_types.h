#pragma once
// Registers the enemy AI with the content registry: the state machine's data assets (states, actions,
// decisions), the enemy brain and the enemy's attack volume, removal and health bar.

namespace engine::content {
class Registry;
}

namespace game {

void RegisterAiTypes(engine::content::Registry& registry);
/// The authoring rules of the AI's content (see ai_rules.h), for `arena content check` and the start.
void RegisterAiRules(engine::content::Registry& registry);

}  // namespace game
