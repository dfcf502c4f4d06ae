/*
 * Splits the camera's authored local offset into a unit direction and a length at creation. Each
 * tick then casts a line from the parent's position to the camera's farthest point and eases the
 * local position toward the resulting distance.
 */
#include "game/player/camera_collision.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/physics/physics_world.h"

namespace game {
namespace {

// A hit pulls the camera to this share of the hit distance (then clamped): far closer than the wall.
constexpr float kHitDistanceFactor = 0.09f;

}  // namespace

void CameraCollision::OnCreated() {
  const glm::vec3 local = Object().localPosition;
  const float length = glm::length(local);
  // A camera exactly on its pivot has no direction, and zero avoids dividing by zero.
  dollyDir = length > 0.00001f ? local / length : glm::vec3(0.0f);
  distance = length;
}

void CameraCollision::OnTick() {
  engine::SceneObject& self = Object();
  engine::SceneObject* pivot = self.Parent();
  if (!pivot) throw engine::MissingReferenceError("CameraCollision's camera has no rig above it");
  const glm::vec3 desired = glm::vec3(pivot->LocalToWorld() * glm::vec4(dollyDir * maxDistance, 1.0f));
  auto* world = GetRuntime().Module<engine::physics::PhysicsWorld>();
  if (!world) throw engine::MissingReferenceError("the runtime has no physics world");
  engine::physics::RaycastHit hit;
  if (world->Linecast(pivot->Position(), desired, world->DefaultQueryLayers(), hit)) {
    // With the default limits a hit at 3 units gives 0.27, raised to 1; std::clamp needs
    // minDistance <= maxDistance.
    distance = std::clamp(hit.distance * kHitDistanceFactor, minDistance, maxDistance);
  } else {
    distance = maxDistance;
  }
  // Capped at 1 so a long frame lands on the target instead of overshooting: 0.2 s at smooth 10
  // gives 2.
  const float t = std::clamp(GetTime().deltaTime * smooth, 0.0f, 1.0f);
  self.localPosition += (dollyDir * distance - self.localPosition) * t;
}

}  // namespace game
