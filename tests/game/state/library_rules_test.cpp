// The game's rules across content files, on a small content folder that passes them and copies of it
// broken one way each.

#include "game/state/library_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/content/content_library.h"
#include "engine/content/registry.h"
#include "game/game_types.h"
#include "support/temp_dir.h"

namespace game {
namespace {

using engine::content::ContentError;
using testing::IsEmpty;

// Holds both managers the rules demand of the start-up scene, each on its own root object. Cases
// that change this scene replace the whole text, so a path such as /objects/1/components/0 in an
// expected error indexes the replacement and not this text.
constexpr const char* kStartup = R"({ "objects": [
  { "name": "GameManager", "components": [
      { "type": "GameManager", "levelsData": "data/levels.json", "playerData": "data/players.json" } ] },
  { "name": "SaveLoad", "components": [ { "type": "SaveLoad" } ] }
] })";

/// The smallest content the game runs: five scenes, two levels played in one scene, one character.
const std::map<std::string, std::string> kFixture = {
    {"build.json", R"({ "scenes": ["Startup", "SplashScreen", "MainMenu", "Arena", "TheEnd"] })"},
    {"scenes/Startup.json", kStartup},
    {"scenes/SplashScreen.json", R"({ "objects": [] })"},
    {"scenes/MainMenu.json", R"({ "objects": [] })"},
    {"scenes/Arena.json", R"({ "objects": [] })"},
    {"scenes/TheEnd.json", R"({ "objects": [] })"},
    {"data/levels.json", R"({ "type": "LevelData", "levels": [
        { "label": "Courtyard", "id": 0, "sceneToLoad": "Arena", "unlock": true },
        { "label": "Bridge", "id": 1, "sceneToLoad": "Arena" } ] })"},
    {"data/players.json", R"({ "type": "PlayerData", "players": [ { "id": 0, "purchased": true } ] })"},
    {"data/input.json", R"({ "type": "InputBindings" })"},
};

// The test library builds a new LibraryRules for each TEST_F, so the registry is filled once per
// test and registrations cannot pile up from one test to the next.
class LibraryRules : public testing::Test {
 protected:
  LibraryRules() {
    RegisterGameTypes(registry);
    RegisterGameRules(registry);
  }

  /// Checks the fixture with `changes` applied (an empty text removes the file).
  std::vector<ContentError> CheckWith(const std::map<std::string, std::string>& changes) {
    arena_test::TempDir dir("arena-rules");
    std::map<std::string, std::string> files = kFixture;
    // Overlay by path: a listed file replaces the fixture's whole text, with no merging of JSON,
    // and a path the fixture lacks, such as prefabs/managers.json, is added.
    for (const auto& [file, text] : changes) files[file] = text;
    for (const auto& [file, text] : files) {
      // Not writing a file is enough to remove it, because the folder is filled from nothing. The
      // case without an end scene uses this: TheEnd leaves the build list and the disk together,
      // so the missing name is the one thing wrong.
      if (text.empty()) continue;
      std::filesystem::create_directories((dir / file).parent_path());
      arena_test::WriteText(dir / file, text);
    }
    std::vector<ContentError> errors = engine::content::CheckContent(dir.Path(), registry);
    // Name files as the rules do, relative to the content root.
    for (ContentError& error : errors) error.file = std::filesystem::path(error.file).lexically_relative(dir.Path());
    // By now the file names no longer contain the temporary folder, so cases can compare them with
    // fixed text. lexically_relative works on the path text alone and does not look at the disk.
    return errors;
  }

  engine::content::Registry registry;
};

// Gives one line per error, in the order the check returned them, for failure output; an empty
// list gives an empty string.
std::string Describe(const std::vector<ContentError>& errors) {
  std::string out;
  for (const ContentError& e : errors) out += e.ToString() + "\n";
  return out;
}

TEST_F(LibraryRules, TheFixtureAndTheShippedContentPassThem) {
  // The second CheckWith sits in the failure message, which is evaluated only if the expectation
  // fails, so a passing run writes the fixture once. A failure here means the base of the other
  // cases is itself broken.
  EXPECT_THAT(CheckWith({}), IsEmpty()) << Describe(CheckWith({}));
  // Reads the real assets folder in place through ARENA_SOURCE_DIR, which the build must define as
  // a string. Content that breaks a rule, or a new rule the content does not meet, fails here.
  EXPECT_THAT(engine::content::CheckContent(std::filesystem::path(ARENA_SOURCE_DIR) / "assets", registry), IsEmpty());
}

// Each row breaks the fixture and gives the exact text expected. Indexes in the paths count from
// 0: in the row with an unbuilt scene, Bridge is the second level, hence /levels/1/sceneToLoad.
TEST_F(LibraryRules, EachBrokenRuleIsOneErrorNamingTheFileAndPath) {
  const std::string build = "build.json";
  const std::string startup = "scenes/Startup.json";
  const struct {
    const char* name;
    std::map<std::string, std::string> changes;
    std::string error;  // "<file>: <path>: <message>"
    // Stays empty except in the last row: MainMenu then comes first with no objects, so it lacks a
    // GameManager and a SaveLoad at once.
    std::string secondError = {};
  } cases[] = {
      {"no end scene",
       {{build, R"({ "scenes": ["Startup", "SplashScreen", "MainMenu", "Arena"] })"}, {"scenes/TheEnd.json", ""}},
       "build.json: /scenes: the scene 'TheEnd' is not in the build list; the game loads it by name"},
      {"no splash screen",
       {{build, R"({ "scenes": ["Startup", "MainMenu", "Arena", "TheEnd"] })"}},
       "build.json: /scenes: the scene 'SplashScreen' is not in the build list; the game loads it by name"},
      {"no main menu",
       {{build, R"({ "scenes": ["Startup", "SplashScreen", "Arena", "TheEnd"] })"}},
       "build.json: /scenes: the scene 'MainMenu' is not in the build list; the game loads it by name"},
      {"a level's scene not built",
       {{"data/levels.json", R"({ "type": "LevelData", "levels": [
           { "label": "Courtyard", "id": 0, "sceneToLoad": "Arena", "unlock": true },
           { "label": "Bridge", "id": 1, "sceneToLoad": "Bridge" } ] })"}},
       "data/levels.json: /levels/1/sceneToLoad: the level 'Bridge' plays the scene 'Bridge', which is not in the "
       "build list"},
      {"a level without a scene",
       {{"data/levels.json", R"({ "type": "LevelData", "levels": [
           { "label": "Courtyard", "id": 0, "unlock": true } ] })"}},
       "data/levels.json: /levels/0/sceneToLoad: the level 'Courtyard' plays the scene '', which is not in the build "
       "list"},
      {"no game manager",
       {{startup, R"({ "objects": [ { "name": "SaveLoad", "components": [ { "type": "SaveLoad" } ] } ] })"}},
       "scenes/Startup.json: /objects: the start-up scene 'Startup' has no GameManager; the game keeps its state "
       "there"},
      {"no save component",
       {{startup, R"({ "objects": [ { "name": "GameManager", "components": [ { "type": "GameManager",
           "levelsData": "data/levels.json", "playerData": "data/players.json" } ] } ] })"}},
       "scenes/Startup.json: /objects: the start-up scene 'Startup' has no SaveLoad; progress would never be loaded "
       "or saved"},
      {"no level catalogue",
       {{startup, R"({ "objects": [ { "name": "SaveLoad", "components": [ { "type": "SaveLoad" } ] },
           { "name": "GM", "components": [ { "type": "GameManager", "playerData": "data/players.json" } ] } ] })"}},
       "scenes/Startup.json: /objects/1/components/0: the start-up GameManager has no levelsData; the game needs its "
       "level catalogue"},
      {"character catalogue null",
       {{startup, R"({ "objects": [ { "name": "SaveLoad", "components": [ { "type": "SaveLoad" },
           { "type": "GameManager", "levelsData": "data/levels.json", "playerData": null } ] } ] })"}},
       "scenes/Startup.json: /objects/0/components/1: the start-up GameManager has no playerData; the game needs its "
       "character catalogue"},
      {"two game managers on one object",
       {{startup, R"({ "objects": [ { "name": "SaveLoad", "components": [ { "type": "SaveLoad" } ] },
           { "name": "GM", "components": [
             { "type": "GameManager", "levelsData": "data/levels.json", "playerData": "data/players.json" },
             { "type": "GameManager", "levelsData": "data/levels.json", "playerData": "data/players.json" } ] } ] })"}},
       "scenes/Startup.json: /objects/1/components: the object 'GM' has 2 GameManager components; the game keeps "
       "one, and a second removes its object with the first on it"},
      {"two save components on one object",
       {{startup,
         R"({ "objects": [ { "name": "SaveLoad", "components": [ { "type": "SaveLoad" }, { "type": "SaveLoad" } ] },
           { "name": "GM", "components": [
             { "type": "GameManager", "levelsData": "data/levels.json", "playerData": "data/players.json" } ] } ] })"}},
       "scenes/Startup.json: /objects/0/components: the object 'SaveLoad' has 2 SaveLoad components; the game keeps "
       "one, and a second removes its object with the first on it"},
      // The start-up scene is whichever comes first in the build list.
      {"another scene first",
       {{build, R"({ "scenes": ["MainMenu", "Startup", "SplashScreen", "Arena", "TheEnd"] })"}},
       "scenes/MainMenu.json: /objects: the start-up scene 'MainMenu' has no GameManager; the game keeps its state "
       "there",
       "scenes/MainMenu.json: /objects: the start-up scene 'MainMenu' has no SaveLoad; progress would never be loaded "
       "or saved"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ContentError> errors = CheckWith(c.changes);
    // If a broken copy passes the check, this ends the whole test, and later rows do not run.
    ASSERT_FALSE(errors.empty());
    // The broken file's users are broken too; only the rule's own errors say why.
    std::vector<std::string> own;
    // Follow-on errors are told apart by the words 'has errors' in the message. A rule whose own
    // message held those words would be dropped here too, and its row would then fail.
    for (const ContentError& error : errors)
      if (error.message.find("has errors") == std::string::npos) own.push_back(error.ToString());
    // Order matters: whole vectors are compared below, so a missing, extra or swapped error fails
    // the row, and the failure prints the unfiltered list.
    std::vector<std::string> expected = {c.error};
    if (!c.secondError.empty()) expected.push_back(c.secondError);
    EXPECT_EQ(own, expected) << Describe(errors);
  }
}

// The search for the two managers has to go below the root objects and into prefabs. The prefab
// row needs both at once, with GameManager on the prefab's root and SaveLoad on its child.
TEST_F(LibraryRules, TheManagersMayBeChildrenOrComeFromAPrefab) {
  const struct {
    const char* name;
    std::map<std::string, std::string> changes;
  } cases[] = {
      {"children", {{"scenes/Startup.json", R"({ "objects": [ { "name": "Root", "children": [
           { "name": "GameManager", "components": [ { "type": "GameManager", "levelsData": "data/levels.json",
             "playerData": "data/players.json" } ] },
           { "name": "SaveLoad", "components": [ { "type": "SaveLoad" } ] } ] } ] })"}}},
      {"a prefab",
       {{"scenes/Startup.json", R"({ "objects": [ { "prefab": "prefabs/managers.json" } ] })"},
        {"prefabs/managers.json", R"({ "root": { "name": "Managers", "components": [
           { "type": "GameManager", "levelsData": "data/levels.json", "playerData": "data/players.json" } ],
           "children": [ { "name": "SaveLoad", "components": [ { "type": "SaveLoad" } ] } ] } })"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ContentError> errors = CheckWith(c.changes);
    // Nothing is filtered here, so a follow-on 'has errors' message would fail the row as well.
    EXPECT_THAT(errors, IsEmpty()) << Describe(errors);
  }
}

}  // namespace
}  // namespace game
