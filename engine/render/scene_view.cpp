/*
 * Turns the live scenes into a flat snapshot for one frame: it picks a camera, derives the
 * matrices from it, then walks the shown objects once to collect meshes and lights. The active
 * scene is walked before the persistent one, and that order settles which fallback camera, sun and
 * ambient light win. The snapshot copies mesh values but borrows its camera and object pointers,
 * so it must not outlive the scenes' objects.
 */
#include "engine/render/scene_view.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/camera.h"
#include "engine/core/runtime.h"
#include "engine/render/light.h"

namespace engine::render {
namespace {

template <class Fn>
void ForEachShown(const Runtime& runtime, Fn&& fn) {
  for (const Scene* scene : {&runtime.ActiveScene(), &runtime.PersistentScene()})
    for (const auto& object : scene->Objects())
      if (object->ActiveInHierarchy()) fn(*object);
}

}  // namespace

const Camera* ViewCamera(const Runtime& runtime) {
  if (const Camera* main = Camera::Main(runtime)) return main;
  const Camera* found = nullptr;
  ForEachShown(runtime, [&](const SceneObject& object) {
    // The walk cannot be stopped from inside the callback, so this guard keeps a later object from
    // replacing the first match.
    if (found) return;
    for (const Camera* camera : object.GetComponents<Camera>())
      if (camera->Enabled()) {
        found = camera;
        return;
      }
  });
  return found;
}

SceneView BuildSceneView(const Runtime& runtime, float aspect) {
  SceneView view;
  view.camera = ViewCamera(runtime);
  // Without a camera the meshes stay empty and the lights keep the defaults of SceneLights.
  if (!view.camera) return view;
  const SceneObject& eye = view.camera->Object();
  view.eye = eye.Position();
  // The scene is left-handed (a camera looks along +z with +x on its right), so the view and projection
  // are too; a right-handed pair would mirror the picture.
  view.view = glm::lookAtLH(view.eye, view.eye + eye.Forward(), eye.Up());
  // Perspective depth breaks down at a near plane of 0, and far must stay beyond near: near 0 and
  // far 0 become 0.001 and 0.002.
  const float nearPlane = std::max(view.camera->nearClipPlane, 1e-3f);
  const float farPlane = std::max(view.camera->farClipPlane, nearPlane * 2.0f);
  view.projection =
      glm::perspectiveLH(glm::radians(view.camera->fieldOfView), aspect > 0.0f ? aspect : 1.0f, nearPlane, farPlane);

  bool sunFound = false;
  bool ambientFound = false;
  ForEachShown(runtime, [&](const SceneObject& object) {
    for (const MeshRenderer* mesh : object.GetComponents<MeshRenderer>()) {
      if (!mesh->Enabled()) continue;
      MeshDraw draw;
      draw.primitive = mesh->primitive;
      draw.size = mesh->size;
      // The offset is applied before the object's pose, so it turns and scales with the object.
      // Size is not part of this matrix; it travels separately in the draw.
      draw.model = glm::translate(object.LocalToWorld(), mesh->center);
      draw.color = mesh->color;
      draw.texture = mesh->texture;
      draw.textureTiling = mesh->textureTiling;
      draw.castShadows = mesh->castShadows;
      draw.object = &object;
      view.meshes.push_back(std::move(draw));
    }
    if (const DirectionalLight* sun = object.GetComponent<DirectionalLight>(); sun && sun->Enabled() && !sunFound) {
      // Set only for an enabled light, so a disabled sun leaves room for a later one. An enabled
      // sun of intensity 0 still takes the slot, without light or shadows.
      sunFound = true;
      view.lights.direction = glm::normalize(object.Forward());
      view.lights.sun = sun->color * sun->intensity;
      view.lights.shadows = sun->shadows && sun->intensity > 0.0f;
    }
    if (const AmbientLight* ambient = object.GetComponent<AmbientLight>();
        ambient && ambient->Enabled() && !ambientFound) {
      ambientFound = true;
      view.lights.ambient = ambient->color * ambient->intensity;
    }
  });
  return view;
}

}  // namespace engine::render
