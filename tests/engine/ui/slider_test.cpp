// Slider: the value stays within its bounds and rounds when whole numbers are asked for.

#include "engine/ui/slider.h"

#include <gtest/gtest.h>

#include <memory>

#include "ui_world.h"

namespace {

using engine::ui::Slider;

// Changes a slider through its setters, through its fields and at creation, and checks that the
// value read back lies within the bounds. After SetValue and the bound setters the stored field
// itself must be corrected; after a direct write to the field, it is the readings from Value() and
// NormalizedValue() that must be.
class SliderValue : public ui_test::UiWorld {
 protected:
  Slider& MakeSlider(float min, float max, bool whole) {
    auto& slider = runtime.CreateObject("slider").AddComponent<Slider>();
    // The bounds go straight into the fields rather than through SetMinValue and SetMaxValue, so a
    // test's own SetValue comes after both are in place.
    slider.minValue = min;
    slider.maxValue = max;
    slider.wholeNumbers = whole;
    return slider;
  }
};

struct ValueCase {
  float min, max;
  bool whole;
  float set, expected;
};

TEST_F(SliderValue, SetValueClampsAndRounds) {
  const ValueCase cases[] = {
      {0, 100, false, 42.5f, 42.5f}, {0, 100, false, -3, 0},    {0, 100, false, 250, 100},
      {0, 100, true, 42.4f, 42},     {0, 100, true, 42.6f, 43}, {0, 100, true, 42.5f, 42},  // halves to even
      {0, 100, true, 43.5f, 44},     {0, 10, true, 10.4f, 10},  {-5, 5, false, -7, -5},
  };
  for (const ValueCase& c : cases) {
    Slider& slider = MakeSlider(c.min, c.max, c.whole);
    slider.SetValue(c.set);
    EXPECT_FLOAT_EQ(slider.value, c.expected) << "set " << c.set << " in [" << c.min << ", " << c.max << "]";
    EXPECT_FLOAT_EQ(slider.Value(), c.expected);
  }
}

TEST_F(SliderValue, MovingABoundPullsTheValueIn) {
  Slider& health = MakeSlider(0, 100, false);
  health.SetValue(80);
  health.SetMaxValue(50);
  EXPECT_FLOAT_EQ(health.value, 50);
  // For one step the minimum of 60 lies above the maximum of 50, so the value is checked only
  // after the next call has made the range 60 to 100.
  health.SetMinValue(60);
  health.SetMaxValue(100);
  EXPECT_FLOAT_EQ(health.value, 60);
  // Raising the maximum later does not bring the old value back.
  health.SetMaxValue(200);
  EXPECT_FLOAT_EQ(health.value, 60);
}

TEST_F(SliderValue, ValueReadsInRangeWhateverTheFieldHolds) {
  Slider& slider = MakeSlider(0, 10, true);
  slider.value = 12.7f;  // as content or the game probe may write it
  EXPECT_FLOAT_EQ(slider.Value(), 10);
  slider.value = 3.6f;
  EXPECT_FLOAT_EQ(slider.Value(), 4);
  // The fraction uses the rounded value: 4 / 10, not 3.6 / 10.
  EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.4f);
}

TEST_F(SliderValue, AuthoredValuesAreClampedWhenTheSliderIsCreated) {
  // Filled in before it is attached, because the clamping under test happens when the slider joins
  // its object; the 9 must be there by then.
  auto authored = std::make_unique<Slider>();
  authored->minValue = 1;
  authored->maxValue = 3;
  authored->value = 9;
  Slider& slider = static_cast<Slider&>(runtime.CreateObject("slider").AddComponent(std::move(authored)));
  EXPECT_FLOAT_EQ(slider.value, 3);
}

TEST_F(SliderValue, NormalizedValueIsTheFillFraction) {
  Slider& slider = MakeSlider(20, 120, false);
  slider.SetValue(45);
  // (45 - 20) / (120 - 20) = 0.25.
  EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.25f);
  // The value minus the minimum over the range would now be 0 / 0, and the result must be a plain
  // 0, not NaN.
  slider.SetMaxValue(20);  // equal bounds: nothing to fill
  EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.0f);
}

}  // namespace
