/*
 * Draws a scene view and the particles over a sky-coloured clear, with directional light and an
 * optional shadow map. Init builds the programs, the fixed meshes and the depth target, and must
 * succeed before Draw. Draw gathers meshes and particles into one list, renders the shadow casters
 * from the sun into the depth texture, then shades the whole list with that texture bound. Capsule
 * meshes are made on first use and kept. The GL context must be current throughout, destruction
 * included.
 */
#include "engine/render/window/scene_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/render/effects.h"
#include "engine/render/scene_view.h"
#include "engine/render/window/gl_program.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/window/texture_cache.h"

namespace engine::render {
namespace {

// 1024 texels over the 56 m square: soft enough with the filtered taps, and cheap to fill on a
// software renderer (the depth pass's cost grows with the map's area).
constexpr int kShadowSize = 1024;
// Half the side of the square the shadow map covers, world units, and how far ahead of the camera it
// is centred: the arena around the player.
constexpr float kShadowHalfExtent = 28.0f;
constexpr float kShadowAhead = 10.0f;
// Used for the clear alone; the light from the sky comes from the view's ambient colour.
constexpr glm::vec3 kSky{0.47f, 0.62f, 0.8f};

// Normals go through the inverse transpose of the model matrix, which keeps them perpendicular to
// surfaces when the scale differs by axis, as it does for most sized primitives.
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLight;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = transpose(inverse(mat3(uModel))) * aNormal;
  vUv = aUv;
  vLight = uLightViewProjection * world;
  gl_Position = uViewProjection * world;
}
)";

// Lit gives the share of sunlight, 0 to 1, and counts points outside the map as fully lit. Its
// 0.0015 depth offset stops surfaces from shadowing themselves; over the light's 139-unit depth
// range it is about 0.21 units. The highlight is multiplied by the diffuse term, so it vanishes in
// shadow as well. Ambient runs from 1.0 times its colour on a face pointing up to 0.6 on one
// pointing down.
const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vLight;
uniform vec4 uColor;
uniform vec3 uSunDirection;
uniform vec3 uSun;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform float uFlash;
uniform float uTiling;
uniform int uTextured;
uniform int uShadows;
uniform int uUnlit;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
out vec4 outColor;
float Lit() {
  if (uShadows == 0) return 1.0;
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float lit = 0.0;
  vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
  // Four filtered taps half a texel apart: each is already a 2x2 comparison.
  for (int x = 0; x < 2; ++x)
    for (int y = 0; y < 2; ++y)
      lit += texture(uShadowMap, vec3(p.xy + (vec2(x, y) - 0.5) * texel, p.z - 0.0015));
  return lit / 4.0;
}
void main() {
  vec4 base = uColor;
  if (uTextured != 0) base *= texture(uTexture, vUv * uTiling);
  if (uUnlit != 0) {
    outColor = base;
    return;
  }
  vec3 n = normalize(vNormal);
  vec3 toSun = -normalize(uSunDirection);
  float diffuse = max(dot(n, toSun), 0.0) * Lit();
  vec3 toEye = normalize(uEye - vWorld);
  float specular = pow(max(dot(n, normalize(toSun + toEye)), 0.0), 32.0) * 0.15 * diffuse;
  // The ambient light comes more from the sky than from the ground.
  vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
  vec3 color = base.rgb * (ambient + uSun * diffuse) + uSun * specular;
  color = mix(color, vec3(1.0, 0.95, 0.95), uFlash * 0.7);
  outColor = vec4(color, base.a);
}
)";

// Reads only the position, so it can share the vertex arrays of the lit pass. Its transform must
// match vLight in the lit shader, or shadows would be looked up in the wrong place.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * uModel * vec4(aPosition, 1.0); }
)";

// No colour is written; the depth test stores depth without help from the shader.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// glUniform calls act on the program in use, so `program` must already be current. An unknown name
// yields location -1, which GL ignores without an error.
void SetMatrix(unsigned program, const char* name, const glm::mat4& m) {
  glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, glm::value_ptr(m));
}
void SetVec3(unsigned program, const char* name, glm::vec3 v) {
  glUniform3fv(glGetUniformLocation(program, name), 1, glm::value_ptr(v));
}
void SetInt(unsigned program, const char* name, int v) { glUniform1i(glGetUniformLocation(program, name), v); }
void SetFloat(unsigned program, const char* name, float v) { glUniform1f(glGetUniformLocation(program, name), v); }

}  // namespace

SceneRenderer::~SceneRenderer() {
  // GL ignores the name 0 when deleting, so these need no checks.
  for (Mesh* mesh : {&box_, &plane_, &sphere_, &cylinder_}) {
    glDeleteVertexArrays(1, &mesh->vao);
    glDeleteBuffers(1, &mesh->vbo);
  }
  for (auto& [key, mesh] : capsules_) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vbo);
  }
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowMap_) glDeleteTextures(1, &shadowMap_);
  if (lit_) glDeleteProgram(lit_);
  if (depth_) glDeleteProgram(depth_);
}

// Attribute locations 0, 1 and 2 must agree with the layout lines in the shaders. The vertex array
// remembers the buffer behind each attribute, so drawing later needs only the array and the count.
SceneRenderer::Mesh SceneRenderer::Upload(const std::vector<MeshVertex>& vertices) {
  Mesh mesh;
  mesh.count = static_cast<int>(vertices.size());
  glGenVertexArrays(1, &mesh.vao);
  glGenBuffers(1, &mesh.vbo);
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  glBindVertexArray(0);
  return mesh;
}

std::string SceneRenderer::Init() {
  std::string error;
  lit_ = BuildProgram(kLitVertex, kLitFragment, error);
  if (!lit_) return error;
  depth_ = BuildProgram(kDepthVertex, kDepthFragment, error);
  if (!depth_) return error;
  box_ = Upload(BoxVertices());
  plane_ = Upload(PlaneVertices());
  sphere_ = Upload(SphereVertices());
  cylinder_ = Upload(CylinderVertices());

  glGenTextures(1, &shadowMap_);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
               nullptr);
  // With the comparison mode below, linear filtering blends the results of four depth comparisons,
  // which softens the shadow's edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
  // The framebuffer has no colour attachment, so drawing to and reading from colour are both
  // turned off.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  // The status is read while the framebuffer is bound and returned only after framebuffer 0 is
  // back, so a failure does not leave it bound.
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) return "the shadow map's framebuffer is incomplete";
  return {};
}

// Picks the mesh for a primitive and sets `scale` to what must be applied to it. Values outside
// the listed shapes get the box.
const SceneRenderer::Mesh& SceneRenderer::Shape(int primitive, glm::vec3 size, glm::vec3& scale) {
  scale = size;
  switch (static_cast<PrimitiveShape>(primitive)) {
    case PrimitiveShape::Box: return box_;
    case PrimitiveShape::Plane: return plane_;
    case PrimitiveShape::Sphere: return sphere_;
    case PrimitiveShape::Cylinder: return cylinder_;
    case PrimitiveShape::Capsule: {
      // Round ends stay round: the capsule is built for its proportions and scaled by its diameter.
      const float diameter = std::max(size.x, 1e-3f);
      // The key is the straight part's length in hundredths of the diameter. Size (0.5, 1.5, 0.5)
      // gives 1.5 / 0.5 - 1 = 2, key 200, and a uniform scale of 0.5. A capsule no taller than its
      // diameter gets key 0, and near-equal proportions share one mesh.
      const int key =
          std::clamp(static_cast<int>(std::lround(std::max(size.y / diameter - 1.0f, 0.0f) * 100.0f)), 0, 10000);
      auto it = capsules_.find(key);
      if (it == capsules_.end())
        it = capsules_.emplace(key, Upload(CapsuleVertices(static_cast<float>(key) / 100.0f))).first;
      scale = glm::vec3(diameter, diameter, std::max(size.z, 1e-3f));
      return it->second;
    }
  }
  return box_;
}

void SceneRenderer::Draw(const SceneView& view, const Effects& effects, TextureCache& textures, glm::ivec2 viewport) {
  glViewport(0, 0, viewport.x, viewport.y);
  glClearColor(kSky.x, kSky.y, kSky.z, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Without a camera the frame is just the sky.
  if (!view.camera) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Primitives are closed and drawn from both sides: no culling, so winding never matters.
  glDisable(GL_CULL_FACE);

  // One entry per draw, shared by both passes. `mesh` points into the renderer's own meshes, so
  // adding a capsule must not move those already stored.
  struct Item {
    const Mesh* mesh;
    glm::mat4 model;
    glm::vec4 color;
    unsigned texture;
    float tiling;
    float flash;
    bool castShadows;
  };
  std::vector<Item> items;
  items.reserve(view.meshes.size() + effects.Particles().size());
  for (const MeshDraw& draw : view.meshes) {
    glm::vec3 scale;
    const Mesh& mesh = Shape(static_cast<int>(draw.primitive), draw.size, scale);
    // The scale is applied before the model matrix, along the object's own axes. The flash is
    // looked up by object, so a draw without one gets 0.
    items.push_back({&mesh, glm::scale(draw.model, scale), draw.color, textures.Get(draw.texture), draw.textureTiling,
                     draw.object ? effects.Flash(*draw.object) : 0.0f, draw.castShadows});
  }
  for (const Particle& particle : effects.Particles()) {
    // A particle shrinks linearly to half its size: 0.75 of it at half its lifetime, 0.5 at the
    // end.
    const float shrink = 1.0f - 0.5f * particle.age / particle.lifetime;
    items.push_back({&box_,
                     glm::scale(glm::translate(glm::mat4(1.0f), particle.position), glm::vec3(particle.size * shrink)),
                     particle.color, 0, 1.0f, 0.0f, false});
  }

  // The sun's view: an orthographic box around the part of the arena in front of the camera.
  glm::vec3 ahead = view.eye + glm::vec3(glm::inverse(view.view) * glm::vec4(0, 0, 1, 0)) * kShadowAhead;
  ahead.y = 0.0f;
  const glm::vec3 sunDirection = view.lights.direction;
  // lookAt breaks down when the up vector is parallel to the view direction, so a nearly vertical
  // sun uses z as up.
  const glm::vec3 up = std::abs(sunDirection.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // The light stands 60 units back from the centre when the direction has unit length, within the
  // 1 to 140 depth range below.
  const glm::mat4 lightView = glm::lookAt(ahead - sunDirection * 60.0f, ahead, up);
  const glm::mat4 lightProjection =
      glm::ortho(-kShadowHalfExtent, kShadowHalfExtent, -kShadowHalfExtent, kShadowHalfExtent, 1.0f, 140.0f);
  const glm::mat4 lightViewProjection = lightProjection * lightView;

  if (view.lights.shadows) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(depth_);
    SetMatrix(depth_, "uLightViewProjection", lightViewProjection);
    for (const Item& item : items) {
      // Objects less than half opaque cast no shadow; particles are entered as non-casters.
      if (!item.castShadows || item.color.w < 0.5f) continue;
      SetMatrix(depth_, "uModel", item.model);
      glBindVertexArray(item.mesh->vao);
      glDrawArrays(GL_TRIANGLES, 0, item.mesh->count);
    }
    // Goes back to framebuffer 0, whatever was bound on entry, and to the full viewport in place
    // of the map's square one.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, viewport.x, viewport.y);
  }

  glUseProgram(lit_);
  SetMatrix(lit_, "uViewProjection", view.projection * view.view);
  SetMatrix(lit_, "uLightViewProjection", lightViewProjection);
  SetVec3(lit_, "uSunDirection", sunDirection);
  SetVec3(lit_, "uSun", view.lights.sun);
  SetVec3(lit_, "uAmbient", view.lights.ambient);
  SetVec3(lit_, "uEye", view.eye);
  // When shadows are off the depth pass was skipped and the map may be stale, so the shader is
  // told not to read it.
  SetInt(lit_, "uShadows", view.lights.shadows ? 1 : 0);
  SetInt(lit_, "uTexture", 0);
  // The two samplers have different types, and GL refuses to draw when such samplers share a
  // texture unit.
  SetInt(lit_, "uShadowMap", 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  // Unit 0 is made active again because the loop below binds each item's texture to the active
  // unit.
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Items hold one entry per mesh and then the particles, so the index alone separates them: with
  // 3 meshes, items 0 to 2 are lit and those from 3 on are unlit. Adding other items in between
  // would break this.
  const std::size_t particlesFrom = view.meshes.size();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    SetMatrix(lit_, "uModel", item.model);
    glUniform4fv(glGetUniformLocation(lit_, "uColor"), 1, glm::value_ptr(item.color));
    SetFloat(lit_, "uFlash", item.flash);
    SetFloat(lit_, "uTiling", item.tiling);
    // Texture 0 means plain colour; the shader then leaves the texture unread.
    SetInt(lit_, "uTextured", item.texture ? 1 : 0);
    SetInt(lit_, "uUnlit", i >= particlesFrom ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, item.texture);
    glBindVertexArray(item.mesh->vao);
    glDrawArrays(GL_TRIANGLES, 0, item.mesh->count);
  }
  glBindVertexArray(0);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace engine::render
