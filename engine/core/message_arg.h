#pragma once
// The one optional argument that named messages, deferred calls and authored button actions carry.

#include <string>
#include <variant>

#include "engine/core/ref.h"

namespace engine {

class SceneObject;
class Component;

/// No argument, a bool, an int, a float, a string, a scene object or a component.
using MessageArg = std::variant<std::monostate, bool, int, float, std::string, Ref<SceneObject>, Ref<Component>>;

/// Thrown by a method binding when an argument does not fit the method; the runtime logs it.
class MessageArgError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
