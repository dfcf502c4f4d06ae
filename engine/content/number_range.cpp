#include "engine/content/number_range.h"

#include <fmt/format.h>

namespace engine::content {

std::string NumberRange::Describe() const {
  const std::string span = fmt::format("{}..{}", min, max);
  return zeroAllowed && !(min <= 0.0 && max >= 0.0) ? "0 or " + span : span;
}

}  // namespace engine::content
