#pragma once
// Keys in content files are authored by the names KeyFromName takes ("W", "Space", "Left"), never by
// number, so a binding reads the way a script names the same key.

#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/field_codec.h"
#include "engine/content/field_writer.h"
#include "engine/content/read_context.h"
#include "engine/input/key.h"

namespace engine::content {

template <>
struct FieldCodec<engine::input::Key> {
  static void Read(const nlohmann::json& value, engine::input::Key& out, ReadContext& context) {
    std::string name;
    if (!context.ReadString(value, name)) return;
    if (auto key = engine::input::KeyFromName(name)) {
      out = *key;
    } else {
      context.Error("no key named '" + name + "'");
    }
  }
};

template <>
struct FieldWriterCodec<engine::input::Key> {
  static nlohmann::json Write(engine::input::Key key, const Registry&) {
    return std::string(engine::input::KeyName(key));
  }
};

}  // namespace engine::content
