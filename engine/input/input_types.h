#pragma once
// Registers the on-screen controls and the input bindings (data/input.json) with the content registry.

namespace engine::content {
class Registry;
}

namespace engine::input {

void RegisterInputTypes(engine::content::Registry& registry);
/// The bindings' types alone (InputBindings and its records and enums), included in RegisterInputTypes.
void RegisterInputBindingTypes(engine::content::Registry& registry);

}  // namespace engine::input
