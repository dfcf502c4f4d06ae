// Timed routines and deferred calls of the runtime.

#include <algorithm>
#include <limits>

#include "engine/core/runtime_internal.h"

namespace engine {

using namespace runtime_detail;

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
  ++owner.liveRoutines_;
  ResumeRoutine(ref);
  return RoutineHandle{ref.id};
}

void Runtime::ResumeRoutine(RoutineEntry& entry) {
  entry.running = true;
  entry.handle.resume();
  entry.running = false;
  auto& promise = entry.handle.promise();
  if (entry.handle.done()) {
    EndRoutine(entry);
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
  NoteWait(entry);
}

void Runtime::NoteWait(const RoutineEntry& entry) {
  switch (entry.kind) {
    case WaitKind::NextFrame: nextFrameDue_ = std::min(nextFrameDue_, entry.earliestFrame); break;
    case WaitKind::GameSeconds: nextGameDue_ = std::min(nextGameDue_, entry.resumeAt); break;
    case WaitKind::RealSeconds: nextRealDue_ = std::min(nextRealDue_, entry.resumeAt); break;
  }
}

void Runtime::EndRoutine(RoutineEntry& entry) {
  if (entry.finished) return;
  entry.finished = true;
  routineEnded_ = true;
  if (entry.OwnerAlive()) --entry.owner->liveRoutines_;
}

void Runtime::StopRoutines(Component& owner, std::string_view name, std::uint64_t id, bool all) {
  // Every live routine of `owner` is met by the time this many were; most components have none.
  std::uint32_t left = owner.liveRoutines_;
  for (std::size_t i = 0; i < routines_.size() && left > 0; ++i) {
    RoutineEntry& entry = *routines_[i];
    if (entry.finished || entry.owner != &owner || !entry.OwnerAlive()) continue;
    --left;
    if (all || (id != 0 && entry.id == id) || (id == 0 && !name.empty() && entry.name == name)) EndRoutine(entry);
  }
}

void Runtime::RunDueRoutines() {
  // Nothing to resume, end or free: the walk below would change nothing.
  if (!routineEnded_ && !ownerQueued_ && time_.frameCount < nextFrameDue_ && time_.time + kTimeEpsilon < nextGameDue_ &&
      time_.unscaledTime + kTimeEpsilon < nextRealDue_)
    return;
  // The walk sees every waiting routine (those it resumes count their new waits as they suspend, and so
  // do routines started meanwhile) and ends those of queued components.
  nextFrameDue_ = std::numeric_limits<std::int64_t>::max();
  nextGameDue_ = nextRealDue_ = std::numeric_limits<double>::infinity();
  ownerQueued_ = false;
  // Routines started while we walk are appended and already ran their first part; skip them this frame.
  for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
    RoutineEntry& entry = *routines_[i];
    if (entry.finished) continue;
    if (!entry.OwnerAlive() || entry.owner->destroyQueued_) {
      EndRoutine(entry);
      continue;
    }
    bool due = entry.earliestFrame <= time_.frameCount &&
               (entry.kind == WaitKind::NextFrame ||
                (entry.kind == WaitKind::GameSeconds && time_.time + kTimeEpsilon >= entry.resumeAt) ||
                (entry.kind == WaitKind::RealSeconds && time_.unscaledTime + kTimeEpsilon >= entry.resumeAt));
    if (due) {
      ResumeRoutine(entry);
    } else {
      NoteWait(entry);
    }
  }
  // Frames first, by index (their locals' destructors are game code), then the bare entries. One still
  // running (the walk is nested in it) stays ended for the next walk to sweep.
  FreeEndedFrames(routines_);
  routineEnded_ = false;
  std::erase_if(routines_, [this](const auto& e) {
    if (!e->finished) return false;
    if (e->running) routineEnded_ = true;
    return !e->running;
  });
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
  const ComponentTypeInfo* info = component.TypeInfo();
  if (info) {
    if (auto it = info->methods.find(method); it != info->methods.end()) {
      const MethodFn& fn = it->second;
      Guard(component, it->first.c_str(), [&] { fn(component, arg); });
      return;
    }
  }
  log_.Error(fmt::format("Trying to call method {}.{}, which does not exist", TypeName(component), method));
}

}  // namespace engine
