#pragma once
// FPSDisplay: the frame-rate readout. One lives for the whole run (copies in later scenes remove
// themselves); every frame it writes a smoothed frame duration and rate to the label beside it.

#include <limits>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace game {

class FPSDisplay : public engine::Component {
 public:
  /// The single live readout; set by the first one created and never cleared.
  static thread_local engine::Ref<FPSDisplay> instance;

  bool showFps = false;                   ///< authored; nothing reads it
  engine::Ref<engine::ui::Text> fpsText;  ///< the label on the own object; taken on the first frame

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;
  void OnTick() override;

 private:
  /// Smoothed real frame duration, seconds: each frame moves a tenth of the way to the newest one.
  float deltaTime = 0.0f;
  // What the label was last given, and the duration it shows (NaN: nothing yet).
  std::string shown_;
  float shownDeltaTime_ = std::numeric_limits<float>::quiet_NaN();
};

}  // namespace game
