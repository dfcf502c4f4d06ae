/*
 * Finds edits to JSON files by comparing directory snapshots. A Poll that is due takes a fresh
 * Scan and compares it with seen_, the previous one; a difference restarts the settle timer. Once
 * the scans have agreed for long enough, seen_ is compared with reported_ to build the change
 * list, and reported_ catches up. Keeping two snapshots lets a write in several steps end as one
 * report.
 */
#include "engine/content/content_watcher.h"

#include <system_error>

namespace engine::content {
namespace {

std::chrono::steady_clock::duration Seconds(double seconds) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

const char* Verb(ContentFileChange::Kind kind) {
  switch (kind) {
    case ContentFileChange::Kind::Created: return "created";
    case ContentFileChange::Kind::Written: return "changed";
    case ContentFileChange::Kind::Removed: return "removed";
  }
  return "changed";
}

}  // namespace

std::string DescribeChanges(const std::vector<ContentFileChange>& changes) {
  if (changes.size() == 1) return changes.front().path + " " + Verb(changes.front().kind);
  // A long list would not fit a log line or the banner; the first few name the change well enough.
  constexpr std::size_t kNamed = 3;
  // Five changes give "5 files changed (a.json changed, b.json created, c.json removed, ...)"; an
  // empty list gives "0 files changed ()".
  std::string text = std::to_string(changes.size()) + " files changed (";
  for (std::size_t i = 0; i < changes.size() && i < kNamed; ++i)
    text += (i ? ", " : "") + changes[i].path + " " + Verb(changes[i].kind);
  return text + (changes.size() > kNamed ? ", ...)" : ")");
}

// Members initialise in declaration order: root_ must stay declared before reported_, whose Scan()
// reads it, and reported_ before seen_, its copy.
ContentWatcher::ContentWatcher(std::filesystem::path root, Timing timing)
    : root_(std::move(root)), timing_(timing), reported_(Scan()), seen_(reported_) {}

ContentWatcher::Snapshot ContentWatcher::Scan() const {
  Snapshot files;
  std::error_code error;
  auto it = std::filesystem::recursive_directory_iterator(
      root_, std::filesystem::directory_options::skip_permission_denied, error);
  // A file that goes away between the listing and its stat is simply not there this time.
  for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    std::error_code fileError;
    if (!it->is_regular_file(fileError) || it->path().extension() != ".json") continue;
    Stamp stamp{it->last_write_time(fileError), it->file_size(fileError)};
    if (!fileError) files.emplace(it->path().lexically_relative(root_).generic_string(), stamp);
  }
  return files;
}

std::optional<std::vector<ContentFileChange>> ContentWatcher::Poll(Clock::time_point now) {
  if (now < nextScan_) return std::nullopt;
  // Counted from `now`, not from the missed deadline, so a long frame is followed by one scan and
  // not a burst of them.
  nextScan_ = now + Seconds(timing_.pollSeconds);
  Snapshot files = Scan();
  if (files != seen_) {
    seen_ = std::move(files);
    lastChange_ = now;
    unsettled_ = true;
    return std::nullopt;
  }
  // With the default timing, a change seen at 0.0 s is still held back by the scan at 0.1 s (0.1 <
  // 0.15) and reported by the one at 0.2 s.
  if (!unsettled_ || now - lastChange_ < Seconds(timing_.settleSeconds)) return std::nullopt;
  unsettled_ = false;

  std::vector<ContentFileChange> changes;
  for (const auto& [path, stamp] : seen_) {
    auto before = reported_.find(path);
    if (before == reported_.end()) {
      changes.push_back({path, ContentFileChange::Kind::Created});
    } else if (!(before->second == stamp)) {
      changes.push_back({path, ContentFileChange::Kind::Written});
    }
  }
  for (const auto& [path, stamp] : reported_)
    if (!seen_.contains(path)) changes.push_back({path, ContentFileChange::Kind::Removed});
  reported_ = seen_;
  // Written and put back as it was: nothing to report.
  if (changes.empty()) return std::nullopt;
  return changes;
}

}  // namespace engine::content
