#pragma once
// ContentLibrary: the game's content folder — build.json, scenes/, prefabs/ and data/ — loaded,
// checked and ready to build from. It is the runtime's SceneProvider.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/content_error.h"
#include "engine/core/layer_table.h"
#include "engine/core/object_template.h"
#include "engine/core/scene_provider.h"

namespace engine::content {

class ContentStore;
class Registry;

// What content may ask of the loader. Content past these is refused with a message naming the file
// (and for templates the chain of prefabs), rather than exhausting memory or being built in part.

/// The largest content file read, in bytes (16 MiB).
inline constexpr std::size_t kMaxContentFileBytes = 16u * 1024u * 1024u;
/// The most objects one scene or prefab may build, counting those of the prefab instances in it.
inline constexpr std::size_t kMaxBuiltObjects = 100000;
/// The most prefab instances nested one inside another that a scene or prefab may build.
inline constexpr int kMaxInstanceDepth = 32;

class ContentLibrary final : public engine::SceneProvider {
 public:
  /// Content under `root`, with the types of `registry` (which must outlive the library). Nothing is
  /// read until LoadAll.
  ContentLibrary(std::filesystem::path root, const Registry& registry);
  ContentLibrary(const ContentLibrary&) = delete;
  ContentLibrary& operator=(const ContentLibrary&) = delete;
  ~ContentLibrary() override;

  /// Reads build.json, the scenes it names, and every *.json under prefabs/ and data/; checks them all,
  /// runs the registry's library checks, and returns every problem (empty: all is well). A file with an
  /// error is not applied: its asset is not available, its prefab has no template, its scene cannot be
  /// built, and files referring to it count as broken too. Calling it again re-reads everything but
  /// keeps the asset objects already loaded.
  std::vector<ContentError> LoadAll();
  /// Reads and checks the whole content folder again, as LoadAll does, and takes it in when it has no
  /// problem at all: scenes and prefabs build from the new files from then on, and each data asset
  /// stays the object the game shares, refilled from its file when that changed (those paths go to
  /// `refreshed`), untouched otherwise. With any problem the library keeps what it had, every problem
  /// is returned and nothing changes. What was handed out before (templates, assets) stays usable.
  std::vector<ContentError> Reload(std::vector<std::string>& refreshed);

  /// The shared asset loaded from `path` ("data/levels.json"), or null when there is none of type T.
  template <class T>
  std::shared_ptr<T> GetAsset(std::string_view path) const {
    return std::dynamic_pointer_cast<T>(FindAsset(path));
  }
  std::shared_ptr<Asset> FindAsset(std::string_view path) const;
  /// The prefab at `path` ("prefabs/player.json") for Runtime::Instantiate, or null.
  std::shared_ptr<const engine::ObjectTemplate> GetTemplate(std::string_view path) const;

  /// Empty until LoadAll, and when build.json has errors.
  const std::vector<std::string>& BuildList() const override;
  /// The collision layers build.json declares (layer 0 "Default" alone until LoadAll, or when it
  /// declares none), for the physics world.
  const engine::LayerTable& Layers() const;
  /// The content folder.
  const std::filesystem::path& Root() const;
  /// The loaded files, for reading values at run time as content would (the script runner's "set").
  const ContentStore& Store() const { return *store_; }

  /// Builds a checked scene; call it through the runtime, which runs the hooks afterwards.
  std::string BuildScene(std::string_view name, engine::Runtime& runtime, engine::Scene& scene) override;
  /// The registry's component types: a runtime given this library and no table of its own uses them.
  const engine::TypeTable* Types() const override;

 private:
  std::shared_ptr<ContentStore> store_;
  /// The stores earlier reloads replaced: templates made from them still resolve through them.
  std::vector<std::shared_ptr<ContentStore>> replaced_;
};

/// Checks the content under `root` as LoadAll does and returns every problem.
std::vector<ContentError> CheckContent(const std::filesystem::path& root, const Registry& registry);

}  // namespace engine::content
