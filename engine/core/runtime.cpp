/*
 * Creates, clones and queues for removal the objects of a scene, and drives the frame loop that
 * calls the hooks of their components. A component enters through Attach, waits in newComponents_
 * until MergeNewComponents puts it in execution order, and from then on Relist decides which hook
 * lists it is on. Step walks those lists in a fixed order and leaves removals to the end of the
 * frame. UpdateHierarchy and Relist only keep flags and lists current, while Activate, Deactivate
 * and RefreshActive run the enabling and disabling hooks. While buildDepth_ is above 0 those hooks
 * are held back, and Awaken delivers them once the whole subtree stands.
 */
#include "engine/core/runtime.h"

#include <algorithm>
#include <cassert>
#include <fmt/format.h>
#include <iterator>
#include <utility>

#include "engine/core/runtime_internal.h"
#include "engine/core/type_table.h"

namespace engine {

using namespace runtime_detail;

// Lower execution order runs first, and the attach sequence breaks ties. Attach gives each listed
// component its own sequence number, so no two compare equal: (order -10, sequence 7) runs before
// (0, 3), which runs before (0, 5).
bool Runtime::RunsBefore(const Component* a, const Component* b) {
  if (a->order_ != b->order_) return a->order_ < b->order_;
  return a->sequence_ < b->sequence_;
}

Runtime::Runtime(RuntimeServices services)
    : clock_(services.clock),
      platform_(services.platform),
      log_(services.log),
      scenes_(services.scenes),
      types_(services.types                                ? services.types
             : services.scenes && services.scenes->Types() ? services.scenes->Types()
                                                           : &noTypes_),
      active_(std::make_unique<Scene>("", -1)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
  // Room for the subtrees objects are switched in (a character's volumes, a screen's widgets), so
  // that the first switch of a larger one in play does not grow it.
  refreshing_.reserve(kRefreshingRoom);
}

// Objects go first, while routines and services still exist for the hooks that run during their
// destruction.
Runtime::~Runtime() {
  DestroyAll(*active_);
  DestroyAll(*persistent_);
  for (auto& load : backgroundLoads_) DestroyAll(*load->scene);
  routines_.clear();
  for (FrameService* s : services_) {
    // Cleared before RuntimeGone, so that a service destroyed from here on does not call
    // RemoveFrameService on a runtime that is going away.
    s->serviceRuntime_ = nullptr;
    s->RuntimeGone();
  }
}

void Runtime::SetScreenSize(glm::vec2 pixels) {
  assert(pixels.x > 0.0f && pixels.y > 0.0f &&
         "Runtime::SetScreenSize: pass the screen's size in pixels, both above 0");
  screenSize_ = pixels;
}

// ---------------------------------------------------------------------------------------------------------
// Objects

SceneObject& Runtime::CreateObject(std::string name, Scene* scene) {
  Scene& target = scene ? *scene : *active_;
  // Has to change with every object added, or lookups cached against ObjectsVersion would go on
  // being used.
  ++objectsVersion_;
  target.objects_.push_back(std::make_unique<SceneObject>(*this, target, std::move(name)));
  return *target.objects_.back();
}

// Copies depth first, each parent before its children. The caller holds a BuildScope, so
// AddComponent attaches the copied components without running their hooks.
SceneObject& Runtime::CloneInto(const SceneObject& original, Scene& scene, SceneObject* parent) {
  SceneObject& copy = CreateObject(original.name, &scene);
  copy.tag = original.tag;
  copy.layer = original.layer;
  copy.localPosition = original.localPosition;
  copy.localRotation = original.localRotation;
  copy.localScale = original.localScale;
  copy.activeSelf_ = original.activeSelf_;
  // activeSelf_ was written directly, so the cached hierarchy flags must be recomputed before
  // components and children are added that depend on them.
  UpdateHierarchy(copy);
  if (parent) copy.SetParent(parent, false);
  for (const auto& owned : original.components_) {
    const Component& component = *owned;
    const ComponentTypeInfo* info = types_->Find(typeid(component));
    // A component that cannot be cloned is logged and left out; the rest of the object is still
    // copied.
    if (!info || !info->clone) {
      log_.Error(fmt::format("Instantiate: component {} on '{}' cannot be copied (its type is not registered)",
                             TypeName(component), original.name));
      continue;
    }
    copy.AddComponent(info->clone(component));
  }
  for (const SceneObject* child : original.children_) CloneInto(*child, scene, &copy);
  return copy;
}

SceneObject& Runtime::Instantiate(const SceneObject& original, SceneObject* parent) {
  SceneObject* built = nullptr;
  {
    BuildScope building(buildDepth_);
    // Built without its parent, which is set only after the copy is complete. If the parent lies
    // inside the original, attaching first would let the recursion over children_ meet the copy it
    // is making.
    built = &CloneInto(original, parent ? parent->GetScene() : *active_, nullptr);
  }
  SceneObject& copy = *built;
  copy.name = original.name + "(Clone)";
  if (parent) copy.SetParent(parent, false);
  // The build scope has closed by now, so objects and components that these hooks create are
  // activated at once. Components already activated are passed over, because Activate checks what
  // it has delivered.
  Awaken(copy);
  return copy;
}

SceneObject& Runtime::Instantiate(const ObjectTemplate& original, SceneObject* parent) {
  return InstantiateTemplate(original, original.Position(), original.Rotation(), parent);
}

SceneObject& Runtime::Instantiate(const ObjectTemplate& original, const glm::vec3& position,
                                  const glm::quat& rotation) {
  return InstantiateTemplate(original, position, rotation, nullptr);
}

// Unlike the cloning overload, this one sets the pose and the parent inside the build scope, so
// the first hooks already see the object named, placed and parented.
SceneObject& Runtime::InstantiateTemplate(const ObjectTemplate& original, const glm::vec3& position,
                                          const glm::quat& rotation, SceneObject* parent) {
  SceneObject* built = nullptr;
  {
    BuildScope building(buildDepth_);
    built = &original.Build(*this, parent ? parent->GetScene() : *active_);
    built->name += "(Clone)";
    built->localPosition = position;
    built->localRotation = rotation;
    if (parent) built->SetParent(parent, false);
  }
  SceneObject& root = *built;
  Awaken(root);
  return root;
}

void Runtime::Destroy(SceneObject& object, float delaySeconds) {
  if (delaySeconds > 0.0f) {
    // The due moment is in game time: a delay of 2 asked for at time 10 falls due at 12, and
    // stalls while the time scale is 0. The object is not marked yet, so it keeps running and may
    // still be destroyed sooner.
    timedDestroys_.push_back({Ref<SceneObject>(object), time_.time + delaySeconds});
    return;
  }
  if (object.destroyQueued_) return;
  object.destroyQueued_ = true;
  // Clears live_ for the whole subtree, which takes its components off the hook lists now,
  // although the objects stay in memory until the queue is worked off.
  UpdateHierarchy(object);
  destroyQueue_.emplace_back(object);
}

void Runtime::Destroy(Component& component) {
  if (component.destroyQueued_) return;
  component.destroyQueued_ = true;
  ownerQueued_ = true;  // its routines end at the next walk over them
  // Takes the component off its hook lists at once; only its removal waits for the queue.
  Relist(component);
  componentDestroyQueue_.emplace_back(component);
}

void Runtime::DontDestroyOnLoad(SceneObject& object) {
  if (object.Parent()) {
    log_.Warning(fmt::format("DontDestroyOnLoad only works for root objects; '{}' has a parent", object.name));
    return;
  }
  if (&object.GetScene() != persistent_.get()) MoveToScene(object, *persistent_);
}

// Hands the owning pointers from one scene to the other. The objects themselves stay where they
// are in memory, so references to them survive the move.
void Runtime::MoveToScene(SceneObject& object, Scene& to) {
  Scene& from = object.GetScene();
  if (&from == &to) return;
  ++objectsVersion_;
  std::vector<SceneObject*> subtree;
  CollectSubtree(object, subtree);
  for (SceneObject* o : subtree) {
    auto it = std::find_if(from.objects_.begin(), from.objects_.end(), [&](const auto& p) { return p.get() == o; });
    assert(it != from.objects_.end() && "scene bookkeeping lost an object");
    // Appending cannot invalidate `it`, because the early return has ruled out that both scenes
    // are the same. The emptied slot is erased right after.
    to.objects_.push_back(std::move(*it));
    from.objects_.erase(it);
    o->scene_ = &to;
  }
}

// Looks through the loaded scene before the persistent one and returns the first match. Objects of
// a scene still loading in the background are not found.
SceneObject* Runtime::Find(std::string_view name) const {
  for (Scene* scene : {active_.get(), persistent_.get()})
    for (const auto& o : scene->objects_)
      if (o->name == name && !o->destroyQueued_ && o->ActiveInHierarchy()) return o.get();
  return nullptr;
}

SceneObject* Runtime::FindWithTag(std::string_view tag) const {
  for (Scene* scene : {active_.get(), persistent_.get()})
    for (const auto& o : scene->objects_)
      if (o->tag == tag && !o->destroyQueued_ && o->ActiveInHierarchy()) return o.get();
  return nullptr;
}

std::vector<SceneObject*> Runtime::FindAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> found;
  for (Scene* scene : {active_.get(), persistent_.get()})
    for (const auto& o : scene->objects_)
      if (o->tag == tag && !o->destroyQueued_ && o->ActiveInHierarchy()) found.push_back(o.get());
  return found;
}

// ---------------------------------------------------------------------------------------------------------
// Lifecycle

void Runtime::Attach(SceneObject& object, Component& component) {
  component.object_ = &object;
  ++objectsVersion_;
  if (object.freeing_) {
    // Added by a hook of the object's own destruction: it is freed with the object, so it must not
    // be listed or hooked.
    component.destroyQueued_ = true;
    return;
  }
  const ComponentTypeInfo* info = types_->Find(typeid(component));
  component.type_ = info;
  // A component whose type is not registered gets order 0, among the default ones.
  component.order_ = info ? info->executionOrder : 0;
  component.sequence_ = nextSequence_++;
  // It joins the frame's lists only at the next merge, even if its OnCreated runs right below.
  newComponents_.push_back(&component);
  // During a build this is left to Awaken, and on an inactive object to the RefreshActive that
  // follows its being switched on.
  if (buildDepth_ == 0 && object.ActiveInHierarchy()) Activate(component);
}

void Runtime::Activate(Component& c) {
  // Callers check that the object is active, but a hook of an earlier component of the same walk
  // may have deactivated it since.
  if (c.destroyQueued_ || !c.object_->ActiveInHierarchy()) return;
  // Runs once in a component's life, and for a disabled component too, since enabled_ is not
  // looked at here. The flag is set before the hook so that a nested activation cannot call it
  // again.
  if (!c.created_) {
    c.created_ = true;
    Relist(c);
    Guard(c, "OnCreated", [&] { c.OnCreated(); });
  }
  // Everything is checked again because OnCreated may have disabled the component, queued it for
  // removal or switched its object off.
  if (c.enabled_ && !c.enabledCalled_ && !c.destroyQueued_ && c.object_->ActiveInHierarchy()) {
    c.enabledCalled_ = true;
    Guard(c, "OnEnabled", [&] { c.OnEnabled(); });
  }
}

// Pairs each OnDisabled with an OnEnabled that was delivered; a component that was never enabled
// hears nothing.
void Runtime::Deactivate(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  Guard(c, "OnDisabled", [&] { c.OnDisabled(); });
}

void Runtime::Awaken(SceneObject& root) {
  std::vector<SceneObject*> subtree;
  CollectSubtree(root, subtree);
  for (SceneObject* o : subtree) {
    if (!o->ActiveInHierarchy() || o->destroyQueued_) continue;
    // By index, with the size read each time, because a hook may add components to this object and
    // so move the vector.
    for (std::size_t i = 0; i < o->components_.size(); ++i) Activate(*o->components_[i]);
  }
}

// Reads the parent's cached flags, so those must be current first; the recursion works downwards
// for that reason. An active object queued for removal has active true and live false, and passes
// both on to its children: they still count as active but get no more frame hooks.
void Runtime::UpdateHierarchy(SceneObject& object) {
  const SceneObject* parent = object.parent_;
  const bool active = object.activeSelf_ && (!parent || parent->activeInHierarchy_);
  const bool live = active && !object.destroyQueued_ && (!parent || parent->live_);
  // The flags below an object follow from its own: where they did not change, nothing below did.
  if (active == object.activeInHierarchy_ && live == object.live_) return;
  object.activeInHierarchy_ = active;
  object.live_ = live;
  for (const auto& component : object.components_) Relist(*component);
  for (SceneObject* child : object.children_) UpdateHierarchy(*child);
}

// Works out the lists from the component's state alone, so it can be called after any change. A
// merged, live, created component is wanted on the first-frame list only; once started_ is set, it
// is wanted on the frame hooks' lists instead, less the hooks its type leaves unused.
void Runtime::Relist(Component& c) {
  const bool live = c.merged_ && Live(c);
  const std::uint8_t frameHooks = Component::kHookTick | Component::kHookLateTick | Component::kHookPhysicsStep;
  std::uint8_t wanted = 0;
  if (live && c.created_ && !c.started_) wanted |= Component::kHookFirstFrame;
  if (live && c.started_) wanted |= frameHooks & static_cast<std::uint8_t>(~c.unusedHooks_);
  if (wanted == c.hookMember_) return;
  for (HookList* list : {&firstFrames_, &physicsSteps_, &ticks_, &lateTicks_}) {
    if (wanted & list->Bit()) {
      list->Join(c);
    } else {
      list->Leave(c);
    }
  }
}

void Runtime::RefreshActive(SceneObject& object) {
  if (buildDepth_ > 0) return;
  // The subtree as it is now, taken before any hook runs; a nested call stacks its own above it and
  // takes it off again before this one goes on, so this one's part is read by index.
  const std::size_t begin = refreshing_.size();
  // With 5 objects here, this call reads entries 0 to 4. If a hook then switches a subtree of 3,
  // the nested call uses entries 5 to 7 and cuts the list back to 5 before returning.
  CollectSubtree(object, refreshing_);
  const std::size_t end = refreshing_.size();
  for (std::size_t at = begin; at < end; ++at) {
    SceneObject* o = refreshing_[at];
    bool active = o->ActiveInHierarchy();
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (active) {
        Activate(c);
      } else {
        Deactivate(c);
        // Switching an object off ends all routines of its components, even of those that were
        // never enabled.
        StopRoutines(c, {}, 0, true);
      }
    }
  }
  refreshing_.resize(begin);
}

void Runtime::EnableComponent(Component& component) {
  Relist(component);
  if (buildDepth_ == 0 && component.object_->ActiveInHierarchy()) Activate(component);
}

// Leaves the hook lists before OnDisabled runs. Unlike switching the object off, this does not
// stop the component's routines.
void Runtime::DisableComponent(Component& component) {
  Relist(component);
  Deactivate(component);
}

void Runtime::MergeNewComponents() {
  if (newComponents_.empty()) return;
  // Only the new batch is sorted, then merged into the list that is already in order. With orders
  // 0, 5 present and 3, -1 new, the batch becomes -1, 3, the joined list 0, 5, -1, 3, and the
  // merge gives -1, 0, 3, 5.
  std::stable_sort(newComponents_.begin(), newComponents_.end(), RunsBefore);
  auto middle = components_.insert(components_.end(), newComponents_.begin(), newComponents_.end());
  std::inplace_merge(components_.begin(), middle, components_.end(), RunsBefore);
  for (Component* c : newComponents_) {
    c->merged_ = true;
    Relist(*c);
  }
  newComponents_.clear();
}

void Runtime::RunFirstFrames() {
  // An OnFirstFrame may create components, which the next pass merges and calls in the same frame.
  // The limit on passes keeps a chain of components creating more components from holding up the
  // frame for ever; what is left waits for the next one.
  for (int pass = 0; pass < kMaxFirstFramePasses; ++pass) {
    MergeNewComponents();
    bool any = false;
    firstFrames_.Walk([&](Component& c) {
      // Set before the hook, so that it is never repeated, even if it throws. The Relist moves the
      // component to its frame hooks' lists in time for this frame's ticks.
      c.started_ = true;
      Relist(c);
      any = true;
      Guard(c, "OnFirstFrame", [&] { c.OnFirstFrame(); });
    });
    if (!any || newComponents_.empty()) return;
  }
}

bool Runtime::Live(const Component& c) {
  // An object queued for removal (a duplicate singleton, say) gets no further calls before it goes.
  return c.enabled_ && !c.destroyQueued_ && c.object_ && c.object_->live_;
}

template <class Fn>
void Runtime::ForEachTicking(HookList& list, std::uint8_t hook, Fn&& fn) {
  // Components added during this pass wait in newComponents_ and have not started, so they join no
  // frame hook's list before the next frame's first-frame calls.
  list.Walk([&](Component& c) {
    fn(c);
    // The base's hook marks itself unused; the entry is read again, since the call may have freed `c`.
    if (Component* called = list.Current(); called && (called->unusedHooks_ & hook)) list.Leave(*called);
  });
}

// ---------------------------------------------------------------------------------------------------------
// Frame loop

bool Runtime::Boot() {
  if (BuildList().empty()) {
    log_.Error("There is no start-up scene: the build list is empty");
    return false;
  }
  // Built in full before the swap, so a failure leaves the current scene in place.
  std::unique_ptr<Scene> scene = BuildScene(BuildList()[0], 0);
  if (!scene) return false;
  SwapScene(std::move(scene));
  return true;
}

void Runtime::Step() {
  if (quit_) return;
  double real = std::max(0.0, clock_.NextFrameSeconds());
  // Only game time is capped. With a real frame of 0.5 s, a maximum of 0.1 and a time scale of
  // 0.5, unscaledDeltaTime is 0.5 and deltaTime 0.05.
  float frame = std::min(static_cast<float>(real), time_.maximumDeltaTime);
  ++time_.frameCount;
  time_.unscaledDeltaTime = static_cast<float>(real);
  time_.unscaledTime += real;
  time_.deltaTime = frame * time_.timeScale;
  time_.time += time_.deltaTime;

  RunFirstFrames();

  physicsAccumulator_ += time_.deltaTime;
  // The epsilon lets a sum that rounding left just short of a step still count as one. With a
  // fixed step of 0.02 and 0.05 accumulated, two steps run and 0.01 carries over to the next
  // frame.
  if (physicsAccumulator_ + kTimeEpsilon >= time_.fixedDeltaTime) {
    float frameDelta = time_.deltaTime;
    time_.inPhysicsStep = true;
    // Physics hooks read the fixed step as deltaTime; the frame's own value is put back after the
    // loop for the ticks.
    time_.deltaTime = time_.fixedDeltaTime;
    while (physicsAccumulator_ + kTimeEpsilon >= time_.fixedDeltaTime) {
      ForEachTicking(physicsSteps_, Component::kHookPhysicsStep,
                     [&](Component& c) { Guard(c, "OnPhysicsStep", [&] { c.OnPhysicsStep(); }); });
      for (FrameService* s : services_) s->PhysicsStep(time_.fixedDeltaTime);
      physicsAccumulator_ -= time_.fixedDeltaTime;
    }
    time_.inPhysicsStep = false;
    time_.deltaTime = frameDelta;
  }

  ForEachTicking(ticks_, Component::kHookTick, [&](Component& c) { Guard(c, "OnTick", [&] { c.OnTick(); }); });
  for (FrameService* s : services_) s->Tick(time_.deltaTime);

  RunDueRoutines();
  RunDueCalls();
  // The callbacks run in place rather than from a swapped-out list: a swap would hand the list's
  // storage away every frame, and the next Post would allocate it again. Callbacks posted meanwhile
  // are appended behind the ones due and wait for the next frame.
  const std::size_t due = posted_.size();
  for (std::size_t i = 0; i < due; ++i) {
    std::function<void()> callback = std::move(posted_[i]);  // a Post from the callback may move the list
    // A posted callback belongs to no component, so it is caught here and not by Guard. An
    // exception that escaped would skip the erase below and leave finished entries in the list.
    try {
      callback();
    } catch (const std::exception& e) {
      log_.Error(fmt::format("{}\n  in a main-thread callback", e.what()));
    } catch (...) {
      log_.Error("unknown exception\n  in a main-thread callback");
    }
  }
  posted_.erase(posted_.begin(), posted_.begin() + static_cast<std::ptrdiff_t>(due));

  ForEachTicking(lateTicks_, Component::kHookLateTick,
                 [&](Component& c) { Guard(c, "OnLateTick", [&] { c.OnLateTick(); }); });

  EndOfFrame();
}

void Runtime::Run(std::int64_t frames) {
  // A negative count runs until the application quits; 0 runs no frame.
  for (std::int64_t i = 0; (frames < 0 || i < frames) && !quit_; ++i) Step();
}

void Runtime::SetFocus(bool hasFocus) {
  // Merged first, so that components attached since the last frame hear of the change too.
  MergeNewComponents();
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->created_ && !c->destroyQueued_ && c->IsActiveAndEnabled())
      Guard(*c, "OnFocusChanged", [&] { c->OnFocusChanged(hasFocus); });
  }
  for (FrameService* s : services_) s->FocusChanged(hasFocus);
}

void Runtime::Quit() {
  if (quit_) return;
  // Set before the hooks, so that a Quit called from one of them returns at once. All OnQuit calls
  // come before the first destruction, while the other objects still exist.
  quit_ = true;
  MergeNewComponents();
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->created_ && c->IsActiveAndEnabled()) Guard(*c, "OnQuit", [&] { c->OnQuit(); });
  }
  DestroyAll(*active_);
  DestroyAll(*persistent_);
  for (auto& load : backgroundLoads_) DestroyAll(*load->scene);
  backgroundLoads_.clear();
  pendingLoad_.reset();
}

void Runtime::SendTriggerEntered(SceneObject& trigger, Component& other) {
  // A receiver may switch the object off (a volume that hurts once) or add components; by index, and
  // each one checked when its turn comes.
  for (std::size_t i = 0; i < trigger.components_.size(); ++i) {
    Component& c = *trigger.components_[i];
    // enabledCalled_ makes sure a receiver has had its OnEnabled before its first trigger call.
    if (c.enabledCalled_ && Live(c)) Guard(c, "OnTriggerEntered", [&] { c.OnTriggerEntered(other); });
  }
}

// Negative scales become 0, so game time can stall but not run backwards. A change made during a
// frame shows in deltaTime from the next Step.
void Runtime::SetTimeScale(float scale) { time_.timeScale = scale < 0.0f ? 0.0f : scale; }

void Runtime::Post(std::function<void()> callback) { posted_.push_back(std::move(callback)); }

FrameService::~FrameService() {
  // The pointer is null when the service was never added, was removed, or outlived its runtime.
  if (serviceRuntime_) serviceRuntime_->RemoveFrameService(*this);
}

// Services are called in the order they were added. Each keeps a single pointer back, so add it to
// one runtime at a time.
void Runtime::AddFrameService(FrameService& service) {
  services_.push_back(&service);
  service.serviceRuntime_ = this;
}

void Runtime::RemoveFrameService(FrameService& service) {
  std::erase(services_, &service);
  service.serviceRuntime_ = nullptr;
}

void Runtime::NoteMoved(SceneObject& object) {
  for (FrameService* s : services_)
    if (s->hearsMoves_) s->ObjectMoved(object);
}

}  // namespace engine
