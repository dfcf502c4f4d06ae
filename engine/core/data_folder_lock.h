#pragma once
// DataFolderLock: one game at a time per data folder. Two games saving into one folder would replace
// each other's files mid-write; the second is refused before it loads anything instead.
//
//   std::string error;
//   std::unique_ptr<engine::DataFolderLock> lock = engine::DataFolderLock::Acquire(dir, error);
//   if (!lock) return 1;   // `error` names the folder
//
// The lock is an flock(2) on `arena.lock` in the folder, held while the object lives (the system
// drops it when the process ends, however it ends). Readers of the folder's files (`arena save show`)
// take no lock: every write there is atomic.

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class DataFolderLock {
 public:
  /// The name of the lock file in the folder.
  static constexpr const char* kFileName = "arena.lock";

  /// Creates `dir` if it does not exist and locks it, then removes the temporary files that writers
  /// killed mid-write left there (no one else can be writing). Null, with `error` naming the folder,
  /// when it cannot be made or opened, or another process holds the lock.
  static std::unique_ptr<DataFolderLock> Acquire(const std::filesystem::path& dir, std::string& error);

  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;
  ~DataFolderLock();

  const std::filesystem::path& Folder() const { return dir_; }

 private:
  DataFolderLock(std::filesystem::path dir, int fd) : dir_(std::move(dir)), fd_(fd) {}

  std::filesystem::path dir_;
  int fd_;
};

}  // namespace engine
