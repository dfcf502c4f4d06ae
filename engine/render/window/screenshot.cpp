/*
 * Reads the back buffer as tightly packed RGB bytes, reverses the row order and hands the result
 * to stb_image_write. A context must be current, and the call belongs before the buffer swap,
 * after which the back buffer's contents are undefined.
 */
#include "engine/render/window/screenshot.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine::render {

std::string WriteScreenshot(const std::filesystem::path& file, glm::ivec2 size) {
  if (size.x <= 0 || size.y <= 0) return "the window has no size";
  const auto width = static_cast<std::size_t>(size.x);
  const auto height = static_cast<std::size_t>(size.y);
  std::vector<unsigned char> pixels(width * height * 3);
  // GL pads rows to 4 bytes by default: a width of 5 would take 16 bytes a row instead of 15 and
  // overrun the vector.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  // OpenGL's rows run bottom to top; PNG's top to bottom.
  std::vector<unsigned char> flipped(pixels.size());
  for (std::size_t row = 0; row < height; ++row)
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>((height - 1 - row) * width * 3), width * 3,
                flipped.begin() + static_cast<std::ptrdiff_t>(row * width * 3));
  if (!stbi_write_png(file.c_str(), size.x, size.y, 3, flipped.data(), size.x * 3))
    return "cannot write the screenshot " + file.string();
  return {};
}

}  // namespace engine::render
