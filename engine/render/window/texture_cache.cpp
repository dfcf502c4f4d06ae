/*
 * Turns an asset path into an OpenGL texture name, decoding the picture on the first request and
 * answering later ones from a map. The cache owns the textures and deletes them in its destructor,
 * so the context must still be current then.
 */
#include "engine/render/window/texture_cache.h"

#include <epoxy/gl.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

#include "engine/core/log.h"

namespace engine::render {

TextureCache::~TextureCache() {
  for (const auto& [path, texture] : textures_)
    if (texture) glDeleteTextures(1, &texture);
}

unsigned TextureCache::Get(const std::string& assetPath) {
  if (assetPath.empty()) return 0;
  if (auto it = textures_.find(assetPath); it != textures_.end()) return it->second;
  unsigned texture = 0;
  const std::filesystem::path file = contentDir_ / assetPath;
  int width = 0, height = 0, channels = 0;
  std::error_code ec;
  // Four channels are asked for whatever the file holds, so rows are a multiple of 4 bytes and fit
  // GL's default unpack alignment.
  stbi_uc* pixels =
      std::filesystem::is_regular_file(file, ec) ? stbi_load(file.c_str(), &width, &height, &channels, 4) : nullptr;
  if (pixels) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    stbi_image_free(pixels);
  } else if (log_ && std::filesystem::exists(file, ec)) {
    // A missing picture is normal (plain colours stand in); an unreadable one is worth a line.
    log_->Warning("cannot read the image " + assetPath + ": " + stbi_failure_reason());
  }
  // Zero is stored too, so a failed path is not tried or logged again.
  textures_[assetPath] = texture;
  return texture;
}

}  // namespace engine::render
