/*
 * Exercises a store of int, float and string settings that saves changes to a JSON file and loads
 * them when a new store opens the same path. The tests open a second store on the file, so that
 * what it reports came from disk. Each value keeps its kind, and asking for another kind gives the
 * caller's fallback. Trouble with the file is logged to the fixture's capture sink, not thrown,
 * and the store goes on in memory.
 */
#include "engine/core/preference_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/core/log.h"
#include "support/temp_dir.h"

namespace engine_test {
namespace {

using arena_test::TempDir;
using arena_test::WriteText;

class PreferenceStore : public ::testing::Test {
 protected:
  PreferenceStore() { log.AddSink(capture); }

  int Errors() const { return capture.CountLevel(engine::LogLevel::Error); }

  // The order of these members matters: file is initialized from dir, and since members are
  // destroyed in reverse, the log goes before the capture sink it was given.
  TempDir dir;
  // Only a path at first: opening a store on a file that does not exist yet logs no error.
  std::filesystem::path file = dir / "prefs.json";
  engine::CaptureLogSink capture;
  engine::Log log;
};

TEST_F(PreferenceStore, HelloSetAndGet) {
  // Settings the player changed, kept in a small file in the data directory.
  engine::PreferenceStore prefs(file, &log);
  prefs.SetInt("Level", 3);
  prefs.SetFloat("Volume", 0.75f);
  prefs.SetString("Name", "Ada");
  EXPECT_EQ(prefs.GetInt("Level"), 3);
  EXPECT_FLOAT_EQ(prefs.GetFloat("Volume"), 0.75f);
  EXPECT_EQ(prefs.GetString("Name"), "Ada");
  EXPECT_EQ(prefs.GetInt("Missing", -1), -1);
  EXPECT_EQ(prefs.GetString("Missing", "none"), "none");
  EXPECT_TRUE(prefs.HasKey("Level"));
  EXPECT_FALSE(prefs.HasKey("Missing"));
  // Asking for a missing key does not add it.
  EXPECT_EQ(prefs.Size(), 3u);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(PreferenceStore, ValueOfAnotherKindReadsAsTheFallback) {
  engine::PreferenceStore prefs;  // in memory only
  prefs.SetInt("i", 1);
  prefs.SetFloat("f", 1.5f);
  prefs.SetString("s", "x");
  // Kinds are not converted: the int 1 does not read as 1.0f.
  EXPECT_FLOAT_EQ(prefs.GetFloat("i", -1.0f), -1.0f);
  EXPECT_EQ(prefs.GetString("i", "fallback"), "fallback");
  EXPECT_EQ(prefs.GetInt("f", -1), -1);
  EXPECT_EQ(prefs.GetInt("s", -1), -1);
  prefs.SetString("i", "now a string");  // setting replaces the kind too
  EXPECT_EQ(prefs.GetString("i"), "now a string");
  EXPECT_EQ(prefs.GetInt("i", -1), -1);
}

TEST_F(PreferenceStore, ValuesAreKeptInTheFile) {
  {
    engine::PreferenceStore prefs(file, &log);
    prefs.SetInt("min", INT_MIN);
    prefs.SetInt("max", INT_MAX);
    prefs.SetFloat("tenth", 0.1f);
    // A float without a fraction has to be stored in a way that does not bring it back as an int.
    prefs.SetFloat("whole", 2.0f);
    prefs.SetFloat("tiny", -1e-30f);
    prefs.SetString("quote", "say \"hi\"\n\tand \\ bye");
    prefs.SetString("unicode", "Zo\u00eb \u2694");
    prefs.SetString("empty", "");
  }
  engine::PreferenceStore again(file, &log);
  EXPECT_EQ(again.Size(), 8u);
  EXPECT_EQ(again.GetInt("min"), INT_MIN);
  EXPECT_EQ(again.GetInt("max"), INT_MAX);
  EXPECT_EQ(again.GetFloat("tenth"), 0.1f);  // exactly: no drift through the file
  EXPECT_EQ(again.GetFloat("whole"), 2.0f);
  EXPECT_EQ(again.GetFloat("tiny"), -1e-30f);
  EXPECT_EQ(again.GetInt("whole", -1), -1);  // still a float
  EXPECT_EQ(again.GetString("quote"), "say \"hi\"\n\tand \\ bye");
  EXPECT_EQ(again.GetString("unicode"), "Zo\u00eb \u2694");
  EXPECT_TRUE(again.HasKey("empty"));
  EXPECT_EQ(Errors(), 0);
}

TEST_F(PreferenceStore, DeletionsAreKeptInTheFile) {
  {
    engine::PreferenceStore prefs(file, &log);
    prefs.SetInt("a", 1);
    prefs.SetInt("b", 2);
    prefs.DeleteKey("a");
    prefs.DeleteKey("never there");
  }
  {
    engine::PreferenceStore prefs(file, &log);
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_EQ(prefs.GetInt("b"), 2);
    prefs.DeleteAll();
    EXPECT_EQ(prefs.Size(), 0u);
  }
  EXPECT_EQ(engine::PreferenceStore(file, &log).Size(), 0u);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(PreferenceStore, DamagedFileIsReportedOnceAndTheStoreStartsEmpty) {
  // The texts fail in different ways: -2147483649 is one below INT_MIN, 1e300 is far above the
  // float maximum of about 3.4e38, and the last one lacks its closing brace.
  const char* damaged[] = {
      "",
      "not json at all",
      "[1, 2]",
      "{\"volume\": 3}",
      "{\"volume\": {\"int\": \"loud\"}}",
      "{\"volume\": {\"int\": 1, \"float\": 2}}",
      "{\"good\": {\"int\": 1}, \"bad\": {\"colour\": \"red\"}}",  // nothing of a damaged file is trusted
      "{\"coins\": {\"int\": 99999999999}}",                       // does not fit an int
      "{\"coins\": {\"int\": -2147483649}}",
      "{\"volume\": {\"float\": 1e300}}",  // nor a float
      "{\"coins\": {\"int\": 1}",
  };
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    // The capture is shared by all rounds, so without this the error count would grow from case to
    // case.
    capture.lines.clear();
    WriteText(file, text);
    engine::PreferenceStore prefs(file, &log);
    EXPECT_EQ(prefs.Size(), 0u);
    EXPECT_EQ(Errors(), 1);
    EXPECT_TRUE(capture.Contains("Preferences not loaded, starting empty: " + file.string()));

    prefs.SetInt("fresh", 1);  // the next change replaces the damaged file
    // Opened while prefs still exists, so the value must have reached the file in SetInt and not
    // in a destructor.
    engine::PreferenceStore reread(file, &log);
    EXPECT_EQ(reread.Size(), 1u);
    EXPECT_EQ(reread.GetInt("fresh"), 1);
    EXPECT_EQ(Errors(), 1);
  }
}

TEST_F(PreferenceStore, FailedWriteIsLoggedAndTheValueStaysInMemory) {
  // A regular file stands where the path needs a folder, so the save cannot succeed.
  WriteText(dir / "not-a-directory", "x");
  engine::PreferenceStore prefs(dir / "not-a-directory" / "prefs.json", &log);
  prefs.SetInt("a", 5);
  EXPECT_EQ(prefs.GetInt("a"), 5);
  // Opening the store logged no error; the one counted here comes from SetInt.
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(capture.Contains("Preferences not saved: "));
}

}  // namespace
}  // namespace engine_test
