/*
 * Checks how the player's settings travel between the preference store, the settings object and
 * the systems they control, the audio group volumes and the on-screen controls mode of the input.
 * The fixture provides both systems to the runtime, and a test creates the settings with Start or
 * by hand after preparing the store. Values are read and applied on creation, so anything stored
 * or authored has to be in place before that; later changes are applied and stored at once.
 */
#include "game/ui/game_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/audio_group_volumes.h"
#include "engine/core/preference_store.h"
#include "engine/core/test_world.h"
#include "engine/input/input.h"

namespace game {
namespace {

using engine::AudioGroup;
using engine::input::OnScreenControlsMode;

/// Settings on an object of their own, in a runtime that provides the input and the audio groups, over
/// the test platform's preference store.
class Settings : public engine_test::World {
 protected:
  Settings() {
    runtime.Provide(&input);
    runtime.Provide(&groups);
  }

  // Adding the component is enough to load and apply the settings: the tests check the results
  // without running a frame.
  GameSettings& Start() { return runtime.CreateObject("Settings").AddComponent<GameSettings>(); }
  engine::PreferenceStore& Prefs() { return platform.Prefs(); }

  engine::input::Input input{runtime.GetTime()};
  engine::AudioGroupVolumes groups;
};

TEST_F(Settings, ChangesAreAppliedAtOnceAndStored) {
  GameSettings& settings = Start();
  EXPECT_EQ(settings.musicVolume, 1.0f);
  EXPECT_EQ(input.GetOnScreenControlsMode(), OnScreenControlsMode::Automatic);
  // Four steps for music and one for effects, so a mix-up of the two groups or their keys would
  // show.
  for (int i = 0; i < 4; ++i) settings.ChangeMusicVolume(-0.1f);
  settings.ChangeEffectsVolume(-0.1f);
  EXPECT_FLOAT_EQ(groups.Volume(AudioGroup::Music), 0.6f);
  EXPECT_FLOAT_EQ(groups.Volume(AudioGroup::Effects), 0.9f);
  EXPECT_FLOAT_EQ(Prefs().GetFloat("MusicVolume"), 0.6f);
  EXPECT_FLOAT_EQ(Prefs().GetFloat("EffectsVolume"), 0.9f);
  // clang-format off
  const struct { OnScreenControlsMode mode; const char* stored; } kCycle[] = {
      {OnScreenControlsMode::Always, "Always"}, {OnScreenControlsMode::Never, "Never"},
      {OnScreenControlsMode::Automatic, "Automatic"}};
  // clang-format on
  for (const auto& step : kCycle) {
    SCOPED_TRACE(step.stored);
    settings.NextOnScreenControls();
    EXPECT_EQ(settings.onScreenControls, step.mode);
    EXPECT_EQ(input.GetOnScreenControlsMode(), step.mode);
    EXPECT_EQ(Prefs().GetString("OnScreenControls"), step.stored);
  }
}

TEST_F(Settings, TheChosenModeDecidesWhetherTheOnScreenControlsShow) {
  using engine::input::InputDevice;
  GameSettings& settings = Start();
  input.NoteDevice(InputDevice::Keyboard);
  EXPECT_FALSE(input.OnScreenControlsShown()) << "Automatic hides them while the keyboard is in use";
  settings.NextOnScreenControls();  // Always
  EXPECT_TRUE(input.OnScreenControlsShown()) << "Always shows them with the keyboard in use";
  settings.NextOnScreenControls();  // Never
  input.NoteDevice(InputDevice::Touch);
  EXPECT_FALSE(input.OnScreenControlsShown()) << "Never hides them on touch";
  // Touch was the last device noted, so Automatic shows the controls, unlike with the keyboard
  // above.
  settings.NextOnScreenControls();  // Automatic
  EXPECT_TRUE(input.OnScreenControlsShown());
}

TEST_F(Settings, VolumesStepInWholePercentWithinZeroToOne) {
  GameSettings& settings = Start();
  settings.ChangeMusicVolume(0.1f);
  EXPECT_EQ(settings.musicVolume, 1.0f);
  // Ten steps reach 0 and the other two must be held there. The exact comparison relies on
  // rounding to whole percent, since taking 0.1f away repeatedly would leave a small remainder.
  // Three steps up then give 0.3, not 0.1, so the steps beyond the limit aren't remembered.
  for (int i = 0; i < 12; ++i) settings.ChangeMusicVolume(-0.1f);
  EXPECT_EQ(settings.musicVolume, 0.0f);
  for (int i = 0; i < 3; ++i) settings.ChangeMusicVolume(0.1f);
  EXPECT_FLOAT_EQ(settings.musicVolume, 0.3f);
  EXPECT_EQ(std::lround(settings.musicVolume * 100.0f), 30);
}

// The store is filled before Start because the values are read on creation. Well-formed values
// must load without a warning.
TEST_F(Settings, StoredValuesAreAppliedWhenCreated) {
  Prefs().SetFloat("MusicVolume", 0.2f);
  Prefs().SetFloat("EffectsVolume", 0.7f);
  Prefs().SetString("OnScreenControls", "Never");
  const GameSettings& settings = Start();
  EXPECT_FLOAT_EQ(settings.musicVolume, 0.2f);
  EXPECT_FLOAT_EQ(groups.Volume(AudioGroup::Music), 0.2f);
  EXPECT_FLOAT_EQ(groups.Volume(AudioGroup::Effects), 0.7f);
  EXPECT_EQ(input.GetOnScreenControlsMode(), OnScreenControlsMode::Never);
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(Settings, DamagedValuesFallBackToTheDefaultsWithAWarningAndVolumesAreClamped) {
  struct Case {
    const char* name;
    void (*store)(engine::PreferenceStore&);
    float music;
    OnScreenControlsMode mode;
    int warnings;
  };
  // A value of the wrong type or an unknown mode gives the default and one warning. A number out
  // of range is clamped silently: 4 becomes 1 and -2 becomes 0.
  const Case kCases[] = {
      {"a volume stored as text", [](engine::PreferenceStore& p) { p.SetString("MusicVolume", "loud"); }, 1.0f,
       OnScreenControlsMode::Automatic, 1},
      {"a volume stored as an int", [](engine::PreferenceStore& p) { p.SetInt("MusicVolume", 1); }, 1.0f,
       OnScreenControlsMode::Automatic, 1},
      {"a volume above 1", [](engine::PreferenceStore& p) { p.SetFloat("MusicVolume", 4.0f); }, 1.0f,
       OnScreenControlsMode::Automatic, 0},
      {"a volume below 0", [](engine::PreferenceStore& p) { p.SetFloat("MusicVolume", -2.0f); }, 0.0f,
       OnScreenControlsMode::Automatic, 0},
      {"an unknown mode", [](engine::PreferenceStore& p) { p.SetString("OnScreenControls", "Sometimes"); }, 1.0f,
       OnScreenControlsMode::Automatic, 1},
      {"a mode stored as an int", [](engine::PreferenceStore& p) { p.SetInt("OnScreenControls", 2); }, 1.0f,
       OnScreenControlsMode::Automatic, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Prefs().DeleteAll();
    // Set to a mode no case expects, so finding Automatic afterwards proves that the settings
    // wrote it.
    input.SetOnScreenControlsMode(OnScreenControlsMode::Always);
    // The warning count runs on across the cases, so each is judged by the difference.
    const int before = Warnings();
    c.store(Prefs());
    engine::SceneObject& object = runtime.CreateObject("Settings");
    GameSettings& settings = object.AddComponent<GameSettings>();
    EXPECT_EQ(settings.musicVolume, c.music);
    EXPECT_EQ(groups.Volume(AudioGroup::Music), c.music);
    EXPECT_EQ(input.GetOnScreenControlsMode(), c.mode);
    EXPECT_EQ(Warnings() - before, c.warnings);
    // Removes the settings and runs a step before the next case; an earlier instance would stay in
    // charge.
    runtime.Destroy(object);
    runtime.Step();
  }
}

TEST_F(Settings, TheAuthoredValuesAreTheDefaultsForWhatTheStoreLacks) {
  Prefs().SetFloat("EffectsVolume", 0.4f);
  // Built outside the runtime so that its fields can be set before AddComponent applies them, much
  // as authored content would arrive.
  auto authored = std::make_unique<GameSettings>();
  authored->musicVolume = 0.5f;
  authored->effectsVolume = 0.8f;
  authored->onScreenControls = OnScreenControlsMode::Always;
  GameSettings& settings =
      static_cast<GameSettings&>(runtime.CreateObject("Settings").AddComponent(std::move(authored)));
  EXPECT_EQ(groups.Volume(AudioGroup::Music), 0.5f);
  EXPECT_FLOAT_EQ(groups.Volume(AudioGroup::Effects), 0.4f);
  EXPECT_EQ(input.GetOnScreenControlsMode(), OnScreenControlsMode::Always);
  // The effects volume was authored as 0.8 and loaded as 0.4. Reload can return to 0.8 only if the
  // authored value is kept apart from the field that loading overwrites.
  Prefs().DeleteAll();
  settings.Reload();
  EXPECT_EQ(settings.effectsVolume, 0.8f) << "the authored default, once the stored value is gone";
}

// Both changes were also stored, so the wipe comes first; reloading before it would bring them
// back. The systems have to follow, not just the fields.
TEST_F(Settings, ReloadAfterTheStoreIsWipedReturnsToTheDefaults) {
  GameSettings& settings = Start();
  settings.ChangeMusicVolume(-0.5f);
  settings.NextOnScreenControls();
  Prefs().DeleteAll();
  settings.Reload();
  EXPECT_EQ(settings.musicVolume, 1.0f);
  EXPECT_EQ(groups.Volume(AudioGroup::Music), 1.0f);
  EXPECT_EQ(input.GetOnScreenControlsMode(), OnScreenControlsMode::Automatic);
}

TEST_F(Settings, ASecondOneLeavesTheFirstInCharge) {
  GameSettings& first = Start();
  engine::SceneObject& later = runtime.CreateObject("Settings");
  later.AddComponent<GameSettings>();
  // The step gives the later object time to act, and the shared instance must still be the first
  // one.
  runtime.Step();
  EXPECT_EQ(GameSettings::instance.Get(), &first);
}

}  // namespace
}  // namespace game
