#include "game/ui/fps_display.h"

#include <fmt/format.h>

#include <iterator>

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
  std::string& text = fpsText->text;
  // At a steady frame rate the smoothed duration settles on one value, and the label already says it.
  if (deltaTime == shownDeltaTime_ && text == shown_) return;
  // Written into the text's own storage: a new string every frame would allocate every frame.
  text.clear();
  fmt::format_to(std::back_inserter(text), "{:.1f} ms ({:.0f} fps)", deltaTime * 1000.0f, 1.0f / deltaTime);
  shownDeltaTime_ = deltaTime;
  shown_ = text;
}

}  // namespace game
