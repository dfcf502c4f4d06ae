#pragma once
// AttPermissionRequest: where the tracking-permission prompt (App Tracking Transparency on iOS) would
// be asked for at creation. No such prompt exists here, so creation does nothing.

#include "engine/core/component.h"

namespace game {

class AttPermissionRequest : public engine::Component {
 protected:
  void OnCreated() override;
};

}  // namespace game
