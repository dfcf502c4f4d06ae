#pragma once
// Where scenes come from: the build list and a builder per scene name (content files, or tests).

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Runtime;
class Scene;
class TypeTable;

class SceneProvider {
 public:
  virtual ~SceneProvider() = default;
  /// Scene names in build order; index 0 is the start-up scene.
  virtual const std::vector<std::string>& BuildList() const = 0;
  /// Creates the named scene's objects into `scene` without running hooks. Returns an empty string,
  /// or what went wrong; on failure nothing was added.
  virtual std::string BuildScene(std::string_view name, Runtime& runtime, Scene& scene) = 0;
  /// The component types the scenes are built with, for a runtime given none of its own; null when the
  /// provider has no table.
  virtual const TypeTable* Types() const { return nullptr; }
};

}  // namespace engine
