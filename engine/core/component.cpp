/*
 * Passes a component's requests for routines, deferred calls, time and logging to the runtime,
 * naming the component itself as their owner. The runtime is reached through the owning object, so
 * these calls need an attached component. Receives, IsActiveAndEnabled and SetEnabled also work
 * before attachment, when the type and object pointers are still null.
 */
#include "engine/core/component.h"

#include "engine/core/runtime.h"
#include "engine/core/type_table.h"

namespace engine {

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // An unattached component just keeps the flag. It is set before the runtime is told, so hooks
  // run from there already read the new value.
  if (!object_) return;
  if (enabled) {
    GetRuntime().EnableComponent(*this);
  } else {
    GetRuntime().DisableComponent(*this);
  }
}

bool Component::Receives(std::string_view method) const { return type_ && type_->methods.contains(method); }

bool Component::IsActiveAndEnabled() const { return enabled_ && object_ && object_->ActiveInHierarchy(); }

const Time& Component::GetTime() const { return GetRuntime().GetTime(); }

Log& Component::GetLog() const { return GetRuntime().GetLog(); }

RoutineHandle Component::StartRoutine(Routine routine, std::string name) {
  return GetRuntime().StartRoutine(*this, std::move(routine), std::move(name));
}

RoutineHandle Component::StartRoutine(std::string_view name) {
  const ComponentTypeInfo* info = TypeInfo();
  const RoutineFn* start = nullptr;
  if (info) {
    if (auto it = info->routines.find(name); it != info->routines.end()) start = &it->second;
  }
  // Reached both when the type is not registered and when it has no routine of this name; the
  // caller gets an empty handle.
  if (!start) {
    GetLog().Error("Coroutine '" + std::string(name) + "' couldn't be started: " + TypeName(*this) +
                   " has no routine of that name");
    return {};
  }
  return GetRuntime().StartRoutine(*this, (*start)(*this), std::string(name));
}

void Component::StopRoutine(RoutineHandle handle) {
  // The three stop functions share one runtime call and select by id, by name or by the final
  // stop-all flag, leaving the other selectors empty, 0 or false.
  if (handle) GetRuntime().StopRoutines(*this, {}, handle.id, false);
}

void Component::StopRoutine(std::string_view name) { GetRuntime().StopRoutines(*this, name, 0, false); }

void Component::StopAllRoutines() { GetRuntime().StopRoutines(*this, {}, 0, true); }

void Component::Invoke(std::string_view method, float delaySeconds) {
  // The interval of -1 marks a call that does not repeat.
  GetRuntime().AddDeferredCall(*this, method, delaySeconds, -1.0f);
}

void Component::InvokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds) {
  GetRuntime().AddDeferredCall(*this, method, delaySeconds, repeatSeconds);
}

void Component::CancelInvoke(std::string_view method) { GetRuntime().CancelDeferredCalls(*this, method, false); }

void Component::CancelInvoke() { GetRuntime().CancelDeferredCalls(*this, {}, true); }

bool Component::IsInvoking(std::string_view method) const { return GetRuntime().HasDeferredCall(*this, method); }

}  // namespace engine
