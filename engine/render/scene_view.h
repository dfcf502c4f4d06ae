#pragma once
// SceneView: what the 3D view of one frame shows, gathered from the scenes without any drawing
// library: the camera and its matrices, every shown mesh with its world matrix, and the lights. The
// window's renderer draws it; tests read it.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/render/mesh_renderer.h"

namespace engine {
class Camera;
class Runtime;
class SceneObject;
}  // namespace engine

namespace engine::render {

struct MeshDraw {
  PrimitiveShape primitive = PrimitiveShape::Box;
  glm::vec3 size{1.0f};
  /// Local shape (unit primitive centred at the origin) to world: the object's pose, the mesh's centre.
  glm::mat4 model{1.0f};
  glm::vec4 color{1.0f};
  std::string texture;
  float textureTiling = 1.0f;
  bool castShadows = true;
  const SceneObject* object = nullptr;
};

struct SceneLights {
  /// The direction the sun shines along (unit length), its colour times intensity, and its shadows.
  glm::vec3 direction = glm::normalize(glm::vec3(-0.4f, -1.0f, 0.3f));
  glm::vec3 sun{0.0f};
  bool shadows = false;
  glm::vec3 ambient{0.3f};
};

struct SceneView {
  /// The drawing camera, or null: then there is no 3D view (a menu or a loading screen).
  const Camera* camera = nullptr;
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec3 eye{0.0f};
  std::vector<MeshDraw> meshes;
  SceneLights lights;
};

/// The camera the window draws with: the main camera (Camera::Main) when there is one, else the first
/// enabled camera on an active object (the fly-in camera while the main one is off), or null.
const Camera* ViewCamera(const Runtime& runtime);

/// The view for a screen of `aspect` (width / height, above 0). Cameras look along their object's +z.
SceneView BuildSceneView(const Runtime& runtime, float aspect);

}  // namespace engine::render
