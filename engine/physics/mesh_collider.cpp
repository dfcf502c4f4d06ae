/*
 * Checks a mesh's triangle list and places the mesh in world space. Problem() is the gate:
 * AppendWorldTriangles adds nothing unless it returns an empty string, and the physics world asks
 * it before building a shape.
 */
#include "engine/physics/mesh_collider.h"

#include <limits>

namespace engine::physics {

std::string MeshCollider::Problem(std::size_t* element) const {
  if (element) *element = std::numeric_limits<std::size_t>::max();
  if (triangles.empty()) return "the mesh has no triangles";
  if (triangles.size() % 3 != 0)
    return std::to_string(triangles.size()) + " triangle indices: a triangle list needs three per triangle";
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    const int index = triangles[i];
    if (index >= 0 && static_cast<std::size_t>(index) < vertices.size()) continue;
    if (element) *element = i;
    // Triangles count from 0: a bad entry 7 belongs to triangle 7 / 3 = 2.
    const std::string named = "triangle " + std::to_string(i / 3) + " names vertex " + std::to_string(index);
    // Handled apart because size() - 1 below would wrap round on an empty list.
    if (vertices.empty()) return named + ", but the mesh has no vertices";
    return named + ", but the vertices are numbered 0 to " + std::to_string(vertices.size() - 1);
  }
  return {};
}

ColliderVolume MeshCollider::VolumeAt(const Pose& pose) const {
  ColliderVolume v;
  v.kind = ColliderVolume::Kind::Mesh;
  v.center = pose.position;
  v.rotation = pose.rotation;
  v.scale = pose.scale;
  return v;
}

void MeshCollider::AppendWorldTriangles(std::vector<glm::vec3>& out) const {
  // Volume() needs an attached collider, and an unchecked index could read past `vertices`.
  if (!Attached() || !Problem().empty()) return;
  const ColliderVolume v = Volume();
  out.reserve(out.size() + triangles.size());
  for (int index : triangles)
    out.push_back(v.center + v.rotation * (v.scale * vertices[static_cast<std::size_t>(index)]));
}

}  // namespace engine::physics
