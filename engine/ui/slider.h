#pragma once
// Slider: a value within [minValue, maxValue], drawn as a bar filled to that value. The fields are
// public for content and the game probe; code sets them through SetValue / SetMinValue / SetMaxValue,
// which keep the value in range, and reads Value(), which is in range whatever was written.

#include "engine/core/component.h"

namespace engine::ui {

class Slider : public Component {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  float value = 0.0f;         ///< as last written; read Value() for the value in range
  bool wholeNumbers = false;  ///< values round to the nearest whole number (halves to even)

  /// `v` clamped to [minValue, maxValue], then rounded when wholeNumbers.
  void SetValue(float v);
  /// Sets the bound and clamps the value again.
  void SetMinValue(float v);
  void SetMaxValue(float v);
  /// The value clamped and rounded as SetValue would.
  float Value() const;
  /// Where Value() sits between the bounds, 0..1; 0 when the bounds are equal.
  float NormalizedValue() const;

 protected:
  /// Authored values are clamped when the slider is created.
  void OnCreated() override;

 private:
  float Clamp(float v) const;
};

}  // namespace engine::ui
