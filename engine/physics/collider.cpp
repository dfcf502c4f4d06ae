#include "engine/physics/collider.h"

#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"

namespace engine::physics {

namespace {

// Curved surfaces for navigation: coarse is enough, since the navigation mesh is coarser still.
constexpr int kSegments = 16;
constexpr int kRingsPerCap = 4;

// Every volume here is convex, so a triangle faces out when its normal points away from the middle.
void Emit(std::vector<glm::vec3>& out, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
          const glm::vec3& middle) {
  const glm::vec3 normal = glm::cross(b - a, c - a);
  if (glm::dot(normal, (a + b + c) / 3.0f - middle) < 0.0f) {
    out.insert(out.end(), {a, c, b});
  } else {
    out.insert(out.end(), {a, b, c});
  }
}

void AppendBox(const ColliderVolume& v, std::vector<glm::vec3>& out) {
  std::array<glm::vec3, 8> corner;
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    corner[static_cast<std::size_t>(i)] = v.center + v.rotation * (sign * v.halfExtents);
  }
  // Each face by the four corners on it, going round.
  constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  for (const auto& f : kFaces) {
    const auto at = [&](int k) { return corner[static_cast<std::size_t>(f[k])]; };
    Emit(out, at(0), at(1), at(2), v.center);
    Emit(out, at(0), at(2), at(3), v.center);
  }
}

// A sphere is a capsule whose end spheres meet.
void AppendCapsule(const ColliderVolume& v, std::vector<glm::vec3>& out) {
  if (v.radius <= 0.0f) return;
  const float h = v.kind == ColliderVolume::Kind::Capsule ? v.halfHeight : 0.0f;
  struct Ring {
    float y;
    float radius;
  };
  // Latitude rings from the top pole down; a capsule repeats the equator at both ends of its cylinder.
  std::vector<Ring> rings;
  for (int i = 1; i <= kRingsPerCap; ++i) {
    const float angle = glm::half_pi<float>() * (1.0f - static_cast<float>(i) / kRingsPerCap);
    rings.push_back({h + v.radius * std::sin(angle), v.radius * std::cos(angle)});
  }
  for (int i = h > 0.0f ? 0 : 1; i < kRingsPerCap; ++i) {
    const float angle = -glm::half_pi<float>() * static_cast<float>(i) / kRingsPerCap;
    rings.push_back({-h + v.radius * std::sin(angle), v.radius * std::cos(angle)});
  }
  const auto point = [&](const Ring& ring, int segment) {
    const float angle = glm::two_pi<float>() * static_cast<float>(segment) / kSegments;
    return v.center + v.rotation * glm::vec3(ring.radius * std::cos(angle), ring.y, ring.radius * std::sin(angle));
  };
  const glm::vec3 top = v.center + v.rotation * glm::vec3(0.0f, h + v.radius, 0.0f);
  const glm::vec3 bottom = v.center + v.rotation * glm::vec3(0.0f, -h - v.radius, 0.0f);
  for (int s = 0; s < kSegments; ++s) {
    Emit(out, top, point(rings.front(), s), point(rings.front(), s + 1), v.center);
    Emit(out, bottom, point(rings.back(), s), point(rings.back(), s + 1), v.center);
    for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
      Emit(out, point(rings[r], s), point(rings[r + 1], s), point(rings[r + 1], s + 1), v.center);
      Emit(out, point(rings[r], s), point(rings[r + 1], s + 1), point(rings[r], s + 1), v.center);
    }
  }
}

}  // namespace

Collider::~Collider() {
  // Hooks normally take it out; this covers a collider freed without them.
  if (link_.world) link_.world->Remove(*this);
}

void Collider::OnEnabled() {
  if (PhysicsWorld* world = GetRuntime().Module<PhysicsWorld>()) world->Add(*this);
}

void Collider::OnDisabled() {
  if (link_.world) link_.world->Remove(*this);
}

void Collider::AppendWorldTriangles(std::vector<glm::vec3>& out) const {
  if (Attached()) AppendVolumeTriangles(Volume(), out);
}

void Collider::AppendVolumeTriangles(const ColliderVolume& volume, std::vector<glm::vec3>& out) {
  switch (volume.kind) {
    case ColliderVolume::Kind::Box: AppendBox(volume, out); break;
    case ColliderVolume::Kind::Sphere:
    case ColliderVolume::Kind::Capsule: AppendCapsule(volume, out); break;
    case ColliderVolume::Kind::Mesh: break;  // a mesh has triangles of its own
  }
}

Collider::Pose Collider::WorldPose() const {
  math::ParentPoseCache parents;
  return WorldPose(parents);
}

Collider::Pose Collider::WorldPose(math::ParentPoseCache& parents) const {
  const SceneObject& object = Object();
  if (!object.Parent()) return {object.localPosition, object.localRotation, glm::abs(object.localScale.Value())};
  glm::vec3 scale(1.0f);
  for (const SceneObject* o = &object; o; o = o->Parent()) scale *= glm::abs(o->localScale.Value());
  return {parents.Position(object), parents.Rotation(object), scale};
}

}  // namespace engine::physics
