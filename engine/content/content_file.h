#pragma once
// ContentFile: one content file as a ContentStore loaded and checked it. Internal to the content module.

#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/content_error.h"
#include "engine/content/read_context.h"

namespace engine::content {

class Asset;
struct AssetType;

/// What a file holds, by where it lives.
enum class ContentKind { BuildList, Scene, Prefab, Asset };

/// One content file as loaded and checked.
struct ContentFile {
  ContentKind kind = ContentKind::Asset;
  /// Relative to the content root, '/'-separated: "prefabs/player.json".
  std::string path;
  /// As errors name it: the root as the caller spelled it, then `path`.
  std::string display;
  nlohmann::json json;
  /// The text was read and is a JSON object.
  bool parsed = false;
  std::vector<ContentError> errors;
  /// Other files it refers to (assets and prefabs), for passing their errors on.
  std::vector<FileDependency> dependencies;
  /// Scenes and prefabs: the ids of their objects, and the prefabs their entries instantiate.
  ObjectDeclarations declarations;
  std::vector<FileDependency> instances;
  /// Scenes and prefabs: how many object entries the file holds, instance entries included.
  std::size_t objectEntries = 0;
  /// Data assets: the registered type the file names, if it names one, and the value as checking read
  /// it (references to other files null), for library checks.
  const AssetType* assetType = nullptr;
  std::shared_ptr<Asset> checked;

  bool Valid() const { return parsed && errors.empty(); }
};

}  // namespace engine::content
