#include "engine/content/number_range.h"

#include <fmt/format.h>

#include <cstdlib>

namespace engine::content {

std::string ShortestNumber(double value, bool asFloat) {
  // fmt's shortest form, but with an exponent where that is shorter (1e+15 rather than 16 digits).
  const std::string plain = asFloat ? fmt::format("{}", static_cast<float>(value)) : fmt::format("{}", value);
  for (int digits = 1; digits <= 17; ++digits) {
    std::string text = fmt::format("{:.{}g}", value, digits);
    const double back = std::strtod(text.c_str(), nullptr);
    if (asFloat ? static_cast<float>(back) == static_cast<float>(value) : back == value)
      return text.size() < plain.size() ? text : plain;
  }
  return plain;  // NaN
}

std::string NumberRange::Describe() const {
  const std::string span = ShortestNumber(min) + ".." + ShortestNumber(max);
  return zeroAllowed && !(min <= 0.0 && max >= 0.0) ? "0 or " + span : span;
}

}  // namespace engine::content
