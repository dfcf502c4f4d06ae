#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

float Slider::Clamp(float v) const {
  // Below the minimum reads as the minimum first, so inverted bounds settle on one of them.
  float clamped = v < minValue ? minValue : (v > maxValue ? maxValue : v);
  if (wholeNumbers) clamped = std::nearbyint(clamped);
  return clamped;
}

void Slider::SetValue(float v) { value = Clamp(v); }

void Slider::SetMinValue(float v) {
  minValue = v;
  value = Clamp(value);
}

void Slider::SetMaxValue(float v) {
  maxValue = v;
  value = Clamp(value);
}

float Slider::Value() const { return Clamp(value); }

float Slider::NormalizedValue() const {
  const float span = maxValue - minValue;
  if (span == 0.0f) return 0.0f;
  return std::clamp((Value() - minValue) / span, 0.0f, 1.0f);
}

void Slider::OnCreated() { value = Clamp(value); }

}  // namespace engine::ui
