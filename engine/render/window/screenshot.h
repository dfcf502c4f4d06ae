#pragma once
// Screenshots: the current OpenGL framebuffer as a PNG file.

#include <filesystem>
#include <glm/glm.hpp>
#include <string>

namespace engine::render {

/// Reads the back buffer (`size` drawable pixels) and writes it to `file`. Returns empty, or why the
/// file could not be written.
std::string WriteScreenshot(const std::filesystem::path& file, glm::ivec2 size);

}  // namespace engine::render
