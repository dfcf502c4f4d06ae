#pragma once
// CharacterController: the body a character walks with. An upright capsule that Move() sweeps through
// the world at once: it stops at non-trigger colliders (and other characters) on layers that touch its
// own, slides along walls, climbs steps up to `stepOffset`, walks up slopes up to `slopeLimit` and
// never passes through a wall however far one move goes. It keeps `skinWidth` away from what it
// touches. Triggers notice it as a body, and queries find it as a collider.

#include <array>
#include <cstdint>
#include <glm/glm.hpp>

#include "engine/physics/collider.h"

namespace engine::physics {

struct RaycastHit;

/// Where the last Move touched something; combine with `&`.
enum class CollisionFlags : std::uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool operator&(CollisionFlags a, CollisionFlags b) {
  return (static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b)) != 0;
}

class CharacterController : public Collider {
 public:
  /// The capsule's middle in object space, before scale (rotating with the object; the capsule itself
  /// stays upright).
  glm::vec3 center{0.0f};
  /// Before scale; grows with the larger of the x and z scales. Above 0.
  float radius = 0.5f;
  /// End to end including the caps, before scale; grows with the y scale.
  float height = 2.0f;
  /// The tallest step (in world units) a move climbs while the character stands on ground.
  float stepOffset = 0.3f;
  /// The steepest slope, in degrees from level, that the character walks up or stands on (0..90).
  float slopeLimit = 45.0f;
  /// The gap, in world units, kept between the capsule and what it touches.
  float skinWidth = 0.08f;

  /// Moves the object by `motion` (world units) now, as far as the world lets it; returns where it
  /// touched something. Outside a world the object moves freely and touches nothing. In a world, a
  /// move longer than 20000 times the radius (8 km at 0.4 m), not finite, or of a body over 100 m or
  /// beyond kMaxReach is refused: the object stays, and the first of a run of refusals logs an error.
  CollisionFlags Move(const glm::vec3& motion);

  /// Touched ground below during the last Move.
  bool IsGrounded() const { return (flags_ & CollisionFlags::Below); }
  /// Where the last Move touched something.
  CollisionFlags Flags() const { return flags_; }
  /// The collider the last Move ran into first (null if it touched nothing). Of two met at exactly
  /// the same distance, the one that joined the world first. Not to be read once that collider is gone.
  Collider* TouchedFirst() const { return touched_; }

  /// What this character's latest sweeps met, body by body: the numbers Bullet's cast of the capsule
  /// against one convex body was given and what it reported. The same numbers give the same cast, so
  /// a character standing still, which sweeps the same ground from the same place every frame, is
  /// not cast again. Filled and read by PhysicsWorld's sweeps (physics_world_queries.cpp).
  struct SweepMemo {
    struct Entry {
      /// The cast's numbers: the capsule's and the body's shapes, where they are, how far the sweep had
      /// got. Compared bit for bit.
      std::array<float, 28> key{};
      std::int32_t shapeKind = -1;
      /// Bullet reported the hit below.
      bool reported = false;
      float fraction = 0.0f;
      glm::vec3 normal{0.0f};
      glm::vec3 point{0.0f};
    };
    std::array<Entry, 8> entries{};
    std::uint32_t next = 0;
  };

 protected:
  ColliderVolume VolumeAt(const Pose& pose) const override;

 private:
  class Mover;  // the sweeps of one move (character_controller.cpp)
  bool Sweep(const glm::vec3& from, float sweepRadius, float halfHeight, const glm::vec3& direction, float distance,
             RaycastHit& hit) const;

  friend class PhysicsWorld;
  CollisionFlags flags_ = CollisionFlags::None;
  Collider* touched_ = nullptr;
  /// The last Move was refused and that was logged.
  bool refusalTold_ = false;
  mutable SweepMemo sweepMemo_;
};

}  // namespace engine::physics
