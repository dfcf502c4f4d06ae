/*
 * Converts an event's argument between JSON and its variant. On reading, the kind of JSON value
 * picks the alternative; on writing, the alternative held picks the writer. A value that cannot be
 * read leaves the argument as it was.
 */
#include "engine/animation/event_argument_codec.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/read_context.h"

namespace engine::content {

void FieldCodec<engine::animation::EventArgument>::Read(const nlohmann::json& value,
                                                        engine::animation::EventArgument& out, ReadContext& context) {
  if (value.is_null()) {
    out.value = std::monostate{};
  } else if (value.is_number_integer()) {
    // Integers are tested before numbers because is_number() is true for both: in the other order
    // 3 would become a float. The 64-bit temporary lets a value outside int's range be refused
    // instead of wrapped.
    std::int64_t read = 0;
    if (context.ReadInteger(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), read))
      out.value = static_cast<int>(read);
  } else if (value.is_number()) {
    float read = 0.0f;
    if (context.ReadFloat(value, read)) out.value = read;
  } else if (value.is_string()) {
    out.value = value.get<std::string>();
  } else {
    context.Error("an event's argument is an int, a float or a string");
  }
}

nlohmann::json FieldWriterCodec<engine::animation::EventArgument>::Write(const engine::animation::EventArgument& value,
                                                                         const Registry&) {
  if (const float* f = std::get_if<float>(&value.value)) return WriteFloat(*f);
  return WriteMessageArg(value.value);
}

}  // namespace engine::content
