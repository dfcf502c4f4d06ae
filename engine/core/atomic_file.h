#pragma once
// Whole-file reads and crash-safe whole-file writes for small files (saves, preferences).

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// Writes `bytes` to `path` so that a reader sees either the old file or the new one, never a mix:
/// the bytes go to a temporary file in the same directory, are flushed to disk, and the temporary
/// file is renamed over `path`. Other temporary files beside it are left alone (another writer's may
/// be one): RemoveLeftoverTemporaryFiles clears them where only one writer works. Returns an empty string on success,
/// otherwise what went wrong (naming the file); on failure the previous file at `path` is left as it was.
/// Whether a write waits for the bytes to reach the disk. Saves and preferences do; a cache, whose
/// files are checked when read and made again when lost, need not wait (milliseconds per file).
enum class FileSync { ToDisk, None };

std::string WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                FileSync sync = FileSync::ToDisk);
std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view text);

/// Removes from `dir` the temporary files ("<name>.tmp-" and six letters or digits, regular files
/// only) that writers killed between creating and renaming them left behind. Call it only where no
/// one else can be writing (the data folder, under its lock).
void RemoveLeftoverTemporaryFiles(const std::filesystem::path& dir);

/// Reads at most `maxBytes` of the file at `path` into `out`. Returns an empty string on success,
/// otherwise what went wrong (naming the file). A file larger than `maxBytes` is refused whole.
std::string ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out,
                          std::size_t maxBytes = 16u * 1024u * 1024u);

}  // namespace engine
