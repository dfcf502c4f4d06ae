// Collision layers in content: build.json names them and the pairs that never touch; scene objects
// and layer-mask fields name layers by name or number.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content_test_support.h"
#include "engine/content/content_library.h"
#include "engine/content/field_writer.h"
#include "engine/content/registry.h"
#include "engine/core/layer_mask.h"

namespace {

using content_test::FindAny;
using content_test::RuntimeHarness;
using content_test::TempContent;
using engine::LayerMask;
using testing::HasSubstr;
using testing::IsEmpty;

/// A component with a layer-mask field, as a ground check or an attack would have.
class MaskProbe : public engine::Component {
 public:
  LayerMask hits;
  // Starting from a full mask makes the authored empty array visible: if the field were skipped,
  // it would still hold every layer.
  LayerMask misses = LayerMask::Everything();
};

// A layer's number is its position in "layers", so the empty string leaves 3 unnamed and keeps
// Water at 4, Ground at 5, Player at 6 and Enemy at 7. "ignoreCollisions" uses those names
// although it stands earlier in the text, so resolving the pairs can't depend on the order of the
// keys.
constexpr const char* kBuild = R"({
  "scenes": ["Main"],
  "ignoreCollisions": [["Enemy", "Enemy"], ["Player", 4]],
  "layers": ["Default", "TransparentFX", "IgnoreRaycast", "", "Water", "Ground", "Player", "Enemy"]
})";

/// A scene with one object on `layer` carrying a MaskProbe with `fields`.
std::string SceneWith(const std::string& layer, const std::string& fields) {
  // `layer` is pasted in as raw JSON, so a name must bring its own quotes, while 0 or true go in
  // bare. The comma is added only when there are fields, since JSON allows no trailing comma.
  return R"({ "objects": [ { "name": "Probe", "layer": )" + layer + R"(, "components": [ { "type": "MaskProbe")" +
         (fields.empty() ? "" : ", " + fields) + " } ] } ] }";
}

class ContentLayers : public testing::Test {
 protected:
  ContentLayers() {
    content_test::RegisterProbes(registry);
    // The mask fields are registered like other fields. The scene below mixes names with 31, a
    // number that has no name in the build list.
    registry.AddComponent<MaskProbe>("MaskProbe").Field("hits", &MaskProbe::hits).Field("misses", &MaskProbe::misses);
    dir.Write("build.json", kBuild);
    dir.Write("scenes/Main.json", SceneWith(R"("Enemy")", R"("hits": ["Ground", "Enemy", 31], "misses": [])"));
  }

  engine::content::Registry registry;
  TempContent dir;
  // This initializer runs before the constructor's body, when the registry is still empty and no
  // file has been written. That works because the files are read at LoadAll, which also lets a
  // test replace them first. It must stay below `registry` and `dir`, which it uses.
  engine::content::ContentLibrary library{dir.Root(), registry};
};

TEST_F(ContentLayers, BuildListNamesLayersAndPairsThatNeverTouch) {
  auto errors = library.LoadAll();
  ASSERT_THAT(errors, IsEmpty()) << content_test::Describe(errors);
  const engine::LayerTable& layers = library.Layers();
  EXPECT_EQ(layers.IndexOf("Ground"), 5);
  EXPECT_EQ(layers.IndexOf("Enemy"), 7);
  EXPECT_EQ(layers.NameOf(3), "");
  // A pair may name the same layer twice, which stops Enemy objects from touching each other.
  EXPECT_FALSE(layers.Collides(7, 7));
  EXPECT_FALSE(layers.Collides(4, 6));  // "Player" against layer 4 ("Water"), named by number
  // Player and Enemy each appear in a pair, but not together, so they still collide.
  EXPECT_TRUE(layers.Collides(6, 7));
  EXPECT_TRUE(layers.Collides(5, 5));
}

TEST_F(ContentLayers, ObjectsAndMasksNameLayersByNameOrNumber) {
  auto errors = library.LoadAll();
  ASSERT_THAT(errors, IsEmpty()) << content_test::Describe(errors);
  RuntimeHarness h(&library);
  ASSERT_TRUE(h.runtime.Boot());
  engine::SceneObject* object = FindAny(h.runtime, "Probe");
  ASSERT_TRUE(object);
  EXPECT_EQ(object->layer, 7);
  const auto* probe = object->GetComponent<MaskProbe>();
  // 5 and 7 come from the names Ground and Enemy, and 31 was given directly. A layer needs no name
  // to be part of a mask.
  EXPECT_EQ(probe->hits, LayerMask::Of(5) | LayerMask::Of(7) | LayerMask::Of(31));
  EXPECT_EQ(probe->misses, LayerMask::Nothing());

  // The game probe writes a mask as its layer numbers, which read back as the same mask.
  const nlohmann::json written = engine::content::FieldWriterCodec<LayerMask>::Write(probe->hits, registry);
  // The layers authored as names come back as numbers.
  EXPECT_EQ(written, nlohmann::json::parse("[5, 7, 31]"));
}

TEST_F(ContentLayers, WithoutLayersInTheBuildListOnlyDefaultHasAName) {
  // Both default files are replaced before LoadAll. The old scene would fail here, because it
  // names Ground and Enemy.
  dir.Write("build.json", R"({ "scenes": ["Main"] })");
  dir.Write("scenes/Main.json", SceneWith(R"("Default")", R"("hits": ["Default", 9])"));
  auto errors = library.LoadAll();
  ASSERT_THAT(errors, IsEmpty()) << content_test::Describe(errors);
  // Layer 9 is usable by number but is left out of the list of names.
  EXPECT_EQ(library.Layers().DescribeNames(), "0 Default");
  EXPECT_TRUE(library.Layers().Collides(9, 9));
}

TEST_F(ContentLayers, EachProblemIsOneErrorNamingFileAndPath) {
  // `file` is the one file to replace and `text` is its broken content. The other file keeps its
  // valid form.
  struct Broken {
    std::string file;
    std::string text;
    std::string jsonPath;
    std::string message;
  };
  const std::string c = "/objects/0/components/0";
  // A repeated name is reported at its later entry: the second "Enemy" is at /layers/2 and the
  // message points back to layer 1. Where the broken build list has no "layers", only Default
  // counts as named, while the scene cases list all the names from kBuild.
  const Broken cases[] = {
      {"build.json", R"({ "scenes": ["Main"], "layers": "Default" })", "/layers", "expected an array"},
      {"build.json", R"({ "scenes": ["Main"], "layers": ["Default", 3] })", "/layers/1", "expected a string"},
      {"build.json", R"({ "scenes": ["Main"], "layers": ["Default", "Enemy", "Enemy"] })", "/layers/2",
       "the layer name 'Enemy' is also layer 1"},
      {"build.json", R"({ "scenes": ["Main"], "ignoreCollisions": [["Default"]] })", "/ignoreCollisions/0",
       "expected a pair of layers"},
      {"build.json", R"({ "scenes": ["Main"], "ignoreCollisions": [["Default", "Enemies"]] })", "/ignoreCollisions/0/1",
       "no layer named 'Enemies' (the named layers: 0 Default)"},
      {"build.json", R"({ "scenes": ["Main"], "ignoreCollisions": [[0, 40]] })", "/ignoreCollisions/0/1",
       "40 is out of range (0 to 31)"},
      {"scenes/Main.json", SceneWith(R"("Enemies")", ""), "/objects/0/layer", "no layer named 'Enemies'"},
      {"scenes/Main.json", SceneWith("true", ""), "/objects/0/layer", "expected a layer name or number"},
      {"scenes/Main.json", SceneWith("0", R"("hits": "Ground")"), c + "/hits",
       "expected an array of layer names or numbers"},
      {"scenes/Main.json", SceneWith("0", R"("hits": ["Ground", "Grund"])"), c + "/hits/1",
       "no layer named 'Grund' (the named layers: 0 Default, 1 TransparentFX, 2 IgnoreRaycast, 4 Water, 5 Ground, "
       "6 Player, 7 Enemy)"},
      {"scenes/Main.json", SceneWith("0", R"("hits": [-1])"), c + "/hits/0", "-1 is out of range (0 to 31)"},
  };
  for (const Broken& broken : cases) {
    SCOPED_TRACE(broken.text);
    // A new directory for each case keeps one broken file from adding errors to the next.
    TempContent fresh;
    fresh.Write("build.json", kBuild);
    // This scene uses layer 0 and names no other. A broken build list that loses its names
    // therefore can't cause a second error here.
    fresh.Write("scenes/Main.json", SceneWith("0", ""));
    fresh.Write(broken.file, broken.text);
    engine::content::ContentLibrary checked(fresh.Root(), registry);
    const auto errors = checked.LoadAll();
    ASSERT_EQ(errors.size(), 1u) << content_test::Describe(errors);
    // Display turns the relative name into the form that errors carry.
    EXPECT_EQ(errors[0].file, fresh.Display(broken.file));
    EXPECT_EQ(errors[0].jsonPath, broken.jsonPath);
    EXPECT_THAT(errors[0].message, HasSubstr(broken.message));
  }
}

TEST_F(ContentLayers, AtMostThirtyTwoLayers) {
  // nlohmann::json reads a braced list of pairs that start with a string as an object. The inner
  // {"Main"} has a single element, so it stays an array.
  nlohmann::json build = {{"scenes", {"Main"}}, {"layers", nlohmann::json::array()}};
  // The names run from L0 to L32, one more than fits.
  for (int i = 0; i < 33; ++i) build["layers"].push_back("L" + std::to_string(i));
  dir.Write("build.json", build.dump());
  // The scene uses the last layer that fits. If the oversized list were dropped as a whole, L31
  // would be unknown and a second error would appear.
  dir.Write("scenes/Main.json", SceneWith(R"("L31")", ""));
  const auto errors = library.LoadAll();
  ASSERT_EQ(errors.size(), 1u) << content_test::Describe(errors);
  // The error points at the whole array, not at entry 32.
  EXPECT_EQ(errors[0].jsonPath, "/layers");
  EXPECT_THAT(errors[0].message, HasSubstr("33 layers are declared; there are 32"));
  // The 32 that fit are still named, so the other files check against them.
  EXPECT_EQ(library.Layers().IndexOf("L31"), 31);
  // IndexOf answers -1 for a name it doesn't know.
  EXPECT_EQ(library.Layers().IndexOf("L32"), -1);
}

}  // namespace
