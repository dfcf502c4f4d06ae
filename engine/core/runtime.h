#pragma once
// Runtime: owns the scenes and drives the frame loop.
//
// One frame (Step):
//   1. first-frame calls for components that have not had theirs (by execution order);
//   2. physics steps: as many fixed steps as the scaled frame time accumulated;
//   3. ticks;
//   4. routines, deferred calls and posted callbacks that are due;
//   5. late ticks;
//   6. end of frame: queued destructions, then a pending scene change, then a finished background load,
//      then a requested quit.
// Stages 1, 2, 3 and 5 walk lists of the components that need them (see HookList), kept as components
// are enabled, disabled, started or destroyed and as objects are switched on and off or re-parented.
// Every call into a component is guarded: an exception it throws is logged and the frame goes on.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/hook_list.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/core/platform.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene_provider.h"
#include "engine/core/time.h"
#include "engine/core/type_table.h"

namespace engine {

/// Progress of a background scene load.
struct SceneLoadOperation {
  std::string sceneName;
  bool isDone = false;
  /// Frames left before the loaded scene replaces the current one.
  int framesLeft = 0;
};

/// A hook that runs once per physics step after the components' physics steps (physics world, navigation).
class FrameService {
 public:
  FrameService() = default;
  FrameService(const FrameService&) = delete;
  FrameService& operator=(const FrameService&) = delete;
  /// A service that goes before its runtime takes itself off the runtime's list.
  virtual ~FrameService();
  virtual void PhysicsStep(float /*seconds*/) {}
  virtual void Tick(float /*seconds*/) {}
  /// The application's focus changed (SetFocus), after the components heard of it.
  virtual void FocusChanged(bool /*hasFocus*/) {}
  /// `object`'s world pose (and so its children's) changed: a pose field was assigned, or it moved
  /// through SetPosition, SetRotation or SetParent. Told at most once per object per move epoch (see
  /// Runtime::NoteMoved), so a service that keeps what it was told must start a new epoch once it has
  /// acted on it. A service that does not override it is not called for moves after the first.
  virtual void ObjectMoved(SceneObject& /*object*/) { hearsMoves_ = false; }
  /// The runtime is being destroyed (after its objects): a service that outlives it must not reach it again.
  virtual void RuntimeGone() {}

 private:
  friend class Runtime;
  Runtime* serviceRuntime_ = nullptr;  // the runtime this service was added to, while it lives
  bool hearsMoves_ = true;             // cleared by the base's ObjectMoved: the type does not override it
};

struct RuntimeServices {
  Clock& clock;
  Platform& platform;
  Log& log;
  /// May be null: then only CreateObject builds scenes.
  SceneProvider* scenes = nullptr;
  /// The component types (names, execution orders, methods, routines); must outlive the runtime. Null:
  /// the scene provider's table when it has one (a content library hands over its registry's), else
  /// an empty one, with which no component has a registered name or method.
  const TypeTable* types = nullptr;
};

class Runtime {
 public:
  explicit Runtime(RuntimeServices services);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  /// Destroys every object (destroyed hooks run), without the quit hooks.
  ~Runtime();

  // --- Objects ---
  /// A new, active, empty object in the loaded scene (or `scene`).
  SceneObject& CreateObject(std::string name, Scene* scene = nullptr);
  /// Copies `original` with its children and components (authored values) into the loaded scene.
  /// References between the copied objects still point at the originals.
  SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  /// Builds a template's objects into the loaded scene at the template's own pose (or the given one).
  SceneObject& Instantiate(const ObjectTemplate& original, SceneObject* parent = nullptr);
  SceneObject& Instantiate(const ObjectTemplate& original, const glm::vec3& position, const glm::quat& rotation);
  /// Destroys the object and its children at the end of the frame (or after `delaySeconds` of game time).
  void Destroy(SceneObject& object, float delaySeconds = 0.0f);
  void Destroy(Component& component);
  /// Marks a root object (with everything below it) to survive scene loads. Non-root objects are refused
  /// with a warning.
  void DontDestroyOnLoad(SceneObject& object);

  /// The first active object with this name / tag, searching the loaded scene then the persistent one.
  SceneObject* Find(std::string_view name) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
  /// The first component of type T on an active object, in any scene.
  template <class T>
  T* FindComponent() const {
    for (Scene* scene : {active_.get(), persistent_.get()})
      for (const auto& object : scene->Objects())
        if (object->ActiveInHierarchy() && !object->destroyQueued_)
          if (T* t = object->GetComponent<T>()) return t;
    return nullptr;
  }

  /// Changes whenever the loaded or persistent scene gains or loses an object, or an object gains or
  /// loses a component (creation, destruction, a scene swap, DontDestroyOnLoad). What was looked up
  /// in the scenes (see SceneLookup) holds while it stays the same.
  std::uint64_t ObjectsVersion() const { return objectsVersion_; }

  // --- Scenes ---
  Scene& ActiveScene() const { return *active_; }
  /// Holds the objects that survive scene loads.
  Scene& PersistentScene() const { return *persistent_; }
  const std::vector<std::string>& BuildList() const;
  int BuildIndexOf(std::string_view sceneName) const;
  /// Replaces the loaded scene at the end of this frame. Returns false (and logs an error) when the
  /// scene is not in the build list or cannot be built.
  bool LoadScene(std::string_view name);
  bool LoadScene(int buildIndex);
  /// Reads the scene now; it replaces the loaded scene at the end of a later frame, while the current
  /// scene keeps running. Returns null (and logs an error) when the scene cannot be loaded.
  std::shared_ptr<const SceneLoadOperation> LoadSceneAsync(std::string_view name);
  /// Frames a background load takes before it replaces the scene (at least 1).
  void SetBackgroundLoadFrames(int frames) { backgroundLoadFrames_ = frames < 1 ? 1 : frames; }

  // --- Frame loop ---
  /// Builds the start-up scene (build index 0) at once; call before the first Step. Returns false (and
  /// logs why) when there is no build list or the scene cannot be built.
  bool Boot();
  /// Runs one frame with the clock's next frame time.
  void Step();
  /// Runs frames until `frames` have run or the application quit.
  void Run(std::int64_t frames);
  /// Delivers the focus change to every active, enabled component now.
  void SetFocus(bool hasFocus);
  /// Delivers the quit hook to every active, enabled component, then destroys everything. Idempotent.
  void Quit();
  bool HasQuit() const { return quit_; }

  const Time& GetTime() const { return time_; }
  void SetTimeScale(float scale);

  /// The component types this runtime's components are looked up in.
  const TypeTable& Types() const { return *types_; }

  /// The size in pixels of the screen the session shows its canvases on (the window sets it on start
  /// and on resize, a script's `screen` command or a test may set it); both components above 0. Unset,
  /// every canvas is shown at its own reference resolution.
  void SetScreenSize(glm::vec2 pixels);
  void ResetScreenSize() { screenSize_.reset(); }
  std::optional<glm::vec2> ScreenSize() const { return screenSize_; }

  /// Runs `callback` on the main thread between frames (during step 4 of the next frame).
  void Post(std::function<void()> callback);
  /// Services stepped with the frame (physics world, navigation); not owned.
  void AddFrameService(FrameService& service);
  /// Takes `service` off the list (a service that goes before its runtime).
  void RemoveFrameService(FrameService& service);
  /// Tells every frame service that `object` moved. SceneObject::MarkMoved calls it for the first move
  /// of an object in each move epoch only.
  void NoteMoved(SceneObject& object);
  /// Starts a new move epoch: the next move of any object is told to the services again. A service
  /// calls it once it has acted on the moves it was told of.
  void NewMoveEpoch() { epochStart_ = poseClock_; }

  /// Makes `module` (input, say) reachable by type for components through Module<T>(); not owned, and
  /// must outlive its use. Providing a type again replaces it; null removes it.
  template <class T>
  void Provide(T* module) {
    modules_[typeid(T)] = module;
  }
  /// The module of type T given to Provide, or null.
  template <class T>
  T* Module() const {
    auto it = modules_.find(typeid(T));
    return it == modules_.end() ? nullptr : static_cast<T*>(it->second);
  }

  /// Calls `component`'s registered method `method` now, guarded like a hook: what it throws is logged.
  /// Logs an error when the type registered no such method.
  void CallMethod(Component& component, std::string_view method, const MessageArg& arg);
  /// Tells every active, enabled component of `trigger` that the body `other` entered a trigger volume
  /// on it (the physics world calls this), guarded like a hook.
  void SendTriggerEntered(SceneObject& trigger, Component& other);

  Log& GetLog() const { return log_; }
  Platform& GetPlatform() const { return platform_; }

 private:
  friend class Component;
  friend class SceneObject;

  struct RoutineEntry;
  struct DeferredCall;
  struct PendingLoad;

  // Lifecycle.
  static bool RunsBefore(const Component* a, const Component* b);
  /// Enabled, active in the hierarchy, and neither it nor its object nor a parent queued for removal.
  static bool Live(const Component& c);
  void Attach(SceneObject& object, Component& component);
  void Awaken(SceneObject& root);
  /// Brings the cached hierarchy flags of `object` and of everything below it up to date after its
  /// own flags or its parent changed, and relists the components whose object's state changed.
  void UpdateHierarchy(SceneObject& object);
  /// Puts `component` in the hook lists it belongs to now and takes it out of the others: the first
  /// frame list while it is created, live and not started; a frame hook's list while it is started,
  /// live and its type overrides the hook. Called after every change to any of those.
  void Relist(Component& component);
  void RefreshActive(SceneObject& object);
  void Activate(Component& component);
  void Deactivate(Component& component);
  void EnableComponent(Component& component);
  void DisableComponent(Component& component);
  void Register(Component& component);
  void MergeNewComponents();
  void RunFirstFrames();
  /// Calls `fn` for each member of `list` (the list of the frame hook `hook`, one of Component's
  /// kHook bits); a component whose type turns out not to override the hook leaves the list.
  template <class Fn>
  void ForEachTicking(HookList& list, std::uint8_t hook, Fn&& fn);
  /// Calls `fn` and logs what it throws, naming the component and the hook.
  template <class Fn>
  void Guard(Component& component, const char* hook, Fn&& fn);

  // Routines and deferred calls.
  RoutineHandle StartRoutine(Component& owner, Routine routine, std::string name);
  void ResumeRoutine(RoutineEntry& entry);
  void StopRoutines(Component& owner, std::string_view name, std::uint64_t id, bool all);
  /// Marks `entry` ended, counting it off its owner's live routines while the owner exists.
  void EndRoutine(RoutineEntry& entry);
  /// Counts a suspended routine's wait into the earliest waits of each kind (see nextFrameDue_).
  void NoteWait(const RoutineEntry& entry);
  void RunDueRoutines();
  void RunDueCalls();
  void AddDeferredCall(Component& owner, std::string_view method, float delay, float repeat);
  void CancelDeferredCalls(const Component& owner, std::string_view method, bool all);
  bool HasDeferredCall(const Component& owner, std::string_view method) const;

  // End of frame.
  void EndOfFrame();
  void DestroyObjects(std::vector<SceneObject*> objects);
  void DestroyComponentNow(Component& component);
  void DestroyAll(Scene& scene);
  void ForgetComponents();
  /// Ends the routines and deferred calls of components that are going, detaches them and drops them
  /// from the ticking lists; they are freed by whoever owns them next.
  void ReleaseComponents(const std::vector<Component*>& components);
  /// The build index of `name`, or -1 after logging that the scene is not in the build list.
  int BuildIndexForLoad(std::string_view name) const;
  void SwapScene(std::unique_ptr<Scene> next);
  std::unique_ptr<Scene> BuildScene(std::string_view name, int buildIndex);
  Scene* SceneOf(const SceneObject& object) const;
  void MoveToScene(SceneObject& object, Scene& to);
  SceneObject& InstantiateTemplate(const ObjectTemplate& original, const glm::vec3& position, const glm::quat& rotation,
                                   SceneObject* parent);
  SceneObject& CloneInto(const SceneObject& original, Scene& scene, SceneObject* parent);

  Clock& clock_;
  Platform& platform_;
  Log& log_;
  SceneProvider* scenes_;
  TypeTable noTypes_;
  const TypeTable* types_;
  std::optional<glm::vec2> screenSize_;

  Time time_;
  double physicsAccumulator_ = 0.0;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;

  std::vector<Component*> components_;     // every merged component, in execution order
  std::vector<Component*> newComponents_;  // registered this frame, merged at safe points
  // What each stage of the frame calls (see HookList).
  HookList firstFrames_{Component::kHookFirstFrame};
  HookList physicsSteps_{Component::kHookPhysicsStep};
  HookList ticks_{Component::kHookTick};
  HookList lateTicks_{Component::kHookLateTick};
  std::uint64_t nextSequence_ = 1;
  std::uint64_t objectsVersion_ = 1;
  std::uint64_t poseClock_ = 0;  // counts pose changes and world matrices computed (SceneObject's stamps)
  int buildDepth_ = 0;           // > 0 while a scene or template is built: hooks wait until it is done

  // The subtrees RefreshActive walks, one above the other while a hook it calls switches objects on
  // or off in turn; kept, so that switching an object allocates nothing once it has been done.
  std::vector<SceneObject*> refreshing_;

  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::uint64_t nextRoutineId_ = 1;
  // What the walk over the routines could find, so that a frame in which it would find nothing skips
  // it (a level's health bars all wait the same fraction of a second): the earliest frame a routine
  // waiting for the next frame may resume in, the earliest game and real time a timed wait ends
  // (bounds from below, lowered as routines wait and made exact again by each walk), whether a
  // routine ended since the last walk (its frame is still to free) and whether a component was queued
  // for removal (its routines end at the next walk).
  std::int64_t nextFrameDue_ = 0;
  double nextGameDue_ = 0.0;
  double nextRealDue_ = 0.0;
  bool routineEnded_ = false;
  bool ownerQueued_ = false;
  std::vector<std::unique_ptr<DeferredCall>> calls_;
  std::vector<std::function<void()>> posted_;
  std::vector<FrameService*> services_;
  // The pose clock when the current move epoch began: an object whose pose stamp is newer told the
  // services of its move in this epoch (SceneObject::MovedThisEpoch).
  std::uint64_t epochStart_ = 0;
  std::unordered_map<std::type_index, void*> modules_;

  struct TimedDestroy {
    Ref<SceneObject> object;
    double due;
  };
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<Ref<SceneObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::unique_ptr<PendingLoad> pendingLoad_;
  std::vector<std::unique_ptr<PendingLoad>> backgroundLoads_;
  int backgroundLoadFrames_ = 2;
  bool quit_ = false;
};

}  // namespace engine
