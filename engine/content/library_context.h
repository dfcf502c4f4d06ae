#pragma once
// LibraryContext: what a library check sees and reports through. A library check is a rule over the
// content as a whole that no single file shows (every scene a catalogue names is in the build list,
// say); the game registers its own with Registry::AddLibraryCheck, so the loader knows no game rule.
// Checks see only files without errors, and their reports break the files they name, like any other.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/asset.h"

namespace engine::content {

class ContentStore;
struct ComponentType;

/// A component entry as authored, in the file that holds it.
struct ComponentEntry {
  const ComponentType* type = nullptr;  ///< its registered type
  std::string file;                     ///< relative to the content root: "scenes/Startup.json"
  std::string jsonPath;                 ///< the entry's JSON Pointer in that file
  const nlohmann::json* entry = nullptr;

  /// Whether the entry sets the field authored as `field` to something other than null.
  bool Sets(std::string_view field) const;
};

/// An object a scene builds, with every component it gets: for a prefab instance those of the
/// prefab's root first, then those of its own entry.
struct ObjectEntry {
  std::string name;
  std::string file;      ///< the file of the entry that makes the object
  std::string jsonPath;  ///< that entry's JSON Pointer
  std::vector<ComponentEntry> components;
};

/// A data asset without errors, read as checking reads it: its references to other assets and to
/// prefabs are null.
struct AssetEntry {
  std::string path;  ///< "data/levels.json"
  const Asset* asset = nullptr;
  /// The file as authored, for rules about what it names (the read asset's references are null).
  const nlohmann::json* json = nullptr;
};

class LibraryContext {
 public:
  explicit LibraryContext(ContentStore& store);
  LibraryContext(const LibraryContext&) = delete;
  LibraryContext& operator=(const LibraryContext&) = delete;

  /// The content folder, for rules about the files content names (sounds, pictures).
  const std::filesystem::path& ContentRoot() const;
  /// The build list; empty when build.json has errors.
  const std::vector<std::string>& BuildList() const;
  /// The file of scene `name`, relative to the content root: "scenes/<name>.json".
  static std::string SceneFile(std::string_view name);
  /// Every object scene `name` builds, prefab instances expanded, in build order (each object before
  /// its children); null when the scene is not in the build list or has errors.
  const std::vector<ObjectEntry>* SceneObjects(std::string_view name);
  /// The data assets without errors, by path.
  std::vector<AssetEntry> Assets() const;
  /// Those of them whose type is T or derives from it.
  template <class T>
  std::vector<std::pair<std::string, const T*>> AssetsOf() const {
    std::vector<std::pair<std::string, const T*>> found;
    for (const AssetEntry& entry : Assets())
      if (const auto* asset = dynamic_cast<const T*>(entry.asset)) found.emplace_back(entry.path, asset);
    return found;
  }

  /// Reports a problem in `file` (relative to the content root, as the entries above name files) at
  /// `jsonPath`; the file then counts as broken.
  void Error(std::string_view file, const std::string& jsonPath, const std::string& message);

 private:
  ContentStore& store_;
  std::map<std::string, std::vector<ObjectEntry>, std::less<>> scenes_;
};

/// A rule over the whole library; see LibraryContext.
using LibraryCheck = std::function<void(LibraryContext& library)>;

/// A component type's string field that names a file of the content folder: {"AudioSource", "clip"}.
struct ContentFileField {
  std::string componentType;
  std::string field;
};

/// A check that each of `fields`, on every component of its type that the build list's scenes build
/// (prefab instances included), names a file of the content folder when it is set: a sound a scene
/// plays that is not there is reported where it is authored.
LibraryCheck RequireContentFiles(std::vector<ContentFileField> fields);

}  // namespace engine::content
