/*
 * Binds string names to the C++ enum values and component members, so a member can be renamed in
 * C++ while its registered name stays the same. Default values stay in the component headers.
 */
#include "engine/render/render_types.h"

#include "engine/content/registry.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"

namespace engine::render {

void RegisterRenderTypes(engine::content::Registry& registry) {
  // A shape added to PrimitiveShape needs a row here to get a name in the registry.
  registry.AddEnum<PrimitiveShape>("PrimitiveShape", {{"Box", PrimitiveShape::Box},
                                                      {"Sphere", PrimitiveShape::Sphere},
                                                      {"Capsule", PrimitiveShape::Capsule},
                                                      {"Cylinder", PrimitiveShape::Cylinder},
                                                      {"Plane", PrimitiveShape::Plane}});
  // Registration is by explicit list: a new member stays unknown to the registry until it has its
  // own Field call.
  registry.AddComponent<MeshRenderer>("MeshRenderer")
      .Field("primitive", &MeshRenderer::primitive)
      .Field("size", &MeshRenderer::size)
      .Field("center", &MeshRenderer::center)
      .Field("color", &MeshRenderer::color)
      .Field("texture", &MeshRenderer::texture)
      .Field("textureTiling", &MeshRenderer::textureTiling)
      .Field("castShadows", &MeshRenderer::castShadows);
  // Color and intensity are registered apart; BuildSceneView multiplies them when it gathers the
  // lights.
  registry.AddComponent<DirectionalLight>("DirectionalLight")
      .Field("color", &DirectionalLight::color)
      .Field("intensity", &DirectionalLight::intensity)
      .Field("shadows", &DirectionalLight::shadows);
  registry.AddComponent<AmbientLight>("AmbientLight")
      .Field("color", &AmbientLight::color)
      .Field("intensity", &AmbientLight::intensity);
}

}  // namespace engine::render
