// Commands a host adds to the script language: parsed with their own check, run in script order at
// frame boundaries, their failures reported on the script's line; the built-in commands stay as they are.

#include "engine/automation/script_extensions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "automation_test_support.h"
#include "engine/automation/script_runner.h"

namespace {

using engine::automation::CommandKind;
using engine::automation::ParseScript;
using engine::automation::ScriptExtensions;
using engine::automation::ScriptState;
using testing::HasSubstr;

// The bell command's run function captures the fixture and uses its world and list, so it must
// only be called while the fixture is alive.
class Extensions : public testing::Test {
 protected:
  Extensions() {
    // Add takes the name, a check that runs while the script is parsed, and a function that runs
    // when the command is reached. Both answer with an empty string for success or a message for
    // failure.
    extensions.Add(
        "bell",
        [](const ScriptExtensions::Words& words) -> std::string {
          // The words leave out the command name itself. The size is tested first, so words[0] is
          // not read for a bare "bell".
          return words.size() == 1 && (words[0] == "ring" || words[0] == "jam") ? "" : "usage: bell ring|jam";
        },
        [this](const ScriptExtensions::Words& words) -> std::string {
          // The frame is noted before the outcome is decided, so a jammed bell is in the list as
          // well.
          rung.push_back(world.runtime.GetTime().frameCount);
          return words[0] == "jam" ? "the bell is jammed" : "";
        });
    world.scenes.Add("Room", [](engine::Runtime&, engine::Scene&) {});
  }

  ScriptExtensions extensions;
  automation_test::World world;
  std::vector<std::int64_t> rung;  // frame counts when the bell rang
};

TEST_F(Extensions, AnAddedCommandParsesWithItsOwnCheck) {
  std::string error;
  auto script = ParseScript("frames 1\nbell ring\n", "s.txt", error, &extensions);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->commands[1].kind, CommandKind::Extension);
  EXPECT_EQ(script->commands[1].extension, "bell");
  EXPECT_EQ(script->commands[1].words, std::vector<std::string>{"ring"});

  // The check's message comes back from the parser with the file name and line in front, and no
  // script is returned.
  EXPECT_FALSE(ParseScript("bell loudly\n", "s.txt", error, &extensions));
  EXPECT_EQ(error, "s.txt:1: usage: bell ring|jam");
  EXPECT_FALSE(ParseScript("bell ring\n", "s.txt", error));
  EXPECT_EQ(error, "s.txt:1: unknown command 'bell'") << "without the extensions the name is unknown";
}

TEST_F(Extensions, NamesListsTheAddedCommandsInAlphabeticalOrder) {
  // Null functions will do here, because the test only reads names and neither parses nor runs
  // "alarm".
  extensions.Add("alarm", nullptr, nullptr);
  EXPECT_EQ(extensions.Names(), (std::vector<std::string>{"alarm", "bell"}));
  EXPECT_TRUE(ScriptExtensions().Names().empty());
}

TEST_F(Extensions, ABuiltInNameKeepsItsMeaning) {
  // The extension is accepted under a built-in name, but the parser must still yield the built-in
  // kind.
  extensions.Add("frames", nullptr, [](const ScriptExtensions::Words&) { return std::string("not me"); });
  std::string error;
  auto script = ParseScript("frames 2\n", "s.txt", error, &extensions);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->commands[0].kind, CommandKind::Frames);
}

TEST_F(Extensions, RunsInScriptOrderAtFrameBoundariesAndReportsFailuresOnTheirLine) {
  std::string error;
  auto script = ParseScript("bell ring\nframes 2\nbell jam\nbell ring\n", "s.txt", error, &extensions);
  ASSERT_TRUE(script) << error;
  ASSERT_TRUE(world.runtime.Boot());
  engine::automation::ScriptRunner runner(std::move(*script), world.runtime, world.input, world.probe, &extensions);
  while (runner.BeforeFrame() == ScriptState::Running) world.runtime.Step();
  EXPECT_EQ(runner.State(), ScriptState::Finished) << "a failing command does not fail the run";
  // The first ring comes before any frame, at count 0. After "frames 2", the jam and the last ring
  // share one boundary, so both note 2.
  EXPECT_EQ(rung, (std::vector<std::int64_t>{0, 2, 2}));
  // Just one error is logged for three bells: the successful rings add none, and the failure does
  // not stop the ring after it.
  ASSERT_EQ(world.sink.CountLevel(engine::LogLevel::Error), 1);
  EXPECT_TRUE(world.sink.Contains("[script] s.txt:3: bell: the bell is jammed"));
}

}  // namespace
