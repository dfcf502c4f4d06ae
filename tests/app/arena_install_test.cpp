// The game as a packager ships it: installed into a prefix (and moved), packaged as a .deb and unpacked,
// each run from elsewhere by a user with a fresh home folder; the desktop entry and AppStream metadata
// checked by the desktop's own validators; the program found without its source tree.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/command.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using arena_test::ReadText;
using arena_test::RunCommand;
using testing::HasSubstr;
using Result = arena_test::CommandResult;

// The desktop entry, the metainfo file and the icons all take their file names from this id, so
// changing it here means renaming those files too.
constexpr const char* kAppId = "org.arenagame.arena";

// `command -v` is part of the shell, so it goes through std::system; a zero status means the shell
// found the tool.
bool HaveTool(const std::string& name) {
  return std::system(("command -v " + arena_test::ShellQuote(name) + " >/dev/null 2>&1").c_str()) == 0;
}

/// Width and height from a PNG file's header; {0, 0} for anything else.
std::pair<int, int> PngSize(const fs::path& file) {
  const std::string bytes = ReadText(file);
  // The two sizes end at byte 24: 8 bytes of signature, 4 of chunk length, 4 of chunk name, then 4
  // each for width and height. A shorter file is turned away before those offsets are read.
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
  // PNG stores numbers with the high byte first, so the bytes 0, 0, 1, 0 give 256. The cast to
  // unsigned char keeps bytes of 0x80 and above from being sign-extended and spoiling the upper
  // bits.
  auto at = [&](std::size_t i) {
    int value = 0;
    for (std::size_t k = 0; k < 4; ++k) value = value << 8 | static_cast<unsigned char>(bytes[i + k]);
    return value;
  };
  return {at(16), at(20)};
}

class ArenaInstall : public ::testing::Test {
 protected:
  Result Run(const std::vector<std::string>& argv) { return RunCommand(argv, dir); }

  /// `program args...` started in a folder of its own, with nothing of the environment but a fresh
  /// HOME (so no XDG_* folder and no content variable), as a new user would start it.
  Result RunAsNewUser(const fs::path& program, std::vector<std::string> args) {
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directories(home);
    // `env -i` clears the environment, so an ARENA_CONTENT or XDG_* variable set on the test
    // machine cannot help the program. `-C` starts it in the other folder, which must exist by
    // then, so content cannot be found through the working directory by chance.
    std::vector<std::string> argv = {
        "env", "-i", "-C", elsewhere.string(), "HOME=" + home.string(), "PATH=/usr/bin:/bin", program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return Run(argv);
  }

  /// The game started from the menu and saved into the user's data folder.
  void ExpectBootsAndSaves(const fs::path& program) {
    Result run = RunAsNewUser(program, {"--headless", "--frames", "200"});
    // A failed ASSERT returns from this helper only; the test that called it carries on with its
    // next line.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("\nLoaded\n"));
    EXPECT_THAT(run.out, HasSubstr("[arena] scene \"MainMenu\""));
    EXPECT_EQ(run.err, "");
    // With no XDG_DATA_HOME set, the save has to land in the default place under HOME.
    EXPECT_TRUE(fs::is_regular_file(home / ".local" / "share" / "arena" / "SaveData.dat"));
  }

  // Members are initialised in the order they are declared: `dir` reads `scratch`, and `home`
  // reads `dir`, so these three lines must keep their order.
  arena_test::TempDir scratch{"arena-install"};
  const fs::path dir = scratch.Path();
  const fs::path home = dir / "home";
};

TEST_F(ArenaInstall, AnInstalledTreeRunsAfterItIsMovedAndHoldsWhatADesktopNeeds) {
  Result install = Run({ARENA_CMAKE, "--install", ARENA_BINARY_DIR, "--prefix", (dir / "prefix").string()});
  ASSERT_EQ(install.exitCode, 0) << install.err;
  // After the rename the install prefix no longer exists, so a program or data file that relied on
  // that absolute path would fail in the checks below.
  fs::rename(dir / "prefix", dir / "moved");
  const fs::path prefix = dir / "moved";

  ExpectBootsAndSaves(prefix / "bin" / "arena");
  // The help text names the content folder in use and how it was found, which shows that the
  // lookup follows the program to its new place.
  Result help = RunAsNewUser(prefix / "bin" / "arena", {"--help"});
  EXPECT_THAT(help.out, HasSubstr((prefix / "share" / "arena").string() + " (installed beside the program)"));

  std::vector<std::string> programs;
  for (const auto& entry : fs::directory_iterator(prefix / "bin")) programs.push_back(entry.path().filename());
  // Directory order is unspecified, but the expected list has one entry, so any extra program
  // fails whatever the order.
  EXPECT_EQ(programs, std::vector<std::string>{"arena"}) << "no test or benchmark is installed";
  for (const auto& entry : fs::recursive_directory_iterator(prefix)) {
    const std::string name = entry.path().filename();
    // Only the last part of each path is tested, because the temporary folder above it may have
    // any name.
    EXPECT_EQ(name.find("test"), std::string::npos) << entry.path();
    EXPECT_EQ(name.find("bench"), std::string::npos) << entry.path();
  }
  const fs::path share = prefix / "share";
  EXPECT_TRUE(fs::is_regular_file(share / "arena" / "build.json"));
  EXPECT_TRUE(fs::is_regular_file(share / "arena" / "fonts" / "LICENSE-DejaVu.txt")) << "beside the font";
  EXPECT_THAT(ReadText(share / "doc" / "arena" / "copyright"), HasSubstr("MIT License"));
  EXPECT_TRUE(fs::is_regular_file(share / "applications" / (std::string(kAppId) + ".desktop")));
  EXPECT_THAT(ReadText(share / "metainfo" / (std::string(kAppId) + ".metainfo.xml")),
              HasSubstr("<release version=\"" ARENA_VERSION "\""));
  for (int size : {16, 32, 48, 64, 128, 256, 512}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    // The size is read from the image itself, so a picture of the wrong size put in the right
    // folder is caught.
    EXPECT_EQ(PngSize(share / "icons" / "hicolor" / folder / "apps" / (std::string(kAppId) + ".png")),
              std::make_pair(size, size))
        << folder;
  }
}

TEST_F(ArenaInstall, TheDesktopEntryAndTheAppStreamMetadataPassTheirValidators) {
  // The desktop entry is taken from the source tree, but the metainfo file from the build folder.
  const fs::path desktop = fs::path(ARENA_SOURCE_DIR) / "packaging" / "linux" / (std::string(kAppId) + ".desktop");
  const fs::path metainfo = fs::path(ARENA_BINARY_DIR) / (std::string(kAppId) + ".metainfo.xml");
  if (!HaveTool("desktop-file-validate") || !HaveTool("appstreamcli"))
    GTEST_SKIP() << "desktop-file-validate or appstreamcli is missing (scripts/setup installs both)";
  Result entry = Run({"desktop-file-validate", desktop.string()});
  EXPECT_EQ(entry.exitCode, 0) << entry.out << entry.err;
  EXPECT_EQ(entry.out + entry.err, "") << "no warning either";
  // `--no-net` keeps the validator from fetching the screenshot links, so the result does not
  // depend on a connection; the loop below checks their file names against the repository instead.
  // `--pedantic` also shows the least severe remarks.
  Result appstream = Run({"appstreamcli", "validate", "--no-net", "--pedantic", metainfo.string()});
  EXPECT_EQ(appstream.exitCode, 0) << appstream.out << appstream.err;
  EXPECT_THAT(appstream.out, HasSubstr("Validation was successful"));
  // Every screenshot it names is one of the repository's.
  const std::string text = ReadText(metainfo);
  int screenshots = 0;
  for (std::size_t at = text.find("<image"); at != std::string::npos; at = text.find("<image", at + 1), ++screenshots) {
    const std::size_t end = text.find("</image>", at);
    // `end` is at the `<` of the closing tag, so searching backwards from it skips that tag's own
    // slash and finds the last one in the address. An address ending in /shots/menu.png gives
    // menu.png.
    const std::string url = text.substr(text.rfind('/', end) + 1, end - text.rfind('/', end) - 1);
    EXPECT_TRUE(fs::is_regular_file(fs::path(ARENA_SOURCE_DIR) / "docs" / "screenshots" / url)) << url;
  }
  // Without a minimum, a metainfo file with no images would pass the loop without a single check.
  EXPECT_GE(screenshots, 3);
}

TEST_F(ArenaInstall, TheDebianPackageNamesItsLibrariesShipsAStrippedProgramAndRunsUnpacked) {
#if ARENA_SANITIZE
  // GTEST_SKIP returns from the test, so the rest is still compiled in a sanitizer build but does
  // not run.
  GTEST_SKIP() << "the sanitizer build is not packaged";
#endif
  Result pack = Run({ARENA_CPACK, "-G", "DEB", "--config", std::string(ARENA_BINARY_DIR) + "/CPackConfig.cmake", "-B",
                     (dir / "package").string()});
  ASSERT_EQ(pack.exitCode, 0) << pack.out << pack.err;
  // The package folder may hold other files too, so the two packages are picked out by extension.
  // A path left empty means that package was not made.
  fs::path deb, debug;
  for (const auto& entry : fs::directory_iterator(dir / "package")) {
    if (entry.path().extension() == ".deb") deb = entry.path();
    if (entry.path().extension() == ".ddeb") debug = entry.path();
  }
  ASSERT_FALSE(deb.empty()) << pack.out;
  // rfind with position 0 can only match at the start, so this is a test for a prefix.
  EXPECT_EQ(deb.filename().string().rfind("arena_" ARENA_VERSION "_", 0), 0u) << deb;

  Result depends = Run({"dpkg-deb", "--field", deb.string(), "Depends"});
  // The opening `(>=` matters: it shows that the dependency carries a minimum version and not just
  // a library name.
  EXPECT_THAT(depends.out, HasSubstr("libc6 (>="));
  EXPECT_THAT(depends.out, HasSubstr("libstdc++6 (>="));
#if ARENA_HAS_WINDOW
  EXPECT_THAT(depends.out, HasSubstr("libsdl2-2.0-0 (>="));
#endif

  const fs::path unpacked = dir / "unpacked";
  // `-x` only unpacks the files; nothing is installed on the machine and no root rights are
  // needed.
  ASSERT_EQ(Run({"dpkg-deb", "-x", deb.string(), unpacked.string()}).exitCode, 0);
  const fs::path program = unpacked / "usr" / "bin" / "arena";
  Result kind = Run({"file", "-b", program.string()});
  // The comma is needed: `file` says "not stripped" for the other case, which also contains the
  // word "stripped".
  EXPECT_THAT(kind.out, HasSubstr(", stripped"));
  ExpectBootsAndSaves(program);

  // The debug information, under the program's build id, in a package of its own.
  ASSERT_FALSE(debug.empty()) << pack.out;
  Result listed = Run({"dpkg-deb", "-c", debug.string()});
  EXPECT_THAT(listed.out, HasSubstr("./usr/lib/debug/.build-id/"));
  EXPECT_THAT(listed.out, HasSubstr(".debug"));
}

TEST_F(ArenaInstall, WithoutContentTheProgramNamesEveryPlaceItLooked) {
  // The program alone, away from its build folder (so without the note naming the source tree).
  fs::create_directories(dir / "bin");
  const fs::path program = dir / "bin" / "arena";
  fs::copy_file(ARENA_EXE, program);
  fs::permissions(program, fs::perms::owner_all);

  Result run = RunAsNewUser(program, {"--headless", "--frames", "10"});
  EXPECT_EQ(run.exitCode, 1);
  // The whole message is compared, so the order of the places tried is fixed as well: the
  // variable, the folder beside the program, then the source tree. The variable counts as not set
  // because RunAsNewUser clears the environment.
  EXPECT_EQ(run.err,
            "arena: cannot find the game's content (give it with --content DIR or ARENA_CONTENT); tried "
            "ARENA_CONTENT (not set); " +
                (dir / "share" / "arena").string() +
                " (installed beside the program): no such folder; the source tree of an uninstalled build (none: "
                "no arena-source-content beside the program)\n");
  EXPECT_EQ(RunAsNewUser(program, {"content", "check"}).err, run.err);
  EXPECT_FALSE(fs::exists(home / ".local")) << "nothing was played, nothing saved";

  // Named by the variable, it is found; a variable naming no content says so.
  const std::string content = (fs::path(ARENA_SOURCE_DIR) / "assets").string();
  // These two runs use plain `Run`, which keeps the test's environment and adds the variable.
  // Neither saves a game: the first only checks content and the second is refused at the start.
  Result named = Run({"env", "ARENA_CONTENT=" + content, program.string(), "content", "check"});
  EXPECT_EQ(named.exitCode, 0) << named.err;
  Result wrong = Run({"env", "ARENA_CONTENT=" + dir.string(), program.string(), "--headless", "--frames", "1"});
  EXPECT_EQ(wrong.exitCode, 1);
  // A variable that is set but wrong gets its own message, naming that folder and what it lacks,
  // in place of the list of places tried.
  EXPECT_EQ(wrong.err, "arena: no content at " + dir.string() + " (ARENA_CONTENT): no build.json in it\n");
}

TEST_F(ArenaInstall, TheProgramHoldsNoPathOfTheMachineThatBuiltIt) {
#if ARENA_SANITIZE
  GTEST_SKIP() << "the sanitizers record their checks' source files by full path; the shipped build is checked";
#endif
  const std::string bytes = ReadText(ARENA_EXE);
  // An empty read would contain neither path, so both searches below would pass without having
  // looked at anything.
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.find(ARENA_SOURCE_DIR), std::string::npos) << "the source tree's path is in the program";
  EXPECT_EQ(bytes.find(ARENA_BINARY_DIR), std::string::npos) << "the build folder's path is in the program";
}

}  // namespace
