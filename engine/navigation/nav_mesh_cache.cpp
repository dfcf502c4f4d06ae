/*
 * Looks a mesh up in memory first, then in its file, and counts how each lookup ended. The entry
 * list doubles as the usage order: hits and new meshes go to the back, and eviction takes the
 * front. File trouble ends in a warning at most, and the lookup then counts as a miss.
 */
#include "engine/navigation/nav_mesh_cache.h"

#include <algorithm>
#include <fmt/format.h>
#include <system_error>
#include <utility>

#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "engine/navigation/nav_mesh_file.h"

namespace engine::navigation {
namespace {

// Larger than any mesh file the baker can make (its tiles stop at 64 MB): a bigger file is refused unread.
constexpr std::size_t kMaxFileBytes = 65u * 1024u * 1024u;

}  // namespace

void NavMeshCache::UseFolder(std::filesystem::path folder, Log* log) {
  folder_ = std::move(folder);
  log_ = log;
}

std::filesystem::path NavMeshCache::FileFor(std::uint64_t key) const {
  if (folder_.empty()) return {};
  // The key is padded to 16 hex digits: 255 gives navmesh-00000000000000ff.bin.
  return folder_ / fmt::format("navmesh-{:016x}.bin", key);
}

std::shared_ptr<const NavMeshData> NavMeshCache::Find(std::uint64_t key, const NavMeshSettings& settings,
                                                      bool* fromFile) {
  if (fromFile) *fromFile = false;
  auto it = std::find_if(entries_.begin(), entries_.end(), [key](const auto& mesh) { return mesh->key == key; });
  if (it != entries_.end()) {
    ++hits_;
    // Moves the hit to the back and keeps the others in order: a hit on A in A, B, C leaves B, C,
    // A. The iterator no longer points at the hit afterwards, hence back().
    std::rotate(it, it + 1, entries_.end());
    return entries_.back();
  }
  if (std::shared_ptr<const NavMeshData> read = ReadFile(key, settings)) {
    ++fileHits_;
    if (fromFile) *fromFile = true;
    // Remember rather than Put, which would write the file just read out again.
    Remember(read);
    return read;
  }
  ++misses_;
  return nullptr;
}

std::shared_ptr<const NavMeshData> NavMeshCache::ReadFile(std::uint64_t key, const NavMeshSettings& settings) {
  const std::filesystem::path file = FileFor(key);
  std::error_code ec;
  // A missing file is an ordinary miss and logs nothing; the error code keeps a failed check from
  // throwing.
  if (file.empty() || !std::filesystem::exists(file, ec)) return nullptr;
  std::vector<std::uint8_t> bytes;
  std::string error = ReadWholeFile(file, bytes, kMaxFileBytes);
  if (error.empty()) {
    NavMeshFileRead read = DecodeNavMeshFile(bytes, key, settings);
    if (read.mesh) return read.mesh;
    error = fmt::format("Navigation cache file {} is refused: {}", file.string(), read.error);
  }
  if (log_) log_->Warning(fmt::format("{}; the navigation mesh is baked again", error));
  return nullptr;
}

void NavMeshCache::Put(std::shared_ptr<const NavMeshData> mesh) {
  if (!mesh) return;
  // Not flushed to disk: a file lost or cut short by a crash is refused when read and baked again.
  if (!folder_.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const std::vector<std::uint8_t> bytes = EncodeNavMeshFile(*mesh);
    std::string error = ec ? fmt::format("cannot make the folder {}: {}", folder_.string(), ec.message())
                           : WriteFileAtomically(FileFor(mesh->key), bytes, FileSync::None);
    if (!error.empty() && log_)
      log_->Warning(fmt::format("Navigation cache not written ({}); the next run bakes the mesh again", error));
  }
  // Reached even when writing failed, so this run still has the mesh.
  Remember(std::move(mesh));
}

void NavMeshCache::Remember(std::shared_ptr<const NavMeshData> mesh) {
  // With capacity 0 the size test below would hold for an empty list and erase from it.
  if (capacity_ == 0) return;
  // Dropping the same key first means replacing a mesh in a full cache evicts no other.
  std::erase_if(entries_, [&](const auto& held) { return held->key == mesh->key; });
  if (entries_.size() >= capacity_) entries_.erase(entries_.begin());
  entries_.push_back(std::move(mesh));
}

}  // namespace engine::navigation
