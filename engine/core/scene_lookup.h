#pragma once
// SceneLookup: Runtime::Find, FindWithTag, FindAllWithTag or FindComponent<T> for one name, tag or
// component type, for code that asks the same every frame (a bot's senses) without walking the scenes
// each time.
//
// It collects the objects that carry its key (with their first T) when the scenes' objects changed
// since it last looked (Runtime::ObjectsVersion); otherwise it only checks those few, in the scenes'
// order, for being active and not queued for removal, as the runtime's own look-ups do, so it finds
// what they would. Names and tags are read when the objects are collected: the game sets them when it
// builds an object, and one renamed or re-tagged later is seen at the next change of the objects.
// Allocates only when more objects carry the key than it has held before.
//
//   engine::SceneLookup<PlayerController> player(engine::SceneLookup<>::Key::Tag, "Player");
//   if (auto* found = player.First(runtime)) found->component->health ...

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

template <class T = void>
class SceneLookup {
 public:
  enum class Key {
    Name,       ///< objects with this name (Runtime::Find)
    Tag,        ///< objects with this tag (Runtime::FindWithTag, FindAllWithTag)
    Component,  ///< objects with a T (Runtime::FindComponent<T>); the value is not used
  };
  /// An object the look-up found, with its first component of type T (null when it has none; always
  /// null for T = void).
  struct Match {
    SceneObject* object;
    T* component;
  };

  /// `value`: the name or tag (unused for Key::Component). A look-up serves one runtime.
  SceneLookup(Key key, std::string value = {}) : key_(key), value_(std::move(value)) {}

  /// The first match on an active object not queued for removal, searching the loaded scene then the
  /// persistent one; null when there is none. Valid until the runtime's next frame.
  const Match* First(const Runtime& runtime) {
    Collect(runtime);
    for (const Match& match : matches_)
      if (Usable(*match.object)) return &match;
    return nullptr;
  }

  /// Calls `fn(match)` for every match on an active object not queued for removal, in that order.
  template <class Fn>
  void ForEach(const Runtime& runtime, Fn&& fn) {
    Collect(runtime);
    for (const Match& match : matches_)
      if (Usable(*match.object)) fn(match);
  }

 private:
  static bool Usable(const SceneObject& object) { return object.ActiveInHierarchy() && !object.DestroyQueued(); }

  void Collect(const Runtime& runtime) {
    if (version_ == runtime.ObjectsVersion()) return;
    version_ = runtime.ObjectsVersion();
    matches_.clear();
    for (const Scene* scene : {&runtime.ActiveScene(), &runtime.PersistentScene()})
      for (const auto& object : scene->Objects()) {
        if (key_ != Key::Component && (key_ == Key::Name ? object->name : object->tag) != value_) continue;
        T* component = nullptr;
        if constexpr (!std::is_void_v<T>) component = object->template GetComponent<T>();
        if (key_ != Key::Component || component) matches_.push_back({object.get(), component});
      }
  }

  Key key_;
  std::string value_;
  std::uint64_t version_ = 0;  // the runtime's objects version matches_ were collected at; 0: never
  std::vector<Match> matches_;
};

}  // namespace engine
