/*
 * Keeps two volumes and the on-screen controls mode in step between the component's fields, the
 * preference store and the running audio and input modules. On creation the authored values are
 * set aside as defaults, then Reload replaces the fields with what the store holds. Each change
 * goes the other way: field first, then store, then Apply, which pushes all three values to the
 * modules. The table of modes serves both as the stored spelling and as the order in which the
 * modes are cycled.
 */
#include "game/ui/game_settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>
#include <utility>

#include "engine/audio/audio_group_volumes.h"
#include "engine/core/preference_store.h"
#include "engine/core/runtime.h"
#include "game/state/single_instance.h"

namespace game {
namespace {

using engine::input::OnScreenControlsMode;

// Stored values are found by these exact keys; after a rename the old value would go unread and
// the default would apply.
constexpr std::string_view kMusicVolumeKey = "MusicVolume";
constexpr std::string_view kEffectsVolumeKey = "EffectsVolume";
constexpr std::string_view kOnScreenControlsKey = "OnScreenControls";

// clang-format off
constexpr std::array<std::pair<OnScreenControlsMode, std::string_view>, 3> kModes = {{
    {OnScreenControlsMode::Automatic, "Automatic"},
    {OnScreenControlsMode::Always, "Always"},
    {OnScreenControlsMode::Never, "Never"}}};
// clang-format on

/// `volume` plus `step`, to whole percent (so that ten steps of 0.1 land on 1 exactly), within 0..1.
float Stepped(float volume, float step) {
  // The clamp comes last: 0.95 plus 0.1 rounds to 1.05 and is then cut to 1.
  return std::clamp(std::round((volume + step) * 100.0f) / 100.0f, 0.0f, 1.0f);
}

}  // namespace

thread_local engine::Ref<GameSettings> GameSettings::instance;

std::string_view GameSettings::ModeName(OnScreenControlsMode mode) {
  // A mode that is not in the table yields an empty name.
  for (const auto& [known, name] : kModes)
    if (known == mode) return name;
  return "";
}

void GameSettings::OnCreated() {
  // A second one from a later scene goes at the end of this frame; the registered one stays.
  if (!ClaimInstance(instance, *this)) return;
  // Only a root object is marked to persist; under a parent, surviving a scene change is left to
  // that parent.
  if (!Object().Parent()) GetRuntime().DontDestroyOnLoad(Object());
  // The authored values must be copied before Reload, which overwrites the fields. Later reloads
  // fall back to these copies, not to the values last in use.
  defaultMusicVolume_ = musicVolume;
  defaultEffectsVolume_ = effectsVolume;
  defaultOnScreenControls_ = onScreenControls;
  Reload();
}

void GameSettings::Reload() {
  musicVolume = StoredVolume(kMusicVolumeKey, defaultMusicVolume_);
  effectsVolume = StoredVolume(kEffectsVolumeKey, defaultEffectsVolume_);
  // Set first, so that a missing or unknown stored name leaves the default standing, and the
  // warning below names the mode really used.
  onScreenControls = defaultOnScreenControls_;
  const engine::PreferenceStore& prefs = GetRuntime().GetPlatform().Prefs();
  if (prefs.HasKey(kOnScreenControlsKey)) {
    const std::string stored = prefs.GetString(kOnScreenControlsKey);
    const auto* found = std::find_if(kModes.begin(), kModes.end(), [&](const auto& m) { return m.second == stored; });
    if (found != kModes.end()) {
      onScreenControls = found->first;
    } else {
      GetLog().Warning(fmt::format("Settings: the stored {} is not Automatic, Always or Never; using {}",
                                   kOnScreenControlsKey, ModeName(onScreenControls)));
    }
  }
  Apply();
}

float GameSettings::StoredVolume(std::string_view key, float fallback) {
  const engine::PreferenceStore& prefs = GetRuntime().GetPlatform().Prefs();
  if (!prefs.HasKey(key)) return fallback;
  // NaN marks a value of another kind: GetFloat hands back the fallback for those.
  const float stored = prefs.GetFloat(key, std::nanf(""));
  // This has to be caught before the clamp, which is no filter for NaN.
  if (std::isnan(stored)) {
    GetLog().Warning(fmt::format("Settings: the stored {} is not a volume; using {}", key, fallback));
    return fallback;
  }
  return std::clamp(stored, 0.0f, 1.0f);
}

void GameSettings::ChangeMusicVolume(float step) {
  musicVolume = Stepped(musicVolume, step);
  GetRuntime().GetPlatform().Prefs().SetFloat(kMusicVolumeKey, musicVolume);
  Apply();
}

void GameSettings::ChangeEffectsVolume(float step) {
  effectsVolume = Stepped(effectsVolume, step);
  GetRuntime().GetPlatform().Prefs().SetFloat(kEffectsVolumeKey, effectsVolume);
  Apply();
}

void GameSettings::NextOnScreenControls() {
  const auto* at =
      std::find_if(kModes.begin(), kModes.end(), [&](const auto& m) { return m.first == onScreenControls; });
  // From the last entry, index 2, (2 + 1) % 3 wraps to 0. A mode missing from the table also
  // restarts at the first one.
  const std::size_t next = at == kModes.end() ? 0 : (static_cast<std::size_t>(at - kModes.begin()) + 1) % kModes.size();
  onScreenControls = kModes[next].first;
  GetRuntime().GetPlatform().Prefs().SetString(kOnScreenControlsKey, kModes[next].second);
  Apply();
}

void GameSettings::Apply() {
  // Either module may be absent from a run; the setting is then still kept and stored, just not
  // applied there.
  if (auto* groups = GetRuntime().Module<engine::AudioGroupVolumes>()) {
    groups->SetVolume(engine::AudioGroup::Music, musicVolume);
    groups->SetVolume(engine::AudioGroup::Effects, effectsVolume);
  }
  if (auto* input = GetRuntime().Module<engine::input::Input>()) input->SetOnScreenControlsMode(onScreenControls);
}

}  // namespace game
