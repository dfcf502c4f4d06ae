#pragma once
// AdsOverlay: the simulated ads SDK's screens in the window. A full-screen ad on screen is a panel of
// its own with the ad's format as its caption, how long until it closes, and a Close button; a
// rewarded ad asks to be watched to the end and has a "Get reward" button until its reward is paid.
// The consent form is a panel with Accept and Decline. The buttons do what the script commands
// `ad close|reward` and `consent accept|decline` do; Escape closes the ad. While either is up it takes
// every press, so nothing reaches the game underneath.
//
// Its geometry needs no window: Buttons and LayoutScreen give, for any screen size, the buttons and
// the text boxes Draw paints (each text placed in its box by the layout check's own rules), so the
// script command `layout-check` checks the ad screen headless as the player sees it.
//
//   app::AdsOverlay adsOverlay(setup.ads);
//   adsOverlay.Install(overlays);   // overlays and router must not outlive adsOverlay
//   router.SetOverlays(&overlays, screen);

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/automation/script_recorder.h"
#include "engine/input/key.h"
#include "engine/render/overlays.h"
#include "engine/render/widget_draw_list.h"
#include "engine/ui/layout_check.h"
#include "sdk/mobile_ads/simulated_mobile_ads.h"

namespace app {

class AdsOverlay {
 public:
  enum class Action { Close, GetReward, Accept, Decline };
  /// A button on the overlay: pixels, upper-left origin, y down.
  struct Button {
    Action action = Action::Close;
    std::string label;
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
  };

  /// `ads` must outlive the overlay.
  explicit AdsOverlay(sdk::mobile_ads::SimulatedMobileAds& ads) : ads_(ads) {}

  /// Adds this overlay to `overlays` under the name "ads".
  void Install(engine::render::Overlays& overlays);
  /// Writes what the user does here to `recorder` as the script commands that do the same (`ad close`,
  /// `consent accept`...), so a recorded session replays it; null: nothing is written.
  void Record(engine::automation::ScriptRecorder* recorder) { recorder_ = recorder; }

  /// Whether an ad or the consent form is on screen (the overlay shows and takes input).
  bool Up() const;
  /// The buttons shown on a screen of `screenPixels`, the consent form's while it is up.
  std::vector<Button> Buttons(glm::vec2 screenPixels) const;
  /// What is on screen for the layout check: its texts (buttons' labels last, as drawn) and buttons,
  /// named `ad text "..."`, `ad button "Close"`, `consent form button "Accept"`; none while the overlay
  /// is not up.
  std::optional<engine::ui::OverlayScreen> LayoutScreen(glm::vec2 screenPixels) const;
  /// Appends the ad and the consent form on screen, bottom first.
  void Draw(glm::vec2 screenPixels, std::vector<engine::render::WidgetDraw>& out) const;
  /// A press or release at `at` (pixels, upper-left origin): a button acts on release over the button
  /// it was pressed on. Returns whether the overlay is up (and so took the pointer).
  bool Pointer(glm::vec2 screenPixels, glm::vec2 at, bool down);
  /// Escape closes the ad on screen. Returns whether the overlay is up (and so took the key).
  bool Key(engine::input::Key key);

 private:
  /// A text the overlay draws, and its colour.
  struct Label {
    engine::ui::ScreenText text;
    glm::vec4 color{1.0f};
  };
  /// The texts on screen besides the buttons' labels, in drawing order.
  std::vector<Label> Labels(glm::vec2 screenPixels) const;
  /// What the layout check calls the overlay's parts ("ad", "consent form"); null while it is not up.
  const char* Kind() const;
  void Act(Action action);

  sdk::mobile_ads::SimulatedMobileAds& ads_;
  engine::automation::ScriptRecorder* recorder_ = nullptr;
  std::optional<Action> pressed_;
};

/// The caption of an ad of `format` ("Interstitial ad", "Rewarded ad", ...).
std::string AdCaption(sdk::mobile_ads::AdFormat format);

}  // namespace app
