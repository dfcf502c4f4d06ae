/*
 * Follows scenes through start-up, loading, failure and teardown. The fixture registers a short
 * build list whose objects carry probes, and tests request a load, step the runtime and read the
 * order of hooks from the journal. A plain load is built and swapped in at the end of the frame,
 * while a background load is built at once and swapped in after a set number of frames. Other
 * tests check that failed builds leave the running scene alone, and which objects outlive a swap.
 */
#include "engine/core/scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_world.h"

namespace engine_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::IsSupersetOf;

/// The build list "Title" (a logo), "Arena" (a hero) and "Broken" (fails to build).
class Scene : public World {
 protected:
  Scene() {
    // The order of registration sets the build indices: Title is 0, Arena 1 and Broken 2. Scenes
    // that tests add later come after these, so Title remains the start-up scene.
    AddScene("Title", {"Logo"});
    AddScene("Arena", {"Hero"});
    // The returned text is the reason for the failure, which the runtime puts into its log
    // message.
    scenes.AddBuilder("Broken", [](engine::Runtime&, engine::Scene&) { return std::string("missing template 'Orc'"); });
  }

  /// A scene with one object per name, each with a probe labelled with the object's name.
  void AddScene(const std::string& name, std::vector<std::string> objects) {
    // The names are captured by value because the builder runs long after this call has returned,
    // and may run more than once.
    scenes.Add(name, [this, objects](engine::Runtime& r, engine::Scene& s) {
      for (const std::string& object : objects) AddProbe(r.CreateObject(object, &s), object).journalFrames = false;
    });
  }

  // The one frame gets the logo's FirstFrame entry out of the way and leaves its tick count at 1,
  // which later tests count from.
  void BootTitle() {
    ASSERT_TRUE(runtime.Boot());
    runtime.Step();
    Take();
  }
};

TEST_F(Scene, HelloBootAndLoad) {
  // The start-up scene is the build list's first; a load swaps scenes at the end of the frame.
  ASSERT_TRUE(runtime.Boot());
  EXPECT_EQ(runtime.ActiveScene().Name(), "Title");
  EXPECT_EQ(runtime.ActiveScene().BuildIndex(), 0);
  // Boot itself builds the scene and runs these hooks; FirstFrame waits for the first Step.
  EXPECT_THAT(Take(), ElementsAre("Logo.Created", "Logo.Enabled"));

  // True means that the load was accepted. The old scene stays active until the frame ends, as the
  // next check shows.
  EXPECT_TRUE(runtime.LoadScene("Arena"));
  EXPECT_EQ(runtime.ActiveScene().Name(), "Title");
  runtime.Step();
  EXPECT_THAT(Take(),
              ElementsAre("Logo.FirstFrame", "Logo.Disabled", "Logo.Destroyed", "Hero.Created", "Hero.Enabled"));
  EXPECT_EQ(runtime.ActiveScene().Name(), "Arena");
  EXPECT_EQ(runtime.BuildIndexOf("Arena"), 1);
  runtime.Step();
  EXPECT_THAT(Take(), ElementsAre("Hero.FirstFrame"));
}

TEST_F(Scene, BootNeedsAStartUpSceneThatBuilds) {
  // A null scene list is treated like an empty build list.
  engine::Runtime withoutScenes({clock, platform, log, nullptr});
  EXPECT_FALSE(withoutScenes.Boot());
  EXPECT_EQ(capture.Count("There is no start-up scene: the build list is empty"), 1);

  TestScenes broken;
  broken.AddBuilder("Start", [](engine::Runtime&, engine::Scene&) { return std::string("bad file"); });
  engine::Runtime withBrokenStart({clock, platform, log, &broken});
  EXPECT_FALSE(withBrokenStart.Boot());
  EXPECT_EQ(capture.Count("Scene 'Start' couldn't be loaded: bad file"), 1);
  // Both runtimes write to the fixture's log, so their errors add up here.
  EXPECT_EQ(Errors(), 2);
}

TEST_F(Scene, HooksWaitUntilTheWholeSceneIsBuilt) {
  scenes.Add("Camp", [this](engine::Runtime& r, engine::Scene& s) {
    Probe& guard = AddProbe(r.CreateObject("Guard", &s), "guard");
    guard.on["Created"] = [](Probe& self) {
      engine::SceneObject* fire = self.GetRuntime().Find("Campfire");  // built after the guard
      self.Note(fire && fire->GetComponent<Probe>() ? "found the campfire" : "found nothing");
    };
    AddProbe(r.CreateObject("Campfire", &s), "fire");
    engine::SceneObject& tent = r.CreateObject("Tent", &s);
    tent.SetActive(false);
    AddProbe(tent, "tent");
    // Marks the end of the builder in the journal, so a hook that ran too early would show up
    // before it.
    journal.push_back("built");
  });
  BootTitle();
  runtime.LoadScene("Camp");
  runtime.Step();
  // The old scene goes after the new one is built; the inactive tent gets nothing.
  EXPECT_THAT(Take(), ElementsAre("built", "Logo.Disabled", "Logo.Destroyed", "guard.Created",
                                  "guard.found the campfire", "guard.Enabled", "fire.Created", "fire.Enabled"));
}

TEST_F(Scene, LoadByNameOrIndexReplacesTheSceneAtTheEndOfTheFrame) {
  struct Case {
    std::function<bool(engine::Runtime&)> load;
    // These name the object that stands for a scene, not the scene itself.
    const char* from;
    const char* to;
  };
  const Case cases[] = {
      {[](engine::Runtime& r) { return r.LoadScene("Arena"); }, "Logo", "Hero"},
      {[](engine::Runtime& r) { return r.LoadScene(0); }, "Hero", "Logo"},
      {[](engine::Runtime& r) { return r.LoadScene(1); }, "Logo", "Hero"},
  };
  BootTitle();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to);
    // The reference turns false once its object is destroyed, which pins down the moment of the
    // swap: still set after the request, gone after the frame.
    engine::Ref<engine::SceneObject> old(runtime.Find(c.from));
    ASSERT_TRUE(old);
    // Shows that the old scene gets its whole last frame, late tick included, before it is torn
    // down.
    old->GetComponent<Probe>()->on["LateTick"] = [](Probe& self) { self.Note("LateTick"); };
    EXPECT_TRUE(c.load(runtime));
    EXPECT_TRUE(old);
    runtime.Step();
    std::string from = std::string(c.from) + ".", to = std::string(c.to) + ".";
    EXPECT_THAT(Take(),
                ElementsAre(from + "LateTick", from + "Disabled", from + "Destroyed", to + "Created", to + "Enabled"));
    EXPECT_FALSE(old);
    EXPECT_NE(runtime.Find(c.to), nullptr);
    runtime.Step();
    EXPECT_THAT(Take(), ElementsAre(to + "FirstFrame"));
  }
  EXPECT_EQ(Errors(), 0);
}

TEST_F(Scene, LoadOfASceneOutsideTheBuildListChangesNothing) {
  BootTitle();
  int builds = scenes.builds;
  EXPECT_FALSE(runtime.LoadScene("Nowhere"));
  // The list holds indices 0 to 2, so 3 is the first one past its end.
  EXPECT_FALSE(runtime.LoadScene(3));
  EXPECT_FALSE(runtime.LoadScene(-1));
  EXPECT_EQ(runtime.LoadSceneAsync("Nowhere"), nullptr);
  // One message comes from the plain load and one from the background load. The two bad indices
  // make up the rest of the four errors.
  EXPECT_EQ(capture.Count("Scene 'Nowhere' couldn't be loaded because it has not been added to the build list"), 2);
  EXPECT_EQ(capture.Count("Cannot load scene with build index 3: the build list has 3 scenes"), 1);
  EXPECT_EQ(Errors(), 4);
  runtime.Step();
  EXPECT_EQ(runtime.ActiveScene().Name(), "Title");
  EXPECT_EQ(scenes.builds, builds);
  EXPECT_THAT(journal, IsEmpty());
}

TEST_F(Scene, SceneThatFailsToBuildLeavesTheCurrentSceneRunning) {
  BootTitle();
  Probe& logo = *runtime.Find("Logo")->GetComponent<Probe>();
  EXPECT_TRUE(runtime.LoadScene("Broken"));  // found in the build list; built at the end of the frame
  runtime.Step();
  EXPECT_EQ(capture.Count("Scene 'Broken' couldn't be loaded: missing template 'Orc'"), 1);
  // A background load builds within the call, so the failure shows up at once as a null result
  // instead of at the end of the frame.
  EXPECT_EQ(runtime.LoadSceneAsync("Broken"), nullptr);
  EXPECT_EQ(capture.Count("Scene 'Broken' couldn't be loaded: missing template 'Orc'"), 2);
  runtime.Step();
  EXPECT_EQ(runtime.ActiveScene().Name(), "Title");
  // One tick from BootTitle and one from each of the two frames here: the failed loads cost the
  // old scene no frame.
  EXPECT_EQ(logo.ticks, 3);
  EXPECT_THAT(journal, IsEmpty());
}

TEST_F(Scene, SceneThatFailsHalfwayLeavesNoTrace) {
  // Builders should add nothing when they fail; the runtime cleans up after one that did.
  scenes.AddBuilder("Half", [this](engine::Runtime& r, engine::Scene& s) {
    AddProbe(r.CreateObject("Wall", &s), "wall");
    AddProbe(r.CreateObject("Door", &s), "door");
    return std::string("door has no frame");
  });
  BootTitle();
  runtime.LoadScene("Half");
  // Several frames pass so that hooks left waiting for the discarded wall and door would have had
  // time to run.
  Steps(3);
  EXPECT_EQ(runtime.LoadSceneAsync("Half"), nullptr);
  Steps(3);
  EXPECT_EQ(runtime.ActiveScene().Name(), "Title");
  EXPECT_EQ(runtime.Find("Wall"), nullptr);
  EXPECT_THAT(journal, IsEmpty());
  EXPECT_EQ(Errors(), 2);
}

TEST_F(Scene, SceneWhoseBuilderThrowsLeavesTheCurrentSceneRunning) {
  scenes.AddBuilder("Corrupt", [this](engine::Runtime& r, engine::Scene& s) -> std::string {
    AddProbe(r.CreateObject("Half", &s), "half");
    // The exception must not leave the runtime: its text is logged as the reason, just like a text
    // returned by a builder.
    throw std::runtime_error("unexpected end of file");
  });
  BootTitle();
  runtime.LoadScene("Corrupt");
  runtime.Step();
  EXPECT_EQ(runtime.LoadSceneAsync("Corrupt"), nullptr);
  EXPECT_EQ(capture.Count("Scene 'Corrupt' couldn't be loaded: unexpected end of file"), 2);
  EXPECT_EQ(runtime.ActiveScene().Name(), "Title");
  runtime.Step();
  EXPECT_THAT(journal, IsEmpty());
  Spawn("later");  // hooks run at once again: nothing is left counting as a build in progress
  EXPECT_THAT(Take(), ElementsAre("later.Created", "later.Enabled"));
}

TEST_F(Scene, BackgroundLoadReplacesTheSceneAfterItsFrames) {
  struct Case {
    int setFrames;
    int frames;  // frames until the new scene is in
  };
  BootTitle();
  const char* scenesInTurn[] = {"Arena", "Title", "Arena"};
  const char* objectsInTurn[] = {"Hero", "Logo", "Hero"};
  // The last case asks for 0 frames and still takes 1, because the swap happens at the end of a
  // frame. Each round starts from the scene the one before it loaded.
  const Case cases[] = {{3, 3}, {1, 1}, {0, 1}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].setFrames);
    runtime.SetBackgroundLoadFrames(cases[i].setFrames);
    int oldTicks = 0;
    // The handler refers to a local of this round. It goes away with the old scene, which is
    // replaced before the round ends.
    runtime.ActiveScene().Objects().front()->GetComponent<Probe>()->on["Tick"] = [&oldTicks](Probe&) { ++oldTicks; };
    int builds = scenes.builds;
    std::shared_ptr<const engine::SceneLoadOperation> op = runtime.LoadSceneAsync(scenesInTurn[i]);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(scenes.builds, builds + 1);  // read at once
    EXPECT_EQ(op->sceneName, scenesInTurn[i]);
    EXPECT_THAT(journal, IsEmpty());  // but its hooks wait for the swap
    int frames = 0;
    // The limit of 10 makes a load that doesn't finish fail the frame count below instead of
    // looping for ever.
    while (!op->isDone && frames < 10) {
      // The new scene's objects exist already, but searches must not find them before the swap.
      EXPECT_EQ(runtime.Find(objectsInTurn[i]), nullptr);
      runtime.Step();
      ++frames;
    }
    EXPECT_EQ(frames, cases[i].frames);
    EXPECT_EQ(oldTicks, frames);  // the old scene ran meanwhile
    EXPECT_EQ(runtime.ActiveScene().Name(), scenesInTurn[i]);
    std::string to = std::string(objectsInTurn[i]) + ".";
    // The journal also holds the old scene's last entries, so this asks for a superset rather than
    // an exact list.
    EXPECT_THAT(Take(), IsSupersetOf({to + "Created", to + "Enabled"}));
    runtime.Step();
    EXPECT_THAT(Take(), ElementsAre(to + "FirstFrame"));
  }
}

TEST_F(Scene, BackgroundLoadStartedByTheHooksOfANewSceneWaitsItsFrames) {
  // A loading screen that starts loading the next scene as soon as it is created.
  scenes.Add("Loading", [this](engine::Runtime& r, engine::Scene& s) {
    Probe& loader = AddProbe(r.CreateObject("Loader", &s), "loader");
    loader.journalFrames = false;
    // The hook runs during the swap at the end of a frame. With a wait of 1 frame, Arena must come
    // in at the end of the next frame, not within the same Step.
    loader.on["Created"] = [](Probe& self) { self.GetRuntime().LoadSceneAsync("Arena"); };
  });
  BootTitle();
  runtime.SetBackgroundLoadFrames(1);
  // The second round starts from Arena, where the first one ended.
  for (bool inBackground : {false, true}) {
    SCOPED_TRACE(inBackground ? "loading screen loaded in the background" : "loading screen loaded at once");
    if (inBackground) {
      runtime.LoadSceneAsync("Loading");
    } else {
      runtime.LoadScene("Loading");
    }
    runtime.Step();
    EXPECT_EQ(runtime.ActiveScene().Name(), "Loading");
    runtime.Step();
    EXPECT_EQ(runtime.ActiveScene().Name(), "Arena");
    EXPECT_THAT(Only(Take(), "loader."), ElementsAre("loader.Created", "loader.Enabled", "loader.FirstFrame",
                                                     "loader.Disabled", "loader.Destroyed"));
  }
}

TEST_F(Scene, PersistentObjectsSurviveLoadsWithTheirState) {
  BootTitle();
  engine::SceneObject& music = runtime.CreateObject("Music");
  Probe& player = AddProbe(music, "music");
  engine::SceneObject& track = runtime.CreateObject("Track");
  track.SetParent(&music);
  Probe& trackProbe = AddProbe(track, "track");
  player.journalFrames = trackProbe.journalFrames = false;
  player.health = 7.0f;
  // The routine still has blinks to come when the first load happens, so the full set of three
  // shows that it carries on across the swap.
  player.StartRoutine(player.Blink(3, 0.05f));
  runtime.DontDestroyOnLoad(music);
  runtime.DontDestroyOnLoad(music);  // again: nothing changes
  // The child moves to the persistent scene along with its root, without a call of its own.
  EXPECT_EQ(&track.GetScene(), &runtime.PersistentScene());
  engine::Ref<engine::SceneObject> musicRef(music);
  Take();

  runtime.LoadScene("Arena");
  Steps(2);
  runtime.LoadScene("Title");
  Steps(10);
  ASSERT_TRUE(musicRef);
  EXPECT_EQ(runtime.Find("Music"), &music);
  EXPECT_EQ(runtime.Find("Track"), &track);
  EXPECT_FLOAT_EQ(player.health, 7.0f);
  // The object was made after BootTitle's frame, so its ticks are the 2 + 10 frames stepped here,
  // including those that swapped scenes.
  EXPECT_EQ(player.ticks, 12);
  EXPECT_EQ(trackProbe.ticks, 12);
  Journal entries = Take();
  EXPECT_THAT(Only(entries, "music."),
              ElementsAre("music.FirstFrame", "music.Blink 1", "music.Blink 2", "music.Blink 3"));
  EXPECT_THAT(Only(entries, "track."), ElementsAre("track.FirstFrame"));
  EXPECT_THAT(runtime.PersistentScene().RootObjects(), ElementsAre(&music));
  // The persistent scene has no place in the build list, which -1 stands for.
  EXPECT_EQ(runtime.PersistentScene().BuildIndex(), -1);
}

TEST_F(Scene, DontDestroyOnLoadOfAChildIsRefused) {
  BootTitle();
  engine::SceneObject& logo = *runtime.Find("Logo");
  engine::SceneObject& shine = runtime.CreateObject("Shine");
  shine.SetParent(&logo);
  AddProbe(shine, "shine");
  runtime.DontDestroyOnLoad(shine);
  EXPECT_EQ(capture.Count("DontDestroyOnLoad only works for root objects; 'Shine' has a parent"), 1);
  EXPECT_EQ(Warnings(), 1);
  // The refused call leaves the object in the active scene, so it goes with that scene at the load
  // below.
  EXPECT_EQ(&shine.GetScene(), &runtime.ActiveScene());
  Take();
  runtime.LoadScene("Arena");
  runtime.Step();
  // The per-frame entries are left on here, so this shows a full frame in order, followed by the
  // teardown.
  EXPECT_THAT(Only(Take(), "shine."), ElementsAre("shine.FirstFrame", "shine.PhysicsStep", "shine.Tick",
                                                  "shine.LateTick", "shine.Disabled", "shine.Destroyed"));
  EXPECT_EQ(runtime.Find("Shine"), nullptr);
}

TEST_F(Scene, ObjectsSpawnedByDestroyedHooksGoWithTheOldScene) {
  BootTitle();
  // The logo leaves debris when it is destroyed, which happens while its scene is torn down.
  runtime.Find("Logo")->GetComponent<Probe>()->on["Destroyed"] = [this](Probe& self) {
    AddProbe(self.GetRuntime().CreateObject("Debris"), "debris").journalFrames = false;
  };
  runtime.LoadScene("Arena");
  runtime.Step();
  // The debris lives and dies within the one Step. It gets no FirstFrame, and both closing hooks
  // still run.
  EXPECT_THAT(Only(Take(), "debris."),
              ElementsAre("debris.Created", "debris.Enabled", "debris.Disabled", "debris.Destroyed"));
  EXPECT_EQ(runtime.Find("Debris"), nullptr);
  Steps(3);
  EXPECT_THAT(Only(Take(), "debris."), IsEmpty());
}

TEST_F(Scene, LastLoadOfTheFrameWins) {
  AddScene("Shop", {"Clerk"});
  BootTitle();
  int builds = scenes.builds;
  runtime.LoadScene("Arena");
  runtime.LoadScene("Shop");
  runtime.Step();
  EXPECT_EQ(runtime.ActiveScene().Name(), "Shop");
  // The first request is replaced before its builder runs, so one build takes place and no hero is
  // ever created.
  EXPECT_EQ(scenes.builds, builds + 1);
  EXPECT_THAT(Only(Take(), "Hero."), IsEmpty());
}

}  // namespace
}  // namespace engine_test
