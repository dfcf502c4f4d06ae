#include "game/game_types.h"

#include "engine/audio/audio_source.h"
#include "engine/content/registry.h"
#include "engine/physics/physics_types.h"
#include "engine/ui/ui_types.h"
#include "game/flow/flow_types.h"
#include "game/services/services_types.h"
#include "game/state/state_types.h"
#include "game/ui/ui_types.h"

namespace game {
namespace {

void RegisterEngineTypes(engine::content::Registry& registry) {
  registry.AddComponent<engine::AudioSource>("AudioSource")
      .Field("clip", &engine::AudioSource::clip)
      .Field("volume", &engine::AudioSource::volume)
      .Field("loop", &engine::AudioSource::loop)
      .Field("playOnAwake", &engine::AudioSource::playOnAwake)
      .Method("Play", &engine::AudioSource::Play)
      .Method("Stop", &engine::AudioSource::Stop);
  engine::physics::RegisterPhysicsTypes(registry);
  engine::ui::RegisterUiTypes(registry);
}

}  // namespace

void RegisterGameTypes(engine::content::Registry& registry) {
  RegisterEngineTypes(registry);
  RegisterStateTypes(registry);
  RegisterFlowTypes(registry);
  RegisterServicesTypes(registry);
  RegisterGameUiTypes(registry);
}

void RegisterGameRules(engine::content::Registry& registry) { RegisterStateRules(registry); }

}  // namespace game
