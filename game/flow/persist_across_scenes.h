#pragma once
// PersistAcrossScenes: keeps its object alive across scene loads from its first frame on; no duplicate check.

#include "engine/core/component.h"

namespace game {

class PersistAcrossScenes : public engine::Component {
 protected:
  void OnFirstFrame() override;
};

}  // namespace game
