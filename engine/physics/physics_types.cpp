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

using engine::content::ReadContext;

void NotNegative(ReadContext& context, const char* field, float value) {
  if (value >= 0.0f) return;
  auto scope = context.At(field);
  context.Error("must not be negative");
}

void NotNegative(ReadContext& context, const char* field, const glm::vec3& value) {
  if (value.x >= 0.0f && value.y >= 0.0f && value.z >= 0.0f) return;
  auto scope = context.At(field);
  context.Error("no edge may be negative");
}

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
      .Field("center", &BoxCollider::center)
      .Field("size", &BoxCollider::size)
      .Check([](const BoxCollider& c, ReadContext& context) { NotNegative(context, "size", c.size); });
  AddCollider<SphereCollider>(registry, "SphereCollider")
      .Field("center", &SphereCollider::center)
      .Field("radius", &SphereCollider::radius)
      .Check([](const SphereCollider& c, ReadContext& context) { NotNegative(context, "radius", c.radius); });
  AddCollider<CapsuleCollider>(registry, "CapsuleCollider")
      .Field("center", &CapsuleCollider::center)
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Check([](const CapsuleCollider& c, ReadContext& context) {
        NotNegative(context, "radius", c.radius);
        NotNegative(context, "height", c.height);
      });
  AddCollider<MeshCollider>(registry, "MeshCollider")
      .Field("vertices", &MeshCollider::vertices)
      .Field("triangles", &MeshCollider::triangles)
      .Check([](const MeshCollider& c, ReadContext& context) {
        std::size_t element = 0;
        const std::string problem = c.Problem(&element);
        if (problem.empty()) return;
        auto field = context.At("triangles");
        if (element < c.triangles.size()) {
          auto index = context.At(element);
          context.Error(problem);
        } else {
          context.Error(problem);
        }
      });
  registry.AddComponent<CharacterController>("CharacterController")
      .Field("center", &CharacterController::center)
      .Field("radius", &CharacterController::radius)
      .Field("height", &CharacterController::height)
      .Field("stepOffset", &CharacterController::stepOffset)
      .Field("slopeLimit", &CharacterController::slopeLimit)
      .Field("skinWidth", &CharacterController::skinWidth)
      .Check([](const CharacterController& c, ReadContext& context) {
        if (!(c.radius > 0.0f)) {
          auto scope = context.At("radius");
          context.Error("must be above 0");
        }
        NotNegative(context, "height", c.height);
        NotNegative(context, "stepOffset", c.stepOffset);
        NotNegative(context, "skinWidth", c.skinWidth);
        if (!(c.slopeLimit >= 0.0f && c.slopeLimit <= 90.0f)) {
          auto scope = context.At("slopeLimit");
          context.Error("must be 0 to 90 degrees");
        }
      })
      .LiveState([](const CharacterController& c, nlohmann::json& out) {
        out["inWorld"] = c.World() != nullptr;
        out["isGrounded"] = c.IsGrounded();
        out["collisionFlags"] = static_cast<int>(c.Flags());
      });
}

}  // namespace engine::physics
