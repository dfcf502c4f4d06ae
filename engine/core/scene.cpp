/*
 * Finds a scene's hierarchy roots by scanning its flat object list.
 */
#include "engine/core/scene.h"

namespace engine {

std::vector<SceneObject*> Scene::RootObjects() const {
  // A separate list, since objects_ may change while callers walk the roots.
  std::vector<SceneObject*> roots;
  for (const auto& object : objects_)
    if (!object->Parent()) roots.push_back(object.get());
  return roots;
}

}  // namespace engine
