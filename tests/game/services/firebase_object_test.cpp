/*
 * Checks the singleton rules of FirebaseObject and that its level events change nothing the player
 * or the save could notice. Observe gathers the state into one comparable value, taken before the
 * events and again after each. A last test removes the game manager and expects the same events to
 * throw.
 */
#include "game/services/firebase_object.h"

#include <gtest/gtest.h>

#include <string>

#include "game/support/game_world.h"
#include "singleton_rule.h"
#include "support/temp_dir.h"

namespace game {
namespace {

using testing::GameWorld;
using testing::SingletonRule;

INSTANTIATE_TEST_SUITE_P(FirebaseObject, SingletonRule,
                         ::testing::Values(testing::MakeSingletonKind("FirebaseObject", FirebaseObject::instance,
                                                                      testing::Duplicate::RemovesItsObject, true)),
                         testing::SingletonKindName);

/// What a level event could touch: the game state, the save file and the log.
struct Observed {
  SaveData progress;
  bool isPause = false;
  bool isDead = false;
  bool levelComplete = false;
  int levelID = 0;
  float timeScale = 0.0f;
  std::string saveFile;
  std::size_t logLines = 0;
  // The defaulted comparison covers each member, so a field added here is compared too, provided
  // Observe fills it.
  bool operator==(const Observed&) const = default;
};

Observed Observe(const GameWorld& world) {
  const GameManager& manager = world.Manager();
  // The values are matched to the fields by position, so their order must follow the declaration
  // of Observed.
  return {SaveLoad::instance->Snapshot(),
          manager.isPause,
          manager.isDead,
          manager.levelComplete,
          manager.levelID,
          world.runtime.GetTime().timeScale,
          arena_test::ReadText(world.SavePath()),
          world.capture.lines.size()};
}

class FirebaseObjectEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    world.startupExtra = [](engine::Runtime& runtime, engine::Scene& scene) {
      runtime.CreateObject("FirebaseObject", &scene).AddComponent<FirebaseObject>();
    };
    world.Boot();
    world.Frames(1);
    ASSERT_TRUE(FirebaseObject::instance);
  }

  GameWorld world;
};

TEST_F(FirebaseObjectEvents, LevelEventsLeaveGameStateSaveFileAndLogAlone) {
  GameManager& manager = world.Manager();
  // Values unlike a fresh game's, so that an event resetting the progress would show up.
  manager.coinCount = 350;
  manager.levelID = 1;
  manager.isPause = false;
  manager.levelComplete = true;
  // Saving before the snapshot puts the file on disk and the save's own log line into the
  // baseline.
  SaveLoad::instance->Save();
  const Observed before = Observe(world);
  ASSERT_FALSE(before.saveFile.empty());

  // By name, as the level flow and authored events reach them.
  for (const char* event : {"LevelStarted", "LevelComplete", "GameOver"}) {
    EXPECT_TRUE(FirebaseObject::instance->Object().SendMessage(event)) << event;
    // Running a frame lets an effect that is put off until later show before the comparison.
    world.Frames(1);
    EXPECT_EQ(Observe(world), before) << event;
  }
}

TEST_F(FirebaseObjectEvents, LevelEventsNeedTheGameManager) {
  world.runtime.Destroy(world.Manager().Object());
  // The manager is gone only after this frame; the assertion below makes sure of it before the
  // events are called.
  world.Frames(1);
  ASSERT_FALSE(GameManager::instance);
  for (void (FirebaseObject::*event)() :
       {&FirebaseObject::LevelStarted, &FirebaseObject::LevelComplete, &FirebaseObject::GameOver})
    EXPECT_THROW((FirebaseObject::instance.Get()->*event)(), engine::MissingReferenceError);
}

}  // namespace
}  // namespace game
