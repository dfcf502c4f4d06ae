#pragma once
// PrefabTemplate: a checked prefab file as an engine::ObjectTemplate. Each build makes fresh objects
// and components; "#id" references inside the prefab resolve to the objects of that build.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/object_template.h"

namespace engine::content {

class ContentStore;
class Registry;

class PrefabTemplate final : public engine::ObjectTemplate {
 public:
  /// `root` is the file's checked root entry. Nested prefabs and assets resolve through `store` while it
  /// lives; without it they build as plain objects and empty references.
  PrefabTemplate(std::string path, std::string display, nlohmann::json root, std::weak_ptr<const ContentStore> store,
                 const Registry& registry);

  /// The prefab's path relative to the content root ("prefabs/player.json").
  const std::string& Name() const override { return path_; }
  glm::vec3 Position() const override { return position_; }
  glm::quat Rotation() const override { return rotation_; }
  engine::SceneObject& Build(engine::Runtime& runtime, engine::Scene& scene) const override;

  /// As Build, as an instance inside another file's objects; `depth` counts the nesting.
  engine::SceneObject& BuildInstance(engine::Runtime& runtime, engine::Scene& scene, int depth) const;

 private:
  std::string path_;
  std::string display_;
  nlohmann::json root_;
  std::weak_ptr<const ContentStore> store_;
  const Registry& registry_;
  glm::vec3 position_{0.0f};
  glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine::content
