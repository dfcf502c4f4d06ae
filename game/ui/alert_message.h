#pragma once
// AlertMessage: the reusable alert dialog. One panel with a title, a message and Yes, No and OK
// buttons, shown as an OK alert, a Yes/No question with two callbacks, or a transient alert that
// hides itself after a time or when the panel is tapped. The dialog box takes a share of the canvas
// width and grows to the height of its wrapped message. Reached through `Instance`.
//
// Keep the component off `alertPanel` itself (on the canvas, say): hiding the panel must not disable
// the dialog, whose enabled hook arms the close-on-tap.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_click_receiver.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {
class SceneObject;
}

namespace game {

class AlertMessage : public engine::Component {
 public:
  /// The live dialog: the first one created; later ones remove their own object.
  static thread_local engine::Ref<AlertMessage> Instance;

  engine::Ref<engine::SceneObject> alertPanel;  ///< the whole alert, shown and hidden; meant to cover the screen
  engine::Ref<engine::ui::RectTransform> titleBoxRect;     ///< the title's box; held, not used
  engine::Ref<engine::ui::Text> titleText;                 ///< the title; its parent object is the title box
  engine::Ref<engine::ui::RectTransform> dialogueBoxRect;  ///< fitted to the message on every show
  engine::Ref<engine::ui::Text> messageText;               ///< the message; should stretch with dialogueBoxRect
  int paddingPercentageHorizontal = 20;  ///< percent of the canvas width left free beside the dialog box
  std::function<void()> Yes;             ///< called when Yes is pressed; may be empty
  std::function<void()> No;              ///< called when No is pressed; may be empty
  engine::Ref<engine::ui::Button> yesButton;
  engine::Ref<engine::ui::Button> noButton;
  engine::Ref<engine::ui::Button> okayButton;
  engine::Ref<engine::ui::RectTransform> canvasRect;  ///< the canvas whose width bounds the dialog box

  /// An alert that stays until OK is pressed. An empty title hides the title box.
  void ShowAlert_Ok(const std::string& title, const std::string& message);
  /// A question that stays until Yes or No is pressed; `yes` and `no` (either may be empty) are kept
  /// in Yes and No until the next question.
  void ShowAlert_YesNo(const std::string& title, const std::string& message, std::function<void()> yes,
                       std::function<void()> no);
  /// An alert without buttons that hides after `maxDisplayTime` seconds of game time (at once when 0
  /// or less; never while the time scale is 0) or when the panel is tapped.
  void ShowAlert_AutoHide(const std::string& title, const std::string& message, float maxDisplayTime);
  /// Hides the panel, whatever it shows.
  void HideAlert();
  /// The Yes button: calls Yes when set, then hides.
  void OnClick_YesButton();
  /// The No button: calls No when set, then hides.
  void OnClick_NoButton();

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnFirstFrame() override;
  void OnDisabled() override;

 private:
  /// Appends one close-on-tap entry to alertPanel's pointer-click receiver, adding one if it has none.
  void RegisterCloseOnTap();
  /// Clears alertPanel's pointer-click receiver and removes it (at the end of the frame).
  void UnregisterCloseOnTap();
  /// The receiver on alertPanel that is not already on its way out, or null.
  engine::ui::PointerClickReceiver* PanelReceiver() const;
  /// Shows the panel and fits the dialog box to (the widest it may be, the wrapped message's height).
  void ShowAlertPanel();
  /// The canvas width less paddingPercentageHorizontal percent of it.
  float GetCanvasMaxWidth() const;
  /// Shows the panel, then hides it once `displayTime` seconds of game time have passed, unless an OK
  /// or Yes/No alert took the panel meanwhile.
  engine::Routine ShowAndHideAlert(float displayTime);
  /// The shared steps of the three shows before the panel appears.
  void Fill(const std::string& title, const std::string& message, bool ok, bool yesNo);

  engine::RoutineHandle alertRoutine;      ///< the running auto-hide routine
  bool showAlertCalled = false;            ///< the panel holds an OK or Yes/No alert
  engine::Ref<engine::ui::Text> tempText;  ///< held, not used
  bool duplicate_ = false;                 ///< a second dialog, removing itself
  /// The receiver last unregistered: destroyed only at the end of the frame, so a registration in the
  /// same frame must not append to it.
  engine::Ref<engine::ui::PointerClickReceiver> releasedReceiver_;
};

}  // namespace game
