/*
 * Drives the engine's runtime frame by frame under a test-controlled clock and checks which
 * component hooks run, in what order, and what the runtime does when hooks throw, destroy,
 * reparent or quit. The tests share one pattern: create objects carrying probes, advance with Step
 * or Steps, then compare the journal the probes wrote to. Take hands over the journal and empties
 * it, so a call whose result is dropped discards setup entries before the part under test. A frame
 * lasts 1/60 s unless a test changes the clock's step, and with 0.02 s physics steps that decides
 * which frames contain a PhysicsStep entry. The last two tests count heap allocations instead of
 * journal entries.
 */
#include "engine/core/runtime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "test_world.h"

// Counts every allocation of the test program so a test can show that a frame in steady state
// allocates nothing (not in sanitizer builds: ARENA_COUNT_ALLOCATIONS is then undefined).
#include "support/allocation_counter.h"

namespace engine_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using Runtime = World;

// Gives the position of the first match, or -1 when the entry is absent, so one helper serves both
// the presence checks and the comparisons of which entry came first.
std::ptrdiff_t IndexOf(const Journal& journal, std::string_view entry) {
  auto it = std::find(journal.begin(), journal.end(), entry);
  return it == journal.end() ? -1 : it - journal.begin();
}

/// Counts what the runtime hands to frame services.
struct CountingService : engine::FrameService {
  int physicsSteps = 0;
  int ticks = 0;
  // Starts below zero so that a Tick that was never delivered cannot pass for the 0 seconds handed
  // over while time is stopped.
  float lastTickSeconds = -1.0f;
  void PhysicsStep(float) override { ++physicsSteps; }
  void Tick(float seconds) override {
    ++ticks;
    lastTickSeconds = seconds;
  }
};

// Loops without end, waiting before each note, so nothing is noted in the frame that starts it.
// The text is taken by value because the coroutine outlives the call that made it; the probe is
// held by reference and must outlive the routine.
engine::Routine NoteEveryFrame(Probe& probe, std::string what) {
  for (;;) {
    co_await engine::NextFrame{};
    probe.Note(what);
  }
}

TEST_F(Runtime, HelloFrameLoop) {
  // A one-scene game: the build list's first scene is built by Boot, then frames run.
  scenes.Add("Arena", [this](engine::Runtime& r, engine::Scene& s) { AddProbe(r.CreateObject("Hero", &s), "hero"); });
  ASSERT_TRUE(runtime.Boot());
  EXPECT_THAT(Take(), ElementsAre("hero.Created", "hero.Enabled"));

  runtime.Step();  // 1/60 s: less than one 0.02 s physics step
  EXPECT_THAT(Take(), ElementsAre("hero.FirstFrame", "hero.Tick", "hero.LateTick"));
  runtime.Step();
  // Two frames add up to 0.0333 s, which holds one 0.02 s physics step; the remaining 0.0133 s
  // carries over to later frames. FirstFrame does not come back.
  EXPECT_THAT(Take(), ElementsAre("hero.PhysicsStep", "hero.Tick", "hero.LateTick"));
  EXPECT_EQ(runtime.GetTime().frameCount, 2);
  EXPECT_EQ(Errors(), 0);
}

// Pins the order of stages within a frame: first-frame calls, physics, ticks, routines, deferred
// calls, posted callbacks, late ticks.
TEST_F(Runtime, FrameRunsItsStagesInOrder) {
  clock.SetStep(0.02);  // exactly one physics step per frame
  Probe& probe = Spawn("p");
  probe.on["FirstFrame"] = [](Probe& self) {
    self.StartRoutine(NoteEveryFrame(self, "Routine"));
    self.InvokeRepeating("Ping", 0.0f, 0.02f);
  };
  runtime.Step();
  // The routine and the repeating call were both set up during FirstFrame, yet neither shows here,
  // even though the call has a delay of 0. They first run in the next frame.
  EXPECT_THAT(Take(), ElementsAre("p.Created", "p.Enabled", "p.FirstFrame", "p.PhysicsStep", "p.Tick", "p.LateTick"));

  runtime.Post([this] { journal.push_back("posted"); });
  runtime.Step();
  EXPECT_THAT(Take(), ElementsAre("p.PhysicsStep", "p.Tick", "p.Routine", "p.Ping", "posted", "p.LateTick"));
}

// One adder per hook adds a component from inside that hook, and the test then checks in which
// frame the newcomer gets its first hooks. The 0.02 s clock puts one physics step in each frame,
// so a missing PhysicsStep entry means the component was held back and not that no step was due.
TEST_F(Runtime, ComponentAddedMidFrameStartsNextFrame) {
  clock.SetStep(0.02);
  const std::vector<std::string> hooks = {"FirstFrame", "PhysicsStep", "Tick", "LateTick"};
  for (const std::string& hook : hooks) {
    Probe& adder = Spawn("adder-" + hook);
    // Keeps the adders' own per-frame entries out of the journal.
    adder.journalFrames = false;
    adder.on[hook] = [this, hook](Probe& self) {
      self.on.erase(hook);
      AddProbe(self.Object(), "new-" + hook);
    };
  }
  runtime.Step();
  Journal first = Take();
  for (const std::string& hook : hooks) {
    SCOPED_TRACE("added during " + hook);
    // FirstFrame is the exception among the four: those calls run before the physics and tick
    // walks, so a component added there can still join the whole frame.
    if (hook == "FirstFrame") {
      // Components made by first-frame calls still start before the frame's ticks.
      EXPECT_THAT(Only(first, "new-" + hook + "."),
                  ElementsAre("new-FirstFrame.Created", "new-FirstFrame.Enabled", "new-FirstFrame.FirstFrame",
                              "new-FirstFrame.PhysicsStep", "new-FirstFrame.Tick", "new-FirstFrame.LateTick"));
      continue;
    }
    // Created and enabled at once, but no physics step, tick or late tick in the frame it was added.
    EXPECT_THAT(Only(first, "new-" + hook + "."), ElementsAre("new-" + hook + ".Created", "new-" + hook + ".Enabled"));
  }
  runtime.Step();
  Journal second = Take();
  // The component added during FirstFrame is left out because it had its first frame already in
  // the previous step.
  for (const std::string& hook : {std::string("PhysicsStep"), std::string("Tick"), std::string("LateTick")}) {
    SCOPED_TRACE("added during " + hook);
    std::string p = "new-" + hook + ".";
    // The held-back components begin with FirstFrame and then take part in the full frame, the
    // same sequence a component created between frames gets.
    EXPECT_THAT(Only(second, p), ElementsAre(p + "FirstFrame", p + "PhysicsStep", p + "Tick", p + "LateTick"));
  }
}

// Spawns in the order late, plain, early, so that an order following creation would give a
// different journal from one following execution order.
TEST_F(Runtime, LowerExecutionOrderStartsAndTicksFirst) {
  Spawn<LateProbe>("late");
  Spawn("plain");
  Spawn<EarlyProbe>("early");
  Take();
  runtime.Step();
  // No PhysicsStep entries here: the first frame's 1/60 s is shorter than a physics step.
  EXPECT_THAT(Take(), ElementsAre("early.FirstFrame", "plain.FirstFrame", "late.FirstFrame", "early.Tick", "plain.Tick",
                                  "late.Tick", "early.LateTick", "plain.LateTick", "late.LateTick"));

  // A later arrival takes its place by order, ahead of components that started long ago.
  Spawn<EarlyProbe>("early2");
  Take();
  runtime.Step();
  // The prefix "e" selects early and early2 and drops plain and late. Between components of equal
  // order the earlier arrival goes first, and early2 gets its FirstFrame before the physics step
  // of the same frame.
  EXPECT_THAT(Only(Take(), "e"), ElementsAre("early2.FirstFrame", "early.PhysicsStep", "early2.PhysicsStep",
                                             "early.Tick", "early2.Tick", "early.LateTick", "early2.LateTick"));
}

// Destroy only queues the object: references stay valid through the tick and the late tick, and
// the subtree goes after the late ticks of that frame. The Refs to both objects and to the child's
// probe are there to watch that moment.
TEST_F(Runtime, DestroyedObjectGoesAtTheEndOfTheFrame) {
  engine::SceneObject& crate = runtime.CreateObject("Crate");
  AddProbe(crate, "crate").journalFrames = false;
  engine::SceneObject& lid = runtime.CreateObject("Lid");
  lid.SetParent(&crate);
  AddProbe(lid, "lid").journalFrames = false;
  engine::Ref<engine::SceneObject> crateRef(crate);
  engine::Ref<engine::SceneObject> lidRef(lid);
  engine::Ref<Probe> lidProbe(lid.GetComponent<Probe>());

  Probe& killer = Spawn("killer");
  killer.journalFrames = false;
  killer.on["Tick"] = [&](Probe& self) {
    // The probe has already counted the current tick when its handler runs, so 2 means the second
    // frame.
    if (self.ticks != 2) return;
    runtime.Destroy(crate);
    self.Note(crateRef ? "crate still there" : "crate gone");
  };
  killer.on["LateTick"] = [&](Probe& self) {
    if (self.lateTicks == 2) self.Note(lidProbe ? "lid still there" : "lid gone");
  };
  runtime.Step();
  Take();
  runtime.Step();
  // The whole subtree is disabled, parent before child, before the first Destroyed hook runs. A
  // Disabled hook can therefore still count on the objects around it.
  EXPECT_THAT(Take(), ElementsAre("killer.crate still there", "killer.lid still there", "crate.Disabled",
                                  "lid.Disabled", "crate.Destroyed", "lid.Destroyed"));
  EXPECT_FALSE(crateRef);
  EXPECT_FALSE(lidRef);
  EXPECT_FALSE(lidProbe);
  // The one object left is the killer's.
  EXPECT_EQ(runtime.ActiveScene().Objects().size(), 1u);

  runtime.Step();  // the killer goes on alone
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(killer.ticks, 3);
}

// The delay runs on scaled time: 0.5 s is 30 frames of 1/60 s at scale 1 and 15 frames at scale 2,
// where each frame advances 1/30 s. At scale 0 the delay does not elapse, and the limit of 120
// frames ends the loop.
TEST_F(Runtime, DelayedDestroyCountsGameTime) {
  struct Case {
    float timeScale;
    int expectedFrames;  // frames until the object is gone; -1: still there after 120
  };
  for (Case c : {Case{1.0f, 30}, Case{2.0f, 15}, Case{0.0f, -1}}) {
    SCOPED_TRACE(c.timeScale);
    runtime.SetTimeScale(c.timeScale);
    engine::Ref<engine::SceneObject> doomed(runtime.CreateObject("Doomed"));
    runtime.Destroy(*doomed, 0.5f);
    int frames = 0;
    while (doomed && frames < 120) {
      runtime.Step();
      ++frames;
    }
    // Folds "still there" into -1, so a single comparison covers both the frame count and the case
    // where the object must survive.
    EXPECT_EQ(doomed ? -1 : frames, c.expectedFrames);
    // The object that outlived scale 0 is destroyed without a delay; the step below carries that
    // out, so the next case does not inherit it.
    if (doomed) runtime.Destroy(*doomed);
    runtime.SetTimeScale(1.0f);
    runtime.Step();
  }
}

// Ghost is inactive itself, Child only through its parent, and Sleeper on both counts. Adding
// components to such objects runs no hook, not even Created.
TEST_F(Runtime, InactiveObjectGetsNoHooksUntilActivated) {
  engine::SceneObject& ghost = runtime.CreateObject("Ghost");
  ghost.SetActive(false);
  engine::SceneObject& child = runtime.CreateObject("Child");
  child.SetParent(&ghost);
  engine::SceneObject& sleeper = runtime.CreateObject("Sleeper");
  sleeper.SetParent(&ghost);
  sleeper.SetActive(false);
  AddProbe(ghost, "ghost");
  AddProbe(child, "child");
  AddProbe(sleeper, "sleeper");
  Steps(3);
  EXPECT_THAT(journal, IsEmpty());

  ghost.SetActive(true);  // the created hook runs on first activation
  // Sleeper is missing because its own switch is still off; activating the parent does not
  // override it. Parents come before children.
  EXPECT_THAT(Take(), ElementsAre("ghost.Created", "ghost.Enabled", "child.Created", "child.Enabled"));
  runtime.Step();
  // The inactive frames still advanced physics time. After three frames 0.05 s have passed, two
  // steps are spent and 0.01 s is left; the fourth frame raises that to 0.0267 s, enough for one
  // step.
  EXPECT_THAT(Take(), ElementsAre("ghost.FirstFrame", "child.FirstFrame", "ghost.PhysicsStep", "child.PhysicsStep",
                                  "ghost.Tick", "child.Tick", "ghost.LateTick", "child.LateTick"));
}

TEST_F(Runtime, ObjectDeactivatedByACreatedHookHoldsBackItsOtherComponents) {
  engine::SceneObject& chest = runtime.CreateObject("Chest");
  chest.SetActive(false);
  Probe& lid = AddProbe(chest, "lid");
  // Switches the object off in the middle of its activation, before the lid's own Enabled hook and
  // before the lock has had any hook.
  lid.on["Created"] = [](Probe& self) { self.Object().SetActive(false); };
  AddProbe(chest, "lock");
  chest.SetActive(true);
  EXPECT_THAT(Take(), ElementsAre("lid.Created"));
  chest.SetActive(true);
  // Activation resumes where each component stopped: the lid has been created and gets only
  // Enabled, while the lock goes through both hooks.
  EXPECT_THAT(Take(), ElementsAre("lid.Enabled", "lock.Created", "lock.Enabled"));
}

TEST_F(Runtime, DeactivationDisablesTheSubtreeUntilReactivated) {
  engine::SceneObject& tower = runtime.CreateObject("Tower");
  engine::SceneObject& flag = runtime.CreateObject("Flag");
  flag.SetParent(&tower);
  AddProbe(tower, "tower").journalFrames = false;
  Probe& flagProbe = AddProbe(flag, "flag");
  flagProbe.journalFrames = false;
  runtime.Step();
  Take();

  tower.SetActive(false);
  EXPECT_THAT(Take(), ElementsAre("tower.Disabled", "flag.Disabled"));
  EXPECT_FALSE(flagProbe.IsActiveAndEnabled());
  Steps(2);
  // The count stays at the one tick from before the deactivation; the two frames since then added
  // none.
  EXPECT_EQ(flagProbe.ticks, 1);

  tower.SetActive(true);  // enabled again, but neither created nor started a second time
  runtime.Step();
  // A probe journals FirstFrame even with journalFrames off, so its absence here does show that
  // neither probe was started again.
  EXPECT_THAT(Take(), ElementsAre("tower.Enabled", "flag.Enabled"));
  EXPECT_EQ(flagProbe.ticks, 2);
}

TEST_F(Runtime, AHooksChangesToOthersCountWhenTheWalkReachesThem) {
  // Three started probes tick in order a, b, c under one parent; during b's tick something happens
  // to a or c. What comes after b in the walk sees the change in this very pass; what came before it
  // sees it from the next pass on (here the late ticks).
  struct Case {
    const char* name;
    std::function<void(Probe& a, Probe& c)> act;
    // Entries are listed in journal order. A component that b's hook switches off after its own
    // tick keeps that tick but loses its late tick.
    std::vector<std::string> frame;  // the ticks and late ticks of that frame
  };
  const Case cases[] = {
      {"disables the next",
       [](Probe&, Probe& c) { c.SetEnabled(false); },
       {"a.Tick", "b.Tick", "a.LateTick", "b.LateTick"}},
      {"disables the previous",
       [](Probe& a, Probe&) { a.SetEnabled(false); },
       {"a.Tick", "b.Tick", "c.Tick", "b.LateTick", "c.LateTick"}},
      {"disables and enables the next",
       [](Probe&, Probe& c) {
         // The net state is unchanged, so c keeps its place in the walk and still ticks in this
         // pass.
         c.SetEnabled(false);
         c.SetEnabled(true);
       },
       {"a.Tick", "b.Tick", "c.Tick", "a.LateTick", "b.LateTick", "c.LateTick"}},
      {"switches off the next's object",
       [](Probe&, Probe& c) { c.Object().SetActive(false); },
       {"a.Tick", "b.Tick", "a.LateTick", "b.LateTick"}},
      {"moves the next under an inactive object",
       [](Probe&, Probe& c) {
         engine::SceneObject& off = c.GetRuntime().CreateObject("Off");
         off.SetActive(false);
         // Moving the object is enough to silence c: its own switch stays on, but it now sits
         // below an inactive parent. As it has left the squad, the cleanup below does not remove
         // it; it stays under the inactive object and adds no ticks to later cases.
         c.Object().SetParent(&off);
       },
       {"a.Tick", "b.Tick", "a.LateTick", "b.LateTick"}},
      {"destroys the next's object",
       [](Probe&, Probe& c) { c.GetRuntime().Destroy(c.Object()); },
       {"a.Tick", "b.Tick", "a.LateTick", "b.LateTick"}},
      {"destroys the parent of all three",
       [](Probe& a, Probe&) { a.GetRuntime().Destroy(*a.Object().Parent()); },
       {"a.Tick", "b.Tick"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    engine::SceneObject& squad = runtime.CreateObject("Squad");
    // Tells the cleanup whether the squad survived; a plain reference could not answer that once
    // the case has destroyed it.
    const engine::Ref<engine::SceneObject> squadLeft(squad);
    Probe* probes[3];
    for (int i = 0; i < 3; ++i) {
      const std::string label(1, static_cast<char>('a' + i));
      probes[i] = &AddProbe(runtime.CreateObject(label), label);
      probes[i]->Object().SetParent(&squad);
    }
    Probe& a = *probes[0];
    Probe& c = *probes[2];
    // Gets the FirstFrame calls out of the way, so that the frame under test has started probes
    // only.
    runtime.Step();
    Take();
    probes[1]->on["Tick"] = [&](Probe& self) {
      self.on.erase("Tick");
      test.act(a, c);
    };
    runtime.Step();
    Journal frame;
    // The suffix matches both Tick and LateTick, and drops the Disabled, Destroyed and PhysicsStep
    // entries that the cases also produce.
    for (const std::string& entry : Take())
      if (entry.ends_with("Tick")) frame.push_back(entry);
    EXPECT_EQ(frame, test.frame);
    if (squadLeft) runtime.Destroy(*squadLeft);  // unless the case destroyed it
    // The queued destruction takes effect at the end of this frame, so the next case starts
    // without the old squad.
    Steps(1);
    Take();
  }
}

/// Asks the frame walks to be told ahead of its hooks, and notes when it is.
class LookingAhead : public engine::Component {
 public:
  LookingAhead(Journal& journal, std::string name) : label(std::move(name)), journal_(&journal) {
    AskAheadOfFrames();
  }
  // Copying does not run the constructor body above, so a copy makes no AskAheadOfFrames call of
  // its own. The request has to travel with the copied base, which the test below checks through
  // its cloned component.
  LookingAhead(const LookingAhead&) = default;
  std::string label;

 protected:
  void OnTick() override { journal_->push_back(label + ".Tick"); }
  // Const, yet it writes to the journal: the pointer is a member, the journal it points to is not.
  void PrefetchForFrame() const override { journal_->push_back(label + ".Ahead"); }

 private:
  // Not owned; the journal must outlive the component and its copies, which share it.
  Journal* journal_;
};

// Checks the look-ahead of the tick walk without fixing its distance: which components are asked
// may vary, but an asked one is asked once and before its tick.
TEST_F(Runtime, AComponentThatAsksAheadIsAskedBeforeItsTickAndSoAreItsCopiesButNotOnceItIsGone) {
  // Instantiate needs a way to copy this component type. The downcast in the clone function holds
  // because the function is registered for exactly this type.
  scenes.types.Register(typeid(LookingAhead), "LookingAhead").clone = [](const engine::Component& c) {
    return std::unique_ptr<engine::Component>(std::make_unique<LookingAhead>(static_cast<const LookingAhead&>(c)));
  };
  std::vector<engine::SceneObject*> objects;
  for (int i = 0; i < 12; ++i) {
    objects.push_back(&runtime.CreateObject("Walker " + std::to_string(i)));
    objects.back()->AddComponent<LookingAhead>(journal, "w" + std::to_string(i));
  }
  engine::SceneObject& copy = runtime.Instantiate(*objects.back());
  // The clone carries the label "w11" of its source; a name of its own keeps the two apart in the
  // journal.
  copy.GetComponent<LookingAhead>()->label = "copy";
  // First frames; then the walks of the hooks it does not override (physics step, late tick) have
  // let it go, and only the tick's walk asks ahead.
  Steps(3);
  Take();

  // Each component asked ahead is asked once, before its own tick; the walk's last ones, the copy
  // among them, are asked (the first few come before the walk can look ahead).
  auto checkFrame = [](const Journal& frame, const std::vector<std::string>& labels) {
    // Counts the labels that were asked ahead, so the caller can demand a minimum. A label without
    // an Ahead entry is passed over, which also lets a destroyed walker stay in the list.
    int asked = 0;
    for (const std::string& label : labels) {
      const auto ahead = std::count(frame.begin(), frame.end(), label + ".Ahead");
      EXPECT_LE(ahead, 1) << label;
      if (ahead == 0) continue;
      ++asked;
      EXPECT_LT(IndexOf(frame, label + ".Ahead"), IndexOf(frame, label + ".Tick")) << label;
    }
    return asked;
  };
  std::vector<std::string> labels;
  for (int i = 0; i < 12; ++i) labels.push_back("w" + std::to_string(i));
  labels.push_back("copy");
  runtime.Step();
  Journal frame = Take();
  // With 13 components, more than half must be asked. That leaves room for the first few, which
  // the walk reaches before it can look ahead.
  EXPECT_GT(checkFrame(frame, labels), 6);
  EXPECT_NE(IndexOf(frame, "copy.Ahead"), -1);
  EXPECT_NE(IndexOf(frame, "w11.Ahead"), -1);

  runtime.Destroy(*objects[10]);
  runtime.Step();  // it goes at the frame's end
  Take();
  runtime.Step();
  frame = Take();
  // Once the walker is gone it must be neither ticked nor asked; an ask would call into a
  // destroyed component.
  EXPECT_EQ(IndexOf(frame, "w10.Ahead"), -1);
  EXPECT_EQ(IndexOf(frame, "w10.Tick"), -1);
  EXPECT_GT(checkFrame(frame, labels), 6);
  EXPECT_NE(IndexOf(frame, "copy.Ahead"), -1);
}

TEST_F(Runtime, AnObjectsActivityFollowsItsParentsAsTheyChange) {
  engine::SceneObject& root = runtime.CreateObject("Root");
  engine::SceneObject& middle = runtime.CreateObject("Middle");
  engine::SceneObject& leaf = runtime.CreateObject("Leaf");
  middle.SetParent(&root);
  leaf.SetParent(&middle);
  engine::SceneObject& other = runtime.CreateObject("Other");
  Probe& probe = AddProbe(leaf, "leaf");
  probe.journalFrames = false;
  // The steps build on each other and must run in this order: "root on" leaves the leaf inactive
  // only because the middle was switched off one step earlier.
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"root off", [&] { root.SetActive(false); }},
      {"middle off too", [&] { middle.SetActive(false); }},
      {"root on, middle still off", [&] { root.SetActive(true); }},
      {"middle on", [&] { middle.SetActive(true); }},
      {"other off", [&] { other.SetActive(false); }},
      {"leaf under other", [&] { leaf.SetParent(&other); }},
      {"leaf back under middle", [&] { leaf.SetParent(&middle); }},
  };
  // One entry per step above. Switching Other off changes nothing while the leaf is not below it,
  // hence true at the fifth entry; moving the leaf there gives false, and moving it back gives
  // true.
  const bool leafActive[] = {false, false, false, true, true, false, true};
  int ticks = 0;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(steps[i].first);
    steps[i].second();
    EXPECT_EQ(leaf.ActiveInHierarchy(), leafActive[i]);
    EXPECT_EQ(probe.IsActiveAndEnabled(), leafActive[i]);
    runtime.Step();
    // The expected total grows only in steps where the leaf is active, so a stray tick in an
    // inactive step shows up at once.
    ticks += leafActive[i] ? 1 : 0;
    EXPECT_EQ(probe.ticks, ticks);
  }
}

// Physics steps follow the scaled time that has passed: 60 frames are 1 s, or 50 steps of 0.02 s
// at scale 1, 100 at scale 2 and 25 at scale 0.5.
TEST_F(Runtime, PhysicsStepsFollowScaledTime) {
  struct Case {
    float timeScale;
    int physicsSteps;  // over 60 frames of 1/60 s, with 0.02 s steps
    double gameTime;
    float deltaTime;
  };
  const Case cases[] = {
      {1.0f, 50, 1.0, 1.0f / 60.0f}, {2.0f, 100, 2.0, 2.0f / 60.0f}, {0.5f, 25, 0.5, 0.5f / 60.0f},
      {0.0f, 0, 0.0, 0.0f},          {-1.0f, 0, 0.0, 0.0f},  // a negative scale stops time like 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeScale);
    // A runtime per case, so that frame time, leftover physics time and counters start from zero.
    engine::Runtime local({clock, platform, log, &scenes});
    CountingService service;
    local.AddFrameService(service);
    local.SetTimeScale(c.timeScale);
    Probe& probe = AddProbe(local.CreateObject("Body"), "body");
    probe.journalFrames = false;
    probe.on["PhysicsStep"] = [](Probe& self) {
      EXPECT_TRUE(self.GetTime().inPhysicsStep);
      // During a physics step deltaTime reads as the fixed step, so movement code can use the same
      // field in both hooks. By the time the frame is over it holds the frame's own delta again,
      // as checked below.
      EXPECT_FLOAT_EQ(self.GetTime().deltaTime, self.GetTime().fixedDeltaTime);
    };
    probe.on["Tick"] = [](Probe& self) { EXPECT_FALSE(self.GetTime().inPhysicsStep); };
    for (int i = 0; i < 60; ++i) local.Step();

    const engine::Time& time = local.GetTime();
    EXPECT_EQ(probe.physicsSteps, c.physicsSteps);
    EXPECT_EQ(service.physicsSteps, c.physicsSteps);
    EXPECT_EQ(service.ticks, 60);
    EXPECT_NEAR(time.time, c.gameTime, 1e-5);
    EXPECT_FLOAT_EQ(time.deltaTime, c.deltaTime);
    EXPECT_FLOAT_EQ(service.lastTickSeconds, c.deltaTime);
    // The unscaled clock ignores the time scale, so these two values are the same in each case,
    // stopped time included.
    EXPECT_FLOAT_EQ(time.unscaledDeltaTime, 1.0f / 60.0f);
    EXPECT_NEAR(time.unscaledTime, 1.0, 1e-5);
    // Matters for the -1 case: the stored scale itself must not be negative, beyond time merely
    // standing still.
    EXPECT_GE(time.timeScale, 0.0f);
  }
}

TEST_F(Runtime, LongFrameIsClampedToTheMaximumDeltaTime) {
  clock.SetStep(1.0);  // a hitch: one whole second
  CountingService service;
  runtime.AddFrameService(service);
  runtime.Step();
  const engine::Time& time = runtime.GetTime();
  // Game time takes in at most maximumDeltaTime per frame, and the rest of the long second is
  // dropped rather than caught up later. This bounds the physics steps a single frame can demand.
  // The unscaled delta still reports the full second.
  EXPECT_FLOAT_EQ(time.deltaTime, time.maximumDeltaTime);
  EXPECT_FLOAT_EQ(time.unscaledDeltaTime, 1.0f);
  EXPECT_EQ(service.physicsSteps, 16);  // floor((1/3) / 0.02)
  EXPECT_NEAR(time.time, time.maximumDeltaTime, 1e-6);
}

TEST_F(Runtime, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
  // One physics step in each of the three frames, so the PhysicsStep thrower fails as often as the
  // Tick and LateTick ones.
  clock.SetStep(0.02);
  const std::vector<std::string> hooks = {"Created", "Enabled", "FirstFrame", "PhysicsStep", "Tick", "LateTick"};
  std::vector<Probe*> throwers;
  for (const std::string& hook : hooks) {
    // Inactive while it is set up, so that its created and enabled hooks are still to come.
    engine::SceneObject& object = runtime.CreateObject("thrower-" + hook);
    object.SetActive(false);
    Probe& thrower = AddProbe(object, "thrower-" + hook);
    thrower.journalFrames = false;
    thrower.on[hook] = [](Probe& self) { self.ReadTarget(); };  // an empty Ref: MissingReferenceError
    object.SetActive(true);
    throwers.push_back(&thrower);
  }
  Probe& odd = Spawn("odd");
  // Throws something not derived from std::exception, which has no message to log and must still
  // be caught.
  odd.on["Tick"] = [](Probe&) { throw 42; };
  odd.journalFrames = false;
  Probe& bystander = Spawn("bystander");
  bystander.journalFrames = false;
  Steps(3);

  EXPECT_EQ(bystander.ticks, 3);
  for (std::size_t i = 0; i < hooks.size(); ++i) {
    SCOPED_TRACE(hooks[i]);
    // Once per frame for the per-frame hooks; the thrower keeps getting its other hooks.
    int expected = hooks[i] == "PhysicsStep" || hooks[i] == "Tick" || hooks[i] == "LateTick" ? 3 : 1;
    int lines = 0;
    // A matching line has to name the hook, the object and the cause, so an error logged for the
    // wrong thrower does not count.
    for (const auto& line : capture.lines)
      if (line.level == engine::LogLevel::Error &&
          line.text.find("in Probe.On" + hooks[i] + " on 'thrower-" + hooks[i] + "'") != std::string::npos &&
          line.text.find("has been destroyed or was never assigned") != std::string::npos)
        ++lines;
    EXPECT_EQ(lines, expected);
    // A failing hook does not disable its component: even the thrower in Created or Tick reaches
    // three ticks.
    EXPECT_EQ(throwers[i]->ticks, 3);
  }
  EXPECT_TRUE(capture.Contains("unknown exception\n  in Probe.OnTick"));
  // Created, Enabled and FirstFrame fail once each; PhysicsStep, Tick, LateTick and the thrown int
  // fail in each of three frames: 3 + 12 = 15.
  EXPECT_EQ(Errors(), 1 + 1 + 1 + 3 + 3 + 3 + 3);
}

TEST_F(Runtime, TriggerEntryReachesTheActiveEnabledComponentsOfTheObjectGuarded) {
  engine::SceneObject& volume = runtime.CreateObject("volume");
  Probe& first = AddProbe(volume, "first");
  Probe& off = AddProbe(volume, "off");
  AddProbe(volume, "last");
  off.SetEnabled(false);
  first.on["TriggerEntered"] = [](Probe& self) { self.ReadTarget(); };  // throws: logged, the others still hear
  Probe& body = Spawn("body");
  Steps(1);
  Take();

  runtime.SendTriggerEntered(volume, body);
  // The disabled component between the two is skipped, and the exception in the first does not
  // keep the last from hearing.
  EXPECT_THAT(Take(), ElementsAre("first.TriggerEntered body", "last.TriggerEntered body"));
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(capture.Contains("in Probe.OnTriggerEntered on 'volume'"));

  // A receiver that switches the volume off ends the delivery there.
  first.on["TriggerEntered"] = [&](Probe&) { volume.SetActive(false); };
  runtime.SendTriggerEntered(volume, body);
  // The component switched off earlier gets no second Disabled, and the last one is disabled
  // without having heard of the trigger.
  EXPECT_THAT(Take(), ElementsAre("first.TriggerEntered body", "first.Disabled", "last.Disabled"));
  // An inactive object receives nothing, so the first probe's handler does not run either.
  runtime.SendTriggerEntered(volume, body);
  EXPECT_THAT(Take(), IsEmpty());
}

// Sets up four objects tagged Enemy: one active, one inactive, one active but kept across scene
// loads, and one inactive only through its parent. Searches must skip the second and the fourth.
TEST_F(Runtime, FindLooksAtActiveObjectsInBothScenes) {
  engine::SceneObject& grunt = runtime.CreateObject("Enemy");
  grunt.tag = "Enemy";
  engine::SceneObject& sleeper = runtime.CreateObject("Enemy");
  sleeper.tag = "Enemy";
  sleeper.SetActive(false);
  AddProbe<EarlyProbe>(sleeper, "sleeper");
  engine::SceneObject& boss = runtime.CreateObject("Boss");
  boss.tag = "Enemy";
  runtime.DontDestroyOnLoad(boss);
  EarlyProbe& bossProbe = AddProbe<EarlyProbe>(boss, "boss");
  engine::SceneObject& cage = runtime.CreateObject("Cage");
  cage.SetActive(false);
  engine::SceneObject& caged = runtime.CreateObject("Caged");
  caged.tag = "Enemy";
  caged.SetParent(&cage);

  EXPECT_EQ(runtime.Find("Enemy"), &grunt);
  EXPECT_EQ(runtime.Find("Boss"), &boss);
  EXPECT_EQ(runtime.Find("Caged"), nullptr);
  EXPECT_EQ(runtime.Find("Nobody"), nullptr);
  EXPECT_EQ(runtime.FindWithTag("Enemy"), &grunt);
  // The boss lives outside the active scene and is listed after the objects found there.
  EXPECT_THAT(runtime.FindAllWithTag("Enemy"), ElementsAre(&grunt, &boss));
  EXPECT_EQ(runtime.FindComponent<EarlyProbe>(), &bossProbe);
  EXPECT_EQ(runtime.FindComponent<Unregistered>(), nullptr);

  grunt.SetActive(false);
  EXPECT_EQ(runtime.Find("Enemy"), nullptr);
  EXPECT_EQ(runtime.FindWithTag("Enemy"), &boss);
  sleeper.SetActive(true);
  // The same name now leads to the other object: the search follows the current activity, not the
  // state at creation.
  EXPECT_EQ(runtime.Find("Enemy"), &sleeper);
  EXPECT_EQ(runtime.FindComponent<EarlyProbe>(), sleeper.GetComponent<EarlyProbe>());
  runtime.Destroy(sleeper);  // queued objects are no longer found
  EXPECT_EQ(runtime.Find("Enemy"), nullptr);
  EXPECT_EQ(runtime.FindComponent<EarlyProbe>(), &bossProbe);
}

TEST_F(Runtime, QuitDeliversOnQuitOnceThenDestroysEverything) {
  Spawn("a");
  Spawn("off").SetEnabled(false);
  engine::SceneObject& asleep = runtime.CreateObject("Asleep");
  asleep.SetActive(false);
  AddProbe(asleep, "asleep");
  Probe& keeper = Spawn("keeper");
  runtime.DontDestroyOnLoad(keeper.Object());
  runtime.Step();
  Take();

  runtime.Quit();
  Journal quit = Take();
  EXPECT_THAT(Only(quit, "a."), ElementsAre("a.Quit", "a.Disabled", "a.Destroyed"));
  EXPECT_THAT(Only(quit, "keeper."), ElementsAre("keeper.Quit", "keeper.Disabled", "keeper.Destroyed"));
  // The disabled component gets neither Quit nor a second Disabled, but it was created and so must
  // still get Destroyed.
  EXPECT_THAT(Only(quit, "off."), ElementsAre("off.Destroyed"));
  EXPECT_THAT(Only(quit, "asleep."), IsEmpty());  // never created, so never destroyed either
  // The Quit hooks of both scenes come before the first destruction, so a Quit hook can still
  // reach the other objects.
  EXPECT_LT(IndexOf(quit, "keeper.Quit"), IndexOf(quit, "a.Destroyed"));
  EXPECT_TRUE(runtime.HasQuit());
  EXPECT_THAT(runtime.ActiveScene().Objects(), IsEmpty());
  EXPECT_THAT(runtime.PersistentScene().Objects(), IsEmpty());

  // Once the runtime has quit, a further Quit or Step has no effect: no hooks run and the frame
  // count stays at 1.
  runtime.Quit();
  runtime.Step();
  EXPECT_THAT(journal, IsEmpty());
  EXPECT_EQ(runtime.GetTime().frameCount, 1);
}

TEST_F(Runtime, QuitEndsEvenWhenDestroyedHooksKeepSpawning) {
  // Every destroyed object leaves a successor that does the same: the teardown must still end.
  std::function<void(Probe&)> respawn = [this, &respawn](Probe& self) {
    Probe& next = AddProbe(self.GetRuntime().CreateObject("Phoenix"), "phoenix");
    // The handler hands itself on to each successor. It captures itself by reference, so it must
    // stay in scope until Quit has returned.
    next.on["Destroyed"] = respawn;
  };
  Spawn("phoenix").on["Destroyed"] = respawn;
  runtime.Step();
  runtime.Quit();
  EXPECT_TRUE(runtime.HasQuit());
  EXPECT_THAT(runtime.ActiveScene().Objects(), IsEmpty());
  // Giving up on the chain is reported once, not once per leftover object.
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(capture.Contains("kept creating objects"));
  // Shows that the teardown keeps going for a good number of rounds before it stops, so ordinary
  // cleanup code that creates an object or two is still served.
  EXPECT_GT(std::count(journal.begin(), journal.end(), "phoenix.Destroyed"), 10);
}

// Tries three changes to the hierarchy from a Destroyed hook: a new component, a new child, and
// moving an existing child away. None of them may tie a living object to the dying one or save
// part of its subtree.
TEST_F(Runtime, DestroyedHooksCannotGraftOntoTheDyingObject) {
  engine::SceneObject& chest = runtime.CreateObject("Chest");
  Probe& victim = Spawn("victim");
  engine::SceneObject& gem = runtime.CreateObject("Gem");
  gem.SetParent(&victim.Object());
  victim.on["Destroyed"] = [this, &chest, &gem](Probe& self) {
    AddProbe(self.Object(), "late");                          // a component for an object on its way out
    runtime.CreateObject("Smoke").SetParent(&self.Object());  // a child for it
    gem.SetParent(&chest);                                    // its own child handed to a survivor
  };
  runtime.Step();
  runtime.Destroy(victim.Object());
  runtime.Step();
  // The first step carries out the destruction; this one would give the late component its first
  // hooks if it had somehow survived.
  runtime.Step();
  EXPECT_THAT(Only(Take(), "late."), IsEmpty());
  EXPECT_THAT(chest.Children(), IsEmpty());  // the gem was already doomed with the victim
  // The refused parenting leaves the new object alive without a parent, so it does not vanish with
  // the victim.
  ASSERT_NE(runtime.Find("Smoke"), nullptr);
  EXPECT_EQ(runtime.Find("Smoke")->Parent(), nullptr);
  EXPECT_EQ(runtime.Find("Gem"), nullptr);
  EXPECT_TRUE(capture.Contains("Cannot parent 'Smoke' under 'victim', which is being destroyed"));
  // Only the refused parenting is logged as an error; adding the late component and moving the gem
  // are not.
  EXPECT_EQ(Errors(), 1);
}

/// Looks objects up from its destructor, as cleanup code may.
class LooksUpWhenFreed : public engine::Component {
 public:
  LooksUpWhenFreed(engine::Runtime& runtime, Journal& journal) : runtime_(&runtime), journal_(&journal) {}
  // Runs while the runtime is removing objects, so the lookup walks the object lists in the midst
  // of a destruction. The runtime and the journal must both outlive the component.
  ~LooksUpWhenFreed() override {
    engine::SceneObject* found = runtime_->Find("Target");
    journal_->push_back(found ? "found " + found->name : "found nothing");
  }

 private:
  engine::Runtime* runtime_;
  Journal* journal_;
};

TEST_F(Runtime, DestructorsOfDestroyedComponentsMayStillFindObjects) {
  // The doomed object comes first and the target last, so the lookup has to get past the place of
  // the object being removed.
  engine::SceneObject& doomed = runtime.CreateObject("Doomed");
  doomed.AddComponent<LooksUpWhenFreed>(runtime, journal);
  runtime.CreateObject("Survivor");
  runtime.CreateObject("Target");
  runtime.Destroy(doomed);
  runtime.Step();
  EXPECT_THAT(Take(), ElementsAre("found Target"));
}

TEST_F(Runtime, RequestedQuitHappensAtTheEndOfTheFrame) {
  Probe& probe = Spawn("p");
  probe.journalFrames = false;
  probe.on["Tick"] = [this](Probe& self) {
    // A request only: the frame in progress still runs its late ticks, and the quit follows after
    // them.
    if (self.ticks == 3) platform.RequestQuit();
  };
  probe.on["LateTick"] = [](Probe& self) { self.Note("LateTick"); };
  // The limit of 100 frames ends the test should the request go unheard; the frame count of 3
  // below shows that it was not needed.
  runtime.Run(100);
  EXPECT_EQ(runtime.GetTime().frameCount, 3);
  EXPECT_TRUE(runtime.HasQuit());
  Journal entries = Take();
  // The range below reaches back four entries from the end, which is valid only if there are that
  // many.
  ASSERT_GE(entries.size(), 4u);
  EXPECT_THAT(std::vector<std::string>(entries.end() - 4, entries.end()),
              ElementsAre("p.LateTick", "p.Quit", "p.Disabled", "p.Destroyed"));
}

TEST_F(Runtime, FocusChangesReachActiveEnabledComponents) {
  Spawn("a");
  Spawn("off").SetEnabled(false);
  engine::SceneObject& hidden = runtime.CreateObject("Hidden");
  AddProbe(hidden, "hidden");
  hidden.SetActive(false);
  Take();
  runtime.SetFocus(false);
  runtime.SetFocus(true);
  // Neither the disabled component nor the one on the inactive object hears of the change.
  EXPECT_THAT(Take(), ElementsAre("a.Focus false", "a.Focus true"));
}

TEST_F(Runtime, FocusChangesAlsoReachFrameServices) {
  struct FocusService : engine::FrameService {
    std::vector<std::string>* journal = nullptr;
    void FocusChanged(bool hasFocus) override { journal->push_back(hasFocus ? "service true" : "service false"); }
  };
  Spawn("a");
  Take();
  FocusService service;
  std::vector<std::string> heard;
  // Must be set before the focus changes, as the service writes through this pointer without
  // checking it.
  service.journal = &heard;
  runtime.AddFrameService(service);
  runtime.SetFocus(false);
  EXPECT_THAT(Take(), ElementsAre("a.Focus false"));
  EXPECT_THAT(heard, ElementsAre("service false"));
}

TEST_F(Runtime, DestructorDestroysEverythingWithoutQuitHooks) {
  {
    engine::Runtime local({clock, platform, log, &scenes});
    AddProbe(local.CreateObject("Here"), "here");
    engine::SceneObject& kept = local.CreateObject("Kept");
    local.DontDestroyOnLoad(kept);
    AddProbe(kept, "kept");
    local.Step();
    Take();
  }
  // Entries may come in any order between the two scenes, but the exact set matters: no Quit
  // entry, since destroying a runtime is not the same as quitting it.
  EXPECT_THAT(Take(), UnorderedElementsAre("here.Disabled", "here.Destroyed", "kept.Disabled", "kept.Destroyed"));
}

// Post only queues. The callbacks run in posting order in the next frame, between the ticks and
// the late ticks, and one that throws is logged without stopping those after it.
TEST_F(Runtime, PostedCallbacksRunDuringTheNextFrame) {
  Probe& probe = Spawn("p");
  probe.on["LateTick"] = [](Probe& self) { self.Note("LateTick"); };
  probe.journalFrames = false;
  runtime.Post([] { throw std::runtime_error("callback failed"); });
  runtime.Post([this] {
    journal.push_back("first");
    // Posted while the queue is being worked through, so it is left for the next frame; otherwise
    // a callback that posts itself again would keep the frame from ending.
    runtime.Post([this] { journal.push_back("second"); });  // waits for the following frame
  });
  Take();
  EXPECT_THAT(journal, IsEmpty());
  runtime.Step();
  EXPECT_THAT(Take(), ElementsAre("p.FirstFrame", "first", "p.LateTick"));
  EXPECT_TRUE(capture.Contains("callback failed\n  in a main-thread callback"));
  runtime.Step();
  EXPECT_THAT(Take(), ElementsAre("second", "p.LateTick"));
  runtime.Step();
  EXPECT_THAT(Take(), ElementsAre("p.LateTick"));
}

TEST_F(Runtime, SwitchingAnObjectOffAndOnAgainAllocatesNothing) {
#ifndef ARENA_COUNT_ALLOCATIONS
  GTEST_SKIP() << "allocations are not counted in sanitizer builds";
#else
  // An attack volume with a child, switched off and on at every strike; its hooks switch another
  // object in turn, from inside the first switch.
  struct Counter : engine::Component {
    int enabled = 0, disabled = 0;
    // Still null during the leader's first OnEnabled, which runs as it is added, so the nested
    // switching starts with the first explicit switch of the volume.
    engine::SceneObject* follower = nullptr;
    void OnEnabled() override {
      ++enabled;
      if (follower) follower->SetActive(true);
    }
    void OnDisabled() override {
      ++disabled;
      if (follower) follower->SetActive(false);
    }
  };
  engine::SceneObject& volume = runtime.CreateObject("Volume");
  engine::SceneObject& child = runtime.CreateObject("Child");
  child.SetParent(&volume);
  engine::SceneObject& follower = runtime.CreateObject("Follower");
  auto& leader = volume.AddComponent<Counter>();
  leader.follower = &follower;
  auto& below = child.AddComponent<Counter>();
  auto& followed = follower.AddComponent<Counter>();
  runtime.Step();
  volume.SetActive(false);  // the first switch grows what switching keeps
  volume.SetActive(true);

  const long before = arena_test::AllocationCount();
  for (int i = 0; i < 10; ++i) {
    volume.SetActive(false);
    volume.SetActive(true);
  }
  EXPECT_EQ(arena_test::AllocationCount() - before, 0);
  for (const Counter* c : {&leader, &below, &followed}) {
    // Enabled once when added, once in the warm-up and ten times in the loop: 12. Disabled has no
    // counterpart to the first of these, hence 11.
    EXPECT_EQ(c->enabled, 12);
    EXPECT_EQ(c->disabled, 11);
  }
#endif
}

TEST_F(Runtime, SteadyStateFrameDoesNotAllocate) {
#ifndef ARENA_COUNT_ALLOCATIONS
  GTEST_SKIP() << "allocations are not counted in sanitizer builds";
#else
  // A busy scene: ticking components, a waiting routine, a repeating deferred call and a posted
  // callback every frame.
  std::vector<Probe*> probes;
  for (int i = 0; i < 50; ++i) {
    Probe& probe = Spawn(fmt::format("p{}", i));
    probe.journalFrames = false;
    probes.push_back(&probe);
  }
  struct Pulse {
    // The counter is held by reference for as long as the routine runs, so it must outlive the
    // last frame that is stepped.
    static engine::Routine CountEvery(int& counter, float seconds) {
      for (;;) {
        co_await engine::WaitSeconds{seconds};
        ++counter;
      }
    }
  };
  int pulses = 0;
  probes[0]->StartRoutine(Pulse::CountEvery(pulses, 0.05f));
  // The name is 25 characters long, more than common standard libraries store inside a string
  // object, so copying it for each repeat would show up as an allocation.
  probes[1]->InvokeRepeating("BumpTheCounterOfThisProbe", 0.0f, 0.02f);
  int posts = 0;
  probes[2]->on["Tick"] = [this, &posts](Probe&) { runtime.Post([&posts] { ++posts; }); };
  Steps(20);  // warm up: starts, merges and first growth of the runtime's lists
  Take();

  long before = arena_test::AllocationCount();
  Steps(100);
  long during = arena_test::AllocationCount() - before;
  EXPECT_EQ(during, 0);
  // 20 warm-up frames plus 100 measured ones, one post each. A callback delayed to the following
  // frame would leave the count at 119.
  EXPECT_EQ(posts, 120);  // posted during a tick: run in the same frame's callback stage
  // The 120 frames span 2 s, room for about 100 calls at 0.02 s and at most 40 waits of 0.05 s.
  // The bounds sit lower because they only have to prove that both kept running while allocations
  // were counted.
  EXPECT_GT(probes[1]->bumps, 50);
  EXPECT_GT(pulses, 30);
  Take();
#endif
}

}  // namespace
}  // namespace engine_test
