// The Animator's frame: clip events called on the object's components at their clip times, in time
// order, once per pass (across loop wraps and long frames), and keyframe tracks posing children.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "animation_world.h"
#include "engine/animation/animator.h"
#include "engine/math/euler.h"
// Counts the program's allocations (this is the one file of the suite that includes it).
#include "support/allocation_counter.h"

namespace {

using namespace animation_test;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

constexpr float kFrame = 1.0f / 60.0f;

class AnimatorPlayback : public AnimationWorld {
 protected:
  /// An Animator on "Hero" with one state playing `clip`.
  Animator& Play(std::shared_ptr<const AnimationClip> clip) {
    return Animate(ControllerBuilder().State("Only", std::move(clip)).Build());
  }
};

TEST_F(AnimatorPlayback, EventsFireAtTheirClipTimesInTimeOrderWithTheirArguments) {
  // Listed out of order: they fire by time.
  Animator& animator = Play(Clip(1.0f, false,
                                 {Event(0.3f, "SetCount", 3), Event(0.1f, "Say", std::string("swing")),
                                  Event(0.05f, "Ping"), Event(0.2f, "TakeDamage", 2.5f)}));
  Steps(5);  // 0.083 s
  EXPECT_THAT(Take(), ElementsAre("Hero.Created", "Hero.Enabled", "Hero.FirstFrame", "Hero.Ping"));
  Steps(1);  // 0.1 s
  EXPECT_THAT(Take(), ElementsAre("Hero.Say swing"));
  Steps(60);
  EXPECT_THAT(Take(), ElementsAre("Hero.TakeDamage 2.5", "Hero.SetCount 3"));
  EXPECT_FLOAT_EQ(ProbeOf(animator).health, 97.5f);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(AnimatorPlayback, AnEventAtTheStartFiresWhenTheStateStarts) {
  Play(Clip(1.0f, false, {Event(0.0f, "Ping"), Event(1.0f, "Say", std::string("end"))}));
  Steps(1);
  EXPECT_THAT(Only(Take(), "Hero.P"), ElementsAre("Hero.Ping"));
  Steps(58);  // 0.983 s
  EXPECT_THAT(Take(), IsEmpty());
  Steps(1);  // 1 s
  EXPECT_THAT(Take(), ElementsAre("Hero.Say end"));
  Steps(120);
  EXPECT_THAT(Take(), IsEmpty()) << "a clip that does not loop plays its events once";
}

TEST_F(AnimatorPlayback, ALoopingClipFiresEachEventOncePerPass) {
  Play(Clip(0.25f, true, {Event(0.2f, "Say", std::string("b")), Event(0.0f, "Say", std::string("a"))}));
  Steps(55);  // 0.917 s: passes start at 0, 0.25, 0.5 and 0.75
  EXPECT_THAT(Only(Take(), "Hero.Say"), ElementsAre("Hero.Say a", "Hero.Say b", "Hero.Say a", "Hero.Say b",
                                                    "Hero.Say a", "Hero.Say b", "Hero.Say a"));
}

TEST_F(AnimatorPlayback, ALongFrameFiresEveryEventOfEveryPassItCovers) {
  Play(Clip(0.1f, true, {Event(0.07f, "Say", std::string("b")), Event(0.02f, "Say", std::string("a"))}));
  clock.SetStep(0.3);
  Steps(1);  // 0.3 s in one frame: a at 0.02, 0.12, 0.22; b at 0.07, 0.17, 0.27
  std::vector<std::string> expected;
  for (int pass = 0; pass < 3; ++pass) {
    expected.push_back("Hero.Say a");
    expected.push_back("Hero.Say b");
  }
  EXPECT_THAT(Only(Take(), "Hero.Say"), ElementsAreArray(expected));
  Steps(1);  // 0.3 to 0.6 s: three more of each, none twice
  EXPECT_EQ(Only(Take(), "Hero.Say").size(), 6u);
}

// However short the clip or fast the state, a frame plays a bounded number of passes: it returns,
// fires each event at most once per pass it plays, and logs one error for the time it drops.
TEST_F(AnimatorPlayback, AFramePlaysABoundedNumberOfPassesHoweverShortTheClipOrFastTheState) {
  struct Case {
    const char* what;
    float length;
    float stateSpeed;
    float animatorSpeed;
  };
  // clang-format off
  const Case cases[] = {
      {"a clip of 1e-7 s",           1e-7f, 1.0f,  1.0f},
      {"a state speed of 1e30",      0.25f, 1e30f, 1.0f},
      {"both speeds at 1e30",        0.25f, 1e30f, 1e30f},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int errors = Errors();
    auto clip = Clip(c.length, true, {Event(0.0f, "Say", std::string("a"))});
    Animator& animator = Animate(ControllerBuilder().State("Only", clip, c.stateSpeed).Build(), "Spinner");
    animator.speed = c.animatorSpeed;
    for (int frame = 0; frame < 5; ++frame) {
      Steps(1);
      const std::size_t fired = Only(Take(), "Spinner.Say").size();
      EXPECT_GE(fired, 1u);
      EXPECT_LE(fired, static_cast<std::size_t>(Animator::kMaxPassesPerFrame) + 1);
    }
    EXPECT_EQ(Errors(), errors + 1);
    EXPECT_TRUE(capture.Contains("passes a frame at most"));
    runtime.Destroy(animator.Object());
    Steps(1);
    Take();
  }
}

TEST_F(AnimatorPlayback, EventsGoToEveryComponentWithTheMethod) {
  Animator& animator = Play(Clip(0.5f, false, {Event(0.1f, "Ping")}));
  AddProbe(animator.Object(), "Second").journalFrames = false;
  Steps(10);
  const engine_test::Journal pings = Take();
  EXPECT_THAT(Only(pings, "Hero.Ping"), ElementsAre("Hero.Ping"));
  EXPECT_THAT(Only(pings, "Second.Ping"), ElementsAre("Second.Ping"));
}

TEST_F(AnimatorPlayback, AnEventWithoutAReceiverLogsOneErrorAndTheOthersStillFire) {
  Play(Clip(0.5f, false, {Event(0.1f, "EnableAttackBox"), Event(0.2f, "Ping")}, "data/animations/swing.json"));
  Steps(30);
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(capture.Contains("EnableAttackBox"));
  EXPECT_TRUE(capture.Contains("data/animations/swing.json"));
  EXPECT_TRUE(capture.Contains("'Hero'"));
  EXPECT_THAT(Only(Take(), "Hero.Ping"), ElementsAre("Hero.Ping"));
}

TEST_F(AnimatorPlayback, AThrowingReceiverIsLoggedAndTheFrameGoesOn) {
  // ReadTarget goes through an empty reference and throws; the next event of the same frame fires.
  Play(Clip(0.5f, false, {Event(0.1f, "ReadTarget"), Event(0.1f, "Ping")}));
  Steps(10);
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(capture.Contains("ReadTarget"));
  EXPECT_THAT(Only(Take(), "Hero.Ping"), ElementsAre("Hero.Ping"));
}

TEST_F(AnimatorPlayback, WithoutFireEventsNothingIsCalled) {
  Animator& animator = Play(Clip(0.5f, true, {Event(0.1f, "Ping")}));
  animator.fireEvents = false;
  Steps(60);
  EXPECT_THAT(Only(Take(), "Hero.Ping"), IsEmpty());
}

TEST_F(AnimatorPlayback, AnEventThatDeactivatesTheObjectEndsTheFrameThere) {
  Animator& animator = Play(Clip(0.5f, false, {Event(0.1f, "Signal"), Event(0.1f, "Ping")}));
  ProbeOf(animator).on["Signal"] = [](engine_test::Probe& self) { self.Object().SetActive(false); };
  Steps(10);
  EXPECT_THAT(Only(Take(), "Hero.Ping"), IsEmpty());
}

TEST_F(AnimatorPlayback, TheNewStatesEventsStartAfterATransition) {
  auto controller = ControllerBuilder()
                        .Trigger("AttackL")
                        .State("Idle", Clip(1.0f, true, {Event(0.5f, "Say", std::string("idle"))}))
                        .State("Attack", Clip(0.5f, false,
                                              {Event(0.0f, "Say", std::string("wind-up")),
                                               Event(0.2f, "Say", std::string("EnableAttackBox")),
                                               Event(0.4f, "Say", std::string("DisableAttackBox"))}))
                        .Go("Idle", "Attack")
                        .When("AttackL", AnimatorConditionMode::Set)
                        .Go("Attack", "Idle")
                        .ExitTime(1.0f)
                        .Build();
  Animator& animator = Animate(controller);
  Steps(12);
  animator.SetTrigger("AttackL");
  Steps(1);
  ASSERT_TRUE(animator.IsInState("Attack"));
  StepsUntil(animator, "Idle", 60);
  Steps(20);
  EXPECT_THAT(Only(Take(), "Hero.Say"),
              ElementsAre("Hero.Say wind-up", "Hero.Say EnableAttackBox", "Hero.Say DisableAttackBox"));
  Steps(20);  // idle's own event, half a second into the state
  EXPECT_THAT(Only(Take(), "Hero.Say"), ElementsAre("Hero.Say idle"));
}

/// The track of `path`: positions and rotations (Euler degrees) at the given times.
AnimationTrack Track(std::string path, std::vector<engine::animation::VectorKey> position,
                     std::vector<engine::animation::VectorKey> rotation) {
  AnimationTrack track;
  track.path = std::move(path);
  track.position = std::move(position);
  track.rotation = std::move(rotation);
  return track;
}

engine::animation::VectorKey Key(float time, glm::vec3 value) {
  engine::animation::VectorKey key;
  key.time = time;
  key.value = value;
  return key;
}

void ExpectRotation(const glm::quat& actual, const glm::vec3& degrees) {
  // q and -q are the same rotation.
  EXPECT_NEAR(std::abs(glm::dot(actual, engine::math::FromEulerDegrees(degrees))), 1.0f, 1e-5f)
      << "expected Euler " << degrees.x << ", " << degrees.y << ", " << degrees.z;
}

class AnimatorTracks : public AnimatorPlayback {
 protected:
  /// "Hero" with Body/Arm below it, an Animator playing `clip` and the arm at rest elsewhere.
  Animator& Rig(std::shared_ptr<AnimationClip> clip) {
    engine::SceneObject& hero = runtime.CreateObject("Hero");
    body = &runtime.CreateObject("Body");
    body->SetParent(&hero, false);
    arm = &runtime.CreateObject("Arm");
    arm->SetParent(body, false);
    arm->localPosition = {5.0f, 5.0f, 5.0f};
    AddProbe(hero, "Hero").journalFrames = false;
    auto& animator = hero.AddComponent<Animator>();
    animator.controller = ControllerBuilder().State("Only", std::move(clip)).Build();
    return animator;
  }

  engine::SceneObject* body = nullptr;
  engine::SceneObject* arm = nullptr;
};

TEST_F(AnimatorTracks, KeysAreInterpolatedOnTheChild) {
  auto clip = Clip(1.0f, false);
  clip->tracks.push_back(Track("Body/Arm", {Key(0.0f, {0, 0, 0}), Key(0.5f, {0, 2, 0}), Key(1.0f, {0, 2, 4})},
                               {Key(0.25f, {0, 0, 0}), Key(0.75f, {80, 0, 0})}));
  Animator& animator = Rig(clip);
  struct Sample {
    int frames;  // after this many frames of 1/60 s
    glm::vec3 position;
    glm::vec3 rotation;
  };
  // The arm's position rises over the first half second and moves forward over the second; its
  // rotation holds until 0.25 s, then swings to 80 degrees by 0.75 s and holds.
  const Sample samples[] = {
      {6, {0, 0.4f, 0}, {0, 0, 0}},   {15, {0, 1, 0}, {0, 0, 0}},  {30, {0, 2, 0}, {40, 0, 0}},
      {39, {0, 2, 1.2f}, {64, 0, 0}}, {45, {0, 2, 2}, {80, 0, 0}}, {60, {0, 2, 4}, {80, 0, 0}},
      {120, {0, 2, 4}, {80, 0, 0}},
  };
  int ran = 0;
  for (const Sample& sample : samples) {
    SCOPED_TRACE(testing::Message() << "after " << sample.frames << " frames");
    Steps(sample.frames - ran);
    ran = sample.frames;
    engine_test::ExpectNear(arm->localPosition, sample.position);
    ExpectRotation(arm->localRotation, sample.rotation);
  }
  EXPECT_NEAR(animator.NormalizedTime(), 2.0f, 1e-4f);
  engine_test::ExpectNear(body->localPosition, {0, 0, 0});  // untouched: no track names it
  EXPECT_EQ(Errors(), 0);
}

TEST_F(AnimatorTracks, RotationsAreExactlyTheirInterpolatedEulerAngles) {
  // Keys that swing one axis, hold others (at 0, -0 and elsewhere), swing all three and cross zero.
  const std::vector<std::vector<engine::animation::VectorKey>> tracks = {
      {Key(0.0f, {-35, 0, 0}), Key(0.3f, {35, 0, 0}), Key(0.6f, {-35, 0, 0})},
      {Key(0.0f, {8, 0, 0}), Key(0.6f, {8, 0, 0})},
      {Key(0.0f, {-0.0f, 10, -0.0f}), Key(0.2f, {-0.0f, -10, -0.0f}), Key(0.6f, {-0.0f, 10, -0.0f})},
      {Key(0.1f, {0, 0, 0}), Key(0.3f, {-110, 45, 30}), Key(0.45f, {50, -90, 0}), Key(0.5f, {50, -90, 0})},
  };
  for (bool loop : {true, false}) {
    for (const auto& keys : tracks) {
      SCOPED_TRACE(testing::Message() << (loop ? "looping" : "once") << ", first key " << keys.front().value.x << ", "
                                      << keys.front().value.y << ", " << keys.front().value.z);
      auto clip = Clip(0.6f, loop);
      clip->tracks.push_back(Track("Body/Arm", {}, keys));
      Animator& animator = Rig(clip);
      const double length = 0.6f;  // as the state counts it
      double time = 0.0;
      for (int frame = 0; frame < 90; ++frame) {
        runtime.Step();
        time += static_cast<double>(runtime.GetTime().deltaTime);
        const double local = loop ? std::fmod(time, length) : std::min(time, length);
        const glm::quat expected =
            engine::math::FromEulerDegrees(AnimationTrack::Sample(keys, static_cast<float>(local)));
        const glm::quat posed = arm->localRotation;
        ASSERT_EQ(std::memcmp(&posed, &expected, sizeof(glm::quat)), 0)
            << "frame " << frame << ": " << posed.w << " " << posed.x << " " << posed.y << " " << posed.z;
      }
      animator.Object().SetActive(false);
    }
  }
  EXPECT_EQ(Errors(), 0);
}

TEST_F(AnimatorTracks, ALoopingTrackStartsOverAtTheEndOfEachPass) {
  auto clip = Clip(0.5f, true);
  clip->tracks.push_back(Track("Body", {Key(0.0f, {0, 0, 0}), Key(0.5f, {3, 0, 0})}, {}));
  Rig(clip);
  Steps(15);  // half of the first pass
  engine_test::ExpectNear(body->localPosition, {1.5f, 0, 0});
  Steps(21);  // 0.1 s into the second
  engine_test::ExpectNear(body->localPosition, {0.6f, 0, 0});
}

TEST_F(AnimatorTracks, APathThatNamesNoChildIsReportedOnce) {
  auto clip = Clip(1.0f, true, {}, "data/animations/fall.json");
  clip->tracks.push_back(Track("Body/Leg", {Key(0.0f, {1, 1, 1})}, {}));
  clip->tracks.push_back(Track("Body", {Key(0.0f, {0, 7, 0})}, {}));
  Rig(clip);
  Steps(30);
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(capture.Contains("'Body/Leg'"));
  EXPECT_TRUE(capture.Contains("data/animations/fall.json"));
  engine_test::ExpectNear(body->localPosition, {0, 7, 0});
}

TEST_F(AnimatorTracks, ADestroyedChildIsSkipped) {
  auto clip = Clip(1.0f, true);
  clip->tracks.push_back(Track("Body/Arm", {Key(0.0f, {0, 0, 0}), Key(1.0f, {1, 0, 0})}, {}));
  clip->tracks.push_back(Track("Body", {Key(0.0f, {0, 0, 0}), Key(1.0f, {0, 1, 0})}, {}));
  Rig(clip);
  Steps(6);
  runtime.Destroy(*arm);
  Steps(6);
  engine_test::ExpectNear(body->localPosition, {0, 0.2f, 0});
  EXPECT_EQ(Errors(), 0);
}

/// Plays a fighter's parameters as the game does every frame: a damped speed by name that turns
/// round every second, an attack by id every half second.
class Fighter : public engine::Component {
 public:
  Animator* animator = nullptr;
  engine::animation::AnimatorParameterId attack;
  int frames = 0;

 protected:
  void OnTick() override {
    const float target = (frames / 60) % 2 == 0 ? 1.0f : 0.0f;
    animator->SetFloat("Speed", target, 0.1f, GetTime().deltaTime);
    if (frames % 30 == 29) animator->SetTrigger(attack);
    ++frames;
  }
};

TEST_F(AnimatorTracks, SettledFramesDoNotAllocate) {
#ifndef ARENA_COUNT_ALLOCATIONS
  GTEST_SKIP() << "sanitizer builds keep their own allocator";
#else
  auto walk = Clip(0.8f, true, {Event(0.4f, "Bump")});
  walk->tracks.push_back(Track("Body", {Key(0.0f, {0, 0, 0}), Key(0.8f, {0, 0, 1})}, {}));
  walk->tracks.push_back(Track("Body/Arm", {}, {Key(0.0f, {0, 0, 0}), Key(0.4f, {45, 0, 0}), Key(0.8f, {0, 0, 0})}));
  auto controller = ControllerBuilder()
                        .Float("Speed")
                        .Trigger("Attack")
                        .State("Idle", Clip(1.0f, true, {Event(0.5f, "BumpTheCounterOfThisProbe")}))
                        .State("Walk", walk)
                        .State("Attack", Clip(0.4f, false, {Event(0.1f, "Bump"), Event(0.3f, "Bump")}))
                        .Go("AnyState", "Attack")
                        .When("Attack", AnimatorConditionMode::Set)
                        .Go("Idle", "Walk")
                        .When("Speed", AnimatorConditionMode::Greater, 0.5f)
                        .Go("Walk", "Idle")
                        .When("Speed", AnimatorConditionMode::Less, 0.5f)
                        .Go("Attack", "Idle")
                        .ExitTime(1.0f)
                        .Build();
  std::vector<Animator*> animators;
  for (int i = 0; i < 100; ++i) {
    Animator& animator = Rig(Clip(1.0f, true));
    animator.controller = controller;
    auto& fighter = animator.Object().AddComponent<Fighter>();
    fighter.animator = &animator;
    fighter.attack = animator.FindParameter("Attack");
    fighter.frames = i;  // not all in step
    animators.push_back(&animator);
  }
  Steps(120);
  const int bumpsBefore = ProbeOf(*animators[0]).bumps;
  int attacks = 0;
  int walks = 0;
  const long before = arena_test::AllocationCount();
  for (int frame = 0; frame < 240; ++frame) {
    runtime.Step();
    attacks += animators[0]->IsInState("Attack") ? 1 : 0;
    walks += animators[0]->IsInState("Walk") ? 1 : 0;
  }
  EXPECT_EQ(arena_test::AllocationCount() - before, 0);
  // The frames did the work: events fired, and the fighter walked and attacked.
  EXPECT_GT(ProbeOf(*animators[0]).bumps, bumpsBefore);
  EXPECT_GT(attacks, 0);
  EXPECT_GT(walks, 0);
  EXPECT_EQ(Errors() + Warnings(), 0);
#endif
}

}  // namespace
