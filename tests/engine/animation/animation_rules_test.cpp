// Animation content as the loader checks it: each broken rule is one error naming the file and the
// JSON path of the value at fault.

#include "engine/animation/animation_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/animation/animation_types.h"
#include "engine/content/content_library.h"
#include "engine/content/registry.h"
#include "support/temp_dir.h"

namespace {

using engine::content::ContentError;
using testing::HasSubstr;
using testing::IsEmpty;

// The smallest clip used here: events and tracks may both be left out without an error.
constexpr const char* kIdle = R"({ "type": "AnimationClip", "length": 1, "loop": true })";
// The cases below edit this text by exact fragments, spacing included. Changing a number or the
// layout here means changing the matching fragments there. The length of 0.8 s is the limit that
// the late event (0.9) and the late key (1.2) are measured against.
constexpr const char* kAttack = R"({
  "type": "AnimationClip", "length": 0.8,
  "events": [ { "time": 0.3, "method": "EnableAttackBox" },
              { "time": 0.6, "method": "DisableAttackBox", "argument": 2 } ],
  "tracks": [ { "path": "Body/Arm",
                "rotation": [ { "time": 0, "value": [0, 0, 0] }, { "time": 0.4, "value": [90, 0, 0] } ] } ]
})";
// The second transition has no conditions and relies on its exit time alone. That makes it the one
// to break when testing a transition that nothing holds back.
constexpr const char* kController = R"({
  "type": "AnimatorController",
  "parameters": [ { "name": "Speed", "type": "Float" }, { "name": "AttackL", "type": "Trigger" },
                  { "name": "Grounded", "type": "Bool", "defaultBool": true } ],
  "states": [ { "name": "Idle", "clip": "data/animations/idle.json" },
              { "name": "Attack", "clip": "data/animations/attack.json", "speed": 1.5 } ],
  "defaultState": "Idle",
  "transitions": [ { "from": "Idle", "to": "Attack", "conditions": [ { "parameter": "AttackL", "mode": "Set" } ] },
                   { "from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 1 } ]
})";

// These paths are relative to the content root. They serve both as the places the files are
// written to and as the names expected in errors, so the two have to stay in the same form.
constexpr const char* kIdlePath = "data/animations/idle.json";
constexpr const char* kAttackPath = "data/animations/attack.json";
constexpr const char* kControllerPath = "data/animations/hero.json";

class AnimationRules : public testing::Test {
 protected:
  // The types must be registered before Check runs, because the checker knows the content's types
  // through this registry.
  AnimationRules() { engine::animation::RegisterAnimationTypes(registry); }

  /// Writes the content with `text` in `file` instead of its usual text and checks it.
  std::vector<ContentError> Check(const std::string& file = {}, const std::string& text = {}) {
    // Each call builds its own content folder, so one broken case cannot leave files behind for
    // the next. The errors are returned by value with their paths already made relative.
    arena_test::TempDir dir{"arena-animation-rules"};
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "data" / "animations");
    arena_test::WriteText(dir / "build.json", R"({ "scenes": ["Main"] })");
    // The scene has no objects, so it uses none of the animation files. An error in a clip or a
    // controller therefore comes from checking the data files themselves.
    arena_test::WriteText(dir / "scenes" / "Main.json", R"({ "objects": [] })");
    // The three files are written on every call, since the controller refers to both clips. Only
    // the one whose path equals `file` gets the changed text; called without arguments, Check
    // writes the usual text to each.
    for (auto [path, usual] : {std::pair{kIdlePath, kIdle}, {kAttackPath, kAttack}, {kControllerPath, kController}})
      arena_test::WriteText(dir / path, path == file ? text : std::string(usual));
    std::vector<ContentError> errors = engine::content::CheckContent(dir.Path(), registry);
    // Name files as the content root does, whatever the temporary folder is.
    for (ContentError& error : errors) error.file = std::filesystem::relative(error.file, dir.Path()).string();
    return errors;
  }

  engine::content::Registry registry;
};

/// `usual` with its first `find` replaced by `replace`.
std::string Replaced(std::string usual, const std::string& find, const std::string& replace) {
  // Only the first match is replaced, so a fragment has to be specific enough to hit the intended
  // place. For example, "to": "Idle" first appears in the second transition, which is why its case
  // expects /transitions/1/to.
  const std::size_t at = usual.find(find);
  // A fragment that is not found is reported here and the text comes back unchanged. Without this,
  // a case gone stale would show up only as a puzzling lack of errors.
  EXPECT_NE(at, std::string::npos) << find;
  if (at != std::string::npos) usual.replace(at, find.size(), replace);
  return usual;
}

TEST_F(AnimationRules, TheUsualContentHasNoErrors) { EXPECT_THAT(Check(), IsEmpty()); }

TEST_F(AnimationRules, EachBrokenRuleIsOneErrorAtItsPath) {
  // One edit and its outcome: in `file`, whose usual text is `usual`, the first `find` becomes
  // `replace`, and the single error expected sits at `jsonPath` with `message` somewhere in its
  // text.
  struct Case {
    const char* file;
    const char* usual;
    const char* find;
    const char* replace;
    const char* jsonPath;
    const char* message;
  };
  // The paths count positions after the edit. Adding a second "Attack" after the two states puts
  // it at /states/2, so the later declaration is the one blamed, while "AnyState" is inserted in
  // front and becomes /states/0. Turning hasExitTime off leaves a transition with neither an exit
  // time nor a condition, which is reported at its conditions.
  const Case cases[] = {
      // Clips.
      {kAttackPath, kAttack, R"("length": 0.8)", R"("length": 0)", "/length",
       "AnimationClip.length 0 is outside 0.01..600"},
      {kAttackPath, kAttack, R"("time": 0.6)", R"("time": 0.9)", "/events/1/time",
       "an event at 0.9 s is past the clip's end (0.8 s)"},
      {kAttackPath, kAttack, R"("time": 0.3)", R"("time": -0.1)", "/events/0/time",
       "AnimationEvent.time -0.1 is outside 0..600"},
      {kAttackPath, kAttack, R"("method": "EnableAttackBox")", R"("method": "")", "/events/0/method",
       "an event names the method it calls"},
      {kAttackPath, kAttack, R"("argument": 2)", R"("argument": true)", "/events/1/argument",
       "an event's argument is an int, a float or a string"},
      {kAttackPath, kAttack, R"("Body/Arm")", R"("Body//Arm")", "/tracks/0/path", "names children"},
      {kAttackPath, kAttack, R"("time": 0.4)", R"("time": 0)", "/tracks/0/rotation/1/time", "keys are in time order"},
      {kAttackPath, kAttack, R"("time": 0.4)", R"("time": 1.2)", "/tracks/0/rotation/1/time",
       "a key at 1.2 s is past the clip's end (0.8 s)"},
      {kAttackPath, kAttack,
       R"("rotation": [ { "time": 0, "value": [0, 0, 0] }, { "time": 0.4, "value": [90, 0, 0] } ])",
       R"("rotation": [])", "/tracks/0", "a track has position or rotation keys"},
      {kAttackPath, kAttack, R"("value": [90, 0, 0])", R"("value": [90, 0])", "/tracks/0/rotation/1/value", "expected"},
      // Controllers.
      {kControllerPath, kController, R"("parameter": "AttackL")", R"("parameter": "Attack")",
       "/transitions/0/conditions/0/parameter", "no parameter 'Attack'"},
      {kControllerPath, kController, R"("mode": "Set")", R"("mode": "Greater")", "/transitions/0/conditions/0/mode",
       "the Trigger parameter 'AttackL' is tested with Set"},
      {kControllerPath, kController, R"("mode": "Set")", R"("mode": "Sometimes")", "/transitions/0/conditions/0/mode",
       "Sometimes"},
      {kControllerPath, kController, R"("defaultState": "Idle")", R"("defaultState": "Walk")", "/defaultState",
       "no state 'Walk'"},
      {kControllerPath, kController, R"("from": "Idle")", R"("from": "Run")", "/transitions/0/from", "no state 'Run'"},
      {kControllerPath, kController, R"("to": "Idle")", R"("to": "Rest")", "/transitions/1/to", "no state 'Rest'"},
      {kControllerPath, kController, R"("clip": "data/animations/attack.json")",
       R"("clip": "data/animations/swing.json")", "/states/1/clip", "no data asset 'data/animations/swing.json'"},
      {kControllerPath, kController, R"("clip": "data/animations/attack.json")",
       R"("clip": "data/animations/hero.json")", "/states/1/clip", "not a AnimationClip"},
      {kControllerPath, kController, R"("speed": 1.5 })", R"("speed": 1.5 }, { "name": "Attack" })", "/states/2/name",
       "the state 'Attack' is declared twice"},
      {kControllerPath, kController, R"("states": [)", R"("states": [ { "name": "AnyState" },)", "/states/0/name",
       "'AnyState' stands for any state"},
      {kControllerPath, kController, R"("speed": 1.5)", R"("speed": -1)", "/states/1/speed",
       "AnimatorState.speed -1 is outside 0..100"},
      {kControllerPath, kController, R"("name": "Grounded")", R"("name": "Speed")", "/parameters/2/name",
       "the parameter 'Speed' is declared twice"},
      {kControllerPath, kController, R"("exitTime": 1)", R"("exitTime": -1)", "/transitions/1/exitTime",
       "AnimatorTransition.exitTime -1 is outside 0..100"},
      {kControllerPath, kController, R"("hasExitTime": true)", R"("hasExitTime": false)", "/transitions/1/conditions",
       "taken every frame"},
      {kControllerPath, kController, R"("exitTime": 1)", R"("exitTime": 1, "duration": 0.2)", "/transitions/1/duration",
       "no field 'duration'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << ": " << c.replace);
    std::vector<ContentError> errors = Check(c.file, Replaced(c.usual, c.find, c.replace));
    // Errors in the edited file are counted apart from the rest, because a broken clip may also
    // raise errors in the controller that uses it.
    std::vector<ContentError> inFile;
    for (const ContentError& error : errors)
      if (error.file == c.file) inFile.push_back(error);
    // This ends the whole test at the first case with the wrong count, since inFile[0] below needs
    // an element. The message shows the first error of any file, which helps when the error landed
    // in another one.
    ASSERT_EQ(inFile.size(), 1u) << (errors.empty() ? std::string("no error") : errors.front().ToString());
    EXPECT_EQ(inFile[0].jsonPath, c.jsonPath);
    EXPECT_THAT(inFile[0].message, HasSubstr(c.message));
    // A broken clip breaks the controller that plays it too, and nothing else.
    for (const ContentError& error : errors) {
      // When the edited file is the controller itself, no other file can pass this check, so a
      // broken controller must leave the clips and the scene without errors.
      if (error.file != c.file) {
        EXPECT_EQ(error.file, kControllerPath) << error.ToString();
      }
    }
  }
}

}  // namespace
