#pragma once
// MeshCollider: a fixed triangle mesh in its object's space (level geometry: floors, ramps, walls). The
// mesh is read when the collider is enabled; edit it while disabled. Queries see each triangle from its
// front only (counter-clockwise side); a mesh blocks characters from both sides. Two meshes never touch
// each other, and a mesh trigger notices only box, sphere and capsule bodies.

#include <cstddef>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/physics/collider.h"

namespace engine::physics {

class MeshCollider : public Collider {
 public:
  /// Object space, before scale.
  std::vector<glm::vec3> vertices;
  /// Three indices into `vertices` per triangle, counter-clockwise seen from the front.
  std::vector<int> triangles;

  /// Empty when the mesh can be used; otherwise what is wrong with it. With `element`, also which
  /// entry of `triangles` is wrong (SIZE_MAX when the list as a whole is).
  std::string Problem(std::size_t* element = nullptr) const;

  void AppendWorldTriangles(std::vector<glm::vec3>& out) const override;

 protected:
  ColliderVolume VolumeAt(const Pose& pose) const override;
};

}  // namespace engine::physics
