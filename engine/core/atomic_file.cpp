/*
 * Replaces small files whole, reads them back under a size limit, and clears the temporary files
 * that interrupted writes leave behind. A write goes through a uniquely named file in the target's
 * own directory: create, write, set the mode, optionally flush, close, then rename over the
 * target. Each step must succeed before the rename, except the mode change, so an error up to then
 * leaves the old file in place. Errors come back as text, and an empty string means success.
 */
#include "engine/core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fmt/format.h>
#include <fstream>

namespace engine {
namespace {

// A temporary file is "<name>.tmp-" and the six letters or digits mkstemp puts for the X's.
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::string_view kUniqueSuffix = "XXXXXX";

std::string Describe(const std::filesystem::path& path, const char* what, int err) {
  return fmt::format("{}: {}: {}", path.string(), what, std::strerror(err));
}

// "<name>.tmp-XXXXXX" for some name of at least one character.
bool IsTemporaryFile(const std::string& candidate) {
  // The tail is 5 + 6 = 11 characters. "a.tmp-Ab12Cd" has 12, so the mark is compared at index 1
  // and the suffix checked from index 6; ".tmp-Ab12Cd" has just 11 and is refused, as no name is
  // left.
  const std::size_t tail = kTemporaryMark.size() + kUniqueSuffix.size();
  if (candidate.size() <= tail ||
      candidate.compare(candidate.size() - tail, kTemporaryMark.size(), kTemporaryMark) != 0)
    return false;
  const std::size_t prefix = candidate.size() - kUniqueSuffix.size();
  return std::all_of(candidate.begin() + static_cast<std::ptrdiff_t>(prefix), candidate.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

void RemoveLeftoverTemporaryFiles(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec);
  // A directory that cannot be opened or read further ends the loop quietly; cleanup is best
  // effort.
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (!IsTemporaryFile(it->path().filename().string())) continue;
    std::error_code typeError;
    // symlink_status does not follow links, so a symbolic link with a matching name is kept.
    if (it->symlink_status(typeError).type() == std::filesystem::file_type::regular) ::unlink(it->path().c_str());
  }
}

std::string WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, FileSync sync) {
  std::filesystem::path dir = path.parent_path();
  // A bare file name has an empty parent. The temporary file must share the target's directory
  // because rename cannot cross file systems.
  if (dir.empty()) dir = ".";
  const std::string name = path.filename().string();
  std::string tmpl = (dir / (name + std::string(kTemporaryMark) + std::string(kUniqueSuffix))).string();
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return Describe(path, "cannot create a temporary file beside it", errno);

  auto fail = [&](const char* what) {
    // Saved first, since close and unlink may overwrite errno.
    int err = errno;
    ::close(fd);
    ::unlink(tmpl.c_str());
    return Describe(path, what, err);
  };

  std::size_t written = 0;
  // write may accept fewer bytes than asked: if it takes 4 of 10, the next pass starts at offset 4
  // with 6 left.
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write failed");
    }
    written += static_cast<std::size_t>(n);
  }
  // mkstemp creates the file 0600; saves and preferences are ordinary user files.
  ::fchmod(fd, 0644);
  // The contents must reach the disk before the rename does, or a crash could leave the new name
  // on incomplete data.
  if (sync == FileSync::ToDisk && ::fsync(fd) != 0) return fail("flush to disk failed");
  // This path does not use fail, which would close the descriptor a second time.
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tmpl.c_str());
    return Describe(path, "close failed", err);
  }
  if (std::rename(tmpl.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(tmpl.c_str());
    return Describe(path, "cannot replace the file", err);
  }
  if (sync == FileSync::None) return {};
  // Make the rename itself durable; failure here does not undo a completed write.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return {};
}

std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view text) {
  return WriteFileAtomically(
      path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out, std::size_t maxBytes) {
  out.clear();
  std::error_code ec;
  // Checked before opening, because opening something like a named pipe could block. A missing
  // path passes through and is reported by the open below.
  if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
    return fmt::format("{}: not a regular file", path.string());
  std::ifstream in(path, std::ios::binary);
  if (!in) return Describe(path, "cannot open", errno);
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0) return fmt::format("{}: cannot read its size", path.string());
  // Compared before the buffer is sized, so an oversized file costs no allocation; exactly
  // maxBytes is accepted.
  if (static_cast<std::uintmax_t>(size) > maxBytes)
    return fmt::format("{}: file is {} bytes, larger than the {} bytes allowed", path.string(), size, maxBytes);
  in.seekg(0, std::ios::beg);
  out.resize(static_cast<std::size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) {
    out.clear();
    return fmt::format("{}: read failed", path.string());
  }
  return {};
}

}  // namespace engine
