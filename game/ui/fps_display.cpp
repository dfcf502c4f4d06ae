#include "game/ui/fps_display.h"

#include <fmt/format.h>

#include "engine/core/runtime.h"
#include "game/state/single_instance.h"

namespace game {

thread_local engine::Ref<FPSDisplay> FPSDisplay::instance;

void FPSDisplay::OnCreated() {
  ClaimInstance(instance, *this);
  GetRuntime().DontDestroyOnLoad(Object());
}

void FPSDisplay::OnFirstFrame() { fpsText = GetComponent<engine::ui::Text>(); }

void FPSDisplay::OnTick() {
  // Real time, so the readout keeps going while the game is paused at time scale 0.
  deltaTime += (GetTime().unscaledDeltaTime - deltaTime) * 0.1f;
  fpsText->text = fmt::format("{:.1f} ms ({:.0f} fps)", deltaTime * 1000.0f, 1.0f / deltaTime);
}

}  // namespace game
