// The settings as a player meets them: changed on the menu's settings screen, applied at once, kept in
// the data folder for the next run, and in force in a level too; the controls screen lists the keys and
// buttons of the bindings the run loaded.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/scripted_arena.h"

namespace {

// The policy has to be accepted before the menu's buttons are used, and the `frames 1` after each
// click lets the game act on it before the next command. The text ends in a newline, so a test can
// append its own commands directly.
const char* const kOpenSettings = R"(until-scene MainMenu
frames 1
click "Policy Accept Button"
frames 1
click "Settings Button"
frames 1
)";

// Adds nothing to the base fixture; the class only gives these tests a suite name of their own.
class ArenaSettings : public arena_test::ScriptedArena {};

// Both runs use the fixture's one data folder, so what the first leaves there is what the second
// starts with. The second run never touches the volumes; its values can only come from the store.
TEST_F(ArenaSettings, ChangesShowAtOnceAndTheNextRunStartsWithThem) {
  auto first = Play(std::string(kOpenSettings) +
                    "click \"Music Down Button\"\nclick \"Music Down Button\"\nclick \"Music Down Button\"\n"
                    "click \"Effects Up Button\"\nclick \"Effects Down Button\"\n"
                    "click \"On-Screen Controls Button\"\nclick \"On-Screen Controls Button\"\nframes 1\n"
                    "inspect Settings GameSettings\ninspect \"Settings Music Value\" Text\n"
                    "inspect \"On-Screen Controls Caption\" Text\nquit\n");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_THAT(first.out, testing::Not(testing::HasSubstr("[script]")));
  const nlohmann::json settings = Inspected(first.out, "Settings GameSettings");
  // Three steps down from full volume: 1.0, 0.9, 0.8, 0.7. The fallback of -1 lies outside the
  // volume range, so a missing field fails the check instead of passing by chance.
  EXPECT_FLOAT_EQ(settings.value("musicVolume", -1.0f), 0.7f) << first.out;
  // Up and then down ends at 0.9, not 1.0: the volume starts at its top, where the step up changes
  // nothing, and the step down then takes off 0.1.
  EXPECT_FLOAT_EQ(settings.value("effectsVolume", -1.0f), 0.9f);
  // The button steps through the choices in a ring. Two clicks lead from Automatic to Never, and
  // the single click in the second run leads on to Automatic again.
  EXPECT_EQ(settings.value("onScreenControls", ""), "Never");
  EXPECT_EQ(Inspected(first.out, "Settings Music Value Text").value("text", ""), "70 %");
  EXPECT_EQ(Inspected(first.out, "On-Screen Controls Caption Text").value("text", ""), "NEVER");

  // The next run reads them back and plays the level with the controls hidden; the pause screen's
  // settings show the same values, and a change there takes effect in the level at once.
  auto second = Play(std::string(arena_test::kToLevelOne) +
                     "inspect Settings GameSettings\nwait 6\nclick \"Mission Start Button\"\nframes 1\n"
                     "inspect \"Attack Button\" OnScreenButton\nclick \"Pause Button\"\nframes 1\n"
                     "click \"Pause Settings Button\"\nframes 1\ninspect \"Settings Music Value\" Text\n"
                     "click \"On-Screen Controls Button\"\ninspect \"Attack Button\" OnScreenButton\nquit\n");
  ASSERT_EQ(second.exitCode, 0) << second.err;
  const nlohmann::json kept = Inspected(second.out, "Settings GameSettings");
  EXPECT_FLOAT_EQ(kept.value("musicVolume", -1.0f), 0.7f) << second.out;
  EXPECT_FLOAT_EQ(kept.value("effectsVolume", -1.0f), 0.9f);
  EXPECT_EQ(kept.value("onScreenControls", ""), "Never");
  EXPECT_EQ(Inspected(second.out, "Settings Music Value Text").value("text", ""), "70 %");
  // The button is inspected twice, before and after the change on the pause screen. No `frames`
  // line stands between that click and the second inspection, so the change must take hold without
  // a frame passing. Each fallback below is the opposite of the expected value, so a missing field
  // fails.
  const std::vector<nlohmann::json> attack = AllInspected(second.out, "Attack Button OnScreenButton");
  ASSERT_EQ(attack.size(), 2u) << second.out;
  EXPECT_EQ(attack[0].value("onScreen", true), false) << "Never hides the on-screen controls";
  EXPECT_EQ(attack[1].value("onScreen", false), true) << "back to Automatic: shown, as no key was used";
}

// Both settings are first moved off their defaults, the music to 0.9 and the controls one step
// past Automatic, so that the reset can be seen. The settings screen is closed before R is tapped,
// since the wipe is a key of the menu.
TEST_F(ArenaSettings, TheProgressWipeReturnsTheSettingsToTheirDefaults) {
  auto run = Play(std::string(kOpenSettings) +
                  "click \"Music Down Button\"\nclick \"On-Screen Controls Button\"\nclick \"Settings Back Button\"\n"
                  "frames 1\nkey R tap\nframes 2\ninspect Settings GameSettings\nquit\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json settings = Inspected(run.out, "Settings GameSettings");
  EXPECT_EQ(settings.value("musicVolume", -1.0f), 1.0f) << run.out;
  EXPECT_EQ(settings.value("onScreenControls", ""), "Automatic");
}

// The first run is there to create the data folder, because opening a file for writing does not
// create missing folders. The store is then overwritten whole, leaving the damaged entry as its
// only content.
TEST_F(ArenaSettings, ADamagedStoredValueFallsBackToTheDefaultWithAWarning) {
  ASSERT_EQ(Play("until-scene MainMenu\nquit\n").exitCode, 0);
  // The store keeps each value's kind: a volume stored as text is damaged.
  std::ofstream(dir / "data" / "prefs.json") << R"({"MusicVolume": {"string": "loud"}})";
  auto run = Play("until-scene MainMenu\ninspect Settings GameSettings\nquit\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FLOAT_EQ(Inspected(run.out, "Settings GameSettings").value("musicVolume", -1.0f), 1.0f);
  // The two streams are joined because the test requires the warning, not a particular stream for
  // it.
  EXPECT_THAT(run.out + run.err, testing::HasSubstr("the stored MusicVolume is not a volume"));
}

TEST_F(ArenaSettings, TheControlsScreenListsTheLoadedBindingsAndReturnsWhereItWasOpened) {
  auto run = Play(R"(until-scene MainMenu
frames 1
click "Policy Accept Button"
frames 1
click "Controls Button"
frames 1
inspect "Controls Move Keys" Text
inspect "Controls Attack Keys" Text
inspect "Controls Attack Controller" Text
inspect "Controls Pause Controller" Text
click "Controls Back Button"
frames 1
list
quit
)");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.out, testing::Not(testing::HasSubstr("[script]")));
  // One action may have several bindings. They are shown as names in one comma-separated text,
  // with the four arrow keys gathered under a single name.
  EXPECT_EQ(Inspected(run.out, "Controls Move Keys Text").value("text", ""), "W A S D, Arrow keys");
  EXPECT_EQ(Inspected(run.out, "Controls Attack Keys Text").value("text", ""), "Left Ctrl, J, Left click");
  EXPECT_EQ(Inspected(run.out, "Controls Attack Controller Text").value("text", ""), "A button, X button");
  EXPECT_EQ(Inspected(run.out, "Controls Pause Controller Text").value("text", ""), "Start, Back");
  // The two checks belong together: the menu's button is listed again and the controls screen is
  // not, so Back closed the screen and returned to the menu.
  EXPECT_THAT(run.out, testing::HasSubstr("[list] Quit Button"));
  EXPECT_THAT(run.out, testing::Not(testing::HasSubstr("[list] Controls Screen")));
}

}  // namespace
