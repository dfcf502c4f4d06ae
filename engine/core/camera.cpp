/*
 * Finds the main camera by a fresh search on each call, so tag, activity and enabled changes take
 * effect at the next call.
 */
#include "engine/core/camera.h"

#include "engine/core/runtime.h"

namespace engine {

Camera* Camera::Main(const Runtime& runtime) {
  for (Scene* scene : {&runtime.ActiveScene(), &runtime.PersistentScene()})
    for (const auto& object : scene->Objects())
      if (object->CompareTag("MainCamera") && object->ActiveInHierarchy())
        for (Camera* camera : object->GetComponents<Camera>())
          if (camera->Enabled()) return camera;
  return nullptr;
}

}  // namespace engine
