/*
 * Plays a run from an optional script followed by an optional bot, and prints scene changes. A
 * loaded script moves into a runner that is stepped once per frame until it ends; the bot is
 * stepped from then on, starting in the very call that sees the script finish, so no frame passes
 * without a driver.
 */
#include "app/run_drivers.h"

#include <cstdio>

#include "engine/core/runtime.h"

namespace app {

bool LoadRunScript(const std::filesystem::path& path, const engine::automation::ScriptExtensions& extensions,
                   const engine::input::Input& input, std::optional<engine::automation::Script>& script) {
  script.reset();
  if (path.empty()) return true;
  std::string error;
  script = engine::automation::LoadScript(path, error, &extensions, &input);
  if (script) return true;
  std::fprintf(stderr, "arena: %s\n", error.c_str());
  return false;
}

RunDrivers::RunDrivers(std::optional<engine::automation::Script> script, engine::Runtime& runtime,
                       engine::input::Input& input, const engine::automation::GameProbe& probe,
                       const engine::automation::ScriptExtensions* extensions, const RunOptions& options) {
  if (script) {
    runner_.emplace(std::move(*script), runtime, input, probe, extensions);
    // Cleared only where the runner is made, so BeforeFrame can dereference runner_ whenever this
    // is false.
    scriptDone_ = false;
  }
  if (options.autoplay)
    bot_.emplace(runtime, input, options.autoplayLevels, game::AutoplaySkill::FromLevel(options.botSkill), options.seed,
                 options.autoplayResults);
}

bool RunDrivers::BeforeFrame() {
  using engine::automation::ScriptState;
  if (!scriptDone_) {
    const ScriptState state = runner_->BeforeFrame();
    // The bot takes over where a script ends; a failed script ends the run.
    if (state == ScriptState::Failed || (state == ScriptState::Finished && !bot_)) return false;
    scriptDone_ = state != ScriptState::Running;
  }
  // With neither script nor bot this stays true, leaving the run's end to the caller.
  return !(scriptDone_ && bot_ && bot_->BeforeFrame() != game::AutoplayState::Running);
}

bool RunDrivers::Failed() const {
  const bool scriptFailed = runner_ && runner_->State() == engine::automation::ScriptState::Failed;
  // Any state but Won counts, so a run cut short while the bot still plays fails too.
  const bool botLost = bot_ && bot_->State() != game::AutoplayState::Won;
  return scriptFailed || botLost;
}

void SceneAnnouncer::operator()(const engine::Runtime& runtime) {
  const std::string& name = runtime.ActiveScene().Name();
  if (name == shown_) return;
  shown_ = name;
  std::printf("[arena] scene \"%s\" (frame %lld)\n", name.c_str(),
              static_cast<long long>(runtime.GetTime().frameCount));
  // Flushed so a reader of piped output sees the line at once.
  std::fflush(stdout);
}

}  // namespace app
