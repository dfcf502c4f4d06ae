// Content checking: every problem is one error naming the file and the JSON path, nothing of a broken
// file is applied, and no input crashes the loader.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "content_test_support.h"
#include "engine/content/content_library.h"
#include "engine/core/scene.h"

namespace {

using content_test::ProbeLevels;
using content_test::RuntimeHarness;
using content_test::TempContent;
using engine::content::ContentError;
using testing::HasSubstr;
using testing::IsEmpty;

// These four texts are valid and, apart from the build list naming the scene, do not refer to each
// other. Breaking one file therefore yields one error, with no follow-up errors from files that
// depend on it.
constexpr const char* kBuild = R"({ "scenes": ["Main"] })";
constexpr const char* kLevels = R"({ "type": "ProbeLevels", "levels": [ { "label": "One" } ] })";
constexpr const char* kOther = R"({ "type": "ProbeOther", "value": 1 })";
constexpr const char* kEnemy = R"({ "root": { "name": "Enemy", "components": [ { "type": "ProbeTarget" } ] } })";

/// A scene whose first object carries a ProbeMover with `fields`.
std::string SceneWith(const std::string& fields) {
  // The separator is written only when there are fields, since a comma before the closing brace
  // would be invalid JSON. The mover always sits at /objects/0/components/0. The object "plain"
  // has a ProbeTarget but no ProbeMover, which makes it a wrong target for a reference to a mover.
  return R"({ "objects": [ { "id": "gm", "name": "GM", "components": [ { "type": "ProbeMover")" +
         std::string(fields.empty() ? "" : ", ") + fields +
         R"( } ] }, { "id": "spawn", "name": "Spawn" }, { "id": "plain", "name": "Plain", "components": [ { "type": "ProbeTarget" } ] } ] })";
}

class ContentValidation : public testing::Test {
 protected:
  // The constructor only registers types and writes sound files. Each test changes what it needs
  // and then runs the check or the load itself.
  ContentValidation() {
    content_test::RegisterProbes(registry);
    dir.Write("build.json", kBuild);
    dir.Write("scenes/Main.json", SceneWith(""));
    dir.Write("data/levels.json", kLevels);
    dir.Write("data/other.json", kOther);
    dir.Write("prefabs/enemy.json", kEnemy);
  }

  engine::content::Registry registry;
  TempContent dir;
};

struct BrokenFile {
  // The file is named relative to the content root, as for TempContent::Write.
  std::string file;
  /// The file's new text; none removes it.
  std::optional<std::string> text;
  // The path is compared exactly, while the message only has to contain the given text, so a case
  // can quote just the telling part.
  std::string jsonPath;
  std::string message;
};

TEST_F(ContentValidation, EachProblemIsOneErrorWithFileAndPath) {
  // This is where SceneWith puts the mover, so a field's error path is this prefix plus the
  // field's name, as in /objects/0/components/0/speed.
  const std::string c = "/objects/0/components/0";
  // Each entry breaks one thing only. In the first, the closing brace that the parser rejects is
  // the 16th character of the text, hence column 16. The numeric cases sit outside the limits: 32
  // is one past the last layer, 3000000000 exceeds the largest int of 2147483647, and 1e300 is a
  // valid double but far too large for a float.
  const BrokenFile cases[] = {
      // Files that are not JSON objects.
      {"scenes/Main.json", R"({ "objects": [ })", "/", "invalid JSON: parse error at line 1, column 16"},
      {"scenes/Main.json", "", "/", "invalid JSON"},
      {"scenes/Main.json", "[1, 2]", "/", "expected a JSON object"},
      {"build.json", std::nullopt, "/", "cannot open the file"},
      // build.json
      {"build.json", R"({ "scenes": ["Main", "Main"] })", "/scenes/1", "the scene 'Main' is listed twice"},
      {"build.json", R"({ "scenes": ["Main", "Gone"] })", "/scenes/1", "there is no scene file 'scenes/Gone.json'"},
      {"build.json", R"({ "scenes": [] })", "/scenes", "the build list is empty"},
      {"build.json", R"({ "scenes": ["../Main"] })", "/scenes/0", "is not a scene name"},
      {"build.json", R"({ "scenes": ["Main"], "extra": 1 })", "/extra", "unknown member 'extra'"},
      // Object entries.
      {"scenes/Main.json", R"({ "objects": [ { "id": "x" } ] })", "/objects/0", "missing 'name'"},
      {"scenes/Main.json", R"({ "objects": [ { "name": "a", "id": "x" }, { "name": "b", "id": "x" } ] })",
       "/objects/1/id", "the id 'x' is used by another object"},
      {"scenes/Main.json", R"({ "objects": [ { "name": "a", "colour": 1 } ] })", "/objects/0/colour",
       "unknown member 'colour'"},
      {"scenes/Main.json", R"({ "objects": [ { "name": "a", "layer": 32 } ] })", "/objects/0/layer",
       "32 is out of range (0 to 31)"},
      {"scenes/Main.json", R"({ "objects": [ { "name": "a", "rotation": [0, 90] } ] })", "/objects/0/rotation",
       "expected an array of 3 numbers"},
      {"scenes/Main.json", R"({ "objects": [ { "name": "a", "children": [ { "name": 5 } ] } ] })",
       "/objects/0/children/0/name", "expected a string"},
      {"scenes/Main.json", R"({ "objects": [ { "prefab": "prefabs/none.json" } ] })", "/objects/0/prefab",
       "no prefab 'prefabs/none.json'"},
      {"scenes/Main.json", R"({ "objects": [], "extra": 1 })", "/extra", "unknown member 'extra'"},
      {"scenes/Main.json", R"({ "objects": [ { "name": "a", "components": [ { "speed": 1 } ] } ] })",
       "/objects/0/components/0", "missing 'type'"},
      // Component fields.
      {"scenes/Main.json", R"({ "objects": [ { "name": "GM", "components": [ { "type": "Nope", "speed": 1 } ] } ] })",
       c + "/type", "unknown component type 'Nope'"},
      {"scenes/Main.json", SceneWith(R"("sped": 1)"), c + "/sped", "ProbeMover has no field 'sped'"},
      {"scenes/Main.json", SceneWith(R"("enabled": "yes")"), c + "/enabled", "expected true or false"},
      {"scenes/Main.json", SceneWith(R"("flag": 1)"), c + "/flag", "expected true or false"},
      {"scenes/Main.json", SceneWith(R"("speed": "fast")"), c + "/speed", "expected a number"},
      {"scenes/Main.json", SceneWith(R"("speed": 1e300)"), c + "/speed", "out of range for a float"},
      {"scenes/Main.json", SceneWith(R"("count": 3000000000)"), c + "/count",
       "3000000000 is out of range (-2147483648 to 2147483647)"},
      {"scenes/Main.json", SceneWith(R"("count": 1.5)"), c + "/count", "expected an integer"},
      {"scenes/Main.json", SceneWith(R"("label": 5)"), c + "/label", "expected a string"},
      {"scenes/Main.json", SceneWith(R"("mode": "Swim")"), c + "/mode", "ProbeMode has no value 'Swim'"},
      {"scenes/Main.json", SceneWith(R"("mode": 5)"), c + "/mode", "ProbeMode has no value 5"},
      {"scenes/Main.json", SceneWith(R"("modes": ["Run", true])"), c + "/modes/1", "expected the name of a ProbeMode"},
      {"scenes/Main.json", SceneWith(R"("offset": [1, 2])"), c + "/offset", "expected an array of 3 numbers"},
      {"scenes/Main.json", SceneWith(R"("color": [1, 1, "1", 1])"), c + "/color/2", "expected a number"},
      {"scenes/Main.json", SceneWith(R"("target": "#nobody")"), c + "/target",
       "no object with id 'nobody' in this file"},
      {"scenes/Main.json", SceneWith(R"("target": "spawn")"), c + "/target", "expected an object reference \"#id\""},
      {"scenes/Main.json", SceneWith(R"("buddy": "#plain")"), c + "/buddy",
       "object '#plain' has no ProbeMover component"},
      {"scenes/Main.json", SceneWith(R"("waypoints": ["#spawn", "#ghost"])"), c + "/waypoints/1",
       "no object with id 'ghost'"},
      {"scenes/Main.json", SceneWith(R"("levels": "data/missing.json")"), c + "/levels",
       "no data asset 'data/missing.json'"},
      {"scenes/Main.json", SceneWith(R"("levels": "prefabs/enemy.json")"), c + "/levels",
       "no data asset 'prefabs/enemy.json'"},
      {"scenes/Main.json", SceneWith(R"("levels": "data/other.json")"), c + "/levels",
       "'data/other.json' is a ProbeOther, not a ProbeLevels"},
      {"scenes/Main.json", SceneWith(R"("levels": 3)"), c + "/levels", "expected a data asset path or null"},
      {"scenes/Main.json", SceneWith(R"("spawn": "prefabs/missing.json")"), c + "/spawn",
       "no prefab 'prefabs/missing.json'"},
      {"scenes/Main.json", SceneWith(R"("entries": [ { "lable": "x" } ])"), c + "/entries/0/lable",
       "ProbeLevel has no field 'lable'"},
      {"scenes/Main.json", SceneWith(R"("entries": [ 3 ])"), c + "/entries/0", "expected an object (a ProbeLevel)"},
      {"scenes/Main.json", SceneWith(R"("entries": {})"), c + "/entries", "expected an array"},
      {"scenes/Main.json", SceneWith(R"("unregistered": {})"), c + "/unregistered", "is not a registered record type"},
      // Prefabs and data assets.
      {"prefabs/enemy.json", "{}", "/", "missing 'root'"},
      {"prefabs/enemy.json", R"({ "root": { "prefab": "prefabs/enemy.json" } })", "/root/prefab",
       "a prefab cannot contain an instance of itself"},
      {"prefabs/enemy.json",
       R"({ "root": { "name": "E", "components": [ { "type": "ProbeMover", "target": "#x" } ] } })",
       "/root/components/0/target", "no object with id 'x' in this file"},
      {"data/other.json", R"({ "value": 1 })", "/", "missing 'type'"},
      {"data/other.json", R"({ "type": "Nope" })", "/type", "unknown data asset type 'Nope'"},
      {"data/other.json", R"({ "type": "ProbeOther", "value": [] })", "/value", "expected an integer"},
      {"data/other.json", R"({ "type": "ProbeOther", "valu": 1 })", "/valu", "ProbeOther has no field 'valu'"},
      {"data/other.json", R"({ "type": "ProbeOther", "levels": "data/other.json" })", "/levels",
       "'data/other.json' is a ProbeOther, not a ProbeLevels"},
      {"data/other.json", R"({ "type": "ProbeOther", "prefab": "data/levels.json" })", "/prefab",
       "no prefab 'data/levels.json'"},
  };
  for (const BrokenFile& broken : cases) {
    SCOPED_TRACE(broken.file + ": " + broken.text.value_or("(removed)"));
    // Every case gets its own folder, so damage from one case cannot add errors to the next.
    TempContent fresh;
    fresh.Write("build.json", kBuild);
    fresh.Write("scenes/Main.json", SceneWith(""));
    fresh.Write("data/levels.json", kLevels);
    fresh.Write("data/other.json", kOther);
    fresh.Write("prefabs/enemy.json", kEnemy);
    // An entry without text stands for a missing file, which the build.json case needs; an empty
    // string is a different case, a file that exists but holds nothing.
    if (broken.text) {
      fresh.Write(broken.file, *broken.text);
    } else {
      fresh.Remove(broken.file);
    }
    std::vector<ContentError> errors = engine::content::CheckContent(fresh.Root(), registry);
    // Exactly one error is required: a second would mean that a problem is reported twice or
    // spreads to other files. The assertion is fatal because errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u) << content_test::Describe(errors);
    EXPECT_EQ(errors[0].file, fresh.Display(broken.file));
    EXPECT_EQ(errors[0].jsonPath, broken.jsonPath);
    EXPECT_THAT(errors[0].message, HasSubstr(broken.message));
    // The printed form is file, path and message joined by a colon and a space.
    EXPECT_EQ(errors[0].ToString(), errors[0].file + ": " + errors[0].jsonPath + ": " + errors[0].message);
  }
}

// Keys, names and paths come from the file; written to a terminal raw, a control character could
// rewrite what the author reads. JSON escapes such as \u001b reach the loader as the raw character.
TEST_F(ContentValidation, ControlCharactersFromTheFileAreEscapedInEveryMessage) {
  const std::string c = "/objects/0/components/0";
  const BrokenFile cases[] = {
      {"scenes/Main.json", R"({ "objects": [ { "name": "a", "bad\u0001key": 1 } ] })", "/objects/0/bad\\u0001key",
       "unknown member 'bad\\u0001key' of an object"},
      {"scenes/Main.json", R"({ "objects": [ { "name": "GM", "components": [ { "type": "Evil\u001b[2J" } ] } ] })",
       c + "/type", "unknown component type 'Evil\\u001b[2J'"},
      {"scenes/Main.json", SceneWith(R"("fie\u0007ld": 1)"), c + "/fie\\u0007ld",
       "ProbeMover has no field 'fie\\u0007ld'"},
      {"scenes/Main.json", SceneWith(R"("target": "#gh\u0000ost")"), c + "/target", "no object with id 'gh\\u0000ost'"},
      {"scenes/Main.json", SceneWith(R"("levels": "data/\u009b31m.json")"), c + "/levels",
       "no data asset 'data/\\u009b31m.json'"},
      {"scenes/Main.json", SceneWith(R"("mode": "R\u007fun")"), c + "/mode", "ProbeMode has no value 'R\\u007fun'"},
      {"scenes/Main.json", R"({ "objects": [ { "name": "a", "id": "x\r" }, { "name": "b", "id": "x\r" } ] })",
       "/objects/1/id", "the id 'x\\u000d' is used by another object"},
      {"scenes/Main.json", R"({ "objects": [ { "prefab": "prefabs/\u001b.json" } ] })", "/objects/0/prefab",
       "no prefab 'prefabs/\\u001b.json'"},
      {"build.json", R"({ "scenes": ["Main", "Ma\u001bin"] })", "/scenes/1", "'Ma\\u001bin' is not a scene name"},
      {"data/other.json", R"({ "type": "Probe\nOther" })", "/type", "unknown data asset type 'Probe\\u000aOther'"},
      {"data/bad\x1b[1m.json", "[]", "/", "expected a JSON object"},  // the file's own name
  };
  for (const BrokenFile& broken : cases) {
    SCOPED_TRACE(broken.file + ": " + broken.jsonPath);
    TempContent fresh;
    fresh.Write("build.json", kBuild);
    fresh.Write("scenes/Main.json", SceneWith(""));
    fresh.Write("data/levels.json", kLevels);
    fresh.Write("data/other.json", kOther);
    fresh.Write("prefabs/enemy.json", kEnemy);
    // Every entry in this table has a text, so the optional can be read without a check.
    fresh.Write(broken.file, *broken.text);
    std::vector<ContentError> errors = engine::content::CheckContent(fresh.Root(), registry);
    ASSERT_EQ(errors.size(), 1u) << content_test::Describe(errors);
    // The file member is not compared here, because Display would return the last entry's name
    // with its raw escape character. The scan of the whole printed line below covers the name
    // instead.
    EXPECT_EQ(errors[0].jsonPath, broken.jsonPath);
    EXPECT_THAT(errors[0].message, HasSubstr(broken.message));
    const std::string line = errors[0].ToString();
    // The loop variable is unsigned so that bytes of 0x80 and above, which belong to UTF-8
    // sequences, compare as large values. As a signed char they would be negative and fail the
    // check.
    for (unsigned char ch : line) ASSERT_TRUE(ch >= 0x20 && ch != 0x7f) << "a raw control character in: " << line;
    // U+009B is a control character too, but in UTF-8 it is the two bytes C2 9B. Both pass the
    // loop above, so the pair needs a search of its own.
    EXPECT_EQ(line.find("\xc2\x9b"), std::string::npos) << line;
  }
  // The fixture's own folder was not altered by the cases, so it must still check without errors.
  // The library below loads from it.
  EXPECT_THAT(engine::content::CheckContent(dir.Root(), registry), IsEmpty());

  // Scene names the game asks for are shown the same way.
  engine::content::ContentLibrary library(dir.Root(), registry);
  // The content has to load first, so that the refusal below is about the unknown scene name and
  // not about broken files.
  ASSERT_THAT(library.LoadAll(), IsEmpty());
  RuntimeHarness h(&library);
  // BuildScene reports a refusal through the string it returns, so a scene made here is enough and
  // the runtime does not need to boot.
  engine::Scene scene("x", -1);
  EXPECT_EQ(library.BuildScene("Lost\x1b", h.runtime, scene), "there is no scene 'Lost\\u001b' in the build list");
}

// The counterpart to the failing references above: an asset, a prefab, an object and a component
// reference that all resolve. "#gm" is the mover's own object, so a component may refer to itself.
TEST_F(ContentValidation, ValidContentHasNoErrors) {
  // ProbeBonusLevels derives from ProbeLevels, the type of the mover's "levels" field, so the
  // reference must be accepted although the type names differ.
  dir.Write("data/bonus.json", R"({ "type": "ProbeBonusLevels", "bonus": 2 })");
  dir.Write(
      "scenes/Main.json",
      SceneWith(R"("levels": "data/bonus.json", "spawn": "prefabs/enemy.json", "target": "#spawn", "buddy": "#gm")"));
  std::vector<ContentError> errors = engine::content::CheckContent(dir.Root(), registry);
  EXPECT_THAT(errors, IsEmpty()) << content_test::Describe(errors) << "a derived asset type fits its base";
}

TEST_F(ContentValidation, NothingOfABrokenFileIsApplied) {
  // The only real fault is here: a number where the label must be a string. The files written next
  // are well formed and fail only because they lead to this one, the scene by way of the enemy
  // prefab.
  dir.Write("data/levels.json", R"({ "type": "ProbeLevels", "levels": [ { "label": 1 } ] })");
  dir.Write("data/other.json", R"({ "type": "ProbeOther", "levels": "data/levels.json" })");
  dir.Write(
      "prefabs/enemy.json",
      R"({ "root": { "name": "Enemy", "components": [ { "type": "ProbeMover", "levels": "data/levels.json" } ] } })");
  // This prefab refers to nothing broken, so it shows that errors elsewhere do not keep a sound
  // file from loading.
  dir.Write("prefabs/fine.json", kEnemy);
  dir.Write("scenes/Main.json", SceneWith(R"("spawn": "prefabs/enemy.json")"));
  engine::content::ContentLibrary library(dir.Root(), registry);
  std::vector<ContentError> errors = library.LoadAll();

  // The broken asset, then every file that depends on it, directly or through another file.
  ASSERT_EQ(errors.size(), 4u) << content_test::Describe(errors);
  // The order is checked as well: the scene comes first, then the prefab it uses, then the faulty
  // asset, then the other asset that refers to it. Only the faulty asset gets an error about its
  // contents; the dependents name the file they could not use.
  EXPECT_EQ(errors[0].ToString(),
            dir.Display("scenes/Main.json") + ": /objects/0/components/0/spawn: 'prefabs/enemy.json' has errors");
  EXPECT_EQ(errors[1].ToString(),
            dir.Display("prefabs/enemy.json") + ": /root/components/0/levels: 'data/levels.json' has errors");
  EXPECT_EQ(errors[2].ToString(), dir.Display("data/levels.json") + ": /levels/0/label: expected a string");
  EXPECT_EQ(errors[3].ToString(), dir.Display("data/other.json") + ": /levels: 'data/levels.json' has errors");

  // A broken file gives a null pointer, not a partly filled object, and the same goes for files
  // that are broken only through a reference.
  EXPECT_EQ(library.GetAsset<ProbeLevels>("data/levels.json"), nullptr);
  EXPECT_EQ(library.FindAsset("data/other.json"), nullptr);
  EXPECT_EQ(library.GetTemplate("prefabs/enemy.json"), nullptr);
  EXPECT_NE(library.GetTemplate("prefabs/fine.json"), nullptr);
  RuntimeHarness h(&library);
  // Boot fails because the start-up scene has errors. The reason goes to the log and the active
  // scene stays empty, with no objects left from a build that was given up halfway.
  EXPECT_FALSE(h.runtime.Boot());
  EXPECT_TRUE(h.sink.Contains("has errors"));
  EXPECT_TRUE(h.runtime.ActiveScene().Objects().empty());
}

TEST_F(ContentValidation, PrefabInstanceCyclesAreBroken) {
  // Building a would need b and building b would need a again, without end. The two files make a
  // loop of two, unlike the prefab in the table above that contains itself directly and gets a
  // different message.
  dir.Write("prefabs/a.json", R"({ "root": { "name": "A", "children": [ { "prefab": "prefabs/b.json" } ] } })");
  dir.Write("prefabs/b.json", R"({ "root": { "prefab": "prefabs/a.json" } })");
  // Referring to a prefab from a field is not an instance, so it may point back at itself.
  dir.Write(
      "prefabs/enemy.json",
      R"({ "root": { "name": "E", "components": [ { "type": "ProbeMover", "spawn": "prefabs/enemy.json" } ] } })");
  std::vector<ContentError> errors = engine::content::CheckContent(dir.Root(), registry);
  // Each member of the loop is reported once, at its own "prefab" entry. The count of two also
  // shows that the enemy prefab, whose "spawn" field names its own file, adds no error.
  ASSERT_EQ(errors.size(), 2u) << content_test::Describe(errors);
  EXPECT_EQ(errors[0].jsonPath, "/root/children/0/prefab");
  EXPECT_EQ(errors[0].message, "'prefabs/b.json' contains an instance of this prefab");
  EXPECT_EQ(errors[1].jsonPath, "/root/prefab");
  EXPECT_EQ(errors[1].message, "'prefabs/a.json' contains an instance of this prefab");
}

// These inputs are meant to upset the parser or the code that walks its result. It is enough that
// each gives an error for the right file and that the process survives.
TEST_F(ContentValidation, MalformedFilesAreReportedNotFatal) {
  // A hundred thousand open brackets would exhaust the stack of a reader that calls itself once
  // per level.
  std::string deepArrays(100000, '[');
  // These 300 nested objects are well formed and each has a name, so nothing but the depth is
  // wrong. The error has to come from a limit on nesting, not from the JSON syntax.
  std::string deepObjects;
  for (int i = 0; i < 300; ++i) deepObjects += R"({ "name": "n", "children": [ )";
  deepObjects += "{ \"name\": \"leaf\" }";
  for (int i = 0; i < 300; ++i) deepObjects += " ] }";
  // The first text needs its explicit length of 12, because a string built from the bare literal
  // would end at the leading zero byte and be empty. The 12 bytes are the 11 written characters
  // and the literal's closing zero.
  const std::pair<std::string, std::string> files[] = {
      {"scenes/Main.json", std::string("\0\xff\xfe garbage", 12)},
      {"scenes/Main.json", "{ \"objects\": [ { \"name\": \"\xc3\x28\" } ] }"},  // invalid UTF-8
      {"scenes/Main.json", R"({ "objects": [ { "name": "a" )"},                 // truncated
      {"scenes/Main.json", "{ \"objects\": " + deepArrays + std::string(100000, ']') + " }"},
      {"scenes/Main.json", "{ \"objects\": [ " + deepObjects + " ] }"},
      {"data/levels.json", R"({ "type": "ProbeLevels", "levels": [ [ [ [ 1 ] ] ] ] })"},
      {"data/levels.json", R"({ "type": ["ProbeLevels"] })"},
      {"prefabs/enemy.json", R"({ "root": [] })"},
      {"build.json", R"({ "scenes": [ null, 1, {} ] })"},
  };
  for (const auto& [file, text] : files) {
    SCOPED_TRACE(file + ": " + text.substr(0, 60));
    TempContent fresh;
    fresh.Write("build.json", kBuild);
    fresh.Write("scenes/Main.json", SceneWith(""));
    fresh.Write("data/levels.json", kLevels);
    // Written last, so it replaces the sound version of the same file.
    fresh.Write(file, text);
    std::vector<ContentError> errors = engine::content::CheckContent(fresh.Root(), registry);
    // The number of errors is left open, since one file can hold several faults: the build list in
    // the last entry has three bad elements.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].file, fresh.Display(file));
  }
}

/// A small deterministic generator, so a failing mutation can be replayed.
class Lcg {
 public:
  // Returns a value from 0 to bound - 1; the bound must not be zero, as it is the divisor. The
  // state wraps modulo 2^64, which is well defined for unsigned types. The shift by 33 keeps the
  // upper 31 bits, because the low bits of such a generator repeat after short periods.
  std::uint32_t Next(std::uint32_t bound) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state_ >> 33) % bound;
  }

 private:
  // The fixed start value gives the same sequence on every run, so a round number is enough to
  // find a mutation again.
  std::uint64_t state_ = 12345;
};

// Lists a pointer to every value in the document, containers before their contents. For {"a": [1]}
// that is the empty pointer, /a and /a/0. The empty pointer of the root is therefore always in the
// list, and users of the list have to allow for it.
void CollectPointers(const nlohmann::json& value, const nlohmann::json::json_pointer& at,
                     std::vector<nlohmann::json::json_pointer>& out) {
  out.push_back(at);
  if (value.is_object()) {
    for (const auto& [key, member] : value.items()) CollectPointers(member, at / key, out);
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) CollectPointers(value[i], at / i, out);
  }
}

TEST_F(ContentValidation, MutatedScenesNeverCrash) {
  // The starting scene uses references, an enum, a record and nested arrays, so that mutations can
  // reach many of the loader's paths.
  const std::string valid = SceneWith(
      R"("speed": 2, "mode": "Run", "target": "#spawn", "buddy": "#gm", "levels": "data/levels.json",
         "spawn": "prefabs/enemy.json", "waypoints": ["#spawn"], "entries": [ { "label": "A", "scores": [1] } ])");
  const nlohmann::json parsed = nlohmann::json::parse(valid);
  std::vector<nlohmann::json::json_pointer> pointers;
  CollectPointers(parsed, nlohmann::json::json_pointer(), pointers);
  // The values cover each kind of JSON value, along with numbers too large for an int or a float.
  // The strings are right in one field and wrong in another: "#gm" suits "target" but not
  // "levels". The braces in the last entry make an array.
  const nlohmann::json replacements[] = {nullptr,
                                         0,
                                         -1,
                                         2.5,
                                         1e300,
                                         3000000000u,
                                         true,
                                         "",
                                         "#gm",
                                         "#nope",
                                         "data/levels.json",
                                         "prefabs/enemy.json",
                                         "ProbeMover",
                                         nlohmann::json::array(),
                                         nlohmann::json::object(),
                                         {1, 2, 3}};
  // These are JSON's punctuation, digits and the letters of true, false and null, so that an edit
  // has a fair chance of getting past the first step of parsing.
  const std::string noise = "{}[]\":,#0123456789-.etrufalsn \\";

  // One library and one runtime serve all rounds, so the loads also show that content from an
  // earlier round does not disturb a later one.
  engine::content::ContentLibrary library(dir.Root(), registry);
  RuntimeHarness h(&library);
  Lcg random;
  int buildable = 0;
  for (int round = 0; round < 400; ++round) {
    std::string text;
    // Even rounds change the parsed document and always give valid JSON, which exercises the
    // checks on content. Odd rounds edit the raw text and can break the syntax itself.
    if (round % 2 == 0) {
      // Structure: one value replaced, or one member or element removed.
      nlohmann::json mutated = parsed;
      const auto& at = pointers[random.Next(static_cast<std::uint32_t>(pointers.size()))];
      // The root has no parent to be removed from, so it is always replaced. Any other value is
      // replaced when the draw is 1, 2 or 3 and removed when it is 0, one time in four on average.
      if (at.empty() || random.Next(4) != 0) {
        mutated[at] = replacements[random.Next(std::size(replacements))];
      } else {
        // The last part of the pointer is the member's key in an object, or the element's index
        // written as text in an array, which is why it is converted for the array case.
        nlohmann::json& parent = mutated[at.parent_pointer()];
        if (parent.is_object()) parent.erase(at.back());
        if (parent.is_array()) parent.erase(static_cast<std::size_t>(std::stoul(at.back())));
      }
      text = mutated.dump();
    } else {
      // Text: a few characters inserted, removed or replaced.
      text = valid;
      // Makes one to three edits. The size is read again for each, since inserting and erasing
      // change it. The text is far longer than three characters, so it cannot become empty and the
      // bound passed to Next is not zero.
      for (std::uint32_t edits = 1 + random.Next(3); edits > 0; --edits) {
        std::size_t where = random.Next(static_cast<std::uint32_t>(text.size()));
        char c = noise[random.Next(static_cast<std::uint32_t>(noise.size()))];
        switch (random.Next(3)) {
          case 0: text.insert(where, 1, c); break;
          case 1: text.erase(where, 1); break;
          default: text[where] = c; break;
        }
      }
    }
    // The whole mutated text is part of the trace, so a failure can be reproduced without running
    // the earlier rounds.
    SCOPED_TRACE("round " + std::to_string(round) + ": " + text);
    dir.Write("scenes/Main.json", text);
    std::vector<ContentError> errors = library.LoadAll();
    // Whatever the mutation, an error has to name a file, give a path that starts with a slash and
    // say something. A fault of the whole file has the path "/", so front() has a character to
    // read.
    for (const ContentError& e : errors) {
      ASSERT_FALSE(e.file.empty());
      ASSERT_EQ(e.jsonPath.front(), '/');
      ASSERT_FALSE(e.message.empty());
    }
    // Passing the check is a promise that the scene can be built, so it is loaded and run for one
    // step.
    if (errors.empty()) {
      ++buildable;
      ASSERT_TRUE(h.runtime.LoadScene("Main"));
      h.runtime.Step();
      ASSERT_EQ(h.runtime.ActiveScene().Name(), "Main");
    } else {
      // Refusals create nothing, so building into a scene of our own is safe here.
      engine::Scene scene("Main", 0);
      // Content that was refused must not be built: the call returns the reason and leaves the
      // scene without objects.
      ASSERT_THAT(library.BuildScene("Main", h.runtime, scene), HasSubstr("has errors"));
      ASSERT_TRUE(scene.Objects().empty());
    }
  }
  // Without this count the test could pass with every mutation refused and the building branch not
  // run once.
  EXPECT_GT(buildable, 0) << "some mutations keep the scene valid, and those build";
  // The sink has collected the log of all 400 rounds. Refused builds do not count against it,
  // since they report through the returned string.
  EXPECT_EQ(h.sink.CountLevel(engine::LogLevel::Error), 0) << "building checked content never finds new problems";
}

}  // namespace
