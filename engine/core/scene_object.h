#pragma once
// SceneObject: a named, tagged object in a scene with a pose, children and components.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/message_arg.h"
#include "engine/core/ref.h"
#include "engine/core/transform_field.h"

namespace engine {

class Component;
class Runtime;
class Scene;

class SceneObject : public Trackable {
 public:
  SceneObject(Runtime& runtime, Scene& scene, std::string name);
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject() override;

  // The fields are declared in the order of what a frame touches: first (after the vtable and life
  // token of Trackable) what a pose write does not, then 64 bytes that hold all a pose write (an
  // animated bone, an agent) and a pose read of a root, or of a child through its parent's kept pose,
  // touch; then the kept world matrix. Each object of a crowd is reached from cold once a pass.

  /// Scale relative to the parent; see localPosition.
  TransformField<glm::vec3> localScale{*this, glm::vec3(1.0f)};

 private:
  // LocalToWorld, kept from the last time it was computed: most objects are read far more often than
  // they move (a level's groups never move, a character is read by every enemy). poseStamp_ is the
  // runtime's pose clock when this object's own pose or parent last changed; worldStamp_ when
  // world_ was computed (0: never, or forgotten). world_ holds while no object from here up has a
  // newer poseStamp_.
  mutable std::uint64_t worldStamp_ = 0;

 public:
  /// A number one frame service keeps with the object, so that hearing of a move it finds its own
  /// record of the object without a look-up (the physics world: the first body of the object's
  /// colliders). Only the service that `owner` names reads or writes `index`, and it clears the slot
  /// when it keeps nothing more for the object.
  struct ServiceSlot {
    const void* owner = nullptr;
    std::uint32_t index = 0;
  };
  ServiceSlot serviceSlot;

  // What a pose write and a pose read touch.

  /// Pose relative to the parent (or the world, for a root object). Rotation is a unit quaternion.
  /// Assign whole values; each assignment marks the object moved (see TransformField).
  TransformField<glm::vec3> localPosition{*this, glm::vec3(0.0f)};
  TransformField<glm::quat> localRotation{*this, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};

 private:
  bool activeSelf_ = true;
  bool destroyQueued_ = false;
  // Kept up to date by the runtime (Runtime::UpdateHierarchy) whenever this object's flags or parents
  // change, so that the frame never walks up the parents: activeSelf_ here and in every parent; and
  // active in the hierarchy with neither it nor a parent queued for removal (its components get hooks).
  bool activeInHierarchy_ = true;
  bool live_ = true;
  Runtime* runtime_;
  std::uint64_t poseStamp_ = 0;
  SceneObject* parent_ = nullptr;

  mutable glm::mat4 world_{1.0f};

 public:
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  /// The bytes a pose write touches (serviceSlot through the parent), for a pass over many objects to
  /// ask for them ahead of its writes (see PrefetchLines).
  const void* PoseSpanBegin() const { return &serviceSlot; }
  const void* PoseSpanEnd() const { return &world_; }

  /// Tells the runtime's frame services that this object's world pose (and so its children's) changed.
  /// The pose fields, SetPosition, SetRotation and SetParent call it; call it yourself only after
  /// changing a pose field through a plain reference to its value.
  void MarkMoved();
  /// Whether this object told the services it moved in the runtime's current move epoch (see
  /// Runtime::NewMoveEpoch): its pose last changed after the epoch began.
  bool MovedThisEpoch() const;

  // World pose, through the parents.
  glm::mat4 LocalToWorld() const;
  glm::vec3 Position() const;
  void SetPosition(const glm::vec3& world);
  glm::quat Rotation() const;
  void SetRotation(const glm::quat& world);
  /// Sets the world position and rotation together, telling the services once (an agent or a
  /// character moving every frame); the same pose as SetPosition then SetRotation.
  void SetPositionAndRotation(const glm::vec3& world, const glm::quat& worldRotation);
  /// Sets the local position and rotation together, telling the services once (an animated bone).
  void SetLocalPose(const glm::vec3& position, const glm::quat& rotation);
  /// Unit axes of the world rotation: +z, +x, +y.
  glm::vec3 Forward() const;
  glm::vec3 Right() const;
  glm::vec3 Up() const;

  /// The object's own active flag. Deactivating disables its components (and its children's) and ends
  /// their routines; activating enables them again.
  bool ActiveSelf() const { return activeSelf_; }
  void SetActive(bool active);
  /// Active itself and every parent active (kept up to date as flags and parents change).
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  /// Queued for removal at the end of the frame (Runtime::Destroy): look-ups by name, tag or
  /// component no longer find it.
  bool DestroyQueued() const { return destroyQueued_; }

  bool CompareTag(std::string_view t) const { return tag == t; }

  // Hierarchy.
  SceneObject* Parent() const { return parent_; }
  const std::vector<SceneObject*>& Children() const { return children_; }
  /// Re-parents; with `keepWorldPose` the world pose stays as it was. nullptr detaches.
  /// A child always lives in its parent's scene.
  void SetParent(SceneObject* parent, bool keepWorldPose = true);
  /// The first direct child with this name, or nullptr.
  SceneObject* FindChild(std::string_view childName) const;
  SceneObject& Root();

  Scene& GetScene() const { return *scene_; }
  Runtime& GetRuntime() const { return *runtime_; }

  // Components.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    return static_cast<T&>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  /// Attaches `component`; its created and enabled hooks run now if the object is active (or when
  /// the object is first activated), unless a scene or template is being built, in which case they
  /// run when the whole build is done.
  Component& AddComponent(std::unique_ptr<Component> component);
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// Searches this object, then its children depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (SceneObject* child : children_)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  /// Calls the registered method `method` on every component of this object that has it. Returns
  /// whether any had it; logs an error when none did.
  bool SendMessage(std::string_view method, const MessageArg& arg = {});
  /// The first component of this object whose type registered the method `method`, or null: whether a
  /// message would find a receiver, asked without sending it.
  Component* FindReceiver(std::string_view method) const;

 private:
  friend class Runtime;
  friend class Scene;

  Scene* scene_;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool freeing_ = false;  // being freed by the runtime right now
  // Stamps this object's pose as changed now (see poseStamp_).
  void Restamp();
};

}  // namespace engine
