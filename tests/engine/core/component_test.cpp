#include "engine/core/component.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_world.h"

namespace engine_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Component = World;

/// The frames in which `entry` was journalled, while `runtime` runs `frames` frames.
std::vector<std::int64_t> FramesOf(Journal& journal, const std::string& entry, int frames, engine::Runtime& runtime) {
  std::vector<std::int64_t> seen;
  for (int i = 0; i < frames; ++i) {
    runtime.Step();
    for (const std::string& e : journal)
      if (e == entry) seen.push_back(runtime.GetTime().frameCount);
    journal.clear();
  }
  return seen;
}

TEST_F(Component, HelloInvoke) {
  // A turret that fires half a second after it starts, and can be told to hold fire.
  Probe& turret = Spawn("turret");
  turret.journalFrames = false;
  turret.on["FirstFrame"] = [](Probe& self) { self.Invoke("Ping", 0.5f); };
  Steps(30);  // frame 1 and 29 more: 29/60 s after the Invoke
  EXPECT_TRUE(turret.IsInvoking("Ping"));
  EXPECT_THAT(Only(Take(), "turret.Ping"), IsEmpty());
  runtime.Step();
  EXPECT_THAT(Only(Take(), "turret.Ping"), ElementsAre("turret.Ping"));
  EXPECT_FALSE(turret.IsInvoking("Ping"));
}

TEST_F(Component, InvokeFiresOnceAfterTheDelayInGameTime) {
  struct Case {
    float delay;
    float timeScale;
    std::vector<std::int64_t> frames;  // frames with the call, within 90
  };
  const Case cases[] = {
      {0.5f, 1.0f, {30}}, {0.5f, 2.0f, {15}}, {0.5f, 0.0f, {}},  // game time stands still
      {0.0f, 1.0f, {1}},                                         // never in the frame it was asked for
      {-1.0f, 1.0f, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("delay {} at time scale {}", c.delay, c.timeScale));
    engine::Runtime local({clock, platform, log, &scenes});
    local.SetTimeScale(c.timeScale);
    Probe& probe = AddProbe(local.CreateObject("Caller"), "caller");
    probe.journalFrames = false;
    probe.Invoke("Ping", c.delay);
    EXPECT_EQ(FramesOf(journal, "caller.Ping", 90, local), c.frames);
  }
}

TEST_F(Component, InvokeRepeatingFiresEveryPeriod) {
  Probe& probe = Spawn("p");
  probe.journalFrames = false;
  probe.InvokeRepeating("Ping", 0.1f, 0.25f);
  EXPECT_THAT(FramesOf(journal, "p.Ping", 60, runtime), ElementsAre(6, 21, 36, 51));
  EXPECT_TRUE(probe.IsInvoking("Ping"));
  probe.CancelInvoke("Ping");
  EXPECT_FALSE(probe.IsInvoking("Ping"));
  EXPECT_THAT(FramesOf(journal, "p.Ping", 60, runtime), IsEmpty());
}

TEST_F(Component, ARepeatingCallKeepsToItsScheduleWhenThePeriodIsNotAWholeNumberOfFrames) {
  Probe& probe = Spawn("p");
  probe.journalFrames = false;
  // Due at 0.105 + 0.11 k seconds; at 60 frames a second, it runs at the first frame at or after each,
  // never counting its period from the late frame it last ran at.
  probe.InvokeRepeating("Ping", 0.105f, 0.11f);
  EXPECT_THAT(FramesOf(journal, "p.Ping", 120, runtime),
              ElementsAre(7, 13, 20, 27, 33, 40, 46, 53, 60, 66, 73, 79, 86, 93, 99, 106, 112, 119));
}

TEST_F(Component, CancelInvokeByNameOrAll) {
  Probe& probe = Spawn("p");
  Probe& other = Spawn("other");
  probe.journalFrames = other.journalFrames = false;
  probe.Invoke("Ping", 0.1f);
  probe.Invoke("Ping", 0.2f);
  probe.InvokeRepeating("Signal", 0.1f, 0.1f);
  other.Invoke("Ping", 0.1f);
  EXPECT_FALSE(probe.IsInvoking("Toggle"));

  probe.CancelInvoke("Ping");  // both pending Pings, nothing else
  EXPECT_FALSE(probe.IsInvoking("Ping"));
  EXPECT_TRUE(probe.IsInvoking("Signal"));
  EXPECT_TRUE(other.IsInvoking("Ping"));
  probe.CancelInvoke();
  EXPECT_FALSE(probe.IsInvoking("Signal"));
  Take();
  Steps(30);
  Journal calls = Take();
  EXPECT_THAT(Only(calls, "p.Ping"), IsEmpty());
  EXPECT_THAT(Only(calls, "p.Signal"), IsEmpty());
  EXPECT_THAT(Only(calls, "other.Ping"), ElementsAre("other.Ping"));
  EXPECT_EQ(Errors(), 0);
}

TEST_F(Component, InvokeIsNotDeliveredAfterDestruction) {
  Probe& probe = Spawn("p");
  probe.journalFrames = false;
  probe.InvokeRepeating("Ping", 0.1f, 0.1f);
  Probe& other = Spawn("other");
  other.journalFrames = false;
  other.Invoke("Ping", 0.5f);
  Steps(6);
  EXPECT_THAT(Only(Take(), "p.Ping"), ElementsAre("p.Ping"));
  runtime.Destroy(probe.Object());
  runtime.Destroy(other);
  Steps(60);
  EXPECT_THAT(Only(Take(), "p.Ping"), IsEmpty());
  EXPECT_THAT(Only(journal, "other.Ping"), IsEmpty());
  EXPECT_EQ(Errors(), 0);
}

TEST_F(Component, InvokeOfAnUnknownMethodLogsAnError) {
  Probe& probe = Spawn("p");
  probe.Invoke("Launch", 0.0f);
  runtime.Step();
  EXPECT_EQ(capture.Count("Trying to call method Probe.Launch, which does not exist"), 1);
  EXPECT_EQ(Errors(), 1);
  EXPECT_EQ(probe.ticks, 1);
}

TEST_F(Component, InvokedMethodMayInvokeAgain) {
  // Each call asks for the next one and a crowd of others: the list of deferred calls grows while
  // it is walked.
  Probe& probe = Spawn("p");
  probe.journalFrames = false;
  int signals = 0;
  probe.on["Signal"] = [&signals](Probe& self) {
    if (++signals == 5) return;
    self.Invoke("Signal", 0.0f);
    for (int i = 0; i < 20; ++i) self.Invoke("Bump", 0.0f);
  };
  probe.Invoke("Signal", 0.0f);
  Take();
  EXPECT_THAT(FramesOf(journal, "p.Signal", 10, runtime), ElementsAre(1, 2, 3, 4, 5));
  EXPECT_EQ(probe.bumps, 4 * 20);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(Component, DisabledComponentStopsTickingUntilEnabled) {
  Probe& probe = Spawn("p");
  runtime.Step();
  Take();
  probe.SetEnabled(false);
  probe.SetEnabled(false);  // no second disabled hook
  EXPECT_FALSE(probe.IsActiveAndEnabled());
  Steps(2);
  probe.SetEnabled(true);
  runtime.Step();
  EXPECT_THAT(Take(), ElementsAre("p.Disabled", "p.Enabled", "p.PhysicsStep", "p.Tick", "p.LateTick"));
}

TEST_F(Component, DisabledAtCreationStartsWhenFirstEnabled) {
  engine::SceneObject& object = runtime.CreateObject("Object");
  auto probe = std::make_unique<Probe>(journal, "p");
  probe->SetEnabled(false);  // before it is attached: just the flag
  Probe& added = static_cast<Probe&>(object.AddComponent(std::move(probe)));
  Steps(2);
  EXPECT_THAT(Take(), ElementsAre("p.Created"));
  added.SetEnabled(true);
  EXPECT_THAT(Take(), ElementsAre("p.Enabled"));
  runtime.Step();
  EXPECT_THAT(Take(), ElementsAre("p.FirstFrame", "p.PhysicsStep", "p.Tick", "p.LateTick"));
}

TEST_F(Component, DestroyedComponentGoesAtTheEndOfTheFrameAndLeavesItsObject) {
  engine::SceneObject& object = runtime.CreateObject("Holder");
  Probe& doomed = AddProbe(object, "doomed");
  Probe& kept = AddProbe(object, "kept");
  kept.journalFrames = false;
  engine::Ref<Probe> doomedRef(doomed);
  runtime.Step();
  Take();

  runtime.Destroy(doomed);
  runtime.Destroy(doomed);  // once is enough
  EXPECT_TRUE(doomedRef);
  runtime.Step();
  // It stops ticking at once; the hooks come at the end of the frame.
  EXPECT_THAT(Take(), ElementsAre("doomed.Disabled", "doomed.Destroyed"));
  EXPECT_FALSE(doomedRef);
  EXPECT_EQ(object.Components().size(), 1u);
  EXPECT_EQ(object.GetComponent<Probe>(), &kept);
  runtime.Step();
  EXPECT_EQ(kept.ticks, 3);
}

}  // namespace
}  // namespace engine_test
