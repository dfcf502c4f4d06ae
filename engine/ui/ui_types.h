#pragma once
// Registers the widget components and their enums with the content registry.

namespace engine::content {
class Registry;
}

namespace engine::ui {

void RegisterUiTypes(engine::content::Registry& registry);

}  // namespace engine::ui
