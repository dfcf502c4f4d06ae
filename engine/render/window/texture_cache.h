#pragma once
// TextureCache: OpenGL textures loaded from image assets (PNG, JPEG, ... through stb_image) by their
// path under the content folder. A file that is missing or unreadable is reported once and reads as no
// texture, so the widget or mesh draws its plain colour.

#include <filesystem>
#include <string>
#include <unordered_map>

namespace engine {
class Log;
}

namespace engine::render {

class TextureCache {
 public:
  TextureCache(std::filesystem::path contentDir, Log* log) : contentDir_(std::move(contentDir)), log_(log) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  /// The texture for `assetPath` ("ui/coin.png"), or 0 when there is none.
  unsigned Get(const std::string& assetPath);

 private:
  std::filesystem::path contentDir_;
  Log* log_;
  std::unordered_map<std::string, unsigned> textures_;
};

}  // namespace engine::render
