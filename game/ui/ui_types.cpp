#include "game/ui/ui_types.h"

#include "engine/content/registry.h"
#include "game/ui/fps_display.h"

namespace game {

void RegisterGameUiTypes(engine::content::Registry& registry) {
  registry.AddComponent<FPSDisplay>("FPSDisplay")
      .Field("showFps", &FPSDisplay::showFps)
      .Field("fpsText", &FPSDisplay::fpsText);
}

}  // namespace game
