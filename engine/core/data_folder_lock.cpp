/*
 * Claims a data folder for one process by holding an exclusive flock on a file inside it. Acquire
 * creates the folder, opens the lock file, takes the lock and only then cleans up. The returned
 * object owns the descriptor, and closing it in the destructor releases the lock; the lock file
 * itself stays in the folder.
 */
#include "engine/core/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fmt/format.h>

#include "engine/core/atomic_file.h"

namespace engine {

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& dir, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    error = fmt::format("cannot use data directory {}: {}", dir.string(), ec ? ec.message() : "not a directory");
    return nullptr;
  }
  const std::filesystem::path file = dir / kFileName;
  // Close-on-exec: a program the game starts (the URL opener) must not keep the folder locked.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error =
        fmt::format("cannot use data directory {}: cannot open {}: {}", dir.string(), kFileName, std::strerror(errno));
    return nullptr;
  }
  int locked = 0;
  // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting; only an
  // interrupted call is retried.
  while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (locked != 0) {
    const int err = errno;
    ::close(fd);
    error = err == EWOULDBLOCK ? fmt::format("the data directory {} is in use by another game", dir.string())
                               : fmt::format("cannot use data directory {}: cannot lock {}: {}", dir.string(),
                                             kFileName, std::strerror(err));
    return nullptr;
  }
  // This must follow the lock, as before it a matching file could belong to another game's
  // unfinished write.
  RemoveLeftoverTemporaryFiles(dir);
  return std::unique_ptr<DataFolderLock>(new DataFolderLock(dir, fd));
}

DataFolderLock::~DataFolderLock() { ::close(fd_); }

}  // namespace engine
