/*
 * Paints the simulated ad or consent form and turns pointer and key input into calls on the SDK.
 * No layout is stored: Buttons and Labels work it out again from the SDK's state and the screen
 * size. Draw, LayoutScreen and Pointer share Buttons, so what is painted, checked and hit stays
 * the same. The consent form goes before an ad wherever both could be up. Between a press and its
 * release pressed_ holds the button's action, and Act is the one place that changes the SDK's
 * state.
 */
#include "app/ads_overlay.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "engine/ui/font.h"

namespace app {
namespace {

namespace render = engine::render;
namespace ui = engine::ui;
using sdk::mobile_ads::AdFormat;

constexpr glm::vec4 kAdBackground{0.06f, 0.07f, 0.10f, 1.0f};
constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.6f};
constexpr glm::vec4 kCard{0.95f, 0.95f, 0.97f, 1.0f};
constexpr glm::vec4 kLight{0.92f, 0.93f, 0.97f, 1.0f};
constexpr glm::vec4 kDim{0.62f, 0.65f, 0.72f, 1.0f};
constexpr glm::vec4 kDark{0.12f, 0.13f, 0.17f, 1.0f};
constexpr glm::vec4 kGold{1.0f, 0.8f, 0.3f, 1.0f};
constexpr glm::vec4 kButton{0.22f, 0.45f, 0.85f, 1.0f};
constexpr glm::vec4 kQuietButton{0.36f, 0.38f, 0.44f, 1.0f};

render::WidgetDraw Rect(glm::vec2 min, glm::vec2 max, glm::vec4 color) {
  render::WidgetDraw draw;
  draw.kind = render::WidgetDraw::Kind::Quad;
  // With y down, the corners run lower left, lower right, upper right, upper left.
  draw.corners = {glm::vec2(min.x, max.y), max, glm::vec2(max.x, min.y), min};
  draw.color = color;
  return draw;
}

/// A box in the overlay's pixels (upper-left origin, y down) as the layout check takes it (y up).
ui::Rect FromTop(glm::vec2 min, glm::vec2 max, glm::vec2 screen) {
  // The box's lower edge becomes its y: on a screen 1080 high, a box from y 40 to 140 gets y 940
  // and height 100.
  return {min.x, screen.y - max.y, max.x - min.x, max.y - min.y};
}

/// `text` in the box from `min` to `max` (overlay pixels), one `size` high line placed by `alignment`.
ui::ScreenText TextBox(const char* kind, std::string text, float size, glm::vec2 min, glm::vec2 max, glm::vec2 screen,
                       ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter) {
  ui::ScreenText box;
  box.what = std::string(kind) + " text";
  // The name has to be copied before the next line moves `text` away.
  box.name = text;
  box.text = std::move(text);
  box.fontSize = size;
  box.alignment = alignment;
  box.box = FromTop(min, max, screen);
  return box;
}

/// Paints `text`'s lines where the layout check places them.
void DrawText(const ui::ScreenText& text, glm::vec4 color, glm::vec2 screen, std::vector<render::WidgetDraw>& out) {
  // Turns y back over, the reverse of FromTop: a line at y 940 and 100 high on a 1080 high screen
  // is painted with its top at 40.
  for (const ui::PlacedLine& line : ui::PlaceLines(text))
    out.push_back(
        render::TextLine(line.line.text, {line.box.x, screen.y - line.box.y - line.box.height}, text.fontSize, color));
}

/// Sizes follow the screen's smaller side, so the screen keeps its proportions from 4:3 to 21:9. On a
/// phone held upright (which the game is not laid out for) the longest caption is wider than the screen.
float Unit(glm::vec2 screen) { return std::min(screen.x, screen.y); }

// MakeButton measures a label at this size, and Draw and LayoutScreen place it at this size. A
// different size in one of them would break the fit of label and button.
float ButtonTextSize(glm::vec2 screen) { return Unit(screen) * 0.05f; }

AdsOverlay::Button MakeButton(AdsOverlay::Action action, std::string label, glm::vec2 centre, glm::vec2 screen) {
  const float unit = Unit(screen);
  // The button grows with its label but has a least width. At 1920x1080 the unit is 1080, the
  // padding 86.4 and the least width 324, so a label wider than 237.6 pixels widens the button.
  const float width =
      std::max(engine::ui::Font::Default().Measure(label, ButtonTextSize(screen)) + unit * 0.08f, unit * 0.3f);
  const glm::vec2 half(width * 0.5f, unit * 0.05f);
  return {action, std::move(label), centre - half, centre + half};
}

/// Close sits in the upper-right corner, as on a phone's full-screen ad.
AdsOverlay::Button CloseButton(glm::vec2 screen) {
  const float unit = Unit(screen);
  // Made around the origin just to get its size, then moved so that its top and right edges lie
  // 0.04 units from the screen's.
  AdsOverlay::Button close = MakeButton(AdsOverlay::Action::Close, "Close", {0.0f, 0.0f}, screen);
  const glm::vec2 size = close.max - close.min;
  close.min = {screen.x - unit * 0.04f - size.x, unit * 0.04f};
  close.max = close.min + size;
  return close;
}

/// The consent form's card: half its size, around the screen's centre.
glm::vec2 CardHalf(glm::vec2 screen) {
  const float unit = Unit(screen);
  // The first limit keeps the card within 90% of a narrow screen's width. At 1920x1080 the half
  // width is min(864, 810) = 810; at 1024x768 it is min(460.8, 576) = 460.8.
  return {std::min(screen.x * 0.45f, unit * 0.75f), unit * 0.4f};
}

bool Inside(const AdsOverlay::Button& button, glm::vec2 at) {
  return at.x >= button.min.x && at.x <= button.max.x && at.y >= button.min.y && at.y <= button.max.y;
}

}  // namespace

std::string AdCaption(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "Interstitial ad";
    case AdFormat::Rewarded: return "Rewarded ad";
    case AdFormat::RewardedInterstitial: return "Rewarded interstitial ad";
    case AdFormat::AppOpen: return "App open ad";
  }
  // Reached only by a value that none of the cases names.
  return "Ad";
}

void AdsOverlay::Install(render::Overlays& overlays) {
  render::OverlayInput input;
  // The callbacks hold this object's address, so it must stay where it is for as long as
  // `overlays` may call them.
  input.pointer = [this](glm::vec2 screen, glm::vec2 at, bool down) { return Pointer(screen, at, down); };
  input.key = [this](engine::input::Key key) { return Key(key); };
  overlays.Add(
      "ads", [this](glm::vec2 screen, std::vector<render::WidgetDraw>& out) { Draw(screen, out); }, std::move(input));
}

bool AdsOverlay::Up() const { return ads_.AdsOnScreen() > 0 || ads_.ConsentFormOnScreen(); }

std::vector<AdsOverlay::Button> AdsOverlay::Buttons(glm::vec2 screen) const {
  std::vector<Button> buttons;
  const float unit = Unit(screen);
  if (ads_.ConsentFormOnScreen()) {
    // At 1920x1080 the button centres lie at y 820.8, and the card ends at 972. The centres are
    // 0.4 units (432 pixels) apart, so two buttons of the least width, 324, leave a gap of 108.
    const float y = screen.y * 0.5f + unit * 0.26f;
    buttons.push_back(MakeButton(Action::Decline, "Decline", {screen.x * 0.5f - unit * 0.2f, y}, screen));
    buttons.push_back(MakeButton(Action::Accept, "Accept", {screen.x * 0.5f + unit * 0.2f, y}, screen));
    return buttons;
  }
  const std::optional<sdk::mobile_ads::ShownAd> ad = ads_.AdOnTop();
  // Up counts ads while this asks for the one on top; without one there is nothing to press, and
  // the list is empty.
  if (!ad) return buttons;
  buttons.push_back(CloseButton(screen));
  if (ad->rewarded && !ad->rewardGiven) {
    const glm::vec2 centre(screen.x * 0.5f, screen.y * 0.5f + unit * 0.3f);
    buttons.push_back(MakeButton(Action::GetReward, "Get reward", centre, screen));
  }
  return buttons;
}

// Asks for the consent form first, in the same order as Buttons and Labels, so that the kind fits
// the parts they return.
const char* AdsOverlay::Kind() const {
  if (ads_.ConsentFormOnScreen()) return "consent form";
  return ads_.AdOnTop() ? "ad" : nullptr;
}

std::vector<AdsOverlay::Label> AdsOverlay::Labels(glm::vec2 screen) const {
  std::vector<Label> labels;
  const char* kind = Kind();
  const float unit = Unit(screen);
  const float margin = unit * 0.04f;
  if (ads_.ConsentFormOnScreen()) {
    const glm::vec2 middle = screen * 0.5f;
    const float left = middle.x - CardHalf(screen).x + margin;
    const float right = middle.x + CardHalf(screen).x - margin;
    // Each line gets a box as high as its text and as wide as the card less a margin on both
    // sides, so the layout check can tell when a line is too long for the card.
    auto line = [&](std::string text, float top, float size) {
      labels.push_back({TextBox(kind, std::move(text), size, {left, top}, {right, top + size}, screen), kDark});
    };
    line("Your privacy", middle.y - unit * 0.33f, unit * 0.075f);
    line("We and our partners use your data to show", middle.y - unit * 0.17f, unit * 0.042f);
    line("you personalised ads. Do you agree?", middle.y - unit * 0.1f, unit * 0.042f);
    return labels;
  }
  const std::optional<sdk::mobile_ads::ShownAd> ad = ads_.AdOnTop();
  if (!ad) return labels;
  // "Test ad" in the upper-left corner, level with Close and clear of it.
  const Button close = CloseButton(screen);
  labels.push_back({TextBox(kind, "Test ad", unit * 0.045f, {margin, close.min.y}, {close.min.x - margin, close.max.y},
                            screen, ui::TextAnchor::MiddleLeft),
                    kDim});
  const float middle = screen.y * 0.5f;
  auto line = [&](std::string text, float top, float size, glm::vec4 color) {
    labels.push_back(
        {TextBox(kind, std::move(text), size, {margin, top}, {screen.x - margin, top + size}, screen), color});
  };
  line(AdCaption(ad->format), middle - unit * 0.2f, unit * 0.1f, kGold);
  std::string status;
  // Rounds up, so 4.2 seconds left reads 5, and 0 appears only when no time is left. The string
  // stays empty without a time, and the branches below use it only after testing for one.
  const std::string left = ad->secondsLeft ? fmt::format("{:.0f}", std::ceil(*ad->secondsLeft)) : std::string();
  if (ad->rewarded && ad->rewardGiven) {
    status = "Reward earned";
  } else if (ad->rewarded) {
    // The count needs both a known time and watchedToTheEnd; with either missing, the sentence
    // goes without a number.
    status = ad->secondsLeft && ad->watchedToTheEnd ? fmt::format("Watch to the end for your reward: {} s", left)
                                                    : "Watch to the end for your reward";
  } else if (ad->secondsLeft) {
    status = fmt::format("Closes in {} s", left);
  }
  // An ad with neither a reward nor a time left has no status, and no empty box goes to the
  // painter or the layout check.
  if (!status.empty()) line(std::move(status), middle, unit * 0.055f, kLight);
  return labels;
}

std::optional<ui::OverlayScreen> AdsOverlay::LayoutScreen(glm::vec2 screen) const {
  const char* kind = Kind();
  if (!kind) return std::nullopt;
  ui::OverlayScreen layout;
  layout.screenPixels = screen;
  // Labels returns a fresh vector that lives as long as the loop, so its texts can be moved out;
  // the colours are of no use to the check.
  for (Label& label : Labels(screen)) layout.texts.push_back(std::move(label.text));
  for (const Button& button : Buttons(screen)) {
    // These arguments must match the label's TextBox in Draw, or the check would judge a box that
    // is not the one painted.
    layout.texts.push_back(TextBox(kind, button.label, ButtonTextSize(screen), button.min, button.max, screen));
    layout.targets.push_back({std::string(kind) + " button", button.label, FromTop(button.min, button.max, screen)});
  }
  return layout;
}

void AdsOverlay::Draw(glm::vec2 screen, std::vector<render::WidgetDraw>& out) const {
  const char* kind = Kind();
  if (!kind) return;
  if (ads_.ConsentFormOnScreen()) {
    // The shade is translucent and leaves the game visible around the card, while an ad's
    // background is opaque.
    out.push_back(render::FullScreenPanel(screen, kShade));
    const glm::vec2 middle = screen * 0.5f;
    out.push_back(Rect(middle - CardHalf(screen), middle + CardHalf(screen), kCard));
  } else {
    out.push_back(render::FullScreenPanel(screen, kAdBackground));
  }
  // Later entries are meant to lie on top, so the texts follow the panel, and each button's label
  // follows its own box.
  for (const Label& label : Labels(screen)) DrawText(label.text, label.color, screen, out);
  for (const Button& button : Buttons(screen)) {
    const bool quiet = button.action == Action::Close || button.action == Action::Decline;
    glm::vec4 color = quiet ? kQuietButton : kButton;
    // An empty pressed_ equals no action, so nothing is tinted unless a press landed on a button.
    if (pressed_ == button.action) color *= render::kPressedTint;
    out.push_back(Rect(button.min, button.max, color));
    DrawText(TextBox(kind, button.label, ButtonTextSize(screen), button.min, button.max, screen), kLight, screen, out);
  }
}

bool AdsOverlay::Pointer(glm::vec2 screen, glm::vec2 at, bool down) {
  if (!Up()) {
    // If the ad or form went away between press and release, the press is forgotten and cannot act
    // on a button of the next one.
    pressed_.reset();
    return false;
  }
  std::optional<Action> hit;
  // Should two buttons overlap, the later one wins, which is also the one drawn later.
  for (const Button& button : Buttons(screen))
    if (Inside(button, at)) hit = button.action;
  if (down) {
    // A press beside the buttons stores nothing, so sliding onto a button before the release does
    // not set it off.
    pressed_ = hit;
  } else {
    // A button acts when released over the button it was pressed on, like the game's own.
    if (hit && hit == pressed_) Act(*hit);
    pressed_.reset();
  }
  // True even when no button was hit, as the overlay takes the whole screen.
  return true;
}

bool AdsOverlay::Key(engine::input::Key key) {
  if (!Up()) return false;
  // Escape gives no answer to the consent form, yet the key is still taken, so the game does not
  // see it.
  if (key == engine::input::Key::Escape && !ads_.ConsentFormOnScreen()) Act(Action::Close);
  return true;
}

void AdsOverlay::Act(Action action) {
  // The same calls and words as the script commands, so that a recorded session replays headless.
  std::string error;
  const char* command = "";
  switch (action) {
    case Action::Close:
      error = ads_.CloseAdOnScreen();
      command = "ad close";
      break;
    case Action::GetReward:
      error = ads_.WatchAdToTheEnd();
      command = "ad reward";
      break;
    case Action::Accept:
      error = ads_.AnswerConsentForm(true);
      command = "consent accept";
      break;
    case Action::Decline:
      error = ads_.AnswerConsentForm(false);
      command = "consent decline";
      break;
  }
  // A command is written only when the SDK gave no error, so a replay does not repeat a refused
  // action.
  if (error.empty() && recorder_) recorder_->Extension(command);
}

}  // namespace app
