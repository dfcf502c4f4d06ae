#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <optional>

#include "app/content_command.h"
#include "app/headless_run.h"
#include "app/save_command.h"

#ifndef ARENA_DEFAULT_CONTENT
#define ARENA_DEFAULT_CONTENT "assets"
#endif

namespace app {
namespace {

constexpr int kUsageError = 2;

}  // namespace

int RunCommandLine(int argc, const char* const* argv) {
  CLI::App cli{"Arena: a level-based 3D melee action game.\n"
               "Without a command it runs the game (headless until the window exists)."};
  cli.name("arena");
  cli.require_subcommand(0, 1);

  bool headless = false;
  std::optional<std::int64_t> frames;
  double dt = 1.0 / 60.0;
  std::string dataDir;
  std::string contentDir = ARENA_DEFAULT_CONTENT;
  std::uint64_t seed = 1;
  cli.add_flag("--headless", headless, "Run without a window, at a fixed frame time");
  cli.add_option("--frames", frames, "Frames to run, then quit (default: until the game quits)");
  cli.add_option("--dt", dt, "Seconds per frame (default 1/60)")->check(CLI::Range(1e-4, 1.0));
  cli.add_option("--data-dir", dataDir, "Folder for the save file and preferences (default: the user's data folder)");
  cli.add_option("--content", contentDir, "Content folder (scenes, prefabs, data)")->check(CLI::ExistingDirectory);
  cli.add_option("--seed", seed, "Seed of the random source");
  std::string logFile;
  cli.add_option("--log-file", logFile, "Also append the log to this file");
  std::string scriptFile;
  cli.add_option("--script", scriptFile, "Play this automation script (see README), then quit");

  CLI::App* save = cli.add_subcommand("save", "Inspect a save file");
  save->require_subcommand(1);
  std::string saveFile;
  CLI::App* saveShow = save->add_subcommand("show", "Print the save record as JSON");
  saveShow->add_option("FILE", saveFile, "Save file")->required();
  CLI::App* saveCheck = save->add_subcommand("check", "Exit 0 for a valid save file, 1 otherwise");
  saveCheck->add_option("FILE", saveFile, "Save file")->required();

  CLI::App* content = cli.add_subcommand("content", "Validate content");
  content->require_subcommand(1);
  std::string checkDir = ARENA_DEFAULT_CONTENT;
  CLI::App* contentCheck = content->add_subcommand("check", "List every problem in a content folder");
  contentCheck->add_option("DIR", checkDir, "Content folder (default: the game's own)");

  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "arena: %s\n\n%s", e.what(), cli.help().c_str());
    return kUsageError;
  }

  if (frames && *frames < 0) {
    std::fprintf(stderr, "arena: --frames: %lld is not a frame count (0 or more)\n\n%s",
                 static_cast<long long>(*frames), cli.help().c_str());
    return kUsageError;
  }

  if (*saveShow) return ShowSaveFile(saveFile);
  if (*saveCheck) return CheckSaveFile(saveFile);
  if (*contentCheck) return CheckContentTree(checkDir);

  // No window yet: the game always runs headless, with or without --headless.
  (void)headless;
  HeadlessOptions options;
  options.frames = frames;
  options.frameSeconds = dt;
  options.dataDir = dataDir;
  options.contentDir = contentDir;
  options.seed = seed;
  options.logFile = logFile;
  options.script = scriptFile;
  return RunHeadless(options);
}

}  // namespace app
