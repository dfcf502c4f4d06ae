// PhysicsWorld's queries: overlaps, lines and the sweeps of characters.

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/scene_object.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_internal.h"

namespace engine::physics {

namespace {

// A ray longer than this is as good as endless in a level; the broadphase needs an end.
constexpr float kLongestRay = kMaxReach;

bool InReach(float value) { return std::abs(value) <= kMaxReach; }  // false for NaN
bool InReach(const glm::vec3& v) { return InReach(v.x) && InReach(v.y) && InReach(v.z); }

btVector3 ToBullet(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

Body& BodyOf(PhysicsWorld::Impl& world, const btCollisionObject* object) {
  return world.bodies[static_cast<std::size_t>(object->getUserIndex())];
}

bool Reports(const PhysicsWorld::Impl& world, const Body& body, LayerMask mask, QueryTriggers triggers) {
  return body.collider && mask.Contains(world.LayerOf(body)) &&
         (triggers == QueryTriggers::Collide || !world.IsTrigger(body));
}

// --- Lines against boxes, spheres and capsules, worked out exactly. A line that starts inside (or on)
// the volume does not hit it. `d` is a unit direction; `t` the distance along it.

bool LineSphere(const glm::vec3& o, const glm::vec3& d, const glm::vec3& c, float r, float& t, glm::vec3& n) {
  const glm::vec3 m = o - c;
  const float outside = glm::dot(m, m) - r * r;
  const float b = glm::dot(m, d);
  if (outside <= 0.0f || b >= 0.0f) return false;
  const float disc = b * b - outside;
  if (disc < 0.0f) return false;
  t = -b - std::sqrt(disc);
  n = glm::normalize(m + t * d);
  return true;
}

bool LineBox(const glm::vec3& o, const glm::vec3& d, const glm::vec3& half, float& t, glm::vec3& n) {
  if (std::abs(o.x) <= half.x && std::abs(o.y) <= half.y && std::abs(o.z) <= half.z) return false;
  float enter = -std::numeric_limits<float>::infinity();
  float leave = std::numeric_limits<float>::infinity();
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (std::abs(o[i]) > half[i]) return false;
      continue;
    }
    float near = (-half[i] - o[i]) / d[i];
    float far = (half[i] - o[i]) / d[i];
    if (near > far) std::swap(near, far);
    if (near > enter) {
      enter = near;
      axis = i;
    }
    leave = std::min(leave, far);
    if (enter > leave) return false;
  }
  // Starting outside, the line is inside the box only on [enter, leave]: both ahead or both behind.
  if (axis < 0 || enter < 0.0f) return false;
  t = enter;
  n = glm::vec3(0.0f);
  n[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
  return true;
}

bool LineCapsule(const glm::vec3& o, const glm::vec3& d, float r, float h, float& t, glm::vec3& n) {
  const glm::vec3 nearest(0.0f, std::clamp(o.y, -h, h), 0.0f);
  if (glm::dot(o - nearest, o - nearest) <= r * r) return false;
  // The capsule is the union of its cylinder and end spheres; the line enters it where it enters the
  // first of them.
  bool hit = false;
  const float a = d.x * d.x + d.z * d.z;
  if (a > 1e-12f) {
    const float b = o.x * d.x + o.z * d.z;
    const float c = o.x * o.x + o.z * o.z - r * r;
    const float disc = b * b - a * c;
    if (disc >= 0.0f) {
      const float at = (-b - std::sqrt(disc)) / a;
      const float y = o.y + at * d.y;
      if (at >= 0.0f && std::abs(y) <= h) {
        t = at;
        n = glm::normalize(glm::vec3(o.x + at * d.x, 0.0f, o.z + at * d.z));
        hit = true;
      }
    }
  }
  for (float end : {h, -h}) {
    float at = 0.0f;
    glm::vec3 normal;
    if (LineSphere(o, d, {0.0f, end, 0.0f}, r, at, normal) && (!hit || at < t)) {
      t = at;
      n = normal;
      hit = true;
    }
  }
  return hit;
}

/// The nearest reported collider along a segment, from the broadphase's candidates.
class LineVisitor final : public btBroadphaseRayCallback {
 public:
  LineVisitor(PhysicsWorld::Impl& world, const glm::vec3& from, const glm::vec3& to, LayerMask mask,
              QueryTriggers triggers)
      : world_(world),
        from_(from),
        to_(to),
        length_(glm::length(to - from)),
        direction_((to - from) / length_),
        mask_(mask),
        triggers_(triggers) {
    // As Bullet's own ray test sets these up for its tree walk.
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = direction_[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / direction_[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
    }
    m_lambda_max = length_;
  }

  bool process(const btBroadphaseProxy* proxy) override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    Body& body = BodyOf(world_, object);
    if (!Reports(world_, body, mask_, triggers_)) return true;
    float t = 0.0f;
    glm::vec3 normal(0.0f);
    if (!Test(body, object, t, normal) || t > length_) return true;
    if (!best_ || t < distance_ || (t == distance_ && body.sequence < best_->sequence)) {
      best_ = &body;
      distance_ = t;
      normal_ = normal;
    }
    return true;
  }

  bool Result(RaycastHit& hit) const {
    if (!best_) return false;
    hit.collider = best_->collider;
    hit.distance = distance_;
    hit.point = from_ + direction_ * distance_;
    hit.normal = normal_;
    return true;
  }

 private:
  bool Test(const Body& body, const btCollisionObject* object, float& t, glm::vec3& normal) const {
    const ColliderVolume& v = body.volume;
    const glm::quat inverse = glm::inverse(glm::normalize(v.rotation));
    const glm::vec3 o = inverse * (from_ - v.center);
    const glm::vec3 d = inverse * direction_;
    bool hit = false;
    switch (v.kind) {
      case ColliderVolume::Kind::Sphere: return LineSphere(from_, direction_, v.center, v.radius, t, normal);
      case ColliderVolume::Kind::Box: hit = LineBox(o, d, v.halfExtents, t, normal); break;
      case ColliderVolume::Kind::Capsule: hit = LineCapsule(o, d, v.radius, v.halfHeight, t, normal); break;
      case ColliderVolume::Kind::Mesh: {
        // Bullet's own triangle ray test, which faces each triangle the way it winds.
        btCollisionWorld::ClosestRayResultCallback closest(ToBullet(from_), ToBullet(to_));
        closest.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
        const btTransform fromT(btQuaternion::getIdentity(), ToBullet(from_));
        const btTransform toT(btQuaternion::getIdentity(), ToBullet(to_));
        btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(object), object->getCollisionShape(),
                                        object->getWorldTransform(), closest);
        if (!closest.hasHit()) return false;
        t = closest.m_closestHitFraction * length_;
        normal = glm::normalize(ToGlm(closest.m_hitNormalWorld));
        return true;
      }
    }
    if (hit) normal = glm::normalize(v.rotation) * normal;
    return hit;
  }

  PhysicsWorld::Impl& world_;
  glm::vec3 from_;
  glm::vec3 to_;
  float length_;
  glm::vec3 direction_;
  LayerMask mask_;
  QueryTriggers triggers_;
  const Body* best_ = nullptr;
  float distance_ = 0.0f;
  glm::vec3 normal_{0.0f};
};

/// What Bullet's contact tests of a query sphere find, each once, into the world's `found`: meshes
/// (see SphereCandidates).
class SphereContacts final : public btCollisionWorld::ContactResultCallback {
 public:
  SphereContacts(PhysicsWorld::Impl& world, const btCollisionObject& query, LayerMask mask, QueryTriggers triggers,
                 std::uint32_t stamp, bool first)
      : world_(world), query_(query), mask_(mask), triggers_(triggers), stamp_(stamp), first_(first) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (first_ && !world_.found.empty()) return false;
    const Body& body = BodyOf(world_, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return body.stamp != stamp_ && Reports(world_, body, mask_, triggers_);
  }

  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    // Bullet also reports near misses within its contact threshold.
    if (point.getDistance() > 0.0f) return 0.0f;
    const btCollisionObject* object =
        a->getCollisionObject() == &query_ ? b->getCollisionObject() : a->getCollisionObject();
    Body& body = BodyOf(world_, object);
    if (body.stamp == stamp_) return 0.0f;
    body.stamp = stamp_;
    world_.found.emplace_back(body.sequence, body.collider);
    return 0.0f;
  }

 private:
  PhysicsWorld::Impl& world_;
  const btCollisionObject& query_;
  LayerMask mask_;
  QueryTriggers triggers_;
  std::uint32_t stamp_;
  bool first_;
};

/// The colliders a query sphere overlaps, each once, into the world's `found`: the broadphase's
/// candidates, tested exactly for spheres, capsules and (edge-rounded) boxes as Bullet shapes them,
/// and by Bullet for meshes. Bullet's general contact test of every candidate cost several times as
/// much, and most of a frame with many enemies looking around them.
class SphereCandidates final : public btBroadphaseAabbCallback {
 public:
  SphereCandidates(PhysicsWorld::Impl& world, btCollisionObject& query, const glm::vec3& center, float radius,
                   LayerMask mask, QueryTriggers triggers, std::uint32_t stamp, bool first)
      : world_(world),
        query_(query),
        center_(center),
        radius_(radius),
        mask_(mask),
        triggers_(triggers),
        stamp_(stamp),
        first_(first) {}

  bool process(const btBroadphaseProxy* proxy) override {
    if (first_ && !world_.found.empty()) return false;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    Body& body = BodyOf(world_, object);
    if (body.stamp == stamp_ || !Reports(world_, body, mask_, triggers_)) return true;
    if (body.volume.kind == ColliderVolume::Kind::Mesh) {
      // Records the mesh if it touches.
      SphereContacts contacts(world_, query_, mask_, triggers_, stamp_, first_);
      world_.world->contactPairTest(&query_, object, contacts);
      return true;
    }
    if (!Touches(body, *object)) return true;
    body.stamp = stamp_;
    world_.found.emplace_back(body.sequence, body.collider);
    return true;
  }

 private:
  bool Touches(const Body& body, const btCollisionObject& object) const {
    const ColliderVolume& v = body.volume;
    const glm::vec3 local = glm::inverse(glm::normalize(v.rotation)) * (center_ - v.center);
    switch (v.kind) {
      case ColliderVolume::Kind::Sphere: return Within(center_ - v.center, v.radius);
      case ColliderVolume::Kind::Capsule:
        return Within(local - glm::vec3(0.0f, std::clamp(local.y, -v.halfHeight, v.halfHeight), 0.0f), v.radius);
      case ColliderVolume::Kind::Box: {
        // Bullet's box is its inner box grown by the margin all round.
        const auto& box = static_cast<const btBoxShape&>(*object.getCollisionShape());
        const glm::vec3 inner = ToGlm(box.getHalfExtentsWithoutMargin());
        return Within(local - glm::clamp(local, -inner, inner), box.getMargin());
      }
      case ColliderVolume::Kind::Mesh: break;
    }
    return false;
  }

  bool Within(const glm::vec3& offset, float reach) const {
    const float limit = radius_ + reach;
    return glm::dot(offset, offset) <= limit * limit;
  }

  PhysicsWorld::Impl& world_;
  btCollisionObject& query_;
  glm::vec3 center_;
  float radius_;
  LayerMask mask_;
  QueryTriggers triggers_;
  std::uint32_t stamp_;
  bool first_;
};

using SweepMemo = CharacterController::SweepMemo;

/// Into `entry.key`, the numbers Bullet's cast of a character's capsule (`radius`, `halfHeight`, from
/// `from` to `to`, with the sweep's nearest hit so far at `fraction`) against `object` depends on:
/// every one of them for a box, a sphere or an upright capsule, the only shapes it keeps. False for
/// any other shape.
bool CastKey(const btCollisionObject& object, float radius, float halfHeight, const glm::vec3& from,
             const glm::vec3& to, float fraction, SweepMemo::Entry& entry) {
  const btCollisionShape& shape = *object.getCollisionShape();
  const int type = shape.getShapeType();
  int axis = 0;
  if (type == CAPSULE_SHAPE_PROXYTYPE)
    axis = static_cast<const btCapsuleShape&>(shape).getUpAxis();
  else if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE)
    return false;
  const auto& convex = static_cast<const btConvexInternalShape&>(shape);
  const btVector3& dimensions = convex.getImplicitShapeDimensions();
  const btVector3& scaling = convex.getLocalScaling();
  const btMatrix3x3& basis = object.getWorldTransform().getBasis();
  const btVector3& origin = object.getWorldTransform().getOrigin();
  // clang-format off
  entry.key = {radius, halfHeight, from.x, from.y, from.z, to.x, to.y, to.z, fraction, convex.getMargin(),
               dimensions.x(), dimensions.y(), dimensions.z(), scaling.x(), scaling.y(), scaling.z(),
               basis[0].x(), basis[0].y(), basis[0].z(), basis[1].x(), basis[1].y(), basis[1].z(),
               basis[2].x(), basis[2].y(), basis[2].z(), origin.x(), origin.y(), origin.z()};
  // clang-format on
  entry.shapeKind = type * 4 + axis;
  return true;
}

const SweepMemo::Entry* Recall(const SweepMemo& memo, const SweepMemo::Entry& cast) {
  for (const SweepMemo::Entry& entry : memo.entries)
    if (entry.shapeKind == cast.shapeKind && std::memcmp(entry.key.data(), cast.key.data(), sizeof(entry.key)) == 0)
      return &entry;
  return nullptr;
}

// How far a body's box must stay from a character's sweep for the sweep to be sure to miss it. Bullet
// reports a hit only once its distance estimate falls to 1 mm, and that estimate is good to far
// better than this at the size of a level.
constexpr float kSweepClearance = 0.05f;

/// The nearest body a character's capsule runs into. Bodies the cast is sure to miss are not cast
/// against, and a cast the character's memo has seen with the same numbers is answered from it, as
/// Bullet would have answered: the hits reported, and so the result, are the same bit for bit.
class CharacterSweepResult final : public btCollisionWorld::ConvexResultCallback {
 public:
  CharacterSweepResult(PhysicsWorld::Impl& world, const Body& self, SweepMemo& memo, const glm::vec3& from,
                       const glm::vec3& direction, float distance, float radius, float halfHeight)
      : world_(world),
        self_(self),
        memo_(memo),
        layer_(world.LayerOf(self)),
        from_(from),
        to_(from + direction * distance),
        direction_(direction),
        distance_(distance),
        radius_(radius),
        halfHeight_(halfHeight) {
    const glm::vec3 extent(radius, halfHeight + radius, radius);
    sweptMin_ = glm::min(from_, to_) - extent - kSweepClearance;
    sweptMax_ = glm::max(from_, to_) + extent + kSweepClearance;
    // The capsule's core reaches back along the motion to here: a body wholly behind it is only left.
    coreRear_ = glm::dot(from, direction) - halfHeight * std::abs(direction.y) - kSweepClearance;
  }

  const glm::vec3& To() const { return to_; }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    Remember();
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const Body& body = BodyOf(world_, object);
    if (!body.collider || &body == &self_ || world_.IsTrigger(body) ||
        !world_.layers.Collides(layer_, world_.LayerOf(body)) || !MayMeet(*object))
      return false;
    if (!CastKey(*object, radius_, halfHeight_, from_, to_, m_closestHitFraction, cast_)) return true;
    if (const SweepMemo::Entry* known = Recall(memo_, cast_)) {
      if (known->reported) {
        btCollisionWorld::LocalConvexResult hit(object, nullptr, ToBullet(known->normal), ToBullet(known->point),
                                                known->fraction);
        const_cast<CharacterSweepResult*>(this)->Consider(hit);
      }
      return false;
    }
    // Bullet casts it now; what it reports (if anything) comes to addSingleResult before the next body.
    casting_ = object;
    cast_.reported = false;
    return true;
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool /*normalInWorldSpace*/) override {
    if (casting_ && result.m_hitCollisionObject == casting_) {
      cast_.reported = true;
      cast_.fraction = result.m_hitFraction;
      cast_.normal = ToGlm(result.m_hitNormalLocal);
      cast_.point = ToGlm(result.m_hitPointLocal);
    }
    return Consider(result);
  }

  /// Keeps what Bullet's latest cast against a body reported in the memo.
  void Remember() const {
    if (!casting_) return;
    memo_.entries[memo_.next] = cast_;
    memo_.next = (memo_.next + 1) % memo_.entries.size();
    casting_ = nullptr;
  }

  const Body* best_ = nullptr;
  float fraction_ = 1.0f;
  glm::vec3 point_{0.0f};
  glm::vec3 normal_{0.0f};

 private:
  btScalar Consider(const btCollisionWorld::LocalConvexResult& result) {
    const Body& body = BodyOf(world_, result.m_hitCollisionObject);
    // At the same fraction the body that joined first wins; of one mesh's triangles, the first met.
    if (best_ &&
        (result.m_hitFraction > fraction_ || (result.m_hitFraction == fraction_ && body.sequence >= best_->sequence)))
      return m_closestHitFraction;
    // The point met is in world space for every kind of body, Bullet's normal is not: the contact
    // normal runs from the point to the capsule's core where the capsule stopped.
    const glm::vec3 point = ToGlm(result.m_hitPointLocal);
    const glm::vec3 at = from_ + direction_ * (result.m_hitFraction * distance_);
    const glm::vec3 core(at.x, std::clamp(point.y, at.y - halfHeight_, at.y + halfHeight_), at.z);
    const float length = glm::length(core - point);
    const glm::vec3 normal = length > 1e-6f ? (core - point) / length : -direction_;
    // Bullet's casts already skip most surfaces the capsule moves away from; this skips the grazing ones.
    if (glm::dot(normal, direction_) >= 0.0f) return m_closestHitFraction;
    best_ = &body;
    fraction_ = result.m_hitFraction;
    point_ = point;
    normal_ = normal;
    // Bullet reports a later body only below the closest fraction so far: just above it, a body met at
    // exactly the same fraction is reported too, and the join sequence (above) picks between them, not
    // the order the broadphase's tree happens to be walked in.
    m_closestHitFraction = std::nextafter(fraction_, 2.0f);
    return m_closestHitFraction;
  }

  /// False only for a convex body Bullet's cast is sure to report no hit for, so that skipping it
  /// changes nothing: one whose box stays clear of the whole swept capsule (the cast stops only
  /// within 1 mm), or one wholly behind the capsule's core along the motion (every normal Bullet can
  /// find there faces along the motion, and the cast gives up on a capsule moving away). That spares
  /// the cast of the ground under a side step and of the ground left behind by a rise.
  bool MayMeet(const btCollisionObject& object) const {
    const btCollisionShape& shape = *object.getCollisionShape();
    if (!shape.isConvex()) return true;
    btVector3 lo, hi;
    shape.getAabb(object.getWorldTransform(), lo, hi);
    const glm::vec3 boxMin = ToGlm(lo);
    const glm::vec3 boxMax = ToGlm(hi);
    if (glm::any(glm::lessThan(boxMax, sweptMin_)) || glm::any(glm::greaterThan(boxMin, sweptMax_))) return false;
    // The box's farthest reach along the motion.
    const glm::vec3 middle = 0.5f * (boxMin + boxMax);
    const glm::vec3 half = 0.5f * (boxMax - boxMin);
    const float front = glm::dot(middle, direction_) + glm::dot(half, glm::abs(direction_));
    return front >= coreRear_;
  }

  PhysicsWorld::Impl& world_;
  const Body& self_;
  SweepMemo& memo_;
  int layer_;
  glm::vec3 from_;
  glm::vec3 to_;
  glm::vec3 direction_;
  float distance_;
  float radius_;
  float halfHeight_;
  glm::vec3 sweptMin_{0.0f};
  glm::vec3 sweptMax_{0.0f};
  float coreRear_ = 0.0f;
  /// The body Bullet is casting against now, and the numbers of that cast.
  mutable const btCollisionObject* casting_ = nullptr;
  mutable SweepMemo::Entry cast_;
};

}  // namespace

void PhysicsWorld::Impl::Overlap(const glm::vec3& center, float radius, LayerMask mask, QueryTriggers triggers,
                                 bool first) {
  SyncMoved();
  found.clear();
  if (order.empty() || mask.Empty() || !InReach(center) || !InReach(radius)) return;
  const float r = std::max(0.0f, radius);
  btSphereShape sphere(r);
  btCollisionObject query;
  query.setCollisionShape(&sphere);
  query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(center)));
  SphereCandidates candidates(*this, query, center, r, mask, triggers, ++nextStamp, first);
  broadphase->aabbTest(ToBullet(center - glm::vec3(r)), ToBullet(center + glm::vec3(r)), candidates);
  std::sort(found.begin(), found.end());
}

bool PhysicsWorld::Impl::Ray(const glm::vec3& from, const glm::vec3& to, LayerMask mask, QueryTriggers triggers,
                             RaycastHit& hit) {
  SyncMoved();
  if (order.empty() || mask.Empty() || !InReach(from) || !InReach(to)) return false;
  LineVisitor visitor(*this, from, to, mask, triggers);
  broadphase->rayTest(ToBullet(from), ToBullet(to), visitor);
  return visitor.Result(hit);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) const {
  impl_->Overlap(center, radius, mask, triggers, false);
  std::vector<Collider*> out;
  out.reserve(impl_->found.size());
  for (const auto& [sequence, collider] : impl_->found) out.push_back(collider);
  return out;
}

std::size_t PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, LayerMask mask, QueryTriggers triggers,
                                        std::span<Collider*> results) const {
  impl_->Overlap(center, radius, mask, triggers, false);
  const std::size_t count = std::min(results.size(), impl_->found.size());
  for (std::size_t i = 0; i < count; ++i) results[i] = impl_->found[i].second;
  return count;
}

bool PhysicsWorld::CheckSphere(const glm::vec3& center, float radius, LayerMask mask, QueryTriggers triggers) const {
  impl_->Overlap(center, radius, mask, triggers, true);
  return !impl_->found.empty();
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, LayerMask mask,
                           RaycastHit& hit, QueryTriggers triggers) const {
  const float length = glm::length(direction);
  if (!(length > 0.0f) || !(maxDistance > 0.0f)) return false;
  return impl_->Ray(origin, origin + direction / length * std::min(maxDistance, kLongestRay), mask, triggers, hit);
}

bool PhysicsWorld::Linecast(const glm::vec3& from, const glm::vec3& to, LayerMask mask, RaycastHit& hit,
                            QueryTriggers triggers) const {
  if (!(glm::length(to - from) > 0.0f)) return false;
  return impl_->Ray(from, to, mask, triggers, hit);
}

bool PhysicsWorld::SweepCharacter(const CharacterController& character, const glm::vec3& from, float radius,
                                  float halfHeight, const glm::vec3& direction, float distance, RaycastHit& hit) const {
  if (character.link_.world != this || !(distance > 0.0f) || !InReach(distance) || !InReach(from) || !InReach(radius) ||
      !InReach(halfHeight) || !InReach(direction))
    return false;
  Impl& impl = *impl_;
  const Body& self = impl.bodies[character.link_.index];
  btCapsuleShape capsule(radius, 2.0f * halfHeight);
  CharacterSweepResult result(impl, self, character.sweepMemo_, from, direction, distance, radius, halfHeight);
  impl.world->convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), ToBullet(from)),
                              btTransform(btQuaternion::getIdentity(), ToBullet(result.To())), result);
  result.Remember();
  if (!result.best_) return false;
  hit.collider = result.best_->collider;
  hit.distance = result.fraction_ * distance;
  hit.point = result.point_;
  hit.normal = result.normal_;
  return true;
}

}  // namespace engine::physics
