// The `arena` window: drawn without a screen (SDL's offscreen driver, or Xvfb) into a PNG, its session
// replayed headless, and the headless run it falls back on.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#if ARENA_HAS_WINDOW
// Private to this test: the game's own copy of stb_image lives in the window library.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop
#endif

#include "support/command.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

#if ARENA_HAS_WINDOW
// Each colour is packed as 0xRRGGBB. Being a set, it answers how many different colours there are
// and whether a given one occurs, but not where or how often.
struct Picture {
  int width = 0, height = 0;
  std::set<std::uint32_t> colours;
};

/// The PNG's size and the colours it uses; zero size when it cannot be read.
Picture ReadPicture(const fs::path& file) {
  Picture picture;
  int channels = 0;
  // The final 3 asks for three bytes per pixel whatever the file holds, so an alpha channel is
  // dropped and the loop below can step by 3. `channels` receives the file's own count and is not
  // used.
  unsigned char* pixels = stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 3);
  // Returns a fresh Picture so that the sizes are zero and the colour set is empty, whatever the
  // failed load left in the fields.
  if (!pixels) return {};
  // Rows follow one another without padding, so one index covers the picture. Pixel 2, for
  // example, is bytes 6, 7 and 8; the bytes 0x29, 0x4A, 0x7A become 0x294A7A.
  for (int i = 0; i < picture.width * picture.height; ++i)
    picture.colours.insert((pixels[i * 3] << 16) | (pixels[i * 3 + 1] << 8) | pixels[i * 3 + 2]);
  stbi_image_free(pixels);
  return picture;
}

/// The last "[arena] quit after ..." line of a run's output.
std::string QuitLine(const std::string& out) {
  // Without a closing newline `find` gives npos, and the oversized length makes `substr` stop at
  // the end of the text. A run with no such line gives an empty string, so two runs that both lack
  // it compare equal; a caller that cares must check for empty as well.
  const std::size_t at = out.rfind("[arena] quit after");
  return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
}

/// Runs `run` (an `arena` command line) with SDL's offscreen driver, or under an X server of our own
/// where its EGL is missing. The system's display libraries keep allocations to the end of the
/// process, so the sanitizer build's leak check is left to headless runs.
arena_test::CommandResult RunWithDisplay(const std::vector<std::string>& run, const fs::path& dir) {
  // Going through `env` sets the variables for the child alone, so nothing leaks into the tests
  // that run later in this process.
  std::vector<std::string> offscreen = {"env", "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                        "ASAN_OPTIONS=detect_leaks=0"};
  offscreen.insert(offscreen.end(), run.begin(), run.end());
  auto result = arena_test::RunCommand(offscreen, dir);
  // Any failure leads to the second attempt, not just a missing display. The same command line
  // then runs again on the same data folder, and its result replaces the first. `-a` lets xvfb-run
  // pick a free display number, so tests running side by side do not collide.
  if (result.exitCode != 0 && fs::exists("/usr/bin/xvfb-run")) {
    std::vector<std::string> xvfb = {"xvfb-run", "-a", "env", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};
    xvfb.insert(xvfb.end(), run.begin(), run.end());
    result = arena_test::RunCommand(xvfb, dir);
  }
  return result;
}

// Judges by the wording on stderr: a failed run whose errors mention a window or OpenGL counts as
// having no display. Callers ask this before asserting the exit code, so that a machine without a
// display skips the test rather than failing it.
bool NoDisplay(const arena_test::CommandResult& result) {
  return result.exitCode != 0 &&
         (result.err.find("window") != std::string::npos || result.err.find("OpenGL") != std::string::npos);
}

// Reads in binary so that saves are compared byte for byte. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

#endif

// The window run writes its inputs to the session file, and the headless run takes that file as
// its script. Each has its own data folder, so the replay cannot pick up the first run's save and
// must reach the same bytes by playing.
TEST(ArenaWindow, ARecordedSessionThatWinsLevelOneReplaysHeadlessToTheSameSaveFile) {
#if !ARENA_HAS_WINDOW
  GTEST_SKIP() << "this build has no window (SDL2, epoxy or Dear ImGui missing)";
#else
  arena_test::TempDir dir;
  const fs::path session = dir / "session.txt";
  // A real window session on the wall clock: the bot plays level 1 through the window's inputs.
  auto played = RunWithDisplay({ARENA_EXE, "--data-dir", (dir / "window-data").string(), "--window", "320x200",
                                "--autoplay", "--levels", "1", "--record", session.string()},
                               dir.Path());
  if (NoDisplay(played)) GTEST_SKIP() << "no display could be made: " << played.err;
  ASSERT_EQ(played.exitCode, 0) << played.err;
  // Exit code 0 alone would not show that the bot won, and the comparison would then cover less
  // than a whole level.
  ASSERT_NE(played.out.find("[autoplay] level 1 won"), std::string::npos) << played.out;

  auto replay = arena_test::RunCommand(
      {ARENA_EXE, "--headless", "--data-dir", (dir / "replay-data").string(), "--script", session.string()},
      dir.Path());
  ASSERT_EQ(replay.exitCode, 0) << replay.err;
  EXPECT_EQ(QuitLine(replay.out), QuitLine(played.out));
  const std::string saved = FileBytes(dir / "window-data" / "SaveData.dat");
  // Two missing files would both read as empty and compare equal, so the window's save must first
  // be shown to have content.
  EXPECT_FALSE(saved.empty());
  EXPECT_EQ(FileBytes(dir / "replay-data" / "SaveData.dat"), saved) << "the replay ends with the same save file";
#endif
}

// A single run yields both the picture and the recording: 130 frames are played, the screenshot is
// checked for size and content, and the recording is then replayed without a window.
TEST(ArenaWindow, TheMenuIsDrawnAtTheWindowSizeAndTheSessionReplaysHeadless) {
#if !ARENA_HAS_WINDOW
  GTEST_SKIP() << "this build has no window (SDL2, epoxy or Dear ImGui missing)";
#else
  arena_test::TempDir dir;
  const fs::path png = dir / "menu.png";
  const fs::path session = dir / "session.txt";
  const std::vector<std::string> run = {ARENA_EXE,    "--data-dir",    (dir / "window-data").string(),
                                        "--window",   "320x200",       "--screenshot",
                                        png.string(), "--frames",      "130",
                                        "--record",   session.string()};
  // SDL's offscreen driver first; an X server of our own where its EGL is missing. The system's display
  // libraries (D-Bus, Mesa's drivers) keep allocations to the end of the process, so the sanitizer
  // build's leak check is left to the headless replay below.
  std::vector<std::string> offscreen = {"env", "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                        "ASAN_OPTIONS=detect_leaks=0"};
  offscreen.insert(offscreen.end(), run.begin(), run.end());
  auto result = arena_test::RunCommand(offscreen, dir.Path());
  // Follows the same order as RunWithDisplay: offscreen first, then Xvfb after any failure, with
  // the second result replacing the first.
  if (result.exitCode != 0 && fs::exists("/usr/bin/xvfb-run")) {
    std::vector<std::string> xvfb = {"xvfb-run", "-a", "env", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};
    xvfb.insert(xvfb.end(), run.begin(), run.end());
    result = arena_test::RunCommand(xvfb, dir.Path());
  }
  // Comes after both attempts, so the test is skipped only when the last one tried also failed
  // over its window or OpenGL.
  if (result.exitCode != 0 &&
      (result.err.find("window") != std::string::npos || result.err.find("OpenGL") != std::string::npos))
    GTEST_SKIP() << "no display could be made: " << result.err;
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const Picture picture = ReadPicture(png);
  EXPECT_EQ(picture.width, 320);
  EXPECT_EQ(picture.height, 200);
  // Not one flat colour: the menu's panels, pictures and anti-aliased text.
  EXPECT_GT(picture.colours.size(), 20u);

  // The recorded session, replayed headless, runs the same frames to the same game time.
  auto replay = arena_test::RunCommand(
      {ARENA_EXE, "--headless", "--data-dir", (dir / "replay-data").string(), "--script", session.string()},
      dir.Path());
  ASSERT_EQ(replay.exitCode, 0) << replay.err;
  // Guards the comparison below, which would also hold if neither run had printed a quit line.
  EXPECT_FALSE(QuitLine(result.out).empty()) << result.out;
  EXPECT_EQ(QuitLine(replay.out), QuitLine(result.out));
#endif
}

// There is no `--frames` here: the end of the script ends the run, as it does headless. Finding
// the level button after the click on Play shows that the script's clicks reach the game in a
// window, and `Saved` shows that it left in the usual way.
TEST(ArenaWindow, AScriptDrivesTheWindowAsItDrivesAHeadlessRun) {
#if !ARENA_HAS_WINDOW
  GTEST_SKIP() << "this build has no window (SDL2, epoxy or Dear ImGui missing)";
#else
  arena_test::TempDir dir;
  const fs::path script = dir / "menu.txt";
  std::ofstream(script) << "until-scene MainMenu 10\nframes 1\nclick \"Play Button\"\nframes 1\n"
                           "inspect \"Level 1 Button\" Button\n";
  auto result = arena_test::RunCommand(
      {"env", "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0", ARENA_EXE,
       "--data-dir", (dir / "data").string(), "--window", "320x200", "--screenshot",
       (dir / "level-select.png").string(), "--script", script.string()},
      dir.Path());
  // Only a window that could not be opened skips the test. Any other failure, such as an error in
  // the script, goes on to the assertion.
  if (result.exitCode != 0 && result.err.find("cannot open a window") != std::string::npos)
    GTEST_SKIP() << "no display could be made: " << result.err;
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("[inspect] Level 1 Button Button {"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("Saved"), std::string::npos) << result.out;
#endif
}

// The same script is played in a window with and without `--inspector`, and then headless. The two
// pictures differ in that one option, so the title bar's colour tells whether the inspector was
// drawn.
TEST(ArenaWindow, TheInspectorDrawsOverTheGameOnlyWhenAskedAndASelectionComesFromTheScript) {
#if !ARENA_HAS_WINDOW
  GTEST_SKIP() << "this build has no window (SDL2, epoxy or Dear ImGui missing)";
#else
  arena_test::TempDir dir;
  const fs::path script = dir / "select.txt";
  std::ofstream(script) << "until-scene MainMenu 10\nframes 1\ninspector-select \"Play Button\"\nframes 3\n";
  // The focused ImGui window's title bar (the dark style's TitleBgActive), drawn opaque.
  constexpr std::uint32_t kTitleBar = 0x294A7A;
  std::map<bool, Picture> pictures;
  // Each pass has its own data folder and picture, so the second run neither starts from the first
  // one's save nor overwrites its screenshot.
  for (bool inspector : {false, true}) {
    SCOPED_TRACE(inspector ? "--inspector" : "no inspector");
    const fs::path png = dir / (inspector ? "inspector.png" : "game.png");
    std::vector<std::string> run = {ARENA_EXE,    "--data-dir", (dir / (inspector ? "a" : "b")).string(),
                                    "--window",   "640x360",    "--screenshot",
                                    png.string(), "--script",   script.string()};
    if (inspector) run.push_back("--inspector");
    auto result = RunWithDisplay(run, dir.Path());
    if (NoDisplay(result)) GTEST_SKIP() << "no display could be made: " << result.err;
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Holds for both passes: a window run accepts the command without complaint even when the
    // inspector was not asked for.
    EXPECT_EQ(result.err.find("inspector-select"), std::string::npos) << result.err;
    pictures[inspector] = ReadPicture(png);
  }
  EXPECT_EQ(pictures[true].width, 640);
  // The game by itself must not use this exact colour, or finding it in the other picture would
  // prove nothing.
  EXPECT_FALSE(pictures[false].colours.contains(kTitleBar));
  EXPECT_TRUE(pictures[true].colours.contains(kTitleBar));

  auto headless = arena_test::RunCommand(
      {ARENA_EXE, "--headless", "--data-dir", (dir / "c").string(), "--script", script.string()}, dir.Path());
  EXPECT_EQ(headless.exitCode, 0) << headless.err;
  EXPECT_NE(headless.err.find("select.txt:3: inspector-select: this run has no inspector"), std::string::npos)
      << headless.err;
  // On the command line the same conflict is an error: the two options contradict each other, so
  // the run is refused with 2.
  auto both = arena_test::RunCommand({ARENA_EXE, "--headless", "--inspector"}, dir.Path());
  EXPECT_EQ(both.exitCode, 2);
  EXPECT_NE(both.err.find("--inspector need the window"), std::string::npos) << both.err;
#endif
}

// The first two refusals are checked in builds without a window too, as this test is not skipped
// there; the screenshot path is tried only where there is a window to draw. A size is written as
// `320x200`, so `12by7` does not parse.
TEST(ArenaWindow, BadWindowArgumentsAreRefusedBeforeTheGameStarts) {
  arena_test::TempDir dir;
  auto size = arena_test::RunCommand({ARENA_EXE, "--window", "12by7"}, dir.Path());
  EXPECT_EQ(size.exitCode, 2);
  EXPECT_NE(size.err.find("not a window size"), std::string::npos) << size.err;
  auto both = arena_test::RunCommand({ARENA_EXE, "--headless", "--screenshot", (dir / "x.png").string()}, dir.Path());
  EXPECT_EQ(both.exitCode, 2);
#if ARENA_HAS_WINDOW
  // The parent folders do not exist and are not created for the screenshot, so the path cannot be
  // written and the run ends with 2.
  auto unwritable = arena_test::RunCommand(
      {"env", "SDL_VIDEODRIVER=offscreen", "ASAN_OPTIONS=detect_leaks=0", ARENA_EXE, "--data-dir",
       (dir / "data").string(), "--screenshot", (dir / "no" / "such" / "x.png").string()},
      dir.Path());
  EXPECT_EQ(unwritable.exitCode, 2);
  EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;
#endif
}

// One refused and one accepted configuration are run from the same base command line, so the ads
// options are what differs between them.
TEST(ArenaWindow, TheWindowTakesTheAdsConfigurationAndTheScriptedAdsUser) {
#if !ARENA_HAS_WINDOW
  GTEST_SKIP() << "this build has no window (SDL2, epoxy or Dear ImGui missing)";
#else
  arena_test::TempDir dir;
  const fs::path bad = dir / "bad-ads.json";
  // 2 lies outside the range 0 to 1. The error must give the file, the path of the field inside it
  // and the range.
  std::ofstream(bad) << R"({"rewarded": {"fillRate": 2}})";
  const std::vector<std::string> window = {"env",
                                           "SDL_VIDEODRIVER=offscreen",
                                           "SDL_AUDIODRIVER=dummy",
                                           "ASAN_OPTIONS=detect_leaks=0",
                                           ARENA_EXE,
                                           "--data-dir",
                                           (dir / "data").string(),
                                           "--window",
                                           "320x200",
                                           "--screenshot",
                                           (dir / "ads.png").string()};
  // Extends a copy, because `window` is the starting point of the accepted run further down as
  // well.
  std::vector<std::string> refused = window;
  refused.insert(refused.end(), {"--ads-config", bad.string()});
  auto result = arena_test::RunCommand(refused, dir.Path());
  // Checked before the exit code, because a window that cannot be opened also ends with 1 and
  // would look like the refusal expected here.
  if (result.err.find("cannot open a window") != std::string::npos ||
      result.err.find("no display") != std::string::npos)
    GTEST_SKIP() << "no display could be made: " << result.err;
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("bad-ads.json: rewarded.fillRate: expected a number from 0 to 1"), std::string::npos)
      << result.err;

  // A good configuration, and the script commands that play the ads user are known to the window's scripts.
  const fs::path good = dir / "ads.json";
  std::ofstream(good) << R"({"interstitial": {"closeAfter": null}})";
  const fs::path script = dir / "ads.txt";
  // A message to AdsController shows the interstitial and `ad close` plays the user closing it.
  // The frames after each command let the game act on it, and the last two leave time for the
  // closing to be logged before the script ends.
  std::ofstream(script) << "until-scene MainMenu 10\nwait 4\nsend AdsController ShowInterstitialAd_Admob\nframes 2\n"
                           "ad close\nframes 2\n";
  std::vector<std::string> accepted = window;
  accepted.insert(accepted.end(), {"--ads-debug", "--ads-config", good.string(), "--script", script.string()});
  result = arena_test::RunCommand(accepted, dir.Path());
  if (result.exitCode != 0 && result.err.find("cannot open a window") != std::string::npos)
    GTEST_SKIP() << "no display could be made: " << result.err;
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("Google Mobile Ads initialization complete."), std::string::npos) << result.out;
  // This line appears only if the ad was shown and then closed, so it covers both script commands
  // at once.
  EXPECT_NE(result.out.find("Interstitial ad 0 full screen content closed. "), std::string::npos) << result.out;
#endif
}

// SDL is told to use ALSA instead of its dummy driver, so opening the sound device really fails.
// The game must report that in its own words and still play all its frames.
TEST(ArenaWindow, WithoutASoundDeviceTheWindowSaysSoInOneLineOfItsOwn) {
#if !ARENA_HAS_WINDOW
  GTEST_SKIP() << "this build has no window (SDL2, epoxy or Dear ImGui missing)";
#else
  arena_test::TempDir dir;
  // ALSA told to play on a sound card this machine does not have: its library fails to open it, and
  // would say so on stderr itself.
  const fs::path alsaConfig = dir / "asound.conf";
  // Both the playback device and the mixer control default to the missing card, so neither can
  // fall back on a real one.
  std::ofstream(alsaConfig) << "pcm.!default { type hw card ArenaNoSuchCard }\n"
                               "ctl.!default { type hw card ArenaNoSuchCard }\n";
  auto result =
      arena_test::RunCommand({"env", "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=alsa",
                              "ALSA_CONFIG_PATH=" + alsaConfig.string(), "ASAN_OPTIONS=detect_leaks=0", ARENA_EXE,
                              "--data-dir", (dir / "data").string(), "--window", "320x200", "--frames", "5"},
                             dir.Path());
  if (NoDisplay(result)) GTEST_SKIP() << "no display could be made: " << result.err;
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // ALSA's library starts its own messages with its name and mentions `snd_` functions in them.
  // Finding neither shows that its output was kept off stderr.
  EXPECT_EQ(result.err.find("ALSA"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("snd_"), std::string::npos) << result.err;
  // The first and the last occurrence must be the same position, which means the line is printed
  // once. If it were missing, both searches would give npos and agree, so its presence is checked
  // first.
  const std::size_t said = result.out.find("[arena] no sound: ");
  EXPECT_NE(said, std::string::npos) << result.out;
  EXPECT_EQ(said, result.out.rfind("[arena] no sound")) << "once: " << result.out;
  EXPECT_NE(result.out.find("quit after 5 frames"), std::string::npos) << "the game plays on in silence";
#endif
}

// Without `--window` a window is only a preference. Both ways of not getting one, no display at
// all and a driver that cannot draw, must end in a headless run that plays its three frames and
// exits with 0.
TEST(ArenaWindow, WithoutAWindowTheGameSaysSoOnceAndRunsHeadless) {
  arena_test::TempDir dir;
  // `env -u` removes the variables from the child's environment, so a desktop session or an SDL
  // setting on the test machine cannot supply a window.
  auto noDisplay = arena_test::RunCommand({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER",
                                           ARENA_EXE, "--data-dir", (dir / "data").string(), "--frames", "3"},
                                          dir.Path());
  ASSERT_EQ(noDisplay.exitCode, 0) << noDisplay.err;
  // Equal positions mean at most one occurrence, as they also agree when the text is missing; the
  // next check rules that out.
  EXPECT_EQ(noDisplay.out.find("running headless"), noDisplay.out.rfind("running headless"));
  EXPECT_NE(noDisplay.out.find("running headless"), std::string::npos) << noDisplay.out;
  EXPECT_NE(noDisplay.out.find("quit after 3 frames"), std::string::npos) << noDisplay.out;
#if ARENA_HAS_WINDOW
  // A video driver that cannot draw: the window fails to open, and the run goes on headless.
  auto noOpenGl = arena_test::RunCommand({"env", "SDL_VIDEODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0", ARENA_EXE,
                                          "--data-dir", (dir / "data").string(), "--frames", "3"},
                                         dir.Path());
  ASSERT_EQ(noOpenGl.exitCode, 0) << noOpenGl.err;
  // The reason follows in the parenthesis. Only the opening is matched, because the wording of the
  // reason is not fixed by this test.
  EXPECT_NE(noOpenGl.out.find("[arena] no window ("), std::string::npos) << noOpenGl.out;
  EXPECT_NE(noOpenGl.out.find("quit after 3 frames"), std::string::npos) << noOpenGl.out;
  // Asked for by name, the window is not replaced by a headless run.
  auto asked = arena_test::RunCommand({"env", "SDL_VIDEODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0", ARENA_EXE,
                                       "--data-dir", (dir / "data").string(), "--frames", "3", "--window", "640x360"},
                                      dir.Path());
  // The command differs from the one before only by `--window`, and that turns the window into a
  // requirement: the same failure now ends the run with 1 instead of going on headless.
  EXPECT_EQ(asked.exitCode, 1);
  EXPECT_NE(asked.err.find("cannot open a window"), std::string::npos) << asked.err;
#endif
}

}  // namespace
