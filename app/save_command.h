#pragma once
// `arena save show FILE` and `arena save check FILE`.

#include <filesystem>

namespace app {

/// Prints the save record as one JSON object; returns 0, or 1 with the reason on standard error.
int ShowSaveFile(const std::filesystem::path& file);
/// Returns 0 for a valid save file, or 1 with the reason on standard error.
int CheckSaveFile(const std::filesystem::path& file);

}  // namespace app
