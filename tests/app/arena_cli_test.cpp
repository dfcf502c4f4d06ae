// End-to-end tests of the `arena` executable, run as a player or a tool user would run it.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/state/save_data.h"
#include "game/state/save_file_codec.h"
#include "support/command.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using arena_test::ReadText;
using arena_test::ShellQuote;
using Result = arena_test::CommandResult;

// Runs the executable with different arguments, save files and content folders, and checks the
// exit code, both output streams and the files left behind. Each test works in a temporary folder
// of its own; content tests break one place in a copy of the assets, and save tests write or read
// save files directly through the codec to compare with what the game did. The expected exit codes
// follow one scheme: 0 for success, 1 for a run or check that failed, 2 for a refused command
// line. Log lines are counted rather than searched for where loading or saving twice would be an
// error.
int CountLines(const std::string& text, const std::string& line) {
  std::istringstream in(text);
  int count = 0;
  // The comparison covers the whole line and adds 1 when it holds, so a longer line that contains
  // "Saved" does not count.
  for (std::string l; std::getline(in, l);) count += l == line;
  return count;
}

// Gives each test the path of a temporary folder, the means to run the executable and copies of
// the assets that can be changed without touching the source tree.
class ArenaCli : public ::testing::Test {
 protected:
  Result Run(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {ARENA_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    return arena_test::RunCommand(argv, dir);
  }

  /// A copy of the game's content to break.
  fs::path CopyContent() {
    fs::path content = dir / "content";
    // No overwrite option is given, so copying over an existing copy throws; a test that needs a
    // second copy has to remove the first.
    fs::copy(fs::path(ARENA_SOURCE_DIR) / "assets", content, fs::copy_options::recursive);
    return content;
  }
  /// A fresh copy of the game's content, as "content", with the first `find` in `file` replaced; false
  /// when `file` holds no `find`.
  bool CopyContentReplacing(const std::string& file, const std::string& find, const std::string& replace) {
    // Removing the old copy avoids that error and also undoes the previous break, so a loop tests
    // one break at a time.
    fs::remove_all(dir / "content");
    const fs::path content = CopyContent();
    std::string text = ReadText(content / file);
    const std::size_t at = text.find(find);
    // Callers assert the result: when the assets are reworded, the test stops here instead of
    // checking an unbroken copy.
    if (at == std::string::npos) return false;
    text.replace(at, find.size(), replace);
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // executable reads it.
    std::ofstream(content / file) << text;
    return true;
  }

  arena_test::TempDir scratch{"arena-cli"};
  // Must stay declared after scratch, because members are initialized in declaration order and
  // this one reads scratch.
  const fs::path dir = scratch.Path();
};

TEST_F(ArenaCli, HeadlessRunLoadsOnceSavesOnceAtQuitAndTheSaveCanBeShown) {
  fs::path data = dir / "data";
  Result run = Run({"--headless", "--frames", "300", "--data-dir", data.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(CountLines(run.out, "Loaded"), 1) << run.out;
  EXPECT_EQ(CountLines(run.out, "Saved"), 1) << run.out;
  EXPECT_NE(run.out.find("[arena] scene \"MainMenu\""), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "");

  fs::path save = data / "SaveData.dat";
  ASSERT_TRUE(fs::exists(save));
  // 5 levels and 3 characters in the authored catalogues.
  EXPECT_EQ(fs::file_size(save), 267 + 1 + game::kSaveLibraryName.size() + 2 * 5 + 3);

  Result show = Run({"save", "show", save.string()});
  ASSERT_EQ(show.exitCode, 0) << show.err;
  // The text is compared exactly, so key order counts too. A new save has the first level open and
  // the first character owned, and an absent list is shown as null.
  EXPECT_EQ(show.out,
            "{\"policyAccepted\":false,\"saveStateBool\":[true,false,false,false,false],"
            "\"completeBool\":[false,false,false,false,false],\"gemsCount\":0,\"coinCount\":0,\"selectedPlayer\":0,"
            "\"purchased\":[true,false,false],\"firstTime\":false,\"tutorialComplete\":false,\"actUnlockBool\":null,"
            "\"removeAds\":false}\n");
  EXPECT_EQ(Run({"save", "check", save.string()}).exitCode, 0);
}

TEST_F(ArenaCli, LogFileGetsTheSameLines) {
  fs::path log = dir / "arena.log";
  Result run = Run({"--headless", "--frames", "10", "--data-dir", (dir / "data").string(), "--log-file", log.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(CountLines(ReadText(log), "Loaded"), 1);
  EXPECT_EQ(CountLines(ReadText(log), "Saved"), 1);
  // The folder "no" does not exist, so the log cannot be opened. The argument itself is well
  // formed, hence exit 1 and not 2.
  EXPECT_EQ(Run({"--headless", "--frames", "1", "--log-file", (dir / "no" / "such.log").string()}).exitCode, 1);
}

TEST_F(ArenaCli, StoredProgressIsLoadedAndWrittenBack) {
  fs::path data = dir / "data";
  fs::create_directories(data);
  game::SaveData progress;
  progress.policyAccepted = true;
  progress.saveStateBool = std::vector<bool>{true, true, true, false, false};
  progress.completeBool = std::vector<bool>{true, true, false, false, false};
  progress.coinCount = 2500;
  progress.gemsCount = 2;
  progress.selectedPlayer = 1;
  progress.purchased = std::vector<bool>{true, true, false};
  // The library name is given explicitly here, and the last expectation wants kSaveLibraryName in
  // its place: the game accepts the file under this name but writes it back under its own.
  ASSERT_EQ(game::WriteSaveFile(data / "SaveData.dat", progress, "Assembly-CSharp"), "");

  Result run = Run({"--headless", "--frames", "30", "--data-dir", data.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  auto saved = game::ReadSaveFile(data / "SaveData.dat");
  ASSERT_TRUE(saved.data) << saved.error;
  // Whole-struct equality catches any field that is dropped or reset on the way through the game,
  // not just the ones set above.
  EXPECT_EQ(*saved.data, progress);
  EXPECT_EQ(saved.libraryName, std::string(game::kSaveLibraryName));
}

TEST_F(ArenaCli, CorruptSaveIsReportedOnceAndReplacedAtQuit) {
  fs::path data = dir / "data";
  fs::create_directories(data);
  std::ofstream(data / "SaveData.dat") << "this is not a save file";

  Result check = Run({"save", "check", (data / "SaveData.dat").string()});
  EXPECT_EQ(check.exitCode, 1);
  // The first line of the error text is itself the line to look for, so the wording need not be
  // repeated here; a report printed twice would count 2.
  EXPECT_EQ(CountLines(check.err, check.err.substr(0, check.err.find('\n'))), 1) << "one line: " << check.err;
  EXPECT_NE(check.err.find("SaveData.dat"), std::string::npos) << check.err;
  EXPECT_EQ(Run({"save", "show", (data / "SaveData.dat").string()}).exitCode, 1);

  // The game runs after the check and show commands because it moves the corrupt file aside and
  // puts a valid one in its place.
  Result run = Run({"--headless", "--frames", "30", "--data-dir", data.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(CountLines(run.out, "Loaded"), 0) << run.out;
  EXPECT_EQ(CountLines(run.out, "Saved"), 1) << run.out;
  EXPECT_NE(run.err.find("Save file not loaded"), std::string::npos) << run.err;
  EXPECT_EQ(Run({"save", "check", (data / "SaveData.dat").string()}).exitCode, 0);
  EXPECT_EQ(ReadText(data / "SaveData.dat.unreadable"), "this is not a save file") << "kept for recovery";
}

TEST_F(ArenaCli, QuitBeforeTheFirstFrameWritesNothingAndLogsNoError) {
  fs::path data = dir / "data";
  // Zero is an accepted frame count. Nothing has been loaded by then, so there is no state to save
  // and no file may appear.
  Result run = Run({"--headless", "--frames", "0", "--data-dir", data.string()});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(CountLines(run.out, "Saved"), 0) << run.out;
  EXPECT_FALSE(fs::exists(data / "SaveData.dat"));
}

TEST_F(ArenaCli, FailedFinalSaveExitsOneAndLeavesTheOldFile) {
  // An unreadable save, and in the place it would be kept something a rename cannot replace.
  fs::path data = dir / "data";
  // This makes the backup name itself a folder with something in it, and a file cannot be renamed
  // onto a folder.
  fs::create_directories(data / "SaveData.dat.unreadable" / "in the way");
  arena_test::WriteText(data / "SaveData.dat", "from a newer build");
  Result run = Run({"--headless", "--frames", "10", "--data-dir", data.string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(CountLines(run.out, "Saved"), 0) << run.out;
  EXPECT_NE(run.err.find("Save failed"), std::string::npos) << run.err;
  // Since the old save could not be set aside, it has to survive unchanged: losing this session's
  // progress is preferred to destroying a file that may still be readable elsewhere.
  EXPECT_EQ(ReadText(data / "SaveData.dat"), "from a newer build");
}

TEST_F(ArenaCli, SaveCheckShowsControlCharactersInTheLibraryNameAsEscapes) {
  fs::path save = dir / "SaveData.dat";
  // A hex escape in a C++ literal swallows every hex digit that follows it. Here each one is ended
  // by a bracket or a backslash; putting a letter from a to f or a digit there would change the
  // byte.
  ASSERT_EQ(game::WriteSaveFile(save, game::SaveData{}, "Evil\x1b]0;owned\x07\x1b[2J, Version=1.0.0.0"), "");
  Result check = Run({"save", "check", save.string()});
  ASSERT_EQ(check.exitCode, 0) << check.err;
  EXPECT_NE(check.out.find("library \"Evil\\u001b]0;owned\\u0007\\u001b[2J, Version=1.0.0.0\""), std::string::npos)
      << check.out;
  EXPECT_EQ(check.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(check.out.find('\x07'), std::string::npos);
}

TEST_F(ArenaCli, MalformedContentIsNamedByFileAndPathAndTheGameDoesNotStart) {
  // One edit to one file, and the JSON path at which the error must be reported.
  struct Break {
    const char* file;
    const char* find;
    const char* replace;
    const char* path;
  };
  // Only the first match in a file is replaced, so each search text has to meet the intended place
  // first. For example, the entry at index 2 of the players has its id turned from 2 into 7 and is
  // reported at /players/2/id. Turning the opening brace into a bracket spoils the syntax of the
  // whole document, so that error is placed at the root.
  const std::vector<Break> breaks = {
      {"scenes/SplashScreen.json", "2.0", "\"soon\"", "/objects/0/components/0/splashTime"},
      {"data/levels.json", "\"unlock\": true", "\"unlock\": false", "/levels/0/unlock"},
      {"data/players.json", "\"id\": 2", "\"id\": 7", "/players/2/id"},
      {"scenes/Startup.json", "\"data/players.json\"", "\"data/nobody.json\"", "/objects/0/components/0/playerData"},
      {"scenes/MainMenu.json", "{", "[", "/"},
      // The game's own rules across files.
      {"build.json", ", \"TheEnd\"", "", "/scenes"},
      {"data/levels.json", "\"sceneToLoad\": \"Arena\"", "\"sceneToLoad\": \"Arena2\"", "/levels/0/sceneToLoad"},
      {"scenes/Startup.json", "\"components\": [{ \"type\": \"SaveLoad\" }]", "\"components\": []", "/objects"},
      {"scenes/Startup.json", "\"playerData\": \"data/players.json\",", "", "/objects/0/components/0"},
  };
  for (const Break& b : breaks) {
    ASSERT_TRUE(CopyContentReplacing(b.file, b.find, b.replace)) << b.file;
    const fs::path content = dir / "content";

    // The check command and a real start must give the same message, so each broken copy goes
    // through both.
    Result check = Run({"content", "check", content.string()});
    EXPECT_EQ(check.exitCode, 1) << b.file;
    EXPECT_NE(check.err.find(std::string(b.file) + ": " + b.path), std::string::npos) << check.err;

    fs::path data = dir / "data";
    Result run = Run({"--headless", "--frames", "30", "--content", content.string(), "--data-dir", data.string()});
    EXPECT_EQ(run.exitCode, 1) << b.file;
    EXPECT_NE(run.err.find(std::string(b.file) + ": " + b.path), std::string::npos) << run.err;
    EXPECT_EQ(CountLines(run.out, "Loaded"), 0) << b.file;
    // The data folder is shared by all rounds, which works because no round may leave a save in
    // it.
    EXPECT_FALSE(fs::exists(data / "SaveData.dat")) << b.file;
  }
}

TEST_F(ArenaCli, ShippedContentIsValid) {
  Result check = Run({"content", "check", (fs::path(ARENA_SOURCE_DIR) / "assets").string()});
  // The tests that break a copy depend on this: if the unbroken assets failed too, their exit code
  // 1 would prove nothing.
  EXPECT_EQ(check.exitCode, 0) << check.err;
}

// Numbers the engine hands to its libraries, and rules the game relies on, are refused with the file,
// the field and what is allowed, before anything runs.
TEST_F(ArenaCli, ContentTheGameCannotRunIsRefusedNamingTheFieldAndWhatIsAllowed) {
  struct Break {
    const char* file;
    const char* find;
    const char* replace;
    const char* line;  // the error line content check prints, after the content folder
  };
  // Where a field name occurs twice in a file, the search text includes a neighbouring line:
  // "height" after the radius picks the collider, "stoppingDistance" before it picks the agent.
  // Line breaks and indentation must therefore match the asset. The messages print numbers in
  // their own form, so 1e15 comes back as 1e+15 and 1e-7 as 1e-07.
  const std::vector<Break> breaks = {
      {"prefabs/enemies/grunt.json", "\"radius\": 0.4,\n        \"height\"", "\"radius\": 1e15,\n        \"height\"",
       "prefabs/enemies/grunt.json: /root/components/0/radius: CapsuleCollider.radius 1e+15 is outside 0.01..50"},
      {"scenes/Arena.json", "\"cellSize\": 0.25", "\"cellSize\": 1e6",
       "scenes/Arena.json: /objects/4/components/0/cellSize: NavMeshSurface.cellSize 1e+06 is outside 0.05..5"},
      {"scenes/Arena.json", "{\"type\": \"BoxCollider\", \"size\": [40, 1, 40]",
       "{\"type\": \"BoxCollider\", \"size\": [1e30, 1, 1e30]", "BoxCollider.size[0] 1e+30 is outside 0..1000"},
      {"prefabs/characters/knight.json", "\"runSpeed\": 7.0", "\"runSpeed\": 1e30",
       "prefabs/characters/knight.json: /root/components/2/runSpeed: PlayerController.runSpeed 1e+30 is outside 0..50"},
      {"prefabs/enemies/grunt.json", "\"stoppingDistance\": 1.6,\n        \"radius\": 0.4",
       "\"stoppingDistance\": 1.6,\n        \"radius\": 1e6",
       "prefabs/enemies/grunt.json: /root/components/1/radius: NavMeshAgent.radius 1e+06 is outside 0.01..10"},
      {"data/animations/humanoid_run.json", "\"length\": 0.6", "\"length\": 1e-7",
       "data/animations/humanoid_run.json: /length: AnimationClip.length 1e-07 is outside 0.01..600"},
      {"data/animations/enemy.json", "\"speed\": 0.7", "\"speed\": 1e30",
       "data/animations/enemy.json: /states/1/speed: AnimatorState.speed 1e+30 is outside 0..100"},
      {"data/players.json", "\"price\": 750", "\"price\": -5",
       "data/players.json: /players/1/price: Player.price -5 is outside 0..2147483647"},
      {"prefabs/levels/level_1.json", "\"position\": [-3, 0, 14]", "\"position\": [1e30, 0, 14]",
       "prefabs/levels/level_1.json: /root/children/2/children/0/position/0: position[0] 1e+30 is outside "
       "-10000..10000"},
      // What the game needs of its content beyond single numbers.
      {"scenes/Arena.json", "\"method\": \"Restart\"", "\"method\": \"LoadCustomLevel\", \"argument\": 3",
       "/onClick/0/argument: LoadCustomLevel expects a string but was given an int"},
      {"data/players.json", "\"players\": [", "\"players\": [], \"unused\": [",
       "data/players.json: /players: the catalogue has no character"},
      {"scenes/Arena.json", ", \"#group5\"]", "]",
       "/levelsGroup: the LevelManager has 4 level groups but data/levels.json has 5 levels"},
  };
  for (const Break& b : breaks) {
    SCOPED_TRACE(b.line);
    ASSERT_TRUE(CopyContentReplacing(b.file, b.find, b.replace)) << b.file;
    Result check = Run({"content", "check", (dir / "content").string()});
    EXPECT_EQ(check.exitCode, 1);
    // A substring match, because some expected lines leave out the file or the start of the path.
    EXPECT_NE(check.err.find(b.line), std::string::npos) << check.err;
  }
}

TEST_F(ArenaCli, WithoutADataDirTheSaveGoesToTheUsersDataFolder) {
  fs::path xdg = dir / "xdg";
  // The command goes through a shell so that XDG_DATA_HOME is set for this one process and not for
  // the test program; both paths are quoted in case they hold spaces.
  std::string command = "XDG_DATA_HOME=" + ShellQuote(xdg.string()) + " " + ShellQuote(ARENA_EXE) +
                        " --headless --frames 5 >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // Neither xdg nor the arena folder below it existed before, so the game has to create both.
  EXPECT_TRUE(fs::exists(xdg / "arena" / "SaveData.dat"));
}

TEST_F(ArenaCli, ADataDirThatCannotBeWrittenIsRefusedAtTheStartNamingIt) {
  // Refused before anything is played: no progress of the run could have been kept.
  auto expectRefused = [&](const fs::path& data, const std::string& why) {
    Result run = Run({"--headless", "--frames", "30", "--data-dir", data.string()});
    EXPECT_EQ(run.exitCode, 1) << why << ": " << run.out;
    EXPECT_NE(run.err.find("arena: cannot use data directory " + data.string() + ": "), std::string::npos)
        << why << ": " << run.err;
    // A missing scene line and a missing quit line together show that the refusal came before
    // play, not at the final save.
    EXPECT_EQ(run.out.find("[arena] scene"), std::string::npos) << why << ": " << run.out;
    EXPECT_EQ(run.out.find("quit after"), std::string::npos) << why << ": " << run.out;
  };
  const fs::path file = dir / "a-file";
  std::ofstream(file) << "not a folder";
  // The two calls differ: first the path exists but is a file, then it cannot be created because
  // its parent is one.
  expectRefused(file, "a file");
  expectRefused(file / "data", "inside a file");

  const fs::path readOnly = dir / "read-only";
  fs::create_directory(readOnly);
  // Read and execute stay on, so the folder can still be entered and listed; only adding files is
  // denied.
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
  // Permissions do not bind every user (root writes anywhere); the case holds where they do.
  if (::access(readOnly.c_str(), W_OK) != 0) {
    expectRefused(readOnly, "a read-only folder");
    EXPECT_TRUE(fs::is_empty(readOnly));
  }
  // Entries cannot be deleted from a folder without write permission, so it is given back before
  // the test ends.
  fs::permissions(readOnly, fs::perms::owner_all);
  // A folder no one may add a file to, whoever runs the tests.
  if (fs::is_directory("/proc/self")) expectRefused("/proc", "the process file system");
}

TEST_F(ArenaCli, TerminationSignalQuitsLikeTheGameAndSaves) {
  fs::path data = dir / "data";
  fs::path out = dir / "signal-out.txt";
  // The child is spawned by hand because it has to be signalled while it runs. Its stdout goes to
  // a file that the test can poll meanwhile, and its stderr is dropped.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // argv needs writable character pointers into strings that outlive the spawn call, hence the
  // named locals; the closing nullptr marks the end of the list.
  std::string exe = ARENA_EXE, dataArg = data.string();
  std::vector<char*> argv = {exe.data(), const_cast<char*>("--headless"), const_cast<char*>("--data-dir"),
                             dataArg.data(), nullptr};
  pid_t pid = 0;
  // posix_spawn returns an error number directly, so 0 means the child was created.
  ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &files, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&files);

  // An open-ended run: wait until the game is up (it has loaded the save), then ask it to stop.
  for (int i = 0; i < 500 && ReadText(out).find("Loaded") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The wait above gives up after 500 polls of 10 ms, about 5 seconds. The signal is sent even
  // then, and a game that never came up fails the checks below.
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // A process killed by the signal has no exit status, so this must hold before WEXITSTATUS means
  // anything.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal instead of quitting";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Read again after waitpid, when the child can write no more; the polled text would lack the
  // save made while quitting.
  std::string log = ReadText(out);
  EXPECT_EQ(CountLines(log, "Loaded"), 1) << log;
  EXPECT_EQ(CountLines(log, "Saved"), 1) << log;
  EXPECT_TRUE(fs::exists(data / "SaveData.dat"));
}

TEST_F(ArenaCli, BadArgumentsExitTwoWithOneLineNamingThemAndPointingToHelp) {
  // Each case pairs the arguments with a text the error must contain: the bad value, the option or
  // the subcommand.
  const struct {
    std::vector<std::string> args;
    std::string named;
  } cases[] = {
      {{"--frames", "many"}, "many"},
      {{"--frames", "-1"}, "-1"},
      {{"--dt", "0"}, "--dt"},
      {{"--bogus"}, "--bogus"},
      {{"--nonsense"}, "--nonsense"},
      {{"save"}, "arena save: "},
      {{"save", "show"}, "arena save show: FILE"},
      {{"content", "fix"}, "fix"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    Result r = Run(c.args);
    EXPECT_EQ(r.exitCode, 2);
    // Has to stop the test: on an empty text, find gives npos and size() - 1 wraps round to the
    // same value, so the one-line check below would pass.
    ASSERT_FALSE(r.err.empty());
    // The first newline being the last character means exactly one line, properly ended.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" --help)"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Usage"), std::string::npos) << "not the whole help: " << r.err;
    EXPECT_EQ(r.out, "");
  }
  Result help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  EXPECT_NE(help.out.find("Content: the folder given with --content, else $ARENA_CONTENT, else "), std::string::npos)
      << help.out;
}

TEST_F(ArenaCli, VersionIsTheOneTheMenuShows) {
  Result version = Run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // ARENA_VERSION is joined to its neighbours at compile time, so it must be defined as a string
  // literal.
  EXPECT_EQ(version.out, "arena " ARENA_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

// Numbers the reader would otherwise clamp, wrap or let through as something else.
TEST_F(ArenaCli, NumbersOutOfRangeAreRefusedNamingTheOption) {
  // The long values sit just past the integer limits: 9223372036854775808 is 2^63, one above the
  // largest signed 64-bit number, and 18446744073709551616 is 2^64, one above the largest unsigned
  // one. The messages must repeat the value as typed, which a clamped or wrapped number would not.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--dt", "nan"}, "--dt: nan is not"},
      {{"--dt", "-nan"}, "--dt: -nan is not"},
      {{"--dt", "inf"}, "--dt: inf is not"},
      {{"--frames", "9223372036854775808"}, "--frames: 9223372036854775808 is not a frame count"},
      {{"--frames", "99999999999999999999999"}, "--frames: 99999999999999999999999 is not a frame count"},
      {{"--frames", "-9223372036854775809"}, "--frames: -9223372036854775809 is not a frame count"},
      {{"--frames", "-1"}, "--frames: -1 is not a frame count"},
      {{"--seed", "-1"}, "--seed: -1 is not a seed"},
      {{"--seed", "18446744073709551616"}, "--seed: 18446744073709551616 is not a seed"},
      {{"--seed", "1.5"}, "--seed: 1.5 is not a seed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    // A run that wrongly accepted the value stops after one frame rather than running for ever.
    std::vector<std::string> args = c.args;
    // The --frames cases already carry that option, so adding it again would blur which value was
    // refused.
    if (c.args[0] != "--frames") args.insert(args.end(), {"--frames", "1"});
    args.insert(args.end(), {"--headless", "--data-dir", (dir / "data").string()});
    Result r = Run(args);
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Loaded"), std::string::npos) << "the game must not start: " << r.out;
  }
  // The limits themselves are fine.
  Result largest = Run({"--headless", "--frames", "0", "--seed", "18446744073709551615", "--dt", "1", "--data-dir",
                        (dir / "data").string()});
  // The seed here is 2^64 - 1, one less than the refused value above, so the boundary is tested
  // from both sides.
  EXPECT_EQ(largest.exitCode, 0) << largest.err;
}

TEST_F(ArenaCli, ContentCheckOfAMissingFolderSaysTheFolderIsMissing) {
  Result missing = Run({"content", "check", (dir / "nowhere").string()});
  EXPECT_EQ(missing.exitCode, 1);
  // Compared in full, so a missing folder gives this one line and no list of the files that could
  // not be found in it.
  EXPECT_EQ(missing.err, (dir / "nowhere").string() + ": no such folder\n");
  arena_test::WriteText(dir / "plain", "not a folder");
  Result plain = Run({"content", "check", (dir / "plain").string()});
  EXPECT_EQ(plain.exitCode, 1);
  EXPECT_EQ(plain.err, (dir / "plain").string() + ": not a folder\n");
}

}  // namespace
