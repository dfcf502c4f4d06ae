#pragma once
// Building menu scenes in code for the game's UI tests: objects under a parent, widgets on them.

#include <string>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace game::testing {

/// A new active object named `name` in `scene`, under `parent` when one is given.
inline engine::SceneObject& MakeObject(engine::Runtime& runtime, engine::Scene& scene, std::string name,
                                       engine::SceneObject* parent = nullptr) {
  engine::SceneObject& object = runtime.CreateObject(std::move(name), &scene);
  if (parent) object.SetParent(parent, false);
  return object;
}

/// A new object carrying one component of type T; returns the component.
template <class T>
T& MakeWith(engine::Runtime& runtime, engine::Scene& scene, std::string name, engine::SceneObject* parent = nullptr) {
  return MakeObject(runtime, scene, std::move(name), parent).AddComponent<T>();
}

}  // namespace game::testing
