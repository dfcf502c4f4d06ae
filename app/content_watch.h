#pragma once
// ContentWatch: `--watch`, the content reloaded while the game runs. Once per turn of the session's loop
// it asks its ContentWatcher whether the content files changed (a scan a few times a second of wall
// time, nothing in between); once they have settled it checks the whole content as `arena content
// check` does, on the session's own thread.
//
// - Content without a problem takes the old one's place. A changed scene, prefab or build list reloads
//   the scene in play: it starts again with the new content (a level restarts from its brief), while
//   the persistent objects and the save stay as they are. When only data assets changed, each is
//   refilled in place and the scene goes on. One line: `[watch] reloaded "Arena" (... changed)`.
// - Content with a problem is refused: the game keeps the content it runs, each problem is logged as
//   `content check` prints it (file and JSON path), then `[watch] kept the running content: ...`; the
//   window shows it in a banner until content loads again.
//
//   ContentWatch watch(*game->library, runtime, game->log);
//   // every turn of the loop, frames or none:
//   watch.Poll();

#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/content_library.h"
#include "engine/content/content_watcher.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/overlays.h"
#include "engine/ui/font.h"

namespace app {

class ContentWatch {
 public:
  /// Watches the folder `library` was loaded from. All three must outlive the watch.
  ContentWatch(engine::content::ContentLibrary& library, engine::Runtime& runtime, engine::Log& log);

  /// Reloads or refuses the content when its files have changed and settled; cheap otherwise.
  void Poll();

  /// Reloads and refusals so far.
  std::uint64_t Outcomes() const { return outcomes_; }
  /// The last outcome in words ("reloaded \"Arena\" (...)", "refused: ..."); empty before the first.
  const std::string& LastOutcome() const { return lastOutcome_; }
  /// What the window's banner says while the running content is an older one than the files; empty
  /// while the content loaded is the files'.
  const std::string& Banner() const { return banner_; }

  /// Adds the banner to the window's overlays under the name "content-watch"; the watch must outlive
  /// them.
  void Install(engine::render::Overlays& overlays) const;

 private:
  void Reload(const std::vector<engine::content::ContentFileChange>& changes);
  /// Counts the outcome for `wait-reload` and logs it as `[watch] <outcome>` unless `logged` already.
  void Report(std::string outcome, bool logged = false);

  engine::content::ContentLibrary& library_;
  engine::Runtime& runtime_;
  engine::Log& log_;
  engine::content::ContentWatcher watcher_;
  std::uint64_t outcomes_ = 0;
  std::string lastOutcome_;
  std::string banner_;
  /// The banner wrapped to the screen, for the width it was wrapped to.
  mutable std::vector<engine::ui::TextLine> bannerLines_;
  mutable float bannerWidth_ = 0.0f;
};

}  // namespace app
