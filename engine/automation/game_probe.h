#pragma once
// GameProbe: reads the live game as JSON lines and sets reflected fields by name, for the script runner,
// tests and QA. Game-agnostic: it sees only scene objects, components and the content registry.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Runtime;
class SceneObject;
class Component;
}  // namespace engine

namespace engine::content {
class ContentLibrary;
class Registry;
}  // namespace engine::content

namespace engine::automation {

class GameProbe {
 public:
  /// `library` may be null: then no data asset or prefab can be named.
  GameProbe(Runtime& runtime, const content::Registry& registry, const content::ContentLibrary* library);

  /// The first object named `name`, searching the loaded scene then the persistent one: an active one
  /// if there is any, else an inactive one; null when there is none.
  SceneObject* FindObject(std::string_view name) const;

  /// The object's pose and flags: world position, rotation (Euler degrees), scale, activeSelf,
  /// activeInHierarchy, tag, layer.
  nlohmann::json Transform(const SceneObject& object) const;
  /// Every reflected field of `component` (plus its registered live state) and "enabled".
  nlohmann::json Fields(const Component& component) const;
  /// "[inspect] NAME Transform {...}" (unless `type` is given) and one "[inspect] NAME TYPE {...}" per
  /// component (only those of `type` when given).
  std::vector<std::string> ObjectLines(const SceneObject& object, std::string_view type = {}) const;
  /// The data asset's current values, or null when `path` names no loaded asset.
  nlohmann::json Asset(std::string_view path) const;
  /// One "[list] NAME TYPE1 TYPE2 ..." per active object of the loaded and persistent scenes (only
  /// those with a component of `type` when given).
  std::vector<std::string> ListLines(std::string_view type = {}) const;

  /// Sets reflected field `field` of the component of type `type` on `object` from `value`, read as
  /// content would read it ("#Name" names an object by name). Returns an error message, or empty when
  /// the value was applied; on error nothing changes.
  std::string SetField(SceneObject& object, std::string_view type, std::string_view field,
                       const nlohmann::json& value) const;

  /// Whether SetField can write `field` of `component` (an authored field of its registered type).
  bool Settable(const Component& component, std::string_view field) const;

  /// The registered type name of `component`.
  std::string TypeNameOf(const Component& component) const;

 private:
  Runtime& runtime_;
  const content::Registry& registry_;
  const content::ContentLibrary* library_;
};

}  // namespace engine::automation
