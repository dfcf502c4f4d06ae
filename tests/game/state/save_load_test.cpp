/*
 * Runs the save component inside a small game world and checks four things against each other: the
 * file on disk, the catalogue flags, the game manager's fields and the captured log lines. Most
 * tests put a file in place, call `Boot`, step one frame so that the load happens, and then
 * trigger a write through focus loss, `Quit`, `Save` or `Delete`. The order matters: a file must
 * exist before that first frame to be loaded, and quitting before it writes nothing.
 * `SaveLoad::instance` is shared static state that each world sets up anew, while the result of
 * the last write is kept in the world's own `saves`.
 */
#include "game/state/save_load.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

#include "game/state/save_file_codec.h"
#include "game/support/game_world.h"

namespace game {
namespace {

using testing::GameWorld;

// A save moves a file that could not be decoded to this name, in the same folder as SaveData.dat.
std::filesystem::path UnreadablePath(const GameWorld& world) { return world.data.Path() / "SaveData.dat.unreadable"; }

// Replaces the whole file. Binary mode matters because a newline translation would change the
// bytes of a save on platforms that do one.
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The array lengths match the world's catalogues of 3 levels and 2 characters. The values differ
// from the authored ones (level 1 unlocked, level 0 complete, character 1 purchased, nonzero
// counts), so a test can tell a load that was applied from one that was not.
SaveData StoredProgress() {
  SaveData data;
  data.policyAccepted = true;
  data.saveStateBool = std::vector<bool>{true, true, false};
  data.completeBool = std::vector<bool>{true, false, false};
  data.gemsCount = 4;
  data.coinCount = 1250;
  data.selectedPlayer = 1;
  data.purchased = std::vector<bool>{true, true};
  return data;
}

// A missing file is a normal start: the load still logs "Loaded", raises no progress and creates
// nothing on disk.
TEST(SaveLoad, FirstStartLogsLoadedKeepsAuthoredFlagsAndFocusLossCreatesTheFile) {
  GameWorld world;
  world.Boot();
  world.Frames(1);
  EXPECT_EQ(world.capture.Count("Loaded"), 1);
  EXPECT_FALSE(std::filesystem::exists(world.SavePath()));
  EXPECT_TRUE(world.levels->levels[0].unlock);
  EXPECT_FALSE(world.levels->levels[1].unlock);
  EXPECT_EQ(SaveLoad::instance->levelsData, world.levels) << "the catalogue is taken from the game manager";

  // The change is made in the catalogue, not in the save component, so the file can hold it only
  // if the save gathers the flags at the moment it writes. Index 0 is unlocked as authored, index
  // 1 here, and index 2 stays locked, which gives {true, true, false}.
  world.levels->levels[1].unlock = true;
  world.Frames(5);
  EXPECT_FALSE(std::filesystem::exists(world.SavePath())) << "progress reaches the file only on focus loss or quit";
  world.runtime.SetFocus(false);
  auto saved = ReadSaveFile(world.SavePath());
  ASSERT_TRUE(saved.data) << saved.error;
  EXPECT_EQ(*saved.data->saveStateBool, (std::vector<bool>{true, true, false}));
}

// Stored character 1 becomes `playerID` and is marked purchased, yet character 0 remains the
// equipped one, because the load leaves `equiped` alone.
TEST(SaveLoad, LoadCopiesTheStoredProgressButNotTheEquipFlags) {
  GameWorld world;
  ASSERT_EQ(WriteSaveFile(world.SavePath(), StoredProgress()), "");
  world.Boot();
  world.Frames(1);
  EXPECT_EQ(world.capture.Count("Loaded"), 1);
  const GameManager& manager = world.Manager();
  EXPECT_TRUE(manager.policyAccepted);
  EXPECT_EQ(manager.coinCount, 1250);
  EXPECT_EQ(manager.gemCount, 4);
  EXPECT_EQ(manager.playerID, 1);
  EXPECT_TRUE(world.levels->levels[1].unlock);
  EXPECT_TRUE(world.levels->levels[0].complete);
  EXPECT_FALSE(world.levels->levels[2].unlock);
  EXPECT_TRUE(world.players->players[1].purchased);
  EXPECT_TRUE(world.players->players[0].equiped) << "equip flags stay as authored";
  EXPECT_FALSE(world.players->players[1].equiped);
}

// The library name is part of the file's bytes but not a condition for loading, so a save whose
// writer gave its assembly a different name still applies.
TEST(SaveLoad, FileFromAMonoOrDotNetBuildWithAnotherLibraryNameLoads) {
  GameWorld world;
  WriteBytes(world.SavePath(), EncodeSaveData(StoredProgress(),
                                              "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, "
                                              "PublicKeyToken=null"));
  world.Boot();
  world.Frames(1);
  EXPECT_EQ(world.capture.Count("Loaded"), 1);
  EXPECT_EQ(world.Manager().coinCount, 1250);
}

// Stored flags are copied index by index, up to the shorter of the stored array and the catalogue.
// In the "shorter" case, unlock {false} overwrites level 0's authored true and gives {false,
// false, false}, complete {true} gives {true, false, false}, and the empty purchased array leaves
// the authored {true, false}.
TEST(SaveLoad, ArraysOfOtherLengthsChangeOnlyTheEntriesOnBothSides) {
  struct Case {
    const char* name;
    // `nullopt` leaves the array absent from the file, which is different from an empty array but
    // must have the same effect on the catalogue.
    std::optional<std::vector<bool>> unlock, complete, purchased;
    std::vector<bool> expectUnlock, expectComplete, expectPurchased;
  };
  const std::vector<Case> cases = {
      // Levels added since the file was written keep their authored flags.
      {"shorter",
       std::vector<bool>{false},
       std::vector<bool>{true},
       std::vector<bool>{},
       {false, false, false},
       {true, false, false},
       {true, false}},
      // A catalogue that lost entries: the extra stored entries are ignored.
      {"longer",
       std::vector<bool>{true, true, true, true, true},
       std::vector<bool>{true, true, true, true, true},
       std::vector<bool>{true, true, true},
       {true, true, true},
       {true, true, true},
       {true, true}},
      // Fewer complete flags than unlock flags: the levels past them keep their complete flag.
      {"complete shorter",
       std::vector<bool>{true, true, true},
       std::vector<bool>{true},
       std::vector<bool>{false, true},
       {true, true, true},
       {true, false, false},
       {false, true}},
      {"absent arrays",
       std::nullopt,
       std::nullopt,
       std::nullopt,
       {true, false, false},
       {false, false, false},
       {true, false}},
  };
  for (const Case& c : cases) {
    // Each case needs its own world, because loading changes the catalogue flags in place and the
    // expectations start from the authored ones.
    GameWorld world;
    SaveData stored;
    stored.saveStateBool = c.unlock;
    stored.completeBool = c.complete;
    stored.purchased = c.purchased;
    // A plain number beside the arrays shows that the rest of the file is still applied when an
    // array is short, long or absent.
    stored.coinCount = 5;
    ASSERT_EQ(WriteSaveFile(world.SavePath(), stored), "");
    world.Boot();
    world.Frames(1);
    EXPECT_EQ(world.capture.Count("Loaded"), 1) << c.name;
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(world.levels->levels[i].unlock, c.expectUnlock[i]) << c.name << " level " << i;
      EXPECT_EQ(world.levels->levels[i].complete, c.expectComplete[i]) << c.name << " level " << i;
    }
    for (std::size_t i = 0; i < 2; ++i)
      EXPECT_EQ(world.players->players[i].purchased, c.expectPurchased[i]) << c.name << " player " << i;
    EXPECT_EQ(world.Manager().coinCount, 5) << c.name;
  }
}

// Four kinds of damage must all end the same way: one error, no "Loaded", no field applied even in
// part, and a valid file after the next save with the bad bytes kept beside it.
TEST(SaveLoad, BadFileIsReportedOnceAppliesNothingAndIsReplacedByTheNextSave) {
  std::vector<std::uint8_t> valid = EncodeSaveData(StoredProgress());
  // Changing one letter keeps the name's length, so the records stay well formed and the decoder
  // has to refuse the file for its class name, not for a broken layout.
  std::vector<std::uint8_t> foreign = valid;
  // Rename the class: "SaveData" → "SaveDatb" (a record of some other class).
  for (std::size_t i = 0; i + 8 <= foreign.size(); ++i)
    if (std::equal(foreign.begin() + static_cast<std::ptrdiff_t>(i),
                   foreign.begin() + static_cast<std::ptrdiff_t>(i) + 8, "SaveData")) {
      foreign[i + 7] = 'b';
      break;
    }
  // 200 bytes always cuts the file short: with 3 levels and 2 characters it takes 275 bytes plus
  // the library name.
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> files = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"truncated", std::vector<std::uint8_t>(valid.begin(), valid.begin() + 200)},
      {"foreign class", foreign},
  };
  for (const auto& [name, bytes] : files) {
    GameWorld world;
    WriteBytes(world.SavePath(), bytes);
    world.Boot();
    world.Frames(1);
    EXPECT_EQ(world.capture.Count("Loaded"), 0) << name;
    EXPECT_EQ(world.capture.CountLevel(engine::LogLevel::Error), 1) << name;
    EXPECT_TRUE(world.capture.Contains("SaveData.dat")) << name << ": the error names the file";
    // `StoredProgress` holds 1250 coins, an accepted policy and level 1 unlocked, so any of these
    // showing up would mean the damaged file was partly applied.
    EXPECT_EQ(world.Manager().coinCount, 0) << name;
    EXPECT_FALSE(world.Manager().policyAccepted) << name;
    EXPECT_FALSE(world.levels->levels[1].unlock) << name;

    // Focus loss triggers the save that first moves the damaged file aside and then writes a new
    // one in its place.
    world.runtime.SetFocus(false);
    auto replaced = ReadSaveFile(world.SavePath());
    EXPECT_TRUE(replaced.data) << name << ": " << replaced.error;
    std::string kept = arena_test::ReadText(UnreadablePath(world));
    EXPECT_EQ(std::vector<std::uint8_t>(kept.begin(), kept.end()), bytes) << name << ": the unreadable file is kept";
  }
}

TEST(SaveLoad, UnreadableFileStaysUntilTheNextSaveWhichKeepsTheNewestOneBesideIt) {
  GameWorld world;
  // A file from a newer build of the game (more members) or a damaged disk: it may still hold progress.
  arena_test::WriteText(world.SavePath(), "first unreadable file");
  world.Boot();
  world.Frames(1);
  ASSERT_EQ(world.capture.CountLevel(engine::LogLevel::Error), 1);
  EXPECT_TRUE(world.capture.Contains(UnreadablePath(world).string())) << "the error line says where the file goes";
  EXPECT_EQ(arena_test::ReadText(world.SavePath()), "first unreadable file") << "loading alone moves nothing";
  EXPECT_FALSE(std::filesystem::exists(UnreadablePath(world)));

  world.runtime.SetFocus(false);
  EXPECT_EQ(arena_test::ReadText(UnreadablePath(world)), "first unreadable file");
  ASSERT_TRUE(ReadSaveFile(world.SavePath()).data);

  // A later unreadable file replaces the older one; a readable file is simply replaced.
  arena_test::WriteText(world.SavePath(), "second unreadable file");
  // Loading again by hand makes the component find the second bad file, so the following save
  // knows to move it aside over the first one.
  SaveLoad::instance->Load();
  SaveLoad::instance->Save();
  EXPECT_EQ(arena_test::ReadText(UnreadablePath(world)), "second unreadable file");
  // By now SaveData.dat is a valid file from the save before. If this save moved it aside as well,
  // it would replace the kept text with ordinary progress and the unreadable file would be lost.
  SaveLoad::instance->Save();
  EXPECT_EQ(arena_test::ReadText(UnreadablePath(world)), "second unreadable file");
  EXPECT_TRUE(ReadSaveFile(world.SavePath()).data);
  // Beside them only the preference store, which the ads facade writes at start-up.
  EXPECT_EQ(world.data.Names(), (std::vector<std::string>{"SaveData.dat", "SaveData.dat.unreadable", "prefs.json"}));
}

// Both ways of writing are tried, a plain save and a wipe, since neither may set aside a file that
// loaded properly.
TEST(SaveLoad, ReadableFileLeavesNothingBesideIt) {
  GameWorld world;
  ASSERT_EQ(WriteSaveFile(world.SavePath(), StoredProgress()), "");
  world.Boot();
  world.Frames(1);
  SaveLoad::instance->Save();
  SaveLoad::instance->Delete();
  EXPECT_FALSE(std::filesystem::exists(UnreadablePath(world)));
  EXPECT_TRUE(ReadSaveFile(world.SavePath()).data);
}

// A wipe clears the game's progress but not the evidence of an unreadable file: its save moves
// that file aside as any other save would.
TEST(SaveLoad, WipingProgressKeepsAnUnreadableFile) {
  GameWorld world;
  arena_test::WriteText(world.SavePath(), "unreadable");
  world.Boot();
  world.Frames(1);
  SaveLoad::instance->Delete();
  EXPECT_EQ(arena_test::ReadText(UnreadablePath(world)), "unreadable");
  EXPECT_TRUE(ReadSaveFile(world.SavePath()).data);
  EXPECT_EQ(world.capture.Count("Binary File Deleted and saved"), 1);
}

// When the bad file cannot be moved, the save has to fail rather than write over it, because that
// file may be the sole copy of the player's progress.
TEST(SaveLoad, UnreadableFileThatCannotBeMovedAsideIsNotOverwritten) {
  GameWorld world;
  arena_test::WriteText(world.SavePath(), "unreadable");
  // Something in the way that a rename cannot replace: a folder with a file in it.
  std::filesystem::create_directories(UnreadablePath(world) / "in the way");
  world.Boot();
  world.Frames(1);
  // The 7 exists only in memory while the save fails. Finding it in the file at the end shows that
  // the retry wrote the current state.
  world.Manager().coinCount = 7;
  SaveLoad::instance->Save();
  EXPECT_EQ(world.capture.Count("Saved"), 0);
  EXPECT_TRUE(world.capture.Contains("Save failed"));
  EXPECT_EQ(world.saves.lastWrite, SaveResult::Failed);
  EXPECT_EQ(arena_test::ReadText(world.SavePath()), "unreadable");

  // Once the way is clear, the next save moves it and writes.
  std::filesystem::remove_all(UnreadablePath(world));
  // The failed attempt must not make the component forget that the file is unreadable, or this
  // save would overwrite it without moving it.
  SaveLoad::instance->Save();
  EXPECT_EQ(world.saves.lastWrite, SaveResult::Saved);
  EXPECT_EQ(arena_test::ReadText(UnreadablePath(world)), "unreadable");
  auto saved = ReadSaveFile(world.SavePath());
  ASSERT_TRUE(saved.data) << saved.error;
  EXPECT_EQ(saved.data->coinCount, 7);
}

TEST(SaveLoad, QuitBeforeTheFirstFrameWritesNothingAndLogsNoError) {
  // Nothing has been read into the game yet, so a save now would replace the stored progress with
  // the authored defaults.
  for (bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "with a save file" : "without a save file");
    GameWorld world;
    if (stored) {
      ASSERT_EQ(WriteSaveFile(world.SavePath(), StoredProgress()), "");
    }
    // No frame is stepped between `Boot` and `Quit`, so the quit arrives before the load has run.
    world.Boot();
    world.runtime.Quit();
    EXPECT_EQ(world.capture.CountLevel(engine::LogLevel::Error), 0);
    EXPECT_EQ(world.capture.Count("Saved"), 0);
    if (stored) {
      auto kept = ReadSaveFile(world.SavePath());
      ASSERT_TRUE(kept.data) << kept.error;
      EXPECT_EQ(*kept.data, StoredProgress());
    } else {
      EXPECT_FALSE(std::filesystem::exists(world.SavePath()));
    }
  }
}

// Delete resets the catalogues, the manager and the preferences, then saves at once, so a fresh
// file exists afterwards instead of none.
TEST(SaveLoad, DeleteWipesProgressAndWritesAFreshFile) {
  GameWorld world;
  world.levels->levels[0].unlock = true;
  ASSERT_EQ(WriteSaveFile(world.SavePath(), StoredProgress()), "");
  world.Boot();
  world.Frames(1);
  // One key the game knows and one unrelated key: the size of 0 checked below means the whole
  // preference store is emptied, not just selected entries.
  world.platform.Prefs().SetInt("AdsRemoved", 1);
  world.platform.Prefs().SetString("other", "x");
  // Differs from the authored flag, so a wipe that restored or cleared the equip flags would be
  // noticed.
  world.players->players[1].equiped = true;

  SaveLoad::instance->Delete();

  const GameManager& manager = world.Manager();
  EXPECT_TRUE(world.levels->levels[0].unlock) << "the first level's unlock flag is left as it is";
  EXPECT_FALSE(world.levels->levels[0].complete);
  // Starts at 1 because level 0 keeps its unlock flag; without it no level would be open after a
  // wipe.
  for (std::size_t i = 1; i < 3; ++i) {
    EXPECT_FALSE(world.levels->levels[i].unlock);
    EXPECT_FALSE(world.levels->levels[i].complete);
  }
  EXPECT_TRUE(world.players->players[0].purchased);
  EXPECT_FALSE(world.players->players[1].purchased);
  EXPECT_TRUE(world.players->players[1].equiped) << "no equip flag changes";
  EXPECT_EQ(manager.coinCount, 0);
  EXPECT_EQ(manager.gemCount, 0);
  EXPECT_EQ(manager.playerID, 0);
  EXPECT_FALSE(manager.policyAccepted);
  EXPECT_EQ(world.platform.Prefs().Size(), 0u);
  EXPECT_EQ(world.capture.Count("Saved"), 1);
  EXPECT_EQ(world.capture.Count("Binary File Deleted and saved"), 1);

  auto fresh = ReadSaveFile(world.SavePath());
  ASSERT_TRUE(fresh.data) << fresh.error;
  // The numbers and single flags stay at their defaults. The three arrays must still be present at
  // full catalogue length, and `actUnlockBool` must be absent, or the comparison fails.
  SaveData expected;
  expected.saveStateBool = std::vector<bool>{true, false, false};
  expected.completeBool = std::vector<bool>{false, false, false};
  expected.purchased = std::vector<bool>{true, false};
  EXPECT_EQ(*fresh.data, expected);
}

TEST(SaveLoad, FailedWriteLogsAnErrorKeepsTheOldFileAndDoesNotSaySaved) {
  GameWorld world;
  ASSERT_EQ(WriteSaveFile(world.SavePath(), StoredProgress()), "");
  world.Boot();
  world.Frames(1);
  // Put a plain file where the data folder was, so nothing can be created in it.
  std::filesystem::path moved = world.data.Path().string() + "-moved";
  // The old save travels with the renamed folder, so it can be inspected once the folder is back.
  std::filesystem::rename(world.data.Path(), moved);
  std::ofstream(world.data.Path()) << "not a folder";
  world.Manager().coinCount = 1;
  SaveLoad::instance->Save();
  EXPECT_EQ(world.capture.Count("Saved"), 0);
  EXPECT_TRUE(world.capture.Contains("Save failed"));
  EXPECT_EQ(world.saves.lastWrite, SaveResult::Failed);
  // The plain file has to go before the folder can take its name again.
  std::filesystem::remove(world.data.Path());
  std::filesystem::rename(moved, world.data.Path());
  auto kept = ReadSaveFile(world.SavePath());
  ASSERT_TRUE(kept.data) << kept.error;
  // 1250 is the stored value and 1 the one in memory, so this tells an untouched file from a
  // partly successful write.
  EXPECT_EQ(kept.data->coinCount, 1250);
  SaveLoad::instance->Save();
  EXPECT_EQ(world.saves.lastWrite, SaveResult::Saved);
}

// The result is written into the `SaveReport` that the world owns and provides to the runtime,
// which is why it can still be read when `instance` is already null.
TEST(SaveLoad, TheFinalSaveResultOutlivesTheComponent) {
  // The application asks after quitting, when the save component is gone, to choose its exit code.
  for (bool writable : {true, false}) {
    SCOPED_TRACE(writable ? "writable data folder" : "data folder gone");
    GameWorld world;
    world.Boot();
    // Without this frame the quit would write nothing, and there would be no result to check.
    world.Frames(1);
    std::filesystem::path moved = world.data.Path().string() + "-moved";
    if (!writable) {
      std::filesystem::rename(world.data.Path(), moved);
      std::ofstream(world.data.Path()) << "not a folder";
    }
    world.runtime.Quit();
    EXPECT_FALSE(SaveLoad::instance);
    EXPECT_EQ(world.saves.lastWrite, writable ? SaveResult::Saved : SaveResult::Failed);
    if (!writable) {
      std::filesystem::remove(world.data.Path());
      std::filesystem::rename(moved, world.data.Path());
    }
  }
}

TEST(SaveLoad, FileSizeFollowsTheCatalogueSizes) {
  GameWorld world;
  world.Boot();
  world.Frames(1);
  SaveLoad::instance->Save();
  // The library name is stored as a length followed by its characters. The length takes one byte,
  // which holds for names shorter than 128 bytes.
  const std::size_t nameString = 1 + kSaveLibraryName.size();
  // Each array takes 10 bytes plus one per flag, so the three arrays use 30 + (3 + 3 + 2) = 38 of
  // the 275 bytes, and the other 237 do not depend on the catalogues. One more level would add two
  // bytes, one unlock and one complete flag.
  EXPECT_EQ(std::filesystem::file_size(world.SavePath()), 275 + nameString) << "3 levels, 2 characters";
  auto saved = ReadSaveFile(world.SavePath());
  ASSERT_TRUE(saved.data);
  EXPECT_FALSE(saved.data->firstTime);
  EXPECT_FALSE(saved.data->tutorialComplete);
  EXPECT_FALSE(saved.data->removeAds);
  EXPECT_FALSE(saved.data->actUnlockBool.has_value());
}

TEST(SaveLoad, SecondSaveComponentRemovesItsObjectAndKeepsTheFirst) {
  GameWorld world;
  // The start-up scene calls this after adding its persistent objects, so the duplicate is created
  // after the real save component.
  world.startupExtra = [](engine::Runtime& runtime, engine::Scene& scene) {
    runtime.CreateObject("SecondSave", &scene).AddComponent<SaveLoad>();
  };
  world.Boot();
  // Taken before the first frame so that it can be compared with the instance afterwards. The
  // duplicate has to give way without clearing or replacing the shared pointer.
  SaveLoad* first = SaveLoad::instance.Get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(&first->Object(), world.runtime.Find("SaveLoad"));
  world.Frames(1);
  EXPECT_EQ(world.runtime.Find("SecondSave"), nullptr);
  EXPECT_EQ(SaveLoad::instance.Get(), first);
  EXPECT_EQ(world.capture.Count("Loaded"), 1) << "the duplicate never loads";
}

}  // namespace
}  // namespace game
