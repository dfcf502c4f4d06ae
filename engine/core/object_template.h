#pragma once
// A template of scene objects (a prefab) that the runtime can copy into a scene.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace engine {

class Runtime;
class Scene;
class SceneObject;

class ObjectTemplate {
 public:
  virtual ~ObjectTemplate() = default;
  /// Where the template came from, for messages.
  virtual const std::string& Name() const = 0;
  /// The template root's own pose.
  virtual glm::vec3 Position() const = 0;
  virtual glm::quat Rotation() const = 0;
  /// Creates the objects into `scene` (without running hooks: the runtime does that afterwards) and
  /// returns the root. Templates are validated when loaded, so this does not fail.
  virtual SceneObject& Build(Runtime& runtime, Scene& scene) const = 0;
};

}  // namespace engine
