#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"

namespace engine::physics {

namespace {

// Motions shorter than this are rounding, not movement.
constexpr float kMinMove = 1e-5f;
// Slides per pass: a wall, the second wall of a corner, and two more for awkward geometry.
constexpr int kMaxSlides = 4;
// Kept back from a surface a sweep stopped at, so that the next sweep starts clear of it.
constexpr float kContactOffset = 1e-3f;
// The probe that tells a ledge (level ground behind a rounded contact) from a slope: how far into the
// obstacle and how far above the contact it starts, and its radius.
constexpr float kLedgeInset = 0.02f;
constexpr float kLedgeProbe = 0.05f;
constexpr float kProbeRadius = 1e-3f;
// The shortest sub-step, for a capsule of (almost) no radius.
constexpr float kShortestStep = 0.01f;
// A character at rest stands a sliver above the ground (what sweeps stop short by); ground this close
// below at the end of a move counts as touched.
constexpr float kGroundProbe = 0.01f;

const glm::vec3 kUp(0.0f, 1.0f, 0.0f);
// A move sweeps in sub-steps of the radius: a move needing more than this many is refused, since its
// sweeps alone would take the frame far past any budget (and a move of 1e30 m would never end). At a
// radius of 0.4 m that is 8 km in one move; a character is far smaller than kLargestBody.
constexpr float kMostSubSteps = 20000.0f;
constexpr float kLargestBody = 100.0f;

glm::vec3 Horizontal(const glm::vec3& v) { return {v.x, 0.0f, v.z}; }

}  // namespace

/// One Move: an up pass (the requested rise, plus the lift that carries the character over a step),
/// a side pass, and a down pass (the requested fall, plus the lift again), each a sweep that slides
/// along what it meets. The capsule swept is the body grown by the skin width.
class CharacterController::Mover {
 public:
  struct Outcome {
    glm::vec3 position;
    CollisionFlags flags = CollisionFlags::None;
    /// The down pass ended on ground to stand on.
    bool landed = false;
    /// The collider the move's first sweep to meet anything stopped at.
    Collider* touched = nullptr;
  };

  Mover(const CharacterController& self, const ColliderVolume& body)
      : self_(self),
        radius_(body.radius + std::max(0.0f, self.skinWidth)),
        halfHeight_(body.halfHeight),
        step_(std::max(body.radius, kShortestStep)),
        minGroundY_(std::cos(glm::radians(std::clamp(self.slopeLimit, 0.0f, 90.0f)))),
        stepOffset_(std::max(0.0f, self.stepOffset)),
        bottom_(body.center.y - body.halfHeight - radius_) {}

  /// The whole move of the capsule's middle from `start`, raised by `lift` for the side pass.
  Outcome Run(const glm::vec3& start, const glm::vec3& motion, float lift) const {
    Outcome out{start};
    glm::vec3& position = out.position;
    const float rise = std::max(0.0f, motion.y);
    if (rise + lift > kMinMove) {
      const SlideResult up = Slide(position, kUp * (rise + lift), Pass::Up);
      out.touched = up.first;
      if (up.hit && rise > 0.0f) out.flags = out.flags | CollisionFlags::Above;
    }
    // A ceiling cuts the lift before the requested rise.
    const float lifted = std::clamp(position.y - start.y - rise, 0.0f, lift);
    const glm::vec3 side = Horizontal(motion);
    if (glm::length(side) > kMinMove) {
      const SlideResult across = Slide(position, side, Pass::Side);
      if (!out.touched) out.touched = across.first;
      if (across.hit) out.flags = out.flags | CollisionFlags::Sides;
    }
    const float fall = lifted + std::max(0.0f, -motion.y);
    SlideResult down;
    if (fall > kMinMove) down = Slide(position, -kUp * fall, Pass::Down);
    if (!down.hit && SweepInSteps(position, -kUp, kGroundProbe, down.last)) {
      down.hit = true;
      down.landed = StandsOn(down.last);
      down.first = down.last.collider;
    }
    if (!out.touched) out.touched = down.first;
    if (down.hit && down.last.normal.y > 0.0f) out.flags = out.flags | CollisionFlags::Below;
    out.landed = down.landed;
    return out;
  }

 private:
  enum class Pass { Up, Side, Down };
  struct SlideResult {
    bool hit = false;
    bool landed = false;
    RaycastHit last;
    /// The collider the pass's first sweep to meet anything stopped at.
    Collider* first = nullptr;
  };

  bool Walkable(const glm::vec3& normal) const { return normal.y >= minGroundY_ - 1e-4f; }
  /// The contact is no higher above the capsule's bottom (before the move) than a step it may climb.
  bool WithinStep(const RaycastHit& contact) const { return contact.point.y - bottom_ <= stepOffset_ + kContactOffset; }
  /// Ground the character can stand on: level enough (or the edge of a ledge), and within a step.
  bool StandsOn(const RaycastHit& contact) const {
    return WithinStep(contact) && (Walkable(contact.normal) || OnLedge(contact));
  }

  /// Moves `position` by `motion`, sliding along what it meets, as the pass wants.
  SlideResult Slide(glm::vec3& position, const glm::vec3& motion, Pass pass) const {
    SlideResult result;
    glm::vec3 remaining = motion;
    for (int i = 0; i < kMaxSlides; ++i) {
      const float length = glm::length(remaining);
      if (length < kMinMove) break;
      const glm::vec3 direction = remaining / length;
      RaycastHit hit;
      if (!SweepInSteps(position, direction, length, hit)) {
        position += remaining;
        break;
      }
      const float advance = std::max(0.0f, hit.distance - kContactOffset);
      position += direction * advance;
      if (!result.hit) result.first = hit.collider;
      result.hit = true;
      result.last = hit;
      if (pass == Pass::Up) break;  // a ceiling ends the rise
      glm::vec3 plane = hit.normal;
      if (pass == Pass::Down) {
        if (StandsOn(hit)) {
          result.landed = true;
          break;
        }
      } else if (!Walkable(hit.normal) || !WithinStep(hit)) {
        // A wall, a slope too steep or a step too tall: slide along it, never up it.
        const glm::vec3 across = Horizontal(hit.normal);
        if (glm::length(across) > 1e-4f) plane = glm::normalize(across);
      }
      const glm::vec3 rest = direction * (length - advance);
      remaining = rest - plane * glm::dot(rest, plane);
      // In a corner, what is left would run back the way the move came.
      if (glm::dot(remaining, motion) <= 0.0f) break;
    }
    return result;
  }

  /// A sweep in sub-steps no longer than the radius: Bullet's cast advances conservatively, and a
  /// short one never steps over a thin wall.
  bool SweepInSteps(const glm::vec3& from, const glm::vec3& direction, float length, RaycastHit& hit) const {
    for (float done = 0.0f; done < length; done += step_) {
      const float distance = std::min(step_, length - done);
      if (self_.Sweep(from + direction * done, radius_, halfHeight_, direction, distance, hit)) {
        hit.distance += done;
        return true;
      }
    }
    return false;
  }

  /// A contact on the rounded bottom that stands on level ground a little further in: the edge of a
  /// step or a ledge, rather than a slope.
  bool OnLedge(const RaycastHit& contact) const {
    const glm::vec3 across = Horizontal(contact.normal);
    const float length = glm::length(across);
    if (length < 1e-4f) return false;
    const glm::vec3 probe = contact.point - across / length * kLedgeInset + kUp * kLedgeProbe;
    RaycastHit ground;
    return self_.Sweep(probe, kProbeRadius, 0.0f, -kUp, 2.0f * kLedgeProbe, ground) && Walkable(ground.normal);
  }

  const CharacterController& self_;
  float radius_;
  float halfHeight_;
  float step_;
  float minGroundY_;
  float stepOffset_;
  /// The grown capsule's lowest point before the move.
  float bottom_;
};

CollisionFlags CharacterController::Move(const glm::vec3& motion) {
  SceneObject& object = Object();
  PhysicsWorld* world = World();
  if (!world) {
    object.SetPosition(object.Position() + motion);
    flags_ = CollisionFlags::None;
    touched_ = nullptr;
    return flags_;
  }
  world->SyncMoved();
  const ColliderVolume body = Volume();
  const float length = glm::length(motion);
  const float longest = kMostSubSteps * std::max(body.radius, kShortestStep);
  if (!(length <= longest) || !(body.radius + body.halfHeight <= kLargestBody) ||
      !(glm::length(body.center) <= kMaxReach)) {
    if (!refusalTold_)
      GetLog().Error(
          fmt::format("CharacterController on '{}' refused a move of {} m: a move is at most {} m for its "
                      "radius, of a body at most {} m tall within {} m of the origin",
                      object.name, length, longest, kLargestBody, kMaxReach));
    refusalTold_ = true;
    flags_ = CollisionFlags::None;
    touched_ = nullptr;
    return flags_;
  }
  refusalTold_ = false;
  const Mover mover(*this, body);
  const float lift = IsGrounded() && glm::length(Horizontal(motion)) > kMinMove ? std::max(0.0f, stepOffset) : 0.0f;
  Mover::Outcome outcome = mover.Run(body.center, motion, lift);
  // The lift takes the character up a step only onto ground it can stand on; ending higher anywhere
  // else (part way up a slope too steep to walk), the move goes again without it.
  if (lift > 0.0f && !outcome.landed && outcome.position.y > body.center.y + std::max(0.0f, motion.y) + kMinMove)
    outcome = mover.Run(body.center, motion, 0.0f);
  object.SetPosition(object.Position() + (outcome.position - body.center));
  world->SyncOne(*this);
  flags_ = outcome.flags;
  touched_ = outcome.touched;
  return flags_;
}

bool CharacterController::Sweep(const glm::vec3& from, float sweepRadius, float halfHeight, const glm::vec3& direction,
                                float distance, RaycastHit& hit) const {
  const PhysicsWorld* world = World();
  return world && world->SweepCharacter(*this, from, sweepRadius, halfHeight, direction, distance, hit);
}

ColliderVolume CharacterController::VolumeAt(const Pose& pose) const {
  ColliderVolume v;
  v.kind = ColliderVolume::Kind::Capsule;
  v.center = pose.position + pose.rotation * (pose.scale * center);
  v.radius = std::abs(radius) * std::max(pose.scale.x, pose.scale.z);
  v.halfHeight = std::max(0.0f, 0.5f * std::abs(height) * pose.scale.y - v.radius);
  return v;
}

}  // namespace engine::physics
