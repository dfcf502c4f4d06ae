// ContentLibrary::Reload: the content read again while a game runs. Content with a problem changes
// nothing; sound content builds scenes from the new files, keeps each data asset the same object
// (refilled when its file changed, as the game left it when not), and what was handed out stays usable.

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content_test_support.h"
#include "engine/content/content_library.h"
#include "engine/core/scene.h"

namespace {

using content_test::FindAny;
using content_test::ProbeLevels;
using content_test::ProbeMover;
using content_test::ProbeOther;
using content_test::RuntimeHarness;
using content_test::TempContent;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The title goes into the JSON text unescaped, so it must hold no quotes or backslashes. The one
// level is the same in every version, which leaves the title as the only thing that tells one
// version of the asset from another.
std::string Levels(const std::string& title) {
  return R"({ "type": "ProbeLevels", "title": ")" + title + R"(", "levels": [ { "label": "One", "number": 1 } ] })";
}

// std::to_string writes six decimals, so 2.0f becomes 2.000000, which is a valid JSON number. The
// scene refers to data/levels.json, so an error in that asset also makes the scene unusable.
std::string Scene(float speed) {
  return R"({ "objects": [ { "name": "Mover", "components": [ { "type": "ProbeMover", "speed": )" +
         std::to_string(speed) + R"(, "levels": "data/levels.json" } ] } ] })";
}

class ContentReload : public testing::Test {
 protected:
  // The probes are registered and the files written before LoadAll, which needs both to find sound
  // content. The files form small chains: the scene and other.json use levels.json, other.json
  // uses the enemy prefab, and the enemy nests the eye. The check is an EXPECT because a fatal
  // assertion cannot return from a constructor.
  ContentReload() {
    content_test::RegisterProbes(registry);
    dir.Write("build.json", R"({ "scenes": ["Hello"] })");
    dir.Write("scenes/Hello.json", Scene(2.0f));
    dir.Write("data/levels.json", Levels("Main"));
    dir.Write("data/other.json", R"({ "type": "ProbeOther", "value": 1, "levels": "data/levels.json",
                                      "prefab": "prefabs/enemy.json" })");
    dir.Write("prefabs/eye.json", R"({ "root": { "name": "Eye" } })");
    dir.Write("prefabs/enemy.json",
              R"({ "root": { "name": "Enemy", "children": [ { "prefab": "prefabs/eye.json" } ] } })");
    EXPECT_THAT(library.LoadAll(), IsEmpty());
  }

  /// The speed the start-up scene's mover is built with now.
  float BuiltSpeed() {
    // A new harness for each call makes Boot build the scene from what the library holds at that
    // moment. A missing mover gives -1, which matches neither 2 nor 5, the speeds the tests
    // expect.
    RuntimeHarness h(&library);
    EXPECT_TRUE(h.runtime.Boot());
    engine::SceneObject* mover = FindAny(h.runtime, "Mover");
    return mover ? mover->GetComponent<ProbeMover>()->speed : -1.0f;
  }

  // The library's initializer uses the folder and the registry, so both must be declared before
  // it.
  engine::content::Registry registry;
  TempContent dir;
  engine::content::ContentLibrary library{dir.Root(), registry};
};

// Both cases run against one library. A refused reload leaves the loaded content as it was, so the
// second case starts from the same state as the first.
TEST_F(ContentReload, ContentWithAProblemChangesNothingAndNamesTheFileAndThePlace) {
  const std::shared_ptr<ProbeLevels> levels = library.GetAsset<ProbeLevels>("data/levels.json");
  struct Case {
    const char* what;
    std::string levelsText;
    const char* jsonPath;
    const char* message;
  };
  // clang-format off
  const Case cases[] = {
      {"a half-written file", Levels("Edited").substr(0, 30), "/", "invalid JSON"},
      {"an unknown field", R"({ "type": "ProbeLevels", "title": "Edited", "colour": 3 })", "/colour", "has no field 'colour'"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The scene edit is sound in itself. It is written along with the broken asset to show that a
    // good change is held back too when another file has an error.
    dir.Write("scenes/Hello.json", Scene(5.0f));
    // In the first case the text stops after 30 characters, inside the key "title", so the parser
    // fails and the error's path is the whole file, "/".
    dir.Write("data/levels.json", c.levelsText);
    std::vector<std::string> refreshed;
    const auto errors = library.Reload(refreshed);
    // The scene that uses the asset is broken with it; the asset's own error names the fault.
    auto own = std::find_if(errors.begin(), errors.end(),
                            [&](const auto& e) { return e.file == dir.Display("data/levels.json"); });
    ASSERT_NE(own, errors.end()) << content_test::Describe(errors);
    EXPECT_EQ(own->jsonPath, c.jsonPath);
    EXPECT_THAT(own->message, HasSubstr(c.message));
    EXPECT_THAT(refreshed, IsEmpty());
    // Comparing the pointers checks identity: the library must still hand out the object taken
    // before the reload, and the next line checks that its contents were not touched either.
    EXPECT_EQ(library.GetAsset<ProbeLevels>("data/levels.json"), levels);
    EXPECT_EQ(levels->title, "Main");
    EXPECT_FLOAT_EQ(BuiltSpeed(), 2.0f) << "the scene still builds from the content that was loaded";
  }
}

TEST_F(ContentReload, SoundContentBuildsAnewAndRefillsChangedAssetsInTheObjectsTheGameHolds) {
  const auto levels = library.GetAsset<ProbeLevels>("data/levels.json");
  const auto other = library.GetAsset<ProbeOther>("data/other.json");
  const std::shared_ptr<const engine::ObjectTemplate> oldEnemy = library.GetTemplate("prefabs/enemy.json");
  // 42 differs from the 1 in the file, so refilling this asset by mistake would show.
  other->value = 42;  // what the game made of it while running

  dir.Write("scenes/Hello.json", Scene(5.0f));
  dir.Write("data/levels.json", Levels("Edited"));
  std::vector<std::string> refreshed;
  ASSERT_THAT(library.Reload(refreshed), IsEmpty());

  // The scene file changed as well, but only data assets that were refilled are listed.
  EXPECT_THAT(refreshed, ElementsAre("data/levels.json"));
  EXPECT_EQ(library.GetAsset<ProbeLevels>("data/levels.json"), levels) << "the same object, refilled";
  EXPECT_EQ(levels->title, "Edited");
  // The path is not one of the registered fields, so the refill has to leave it set.
  EXPECT_EQ(levels->path, "data/levels.json");
  ASSERT_EQ(library.GetAsset<ProbeOther>("data/other.json"), other);
  EXPECT_EQ(other->value, 42) << "an asset whose file did not change keeps what the game gave it";
  // The asset's reference still leads to the refilled object, so it sees the new title without
  // being touched itself.
  EXPECT_EQ(other->levels, levels);
  EXPECT_FLOAT_EQ(BuiltSpeed(), 5.0f);

  // A template handed out before the reload still builds, nested objects and all.
  RuntimeHarness h(&library);
  ASSERT_TRUE(h.runtime.Boot());
  // Only the root gets the "(Clone)" suffix; the nested object keeps the name from its own prefab
  // file.
  engine::SceneObject& enemy = h.runtime.Instantiate(*oldEnemy);
  EXPECT_EQ(enemy.name, "Enemy(Clone)");
  ASSERT_EQ(enemy.Children().size(), 1u);
  EXPECT_EQ(enemy.Children()[0]->name, "Eye");
  // Templates differ from data assets here: the library hands out a new one after a reload even
  // though the prefab's file is the same. The old one lives on through the pointer held by this
  // test.
  EXPECT_NE(library.GetTemplate("prefabs/enemy.json"), oldEnemy);
  EXPECT_EQ(h.sink.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(ContentReload, AChangedAssetThatRefersToAnotherGetsTheObjectTheGameShares) {
  const auto levels = library.GetAsset<ProbeLevels>("data/levels.json");
  const auto other = library.GetAsset<ProbeOther>("data/other.json");
  // Here the asset that refers changes and the one it refers to does not. The new text also leaves
  // out "prefab", so the refill has to clear a field that was set before.
  dir.Write("data/other.json", R"({ "type": "ProbeOther", "value": 7, "levels": "data/levels.json" })");
  std::vector<std::string> refreshed;
  ASSERT_THAT(library.Reload(refreshed), IsEmpty());
  EXPECT_THAT(refreshed, ElementsAre("data/other.json"));
  EXPECT_EQ(other->value, 7);
  EXPECT_EQ(other->levels, levels);
  EXPECT_EQ(other->prefab, nullptr) << "a field the file no longer sets is back to its default";
}

}  // namespace
