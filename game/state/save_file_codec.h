#pragma once
// SaveData.dat: the save record in the .NET binary serialization format (MS-NRBF), as the
// .NET BinaryFormatter writes a [Serializable] class SaveData, so saves move between the .NET
// build of the game and this one.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/state/save_data.h"

namespace game {

/// The library (assembly) name the game writes into its save files.
inline constexpr std::string_view kSaveLibraryName = "Arena, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

/// The largest save file ReadSaveFile accepts, in bytes; real saves are a few hundred bytes.
inline constexpr std::size_t kMaxSaveFileBytes = 1024u * 1024u;

/// What reading a save gave: `data` only when the whole stream was valid, otherwise `error`
/// says what is wrong and at which byte offset. `libraryName` is the library the file names.
struct SaveDecodeResult {
  std::optional<SaveData> data;
  std::string error;
  std::string libraryName;
};

/// The complete save file for `data`, naming `libraryName` as the library that defines SaveData.
/// Present arrays get object ids 3, 4, ... in member order; each holds at most 2^31-1 flags.
std::vector<std::uint8_t> EncodeSaveData(const SaveData& data, std::string_view libraryName = kSaveLibraryName);

/// Reads a save file as the .NET or Mono BinaryFormatter reads it: from any library name, with any
/// object ids, the records in any order the formatter accepts; arrays no member refers to and bytes
/// after the end record are ignored, as the formatter ignores them. Refuses anything else, including
/// bool bytes other than 0 and 1 in the arrays and members it reads.
SaveDecodeResult DecodeSaveData(std::span<const std::uint8_t> bytes);

/// Reads and decodes the save file at `path` (at most kMaxSaveFileBytes); errors name the file.
SaveDecodeResult ReadSaveFile(const std::filesystem::path& path);

/// Replaces the save file at `path` so that a crash leaves either the old save or the new one.
/// Returns an empty string on success, otherwise what went wrong (naming the file).
std::string WriteSaveFile(const std::filesystem::path& path, const SaveData& data,
                          std::string_view libraryName = kSaveLibraryName);

}  // namespace game
