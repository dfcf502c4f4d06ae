// What content may ask of the loader: file sizes, text after the JSON value, and how far prefab
// instances may nest and multiply. Past a limit the file is refused by name, never cut short.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content_test_support.h"
#include "engine/content/content_library.h"
#include "engine/core/scene.h"

namespace {

using content_test::RuntimeHarness;
using content_test::TempContent;
using engine::content::ContentError;
using testing::HasSubstr;
using testing::IsEmpty;

class ContentLimits : public testing::Test {
 protected:
  ContentLimits() {
    content_test::RegisterProbes(registry);
    dir.Write("build.json", R"({ "scenes": ["Main"] })");
    dir.Write("scenes/Main.json", R"({ "objects": [] })");
  }

  std::vector<ContentError> Check() { return engine::content::CheckContent(dir.Root(), registry); }

  /// prefabs/<name><i>.json for i in [0, count): each root named after its file, with one child
  /// instance of each prefab `children(i)` names.
  void WritePrefabs(const std::string& name, int count, const std::function<std::vector<int>(int)>& children) {
    for (int i = 0; i < count; ++i) {
      std::string text = R"({ "root": { "name": ")" + name + std::to_string(i) + R"(", "children": [)";
      std::vector<int> targets = children(i);
      for (std::size_t c = 0; c < targets.size(); ++c)
        text += std::string(c ? ", " : " ") + R"({ "prefab": "prefabs/)" + name + std::to_string(targets[c]) +
                R"(.json" })";
      dir.Write("prefabs/" + name + std::to_string(i) + ".json", text + " ] } }");
    }
  }

  /// A scene with `count` instances of `prefab`.
  void WriteSceneOf(const std::string& prefab, int count) {
    std::string text = R"({ "objects": [)";
    for (int i = 0; i < count; ++i) text += std::string(i ? ", " : " ") + R"({ "prefab": ")" + prefab + R"(" })";
    dir.Write("scenes/Main.json", text + " ] }");
  }

  engine::content::Registry registry;
  TempContent dir;
};

std::size_t CountObjects(const engine::SceneObject& object) {
  std::size_t count = 1;
  for (const engine::SceneObject* child : object.Children()) count += CountObjects(*child);
  return count;
}

TEST_F(ContentLimits, AFileOverSixteenMebibytesIsRefusedByName) {
  const std::string scene = R"({ "objects": [ { "name": "Big" } ] })";
  dir.Write("scenes/Main.json", scene + std::string(engine::content::kMaxContentFileBytes - scene.size(), ' '));
  EXPECT_THAT(Check(), IsEmpty()) << "a file of exactly the limit is read";

  dir.Write("scenes/Main.json", scene + std::string(engine::content::kMaxContentFileBytes - scene.size() + 1, ' '));
  std::vector<ContentError> errors = Check();
  ASSERT_EQ(errors.size(), 1u) << content_test::Describe(errors);
  EXPECT_EQ(errors[0].file, dir.Display("scenes/Main.json"));
  EXPECT_EQ(errors[0].jsonPath, "/");
  EXPECT_THAT(errors[0].message, HasSubstr("larger than the 16777216 bytes"));
}

TEST_F(ContentLimits, ANulByteOrAnythingAfterTheValueIsAnError) {
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {std::string(R"({ "objects": [] })") + '\0' + R"({ "objects": [ { "name": "hidden" } ] })",
       "a NUL byte at byte 17"},
      {std::string(R"({ "objects": [] })") + '\0', "a NUL byte at byte 17"},
      {std::string(R"({ "objects": [ { "name": "a)") + '\0' + R"(b" } ] })", "a NUL byte at byte 27"},
      {R"({ "objects": [] } { "objects": [] })", "invalid JSON"},
      {R"({ "objects": [] } x)", "invalid JSON"},
      {R"({ "objects": [] } ])", "invalid JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message + ": " + content_test::Describe({{"", "", c.text}}));
    dir.Write("scenes/Main.json", c.text);
    std::vector<ContentError> errors = Check();
    ASSERT_EQ(errors.size(), 1u) << content_test::Describe(errors);
    EXPECT_EQ(errors[0].file, dir.Display("scenes/Main.json"));
    EXPECT_EQ(errors[0].jsonPath, "/");
    EXPECT_THAT(errors[0].message, HasSubstr(c.message));
  }
}

TEST_F(ContentLimits, InstancesNestedDeeperThanTheLoaderBuildsAreRefusedNamingTheChain) {
  using engine::content::kMaxInstanceDepth;
  // chain0 holds an instance of chain1, which holds one of chain2, and so on.
  WritePrefabs("chain", kMaxInstanceDepth + 1,
               [](int i) { return i < kMaxInstanceDepth ? std::vector<int>{i + 1} : std::vector<int>{}; });

  // The scene's deepest instance is chain31: 32 nested, all of them built.
  WriteSceneOf("prefabs/chain1.json", 1);
  engine::content::ContentLibrary library(dir.Root(), registry);
  std::vector<ContentError> errors = library.LoadAll();
  ASSERT_THAT(errors, IsEmpty()) << content_test::Describe(errors);
  RuntimeHarness h(&library);
  ASSERT_TRUE(h.runtime.Boot());
  ASSERT_EQ(h.runtime.ActiveScene().Objects().size(), static_cast<std::size_t>(kMaxInstanceDepth));
  const engine::SceneObject* deepest = h.runtime.ActiveScene().Objects().front().get();
  while (!deepest->Children().empty()) deepest = deepest->Children().front();
  EXPECT_EQ(deepest->name, "chain32");

  // One more level: the scene is refused, naming every file on the way.
  WriteSceneOf("prefabs/chain0.json", 1);
  errors = Check();
  ASSERT_EQ(errors.size(), 1u) << content_test::Describe(errors);
  EXPECT_EQ(errors[0].file, dir.Display("scenes/Main.json"));
  EXPECT_EQ(errors[0].jsonPath, "/objects/0/prefab");
  std::string chain = "'scenes/Main.json'";
  for (int i = 0; i <= kMaxInstanceDepth; ++i) chain += " -> 'prefabs/chain" + std::to_string(i) + ".json'";
  EXPECT_EQ(errors[0].message, "prefab instances nest 33 deep here, deeper than the 32 the loader builds: " + chain);
}

TEST_F(ContentLimits, TemplatesThatMultiplyPastTheObjectBoundAreRefusedNamingTheChain) {
  // tree<k> holds ten instances of tree<k-1>: tree4 builds 11111 objects, tree5 111111.
  WritePrefabs("tree", 6, [](int i) { return i == 0 ? std::vector<int>{} : std::vector<int>(10, i - 1); });
  WriteSceneOf("prefabs/tree4.json", 9);  // 99999 objects: within the bound
  std::vector<ContentError> errors = Check();
  ASSERT_EQ(errors.size(), 1u) << content_test::Describe(errors);
  EXPECT_EQ(errors[0].file, dir.Display("prefabs/tree5.json"));
  EXPECT_EQ(errors[0].jsonPath, "/root/children/0/prefab");
  EXPECT_EQ(
      errors[0].message,
      "this builds more than the 100000 objects allowed, counting those of prefab instances: 'prefabs/tree5.json' "
      "-> 'prefabs/tree4.json' -> 'prefabs/tree3.json' -> 'prefabs/tree2.json' -> 'prefabs/tree1.json' -> "
      "'prefabs/tree0.json'");

  WriteSceneOf("prefabs/tree4.json", 10);  // 111110 objects
  errors = Check();
  ASSERT_EQ(errors.size(), 2u) << content_test::Describe(errors);
  EXPECT_EQ(errors[0].ToString(), dir.Display("scenes/Main.json") +
                                      ": /objects/0/prefab: this builds more than the 100000 objects allowed, counting "
                                      "those of prefab instances: 'scenes/Main.json' -> 'prefabs/tree4.json' -> "
                                      "'prefabs/tree3.json' -> 'prefabs/tree2.json' -> 'prefabs/tree1.json' -> "
                                      "'prefabs/tree0.json'");

  // Objects of the file itself count as well.
  std::string many = R"({ "objects": [)";
  for (std::size_t i = 0; i <= engine::content::kMaxBuiltObjects; ++i)
    many += std::string(i ? "," : "") + R"({"name":"a"})";
  dir.Write("scenes/Main.json", many + "] }");
  dir.Remove("prefabs/tree5.json");
  errors = Check();
  ASSERT_EQ(errors.size(), 1u) << content_test::Describe(errors);
  EXPECT_EQ(errors[0].jsonPath, "/");
  EXPECT_THAT(errors[0].message, HasSubstr("this builds more than the 100000 objects allowed"));
}

// A regression fixture for the instance checks: done naively (a search from every instance entry)
// this graph takes hours; it must finish well inside the test timeout.
TEST_F(ContentLimits, ThousandsOfChainedAndBranchingPrefabsAreCheckedQuickly) {
  constexpr int kCount = 5000;
  const int last = kCount - 1;
  // mesh<i> holds instances of mesh<i+1> and mesh<i+2>: chains thousands long, sharing their tails.
  auto forward = [&](int i) {
    std::vector<int> next;
    for (int j = i + 1; j <= i + 2 && j < kCount; ++j) next.push_back(j);
    return next;
  };
  WritePrefabs("mesh", kCount, forward);
  std::vector<ContentError> errors = Check();
  // Every prefab more than 32 links from the end of the chain nests too deeply; of the others, those
  // far enough from the end multiply past the object bound (sizes grow like Fibonacci numbers). No
  // cycle exists.
  const int tooDeep = kCount - 1 - engine::content::kMaxInstanceDepth;
  int deep = 0, big = 0;
  for (const ContentError& error : errors) {
    if (error.message.find("deeper than the 32 the loader builds") != std::string::npos) {
      ++deep;
      std::size_t named = 0;
      for (std::size_t at = error.message.find("'prefabs/"); at != std::string::npos;
           at = error.message.find("'prefabs/", at + 1))
        ++named;
      ASSERT_LE(named, static_cast<std::size_t>(engine::content::kMaxInstanceDepth + 2))
          << "a chain thousands long is cut short in the message";
    } else {
      ++big;
      ASSERT_THAT(error.message, HasSubstr("this builds more than the 100000 objects")) << error.ToString();
    }
  }
  EXPECT_EQ(deep, tooDeep);
  EXPECT_EQ(big, 10) << "mesh4967 (32 deep) to mesh4976 (23 deep, 121392 objects)";

  // Closing the loop puts every prefab on one cycle.
  WritePrefabs("mesh", kCount, [&](int i) { return i == last ? std::vector<int>{0} : forward(i); });
  errors = Check();
  ASSERT_EQ(errors.size(), static_cast<std::size_t>(kCount));
  for (const ContentError& error : errors)
    ASSERT_THAT(error.message, HasSubstr("contains an instance of this prefab")) << error.ToString();
}

}  // namespace
