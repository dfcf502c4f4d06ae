/*
 * Describes the collider components and the character controller to the content registry: their
 * fields, ranges for the numeric ones, and the live state they report. The four plain colliders go
 * through AddCollider, which registers what they share before each adds its own fields. The mesh
 * also gets a check that compares two of its fields.
 */
#include "engine/physics/physics_types.h"

#include <string>

#include "engine/content/field_writer.h"
#include "engine/content/read_context.h"
#include "engine/content/registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/sphere_collider.h"

namespace engine::physics {
namespace {

using engine::content::Between;
using engine::content::ReadContext;

// A level is at most a few hundred metres across: no collider sits or reaches further than this, and
// Bullet's broadphase and sweeps stay well inside float precision.
constexpr engine::content::NumberRange kOffset = Between(-1000, 1000);
// Limits the field before scale, so the physics world still tests the scaled volume against
// kMaxReach.
constexpr engine::content::NumberRange kExtent = Between(0, 1000);

template <class T>
engine::content::ComponentBuilder<T> AddCollider(engine::content::Registry& registry, std::string name) {
  return registry.AddComponent<T>(std::move(name))
      .Field("isTrigger", &Collider::isTrigger)
      .Field("walkable", &Collider::walkable)
      .LiveState([](const T& c, nlohmann::json& out) { out["inWorld"] = c.World() != nullptr; });
}

}  // namespace

void RegisterPhysicsTypes(engine::content::Registry& registry) {
  AddCollider<BoxCollider>(registry, "BoxCollider")
      .Field("center", &BoxCollider::center, kOffset)
      .Field("size", &BoxCollider::size, kExtent);
  AddCollider<SphereCollider>(registry, "SphereCollider")
      .Field("center", &SphereCollider::center, kOffset)
      .Field("radius", &SphereCollider::radius, kExtent);
  // Height may be 0 where radius may not: VolumeAt clamps the half height, so height 0 with radius
  // 0.5 is a sphere.
  AddCollider<CapsuleCollider>(registry, "CapsuleCollider")
      .Field("center", &CapsuleCollider::center, kOffset)
      .Field("radius", &CapsuleCollider::radius, Between(0.01, 50))
      .Field("height", &CapsuleCollider::height, Between(0, 100));
  // `triangles` has no fixed range, since its valid indices depend on the number of vertices; the
  // check covers that.
  AddCollider<MeshCollider>(registry, "MeshCollider")
      .Field("vertices", &MeshCollider::vertices, kOffset)
      .Field("triangles", &MeshCollider::triangles)
      .Check([](const MeshCollider& c, ReadContext& context) {
        std::size_t element = 0;
        const std::string problem = c.Problem(&element);
        if (problem.empty()) return;
        auto field = context.At("triangles");
        // An empty or uneven list leaves `element` at SIZE_MAX, which is never below the size, so
        // the error names no single entry. Each branch reports for itself because `index` is gone
        // after its block.
        if (element < c.triangles.size()) {
          auto index = context.At(element);
          context.Error(problem);
        } else {
          context.Error(problem);
        }
      });
  // Registered without AddCollider, so the inherited isTrigger and walkable are not among its
  // fields here, and inWorld is repeated below.
  registry.AddComponent<CharacterController>("CharacterController")
      .Field("center", &CharacterController::center, Between(-10, 10))
      .Field("radius", &CharacterController::radius, Between(0.01, 10))
      .Field("height", &CharacterController::height, Between(0, 20))
      .Field("stepOffset", &CharacterController::stepOffset, Between(0, 10))
      .Field("slopeLimit", &CharacterController::slopeLimit, Between(0, 90))
      .Field("skinWidth", &CharacterController::skinWidth, Between(0, 1))
      .LiveState([](const CharacterController& c, nlohmann::json& out) {
        out["inWorld"] = c.World() != nullptr;
        out["isGrounded"] = c.IsGrounded();
        // Sides is 1, Above 2 and Below 4, so 5 means side contact and ground in the same move.
        out["collisionFlags"] = static_cast<int>(c.Flags());
      });
}

}  // namespace engine::physics
