// The widget types as content authors them: a small menu scene read, built and clicked.

#include "engine/ui/ui_types.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/content/content_library.h"
#include "engine/content/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/hit_test.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_click_receiver.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "support/temp_dir.h"
#include "ui_world.h"

namespace {

using namespace engine::ui;
using testing::IsEmpty;

// Writes this menu into a temporary content folder, loads it through the content library, boots a
// runtime from it and clicks at points on the canvas. The slider shows what happened: the button
// and the receiver act on it by id, method name and argument, so its value tells which actions ran
// and in what order. The second test spoils one enum name in the same text and expects loading to
// report it.
constexpr const char* kMenu = R"({
  "objects": [
    { "id": "canvas", "name": "Canvas",
      "components": [ { "type": "RectTransform" },
                      { "type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5,
                        "sortingOrder": 2, "renderMode": "ScreenSpace" } ],
      "children": [
        { "id": "volume", "name": "Volume",
          "components": [ { "type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                            "anchoredPosition": [0, -100], "sizeDelta": [-200, 60] },
                          { "type": "Slider", "minValue": 0, "maxValue": 10, "value": 25, "wholeNumbers": true } ] },
        { "id": "louder", "name": "Louder",
          "components": [ { "type": "RectTransform", "sizeDelta": [300, 120] },
                          { "type": "Image", "sprite": "ui/button.png", "color": [1, 0.5, 0, 1] },
                          { "type": "Button", "interactable": true,
                            "onClick": [ { "target": "#volume", "method": "SetValue", "argument": 7.6 } ] } ],
          "children": [
            { "name": "Caption",
              "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
                              { "type": "Text", "text": "LOUDER", "fontSize": 48, "color": [1, 1, 1, 1],
                                "alignment": "MiddleCenter", "wordWrap": false, "horizontalOverflow": "Overflow",
                                "verticalOverflow": "Overflow", "raycastTarget": true } ] } ] },
        { "id": "mute", "name": "Mute",
          "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                            "sizeDelta": [100, 100] },
                          { "type": "PointerClickReceiver",
                            "entries": [ [ { "target": "#volume", "method": "SetValue", "argument": 0 } ],
                                         [ { "target": "#louder", "method": "Click" } ] ] } ] }
      ] }
  ]
})";

class UiTypes : public ui_test::UiWorld {
 protected:
  UiTypes() {
    // The library was already built with this registry, as members are constructed before this
    // body runs. The types only have to be there before a test calls LoadAll, which needs them to
    // read the components.
    RegisterUiTypes(registry);
    // The scene name listed here matches the file name Menu.json written below.
    arena_test::WriteText(dir / "build.json", R"({ "scenes": ["Menu"] })");
    std::filesystem::create_directories(dir / "scenes");
    arena_test::WriteText(dir / "scenes" / "Menu.json", kMenu);
  }

  // The order of these members matters: the library is built from the registry and the folder, and
  // the runtime from the library. Destruction runs the other way round, so the runtime goes first.
  engine::content::Registry registry;
  arena_test::TempDir dir{"arena-ui-content"};
  engine::content::ContentLibrary library{dir.Path(), registry};
  // A second runtime beside the one from the base class, because this one takes the content
  // library; it shares the base's clock, platform and log.
  engine::Runtime menu{{clock, platform, log, &library}};
};

TEST_F(UiTypes, HelloAuthoredMenuBuildsAndTakesClicks) {
  std::vector<engine::content::ContentError> errors = library.LoadAll();
  // The message is put together only when the check fails, so front() is not called on an empty
  // list.
  ASSERT_THAT(errors, IsEmpty()) << errors.front().ToString();
  ASSERT_TRUE(menu.Boot());

  // Find takes the object's name, "Volume", while the actions in the scene refer to its id,
  // "#volume".
  auto* volume = menu.Find("Volume")->GetComponent<Slider>();
  auto* louder = menu.Find("Louder")->GetComponent<Button>();
  auto* caption = menu.Find("Caption")->GetComponent<Text>();
  ASSERT_TRUE(volume && louder && caption);
  EXPECT_FLOAT_EQ(volume->value, 10);  // authored 25, clamped when created
  EXPECT_EQ(caption->alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(caption->horizontalOverflow, HorizontalWrapMode::Overflow);
  EXPECT_EQ(menu.Find("Louder")->GetComponent<Image>()->sprite, "ui/button.png");
  // The width is 1080 - 200 = 880, centred at 540, so the left edge is 100. The top edge hangs 100
  // below the canvas top, and 1920 - 100 - 60 = 1760.
  ui_test::ExpectRect(menu.Find("Volume")->GetComponent<RectTransform>()->GetRect(), {100, 1760, 880, 60});

  // The caption, in the middle of the canvas, passes its click to the button.
  EXPECT_TRUE(ClickAt(menu, {540, 960}));
  EXPECT_FLOAT_EQ(volume->value, 8);  // 7.6 rounded
  // The mute corner's receiver: its first entry mutes, its second clicks the button again.
  EXPECT_TRUE(ClickAt(menu, {50, 50}));
  // The first entry sets 0, then the second clicks the button, whose action sets 7.6 again,
  // rounded to 8. Run in the opposite order, the entries would leave 0.
  EXPECT_FLOAT_EQ(volume->value, 8);
  // With the button refusing clicks, the second entry changes nothing and the 0 from the first one
  // stays. This shows that the first entry runs at all, which the unchanged 8 above could not, and
  // the receiver still reports the click as taken.
  louder->interactable = false;
  EXPECT_TRUE(ClickAt(menu, {50, 50}));
  EXPECT_FLOAT_EQ(volume->value, 0);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(UiTypes, UnknownEnumValueIsAContentError) {
  std::string scene = kMenu;
  // The 14 characters are the twelve letters of the name and its two quotes. If the scene text
  // stopped containing that name, find would return npos and replace would throw.
  scene.replace(scene.find("\"MiddleCenter\""), 14, "\"Centre\"");
  // Overwrites the valid scene from the constructor, so it has to come before LoadAll.
  arena_test::WriteText(dir / "scenes" / "Menu.json", scene);
  std::vector<engine::content::ContentError> errors = library.LoadAll();
  // One wrong name must give one error and no follow-up errors; stopping here otherwise also keeps
  // errors[0] from being read in an empty list.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0].jsonPath, testing::EndsWith("/alignment"));
}

}  // namespace
