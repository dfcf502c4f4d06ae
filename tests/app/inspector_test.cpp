// The inspector in the real game: a level 1 gate guard's fields edited through the inspector change
// what the game runs with, as `inspect` reads it, and a bad value changes nothing; the inspector's
// ImGui windows drawn with no backend (no window: a context, a display size and a font atlas).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#if ARENA_HAS_WINDOW
#include <imgui.h>
#include <imgui_internal.h>

#include "engine/render/window/inspector_panel.h"
#endif

#include "app/session.h"
#include "engine/automation/inspector.h"
#include "engine/core/runtime.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::automation::Inspector;
using testing::HasSubstr;

constexpr const char* kGuard = "Level 1 Gate Guard West";
constexpr const char* kToLevel1 =
    "until-scene MainMenu 10\nframes 1\nclick \"Policy Accept Button\"\nframes 1\nclick \"Play Button\"\nframes 1\n"
    "click \"Level 1 Button\"\nuntil-scene Arena 5\nwait 6\nclick \"Mission Start Button\"\nframes 600\n";

/// Draws nothing, as the headless front end; at given frames of the scene `scene` it calls what
/// the test does there, with an inspector on the session, and quits after the last.
class Visitor final : public app::FrontEnd {
 public:
  using Visit = std::function<void(app::Session&, Inspector&)>;
  Visitor(std::string scene, std::map<int, Visit> visits) : scene_(std::move(scene)), visits_(std::move(visits)) {}

  std::string Attach(app::Session& session) override {
    inspector_ = std::make_unique<Inspector>(session.GetRuntime(), session.Probe());
    return {};
  }
  void PollInput(app::Session&) override {}
  double FrameSeconds() override { return 1.0 / 60.0; }
  void Present(app::Session& session) override {
    if (session.GetRuntime().ActiveScene().Name() != scene_) return;
    auto it = visits_.find(++frames_);
    if (it == visits_.end()) return;
    inspector_->Refresh();
    it->second(session, *inspector_);
    ++visited;
    if (std::next(it) == visits_.end()) session.GetPlatform().RequestQuit();
  }
  void Pace(app::Session&) override {}

  int visited = 0;

 private:
  std::string scene_;
  std::map<int, Visit> visits_;
  std::unique_ptr<Inspector> inspector_;
  int frames_ = 0;
};

/// Plays `script` headless with `visitor`; the run's exit code.
int Play(const std::string& script, Visitor& visitor) {
  arena_test::TempDir dir;
  app::RunOptions options;
  options.dataDir = dir.Path() / "data";
  options.contentDir = fs::path(ARENA_SOURCE_DIR) / "assets";
  options.script = dir.Path() / "script.txt";
  arena_test::WriteText(options.script, script);
  int code = 0;
  std::unique_ptr<app::Session> session = app::Session::Create(options, code);
  if (!session) return code;
  return session->Run(visitor);
}

/// The guard's one line of `inspect NAME TYPE`.
std::string InspectLine(const app::Session& session, const char* type) {
  const engine::SceneObject* guard = session.Probe().FindObject(kGuard);
  if (!guard) return {};
  auto lines = session.Probe().ObjectLines(*guard, type);
  return lines.size() == 1 ? lines[0] : std::string();
}

TEST(Inspector, AnEditChangesTheGameAndABadOneChangesNothing) {
  std::string lookAfter;
  Visitor visitor(
      "Arena",
      {{30,
        [](app::Session& session, Inspector& inspector) {
          ASSERT_EQ(inspector.Select(kGuard), "");
          EXPECT_THAT(InspectLine(session, "StateController"), HasSubstr("\"lookDistance\":9"));

          EXPECT_EQ(inspector.EditText("StateController", "lookDistance", "3.5"), "");
          EXPECT_THAT(InspectLine(session, "StateController"), HasSubstr("\"lookDistance\":3.5"));

          // Out of the field's range, and not JSON: reported, nothing changed.
          const std::string before = InspectLine(session, "StateController");
          EXPECT_THAT(inspector.EditText("StateController", "lookDistance", "600"), HasSubstr("600 is outside 0..500"));
          EXPECT_THAT(inspector.ErrorOf("StateController", "lookDistance"), HasSubstr("600 is outside 0..500"));
          EXPECT_THAT(inspector.EditText("StateController", "moveSpeed", "fast"), HasSubstr("not a JSON value"));
          EXPECT_EQ(InspectLine(session, "StateController"), before);

          EXPECT_EQ(inspector.EditText("Transform", "position", "[1.5, 0.0, 2.5]"), "");
          EXPECT_EQ(session.Probe().Transform(*inspector.Selected())["position"], nlohmann::json({1.5, 0.0, 2.5}));
        }},
       {90, [&](app::Session& session, Inspector&) { lookAfter = InspectLine(session, "StateController"); }}});
  EXPECT_EQ(Play(kToLevel1, visitor), 0);
  EXPECT_EQ(visitor.visited, 2);
  // A second later the game still runs with the edited value.
  EXPECT_THAT(lookAfter, HasSubstr("\"lookDistance\":3.5"));
}

#if ARENA_HAS_WINDOW
/// An ImGui context with no backend: a display, a built font atlas, no window.
class NullImGui {
 public:
  NullImGui() : context_(ImGui::CreateContext()) {
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280, 720);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->AddFontDefault();
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  }
  ~NullImGui() { ImGui::DestroyContext(context_); }
  NullImGui(const NullImGui&) = delete;
  NullImGui& operator=(const NullImGui&) = delete;

  /// One frame of the panel, the mouse at `mouse` with its left button `down`; the vertices drawn.
  int Frame(engine::render::InspectorPanel& panel, Inspector& inspector, ImVec2 mouse = {-1, -1}, bool down = false) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = mouse;
    io.MouseDown[0] = down;
    ImGui::NewFrame();
    panel.Draw(inspector);
    ImGui::Render();
    return ImGui::GetDrawData()->TotalVtxCount;
  }

 private:
  ImGuiContext* context_;
};

TEST(InspectorPanel, DrawsTheTreeAndTheFieldsAndItsButtonsWorkWithNoBackend) {
  bool drew = false;
  Visitor visitor("Arena", {{30, [&](app::Session&, Inspector& inspector) {
                               NullImGui imgui;
                               engine::render::InspectorPanel panel;
                               ASSERT_EQ(inspector.Select(kGuard), "");
                               // The second frame lays out with the sizes the first measured.
                               imgui.Frame(panel, inspector);
                               EXPECT_GT(imgui.Frame(panel, inspector), 1000);
                               ImGuiWindow* scene = ImGui::FindWindowByName("Scene");
                               ImGuiWindow* fields = ImGui::FindWindowByName("Inspector");
                               ASSERT_TRUE(scene && fields);
                               EXPECT_FALSE(scene->Collapsed || fields->Collapsed);
                               // The guard's components are listed, so the window grew past its height.
                               EXPECT_GT(fields->ContentSize.y, fields->Size.y);

                               // Pause is the first button under the Scene window's title bar.
                               const ImVec2 pause(
                                   scene->Pos.x + scene->WindowPadding.x + 6.0f,
                                   scene->Pos.y + scene->TitleBarHeight() + scene->WindowPadding.y + 6.0f);
                               imgui.Frame(panel, inspector, pause, true);
                               imgui.Frame(panel, inspector, pause, false);
                               EXPECT_TRUE(inspector.Frames().Paused());
                               imgui.Frame(panel, inspector, pause, true);
                               imgui.Frame(panel, inspector, pause, false);
                               EXPECT_FALSE(inspector.Frames().Paused());
                               drew = true;
                             }}});
  EXPECT_EQ(Play(kToLevel1, visitor), 0);
  EXPECT_TRUE(drew);
}
#endif

}  // namespace
