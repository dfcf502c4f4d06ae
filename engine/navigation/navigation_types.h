#pragma once
// Registers the navigation components (NavMeshAgent, NavMeshSurface, NavMeshBox) with the content registry.

namespace engine::content {
class Registry;
}

namespace engine::navigation {

void RegisterNavigationTypes(engine::content::Registry& registry);

}  // namespace engine::navigation
