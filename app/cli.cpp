/*
 * Reads the program's command line and sends it to one job: showing or checking a save, checking
 * content, the balance report, or the game itself. Options are bound to local variables that the
 * parse fills in, and validators refuse bad text before it is converted. After the parse, the
 * subcommands are tried first; with none given, the window options are weighed against --headless
 * and the display, content is located, and RunGame makes the session and picks a front end. The
 * value returned is the exit code: 2 for a refused command line, otherwise what the chosen job or
 * a failed step gives.
 */
#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/balance_runner.h"
#include "app/content_command.h"
#include "app/content_location.h"
#include "app/headless_front_end.h"
#include "app/run_options.h"
#include "app/save_command.h"
#include "app/session.h"
#include "engine/core/clock.h"
#if ARENA_HAS_WINDOW
#include "app/window_front_end.h"
#endif

namespace app {
namespace {

// Kept apart from 1, which this code returns when the command line was fine but content or a
// display could not be had.
constexpr int kUsageError = 2;

// The number must take up the whole text, so "0.5x", "" and " 1" are all refused. from_chars also
// reads "inf" and "nan", which is why isfinite is asked as well; it ignores the locale, so the
// decimal mark is a point everywhere.
std::optional<double> ReadNumberIn(std::string_view text, double min, double max) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error == std::errc() && stop == end && std::isfinite(value) && value >= min && value <= max) return value;
  return std::nullopt;
}

std::optional<std::vector<double>> ReadSkillList(std::string_view text) {
  std::vector<double> skills;
  for (std::size_t start = 0;;) {
    // With no comma left, find gives npos and min turns it into the end of the text, which marks
    // the last item. For "0.3,1" the first pass stops at 3 and the second at 5, the size. A
    // trailing comma leaves an empty last item, which ReadNumberIn refuses.
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::optional<double> skill = ReadNumberIn(text.substr(start, comma - start), 0.0, 1.0);
    if (!skill) return std::nullopt;
    skills.push_back(*skill);
    if (comma == text.size()) return skills;
    start = comma + 1;
  }
}

// The option reader clamps out-of-range integers to the type's limits and reads "-1" as the largest
// unsigned value, so whole numbers are checked here first: a value out of range is refused rather
// than quietly turned into another one.
template <class T>
CLI::Validator WholeNumber(std::string what) {
  return CLI::Validator(
      [what](std::string& text) -> std::string {
        T value{};
        const char* end = text.data() + text.size();
        auto [stop, error] = std::from_chars(text.data(), end, value);
        // An empty string tells CLI11 the value is accepted; other text is the error. For an
        // unsigned T from_chars does not take a minus sign at all, for a signed one the last test
        // refuses negatives, and a number too large for T comes back as an error.
        if (error == std::errc() && stop == end && value >= 0) return {};
        return text + " is not " + what + " (a whole number from 0 to " +
               std::to_string(std::numeric_limits<T>::max()) + ")";
      },
      "0 to " + std::to_string(std::numeric_limits<T>::max()));
}

// A range check alone lets "nan" through, since every comparison with it is false.
CLI::Validator NumberIn(double min, double max, const std::string& what, const std::string& brief) {
  // The lambda holds its own copies of the limits and the wording, because the validator is kept
  // by the option and runs during the parse, long after this call has returned.
  return CLI::Validator(
      [min, max, what](std::string& text) -> std::string {
        if (ReadNumberIn(text, min, max)) return {};
        return text + " is not " + what + " from " + CLI::detail::to_string(min) + " to " + CLI::detail::to_string(max);
      },
      brief + " in [" + CLI::detail::to_string(min) + ", " + CLI::detail::to_string(max) + "]");
}

CLI::Validator Seconds(double min, double max) { return NumberIn(min, max, "a number of seconds", "seconds"); }

/// "0.3,0.6,1": bot skills, each from 0 to 1.
CLI::Validator SkillList() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // Only tests the text; the option keeps it as a string, and RunCommandLine reads it again
        // with the same function once the parse is done.
        if (ReadSkillList(text)) return {};
        return text + " is not a list of bot skills (numbers from 0 to 1 split by commas, e.g. 0.3,0.6,1)";
      },
      "SKILL,SKILL,...");
}

/// "WxH" with both sides from 64 to 16384 points.
CLI::Validator WindowSize() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        const std::size_t x = text.find('x');
        int w = 0, h = 0;
        const char* end = text.data() + text.size();
        // Without an 'x' the position is npos, and the pointer sums below would point outside the
        // text.
        if (x != std::string::npos) {
          auto [stopW, errorW] = std::from_chars(text.data(), text.data() + x, w);
          auto [stopH, errorH] = std::from_chars(text.data() + x + 1, end, h);
          // Both stop checks are needed: the first refuses "12a0x720", where the number ends
          // before the 'x', and the second refuses "1280x720x2". The limits on w and h also keep
          // both numbers well inside an int for the later split.
          if (errorW == std::errc() && stopW == text.data() + x && errorH == std::errc() && stopH == end && w >= 64 &&
              h >= 64 && w <= 16384 && h <= 16384)
            return {};
        }
        return text + " is not a window size (WIDTHxHEIGHT, each from 64 to 16384, e.g. 1280x720)";
      },
      "WIDTHxHEIGHT");
}

/// One line for a command line the reader refused: the (sub)command it was reading, what is wrong, the
/// words it could not place when the reason does not name them, and where the usage is.
std::string UsageErrorLine(const CLI::App& cli, const CLI::ParseError& error) {
  std::string command = cli.get_name();
  const CLI::App* at = &cli;
  // Follows the subcommands that were parsed down to the innermost one, so a mistake after `arena
  // save show` is reported under that name and points to that command's own help.
  while (!at->get_subcommands().empty()) {
    at = at->get_subcommands().front();
    command += " " + at->get_name();
  }
  std::string line = command + ": " + error.what();
  for (const std::string& word : at->remaining())
    if (line.find(word) == std::string::npos) line += " (not understood: " + word + ")";
  return line + " (see " + command + " --help)";
}

/// Fills `dir` with the game's own content when the command line named none; false (having said why)
/// when there is none to be found.
bool FindContentUnlessGiven(std::filesystem::path& dir) {
  // A folder that was named is taken as it stands; the lookup runs only for an empty path.
  if (!dir.empty()) return true;
  ContentLookup found = FindContent();
  if (found.dir.empty()) {
    std::fprintf(stderr, "arena: %s\n", found.error.c_str());
    return false;
  }
  dir = found.dir;
  return true;
}

/// Sets up the session, then plays it in the window when `window` is set and one opens, else headless.
/// A window that cannot be opened falls back to headless when `headlessIfNoWindow` is set.
int RunGame(const RunOptions& options, bool window, bool headlessIfNoWindow) {
  int code = 0;
  // The session comes before any window, so when it cannot be made no window opens and the code it
  // left becomes the exit code.
  std::unique_ptr<Session> session = Session::Create(options, code);
  if (!session) return code;
#if ARENA_HAS_WINDOW
  if (window) {
    WindowFrontEnd front(options);
    const WindowFrontEnd::OpenResult opened = front.Open();
    if (opened.error.empty()) return session->Run(front);
    // Going on headless takes both conditions: the failure was the lack of a window, and the
    // caller allows it. Any other failure ends with exit code 1.
    if (!opened.noWindow || !headlessIfNoWindow) {
      std::fprintf(stderr, "arena: %s\n", opened.error.c_str());
      return 1;
    }
    std::printf("[arena] no window (%s): running headless\n", opened.error.c_str());
    std::fflush(stdout);
  }
#else
  (void)window;
  (void)headlessIfNoWindow;
#endif
  HeadlessFrontEnd headless(options.frameSeconds);
  return session->Run(headless);
}

}  // namespace

// The options below store references to the locals declared among them, so those locals must live
// until the parse is over and hold their defaults until then. Everything that acts on the values
// comes after the try block.
int RunCommandLine(int argc, const char* const* argv) {
  CLI::App cli{
      "Arena: a level-based 3D melee action game.\n"
      "Without a command it runs the game in a window (headless when there is no display)."};
  cli.name("arena");
  // None or one: with no subcommand the code falls through to running the game.
  cli.require_subcommand(0, 1);
  cli.set_version_flag("--version", std::string("arena ") + ARENA_VERSION,
                       "Print the version (the one the main menu shows) and quit");
  cli.footer(ContentPlacesHelp());

  bool headless = false;
  RunOptions run;
  cli.add_flag("--headless", headless, "Run without a window, at a fixed frame time");
  cli.add_option("--frames", run.frames, "Frames to run, then quit (default: until the game quits)")
      ->check(WholeNumber<std::int64_t>("a frame count"));
  cli.add_option("--dt", run.frameSeconds, "Seconds per frame (default 1/60)")
      ->check(Seconds(engine::kMinFrameSeconds, engine::kMaxFrameSeconds));
  cli.add_option(
      "--data-dir", run.dataDir,
      "Folder for the save file, preferences and cache (default: the user's data folder, and its cache folder)");
  cli.add_option("--content", run.contentDir, "Content folder (scenes, prefabs, data)")->check(CLI::ExistingDirectory);
  cli.add_option("--seed", run.seed, "Seed of the random source")->check(WholeNumber<std::uint64_t>("a seed"));
  cli.add_option("--log-file", run.logFile, "Also append the log to this file");
  cli.add_option("--script", run.script, "Play this automation script (see README), then quit");
  cli.add_option("--ads-config", run.adsConfig, "How the simulated ads SDK behaves (JSON, see README)");
  cli.add_flag("--ads-debug", run.adsDebug, "Write the ad kit's status lines to the log (its DebugMode)");
  // Kept as text, where empty means the option was not given; the window checks after the parse
  // rely on that, and the split into two numbers happens there.
  std::string windowSize;
  cli.add_option("--window", windowSize, "Window size in points, WIDTHxHEIGHT (default 1280x720)")->check(WindowSize());
  cli.add_flag("--fullscreen", run.fullscreen, "Start in full screen (F11 or Alt+Enter toggles)");
  cli.add_option(
      "--screenshot", run.screenshot,
      "Render --frames frames (default 120) at the fixed --dt in a hidden window, write the last to this PNG, quit");
  cli.add_option("--record", run.record,
                 "Write the window session's inputs to this script file (replay with --headless --script)");
  cli.add_flag("--inspector", run.inspector,
               "Show the inspector over the game: scene tree, fields to edit, pause, step, speed (F1 toggles)");
  cli.add_flag("--watch", run.watch,
               "Reload the content when a file under the content folder changes: a changed scene, prefab or build "
               "list restarts the scene in play with it (a level starts again from its brief; progress and the "
               "save stay), a changed data asset is refreshed in place; content with a problem is refused, "
               "logged and (in the window) shown, and the game keeps what it runs");
  // Must be declared before the options that call needs("--autoplay"), since CLI11 looks the name
  // up at that moment and throws when it is not there yet.
  cli.add_flag("--autoplay", run.autoplay, "Let the bot play the levels (after the script, with --script)");
  cli.add_option("--levels", run.autoplayLevels, "With --autoplay: how many levels to win (default: all)")
      ->check(CLI::Range(1, 1000000))
      ->needs("--autoplay");
  cli.add_option("--bot-skill", run.botSkill,
                 "With --autoplay: how well the bot plays, from 0 to 1 (default 1, its best): lower reacts later, "
                 "aims and times its swings worse and retreats later")
      ->check(NumberIn(0.0, 1.0, "a bot skill", "skill"))
      ->needs("--autoplay");
  // Not in the help: the balance report's runs print their figures this way.
  cli.add_flag("--autoplay-results", run.autoplayResults, "The bot prints each level's figures as JSON")
      ->needs("--autoplay")
      ->group("");
  // Not in the help: it exists for the test of the quit watchdog.
  cli.add_option("--debug-hang-frame", run.debugHangFrame, "Frame N never returns (for tests of the quit watchdog)")
      ->check(WholeNumber<std::int64_t>("a frame number"))
      ->group("");

  CLI::App* save = cli.add_subcommand("save", "Inspect a save file");
  // `arena save` alone is refused as a usage error: exactly one of show and check has to follow.
  // That is also why the two can share `saveFile`.
  save->require_subcommand(1);
  std::string saveFile;
  CLI::App* saveShow = save->add_subcommand("show", "Print the save record as JSON");
  saveShow->add_option("FILE", saveFile, "Save file")->required();
  CLI::App* saveCheck = save->add_subcommand("check", "Exit 0 for a valid save file, 1 otherwise");
  saveCheck->add_option("FILE", saveFile, "Save file")->required();

  CLI::App* content = cli.add_subcommand("content", "Validate content");
  content->require_subcommand(1);
  std::filesystem::path checkDir;
  CLI::App* contentCheck = content->add_subcommand("check", "List every problem in a content folder");
  // Left empty when no DIR is given, which is the sign for FindContentUnlessGiven to look for the
  // game's own.
  contentCheck->add_option("DIR", checkDir, "Content folder (default: the game's own)");

  CLI::App* balance = cli.add_subcommand(
      "balance",
      "Let the bot play every level many times at several skills, in parallel, and write the difficulty "
      "report (balance.json, balance.md, balance.svg)");
  // `--content DIR` may come after the command too.
  balance->fallthrough();
  BalanceOptions balanceOptions;
  // This text is what sets the skills, given or not: it is parsed after the command line and
  // replaces the default list in BalanceOptions. A new default has to be made here, and in the
  // help text below.
  std::string skillList = "0.3,0.6,1";
  // Separate from the game's --levels, which needs --autoplay. After `balance` the subcommand's
  // own options are matched first, so the number lands here.
  balance->add_option("--levels", balanceOptions.levels, "Levels 1 to N (default: every level)")
      ->check(CLI::Range(1, 1000000));
  balance->add_option("--runs", balanceOptions.runs, "Runs per level and skill (default 20)")
      ->check(CLI::Range(1, 1000000));
  balance->add_option("--skills", skillList, "Bot skills, from 0 to 1, split by commas (default 0.3,0.6,1)")
      ->check(SkillList());
  balance->add_option("--out", balanceOptions.out, "Folder the report is written to (default: balance)");
  balance->add_option("--jobs", balanceOptions.jobs, "Runs played at once (default: the machine's cores)")
      ->check(CLI::Range(1, 1024));
  balance->add_option("--run-timeout", balanceOptions.runSeconds, "Wall-clock seconds a run may take (default 120)")
      ->check(Seconds(1.0, 86400.0));
  // Not in the help: for the test of a run that hangs.
  balance->add_option("--debug-hang-run", balanceOptions.debugHangRun, "Run N (from 0) hangs")
      ->check(CLI::Range(0, 100000000))
      ->group("");

  // Help and version requests arrive as exceptions derived from ParseError, so their handlers must
  // stand before the general one, or asking for help would be reported as a mistake. For them
  // cli.exit prints the text and gives 0.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "%s\n", UsageErrorLine(cli, e).c_str());
    return kUsageError;
  }

  // A subcommand converts to true when it was on the command line.
  if (*saveShow) return ShowSaveFile(saveFile);
  if (*saveCheck) return CheckSaveFile(saveFile);
  if (*contentCheck) return FindContentUnlessGiven(checkDir) ? CheckContentTree(checkDir) : 1;
  if (*balance) {
    // There is a list to dereference in every case: a given text has passed SkillList, which uses
    // this same reader, and the default text passes it too.
    balanceOptions.skills = *ReadSkillList(skillList);
    // --content belongs to the main command, so its value sits in `run` even when it was typed
    // after `balance`.
    balanceOptions.contentDir = run.contentDir;
    if (!FindContentUnlessGiven(balanceOptions.contentDir)) return 1;
    return RunBalance(balanceOptions);
  }

  // Any of these makes a window a requirement and not just a preference. It decides three things:
  // the clash with --headless, whether a missing display is an error, and whether RunGame may fall
  // back.
  const bool windowAsked =
      !windowSize.empty() || run.fullscreen || !run.screenshot.empty() || !run.record.empty() || run.inspector;
  if (headless && windowAsked) {
    std::fprintf(
        stderr,
        "arena: --window, --fullscreen, --screenshot, --record and --inspector need the window; drop --headless\n");
    return kUsageError;
  }
  if (!windowSize.empty()) {
    const std::size_t x = windowSize.find('x');
    // WindowSize has already made sure of one 'x' with plain numbers on both sides, so stoi has
    // digits to read: "1280x720" splits at 4 into 1280 and 720.
    run.windowSize = {std::stoi(windowSize.substr(0, x)), std::stoi(windowSize.substr(x + 1))};
  }
  bool window = false;
  if (!headless) {
#if ARENA_HAS_WINDOW
    if (WindowAvailable()) {
      window = true;
      // A screenshot is taken of the last frame, so the run needs an end. 120 frames are set only
      // when neither --frames nor a script provides one.
      if (!run.screenshot.empty() && !run.frames && run.script.empty()) run.frames = 120;
    } else if (windowAsked) {
      // Whoever asked for something only the window can do gets an error here, since a headless
      // run would leave the request unmet; a plain `arena` goes on headless below.
      std::fprintf(stderr, "arena: no display to open a window on (set DISPLAY, or try SDL_VIDEODRIVER=offscreen)\n");
      return 1;
    } else {
      std::printf("[arena] no display: running headless\n");
    }
#else
    if (windowAsked) {
      std::fprintf(stderr,
                   "arena: this build has no window (SDL2, epoxy or Dear ImGui were missing when it was built)\n");
      return 1;
    }
    std::printf("[arena] built without a window: running headless\n");
#endif
    // When stdout is a pipe or a file it is buffered, so the notice is pushed out before the game
    // starts.
    std::fflush(stdout);
  }
  if (!FindContentUnlessGiven(run.contentDir)) return 1;
  // The fallback is allowed only when no window option was given. A display can be present and the
  // window still fail to open, so RunGame has to know this too.
  return RunGame(run, window, !windowAsked);
}

}  // namespace app
