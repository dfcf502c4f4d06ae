// The AI's authoring rules over a small content folder: a state wired in full passes; a transition
// without a decision or without a target, and a brain without its states, are named one by one.

#include "game/ai/ai_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/content/content_library.h"
#include "engine/content/registry.h"
#include "game/ai/ai_types.h"
#include "game/game_types.h"
#include "support/temp_dir.h"

namespace game {
namespace {

using engine::content::ContentError;

// A complete setup that each test spoils by one file. The Grunt starts in patrol; a successful
// scan leads to chase and a failed one stays, through the empty remain state. Chase does the
// reverse: it stays while the scan succeeds and falls back to patrol when it fails.
const std::map<std::string, std::string> kFixture = {
    {"build.json", R"({ "scenes": ["Arena"] })"},
    {"scenes/Arena.json", R"({ "objects": [ { "name": "Grunt", "components": [
        { "type": "StateController", "currentState": "data/patrol.json", "remainState": "data/remain.json" } ] } ] })"},
    {"data/scan.json", R"({ "type": "ScanDecision" })"},
    {"data/patrol_action.json", R"({ "type": "PatrolAction" })"},
    {"data/remain.json", R"({ "type": "State" })"},
    {"data/chase.json", R"({ "type": "State", "transition": [
        { "decision": "data/scan.json", "trueState": "data/remain.json", "falseState": "data/patrol.json" } ] })"},
    {"data/patrol.json", R"({ "type": "State", "actions": ["data/patrol_action.json"], "transition": [
        { "decision": "data/scan.json", "trueState": "data/chase.json", "falseState": "data/remain.json" } ] })"},
};

// Lays `changes` over the fixture, writes the result to a temporary folder and returns the
// checker's errors as text, an empty list meaning that the content passed. A change replaces the
// whole text of its file, not single fields, so it must repeat whatever should stay.
std::vector<std::string> CheckWith(const std::map<std::string, std::string>& changes) {
  engine::content::Registry registry;
  // The types let the checker read the components and assets; the rules add the wiring checks
  // under test.
  RegisterGameTypes(registry);
  RegisterAiRules(registry);
  arena_test::TempDir dir("arena-ai-rules");
  std::map<std::string, std::string> files = kFixture;
  for (const auto& [file, text] : changes) files[file] = text;
  for (const auto& [file, text] : files) {
    std::filesystem::create_directories((dir / file).parent_path());
    arena_test::WriteText(dir / file, text);
  }
  std::vector<std::string> found;
  for (ContentError& error : engine::content::CheckContent(dir.Path(), registry)) {
    // The temporary folder's own path is cut off so that errors can be compared with fixed text:
    // `<folder>/data/chase.json` becomes `data/chase.json`.
    error.file = std::filesystem::path(error.file).lexically_relative(dir.Path()).string();
    found.push_back(error.ToString());
  }
  return found;
}

TEST(AiRules, AStateMachineWiredInFullPassesAndTheGamesOwnDoesToo) {
  EXPECT_THAT(CheckWith({}), testing::IsEmpty());
  engine::content::Registry registry;
  RegisterGameTypes(registry);
  RegisterGameRules(registry);
  // The real assets are checked with the full set of game rules, unlike CheckWith, which registers
  // only the AI's.
  EXPECT_THAT(engine::content::CheckContent(std::filesystem::path(ARENA_SOURCE_DIR) / "assets", registry),
              testing::IsEmpty());
}

// Each expected text is the file, the path inside its JSON and the message. A missing decision is
// reported at the transition itself, `/transition/0`, a missing target at its field, such as
// `/transition/0/falseState`. A target that is null counts as missing, just like one left out.
TEST(AiRules, EachGapInTheWiringIsNamedByFileAndPath) {
  const struct {
    const char* name;
    std::string file, text, error;
  } cases[] = {
      {"no decision", "data/chase.json",
       R"({ "type": "State", "transition": [ { "trueState": "data/remain.json", "falseState": "data/patrol.json" } ] })",
       "data/chase.json: /transition/0: the transition has no decision; every transition needs one"},
      {"no false state", "data/chase.json",
       R"({ "type": "State", "transition": [ { "decision": "data/scan.json", "trueState": "data/remain.json" } ] })",
       "data/chase.json: /transition/0/falseState: the transition has no falseState; name a state, or the "
       "remain-state marker to stay"},
      {"a null true state", "data/chase.json",
       R"({ "type": "State", "transition": [ { "decision": "data/scan.json", "trueState": null, "falseState": "data/patrol.json" } ] })",
       "data/chase.json: /transition/0/trueState: the transition has no trueState; name a state, or the "
       "remain-state marker to stay"},
      {"a brain without its marker", "scenes/Arena.json",
       R"({ "objects": [ { "name": "Grunt", "components": [ { "type": "StateController", "currentState": "data/patrol.json" } ] } ] })",
       "scenes/Arena.json: /objects/0/components/0: the StateController of 'Grunt' has no remainState; the enemy's "
       "brain needs both its first state and the remain-state marker"},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh folder with one file replaced, so no gap carries over into the next.
    // Contains lets other errors stand beside the expected one.
    const std::vector<std::string> errors = CheckWith({{c.file, c.text}});
    EXPECT_THAT(errors, testing::Contains(c.error)) << c.name;
  }
}

}  // namespace
}  // namespace game
