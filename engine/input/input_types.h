#pragma once
// Registers the on-screen controls with the content registry.

namespace engine::content {
class Registry;
}

namespace engine::input {

void RegisterInputTypes(engine::content::Registry& registry);

}  // namespace engine::input
