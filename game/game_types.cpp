/*
 * Fills the content registry with the types that content can name and with the rules that content
 * must meet. RegisterGameTypes adds the engine's types first and then those of each game module;
 * RegisterGameRules adds the checks on files, controls, state and AI. Audio sources, particle
 * systems and cameras are described here directly, while the other engine types are described by
 * their own modules. Both public functions only add to the registry passed in and keep no state.
 */
#include "game/game_types.h"

#include "engine/animation/animation_types.h"
#include "engine/audio/audio_group_volumes.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/particle_system.h"
#include "engine/content/library_context.h"
#include "engine/content/registry.h"
#include "engine/core/camera.h"
#include "engine/input/input_bindings.h"
#include "engine/input/input_types.h"
#include "engine/navigation/navigation_types.h"
#include "engine/physics/physics_types.h"
#include "engine/render/render_types.h"
#include "engine/ui/ui_types.h"
#include "game/ads/ads_types.h"
#include "game/ai/ai_types.h"
#include "game/flow/flow_types.h"
#include "game/player/player_types.h"
#include "game/services/services_types.h"
#include "game/state/state_types.h"
#include "game/ui/ui_types.h"

namespace game {
namespace {

// A new type of an engine module listed at the end belongs in that module's own function; this one
// describes the components that have no such function here.
void RegisterEngineTypes(engine::content::Registry& registry) {
  // Gives the enum the text names used for a group; AudioSource below has a field of this type.
  registry.AddEnum<engine::AudioGroup>(
      "AudioGroup", {{"Effects", engine::AudioGroup::Effects}, {"Music", engine::AudioGroup::Music}});
  // Volume is limited to 0 to 1. Play and Stop are registered by name, so content can call them as
  // actions, as it does with the game's button methods.
  registry.AddComponent<engine::AudioSource>("AudioSource")
      .Field("clip", &engine::AudioSource::clip)
      .Field("volume", &engine::AudioSource::volume, engine::content::Between(0, 1))
      .Field("loop", &engine::AudioSource::loop)
      .Field("playOnAwake", &engine::AudioSource::playOnAwake)
      .Field("group", &engine::AudioSource::group)
      .Method("Play", &engine::AudioSource::Play)
      .Method("Stop", &engine::AudioSource::Stop)
      .LiveState([](const engine::AudioSource& a, nlohmann::json& out) {
        // Live state is read from the running component through a const reference and is separate
        // from the authored fields. The count shows that a sound was started even if it has ended
        // by the time of reading, which "playing" alone would miss.
        out["playCount"] = a.PlayCount();
        out["playing"] = a.IsPlaying();
        // One-shots are reported under their own count, apart from playCount.
        out["oneShotCount"] = a.OneShotCount();
      });
  // burstCount is limited to 0 to 1000 and lifetime to 0 to 60; effect and color carry no range.
  registry.AddComponent<engine::ParticleSystem>("ParticleSystem")
      .Field("effect", &engine::ParticleSystem::effect)
      .Field("color", &engine::ParticleSystem::color)
      .Field("burstCount", &engine::ParticleSystem::burstCount, engine::content::Between(0, 1000))
      .Field("lifetime", &engine::ParticleSystem::lifetime, engine::content::Between(0, 60))
      .Field("playOnAwake", &engine::ParticleSystem::playOnAwake)
      .Method("Play", &engine::ParticleSystem::Play)
      .Method("Stop", &engine::ParticleSystem::Stop)
      .LiveState([](const engine::ParticleSystem& p, nlohmann::json& out) {
        // As with audio, the count reveals a short effect that began and finished between two
        // readings.
        out["playCount"] = p.PlayCount();
        out["playing"] = p.IsPlaying();
      });
  registry.AddComponent<engine::Camera>("Camera")
      .Field("fieldOfView", &engine::Camera::fieldOfView)
      .Field("nearClipPlane", &engine::Camera::nearClipPlane)
      .Field("farClipPlane", &engine::Camera::farClipPlane);
  engine::physics::RegisterPhysicsTypes(registry);
  engine::ui::RegisterUiTypes(registry);
  engine::input::RegisterInputTypes(registry);
  engine::animation::RegisterAnimationTypes(registry);
  engine::navigation::RegisterNavigationTypes(registry);
  engine::render::RegisterRenderTypes(registry);
}

}  // namespace

// Engine types go first because game components hold references to them: CinematicCamera to a
// Camera, LevelCompleteScreen to an AudioSource, MissionBrief to a Text. A new game module needs
// its registration call added here, or its components have no name that content can use.
void RegisterGameTypes(engine::content::Registry& registry) {
  RegisterEngineTypes(registry);
  RegisterStateTypes(registry);
  RegisterFlowTypes(registry);
  RegisterPlayerTypes(registry);
  RegisterAiTypes(registry);
  RegisterServicesTypes(registry);
  RegisterAdsTypes(registry);
  RegisterGameUiTypes(registry);
}

// The rules refer to components and fields by string, so renaming a registered "clip", "sprite" or
// "texture" means changing the list here too. This is not the whole set of checks:
// RegisterFlowTypes adds the level-group check together with its types.
void RegisterGameRules(engine::content::Registry& registry) {
  // The sounds and pictures the scenes name are files of the content folder.
  registry.AddLibraryCheck(engine::content::RequireContentFiles(
      {{"AudioSource", "clip"}, {"Image", "sprite"}, {"MeshRenderer", "texture"}}));
  // The game's controls: without them no key, button or axis would reach it.
  registry.RequireAsset<engine::input::InputBindings>(std::string(engine::input::kBindingsFile));
  RegisterStateRules(registry);
  RegisterAiRules(registry);
}

}  // namespace game
