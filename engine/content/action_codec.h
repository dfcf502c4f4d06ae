#pragma once
// How an authored action list reads from content. An action list is an array of actions:
//   {"target": "#id", "type": "SceneManagement", "method": "ShowHidePanel", "argument": <value>}
// "type" (which component of the target) and "argument" are optional; true/false, an integer, a number, a string,
// {"object": "#id"} or
// {"component": "#id", "type": "AudioSource"}. While checking, the target must be an object of the same
// file and one of its components must have registered the method.

#include <nlohmann/json_fwd.hpp>

#include "engine/core/action_list.h"

namespace engine::content {

class ReadContext;

/// Reads `value` into `out`; problems are reported on `context` and leave `out` as it was.
void ReadActionList(const nlohmann::json& value, engine::ActionList& out, ReadContext& context);

}  // namespace engine::content
