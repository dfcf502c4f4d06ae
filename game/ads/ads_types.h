#pragma once
// Registers the ad kit's components, records and enums with the content registry.

namespace engine::content {
class Registry;
}

namespace game {

void RegisterAdsTypes(engine::content::Registry& registry);

}  // namespace game
