#pragma once
// NumberRange: the values an authored number may take, declared where its type registers the field
// (`.Field("radius", &CapsuleCollider::radius, Between(0.01, 50))`). The content check, the loader
// and the script's `set` refuse a value outside it; tools that generate content (a fuzzer, say) read
// the declared ranges from FieldInfo::ranges.

#include <string>

namespace engine::content {

struct NumberRange {
  double min = 0.0;
  double max = 0.0;
  /// 0 is allowed as well, outside min..max (a "none" or "off" value).
  bool zeroAllowed = false;

  /// False for NaN and for anything outside the range.
  bool Contains(double value) const { return (zeroAllowed && value == 0.0) || (value >= min && value <= max); }
  /// "0.01..50", or "0 or 0.01..50" when 0 is allowed apart.
  std::string Describe() const;
};

/// The shortest decimal that reads back as `value` (as a float when `asFloat`), in exponent form when
/// that is shorter: 1e+15, 0.01, 2147483647.
std::string ShortestNumber(double value, bool asFloat = false);

/// min..max, both included.
constexpr NumberRange Between(double min, double max) { return {min, max, false}; }
/// 0, or min..max.
constexpr NumberRange ZeroOrBetween(double min, double max) { return {min, max, true}; }

}  // namespace engine::content
