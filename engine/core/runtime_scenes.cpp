// Scene loading and the end of the frame: destruction, scene swaps, background loads, quit.

#include "engine/core/runtime_internal.h"

namespace engine {

using namespace runtime_detail;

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

int Runtime::BuildIndexForLoad(std::string_view name) const {
  int index = BuildIndexOf(name);
  if (index < 0)
    log_.Error(fmt::format("Scene '{}' couldn't be loaded because it has not been added to the build list", name));
  return index;
}

bool Runtime::LoadScene(std::string_view name) {
  int index = BuildIndexForLoad(name);
  return index >= 0 && LoadScene(index);
}

bool Runtime::LoadScene(int buildIndex) {
  const auto& list = BuildList();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
    log_.Error(
        fmt::format("Cannot load scene with build index {}: the build list has {} scenes", buildIndex, list.size()));
    return false;
  }
  pendingLoad_ = std::make_unique<PendingLoad>();
  pendingLoad_->name = list[static_cast<std::size_t>(buildIndex)];
  pendingLoad_->buildIndex = buildIndex;
  return true;
}

std::shared_ptr<const SceneLoadOperation> Runtime::LoadSceneAsync(std::string_view name) {
  int index = BuildIndexForLoad(name);
  if (index < 0) return nullptr;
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

void Runtime::ReleaseComponents(const std::vector<Component*>& components) {
  ownerQueued_ = true;  // the next walk over the routines looks at every one again
  for (Component* c : components) {
    StopRoutines(*c, {}, 0, true);
    CancelDeferredCalls(*c, {}, true);
  }
  FreeEndedFrames(routines_);
  for (Component* c : components) {
    c->object_ = nullptr;  // marks it for ForgetComponents
    Relist(*c);
  }
  for (HookList* list : {&firstFrames_, &physicsSteps_, &ticks_, &lateTicks_}) list->Forget(components);
  ForgetComponents();
}

void Runtime::DestroyObjects(std::vector<SceneObject*> roots) {
  std::vector<SceneObject*> objects;
  for (SceneObject* root : roots) CollectSubtree(*root, objects);
  for (SceneObject* o : objects) {
    o->destroyQueued_ = o->freeing_ = true;
    o->live_ = false;
  }
  std::vector<Component*> doomed;
  for (SceneObject* o : objects)
    for (auto& c : o->components_) doomed.push_back(c.get());
  for (Component* c : doomed) {
    c->destroyQueued_ = true;
    Relist(*c);
  }
  for (Component* c : doomed) Deactivate(*c);
  for (Component* c : doomed)
    if (c->created_) Guard(*c, "OnDestroyed", [&] { c->OnDestroyed(); });
  ReleaseComponents(doomed);
  // Unlink from surviving parents (a hook may have moved a doomed object under one), then within the
  // doomed set, so that no survivor keeps a pointer to a freed child and no destructor walks a
  // half-freed hierarchy.
  for (SceneObject* o : objects) {
    if (o->parent_ && !o->parent_->freeing_) std::erase(o->parent_->children_, o);
    o->parent_ = nullptr;
    o->worldStamp_ = 0;  // its kept world pose went with its parent
    o->children_.clear();
    o->activeInHierarchy_ = o->activeSelf_;  // a root now, for the destructors still to run
  }
  // Each scene drops the marked objects (read the scenes now: a hook may have moved an object). They
  // are freed only once no scene lists them, because a component's destructor may still look
  // objects up, and must not find a list in the middle of being rearranged.
  std::vector<Scene*> scenes;
  for (SceneObject* o : objects)
    if (std::find(scenes.begin(), scenes.end(), o->scene_) == scenes.end()) scenes.push_back(o->scene_);
  std::vector<std::unique_ptr<SceneObject>> freed;
  ++objectsVersion_;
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
  ReleaseComponents({&component});
  // Freed once the object no longer lists it (its destructor may look at the object's components).
  auto it = std::find_if(object->components_.begin(), object->components_.end(),
                         [&](const auto& c) { return c.get() == &component; });
  if (it == object->components_.end()) return;
  std::unique_ptr<Component> freed = std::move(*it);
  object->components_.erase(it);
  ++objectsVersion_;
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
  std::vector<Component*> rest;
  for (const auto& o : scene.objects_) {
    o->destroyQueued_ = o->freeing_ = true;
    o->live_ = false;
    for (const auto& c : o->components_) {
      c->destroyQueued_ = true;
      rest.push_back(c.get());
    }
  }
  ReleaseComponents(rest);
  ++objectsVersion_;
  scene.objects_.clear();
}

void Runtime::SwapScene(std::unique_ptr<Scene> next) {
  DestroyAll(*active_);
  active_ = std::move(next);
  ++objectsVersion_;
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
