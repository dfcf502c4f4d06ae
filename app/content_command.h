#pragma once
// `arena content check [DIR]`.

#include <filesystem>

namespace app {

/// Validates the content tree at `dir`; prints every problem on standard error and returns 1, or 0.
int CheckContentTree(const std::filesystem::path& dir);

}  // namespace app
