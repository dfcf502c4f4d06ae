/*
 * Decodes a save file for the command line and prints either its whole record as JSON or a
 * one-line summary. Both commands take missing data as failure and send the reason to stderr, so
 * stdout carries output only for a file that decoded.
 */
#include "app/save_command.h"

#include <cstdio>

#include "engine/core/text_escape.h"
#include "game/state/save_data_json.h"
#include "game/state/save_file_codec.h"

namespace app {

int ShowSaveFile(const std::filesystem::path& file) {
  game::SaveDecodeResult result = game::ReadSaveFile(file);
  if (!result.data) {
    std::fprintf(stderr, "%s\n", result.error.c_str());
    return 1;
  }
  std::printf("%s\n", game::SaveDataToJson(*result.data).c_str());
  return 0;
}

int CheckSaveFile(const std::filesystem::path& file) {
  game::SaveDecodeResult result = game::ReadSaveFile(file);
  if (!result.data) {
    std::fprintf(stderr, "%s\n", result.error.c_str());
    return 1;
  }
  // An absent array counts as 0, just like an empty one.
  auto count = [](const auto& array) { return array ? array->size() : std::size_t{0}; };
  // The library name is whatever the file says; it must not reach the terminal raw.
  std::printf("%s: valid save file (%zu levels, %zu characters, library \"%s\")\n", file.string().c_str(),
              count(result.data->saveStateBool), count(result.data->purchased),
              engine::EscapeControlCharacters(result.libraryName).c_str());
  return 0;
}

}  // namespace app
