// ContentLibrary: scenes, prefabs and shared assets built through a real runtime.

#include "engine/content/content_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content_test_support.h"
#include "engine/core/scene.h"

namespace {

using content_test::FindAny;
using content_test::ProbeLevels;
using content_test::ProbeMode;
using content_test::ProbeMover;
using content_test::ProbeOther;
using content_test::ProbeTarget;
using content_test::RuntimeHarness;
using content_test::TempContent;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The second level leaves out "unlock". A later test sets that flag in memory to see whether the
// asset is shared and whether it survives a reload.
constexpr const char* kLevels = R"({
  "type": "ProbeLevels", "title": "Main",
  "levels": [ { "label": "One", "number": 1, "unlock": true }, { "label": "Two", "number": 2 } ]
})";

// The references run in every direction: down to a child, forward to a later object, and back from
// the helper to "gm". They can be filled in only once all the objects exist. The helper is
// inactive and its mover disabled, which covers both switches separately.
constexpr const char* kHello = R"({
  "objects": [
    { "id": "gm", "name": "GameManager", "tag": "GameController", "layer": 3,
      "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
      "components": [ { "type": "ProbeMover", "speed": 4.5, "mode": "Run", "target": "#spawn", "buddy": "#helper",
                        "levels": "data/levels.json", "waypoints": ["#spawn", "#helper", null],
                        "entries": [ { "label": "A", "number": 1, "scores": [3, 4] } ] } ],
      "children": [ { "id": "spawn", "name": "Spawn", "position": [0, 0, 5] } ] },
    { "id": "helper", "name": "Helper", "active": false,
      "components": [ { "type": "ProbeMover", "enabled": false, "buddy": "#gm" },
                      { "type": "ProbeTarget", "health": 3 } ] }
  ]
})";

// Both references stay inside the prefab, one to a child and one to the root itself, so each copy
// has to get its own targets.
constexpr const char* kEnemy = R"({
  "root": { "id": "root", "name": "Enemy", "position": [0, 1, 0],
            "components": [ { "type": "ProbeMover", "speed": 2, "target": "#eye", "buddy": "#root",
                              "levels": "data/levels.json" } ],
            "children": [ { "id": "eye", "name": "Eye" } ] }
})";

// The fixture has the same name as the class it tests, so the library member spells out its full
// namespace.
class ContentLibrary : public testing::Test {
 protected:
  ContentLibrary() {
    content_test::RegisterProbes(registry);
    dir.Write("build.json", R"({ "scenes": ["Hello", "Second"] })");
    dir.Write("data/levels.json", kLevels);
    dir.Write("scenes/Hello.json", kHello);
    // This scene uses the same levels file as Hello, which lets a test follow one asset across a
    // scene change.
    dir.Write(
        "scenes/Second.json",
        R"({ "objects": [ { "name": "Other", "components": [ { "type": "ProbeMover", "levels": "data/levels.json" } ] } ] })");
    dir.Write("prefabs/enemies/enemy.json", kEnemy);
  }

  /// Loads, expecting no errors.
  void Load() {
    // A failed ASSERT returns only from this helper. Callers wrap it in ASSERT_NO_FATAL_FAILURE so
    // that the test itself stops too.
    auto errors = library.LoadAll();
    ASSERT_THAT(errors, IsEmpty()) << content_test::Describe(errors);
  }

  engine::content::Registry registry;
  TempContent dir;
  // The library is constructed before the constructor's body registers types and writes files.
  // Nothing is read until LoadAll, so a test can still add or replace files before it loads.
  engine::content::ContentLibrary library{dir.Root(), registry};
};

TEST_F(ContentLibrary, HelloSceneBuildsObjectsHierarchyPoseAndFields) {
  ASSERT_NO_FATAL_FAILURE(Load());
  EXPECT_THAT(library.BuildList(), ElementsAre("Hello", "Second"));
  RuntimeHarness h(&library);
  // Boot starts the first scene in the build list, here Hello.
  ASSERT_TRUE(h.runtime.Boot());
  h.runtime.Step();

  engine::Scene& scene = h.runtime.ActiveScene();
  EXPECT_EQ(scene.Name(), "Hello");
  // The list is flat: the child Spawn counts next to the two top-level objects.
  ASSERT_EQ(scene.Objects().size(), 3u);
  engine::SceneObject* gm = FindAny(h.runtime, "GameManager");
  engine::SceneObject* spawn = FindAny(h.runtime, "Spawn");
  engine::SceneObject* helper = FindAny(h.runtime, "Helper");
  ASSERT_TRUE(gm && spawn && helper);

  EXPECT_EQ(spawn->Parent(), gm);
  EXPECT_EQ(helper->Parent(), nullptr);
  EXPECT_EQ(gm->tag, "GameController");
  EXPECT_EQ(gm->layer, 3);
  EXPECT_EQ(gm->localPosition, glm::vec3(1, 2, 3));
  EXPECT_EQ(gm->localScale, glm::vec3(2, 2, 2));
  // Rotations are authored in degrees. A turn of 90 around y takes the forward direction from +z
  // to +x. The comparison allows a small distance because the turn is computed in floating point.
  EXPECT_NEAR(glm::distance(gm->Forward(), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
  // Spawn sits 5 ahead of the game manager, which faces +x and is scaled by 2.
  EXPECT_NEAR(glm::distance(spawn->Position(), glm::vec3(11, 2, 3)), 0.0f, 1e-4f);
  EXPECT_TRUE(gm->ActiveSelf());
  EXPECT_FALSE(helper->ActiveSelf());

  auto* mover = gm->GetComponent<ProbeMover>();
  auto* helperMover = helper->GetComponent<ProbeMover>();
  ASSERT_TRUE(mover && helperMover);
  EXPECT_FLOAT_EQ(mover->speed, 4.5f);
  EXPECT_EQ(mover->mode, ProbeMode::Run);
  EXPECT_EQ(mover->count, 0) << "unauthored fields keep their defaults";
  EXPECT_EQ(mover->target.Get(), spawn);
  // "#helper" names an object, but the field refers to a ProbeMover, so it resolves to that
  // object's component. `target`, a reference to an object, gets the object itself.
  EXPECT_EQ(mover->buddy.Get(), helperMover);
  // The two movers refer to each other, so neither could be completed before the other existed.
  EXPECT_EQ(helperMover->buddy.Get(), mover);
  ASSERT_EQ(mover->waypoints.size(), 3u);
  EXPECT_EQ(mover->waypoints[0].Get(), spawn);
  EXPECT_EQ(mover->waypoints[1].Get(), helper);
  // An authored null keeps its place in the list as an empty reference and is not dropped.
  EXPECT_EQ(mover->waypoints[2].Get(), nullptr);
  ASSERT_EQ(mover->entries.size(), 1u);
  EXPECT_EQ(mover->entries[0].label, "A");
  EXPECT_THAT(mover->entries[0].scores, ElementsAre(3, 4));
  ASSERT_TRUE(mover->levels);
  EXPECT_EQ(mover->levels->title, "Main");
  ASSERT_EQ(mover->levels->levels.size(), 2u);
  EXPECT_TRUE(mover->levels->levels[0].unlock);
  EXPECT_EQ(mover->levels->path, "data/levels.json");

  EXPECT_FALSE(helperMover->Enabled());
  EXPECT_EQ(helper->GetComponent<ProbeTarget>()->health, 3);
  // Hooks ran after the whole build, so references were already filled in.
  EXPECT_EQ(mover->created, 1);
  EXPECT_TRUE(mover->buddyAtCreated);
  // The enable hook ran once as well, so building and stepping didn't repeat it.
  EXPECT_EQ(mover->enabledCalls, 1);
  EXPECT_EQ(helperMover->created, 0) << "the helper's object is inactive";
  EXPECT_EQ(h.sink.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(ContentLibrary, BuildingAgainGivesFreshObjectsWithReferencesToThem) {
  ASSERT_NO_FATAL_FAILURE(Load());
  RuntimeHarness h(&library);
  ASSERT_TRUE(h.runtime.Boot());
  // Ref is used because it can be tested after its object is destroyed. A raw pointer would dangle
  // after the reload.
  engine::Ref<ProbeMover> first = FindAny(h.runtime, "GameManager")->GetComponent<ProbeMover>();
  engine::Ref<engine::SceneObject> firstSpawn = first->target;
  // The changed value marks this instance. Seeing 4.5 again later proves that the component was
  // built anew from the file.
  first->speed = 99.0f;
  // This copy keeps the asset alive across the reload, so the pointers can be compared afterwards.
  std::shared_ptr<ProbeLevels> levels = first->levels;

  // A true result doesn't mean that the scene was built: the broken scene further down also gets
  // true. The outcome can be checked only after the next Step.
  ASSERT_TRUE(h.runtime.LoadScene("Hello"));
  h.runtime.Step();
  EXPECT_FALSE(first) << "the first build's objects went with the scene";
  EXPECT_FALSE(firstSpawn);
  engine::Ref<ProbeMover> second = FindAny(h.runtime, "GameManager")->GetComponent<ProbeMover>();
  ASSERT_TRUE(second);
  EXPECT_FLOAT_EQ(second->speed, 4.5f) << "a fresh instance with the authored value";
  ASSERT_TRUE(second->target);
  EXPECT_EQ(second->target.Get(), FindAny(h.runtime, "Spawn"));
  // The new mover's buddy must belong to the new Helper, not to the one from the first build.
  EXPECT_EQ(&second->buddy->Object(), FindAny(h.runtime, "Helper"));
  EXPECT_EQ(second->levels, levels) << "the asset is shared, the objects are not";
}

TEST_F(ContentLibrary, OneAssetObjectPerPathAcrossScenesPrefabsAndAssets) {
  dir.Write("data/other.json",
            R"({ "type": "ProbeOther", "levels": "data/levels.json", "prefab": "prefabs/enemies/enemy.json" })");
  ASSERT_NO_FATAL_FAILURE(Load());
  // Assets are looked up by their path relative to the content root, the same text the JSON fields
  // use.
  std::shared_ptr<ProbeLevels> shared = library.GetAsset<ProbeLevels>("data/levels.json");
  ASSERT_TRUE(shared);
  // Comparing pointers, not contents, shows that the other asset holds this very object and not an
  // equal copy.
  EXPECT_EQ(library.GetAsset<ProbeOther>("data/other.json")->levels, shared);
  EXPECT_EQ(library.GetAsset<ProbeOther>("data/other.json")->prefab, library.GetTemplate("prefabs/enemies/enemy.json"));
  EXPECT_EQ(library.GetAsset<ProbeOther>("data/levels.json"), nullptr) << "wrong type asked for";

  RuntimeHarness h(&library);
  ASSERT_TRUE(h.runtime.Boot());
  EXPECT_EQ(FindAny(h.runtime, "GameManager")->GetComponent<ProbeMover>()->levels, shared);
  // The game changes progress flags in place; the next scene sees the change.
  shared->levels[1].unlock = true;
  // The scene change destroys the objects of Hello, but the asset belongs to no scene, so the flag
  // set above is still there.
  ASSERT_TRUE(h.runtime.LoadScene("Second"));
  h.runtime.Step();
  ASSERT_EQ(h.runtime.ActiveScene().Name(), "Second");
  ProbeMover* other = FindAny(h.runtime, "Other")->GetComponent<ProbeMover>();
  EXPECT_EQ(other->levels, shared);
  EXPECT_TRUE(other->levels->levels[1].unlock);
  // A prefab's asset field leads to the same object, although this instance is created long after
  // loading.
  engine::SceneObject& enemy = h.runtime.Instantiate(*library.GetTemplate("prefabs/enemies/enemy.json"));
  EXPECT_EQ(enemy.GetComponent<ProbeMover>()->levels, shared);

  // Loading again keeps the objects the game holds, with the game's values.
  ASSERT_NO_FATAL_FAILURE(Load());
  // The reload returns the same pointer and doesn't write the authored values over it, so progress
  // made by the game is kept.
  EXPECT_EQ(library.GetAsset<ProbeLevels>("data/levels.json"), shared);
  EXPECT_TRUE(shared->levels[1].unlock);
}

TEST_F(ContentLibrary, PrefabInstantiatesIntoIndependentCopies) {
  ASSERT_NO_FATAL_FAILURE(Load());
  RuntimeHarness h(&library);
  ASSERT_TRUE(h.runtime.Boot());
  std::shared_ptr<const engine::ObjectTemplate> prefab = library.GetTemplate("prefabs/enemies/enemy.json");
  ASSERT_TRUE(prefab);
  // The template is named by its path. The name authored on the root, "Enemy", goes to the objects
  // built from it.
  EXPECT_EQ(prefab->Name(), "prefabs/enemies/enemy.json");
  EXPECT_EQ(prefab->Position(), glm::vec3(0, 1, 0));

  engine::SceneObject& one = h.runtime.Instantiate(*prefab);
  engine::SceneObject& two = h.runtime.Instantiate(*prefab);
  ASSERT_NE(&one, &two);
  for (engine::SceneObject* root : {&one, &two}) {
    // Instantiate adds "(Clone)" to the root's name. Prefab entries in a scene file don't get that
    // suffix.
    EXPECT_EQ(root->name, "Enemy(Clone)");
    EXPECT_EQ(root->localPosition, glm::vec3(0, 1, 0));
    ASSERT_EQ(root->Children().size(), 1u);
    auto* mover = root->GetComponent<ProbeMover>();
    ASSERT_TRUE(mover);
    EXPECT_FLOAT_EQ(mover->speed, 2.0f);
    // If references were copied as they are, the second copy's target would be an Eye outside that
    // copy.
    EXPECT_EQ(mover->target.Get(), root->Children()[0]) << "refs resolve within each copy";
    // "#root" is the object that holds the mover, so the reference leads back to the mover itself.
    EXPECT_EQ(mover->buddy.Get(), mover);
    EXPECT_EQ(mover->created, 1);
  }
  // Writing to one copy and reading the other shows that the component values aren't shared.
  one.GetComponent<ProbeMover>()->speed = 9.0f;
  EXPECT_FLOAT_EQ(two.GetComponent<ProbeMover>()->speed, 2.0f);
  EXPECT_EQ(h.sink.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(ContentLibrary, SceneEntryInstancesPrefabWithOverridesAndAdditions) {
  dir.Write("build.json", R"({ "scenes": ["Arena"] })");
  // The first entry overrides name, position and active state, then adds a component and a child.
  // The second overrides nothing. The watcher refers to the boss by the id given in this scene,
  // not by the prefab's own "root".
  dir.Write("scenes/Arena.json", R"({ "objects": [
    { "id": "boss", "prefab": "prefabs/enemies/enemy.json", "name": "Boss", "position": [5, 0, 0], "active": false,
      "components": [ { "type": "ProbeTarget", "health": 50 } ], "children": [ { "name": "Hat" } ] },
    { "prefab": "prefabs/enemies/enemy.json" },
    { "name": "Watcher", "components": [ { "type": "ProbeMover", "buddy": "#boss", "target": "#boss" } ] }
  ] })");
  ASSERT_NO_FATAL_FAILURE(Load());
  RuntimeHarness h(&library);
  ASSERT_TRUE(h.runtime.Boot());

  engine::SceneObject* boss = FindAny(h.runtime, "Boss");
  ASSERT_TRUE(boss);
  // The authored position replaces the prefab's: y is 0, not the prefab's 1.
  EXPECT_EQ(boss->localPosition, glm::vec3(5, 0, 0));
  EXPECT_FALSE(boss->ActiveSelf());
  // The prefab's own child comes first and the added one after it, so code that uses child indexes
  // still finds Eye at 0.
  ASSERT_EQ(boss->Children().size(), 2u);
  EXPECT_EQ(boss->Children()[0]->name, "Eye");
  EXPECT_EQ(boss->Children()[1]->name, "Hat");
  // One component comes from the prefab and one from the scene entry. The addition doesn't replace
  // the list.
  ASSERT_EQ(boss->Components().size(), 2u);
  EXPECT_EQ(boss->GetComponent<ProbeTarget>()->health, 50);
  // The ids inside the prefab still resolve within the instance after the root has been renamed
  // and extended.
  EXPECT_EQ(boss->GetComponent<ProbeMover>()->target.Get(), boss->Children()[0]);

  engine::SceneObject* plain = FindAny(h.runtime, "Enemy");
  ASSERT_TRUE(plain) << "an instance without a name keeps the prefab's";
  EXPECT_EQ(plain->localPosition, glm::vec3(0, 1, 0));
  EXPECT_TRUE(plain->ActiveSelf());

  ProbeMover* watcher = FindAny(h.runtime, "Watcher")->GetComponent<ProbeMover>();
  // The same "#boss" fills both fields. Here it gives the object, and in the next check the
  // ProbeMover on it, which only the prefab authored.
  EXPECT_EQ(watcher->target.Get(), boss);
  EXPECT_EQ(watcher->buddy.Get(), boss->GetComponent<ProbeMover>()) << "the prefab's components count for Ref<T>";
}

TEST_F(ContentLibrary, UnknownOrBrokenSceneIsRefusedWithAReason) {
  dir.Write("scenes/Second.json", R"({ "objects": [ { "name": "Other", "components": [ { "type": "Nope" } ] } ] })");
  // LoadAll reports the broken scene but leaves the library usable, so the valid scenes can still
  // be started.
  auto errors = library.LoadAll();
  ASSERT_EQ(errors.size(), 1u) << content_test::Describe(errors);
  RuntimeHarness h(&library);
  // Refusals create nothing, so building into a scene of our own is safe here.
  engine::Scene scene("x", -1);
  // BuildScene returns the reason as text. An unknown name and a scene with errors are refused in
  // the same way, and the latter repeats the path and message of its error.
  EXPECT_THAT(library.BuildScene("Missing", h.runtime, scene), HasSubstr("no scene 'Missing' in the build list"));
  EXPECT_THAT(library.BuildScene("Second", h.runtime, scene),
              HasSubstr("/objects/0/components/0/type: unknown component type 'Nope'"));
  EXPECT_TRUE(scene.Objects().empty());

  ASSERT_TRUE(h.runtime.Boot()) << "the other scene is fine";
  // The request is accepted even though the scene can't be built. The failure shows only in the
  // log, and the current scene stays.
  ASSERT_TRUE(h.runtime.LoadScene("Second"));
  h.runtime.Step();
  EXPECT_EQ(h.runtime.ActiveScene().Name(), "Hello");
  EXPECT_TRUE(h.sink.Contains("Scene 'Second' couldn't be loaded"));
}

TEST_F(ContentLibrary, RegisteredMethodsAndRoutinesWorkOnBuiltComponents) {
  ASSERT_NO_FATAL_FAILURE(Load());
  RuntimeHarness h(&library);
  ASSERT_TRUE(h.runtime.Boot());
  engine::SceneObject* gm = FindAny(h.runtime, "GameManager");
  auto* mover = gm->GetComponent<ProbeMover>();

  // SendMessage finds the method by its registered name and returns true when a component took the
  // call.
  EXPECT_TRUE(gm->SendMessage("Hit"));
  EXPECT_TRUE(gm->SendMessage("Damage", 5));
  EXPECT_TRUE(gm->SendMessage("Rename", std::string("Bob")));
  EXPECT_EQ(mover->hits, 1);
  EXPECT_EQ(mover->damage, 5);
  EXPECT_EQ(mover->renamed, "Bob");
  // The number arrives as "#7" in the same field that Rename writes, so the two registered methods
  // can be told apart by the result.
  EXPECT_TRUE(gm->SendMessage("RenameNumber", 7));
  EXPECT_EQ(mover->renamed, "#7");

  // The routine runs at once up to its first pause, so blinks is already 1 before any Step.
  EXPECT_TRUE(mover->StartRoutine("Blink"));
  EXPECT_EQ(mover->blinks, 1);
  h.runtime.Step();
  h.runtime.Step();
  // After two Steps the routine has continued past the pause and counted once more.
  EXPECT_EQ(mover->blinks, 2);
  EXPECT_EQ(h.sink.CountLevel(engine::LogLevel::Error), 0);

  // Copying a built object copies its authored values through the registered clone.
  engine::SceneObject& copy = h.runtime.Instantiate(*gm);
  // The speed of 4.5 comes from the scene file, and nothing in this test changes it before the
  // copy is made.
  EXPECT_FLOAT_EQ(copy.GetComponent<ProbeMover>()->speed, 4.5f);
  EXPECT_NE(copy.GetComponent<ProbeMover>(), mover);
}

}  // namespace
