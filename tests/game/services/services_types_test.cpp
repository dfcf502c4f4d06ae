/*
 * Loads the service hooks from JSON content and checks the fields they receive, the errors that
 * wrong fields give, and that the hooks outlive a scene load. ContentWorld ties a registry, a
 * content library and a runtime together. Its Errors() does the loading, so a test calls it first,
 * then Boot(), and then steps the runtime. Two tests write a small content folder of their own
 * into a temporary directory, and the last one reads the project's assets.
 */
#include "game/services/services_types.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/content/content_library.h"
#include "engine/content/registry.h"
#include "engine/core/runtime.h"
#include "game/game_types.h"
#include "game/services/att_permission_request.h"
#include "game/services/fire_base_initializer.h"
#include "game/services/firebase_analytics_handler.h"
#include "game/services/firebase_object.h"
#include "game/services/firebase_remote_config_handler.h"
#include "game/services/game_analytics_initializer.h"
#include "game/services/iap_controller.h"
#include "game/services/in_app_review.h"
#include "game/services/in_app_update.h"
#include "support/temp_dir.h"

namespace game {
namespace {

/// A runtime on the content under `root`, with the game's types.
struct ContentWorld {
  // The types go into the registry after the library is built on it, but before LoadAll() reads
  // any content. The sink is attached here so that the lines of the boot are counted too.
  explicit ContentWorld(const std::filesystem::path& root) : library(root, registry) {
    RegisterGameTypes(registry);
    log.AddSink(capture);
  }
  // Loads the content and joins the errors, one per line. Comparing the result with an empty
  // string therefore prints each error when a test fails.
  std::string Errors() {
    std::string all;
    for (const auto& e : library.LoadAll()) all += e.ToString() + "\n";
    return all;
  }
  int WarningsAndErrors() const {
    return capture.CountLevel(engine::LogLevel::Warning) + capture.CountLevel(engine::LogLevel::Error);
  }

  // The order of the members matters. The library is built on the registry and the platform on the
  // temporary folder. The runtime comes last, so it is destroyed first, while everything it was
  // given still exists.
  engine::content::Registry registry;
  engine::content::ContentLibrary library;
  arena_test::TempDir data;
  engine::FixedStepClock clock{1.0 / 60.0};
  engine::TestPlatform platform{data.Path()};
  engine::Log log;
  engine::CaptureLogSink capture;
  engine::Runtime runtime{{clock, platform, log, &library}};
};

/// A content folder whose one scene is `scene`.
void WriteOneScene(const arena_test::TempDir& dir, const std::string& scene) {
  // The scene name in build.json has to match the file name, here Menu and scenes/Menu.json.
  std::filesystem::create_directories(dir / "scenes");
  arena_test::WriteText(dir / "build.json", R"({ "scenes": ["Menu"] })");
  arena_test::WriteText(dir / "scenes" / "Menu.json", scene);
}

// A value with a leading # names an object by its id, and the type of the field decides what is
// taken from it: "#dialog" gives the object itself, "#submit" the Button on it. "#review" points
// back at the object that carries the hook. The RemoteData entries get shorter from one to the
// next, the last having only a key, so leaving out the other fields must load without an error.
constexpr const char* kAuthoredHooks = R"({
  "objects": [
    { "id": "review", "name": "Review",
      "components": [
        { "type": "AudioSource" },
        { "type": "InAppReview",
          "ui": { "reviewDialog": "#dialog", "submitButton": "#submit", "laterButton": "#later", "Title": "#title",
                  "stars": ["#star1", "#star2"], "SelectedStars": 2 },
          "audioManager": { "audioSource": "#review", "sadClip": "audio/sad.ogg", "happyClip": "audio/happy.ogg",
                            "clickClip": "audio/click.ogg", "openDialogClip": "audio/open.ogg" } } ],
      "children": [
        { "id": "dialog", "name": "Dialog",
          "children": [ { "id": "submit", "name": "Submit", "components": [ { "type": "Button" } ] },
                        { "id": "later", "name": "Later", "components": [ { "type": "Button" } ] },
                        { "id": "title", "name": "Title", "components": [ { "type": "Text" } ] },
                        { "id": "star1", "name": "Star1" },
                        { "id": "star2", "name": "Star2" } ] } ] },
    { "name": "Firebase",
      "components": [
        { "type": "FireBaseInitializer" },
        { "type": "FirebaseAnalyticsHandler", "isInitialized": true },
        { "type": "FirebaseRemoteConfigHandler",
          "RemoteData": [ { "key": "enemy_speed", "value": "4", "defaultvalue": "3.5", "valueType": "Number" },
                          { "key": "show_review", "defaultvalue": "true", "valueType": "Bool" },
                          { "key": "greeting" } ] } ] },
    { "name": "Hooks",
      "components": [ { "type": "FirebaseObject" }, { "type": "GameAnalyticsInitializer" },
                      { "type": "IAP_Controller" }, { "type": "InAppUpdate" }, { "type": "AttPermissionRequest" } ] }
  ]
})";

TEST(ServicesTypes, ContentAuthorsTheHooksFields) {
  arena_test::TempDir dir;
  WriteOneScene(dir, kAuthoredHooks);
  ContentWorld world(dir.Path());
  ASSERT_EQ(world.Errors(), "");
  ASSERT_TRUE(world.runtime.Boot());
  // The registered instances are read only after the hooks have had this first frame.
  world.runtime.Step();

  ASSERT_TRUE(InAppReview::Instance());
  const InAppReview& review = *InAppReview::Instance();
  const auto& ui = review.ui;
  // A reference that did not resolve would be null, so the test stops here before the names are
  // read through them.
  ASSERT_TRUE(ui.reviewDialog && ui.submitButton && ui.laterButton && ui.Title);
  EXPECT_EQ(ui.reviewDialog->name, "Dialog");
  EXPECT_EQ(ui.submitButton->Object().name, "Submit");
  EXPECT_EQ(ui.laterButton->Object().name, "Later");
  EXPECT_EQ(ui.Title->Object().name, "Title");
  ASSERT_EQ(ui.stars.size(), 2u);
  EXPECT_EQ(ui.stars[1]->name, "Star2");
  EXPECT_EQ(ui.SelectedStars(), 2);
  const auto& sounds = review.audioManager;
  // Compares addresses: the source has to be the one on the same object as the hook.
  EXPECT_EQ(sounds.audioSource.Get(), review.Object().GetComponent<engine::AudioSource>());
  EXPECT_EQ(sounds.sadClip, "audio/sad.ogg");
  EXPECT_EQ(sounds.happyClip, "audio/happy.ogg");
  EXPECT_EQ(sounds.clickClip, "audio/click.ogg");
  EXPECT_EQ(sounds.openDialogClip, "audio/open.ogg");
  ASSERT_TRUE(FirebaseAnalyticsHandler::Instance);
  EXPECT_TRUE(FirebaseAnalyticsHandler::Instance->isInitialized);
  EXPECT_EQ(world.WarningsAndErrors(), 0);
}

TEST(ServicesTypes, MisauthoredHookFieldsAreReportedWhereTheyAre) {
  struct Case {
    const char* component;
    const char* path;  // expected in the error's JSON path
  };
  // Each row has a single mistake: an unknown enum word, an unknown key in a list entry, an
  // unknown key on the component, text in place of a number, an id that no object has, and an
  // object that lacks the wanted component. In the second row the entry {} is valid, so the path
  // must name entry 1 and not 0.
  const std::vector<Case> cases = {
      {R"({ "type": "FirebaseRemoteConfigHandler", "RemoteData": [ { "key": "a", "valueType": "Text" } ] })",
       "RemoteData/0/valueType"},
      {R"({ "type": "FirebaseRemoteConfigHandler", "RemoteData": [ {}, { "kind": "Number" } ] })", "RemoteData/1/kind"},
      {R"({ "type": "FirebaseRemoteConfigHandler", "dict": {} })", "dict"},
      {R"({ "type": "InAppReview", "ui": { "SelectedStars": "two" } })", "ui/SelectedStars"},
      {R"({ "type": "InAppReview", "ui": { "stars": ["#nowhere"] } })", "ui/stars/0"},
      {R"({ "type": "InAppReview", "audioManager": { "audioSource": "#plain" } })", "audioManager/audioSource"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    arena_test::TempDir dir;
    // The object "plain" carries nothing but the tested component. "#plain" therefore finds an
    // object, but no AudioSource on it.
    WriteOneScene(dir, std::string(R"({ "objects": [ { "id": "plain", "name": "Hook", "components": [ )") +
                           c.component + " ] } ] }");
    engine::content::Registry registry;
    RegisterGameTypes(registry);
    const auto errors = engine::content::CheckContent(dir.Path(), registry);
    // One mistake must give exactly one error, with no further errors caused by it. The assertion
    // also guards the access to errors[0].
    ASSERT_EQ(errors.size(), 1u);
    // The expected path is only a part of the full one, which also leads through the objects and
    // components of the scene.
    EXPECT_NE(errors[0].jsonPath.find(c.path), std::string::npos) << errors[0].ToString();
  }
}

TEST(ServicesTypes, ShippedStartUpSceneKeepsEveryHookAcrossSceneLoads) {
  // Reads the assets from the source tree, whose path is compiled in, so the test depends on the
  // content as it stands there.
  ContentWorld world(std::filesystem::path(ARENA_SOURCE_DIR) / "assets");
  ASSERT_EQ(world.Errors(), "");
  ASSERT_TRUE(world.runtime.Boot());
  world.runtime.Step();
  world.runtime.LoadScene("TheEnd");
  // LoadScene only requests the change. The runtime has to go on before TheEnd is the active
  // scene.
  world.runtime.Run(2);
  ASSERT_EQ(world.runtime.ActiveScene().Name(), "TheEnd");

  // Hooks that register are taken from their instance, the others are searched for by type. The
  // search is needed for IAP_Controller and FirebaseRemoteConfigHandler, whose instances are
  // expected to be empty below.
  const std::vector<std::pair<const char*, engine::Component*>> hooks = {
      {"FirebaseObject", FirebaseObject::instance.Get()},
      {"FirebaseAnalyticsHandler", FirebaseAnalyticsHandler::Instance.Get()},
      {"FireBaseInitializer", FireBaseInitializer::Instance.Get()},
      {"FirebaseRemoteConfigHandler", world.runtime.FindComponent<FirebaseRemoteConfigHandler>()},
      {"GameAnalyticsInitializer", world.runtime.FindComponent<GameAnalyticsInitializer>()},
      {"InAppReview", InAppReview::Instance().Get()},
      {"IAP_Controller", world.runtime.FindComponent<IAP_Controller>()},
      {"InAppUpdate", world.runtime.FindComponent<InAppUpdate>()},
      {"AttPermissionRequest", world.runtime.FindComponent<AttPermissionRequest>()},
  };
  for (const auto& [name, hook] : hooks) {
    ASSERT_NE(hook, nullptr) << name;
    // Compares the scenes by address. An object that sat in the active scene would go with it at
    // the next load.
    EXPECT_EQ(&hook->Object().GetScene(), &world.runtime.PersistentScene()) << name;
  }
  EXPECT_FALSE(IAP_Controller::Instance()) << "nothing registers a purchase controller";
  EXPECT_FALSE(FirebaseRemoteConfigHandler::Instance()) << "nothing registers a remote configuration handler";
  EXPECT_EQ(world.WarningsAndErrors(), 0);
}

}  // namespace
}  // namespace game
