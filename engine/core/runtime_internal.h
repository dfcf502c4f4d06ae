#pragma once
// Private to the runtime's implementation files (runtime.cpp, runtime_routines.cpp,
// runtime_scenes.cpp): bookkeeping records, shared limits and helpers.

#include <fmt/format.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/type_table.h"

namespace engine {
namespace runtime_detail {

// Frame-time comparisons tolerate the rounding of summed float frame times (60 x 1/60 s is 1 s).
inline constexpr double kTimeEpsilon = 1e-5;
// Components created by first-frame calls start in the same frame; this bounds chains of such creations.
inline constexpr int kMaxFirstFramePasses = 8;
// Destroyed hooks may destroy or create more objects; this bounds the rounds that handle them.
inline constexpr int kMaxDestroyRounds = 16;
// The objects RefreshActive has room for before it grows its list (see Runtime::refreshing_).
inline constexpr std::size_t kRefreshingRoom = 256;

inline void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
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

}  // namespace runtime_detail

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

}  // namespace engine
