#pragma once
// Scene: a set of scene objects loaded together. The runtime holds the loaded scene and a persistent
// scene for objects marked to survive scene loads.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"

namespace engine {

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  /// Position in the build list, or -1 for scenes outside it (the persistent scene).
  int BuildIndex() const { return buildIndex_; }

  /// Every object of the scene, in creation order.
  const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }
  std::vector<SceneObject*> RootObjects() const;

 private:
  friend class Runtime;

  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
};

}  // namespace engine
