#pragma once
// PluginManager: keeps its object (and everything below it) alive across scene loads from creation.
// Every PluginManager persists; there is no duplicate check.

#include "engine/core/component.h"

namespace game {

class PluginManager : public engine::Component {
 protected:
  void OnCreated() override;
};

}  // namespace game
