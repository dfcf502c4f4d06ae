#pragma once
// Private to the physics module's implementation files (physics_world.cpp, physics_world_queries.cpp):
// the world's bodies and Bullet objects. Bullet's classes are only named here; the .cpp files include
// Bullet.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/layer_table.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btCollisionWorld;
class btDbvtBroadphase;
class btDefaultCollisionConfiguration;
class btNullPairCache;
class btTriangleIndexVertexArray;

namespace engine::physics {

/// Deletes Bullet objects where their types are complete (physics_world.cpp).
struct BulletDelete {
  void operator()(btCollisionDispatcher* p) const;
  void operator()(btCollisionObject* p) const;
  void operator()(btCollisionShape* p) const;
  void operator()(btCollisionWorld* p) const;
  void operator()(btDbvtBroadphase* p) const;
  void operator()(btDefaultCollisionConfiguration* p) const;
  void operator()(btNullPairCache* p) const;
  void operator()(btTriangleIndexVertexArray* p) const;
};
template <class T>
using BulletPtr = std::unique_ptr<T, BulletDelete>;

/// A body as the world knows it: a slot and the generation of its occupant, so a body that left (and
/// the one that took its slot) is told apart. `sequence` orders bodies by when they joined.
struct BodyId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  std::uint64_t sequence = 0;
};

/// A body's Bullet shape and a mesh's own copy of its triangles: read only when its shape changes, so
/// kept apart from the Body (Impl::shapes, by slot), out of the lines every step reads.
struct BodyShape {
  BulletPtr<btCollisionShape> shape;
  // Bullet reads these in place.
  BulletPtr<btTriangleIndexVertexArray> meshArrays;
  std::vector<float> meshVertices;
  std::vector<int> meshIndices;
};

/// What a step's sync reads of every body comes first, within three cache lines (a body starts one).
struct alignas(64) Body {
  /// Null while the slot is free. A free slot keeps the Bullet object (and shape) of the collider that
  /// had it last, out of the Bullet world, for the next collider to take the slot.
  Collider* collider = nullptr;
  BulletPtr<btCollisionObject> object;
  /// The collider's object (kept, since a collider freed without its hooks has lost it by then).
  SceneObject* owner = nullptr;
  /// The box the broadphase's tree holds for the Bullet object (see Impl::KeepTreeBox).
  glm::vec3 treeMin{0.0f};
  glm::vec3 treeMax{0.0f};
  /// Its object (or a parent) moved since the body was last brought up to date; it is in `moved`.
  bool moved = false;
  /// Its collider's volume went out of reach (kMaxReach) and that has been logged.
  bool outOfReachTold = false;
  /// Its Bullet object is in the Bullet world: while the slot is taken, and after a trigger switched
  /// off freed it (parked in the broadphase, where no query reports a free slot) until a collider
  /// takes the slot again or too many are parked (Impl::kMostParked).
  bool inBroadphase = false;
  /// Listed on its object (the object's SceneObject::ServiceSlot is this world's); otherwise in
  /// Impl::unlisted.
  bool listed = false;
  /// Marks the body as found by the query running now.
  std::uint32_t stamp = 0;
  std::uint32_t generation = 0;
  /// The next body of a collider on the same object (kNoBody at the end); see Impl::LinkToObject.
  std::uint32_t nextOnObject = 0;
  /// The object's world pose when the body last read it: while the object has not moved, the body's
  /// volume follows from it and the collider's own fields, without a walk up the parents.
  Collider::Pose pose{};
  /// The volume the Bullet object has now.
  ColliderVolume volume;
  std::uint64_t sequence = 0;

  BodyId Id(std::uint32_t index) const { return {index, generation, sequence}; }
};
static_assert(sizeof(Body) == 192, "a body is three cache lines");

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();

  /// The shape of the body in `bodies`.
  BodyShape& ShapeOf(const Body& body) { return shapes[static_cast<std::size_t>(&body - bodies.data())]; }
  /// The body in slot `id.index` if it is still the one `id` names.
  Body* Resolve(const BodyId& id);
  /// The layer the body's object is on now.
  int LayerOf(const Body& body) const;
  bool IsTrigger(const Body& body) const { return body.collider->isTrigger; }

  /// Gives `collider` a body in slot `index`; the slot is left free when the collider cannot have one.
  void Add(Collider& collider, std::uint32_t& index);
  /// `park`: keep the Bullet object in the broadphase for the slot's next collider (a trigger only
  /// switched off, which may well come back).
  void Remove(std::uint32_t index, bool park);
  /// Brings every body up to date, reading every pose.
  void SyncAll();
  /// A physics step's sync: reads the poses of the bodies that moved, and every other body's own
  /// fields (size, radius, centre) against the pose it last read. As SyncAll, but walks no parents
  /// for the bodies that stood still.
  void SyncStep();
  /// Brings the bodies in `moved` up to date, and starts a new move epoch when it was told of moves.
  void SyncMoved();
  /// Reads the pose of the body's object, then its volume.
  /// Reads `body`'s volume from its object again; `parents` holds the pose of the parent last read.
  void Sync(Body& body, math::ParentPoseCache& parents);
  /// Brings the Bullet object to `volume` (unless it is there already or not finite).
  void Apply(Body& body, const ColliderVolume& volume);
  /// Gives the broadphase the box of the Bullet object where it is now, unless the box its tree holds
  /// for the body already contains it.
  void UpdateBox(Body& body);
  /// Reads the box the broadphase's tree holds for the body again (after it was inserted or updated).
  void KeepTreeBox(Body& body);
  /// Keeps the broadphase's tree quick to search (at steps and full syncs).
  void RebalanceBroadphase();
  /// Puts the bodies of `object`'s colliders in this world, and of its children's, in `moved`.
  void MarkMoved(SceneObject& object);
  /// Links the body in slot `index` into (or out of) the list of its object's bodies.
  void LinkToObject(std::uint32_t index);
  void UnlinkFromObject(std::uint32_t index);
  /// Starts a sync of the moved bodies, with every moved body marked; without a runtime to tell of
  /// moves, syncs every body instead and returns false.
  bool FindMoved();
  /// Ends a sync: nothing is marked moved any more, and a new move epoch starts if moves were told.
  void EndSync();
  /// Puts in `moved` every body whose object, or a parent of it, moved in the current epoch: cheaper
  /// than walking each moved object's children once many objects moved (a crowd's frame).
  void MarkMovedByEpoch();
  /// Whether the body's object, or a parent of it, moved in the current move epoch.
  static bool MovedThisEpoch(const Body& body);
  /// Puts the body in slot `index` in `moved` (unless it is there already).
  void Mark(std::uint32_t index);
  /// Puts the unlisted bodies of `object` and of its children in `moved`.
  void MarkUnlisted(const SceneObject& object);
  /// Makes the Bullet shape for `volume` in the body's BodyShape; false (with the reason logged) when
  /// there is none to make.
  bool BuildShape(Body& body, const ColliderVolume& volume);
  /// Puts the Bullet object where `body.volume` is.
  void PlaceObject(Body& body);
  /// Notes the body in slot `index` in `stepTriggers` if its collider is a trigger now.
  void NoteTrigger(std::uint32_t index) {
    if (IsTrigger(bodies[index])) stepTriggers.push_back(index);
  }
  /// Copies into `touchingNext` the entries of `touching` from `at` on whose trigger's sequence is below
  /// `sequence` and whose trigger is still in the world (a body that is no trigger now); returns where
  /// it stopped.
  std::size_t KeepNonTriggers(std::size_t at, std::uint64_t sequence);
  void StepTriggers();
  /// Takes the parked Bullet objects of the free slots out of the broadphase.
  void Unpark();

  /// The colliders overlapping the sphere, into `found` by sequence; with `first`, at most one.
  void Overlap(const glm::vec3& center, float radius, LayerMask mask, QueryTriggers triggers, bool first);
  /// The nearest collider on the segment (of non-zero length).
  bool Ray(const glm::vec3& from, const glm::vec3& to, LayerMask mask, QueryTriggers triggers, RaycastHit& hit);

  LayerTable layers;
  BulletPtr<btDefaultCollisionConfiguration> configuration;
  BulletPtr<btCollisionDispatcher> dispatcher;
  BulletPtr<btNullPairCache> pairs;
  BulletPtr<btDbvtBroadphase> broadphase;
  BulletPtr<btCollisionWorld> world;

  /// By slot, as `bodies` (declared first, so that the shapes outlive the Bullet objects using them).
  std::vector<BodyShape> shapes;
  std::vector<Body> bodies;
  std::vector<std::uint32_t> freeSlots;
  /// Free slots whose Bullet objects are parked in the broadphase: a trigger switched off and on
  /// again (an attack volume at every strike) takes its slot back without a new proxy or tree node.
  /// Beyond this many more than there are bodies, the parked ones leave the broadphase.
  static constexpr std::size_t kMostParked = 64;
  std::size_t parked = 0;
  /// Occupied slots by sequence.
  std::vector<std::uint32_t> order;
  /// The slots in `order` whose colliders were triggers at the last full or step sync, by sequence:
  /// the trigger step walks these alone.
  std::vector<std::uint32_t> stepTriggers;
  /// An object with colliders in this world keeps the first of their bodies (slot) in its
  /// SceneObject::ServiceSlot; the rest follow by Body::nextOnObject. How a move finds an object's
  /// bodies without asking its components' types, or looking the object up.
  static constexpr std::uint32_t kNoBody = 0xffffffffu;
  /// The bodies that could not be listed on their objects, whose slots another world holds (a world
  /// put in a runtime's place while the first still has colliders): a move looks through them all.
  std::vector<std::uint32_t> unlisted;
  std::uint64_t nextSequence = 1;
  /// Null until the world is installed; without a runtime to tell it of moves, every query syncs all.
  Runtime* runtime = nullptr;
  /// Slots of bodies marked moved, in the order they were marked (a slot may repeat after it was freed
  /// and taken again: `Body::moved` says whether it still counts).
  std::vector<std::uint32_t> moved;
  /// Moves were told since the world last started a move epoch.
  bool toldOfMoves = false;
  /// Moves told in this epoch, and whether so many came that the next sync finds the moved bodies by
  /// their objects' epochs (MarkMovedByEpoch) instead of by walking each moved object.
  std::size_t movesThisEpoch = 0;
  bool markByEpoch = false;
  std::uint64_t volumeReads = 0;
  std::size_t joinedSinceRebalance = 0;
  std::uint32_t nextStamp = 0;

  // Reused from query to query and step to step, so that they allocate nothing once warm.
  std::vector<std::pair<std::uint64_t, Collider*>> found;
  struct Entry {
    BodyId trigger;
    BodyId other;
  };
  std::vector<Entry> entries;
  /// Each trigger's bodies inside it at the last step, by the trigger's sequence and then the body's;
  /// `touchingNext` is filled for this step.
  std::vector<Entry> touching;
  std::vector<Entry> touchingNext;
};

}  // namespace engine::physics
