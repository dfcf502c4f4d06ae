#pragma once
// The singleton rules the service hooks share in shape and differ in detail: when the first one
// registers, what a second one removes, and whether the first keeps its object across scene loads.
// singleton_rule.cpp holds the tests; each hook's test file runs them with its own rule.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace game::testing {

enum class Duplicate {
  RemovesItsObject,   // the second one's object goes at the end of the frame
  RemovesOnlyItself,  // only the second component goes; its object and the other components stay
  StaysIdle,          // the second one stays where it is and does not register
};

struct SingletonKind {
  std::string name;
  /// Adds the hook to `object` and returns it.
  std::function<engine::Component&(engine::SceneObject&)> add;
  /// The registered hook, or null.
  std::function<engine::Component*()> instance;
  Duplicate duplicate;
  /// Whether the registered hook keeps its (root) object across scene loads by itself.
  bool survivesLoads;
};

inline void PrintTo(const SingletonKind& kind, std::ostream* out) { *out << kind.name; }

/// The rule of hook type T, whose registered instance is kept in `instance` (a static of T).
template <class T>
SingletonKind MakeSingletonKind(std::string name, const engine::Ref<T>& instance, Duplicate duplicate,
                                bool survivesLoads) {
  return {std::move(name), [](engine::SceneObject& object) -> engine::Component& { return object.AddComponent<T>(); },
          [&instance]() -> engine::Component* { return instance.Get(); }, duplicate, survivesLoads};
}

class SingletonRule : public ::testing::TestWithParam<SingletonKind> {};

inline std::string SingletonKindName(const ::testing::TestParamInfo<SingletonKind>& info) { return info.param.name; }

}  // namespace game::testing
