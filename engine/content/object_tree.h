#pragma once
// ObjectTree: the object entries of a scene or prefab file — declaring their ids, checking them, and
// building scene objects from them. Internal to the content module.

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/content/read_context.h"

namespace engine {
class Component;
class Runtime;
class Scene;
class SceneObject;
}  // namespace engine

namespace engine::content {

class ContentStore;
struct ComponentType;

class ObjectTree {
 public:
  /// Reports through `context`; while building, "#id" resolves to the objects this tree built.
  explicit ObjectTree(ReadContext& context);
  ObjectTree(const ObjectTree&) = delete;
  ObjectTree& operator=(const ObjectTree&) = delete;

  // --- Checking (at the entry's path in the context) ---
  /// Collects the ids of `entry` and its children with the component types each declares, and the
  /// prefabs they instantiate; counts the entries in `entryCount`; reports malformed and repeated ids.
  void Declare(const nlohmann::json& entry, const ContentStore& store, ObjectDeclarations& declarations,
               std::vector<FileDependency>& instances, std::size_t& entryCount);
  /// Reports every problem of `entry` and its children except those Declare reports.
  void Check(const nlohmann::json& entry);

  // --- Building (from checked entries) ---
  /// Creates the objects of `entry` under `parent` (or as a root) with their components, unfilled.
  /// `depth` counts nested prefab instances.
  engine::SceneObject& Build(const nlohmann::json& entry, engine::Runtime& runtime, engine::Scene& scene,
                             engine::SceneObject* parent, int depth);
  /// Fills the components' fields, now that every object the references name exists.
  void Finish();

 private:
  void CheckComponent(const nlohmann::json& entry);

  struct Unfilled {
    engine::Component* component;
    const ComponentType* type;
    const nlohmann::json* entry;
  };

  ReadContext& context_;
  BuiltObjects objects_;
  std::vector<Unfilled> unfilled_;
};

}  // namespace engine::content
