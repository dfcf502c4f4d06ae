#include "engine/core/runtime.h"

#include <algorithm>
#include <cassert>
#include <fmt/format.h>
#include <iterator>
#include <utility>

#include "engine/core/type_table.h"

namespace engine {
namespace {

// Frame-time comparisons tolerate the rounding of summed float frame times (60 x 1/60 s is 1 s).
constexpr double kTimeEpsilon = 1e-5;
// Components created by first-frame calls start in the same frame; this bounds chains of such creations.
constexpr int kMaxFirstFramePasses = 8;
// Destroyed hooks may destroy or create more objects; this bounds the rounds that handle them.
constexpr int kMaxDestroyRounds = 16;

void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
  out.push_back(&root);
  for (SceneObject* child : root.Children()) CollectSubtree(*child, out);
}

// Counts a build (scene, copy, template) for its whole extent, also when the builder throws: a
// count left raised would hold back every hook from then on.
class BuildScope {
 public:
  explicit BuildScope(int& depth) : depth_(depth) { ++depth_; }
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;
  ~BuildScope() { --depth_; }

 private:
  int& depth_;
};

// Frees the coroutine frames of routines that have ended, while their owners still exist: the locals
// of a routine (scope guards, references) may use its component when they are destroyed. The
// entries stay in the list for RunDueRoutines to sweep, because that walk may be in progress further
// up the stack (a routine that quits the game) and must not see the list shrink under it. By index:
// a local's destructor may start a routine.
template <class Entries>
void FreeEndedFrames(Entries& routines) {
  for (std::size_t i = 0; i < routines.size(); ++i) {
    auto& entry = *routines[i];
    if (entry.finished && !entry.running && entry.handle) {
      auto handle = std::exchange(entry.handle, {});
      handle.destroy();
    }
  }
}

}  // namespace

struct Runtime::RoutineEntry {
  std::uint64_t id = 0;
  Component* owner = nullptr;
  std::shared_ptr<LifeToken> ownerToken;
  std::string name;
  Routine::Handle handle;
  double resumeAt = 0.0;
  WaitKind kind = WaitKind::NextFrame;
  std::int64_t earliestFrame = 0;
  bool finished = false;
  bool running = false;

  RoutineEntry() = default;
  RoutineEntry(const RoutineEntry&) = delete;
  RoutineEntry& operator=(const RoutineEntry&) = delete;
  ~RoutineEntry() {
    if (handle) handle.destroy();
  }
  bool OwnerAlive() const { return ownerToken && ownerToken->target; }
};

struct Runtime::DeferredCall {
  Component* owner = nullptr;
  std::shared_ptr<LifeToken> ownerToken;
  std::string method;
  double due = 0.0;
  float repeat = -1.0f;
  std::int64_t earliestFrame = 0;
  bool cancelled = false;
};

struct Runtime::PendingLoad {
  std::string name;
  int buildIndex = -1;
  std::unique_ptr<Scene> scene;  // built already (background loads)
  std::shared_ptr<SceneLoadOperation> operation;
};

bool Runtime::RunsBefore(const Component* a, const Component* b) {
  if (a->order_ != b->order_) return a->order_ < b->order_;
  return a->sequence_ < b->sequence_;
}

Runtime::Runtime(RuntimeServices services)
    : clock_(services.clock),
      platform_(services.platform),
      log_(services.log),
      scenes_(services.scenes),
      active_(std::make_unique<Scene>("", -1)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {}

Runtime::~Runtime() {
  DestroyAll(*active_);
  DestroyAll(*persistent_);
  for (auto& load : backgroundLoads_) DestroyAll(*load->scene);
  routines_.clear();
}

// ---------------------------------------------------------------------------------------------------------
// Objects

SceneObject& Runtime::CreateObject(std::string name, Scene* scene) {
  Scene& target = scene ? *scene : *active_;
  target.objects_.push_back(std::make_unique<SceneObject>(*this, target, std::move(name)));
  return *target.objects_.back();
}

SceneObject& Runtime::CloneInto(const SceneObject& original, Scene& scene, SceneObject* parent) {
  SceneObject& copy = CreateObject(original.name, &scene);
  copy.tag = original.tag;
  copy.layer = original.layer;
  copy.localPosition = original.localPosition;
  copy.localRotation = original.localRotation;
  copy.localScale = original.localScale;
  copy.activeSelf_ = original.activeSelf_;
  if (parent) copy.SetParent(parent, false);
  for (const auto& owned : original.components_) {
    const Component& component = *owned;
    const ComponentTypeInfo* info = TypeTable::Global().Find(typeid(component));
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
    built = &CloneInto(original, parent ? parent->GetScene() : *active_, nullptr);
  }
  SceneObject& copy = *built;
  copy.name = original.name + "(Clone)";
  if (parent) copy.SetParent(parent, false);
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
    timedDestroys_.push_back({Ref<SceneObject>(object), time_.time + delaySeconds});
    return;
  }
  if (object.destroyQueued_) return;
  object.destroyQueued_ = true;
  destroyQueue_.emplace_back(object);
}

void Runtime::Destroy(Component& component) {
  if (component.destroyQueued_) return;
  component.destroyQueued_ = true;
  componentDestroyQueue_.emplace_back(component);
}

void Runtime::DontDestroyOnLoad(SceneObject& object) {
  if (object.Parent()) {
    log_.Warning(fmt::format("DontDestroyOnLoad only works for root objects; '{}' has a parent", object.name));
    return;
  }
  if (&object.GetScene() != persistent_.get()) MoveToScene(object, *persistent_);
}

void Runtime::MoveToScene(SceneObject& object, Scene& to) {
  Scene& from = object.GetScene();
  if (&from == &to) return;
  std::vector<SceneObject*> subtree;
  CollectSubtree(object, subtree);
  for (SceneObject* o : subtree) {
    auto it = std::find_if(from.objects_.begin(), from.objects_.end(), [&](const auto& p) { return p.get() == o; });
    assert(it != from.objects_.end() && "scene bookkeeping lost an object");
    to.objects_.push_back(std::move(*it));
    from.objects_.erase(it);
    o->scene_ = &to;
  }
}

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

template <class Fn>
void Runtime::Guard(Component& component, const char* hook, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    log_.Error(fmt::format("{}\n  in {}.{} on '{}'", e.what(), TypeName(component), hook,
                           component.object_ ? component.object_->name : std::string("?")));
  } catch (...) {
    log_.Error(fmt::format("unknown exception\n  in {}.{}", TypeName(component), hook));
  }
}

void Runtime::Attach(SceneObject& object, Component& component) {
  component.object_ = &object;
  if (object.freeing_) {
    // Added by a hook of the object's own destruction: it is freed with the object, so it must not
    // be listed or hooked.
    component.destroyQueued_ = true;
    return;
  }
  const ComponentTypeInfo* info = TypeTable::Global().Find(typeid(component));
  component.order_ = info ? info->executionOrder : 0;
  component.sequence_ = nextSequence_++;
  newComponents_.push_back(&component);
  if (buildDepth_ == 0 && object.ActiveInHierarchy()) Activate(component);
}

void Runtime::Activate(Component& c) {
  // Callers check that the object is active, but a hook of an earlier component of the same walk
  // may have deactivated it since.
  if (c.destroyQueued_ || !c.object_->ActiveInHierarchy()) return;
  if (!c.created_) {
    c.created_ = true;
    Guard(c, "OnCreated", [&] { c.OnCreated(); });
  }
  if (c.enabled_ && !c.enabledCalled_ && !c.destroyQueued_ && c.object_->ActiveInHierarchy()) {
    c.enabledCalled_ = true;
    Guard(c, "OnEnabled", [&] { c.OnEnabled(); });
  }
}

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
    for (std::size_t i = 0; i < o->components_.size(); ++i) Activate(*o->components_[i]);
  }
}

void Runtime::RefreshActive(SceneObject& object) {
  if (buildDepth_ > 0) return;
  std::vector<SceneObject*> subtree;
  CollectSubtree(object, subtree);
  for (SceneObject* o : subtree) {
    bool active = o->ActiveInHierarchy();
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (active) {
        Activate(c);
      } else {
        Deactivate(c);
        StopRoutines(c, {}, 0, true);
      }
    }
  }
}

void Runtime::EnableComponent(Component& component) {
  if (buildDepth_ == 0 && component.object_->ActiveInHierarchy()) Activate(component);
}

void Runtime::DisableComponent(Component& component) { Deactivate(component); }

void Runtime::MergeNewComponents() {
  if (newComponents_.empty()) return;
  std::stable_sort(newComponents_.begin(), newComponents_.end(), RunsBefore);
  auto middle = components_.insert(components_.end(), newComponents_.begin(), newComponents_.end());
  std::inplace_merge(components_.begin(), middle, components_.end(), RunsBefore);
  newComponents_.clear();
}

void Runtime::RunFirstFrames() {
  for (int pass = 0; pass < kMaxFirstFramePasses; ++pass) {
    MergeNewComponents();
    bool any = false;
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i];
      if (c->started_ || !c->created_ || Doomed(*c) || !c->IsActiveAndEnabled()) continue;
      c->started_ = true;
      any = true;
      Guard(*c, "OnFirstFrame", [&] { c->OnFirstFrame(); });
    }
    if (!any || newComponents_.empty()) return;
  }
}

bool Runtime::Doomed(const Component& c) {
  // An object queued for removal (a duplicate singleton, say) gets no further calls before it goes.
  if (c.destroyQueued_) return true;
  for (const SceneObject* o = c.object_; o; o = o->parent_)
    if (o->destroyQueued_) return true;
  return false;
}

template <class Fn>
void Runtime::ForEachTicking(Fn&& fn) {
  // Components added during this pass wait in newComponents_, so the list is stable while we walk it.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->started_ && !Doomed(*c) && c->IsActiveAndEnabled()) fn(*c);
  }
}

// ---------------------------------------------------------------------------------------------------------
// Frame loop

bool Runtime::Boot() {
  if (BuildList().empty()) {
    log_.Error("There is no start-up scene: the build list is empty");
    return false;
  }
  std::unique_ptr<Scene> scene = BuildScene(BuildList()[0], 0);
  if (!scene) return false;
  SwapScene(std::move(scene));
  return true;
}

void Runtime::Step() {
  if (quit_) return;
  double real = std::max(0.0, clock_.NextFrameSeconds());
  float frame = std::min(static_cast<float>(real), time_.maximumDeltaTime);
  ++time_.frameCount;
  time_.unscaledDeltaTime = static_cast<float>(real);
  time_.unscaledTime += real;
  time_.deltaTime = frame * time_.timeScale;
  time_.time += time_.deltaTime;

  RunFirstFrames();

  physicsAccumulator_ += time_.deltaTime;
  if (physicsAccumulator_ + kTimeEpsilon >= time_.fixedDeltaTime) {
    float frameDelta = time_.deltaTime;
    time_.inPhysicsStep = true;
    time_.deltaTime = time_.fixedDeltaTime;
    while (physicsAccumulator_ + kTimeEpsilon >= time_.fixedDeltaTime) {
      ForEachTicking([&](Component& c) { Guard(c, "OnPhysicsStep", [&] { c.OnPhysicsStep(); }); });
      for (FrameService* s : services_) s->PhysicsStep(time_.fixedDeltaTime);
      physicsAccumulator_ -= time_.fixedDeltaTime;
    }
    time_.inPhysicsStep = false;
    time_.deltaTime = frameDelta;
  }

  ForEachTicking([&](Component& c) { Guard(c, "OnTick", [&] { c.OnTick(); }); });
  for (FrameService* s : services_) s->Tick(time_.deltaTime);

  RunDueRoutines();
  RunDueCalls();
  // The callbacks run in place rather than from a swapped-out list: a swap would hand the list's
  // storage away every frame, and the next Post would allocate it again. Callbacks posted meanwhile
  // are appended behind the ones due and wait for the next frame.
  const std::size_t due = posted_.size();
  for (std::size_t i = 0; i < due; ++i) {
    std::function<void()> callback = std::move(posted_[i]);  // a Post from the callback may move the list
    try {
      callback();
    } catch (const std::exception& e) {
      log_.Error(fmt::format("{}\n  in a main-thread callback", e.what()));
    } catch (...) {
      log_.Error("unknown exception\n  in a main-thread callback");
    }
  }
  posted_.erase(posted_.begin(), posted_.begin() + static_cast<std::ptrdiff_t>(due));

  ForEachTicking([&](Component& c) { Guard(c, "OnLateTick", [&] { c.OnLateTick(); }); });

  EndOfFrame();
}

void Runtime::Run(std::int64_t frames) {
  for (std::int64_t i = 0; (frames < 0 || i < frames) && !quit_; ++i) Step();
}

void Runtime::SetFocus(bool hasFocus) {
  MergeNewComponents();
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->created_ && !c->destroyQueued_ && c->IsActiveAndEnabled())
      Guard(*c, "OnFocusChanged", [&] { c->OnFocusChanged(hasFocus); });
  }
}

void Runtime::Quit() {
  if (quit_) return;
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

void Runtime::SetTimeScale(float scale) { time_.timeScale = scale < 0.0f ? 0.0f : scale; }

void Runtime::Post(std::function<void()> callback) { posted_.push_back(std::move(callback)); }

void Runtime::AddFrameService(FrameService& service) { services_.push_back(&service); }

// ---------------------------------------------------------------------------------------------------------
// Routines and deferred calls

RoutineHandle Runtime::StartRoutine(Component& owner, Routine routine, std::string name) {
  if (!routine.Valid()) return {};
  if (!owner.object_ || !owner.object_->ActiveInHierarchy() || owner.destroyQueued_) {
    log_.Error(fmt::format("Coroutine couldn't be started because the game object '{}' is inactive!",
                           owner.object_ ? owner.object_->name : std::string("?")));
    return {};
  }
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = nextRoutineId_++;
  entry->owner = &owner;
  entry->ownerToken = owner.Token();
  entry->name = std::move(name);
  entry->handle = routine.Release();
  RoutineEntry& ref = *entry;
  routines_.push_back(std::move(entry));
  ResumeRoutine(ref);
  return RoutineHandle{ref.id};
}

void Runtime::ResumeRoutine(RoutineEntry& entry) {
  entry.running = true;
  entry.handle.resume();
  entry.running = false;
  auto& promise = entry.handle.promise();
  if (entry.handle.done()) {
    entry.finished = true;
    if (promise.error) {
      try {
        std::rethrow_exception(promise.error);
      } catch (const std::exception& e) {
        log_.Error(fmt::format("{}\n  in routine '{}' of {}", e.what(), entry.name,
                               entry.OwnerAlive() ? TypeName(*entry.owner) : std::string("?")));
      } catch (...) {
        log_.Error(fmt::format("unknown exception\n  in routine '{}'", entry.name));
      }
    }
    return;
  }
  entry.kind = promise.wait.kind;
  entry.resumeAt = (entry.kind == WaitKind::RealSeconds ? time_.unscaledTime : time_.time) + promise.wait.seconds;
  entry.earliestFrame = time_.frameCount + 1;
}

void Runtime::StopRoutines(const Component& owner, std::string_view name, std::uint64_t id, bool all) {
  for (auto& entry : routines_) {
    if (entry->finished || entry->owner != &owner || !entry->OwnerAlive()) continue;
    if (all || (id != 0 && entry->id == id) || (id == 0 && !name.empty() && entry->name == name))
      entry->finished = true;
  }
}

void Runtime::RunDueRoutines() {
  // Routines started while we walk are appended and already ran their first part; skip them this frame.
  for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
    RoutineEntry& entry = *routines_[i];
    if (entry.finished) continue;
    if (!entry.OwnerAlive() || entry.owner->destroyQueued_) {
      entry.finished = true;
      continue;
    }
    if (entry.earliestFrame > time_.frameCount) continue;
    bool due = entry.kind == WaitKind::NextFrame ||
               (entry.kind == WaitKind::GameSeconds && time_.time + kTimeEpsilon >= entry.resumeAt) ||
               (entry.kind == WaitKind::RealSeconds && time_.unscaledTime + kTimeEpsilon >= entry.resumeAt);
    if (due) ResumeRoutine(entry);
  }
  // Frames first, by index (their locals' destructors are game code), then the bare entries.
  FreeEndedFrames(routines_);
  std::erase_if(routines_, [](const auto& e) { return e->finished && !e->running; });
}

void Runtime::AddDeferredCall(Component& owner, std::string_view method, float delay, float repeat) {
  auto call = std::make_unique<DeferredCall>();
  call->owner = &owner;
  call->ownerToken = owner.Token();
  call->method = std::string(method);
  call->due = time_.time + std::max(0.0f, delay);
  call->repeat = repeat;
  call->earliestFrame = time_.frameCount + 1;
  calls_.push_back(std::move(call));
}

void Runtime::CancelDeferredCalls(const Component& owner, std::string_view method, bool all) {
  for (auto& call : calls_)
    if (call->owner == &owner && (all || call->method == method)) call->cancelled = true;
}

bool Runtime::HasDeferredCall(const Component& owner, std::string_view method) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const auto& c) {
    return !c->cancelled && c->owner == &owner && c->method == method && c->ownerToken->target;
  });
}

void Runtime::RunDueCalls() {
  for (std::size_t i = 0, n = calls_.size(); i < n; ++i) {
    DeferredCall& call = *calls_[i];
    if (call.cancelled) continue;
    if (!call.ownerToken->target || call.owner->destroyQueued_) {
      call.cancelled = true;
      continue;
    }
    if (call.earliestFrame > time_.frameCount || time_.time + kTimeEpsilon < call.due) continue;
    if (call.repeat > 0.0f) {
      call.due += call.repeat;
    } else {
      call.cancelled = true;
    }
    // The entry is on the heap and calls are swept only below, so its name stays put even when the
    // method adds deferred calls; no copy of the name per call.
    CallMethod(*call.owner, call.method, {});
  }
  std::erase_if(calls_, [](const auto& c) { return c->cancelled; });
}

void Runtime::CallMethod(Component& component, std::string_view method, const MessageArg& arg) {
  const ComponentTypeInfo* info = TypeTable::Global().Find(typeid(component));
  if (info) {
    if (auto it = info->methods.find(method); it != info->methods.end()) {
      const MethodFn& fn = it->second;
      Guard(component, it->first.c_str(), [&] { fn(component, arg); });
      return;
    }
  }
  log_.Error(fmt::format("Trying to call method {}.{}, which does not exist", TypeName(component), method));
}

// ---------------------------------------------------------------------------------------------------------
// Scenes and the end of the frame

const std::vector<std::string>& Runtime::BuildList() const {
  static const std::vector<std::string> empty;
  return scenes_ ? scenes_->BuildList() : empty;
}

int Runtime::BuildIndexOf(std::string_view sceneName) const {
  const auto& list = BuildList();
  auto it = std::find(list.begin(), list.end(), sceneName);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

std::unique_ptr<Scene> Runtime::BuildScene(std::string_view name, int buildIndex) {
  auto scene = std::make_unique<Scene>(std::string(name), buildIndex);
  std::string error;
  // Content code may throw (a parser, an allocation); that is a scene that cannot be built, and the
  // half-built objects go below like those of a builder that reported its failure.
  try {
    BuildScope building(buildDepth_);
    error = scenes_ ? scenes_->BuildScene(name, *this, *scene) : "there is no scene provider";
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "unknown exception";
  }
  if (!error.empty()) {
    log_.Error(fmt::format("Scene '{}' couldn't be loaded: {}", name, error));
    DestroyAll(*scene);
    return nullptr;
  }
  return scene;
}

bool Runtime::LoadScene(std::string_view name) {
  int index = BuildIndexOf(name);
  if (index < 0) {
    log_.Error(fmt::format("Scene '{}' couldn't be loaded because it has not been added to the build list", name));
    return false;
  }
  return LoadScene(index);
}

bool Runtime::LoadScene(int buildIndex) {
  const auto& list = BuildList();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
    log_.Error(fmt::format("Cannot load scene with build index {}: the build list has {} scenes", buildIndex,
                           list.size()));
    return false;
  }
  pendingLoad_ = std::make_unique<PendingLoad>();
  pendingLoad_->name = list[static_cast<std::size_t>(buildIndex)];
  pendingLoad_->buildIndex = buildIndex;
  return true;
}

std::shared_ptr<const SceneLoadOperation> Runtime::LoadSceneAsync(std::string_view name) {
  int index = BuildIndexOf(name);
  if (index < 0) {
    log_.Error(fmt::format("Scene '{}' couldn't be loaded because it has not been added to the build list", name));
    return nullptr;
  }
  std::unique_ptr<Scene> scene = BuildScene(name, index);
  if (!scene) return nullptr;
  auto load = std::make_unique<PendingLoad>();
  load->name = std::string(name);
  load->buildIndex = index;
  load->scene = std::move(scene);
  load->operation = std::make_shared<SceneLoadOperation>();
  load->operation->sceneName = load->name;
  load->operation->framesLeft = backgroundLoadFrames_;
  auto operation = load->operation;
  backgroundLoads_.push_back(std::move(load));
  return operation;
}

void Runtime::ForgetComponents() {
  auto gone = [](Component* c) { return c->destroyQueued_ && !c->object_; };
  std::erase_if(components_, gone);
  std::erase_if(newComponents_, gone);
}

void Runtime::DestroyObjects(std::vector<SceneObject*> roots) {
  std::vector<SceneObject*> objects;
  for (SceneObject* root : roots) CollectSubtree(*root, objects);
  for (SceneObject* o : objects) o->destroyQueued_ = o->freeing_ = true;
  std::vector<Component*> doomed;
  for (SceneObject* o : objects)
    for (auto& c : o->components_) doomed.push_back(c.get());
  for (Component* c : doomed) c->destroyQueued_ = true;
  for (Component* c : doomed) Deactivate(*c);
  for (Component* c : doomed)
    if (c->created_) Guard(*c, "OnDestroyed", [&] { c->OnDestroyed(); });
  for (Component* c : doomed) {
    StopRoutines(*c, {}, 0, true);
    CancelDeferredCalls(*c, {}, true);
  }
  FreeEndedFrames(routines_);
  for (Component* c : doomed) c->object_ = nullptr;  // marks it for ForgetComponents
  ForgetComponents();
  // Unlink from surviving parents (a hook may have moved a doomed object under one), then within the
  // doomed set, so that no survivor keeps a pointer to a freed child and no destructor walks a
  // half-freed hierarchy.
  for (SceneObject* o : objects) {
    if (o->parent_ && !o->parent_->freeing_) std::erase(o->parent_->children_, o);
    o->parent_ = nullptr;
    o->children_.clear();
  }
  // Each scene drops the marked objects (read the scenes now: a hook may have moved an object). They
  // are freed only once no scene lists them, because a component's destructor may still look
  // objects up, and must not find a list in the middle of being rearranged.
  std::vector<Scene*> scenes;
  for (SceneObject* o : objects)
    if (std::find(scenes.begin(), scenes.end(), o->scene_) == scenes.end()) scenes.push_back(o->scene_);
  std::vector<std::unique_ptr<SceneObject>> freed;
  for (Scene* scene : scenes) {
    auto& list = scene->objects_;
    auto doomedBegin = std::stable_partition(list.begin(), list.end(), [](const auto& o) { return !o->freeing_; });
    freed.insert(freed.end(), std::make_move_iterator(doomedBegin), std::make_move_iterator(list.end()));
    list.erase(doomedBegin, list.end());
  }
  freed.clear();
}

void Runtime::DestroyComponentNow(Component& component) {
  SceneObject* object = component.object_;
  if (!object) return;
  Deactivate(component);
  if (component.created_) Guard(component, "OnDestroyed", [&] { component.OnDestroyed(); });
  StopRoutines(component, {}, 0, true);
  CancelDeferredCalls(component, {}, true);
  FreeEndedFrames(routines_);
  component.object_ = nullptr;
  ForgetComponents();
  // Freed once the object no longer lists it (its destructor may look at the object's components).
  auto it = std::find_if(object->components_.begin(), object->components_.end(),
                         [&](const auto& c) { return c.get() == &component; });
  if (it == object->components_.end()) return;
  std::unique_ptr<Component> freed = std::move(*it);
  object->components_.erase(it);
}

void Runtime::DestroyAll(Scene& scene) {
  // Destroyed hooks may create objects in the scene being torn down (debris, effects). They go too,
  // in further rounds: left behind, they would be freed with the scene while the runtime still
  // lists their components.
  for (int round = 0; round < kMaxDestroyRounds && !scene.objects_.empty(); ++round)
    DestroyObjects(scene.RootObjects());  // children are freed with their roots
  if (scene.objects_.empty()) return;
  // Hooks that spawn in every round: the rest goes without hooks, but is forgotten before it is freed.
  log_.Error(fmt::format("Destroyed hooks kept creating objects in scene '{}'; {} were freed without their hooks",
                         scene.Name(), scene.objects_.size()));
  for (const auto& o : scene.objects_) {
    o->destroyQueued_ = o->freeing_ = true;
    for (const auto& c : o->components_) {
      c->destroyQueued_ = true;
      StopRoutines(*c, {}, 0, true);
      CancelDeferredCalls(*c, {}, true);
    }
  }
  FreeEndedFrames(routines_);
  for (const auto& o : scene.objects_)
    for (const auto& c : o->components_) c->object_ = nullptr;
  ForgetComponents();
  scene.objects_.clear();
}

void Runtime::SwapScene(std::unique_ptr<Scene> next) {
  DestroyAll(*active_);
  active_ = std::move(next);
  std::vector<SceneObject*> roots = active_->RootObjects();
  for (SceneObject* root : roots) Awaken(*root);
}

void Runtime::EndOfFrame() {
  for (auto& timed : timedDestroys_) {
    if (timed.object && time_.time + kTimeEpsilon >= timed.due) {
      Destroy(*timed.object);
      timed.object = nullptr;
    }
  }
  std::erase_if(timedDestroys_, [](const TimedDestroy& t) { return !t.object; });

  // Destroyed hooks may destroy more; each round handles what the previous one queued.
  for (int round = 0; round < kMaxDestroyRounds && (!componentDestroyQueue_.empty() || !destroyQueue_.empty());
       ++round) {
    std::vector<Ref<Component>> components;
    components.swap(componentDestroyQueue_);
    for (auto& c : components)
      if (c) DestroyComponentNow(*c);
    std::vector<Ref<SceneObject>> objects;
    objects.swap(destroyQueue_);
    std::vector<SceneObject*> roots;
    for (auto& o : objects) {
      if (!o) continue;
      bool underQueuedParent = false;
      for (SceneObject* p = o->parent_; p; p = p->parent_) underQueuedParent |= p->destroyQueued_;
      if (!underQueuedParent) roots.push_back(o.Get());
    }
    if (!roots.empty()) DestroyObjects(std::move(roots));
  }

  // Background loads that the hooks of a swap below start count their frames from the next frame:
  // counted now, they could replace the scene that started them before its first frame.
  std::size_t loadsStarted = backgroundLoads_.size();
  if (pendingLoad_) {
    std::unique_ptr<PendingLoad> load = std::move(pendingLoad_);
    if (std::unique_ptr<Scene> scene = BuildScene(load->name, load->buildIndex)) SwapScene(std::move(scene));
  }
  for (std::size_t i = 0; i < loadsStarted;) {
    PendingLoad& load = *backgroundLoads_[i];
    if (--load.operation->framesLeft > 0) {
      ++i;
      continue;
    }
    std::unique_ptr<PendingLoad> ready = std::move(backgroundLoads_[i]);
    backgroundLoads_.erase(backgroundLoads_.begin() + static_cast<std::ptrdiff_t>(i));
    --loadsStarted;
    ready->operation->isDone = true;
    SwapScene(std::move(ready->scene));
  }

  if (platform_.QuitRequested()) Quit();
}

}  // namespace engine
