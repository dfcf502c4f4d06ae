/*
 * Checks how FireBaseInitializer registers itself as the single instance and what happens to it
 * when the scene changes. The shared SingletonRule suite runs the common cases, and one test here
 * covers an initializer that sits below a parent object.
 */
#include "game/services/fire_base_initializer.h"

#include <gtest/gtest.h>

#include "game/support/game_world.h"
#include "singleton_rule.h"

namespace game {
namespace {

using testing::GameWorld;
using testing::SingletonRule;

INSTANTIATE_TEST_SUITE_P(FireBaseInitializer, SingletonRule,
                         ::testing::Values(testing::MakeSingletonKind("FireBaseInitializer",
                                                                      FireBaseInitializer::Instance,
                                                                      testing::Duplicate::StaysIdle, true)),
                         testing::SingletonKindName);

TEST(FireBaseInitializer, UnderAParentItRegistersButStaysWithTheParentsScene) {
  GameWorld world;
  engine::Ref<FireBaseInitializer> initializer;
  // Set before Boot so that the initializer is created as part of the start-up scene.
  world.startupExtra = [&](engine::Runtime& runtime, engine::Scene& scene) {
    engine::SceneObject& child = runtime.CreateObject("Firebase", &scene);
    child.SetParent(&runtime.CreateObject("Services", &scene));
    initializer = &child.AddComponent<FireBaseInitializer>();
  };
  world.scenes.Add("Next", [](engine::Runtime&, engine::Scene&) {});
  world.Boot();
  ASSERT_TRUE(initializer);
  EXPECT_EQ(FireBaseInitializer::Instance, initializer) << "registered at creation";
  EXPECT_FALSE(initializer->_firebaseInitialized);

  world.runtime.LoadScene("Next");
  world.Frames(2);
  // The reference empties once its object is destroyed, so this shows that the initializer went
  // away with its parent's scene.
  EXPECT_FALSE(initializer);
  EXPECT_EQ(world.capture.CountLevel(engine::LogLevel::Warning), 0) << "it never asks to keep a child object";
}

}  // namespace
}  // namespace game
