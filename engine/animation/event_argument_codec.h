#pragma once
// How content authors an event's argument: `"argument": 3` passes an int, `2.5` a float, `"text"` a
// string; no argument (or null) passes nothing. Include this wherever EventArgument fields are
// registered, so the fields read and write through these codecs.

#include <nlohmann/json_fwd.hpp>

#include "engine/animation/animation_clip.h"
#include "engine/content/field_codec.h"
#include "engine/content/field_writer.h"

namespace engine::content {

template <>
struct FieldCodec<engine::animation::EventArgument> {
  static void Read(const nlohmann::json& value, engine::animation::EventArgument& out, ReadContext& context);
};

template <>
struct FieldWriterCodec<engine::animation::EventArgument> {
  static nlohmann::json Write(const engine::animation::EventArgument& value, const Registry& registry);
};

}  // namespace engine::content
