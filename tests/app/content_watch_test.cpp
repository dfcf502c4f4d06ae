// ContentWatch: what `--watch` does with a change once its watcher reports it. A changed scene reloads
// the scene in play, a changed data asset is refreshed while the scene goes on, and a broken file is
// refused with its fault logged and shown in the window's banner until the content loads again.

#include "app/content_watch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/content/registry.h"
#include "engine/core/clock.h"
#include "engine/core/platform.h"
#include "support/temp_dir.h"

namespace {

using testing::HasSubstr;
using testing::IsEmpty;

struct Note : engine::content::Asset {
  std::string text;
};

std::string SceneWith(const std::string& objectName) {
  return R"({ "objects": [ { "name": ")" + objectName + R"(" } ] })";
}

class ContentWatchTest : public testing::Test {
 protected:
  ContentWatchTest() {
    registry.AddAsset<Note>("Note").Field("text", &Note::text);
    Write("build.json", R"({ "scenes": ["Hello"] })");
    Write("scenes/Hello.json", SceneWith("Crate"));
    Write("data/note.json", R"({ "type": "Note", "text": "first" })");
    EXPECT_THAT(library.LoadAll(), IsEmpty());
    log.AddSink(sink);
    EXPECT_TRUE(runtime.Boot());
    watch.emplace(library, runtime, log);  // the files as written above are where it starts from
  }

  void Write(const std::string& relative, const std::string& text) {
    std::filesystem::create_directories((dir.Path() / relative).parent_path());
    arena_test::WriteText(dir.Path() / relative, text);
  }

  /// Polls once per frame, as the session does, until the watch has `outcomes` outcomes (or 20 s of
  /// wall time have passed).
  void PlayUntilOutcome(std::uint64_t outcomes) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (watch->Outcomes() < outcomes && std::chrono::steady_clock::now() < deadline) {
      watch->Poll();
      runtime.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(watch->Outcomes(), outcomes) << "the change was not taken in";
    runtime.Step();  // a reloaded scene takes over at the end of a frame
  }

  /// What the window's overlays draw now.
  std::vector<engine::render::WidgetDraw> Drawn() const {
    std::vector<engine::render::WidgetDraw> out;
    overlays.Draw({800.0f, 600.0f}, out);
    return out;
  }

  arena_test::TempDir dir{"arena-watch"};
  engine::content::Registry registry;
  engine::content::ContentLibrary library{dir.Path(), registry};
  engine::FixedStepClock clock{1.0 / 60.0};
  engine::TestPlatform platform;
  engine::CaptureLogSink sink;
  engine::Log log;
  engine::Runtime runtime{{clock, platform, log, &library, nullptr}};
  std::optional<app::ContentWatch> watch;
  engine::render::Overlays overlays;
};

TEST_F(ContentWatchTest, AChangedSceneReloadsTheSceneInPlay) {
  ASSERT_NE(runtime.Find("Crate"), nullptr);
  Write("scenes/Hello.json", SceneWith("Barrel"));
  ASSERT_NO_FATAL_FAILURE(PlayUntilOutcome(1));
  EXPECT_EQ(watch->LastOutcome(), "reloaded \"Hello\" (scenes/Hello.json changed)");
  EXPECT_TRUE(sink.Contains("[watch] reloaded \"Hello\" (scenes/Hello.json changed)"));
  EXPECT_EQ(runtime.Find("Crate"), nullptr);
  EXPECT_NE(runtime.Find("Barrel"), nullptr);
}

TEST_F(ContentWatchTest, AChangedDataAssetIsRefreshedInPlaceAndTheSceneGoesOn) {
  const auto note = library.GetAsset<Note>("data/note.json");
  engine::Ref<engine::SceneObject> crate(runtime.Find("Crate"));
  Write("data/note.json", R"({ "type": "Note", "text": "second" })");
  ASSERT_NO_FATAL_FAILURE(PlayUntilOutcome(1));
  EXPECT_EQ(watch->LastOutcome(), "refreshed data/note.json (data/note.json changed)");
  EXPECT_EQ(note->text, "second");
  EXPECT_TRUE(crate) << "the scene was not reloaded";
}

TEST_F(ContentWatchTest, ABrokenFileIsRefusedAndShownInTheBannerUntilTheContentLoadsAgain) {
  watch->Install(overlays);
  EXPECT_THAT(Drawn(), IsEmpty()) << "no banner while the content loaded is the files'";
  Write("scenes/Hello.json", R"({ "objects": [ { "name": )");
  ASSERT_NO_FATAL_FAILURE(PlayUntilOutcome(1));
  const std::string file = (dir.Path() / "scenes/Hello.json").string();
  EXPECT_TRUE(sink.Contains(file + ": /: invalid JSON"));
  EXPECT_TRUE(sink.Contains("[watch] kept the running content: 1 problem(s) (scenes/Hello.json changed)"));
  EXPECT_NE(runtime.Find("Crate"), nullptr) << "the scene in play goes on";

  // A strip along the top, then the problem wrapped to the screen in lines of text on it.
  const auto drawn = Drawn();
  ASSERT_GE(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].kind, engine::render::WidgetDraw::Kind::Quad);
  EXPECT_FLOAT_EQ(drawn[0].corners[2].x, 800.0f);
  EXPECT_FLOAT_EQ(drawn[0].corners[2].y, 0.0f);
  std::string text;
  for (std::size_t i = 1; i < drawn.size(); ++i) {
    EXPECT_EQ(drawn[i].kind, engine::render::WidgetDraw::Kind::Text);
    EXPECT_GT(drawn[i].origin.y, drawn[i - 1].origin.y);
    EXPECT_LT(drawn[i].origin.y, drawn[0].corners[0].y) << "on the strip";
    text += (i > 1 ? " " : "") + drawn[i].text;
  }
  EXPECT_THAT(text, HasSubstr("Content not reloaded, 1 problem(s): " + file + ": /: invalid JSON"));

  Write("scenes/Hello.json", SceneWith("Barrel"));
  ASSERT_NO_FATAL_FAILURE(PlayUntilOutcome(2));
  EXPECT_THAT(watch->Banner(), IsEmpty());
  EXPECT_THAT(Drawn(), IsEmpty());
  EXPECT_NE(runtime.Find("Barrel"), nullptr);
}

}  // namespace
