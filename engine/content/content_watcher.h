#pragma once
// ContentWatcher: notices when the content files under a folder change while the game runs. It looks at
// the modification time and size of every *.json file under the folder, at most every `pollSeconds` of
// wall time, and reports a change once the files have stood still for `settleSeconds`, so a file that an
// editor writes in several steps is reported once, whole. It reads no file and never blocks; a scan
// costs one `stat` per file. Single-threaded: call Poll from the thread that owns it.
//
//   ContentWatcher watcher(contentDir);
//   // once per frame:
//   if (auto changes = watcher.Poll(std::chrono::steady_clock::now())) Reload(*changes);

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine::content {

/// One content file that differs from the last report (or from the start).
struct ContentFileChange {
  enum class Kind { Created, Written, Removed };
  /// Relative to the content folder, with forward slashes ("prefabs/levels/level_1.json").
  std::string path;
  Kind kind = Kind::Written;
};

/// "prefabs/levels/level_1.json changed", "data/a.json removed", "3 files changed (build.json, ...)".
std::string DescribeChanges(const std::vector<ContentFileChange>& changes);

class ContentWatcher {
 public:
  using Clock = std::chrono::steady_clock;

  struct Timing {
    double pollSeconds = 0.1;     ///< at most one scan this often
    double settleSeconds = 0.15;  ///< how long the files must stand still before a change is reported
  };

  /// Takes the files as they are now as the starting point.
  explicit ContentWatcher(std::filesystem::path root) : ContentWatcher(std::move(root), Timing{}) {}
  ContentWatcher(std::filesystem::path root, Timing timing);

  /// The files that changed since the last report, once they have settled; none while nothing changed
  /// or the files are still changing. `now` is wall time.
  std::optional<std::vector<ContentFileChange>> Poll(Clock::time_point now);

  const std::filesystem::path& Root() const { return root_; }

 private:
  struct Stamp {
    std::filesystem::file_time_type modified{};
    std::uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  using Snapshot = std::map<std::string, Stamp>;

  Snapshot Scan() const;

  std::filesystem::path root_;
  Timing timing_;
  Snapshot reported_;  ///< the files as of the last report
  Snapshot seen_;      ///< the files as of the last scan
  Clock::time_point nextScan_{};
  Clock::time_point lastChange_{};
  bool unsettled_ = false;
};

}  // namespace engine::content
