#pragma once
// Registers the service hooks (analytics, remote configuration, review, update, purchase and
// tracking) with the content registry.

namespace engine::content {
class Registry;
}

namespace game {

void RegisterServicesTypes(engine::content::Registry& registry);

}  // namespace game
