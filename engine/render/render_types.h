#pragma once
// Registers the drawing state (meshes, lights) with the content registry. Headless runs register it
// too, so the same content loads everywhere.

namespace engine::content {
class Registry;
}

namespace engine::render {

void RegisterRenderTypes(engine::content::Registry& registry);

}  // namespace engine::render
