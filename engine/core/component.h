#pragma once
// Component: a behaviour attached to a scene object. Override only the hooks you need; the runtime
// calls them in this order: created, enabled, first frame (before the first tick), then every frame
// physics steps, tick, late tick; disabled and destroyed at the end; focus changed and quit when the
// application's focus changes or it quits.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/message_arg.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"

namespace engine {

class Runtime;
class SceneObject;
class Log;
struct ComponentTypeInfo;

class Component : public Trackable {
 public:
  Component() = default;
  /// Copies authored values; the copy belongs to no object until added to one.
  Component(const Component& other)
      : Trackable(other), enabled_(other.enabled_), frameLines_(other.frameLines_), asksAhead_(other.asksAhead_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  SceneObject& Object() const {
    assert(object_ && "Component::Object: the component is not attached; add it to a SceneObject first");
    return *object_;
  }
  Runtime& GetRuntime() const;
  bool Attached() const { return object_ != nullptr; }
  /// What the runtime's type table holds for this component's type; null when the type did not
  /// register or the component belongs to no object yet.
  const ComponentTypeInfo* TypeInfo() const { return type_; }
  /// Whether this component's type registered the method `method` (so SendMessage, Invoke, animation
  /// events and button actions reach it).
  bool Receives(std::string_view method) const;

  /// Enabled components receive ticks; disabling calls the disabled hook, enabling the enabled hook.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled, and its object is active in the scene.
  bool IsActiveAndEnabled() const;

  // Services of the runtime, for the component's own use.
  const Time& GetTime() const;
  Log& GetLog() const;
  template <class T>
  T* GetComponent() const;

  /// Starts `routine` now (it runs up to its first wait before this returns). The routine ends when it
  /// returns, when stopped, or when this component's object is deactivated or destroyed.
  RoutineHandle StartRoutine(Routine routine, std::string name = {});
  /// Starts the routine this component's type registered under `name`; logs an error if there is none.
  RoutineHandle StartRoutine(std::string_view name);
  void StopRoutine(RoutineHandle handle);
  /// Stops every running routine of this component started under `name`.
  void StopRoutine(std::string_view name);
  void StopAllRoutines();

  /// Calls this component's registered method `method` after `delaySeconds` of game time.
  void Invoke(std::string_view method, float delaySeconds);
  /// As Invoke, then again every `repeatSeconds`.
  void InvokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds);
  void CancelInvoke(std::string_view method);
  void CancelInvoke();
  bool IsInvoking(std::string_view method) const;

 protected:
  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnFirstFrame() {}
  // The frame hooks of the base note that the type did not override them: the component then leaves
  // that hook's list for good, so components without per-frame work cost nothing per frame.
  virtual void OnTick() { unusedHooks_ |= kHookTick; }
  virtual void OnLateTick() { unusedHooks_ |= kHookLateTick; }
  virtual void OnPhysicsStep() { unusedHooks_ |= kHookPhysicsStep; }
  /// A body entered a trigger volume on this object; `other` is the entering body's collider.
  virtual void OnTriggerEntered(Component& other) { (void)other; }
  virtual void OnDisabled() {}
  virtual void OnDestroyed() {}
  virtual void OnFocusChanged(bool hasFocus) { (void)hasFocus; }
  virtual void OnQuit() {}

  // A large level's components are each reached from cold once a frame, so a frame walk asks for a
  // component's lines a few entries before its turn (see HookList). A type whose frame hooks read
  // more of it than the first two lines says how many bytes (from its start) with ReadInFrames; one
  // whose hooks reach past itself (a component it keeps, a buffer of its own) overrides
  // PrefetchForFrame and asks for those lines there, after AskAheadOfFrames(). PrefetchForFrame runs
  // once the component's own lines are in: it may read its own fields and ask (PrefetchLines) for
  // what they name, but read nothing through them, since what it names may be gone by then.
  virtual void PrefetchForFrame() const {}
  void ReadInFrames(std::size_t bytes) {
    frameLines_ = static_cast<std::uint8_t>(std::min<std::size_t>((bytes + 63) / 64 + 1, 255));
  }
  void AskAheadOfFrames() { asksAhead_ = true; }

 private:
  friend class Runtime;
  friend class SceneObject;
  friend class HookList;

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  // Lifecycle bookkeeping, owned by the runtime.
  bool created_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;
  bool destroyQueued_ = false;
  // Its routines that have not ended: stopping them all (as switching its object off does) looks no
  // further when there are none.
  std::uint32_t liveRoutines_ = 0;
  std::uint64_t sequence_ = 0;
  int order_ = 0;
  const ComponentTypeInfo* type_ = nullptr;  // set when attached, from the runtime's type table
  // Merged into the runtime's ordered list of components (those attached since wait for a safe point).
  bool merged_ = false;
  // The runtime's hook lists, one bit each (see HookList).
  static constexpr std::uint8_t kHookTick = 1, kHookLateTick = 2, kHookPhysicsStep = 4, kHookFirstFrame = 8;
  std::uint8_t unusedHooks_ = 0;  // frame hooks found not overridden
  std::uint8_t hookMember_ = 0;   // the lists whose walks call it
  std::uint8_t hookPlaced_ = 0;   // the lists holding an entry for it (a member's, or one left to settle)
  // What a frame walk asks for ahead of its turn (see ReadInFrames and PrefetchForFrame): its first
  // frameLines_ lines (one more than its hot bytes span, since an allocation need not start a line).
  std::uint8_t frameLines_ = 2;
  bool asksAhead_ = false;
};

}  // namespace engine

#include "engine/core/scene_object.h"

namespace engine {
inline Runtime& Component::GetRuntime() const { return Object().GetRuntime(); }

template <class T>
T* Component::GetComponent() const {
  return Object().GetComponent<T>();
}
}  // namespace engine
