#pragma once
// IAP_Controller: the attachment point for in-app purchases. No purchase flow exists: nothing
// registers a controller, so Instance stays empty.

#include "engine/core/component.h"

namespace game {

class IAP_Controller : public engine::Component {
 public:
  /// The live purchase controller; stays empty.
  static const engine::Ref<IAP_Controller>& Instance() { return instance_; }

 private:
  static thread_local engine::Ref<IAP_Controller> instance_;
};

}  // namespace game
