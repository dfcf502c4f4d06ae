// The animation types as content authors them: a knight whose controller, clips and Animator come
// from files, swinging an attack whose events call its attack-box methods.

#include "engine/animation/animation_types.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/content/content_library.h"
#include "engine/content/registry.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/runtime.h"
#include "engine/math/euler.h"
#include "support/temp_dir.h"

namespace {

using engine::animation::Animator;
using testing::ElementsAre;
using testing::IsEmpty;

/// Stands in for the fighter whose attack clip switches its hit box on and off.
class AttackProbe : public engine::Component {
 public:
  // The tests set this by hand. In this class only DisableAttackBox clears it, so a false value
  // proves that the clip's event arrived.
  bool attacking = false;
  // Calls are kept in the order they arrive, with their arguments written out, so one comparison
  // checks order, number and values.
  std::vector<std::string> calls;

  void EnableAttackBox() { calls.push_back("EnableAttackBox"); }
  void DisableAttackBox() {
    calls.push_back("DisableAttackBox");
    attacking = false;
  }
  void Shout(std::string text) { calls.push_back("Shout " + text); }
  void Count(int count) { calls.push_back("Count " + std::to_string(count)); }
  // std::to_string writes a float with six decimals, so 12.5 is recorded as "Hit 12.500000".
  // Expected values have to be built the same way.
  void Hit(float damage) { calls.push_back("Hit " + std::to_string(damage)); }
};

// The probe sits on the same object as the Animator, where the clip's events look for their
// methods. The children give the track path "Body/Arm" something to move.
constexpr const char* kKnight = R"({
  "objects": [
    { "name": "Knight",
      "components": [ { "type": "AttackProbe" },
                      { "type": "Animator", "controller": "data/animations/knight.json", "speed": 1 } ],
      "children": [ { "name": "Body", "children": [ { "name": "Arm" } ] } ] }
  ]
})";

// The exit time counts plays of the clip, not seconds: 1 means one full play, so the 0.5 s attack
// returns to Idle after half a second.
constexpr const char* kController = R"({
  "type": "AnimatorController",
  "parameters": [ { "name": "Speed", "type": "Float" }, { "name": "AttackL", "type": "Trigger" } ],
  "states": [ { "name": "Idle", "clip": "data/animations/knight_idle.json" },
              { "name": "Attack", "clip": "data/animations/knight_attack.json" } ],
  "defaultState": "Idle",
  "transitions": [
    { "from": "Idle", "to": "Attack", "conditions": [ { "parameter": "AttackL", "mode": "Set" } ] },
    { "from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 1 } ]
})";

constexpr const char* kIdle = R"({ "type": "AnimationClip", "length": 1, "loop": true })";

// The arm peaks at 0.25 s, between the two events at 0.2 s and 0.4 s. A look at that moment finds
// the arm fully raised with only the first event called.
constexpr const char* kAttack = R"({
  "type": "AnimationClip", "length": 0.5,
  "events": [ { "time": 0.2, "method": "EnableAttackBox" }, { "time": 0.4, "method": "DisableAttackBox" } ],
  "tracks": [ { "path": "Body/Arm",
                "rotation": [ { "time": 0, "value": [0, 0, 0] }, { "time": 0.25, "value": [60, 0, 0] },
                              { "time": 0.5, "value": [0, 0, 0] } ] } ]
})";

class AnimationTypes : public testing::Test {
 protected:
  // Files are written here but not loaded, so a test can overwrite any of them before it calls
  // Boot or LoadAll. The probe's type and methods must be registered by then too, as the scene and
  // the clips refer to them by name.
  AnimationTypes() {
    engine::animation::RegisterAnimationTypes(registry);
    registry.AddComponent<AttackProbe>("AttackProbe")
        .Method("EnableAttackBox", &AttackProbe::EnableAttackBox)
        .Method("DisableAttackBox", &AttackProbe::DisableAttackBox)
        .Method("Shout", &AttackProbe::Shout)
        .Method("Count", &AttackProbe::Count)
        .Method("Hit", &AttackProbe::Hit);
    log.AddSink(capture);
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "data" / "animations");
    arena_test::WriteText(dir / "build.json", R"({ "scenes": ["Knight"] })");
    arena_test::WriteText(dir / "scenes" / "Knight.json", kKnight);
    arena_test::WriteText(dir / "data" / "animations" / "knight.json", kController);
    arena_test::WriteText(dir / "data" / "animations" / "knight_idle.json", kIdle);
    arena_test::WriteText(dir / "data" / "animations" / "knight_attack.json", kAttack);
  }

  /// Loads the content and boots the scene; false after reporting what went wrong.
  bool Boot() {
    std::vector<engine::content::ContentError> errors = library.LoadAll();
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_THAT(errors, IsEmpty()) << errors.front().ToString();
    // The scene is booted only from content that loaded without errors. Tests wrap the call in
    // ASSERT_TRUE because the objects they look up next exist only after a boot.
    return errors.empty() && runtime.Boot();
  }

  engine::content::Registry registry;
  arena_test::TempDir dir{"arena-animation-content"};
  // Members are built in the order they are declared: the library needs the folder and the
  // registry above it, and the runtime below needs the library, clock, platform and log.
  // Reordering them would hand over objects not yet built.
  engine::content::ContentLibrary library{dir.Path(), registry};
  // Each frame lasts a sixtieth of a second, so the frame counts in the tests convert exactly to
  // clip times: 15 frames are 0.25 s.
  engine::FixedStepClock clock{1.0 / 60.0};
  engine::TestPlatform platform;
  engine::CaptureLogSink capture;
  engine::Log log;
  engine::Runtime runtime{{clock, platform, log, &library}};
};

TEST_F(AnimationTypes, HelloAnAuthoredAttackCallsItsEventsInOrder) {
  ASSERT_TRUE(Boot());
  engine::SceneObject* knight = runtime.Find("Knight");
  ASSERT_NE(knight, nullptr);
  auto* animator = knight->GetComponent<Animator>();
  auto* fighter = knight->GetComponent<AttackProbe>();
  engine::SceneObject* arm = runtime.Find("Arm");
  ASSERT_TRUE(animator && fighter && arm);
  // The path authored in the scene has been resolved to the very asset the library hands out for
  // it.
  EXPECT_EQ(animator->controller,
            library.GetAsset<engine::animation::AnimatorController>("data/animations/knight.json"));
  runtime.Run(10);
  EXPECT_TRUE(animator->IsInState("Idle"));

  // The attack button: the trigger, and the fighter attacking until the clip says otherwise.
  animator->SetTrigger("AttackL");
  fighter->attacking = true;
  // One frame is enough to take the transition. The clip starts from zero on it, so the frames run
  // next count the attack's own time.
  runtime.Run(1);
  EXPECT_TRUE(animator->IsInState("Attack"));
  runtime.Run(15);  // a quarter second in: the arm is raised and the box is on
  EXPECT_THAT(fighter->calls, ElementsAre("EnableAttackBox"));
  // The tolerance is tight on purpose. The arm turns 60 degrees in 0.25 s, which is 4 degrees a
  // frame, so being a single frame early or late would fail.
  EXPECT_NEAR(engine::math::EulerDegrees(arm->localRotation).x, 60.0f, 0.01f);
  EXPECT_TRUE(fighter->attacking);
  // These frames take the clip from 0.25 s to its end at 0.5 s, passing the event at 0.4 s and
  // reaching the exit time, so the state is Idle again.
  runtime.Run(15);
  EXPECT_THAT(fighter->calls, ElementsAre("EnableAttackBox", "DisableAttackBox"));
  EXPECT_FALSE(fighter->attacking);
  EXPECT_TRUE(animator->IsInState("Idle"));
  EXPECT_EQ(capture.CountLevel(engine::LogLevel::Error), 0);

  // The game probe's view of it.
  const engine::content::ComponentType* type = registry.FindComponent("Animator");
  // The hook that reports live state may be unset for a type, so it is checked before it is
  // called.
  ASSERT_TRUE(type && type->liveState);
  nlohmann::json live;
  type->liveState(*animator, live);
  EXPECT_EQ(live["state"], "Idle");
  // Nothing reset the trigger by hand: taking the transition to Attack used it up.
  EXPECT_EQ(live["parameters"]["AttackL"], false);
  EXPECT_EQ(live["parameters"]["Speed"], 0);
}

TEST_F(AnimationTypes, AuthoredArgumentsReachTheirMethods) {
  // The default state's clip is replaced before Boot, so its events play without any trigger.
  // Forty frames are about 0.67 s, past the last event at 0.5 s but short of the clip's end, so
  // each fires once.
  arena_test::WriteText(dir / "data" / "animations" / "knight_idle.json", R"({
    "type": "AnimationClip", "length": 1,
    "events": [ { "time": 0.1, "method": "Shout", "argument": "charge" },
                { "time": 0.2, "method": "Count", "argument": 3 },
                { "time": 0.3, "method": "Hit", "argument": 12.5 },
                { "time": 0.4, "method": "Hit", "argument": 7 },
                { "time": 0.5, "method": "EnableAttackBox", "argument": null } ]
  })");
  ASSERT_TRUE(Boot());
  runtime.Run(40);
  // The whole number 7 reaches the float method as 7.0, and a null argument calls a method that
  // takes none.
  EXPECT_THAT(runtime.Find("Knight")->GetComponent<AttackProbe>()->calls,
              ElementsAre("Shout charge", "Count 3", "Hit " + std::to_string(12.5f), "Hit " + std::to_string(7.0f),
                          "EnableAttackBox"));
  EXPECT_EQ(capture.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(AnimationTypes, TriggersAreSetAndResetByName) {
  // As a button action or another clip's event would: the Animator registers both as methods.
  ASSERT_TRUE(Boot());
  engine::SceneObject* knight = runtime.Find("Knight");
  auto* animator = knight->GetComponent<Animator>();
  EXPECT_TRUE(knight->SendMessage("SetTrigger", std::string("AttackL")));
  // No frame runs between setting and reading. A frame would let the transition from Idle use the
  // trigger up.
  EXPECT_TRUE(animator->GetTrigger("AttackL"));
  EXPECT_TRUE(knight->SendMessage("ResetTrigger", std::string("AttackL")));
  EXPECT_FALSE(animator->GetTrigger("AttackL"));
}

TEST_F(AnimationTypes, AnAnimatorNamingAMissingControllerIsAContentError) {
  std::string scene = kKnight;
  // Eleven is the length of "knight.json", whose only appearance in the scene is the Animator's
  // controller path.
  scene.replace(scene.find("knight.json"), 11, "rogue.json");
  arena_test::WriteText(dir / "scenes" / "Knight.json", scene);
  // LoadAll is called directly because Boot would report the expected error as a failure.
  std::vector<engine::content::ContentError> errors = library.LoadAll();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].jsonPath, "/objects/0/components/1/controller");
  EXPECT_THAT(errors[0].message, testing::HasSubstr("data/animations/rogue.json"));
}

// The game's own fighters: the controllers and clips in assets/data/animations, driven by the
// parameter and trigger names the player and the enemies use.
TEST_F(AnimationTypes, TheGamesFightersRunAttackAndDie) {
  // The fixture's own knight files stay beside the copied ones and are loaded with them, so they
  // have to remain valid even though this scene does not use them.
  std::filesystem::copy(std::filesystem::path(ARENA_SOURCE_DIR) / "assets" / "data" / "animations",
                        dir / "data" / "animations",
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  // The file keeps the name Knight.json because build.json lists that scene.
  arena_test::WriteText(dir / "scenes" / "Knight.json", R"({
    "objects": [
      { "name": "Player",
        "components": [ { "type": "AttackProbe" },
                        { "type": "Animator", "controller": "data/animations/player.json" } ],
        "children": [ { "name": "Body", "children": [ { "name": "RightArm" }, { "name": "LeftArm" } ] } ] },
      { "name": "Enemy",
        "components": [ { "type": "AttackProbe" },
                        { "type": "Animator", "controller": "data/animations/enemy.json" } ],
        "children": [ { "name": "Body", "children": [ { "name": "RightArm" }, { "name": "LeftArm" } ] } ] }
    ]
  })");
  ASSERT_TRUE(Boot());
  struct Fighter {
    const char* name;
    const char* attack;  // the attack trigger
    const char* moving;  // the state played at speed 1
  };
  // Both fighters live in one running scene, so the frames run for the Player pass for the Enemy
  // too. The Enemy's call list must still be empty when its turn comes, or the exact comparison
  // below would fail.
  for (const Fighter& f : {Fighter{"Player", "AttackL", "Run"}, Fighter{"Enemy", "Attack", "Walk"}}) {
    SCOPED_TRACE(f.name);
    engine::SceneObject* object = runtime.Find(f.name);
    ASSERT_NE(object, nullptr);
    auto* animator = object->GetComponent<Animator>();
    auto* fighter = object->GetComponent<AttackProbe>();
    animator->SetFloat("Speed", 1.0f);
    runtime.Run(2);
    EXPECT_TRUE(animator->IsInState(f.moving));
    animator->SetTrigger(f.attack);
    runtime.Run(1);
    EXPECT_TRUE(animator->IsInState("Attack"));
    // One second is enough for either attack to finish. The exact list also shows that each event
    // fired once and that the attack did not start again.
    runtime.Run(60);
    EXPECT_THAT(fighter->calls, ElementsAre("EnableAttackBox", "DisableAttackBox"));
    EXPECT_FALSE(animator->IsInState("Attack"));
    animator->SetTrigger("Dead");
    runtime.Run(1);
    EXPECT_TRUE(animator->IsInState("Death"));
    // Two more seconds give a stray transition time to leave Death, and the unchanged call list
    // shows that dying switches no attack box on or off.
    runtime.Run(120);
    EXPECT_TRUE(animator->IsInState("Death")) << "the dead stay down";
    EXPECT_THAT(fighter->calls, ElementsAre("EnableAttackBox", "DisableAttackBox"));
  }
  // Warnings count here as well as errors, so the shipped animations must play without a complaint
  // of either kind.
  EXPECT_EQ(capture.CountLevel(engine::LogLevel::Error) + capture.CountLevel(engine::LogLevel::Warning), 0);
}

}  // namespace
