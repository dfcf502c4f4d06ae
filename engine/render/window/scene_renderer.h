#pragma once
// SceneRenderer: draws a SceneView with OpenGL 3.3: per-pixel lighting from the sun and the ambient
// light, a shadow map from the sun, textures from the content, the hit flash and particles. Needs a
// current context for its whole life.

#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

namespace engine::render {

struct MeshVertex;
struct SceneView;
class Effects;
class TextureCache;

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Builds the shaders, meshes and shadow map. Returns empty or what failed.
  std::string Init();
  /// Clears the screen and draws `view` into a `viewport` of drawable pixels.
  void Draw(const SceneView& view, const Effects& effects, TextureCache& textures, glm::ivec2 viewport);

 private:
  struct Mesh {
    unsigned vao = 0, vbo = 0;
    int count = 0;
  };
  Mesh Upload(const std::vector<MeshVertex>& vertices);
  const Mesh& Shape(int primitive, glm::vec3 size, glm::vec3& scale);

  unsigned lit_ = 0, depth_ = 0;
  unsigned shadowFbo_ = 0, shadowMap_ = 0;
  Mesh box_, plane_, sphere_, cylinder_;
  std::map<int, Mesh> capsules_;  // by straight length in hundredths of the diameter
};

}  // namespace engine::render
