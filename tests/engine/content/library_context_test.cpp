// Library checks: rules over the whole library that a game registers. They see the build list, the
// objects each scene builds and the data assets, and what they report breaks the files it names.

#include "engine/content/library_context.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content_test_support.h"
#include "engine/content/content_library.h"
#include "engine/content/reflected_type.h"

namespace {

using content_test::ProbeLevels;
using content_test::ProbeMover;
using content_test::TempContent;
using engine::content::ContentError;
using engine::content::LibraryContext;
using engine::content::ObjectEntry;
using testing::ElementsAre;
using testing::IsEmpty;

// A valid asset with two levels, one short of what the first test's rule demands. Another test
// writes it back to repair the file after breaking it.
constexpr const char* kLevels = R"({ "type": "ProbeLevels", "title": "Main",
  "levels": [ { "label": "One" }, { "label": "Two" } ] })";

class LibraryChecks : public testing::Test {
 protected:
  // Builds a library that loads without errors, so each test adds just the fault it is about. Both
  // scenes refer to data/levels.json, so breaking that one file breaks both. Boss is an instance
  // of enemy.json, which is itself an instance of body.json, giving two levels of prefab nesting.
  LibraryChecks() {
    content_test::RegisterProbes(registry);
    dir.Write("build.json", R"({ "scenes": ["Start", "Other"] })");
    dir.Write("scenes/Start.json", R"({ "objects": [
      { "name": "Manager", "components": [ { "type": "ProbeMover", "levels": "data/levels.json", "target": null } ],
        "children": [ { "name": "Child", "components": [ { "type": "ProbeTarget" } ] } ] },
      { "prefab": "prefabs/enemy.json", "name": "Boss", "components": [ { "type": "ProbeTarget", "health": 3 } ],
        "children": [ { "name": "Hat" } ] }
    ] })");
    dir.Write("scenes/Other.json", R"({ "objects": [ { "name": "Uses", "components": [ { "type": "ProbeMover",
      "levels": "data/levels.json" } ] } ] })");
    dir.Write("prefabs/enemy.json", R"({ "root": { "prefab": "prefabs/body.json", "name": "Enemy",
      "components": [ { "type": "ProbeMover", "speed": 2 } ], "children": [ { "name": "Eye" } ] } })");
    dir.Write("prefabs/body.json", R"({ "root": { "name": "Body", "components": [ { "type": "ProbeTarget" } ] } })");
    dir.Write("data/levels.json", kLevels);
  }

  engine::content::Registry registry;
  TempContent dir;
};

// Flattens an object into text: one line for the object, then an indented line per component in
// the order listed. Each line carries the file and JSON path it was authored at, so one comparison
// covers order and origin.
std::vector<std::string> Describe(const ObjectEntry& object) {
  std::vector<std::string> lines = {object.name + " @ " + object.file + object.jsonPath};
  for (const auto& component : object.components)
    lines.push_back("  " + component.type->name + " @ " + component.file + component.jsonPath);
  return lines;
}

TEST_F(LibraryChecks, HelloACheckReportsAProblemNamingFileAndPath) {
  // A rule of some game: its level catalogues hold at least three levels.
  registry.AddLibraryCheck([](LibraryContext& library) {
    // AssetsOf() yields path and typed asset pairs; the path is handed back to Error() so the
    // problem lands on the file that holds the asset.
    for (const auto& [path, levels] : library.AssetsOf<ProbeLevels>())
      if (levels->levels.size() < 3) library.Error(path, "/levels", "the game needs three levels\x1b[2J");
  });
  engine::content::ContentLibrary library(dir.Root(), registry);
  std::vector<ContentError> errors = library.LoadAll();
  // One reported problem gives three errors: the asset's own, and one for each of the two scenes
  // that refer to it.
  ASSERT_EQ(errors.size(), 3u) << content_test::Describe(errors);
  // Scenes come in build list order, Start before Other, and the asset they use comes after them.
  EXPECT_EQ(errors[0].ToString(),
            dir.Display("scenes/Start.json") + ": /objects/0/components/0/levels: 'data/levels.json' has errors");
  EXPECT_EQ(errors[1].ToString(),
            dir.Display("scenes/Other.json") + ": /objects/0/components/0/levels: 'data/levels.json' has errors");
  EXPECT_EQ(errors[2].ToString(), dir.Display("data/levels.json") + ": /levels: the game needs three levels\\u001b[2J");
  EXPECT_EQ(library.GetAsset<ProbeLevels>("data/levels.json"), nullptr) << "nothing of a broken file is applied";
}

TEST_F(LibraryChecks, SceneObjectsFollowPrefabInstancesAsBuildingDoes) {
  std::vector<std::string> seen;
  std::vector<std::string> build;
  // Each flag starts at the opposite of its expected value, so the test also fails if the check
  // never runs.
  bool setsLevels = false, setsTarget = true, setsSpeed = true;
  // The check keeps references to the locals above, so it may only run while this test body is
  // active.
  registry.AddLibraryCheck([&](LibraryContext& library) {
    build = library.BuildList();
    const std::vector<ObjectEntry>* objects = library.SceneObjects("Start");
    // Inside the lambda a failed ASSERT leaves only the check; the flags and lists then stay unset
    // and fail the expectations below.
    ASSERT_NE(objects, nullptr);
    for (const ObjectEntry& object : *objects)
      for (std::string& line : Describe(object)) seen.push_back(std::move(line));
    setsLevels = (*objects)[0].components[0].Sets("levels");
    setsTarget = (*objects)[0].components[0].Sets("target");  // authored as null
    setsSpeed = (*objects)[0].components[0].Sets("speed");    // not authored
    // An unknown scene gives null rather than an empty list, so checks must test the pointer
    // before using it.
    EXPECT_EQ(library.SceneObjects("Missing"), nullptr);
    EXPECT_EQ(LibraryContext::SceneFile("Start"), "scenes/Start.json");
  });
  // Runs the registered checks. It must also find no errors, or the scenes would be withheld from
  // the check.
  ASSERT_THAT(engine::content::CheckContent(dir.Root(), registry), IsEmpty());
  EXPECT_THAT(build, ElementsAre("Start", "Other"));
  EXPECT_THAT(
      seen,
      ElementsAre("Manager @ scenes/Start.json/objects/0", "  ProbeMover @ scenes/Start.json/objects/0/components/0",
                  "Child @ scenes/Start.json/objects/0/children/0",
                  "  ProbeTarget @ scenes/Start.json/objects/0/children/0/components/0",
                  "Boss @ scenes/Start.json/objects/1", "  ProbeTarget @ prefabs/body.json/root/components/0",
                  "  ProbeMover @ prefabs/enemy.json/root/components/0",
                  "  ProbeTarget @ scenes/Start.json/objects/1/components/0",
                  "Eye @ prefabs/enemy.json/root/children/0", "Hat @ scenes/Start.json/objects/1/children/0"));
  EXPECT_TRUE(setsLevels);
  // A field authored as null counts as not set, the same as one left out.
  EXPECT_FALSE(setsTarget);
  EXPECT_FALSE(setsSpeed);
}

TEST_F(LibraryChecks, ChecksSeeOnlyFilesWithoutErrorsAndRunInOrder) {
  // Collects lines over both CheckContent() runs below; the checks stay registered, so two checks
  // and two runs give four lines.
  std::vector<std::string> calls;
  registry.AddLibraryCheck([&](LibraryContext& library) {
    calls.push_back("first: " + std::to_string(library.BuildList().size()) + " scenes, " +
                    std::to_string(library.Assets().size()) + " assets, Start " +
                    (library.SceneObjects("Start") ? "seen" : "unseen") + ", Other " +
                    (library.SceneObjects("Other") ? "seen" : "unseen"));
  });
  registry.AddLibraryCheck([&](LibraryContext&) { calls.push_back("second"); });

  // A broken asset: neither it nor the scenes that use it are seen.
  dir.Write("data/levels.json", R"({ "type": "ProbeLevels", "levels": [ { "label": 1 } ] })");
  // The label is a number where text is expected: one error in the asset, plus one in each scene
  // referring to it.
  EXPECT_EQ(engine::content::CheckContent(dir.Root(), registry).size(), 3u);
  // A broken build list: no scene is seen.
  dir.Write("data/levels.json", kLevels);
  // Naming Start twice makes the build list itself invalid. The single error shows that the scene
  // files are not blamed for it.
  dir.Write("build.json", R"({ "scenes": ["Start", "Start"] })");
  EXPECT_EQ(engine::content::CheckContent(dir.Root(), registry).size(), 1u);
  // With a broken asset the build list still counts both scenes, though neither can be seen. With
  // a broken build list the count is 0, but the repaired asset is still available.
  EXPECT_THAT(calls, ElementsAre("first: 2 scenes, 0 assets, Start unseen, Other unseen", "second",
                                 "first: 0 scenes, 1 assets, Start unseen, Other unseen", "second"));
}

TEST_F(LibraryChecks, AProblemInAFileTheLibraryDoesNotHaveIsStillReported) {
  registry.AddLibraryCheck([](LibraryContext& library) { library.Error("data/nowhere.json", "/", "missing rule"); });
  std::vector<ContentError> errors = engine::content::CheckContent(dir.Root(), registry);
  ASSERT_EQ(errors.size(), 1u) << content_test::Describe(errors);
  // The unknown path has no file to attach the error to, so it is filed under build.json and the
  // path the check gave is kept in the message.
  EXPECT_EQ(errors[0].file, dir.Display("build.json"));
  EXPECT_EQ(errors[0].message, "missing rule (reported for 'data/nowhere.json', which is not a content file)");
}

}  // namespace

namespace {

TEST_F(LibraryChecks, ARequiredContentFileThatIsMissingIsNamedOnceWhereItIsAuthored) {
  // Each pair names a component type and one of its text fields, whose value is then taken as a
  // path in the content folder.
  registry.AddLibraryCheck(engine::content::RequireContentFiles({{"ProbeMover", "label"}}));
  // Four bytes are enough: the rule asks whether the file exists, not whether it is playable
  // audio.
  dir.Write("audio/here.wav", "RIFF");
  // Set on the scene's own entry, on a prefab built twice, left empty, and present.
  dir.Write("scenes/Start.json", R"({ "objects": [
    { "name": "Here", "components": [ { "type": "ProbeMover", "label": "audio/here.wav" } ] },
    { "name": "Quiet", "components": [ { "type": "ProbeMover", "label": "" } ] },
    { "name": "Gone", "components": [ { "type": "ProbeMover", "label": "audio/gone.wav" } ] },
    { "prefab": "prefabs/enemy.json", "name": "One" },
    { "prefab": "prefabs/enemy.json", "name": "Two" }
  ] })");
  // One and Two both build this prefab, so its missing file is met twice. It must be reported
  // once, at the prefab's own line and not at the two instances.
  dir.Write("prefabs/enemy.json", R"({ "root": { "name": "Enemy",
    "components": [ { "type": "ProbeMover", "label": "audio/growl.wav" } ] } })");
  const std::vector<ContentError> errors = engine::content::CheckContent(dir.Root(), registry);
  std::vector<std::string> lines;
  for (const ContentError& error : errors) lines.push_back(error.ToString());
  // Exactly these two errors may appear, in any order, so the empty label and the file that exists
  // raise none.
  EXPECT_THAT(lines, testing::UnorderedElementsAre(
                         dir.Display("scenes/Start.json") +
                             ": /objects/2/components/0/label: 'audio/gone.wav' is not a file in the content folder",
                         dir.Display("prefabs/enemy.json") +
                             ": /root/components/0/label: 'audio/growl.wav' is not a file in the content folder"));
}

}  // namespace
