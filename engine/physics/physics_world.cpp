#include "engine/physics/physics_world.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world_internal.h"

namespace engine::physics {

void BulletDelete::operator()(btCollisionDispatcher* p) const { delete p; }
void BulletDelete::operator()(btCollisionObject* p) const { delete p; }
void BulletDelete::operator()(btCollisionShape* p) const { delete p; }
void BulletDelete::operator()(btCollisionWorld* p) const { delete p; }
void BulletDelete::operator()(btDbvtBroadphase* p) const { delete p; }
void BulletDelete::operator()(btDefaultCollisionConfiguration* p) const { delete p; }
void BulletDelete::operator()(btNullPairCache* p) const { delete p; }
void BulletDelete::operator()(btTriangleIndexVertexArray* p) const { delete p; }

namespace {

// Bullet rounds a box's edges by its margin. A small one keeps corners where they are drawn; a thin
// box gets a thinner one, since the margin must fit inside it.
constexpr float kBoxMargin = 0.01f;

btVector3 ToBullet(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

bool InReach(float value) { return std::abs(value) <= kMaxReach; }  // false for NaN
bool InReach(const glm::vec3& v) { return InReach(v.x) && InReach(v.y) && InReach(v.z); }

/// A pose and size Bullet can hold: finite, and none beyond kMaxReach.
bool InReach(const ColliderVolume& v) {
  return InReach(v.center) && InReach(v.halfExtents) && InReach(v.radius) && InReach(v.halfHeight) &&
         InReach(v.scale) && std::isfinite(v.rotation.x + v.rotation.y + v.rotation.z + v.rotation.w);
}

/// Whether the two volumes need different Bullet shapes (rather than the same one moved).
bool SameShape(const ColliderVolume& a, const ColliderVolume& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case ColliderVolume::Kind::Box: return a.halfExtents == b.halfExtents;
    case ColliderVolume::Kind::Sphere: return a.radius == b.radius;
    case ColliderVolume::Kind::Capsule: return a.radius == b.radius && a.halfHeight == b.halfHeight;
    case ColliderVolume::Kind::Mesh: return a.scale == b.scale;
  }
  return false;
}

/// The bodies of a trigger's volume this step: non-trigger bodies on layers that touch the trigger's.
class TriggerContacts final : public btCollisionWorld::ContactResultCallback {
 public:
  TriggerContacts(PhysicsWorld::Impl& world, Body& trigger, std::uint32_t index, std::uint32_t stamp)
      : world_(world), trigger_(trigger), id_(trigger.Id(index)), layer_(world.LayerOf(trigger)), stamp_(stamp) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const Body& other = world_.bodies[static_cast<std::size_t>(object->getUserIndex())];
    return other.collider && &other != &trigger_ && other.stamp != stamp_ && !world_.IsTrigger(other) &&
           world_.layers.Collides(layer_, world_.LayerOf(other));
  }

  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    // Bullet also reports near misses within its contact threshold.
    if (point.getDistance() > 0.0f) return 0.0f;
    const btCollisionObject* object =
        a->getCollisionObject() == trigger_.object.get() ? b->getCollisionObject() : a->getCollisionObject();
    const auto index = static_cast<std::uint32_t>(object->getUserIndex());
    Body& other = world_.bodies[index];
    if (other.stamp == stamp_) return 0.0f;
    other.stamp = stamp_;
    world_.touchingNext.push_back({id_, other.Id(index)});
    return 0.0f;
  }

 private:
  PhysicsWorld::Impl& world_;
  Body& trigger_;
  BodyId id_;
  int layer_;
  std::uint32_t stamp_;
};

bool ByOther(const PhysicsWorld::Impl::Entry& a, const PhysicsWorld::Impl::Entry& b) {
  return a.other.sequence < b.other.sequence;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The Bullet world and its bodies

PhysicsWorld::Impl::Impl()
    : configuration(new btDefaultCollisionConfiguration()),
      dispatcher(new btCollisionDispatcher(configuration.get())),
      pairs(new btNullPairCache()),
      broadphase(new btDbvtBroadphase(pairs.get())),
      world(new btCollisionWorld(dispatcher.get(), broadphase.get(), configuration.get())) {
  // Nothing asks the broadphase for pairs (queries walk its trees), so moving a body need not look for them.
  broadphase->m_deferedcollide = true;
  // A moving body's box in the tree is grown ahead of its motion, so that a walker is not taken out
  // of the tree and put in again every time it leaves its box. That changes only the shape of the
  // tree: every query and trigger tests the candidates exactly and decides ties by join sequence.
  broadphase->setVelocityPrediction(1.0f);
}

PhysicsWorld::Impl::~Impl() {
  for (Body& body : bodies)
    if (body.inBroadphase) world->removeCollisionObject(body.object.get());
}

Body* PhysicsWorld::Impl::Resolve(const BodyId& id) {
  if (id.index >= bodies.size()) return nullptr;
  Body& body = bodies[id.index];
  return body.collider && body.generation == id.generation ? &body : nullptr;
}

int PhysicsWorld::Impl::LayerOf(const Body& body) const {
  const int layer = body.collider->Object().layer;
  assert(layer >= 0 && layer < LayerTable::kLayerCount && "a scene object's layer must be 0..31");
  return layer;
}

bool PhysicsWorld::Impl::BuildShape(Body& body, const ColliderVolume& v) {
  BodyShape& made = ShapeOf(body);
  switch (v.kind) {
    case ColliderVolume::Kind::Box: {
      auto* box = new btBoxShape(ToBullet(v.halfExtents));
      const float thinnest = std::min({v.halfExtents.x, v.halfExtents.y, v.halfExtents.z});
      box->setMargin(std::min(kBoxMargin, 0.5f * thinnest));
      made.shape.reset(box);
      return true;
    }
    case ColliderVolume::Kind::Sphere: made.shape.reset(new btSphereShape(v.radius)); return true;
    case ColliderVolume::Kind::Capsule:
      made.shape.reset(new btCapsuleShape(v.radius, 2.0f * v.halfHeight));
      return true;
    case ColliderVolume::Kind::Mesh: break;
  }
  const auto* mesh = dynamic_cast<const MeshCollider*>(body.collider);
  const std::string problem = mesh ? mesh->Problem() : "only a MeshCollider has a mesh volume";
  if (!problem.empty()) {
    body.collider->GetLog().Error(fmt::format("MeshCollider on '{}' is left out of the physics world: {}",
                                              body.collider->Object().name, problem));
    return false;
  }
  made.meshVertices.clear();
  for (const glm::vec3& vertex : mesh->vertices)
    made.meshVertices.insert(made.meshVertices.end(), {vertex.x, vertex.y, vertex.z});
  made.meshIndices = mesh->triangles;
  made.meshArrays.reset(new btTriangleIndexVertexArray(
      static_cast<int>(made.meshIndices.size() / 3), made.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
      static_cast<int>(mesh->vertices.size()), made.meshVertices.data(), 3 * static_cast<int>(sizeof(float))));
  auto* shape = new btBvhTriangleMeshShape(made.meshArrays.get(), true);
  shape->setLocalScaling(ToBullet(v.scale));
  made.shape.reset(shape);
  return true;
}

void PhysicsWorld::Impl::PlaceObject(Body& body) {
  const glm::quat q = glm::normalize(body.volume.rotation);
  body.object->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBullet(body.volume.center)));
}

void PhysicsWorld::Impl::Add(Collider& collider, std::uint32_t& index) {
  index = static_cast<std::uint32_t>(bodies.size());
  if (!freeSlots.empty()) {
    index = freeSlots.back();
    freeSlots.pop_back();
  } else {
    bodies.emplace_back();
    shapes.emplace_back();
  }
  Body& body = bodies[index];
  body.collider = &collider;
  ++body.generation;
  body.sequence = nextSequence++;
  body.pose = collider.WorldPose();
  const ColliderVolume volume = collider.VolumeAt(body.pose);
  body.outOfReachTold = false;
  // A slot's Bullet object outlives its collider (see Remove): the next collider to take the slot (most
  // often the same one, switched on again) puts it back in the world, with its shape if it has the
  // same one.
  const bool keepShape = body.object && volume.kind != ColliderVolume::Kind::Mesh && SameShape(volume, body.volume);
  if (!InReach(volume) || (!keepShape && !BuildShape(body, volume))) {
    if (!InReach(volume))
      collider.GetLog().Error(
          fmt::format("A collider on '{}' is left out of the physics world: its pose or size is not finite or reaches "
                      "beyond {} m",
                      collider.Object().name, kMaxReach));
    body.collider = nullptr;
    freeSlots.push_back(index);
    return;
  }
  body.volume = volume;
  if (!body.object) {
    body.object.reset(new btCollisionObject());
    body.object->setUserIndex(static_cast<int>(index));
  }
  body.object->setCollisionShape(shapes[index].shape.get());
  PlaceObject(body);
  if (body.inBroadphase) {
    // Parked where its last collider left it: moved to where this one is.
    --parked;
    UpdateBox(body);
  } else {
    world->addCollisionObject(body.object.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    KeepTreeBox(body);
    body.inBroadphase = true;
  }
  order.push_back(index);
  // The trigger step's lists and the queries' finds are kept with room for one per body, so that a
  // level's settled frames never grow them.
  if (entries.capacity() < order.size()) entries.reserve(2 * order.size());
  if (touching.capacity() < order.size()) touching.reserve(2 * order.size());
  if (touchingNext.capacity() < order.size()) touchingNext.reserve(2 * order.size());
  if (found.capacity() < order.size()) found.reserve(2 * order.size());
  if (stepTriggers.capacity() < order.size()) stepTriggers.reserve(2 * order.size());
  // And the free slots with room for every slot, so that colliders switched off never grow them.
  if (freeSlots.capacity() < bodies.size()) freeSlots.reserve(2 * bodies.size());
  LinkToObject(index);
  // Read again at the next query: a collider is often sized just after it is added (and so joined),
  // and its object may have told of a move in this epoch before it had the body, so that its next
  // moves in the epoch go untold.
  body.moved = true;
  moved.push_back(index);
  ++joinedSinceRebalance;
}

void PhysicsWorld::Impl::Remove(std::uint32_t index, bool park) {
  UnlinkFromObject(index);
  Body& body = bodies[index];
  body.collider = nullptr;
  body.moved = false;
  order.erase(std::find(order.begin(), order.end(), index));
  freeSlots.push_back(index);
  if (body.volume.kind == ColliderVolume::Kind::Mesh) {
    // A mesh body lets its Bullet object, shape and triangle arrays go (Add never takes a mesh's
    // again), as a level's ground goes with the level.
    world->removeCollisionObject(body.object.get());
    body.inBroadphase = false;
    body.object.reset();
    shapes[index].shape.reset();
    shapes[index].meshArrays.reset();
    return;
  }
  // A trigger switched off keeps its Bullet object in the broadphase, parked, for the next collider
  // to take the slot: a volume switched off and on again (an attack volume at every strike) makes
  // neither a new object nor a new proxy. No query or trigger reports a free slot's body; they test
  // candidates exactly and decide ties by join sequence, so the broadphase's tree having it changes
  // nothing they find. Any other body, and one whose object goes (a level unloaded), leaves the
  // broadphase at once: the characters' sweeps would walk past it (parking every body cost the
  // bot's run of all levels 7 % more instructions, most of it in those sweeps).
  if (!park) {
    world->removeCollisionObject(body.object.get());
    body.inBroadphase = false;
    return;
  }
  if (++parked > order.size() + kMostParked) Unpark();
}

void PhysicsWorld::Impl::Unpark() {
  for (std::uint32_t index : freeSlots) {
    Body& body = bodies[index];
    if (!body.inBroadphase) continue;
    world->removeCollisionObject(body.object.get());
    body.inBroadphase = false;
  }
  parked = 0;
}

void PhysicsWorld::Impl::LinkToObject(std::uint32_t index) {
  Body& body = bodies[index];
  body.owner = &body.collider->Object();
  body.nextOnObject = kNoBody;
  SceneObject::ServiceSlot& slot = body.owner->serviceSlot;
  body.listed = slot.owner == nullptr || slot.owner == this;
  if (!body.listed) {
    unlisted.push_back(index);
    return;
  }
  if (slot.owner == nullptr) {
    slot = {this, index};
    return;
  }
  // At the end, so that an object's bodies are listed in the order they joined.
  std::uint32_t last = slot.index;
  while (bodies[last].nextOnObject != kNoBody) last = bodies[last].nextOnObject;
  bodies[last].nextOnObject = index;
}

void PhysicsWorld::Impl::UnlinkFromObject(std::uint32_t index) {
  Body& body = bodies[index];
  if (!body.listed) {
    std::erase(unlisted, index);
    return;
  }
  SceneObject::ServiceSlot& slot = body.owner->serviceSlot;
  const std::uint32_t next = body.nextOnObject;
  if (slot.index == index) {
    if (next == kNoBody)
      slot = {};
    else
      slot.index = next;
    return;
  }
  for (std::uint32_t at = slot.index; at != kNoBody; at = bodies[at].nextOnObject)
    if (bodies[at].nextOnObject == index) {
      bodies[at].nextOnObject = next;
      return;
    }
}

void PhysicsWorld::Impl::Sync(Body& body, math::ParentPoseCache& parents) {
  ++volumeReads;
  body.pose = body.collider->WorldPose(parents);
  Apply(body, body.collider->VolumeAt(body.pose));
}

void PhysicsWorld::Impl::Apply(Body& body, const ColliderVolume& v) {
  if (v == body.volume) return;
  if (!InReach(v)) {
    // Kept as it was; told once, not every step it stays so.
    if (!body.outOfReachTold)
      body.collider->GetLog().Error(fmt::format(
          "A collider on '{}' keeps its last pose: its new pose or size is not finite or reaches beyond {} m",
          body.collider->Object().name, kMaxReach));
    body.outOfReachTold = true;
    return;
  }
  body.outOfReachTold = false;
  if (!SameShape(v, body.volume)) {
    BodyShape& shape = ShapeOf(body);
    if (v.kind == ColliderVolume::Kind::Mesh && body.volume.kind == ColliderVolume::Kind::Mesh) {
      shape.shape->setLocalScaling(ToBullet(v.scale));
    } else if (BuildShape(body, v)) {
      body.object->setCollisionShape(shape.shape.get());
    }
  }
  body.volume = v;
  PlaceObject(body);
  UpdateBox(body);
}

void PhysicsWorld::Impl::UpdateBox(Body& body) {
  btCollisionObject& object = *body.object;
  const btTransform& pose = object.getWorldTransform();
  btVector3 lo, hi;
  switch (body.volume.kind) {
    case ColliderVolume::Kind::Capsule: {
      // The capsule's core segment, grown by its radius: tight whichever way it is turned, so that
      // an upright body turning where it stands keeps its box. (Bullet's own box is that of the
      // capsule's bounding box turned, which grows as it turns.)
      // The shape was made from the volume's radius and half height (along y), so they are its own.
      const btScalar r = body.volume.radius;
      const btScalar h = body.volume.halfHeight;
      const btMatrix3x3& basis = pose.getBasis();
      const btVector3 extent(std::abs(basis[0][1]) * h + r, std::abs(basis[1][1]) * h + r,
                             std::abs(basis[2][1]) * h + r);
      lo = pose.getOrigin() - extent;
      hi = pose.getOrigin() + extent;
      break;
    }
    case ColliderVolume::Kind::Sphere: {
      const btScalar r = body.volume.radius;  // a sphere shape's margin is its radius
      lo = pose.getOrigin() - btVector3(r, r, r);
      hi = pose.getOrigin() + btVector3(r, r, r);
      break;
    }
    case ColliderVolume::Kind::Box:
    case ColliderVolume::Kind::Mesh: object.getCollisionShape()->getAabb(pose, lo, hi); break;
  }
  // Grown by the contact threshold, as Bullet grows the boxes it updates itself.
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  lo -= threshold;
  hi += threshold;
  // A box inside the one the broadphase's tree already holds for the body (grown ahead of its
  // motion) leaves the tree as it is: only a box beyond it is handed on.
  if (body.treeMin.x <= lo.x() && body.treeMin.y <= lo.y() && body.treeMin.z <= lo.z() && body.treeMax.x >= hi.x() &&
      body.treeMax.y >= hi.y() && body.treeMax.z >= hi.z())
    return;
  broadphase->setAabb(object.getBroadphaseHandle(), lo, hi, dispatcher.get());
  KeepTreeBox(body);
}

void PhysicsWorld::Impl::KeepTreeBox(Body& body) {
  // Only the broadphase's insertions and updates of the body's leaf change it: rebalancing the tree
  // moves the leaves, never their boxes.
  const btDbvtVolume& box = static_cast<const btDbvtProxy*>(body.object->getBroadphaseHandle())->leaf->volume;
  body.treeMin = ToGlm(box.Mins());
  body.treeMax = ToGlm(box.Maxs());
}

void PhysicsWorld::Impl::SyncAll() {
  // Syncing only reads poses: the bodies of one parent's children (a squad's) share one read of it.
  math::ParentPoseCache parents;
  stepTriggers.clear();
  for (std::uint32_t index : order) {
    bodies[index].moved = false;
    Sync(bodies[index], parents);
    NoteTrigger(index);
  }
  EndSync();
  RebalanceBroadphase();
}

void PhysicsWorld::Impl::EndSync() {
  moved.clear();
  if (runtime && toldOfMoves) runtime->NewMoveEpoch();
  toldOfMoves = false;
  movesThisEpoch = 0;
  markByEpoch = false;
}

bool PhysicsWorld::Impl::FindMoved() {
  if (!runtime) {
    SyncAll();
    return false;
  }
  if (markByEpoch) MarkMovedByEpoch();
  return true;
}

void PhysicsWorld::Impl::SyncStep() {
  if (!runtime) {
    SyncAll();
    return;
  }
  // In join order, as SyncAll: the Bullet objects are moved in the same order whichever way a body
  // is read. A body that stood still keeps the pose it last read (a move would have marked it), so
  // only its own fields can have changed. After many moves, the moved bodies are found by epoch in
  // this same pass (as MarkMovedByEpoch would mark them).
  math::ParentPoseCache parents;
  stepTriggers.clear();
  for (std::uint32_t index : order) {
    Body& body = bodies[index];
    if (body.moved || (markByEpoch && MovedThisEpoch(body))) {
      body.moved = false;
      Sync(body, parents);
    } else {
      Apply(body, body.collider->VolumeAt(body.pose));
    }
    NoteTrigger(index);
  }
  EndSync();
  RebalanceBroadphase();
}

void PhysicsWorld::Impl::RebalanceBroadphase() {
  // Bodies join the broadphase's tree one at a time, in whatever order a scene builds them, and a tree
  // grown that way can be several times slower to search than a balanced one. Bullet rebalances it only
  // while finding pairs, which this world never asks for; so it is rebuilt once a good share of it is
  // new (a cost spread over those joins), and a few leaves are placed again every step otherwise, for
  // the bodies that move about.
  if (joinedSinceRebalance * 4 > order.size()) {
    broadphase->optimize();
    joinedSinceRebalance = 0;
  } else {
    broadphase->m_sets[0].optimizeIncremental(1 + static_cast<int>(order.size() / 100));
  }
}

void PhysicsWorld::Impl::MarkMovedByEpoch() {
  for (std::uint32_t index : order)
    if (!bodies[index].moved && MovedThisEpoch(bodies[index])) Mark(index);
}

bool PhysicsWorld::Impl::MovedThisEpoch(const Body& body) {
  for (const SceneObject* o = body.owner; o; o = o->Parent())
    if (o->MovedThisEpoch()) return true;
  return false;
}

void PhysicsWorld::Impl::Mark(std::uint32_t index) {
  Body& body = bodies[index];
  if (body.moved) return;
  body.moved = true;
  moved.push_back(index);
}

void PhysicsWorld::Impl::SyncMoved() {
  if (!FindMoved()) return;
  // Syncing only reads poses, so no move is told meanwhile and `moved` stays as it is. A body leaves
  // `moved` only here and in SyncAll, which start a new epoch if a move was told in this one: a move
  // left untold (its object already told in this epoch) is always one whose bodies are still marked.
  math::ParentPoseCache parents;
  for (std::uint32_t index : moved) {
    Body& body = bodies[index];
    if (!body.moved) continue;
    body.moved = false;
    Sync(body, parents);
  }
  EndSync();
}

void PhysicsWorld::Impl::MarkMoved(SceneObject& object) {
  if (object.serviceSlot.owner == this) {
    const std::uint32_t first = object.serviceSlot.index;
    if (bodies[first].nextOnObject == kNoBody) {
      Mark(first);
    } else {
      // Several colliders on one object: marked in the order of the object's components.
      for (const auto& component : object.Components())
        for (std::uint32_t at = first; at != kNoBody; at = bodies[at].nextOnObject)
          if (static_cast<const Component*>(bodies[at].collider) == component.get()) Mark(at);
    }
  }
  for (SceneObject* child : object.Children()) MarkMoved(*child);
}

void PhysicsWorld::Impl::MarkUnlisted(const SceneObject& object) {
  for (std::uint32_t index : unlisted)
    for (const SceneObject* o = bodies[index].owner; o; o = o->Parent())
      if (o == &object) {
        Mark(index);
        break;
      }
}

std::size_t PhysicsWorld::Impl::KeepNonTriggers(std::size_t at, std::uint64_t sequence) {
  // Every trigger at this step is in `stepTriggers`, so an entry of an earlier sequence not taken yet is
  // one of a body that is in the world but no trigger now (kept for when it is one again), or of a
  // trigger that left since (passed over).
  for (; at < touching.size() && touching[at].trigger.sequence < sequence; ++at)
    if (Resolve(touching[at].trigger)) touchingNext.push_back(touching[at]);
  return at;
}

void PhysicsWorld::Impl::StepTriggers() {
  SyncStep();
  entries.clear();
  touchingNext.clear();
  std::size_t last = 0;
  // Only the triggers the sync just noted: the other bodies' colliders are not read again.
  for (std::uint32_t index : stepTriggers) {
    Body& trigger = bodies[index];
    // The bodies that were inside this trigger at the last step (`stepTriggers` and `touching` both go by
    // sequence), after what is kept for the bodies before it.
    last = KeepNonTriggers(last, trigger.sequence);
    const std::size_t was = last;
    while (last < touching.size() && touching[last].trigger.sequence == trigger.sequence) ++last;
    const auto before = touching.begin() + static_cast<std::ptrdiff_t>(was);
    const auto end = touching.begin() + static_cast<std::ptrdiff_t>(last);
    const auto start = static_cast<std::ptrdiff_t>(touchingNext.size());
    TriggerContacts contacts(*this, trigger, index, ++nextStamp);
    world->contactTest(trigger.object.get(), contacts);
    std::sort(touchingNext.begin() + start, touchingNext.end(), ByOther);
    // An entry is a body inside now that was not at the last step; a body that left the world and came
    // back has a new sequence, so it enters again.
    for (auto it = touchingNext.begin() + start; it != touchingNext.end(); ++it)
      if (!std::binary_search(before, end, *it, ByOther)) entries.push_back(*it);
  }
  KeepNonTriggers(last, std::numeric_limits<std::uint64_t>::max());
  std::swap(touching, touchingNext);
  // Receivers may switch volumes and bodies off (or on) as they go: each entry is looked up again when
  // its turn comes, and one whose trigger or body has left is dropped.
  for (const Entry& entry : entries) {
    Body* trigger = Resolve(entry.trigger);
    Body* other = trigger ? Resolve(entry.other) : nullptr;
    if (!other) continue;
    SceneObject& object = trigger->collider->Object();
    object.GetRuntime().SendTriggerEntered(object, *other->collider);
  }
}

// ---------------------------------------------------------------------------------------------------------
// PhysicsWorld

PhysicsWorld::PhysicsWorld(LayerTable layers) : impl_(std::make_unique<Impl>()) { impl_->layers = std::move(layers); }

PhysicsWorld::~PhysicsWorld() {
  for (Body& body : impl_->bodies)
    if (body.collider) {
      body.collider->link_.Clear();
      if (body.listed) body.owner->serviceSlot = {};
    }
  if (impl_->runtime && impl_->runtime->Module<PhysicsWorld>() == this) impl_->runtime->Provide<PhysicsWorld>(nullptr);
}

void PhysicsWorld::RuntimeGone() { impl_->runtime = nullptr; }

void PhysicsWorld::Install(Runtime& runtime) {
  impl_->runtime = &runtime;
  runtime.AddFrameService(*this);
  runtime.Provide<PhysicsWorld>(this);
}

const LayerTable& PhysicsWorld::Layers() const { return impl_->layers; }

void PhysicsWorld::SetLayers(LayerTable layers) { impl_->layers = std::move(layers); }

LayerMask PhysicsWorld::DefaultQueryLayers() const {
  const LayerTable& layers = impl_->layers;
  return ~(LayerMask::Of(layers.IndexOf("IgnoreRaycast")) | LayerMask::Of(layers.IndexOf("Ignore Raycast")));
}

void PhysicsWorld::Add(Collider& collider) {
  assert(!collider.link_.world && "a collider joins one world once");
  std::uint32_t index = 0;
  impl_->Add(collider, index);
  if (impl_->bodies[index].collider != &collider) return;
  collider.link_.world = this;
  collider.link_.index = index;
  collider.link_.generation = impl_->bodies[index].generation;
}

void PhysicsWorld::Remove(Collider& collider) {
  assert(collider.link_.world == this && "a collider leaves the world it is in");
  impl_->Remove(collider.link_.index, collider.isTrigger && !collider.Object().DestroyQueued());
  collider.link_.Clear();
}

void PhysicsWorld::SyncTransforms() const { impl_->SyncAll(); }

void PhysicsWorld::SyncMoved() const { impl_->SyncMoved(); }

std::uint64_t PhysicsWorld::VolumeReads() const { return impl_->volumeReads; }

void PhysicsWorld::SyncOne(Collider& collider) const {
  // Stays marked if it was: its object may move again, untold, before the next query.
  math::ParentPoseCache parents;
  if (collider.link_.world == this) impl_->Sync(impl_->bodies[collider.link_.index], parents);
}

void PhysicsWorld::ObjectMoved(SceneObject& object) {
  Impl& impl = *impl_;
  impl.toldOfMoves = true;
  if (impl.markByEpoch) return;
  // A few moves between two syncs (a character, a door) are cheapest followed one by one; once a good
  // share of the world has moved (a crowd's frame), the next sync finds the moved bodies by epoch.
  if (++impl.movesThisEpoch * 16 > impl.order.size() + 128) {
    impl.markByEpoch = true;
    return;
  }
  impl.MarkMoved(object);
  impl.MarkUnlisted(object);
}

void PhysicsWorld::GetColliders(std::vector<Collider*>& out) const {
  out.clear();
  for (std::uint32_t index : impl_->order) out.push_back(impl_->bodies[index].collider);
}

std::size_t PhysicsWorld::ColliderCount() const { return impl_->order.size(); }

void PhysicsWorld::PhysicsStep(float /*seconds*/) { impl_->StepTriggers(); }

}  // namespace engine::physics
