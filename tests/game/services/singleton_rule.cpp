/*
 * Tests what a hook does when a second one appears, when another scene is loaded and when the
 * registered one is destroyed, for each SingletonKind the suite is instantiated with. Every test
 * builds fresh worlds, adds hooks through kind.add and compares kind.instance() by address. Hooks
 * are held in engine::Ref, which reads as empty once its target is destroyed, so a test can still
 * ask about a removed one. Registration, scene changes and removal wait for frames, so the number
 * of frames before a check matters.
 */
#include "singleton_rule.h"

#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "game/flow/plugin_manager.h"
#include "game/support/game_world.h"

namespace game::testing {
namespace {

/// Whether `component` is still among its object's components.
bool Carries(const engine::SceneObject& object, const engine::Component* component) {
  // The pointer is only compared and never followed.
  for (const auto& c : object.Components())
    if (c.get() == component) return true;
  return false;
}

int WarningsAndErrors(const GameWorld& world) {
  return world.capture.CountLevel(engine::LogLevel::Warning) + world.capture.CountLevel(engine::LogLevel::Error);
}

}  // namespace

// The tests are run by each hook's own file with its rule (INSTANTIATE_TEST_SUITE_P there).

TEST_P(SingletonRule, SecondOneInTheSameOrALaterSceneFollowsTheRule) {
  const SingletonKind& kind = GetParam();
  // In the same scene both hooks have their first frame together. In a later scene the first one
  // is already registered when the second arrives.
  for (bool laterScene : {false, true}) {
    SCOPED_TRACE(laterScene ? "second one in a later scene" : "second one in the same scene");
    GameWorld world;
    engine::Ref<engine::Component> first;
    engine::Ref<engine::SceneObject> secondObject;
    engine::Ref<engine::Component> second;
    engine::Ref<engine::Component> sibling;
    // The first one's object is kept across loads by a plugin manager, whatever the hook's own rule.
    world.startupExtra = [&](engine::Runtime& runtime, engine::Scene& scene) {
      engine::SceneObject& object = runtime.CreateObject("First", &scene);
      // Without it, a hook that does not survive loads by itself would go with the start-up scene,
      // and the second one would register as if it were the first.
      object.AddComponent<PluginManager>();
      first = &kind.add(object);
    };
    auto addSecond = [&](engine::Runtime& runtime, engine::Scene& scene) {
      engine::SceneObject& object = runtime.CreateObject("Second", &scene);
      second = &kind.add(object);
      // Tells the removal of the whole object apart from the removal of the hook alone.
      sibling = &object.AddComponent<engine::AudioSource>();
      secondObject = &object;
    };
    if (laterScene) {
      world.scenes.Add("Later", addSecond);
      world.Boot();
      world.Frames(1);
      world.runtime.LoadScene("Later");
      world.Frames(1);  // the later scene swaps in at the end of this frame
    } else {
      // The copy is taken before the function is replaced and is captured by value. Calling
      // world.startupExtra from inside the new function would call itself without end. The first
      // hook is added before the second, so it is the one expected to register.
      auto startup = world.startupExtra;
      world.startupExtra = [&, startup](engine::Runtime& runtime, engine::Scene& scene) {
        startup(runtime, scene);
        addSecond(runtime, scene);
      };
      world.Boot();
    }
    ASSERT_TRUE(secondObject);
    bool presentDuringTheFrame = false;
    // Runs during the next frame, before removals are carried out. The flag starts as false, so a
    // callback that never ran fails the test as well.
    world.runtime.Post([&] { presentDuringTheFrame = static_cast<bool>(secondObject); });
    world.Frames(1);  // the second one's first frame: every rule has acted by its end

    ASSERT_TRUE(first);
    EXPECT_EQ(kind.instance(), first.Get()) << "the first one stays registered";
    EXPECT_TRUE(presentDuringTheFrame) << "nothing is removed before the end of the frame";
    switch (kind.duplicate) {
      case Duplicate::RemovesItsObject: EXPECT_FALSE(secondObject); break;
      case Duplicate::RemovesOnlyItself:
        ASSERT_TRUE(secondObject);
        EXPECT_FALSE(second);
        EXPECT_FALSE(Carries(*secondObject, second.Get()));
        EXPECT_TRUE(sibling) << "the object's other components stay";
        break;
      case Duplicate::StaysIdle:
        ASSERT_TRUE(secondObject);
        EXPECT_TRUE(second);
        EXPECT_TRUE(sibling);
        if (laterScene) {
          EXPECT_EQ(&secondObject->GetScene(), &world.runtime.ActiveScene()) << "an idle one is not kept across loads";
        }
        break;
    }
    // Further frames must change nothing: the idle or removed hook does not take over later.
    world.Frames(2);
    EXPECT_EQ(kind.instance(), first.Get());
    EXPECT_EQ(WarningsAndErrors(world), 0);
  }
}

TEST_P(SingletonRule, KeepsItsObjectAcrossSceneLoadsOnlyByItsOwnRule) {
  const SingletonKind& kind = GetParam();
  GameWorld world;
  engine::Ref<engine::Component> hook;
  world.startupExtra = [&](engine::Runtime& runtime, engine::Scene& scene) {
    // No plugin manager is added here, so only the hook's own rule can keep the object.
    hook = &kind.add(runtime.CreateObject("Hook", &scene));
  };
  // The next scene is empty, so a registered instance after the load can only be the old hook.
  world.scenes.Add("Next", [](engine::Runtime&, engine::Scene&) {});
  world.Boot();
  world.Frames(1);
  ASSERT_TRUE(hook);
  EXPECT_EQ(kind.instance(), hook.Get());

  world.runtime.LoadScene("Next");
  world.Frames(2);
  ASSERT_EQ(world.runtime.ActiveScene().Name(), "Next");
  EXPECT_EQ(static_cast<bool>(hook), kind.survivesLoads);
  EXPECT_EQ(kind.instance(), kind.survivesLoads ? hook.Get() : nullptr) << "a destroyed hook reads as no instance";
  EXPECT_EQ(WarningsAndErrors(world), 0);
}

TEST_P(SingletonRule, TheNextOneRegistersOnceTheRegisteredOneIsGone) {
  const SingletonKind& kind = GetParam();
  GameWorld world;
  engine::Ref<engine::Component> first;
  world.startupExtra = [&](engine::Runtime& runtime, engine::Scene& scene) {
    first = &kind.add(runtime.CreateObject("First", &scene));
  };
  world.Boot();
  world.Frames(1);
  ASSERT_TRUE(first);
  world.runtime.Destroy(first->Object());
  world.Frames(1);
  ASSERT_FALSE(first);

  // Added to a running world, the new hook still needs a first frame of its own before it is
  // registered.
  engine::Component& next = kind.add(world.runtime.CreateObject("Next"));
  world.Frames(1);
  EXPECT_EQ(kind.instance(), &next);
}

}  // namespace game::testing
