#pragma once
// PhysicsWorld: the collision world of the game's colliders and characters (no rigid-body dynamics).
// It answers overlap and line queries, moves characters, and once per physics step tells trigger
// volumes about bodies that entered them.
//
//   PhysicsWorld world(library.Layers());
//   world.Install(runtime);                 // before the first scene is built
//   RaycastHit hit;
//   if (world.Linecast(pivot, camera, world.DefaultQueryLayers(), hit)) ... hit.distance ...
//
// Colliders join it when enabled (see Collider). A query right after moving an object sees the new
// pose, and colliders that stand still add nothing to its cost but their place in the broadphase:
//   - Moving an object (assigning a pose field, SetPosition, SetRotation, SetParent; see
//     SceneObject::MarkMoved) tells the world, which marks the colliders of the object and of its
//     children as moved. Once many objects moved since the last query (a crowd's frame), it stops
//     walking each one and the next query marks every collider whose object or a parent moved in the
//     current epoch (SceneObject::MovedThisEpoch) in one pass.
//   - A query, and a character's move, first bring the moved colliders (only those) up to their
//     objects' poses.
//   - A collider that just joined is read again at the next query, so it may be sized right after
//     it is added.
//   - Each physics step, and SyncTransforms, bring every collider up to date. Other changes that do
//     not move an object, such as a collider's own size, radius or centre, are seen from then on. A
//     step reads the poses of the moved colliders only: every other one is read against the pose it
//     last read, which the invariant below keeps true, so a step walks no parents for what stood
//     still; SyncTransforms reads every pose.
// The invariant behind it: a collider whose object (or a parent) moved since its volume was last read
// is marked. The runtime tells a move once per object per move epoch, and the world starts a new epoch
// whenever it unmarks colliders after being told of moves, so a move left untold is always one whose
// colliders are still marked. A write to a pose value through a plain reference tells nothing: follow
// it with SceneObject::MarkMoved.
// Everything runs on the main thread; the world must outlive every Step of the runtime it is installed
// in, and every move of that runtime's objects.

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/layer_mask.h"
#include "engine/core/layer_table.h"
#include "engine/core/runtime.h"

namespace engine::physics {

class CharacterController;
class Collider;

/// The farthest from the origin, in world units, that a collider, a query or a character's move may
/// reach (and the largest size any may have). Beyond it Bullet loses its precision and its broadphase
/// its balance, so the world leaves such a collider out and answers such a query with nothing. A level
/// is a few hundred metres across.
inline constexpr float kMaxReach = 1.0e5f;

/// Whether a query reports trigger colliders.
enum class QueryTriggers { Ignore, Collide };

/// The first thing a line (or a character's sweep) met.
struct RaycastHit {
  Collider* collider = nullptr;
  /// World point on the collider's surface.
  glm::vec3 point{0.0f};
  /// Unit surface normal there, facing the line's start.
  glm::vec3 normal{0.0f};
  /// From the line's start to `point`, in world units.
  float distance = 0.0f;
};

class PhysicsWorld final : public FrameService {
 public:
  /// `layers` decides which layers touch (characters, triggers) and which layer queries skip by default.
  explicit PhysicsWorld(LayerTable layers = {});
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  /// Colliders still in the world are left in none.
  ~PhysicsWorld() override;

  /// Steps with `runtime`, hears of its objects' moves and becomes its Module<PhysicsWorld>(), for
  /// colliders enabled from now on. (A world provided without Install reads every collider per query.)
  void Install(Runtime& runtime);

  const LayerTable& Layers() const;
  void SetLayers(LayerTable layers);
  /// Every layer but one named "IgnoreRaycast" (or "Ignore Raycast"): what the camera's line test uses.
  LayerMask DefaultQueryLayers() const;

  // --- Queries. Colliders on layers outside `mask` are never reported. ---

  /// The colliders overlapping (or touching) the sphere, each once, in the order they joined the world
  /// (earliest first; a collider that was disabled and enabled again counts from then). Allocates the
  /// list: on hot paths, use the form with a buffer.
  std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                                       QueryTriggers triggers = QueryTriggers::Collide) const;
  /// As above into `results`: stores the first results.size() of them and returns how many it stored.
  /// Allocates nothing once the world has answered a query of this size.
  std::size_t OverlapSphere(const glm::vec3& center, float radius, LayerMask mask, QueryTriggers triggers,
                            std::span<Collider*> results) const;
  /// Whether any collider overlaps or touches the sphere.
  bool CheckSphere(const glm::vec3& center, float radius, LayerMask mask,
                   QueryTriggers triggers = QueryTriggers::Collide) const;
  /// The first collider along the ray within `maxDistance` (world units) of `origin`; `direction`
  /// needs no unit length (a zero direction hits nothing). Colliders the ray starts inside are not
  /// reported; a mesh is hit from its front only.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, LayerMask mask, RaycastHit& hit,
               QueryTriggers triggers = QueryTriggers::Collide) const;
  /// The first collider on the segment from `from` to `to`, as Raycast.
  bool Linecast(const glm::vec3& from, const glm::vec3& to, LayerMask mask, RaycastHit& hit,
                QueryTriggers triggers = QueryTriggers::Collide) const;

  /// Brings every collider up to its object's pose and its own fields now. Queries bring the moved
  /// ones up to date themselves, and physics steps all of them; call it after changing a collider's
  /// size, radius or centre when a query must see that before the next step.
  void SyncTransforms() const;
  /// How many times a collider's volume has been read again from its object since the world was made:
  /// what keeping up with moves costs (for tests and profiling).
  std::uint64_t VolumeReads() const;
  /// The colliders in the world (enabled, on active objects), in the order they joined it, into `out`
  /// (cleared first); e.g. to bake navigation from the walkable ones.
  void GetColliders(std::vector<Collider*>& out) const;
  std::size_t ColliderCount() const;

  /// Tells each trigger about the bodies that entered it since the last step (see Collider::isTrigger).
  void PhysicsStep(float seconds) override;
  /// Marks the colliders of `object` and of its children as moved.
  void ObjectMoved(SceneObject& object) override;
  void RuntimeGone() override;

  /// The Bullet side, known only to the physics module's .cpp files.
  struct Impl;

 private:
  friend class Collider;
  friend class CharacterController;

  void Add(Collider& collider);
  void Remove(Collider& collider);
  /// The nearest body an upright capsule (`radius`, end spheres `halfHeight` above and below `from`)
  /// runs into moving `distance` along the unit `direction`, for `character`'s move: a non-trigger body
  /// other than the character, on a layer that touches the character's, approached rather than left.
  /// Transforms are not synced.
  bool SweepCharacter(const CharacterController& character, const glm::vec3& from, float radius, float halfHeight,
                      const glm::vec3& direction, float distance, RaycastHit& hit) const;
  /// Moves `collider`'s body to its object's pose now (a character after its move).
  void SyncOne(Collider& collider) const;
  /// Brings the moved colliders up to date (what a query does first).
  void SyncMoved() const;

  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::physics
