#pragma once
// ContentStore: what a ContentLibrary has loaded — every content file parsed and checked, the shared
// data assets and the prefab templates. Internal to the content module; templates keep a weak
// reference to it so that they can resolve nested prefabs and assets while the library lives.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content_file.h"
#include "engine/content/read_context.h"
#include "engine/core/layer_table.h"

namespace engine {
class Runtime;
class Scene;
}  // namespace engine

namespace engine::content {

class Asset;
class PrefabTemplate;
class Registry;
struct ComponentType;

class ContentStore : public std::enable_shared_from_this<ContentStore> {
 public:
  ContentStore(std::filesystem::path root, const Registry& registry);
  /// The content folder the files are read from.
  const std::filesystem::path& Root() const { return root_; }
  ContentStore(const ContentStore&) = delete;
  ContentStore& operator=(const ContentStore&) = delete;

  /// Reads, checks and loads everything; returns every problem. Asset objects loaded by an earlier
  /// call stay the same objects (with the values the game gave them).
  std::vector<ContentError> Load();
  /// Reads and checks everything as Load does, for a store to take `previous`'s place. With any problem
  /// nothing is loaded (and nothing of `previous` is touched). Otherwise each data asset of `previous`
  /// that is still there with the same type is taken over as the same object: as it is when its file
  /// reads the same, refilled from the file when it changed (`refreshed` gets those paths).
  std::vector<ContentError> LoadInPlaceOf(const ContentStore& previous, std::vector<std::string>& refreshed);

  const Registry& GetRegistry() const { return registry_; }
  const ContentFile* FindFile(std::string_view path) const;
  /// Every file read, by path.
  const std::map<std::string, ContentFile, std::less<>>& Files() const { return files_; }
  /// Adds a problem to the file at `path`, which must be one of Files().
  void ReportError(std::string_view path, const std::string& jsonPath, const std::string& message);
  /// Loaded, error-free content only; null otherwise.
  std::shared_ptr<Asset> FindAsset(std::string_view path) const;
  std::shared_ptr<const PrefabTemplate> FindTemplate(std::string_view path) const;
  /// Empty when build.json has errors.
  const std::vector<std::string>& BuildList() const { return buildList_; }
  /// The collision layers build.json declares (what of them could be read when it has errors).
  const engine::LayerTable& Layers() const { return layers_; }
  std::string BuildScene(std::string_view name, engine::Runtime& runtime, engine::Scene& scene) const;

  /// The component types the root of prefab `path` declares, including those of a prefab it is an
  /// instance of. Reads the raw file, so it is safe on malformed ones.
  std::vector<const ComponentType*> RootComponentTypes(std::string_view path, int depth = 0) const;

 private:
  ContentFile& AddFile(ContentKind kind, std::string path);
  void LoadBuildList();
  void LoadFolder(const std::string& folder, ContentKind kind);
  void Declare(ContentFile& file);
  /// Reports instance cycles, and scenes and prefabs that would build past kMaxInstanceDepth or kMaxBuiltObjects.
  void CheckInstances();
  void Check(ContentFile& file);
  void CheckScene(ContentFile& file, ReadContext& context);
  void CheckPrefab(ContentFile& file, ReadContext& context);
  void CheckAsset(ContentFile& file, ReadContext& context);
  void PassOnErrors();
  /// Every problem of the files read, in the order they are reported.
  std::vector<ContentError> Errors() const;
  /// Reads and checks every file (the first part of a load).
  void ReadAndCheck();
  /// Makes the templates and the asset objects; see LoadInPlaceOf for `previous` and `refreshed`.
  void Materialize(const ContentStore* previous = nullptr, std::vector<std::string>* refreshed = nullptr);

  std::filesystem::path root_;
  const Registry& registry_;
  std::map<std::string, ContentFile, std::less<>> files_;
  /// Paths in the order their errors are reported: build.json, scenes in build order, the rest by path.
  std::vector<std::string> order_;
  std::vector<std::string> buildList_;
  engine::LayerTable layers_;
  /// Every asset ever loaded, by path: the objects the game shares for the library's lifetime.
  std::map<std::string, std::shared_ptr<Asset>, std::less<>> assets_;
  std::map<std::string, std::shared_ptr<const PrefabTemplate>, std::less<>> templates_;
};

}  // namespace engine::content
