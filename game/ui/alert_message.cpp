/*
 * Drives one shared panel through three kinds of alert, which differ in the buttons they show and
 * in what may close them. Each show first sets showAlertCalled and arms or disarms the tap
 * receiver, then fills the widgets, and only then is the panel made visible and the box sized. The
 * auto-hide routine learns through showAlertCalled that an OK or Yes/No alert has taken the panel,
 * and gives up its countdown. Component hooks arm and disarm close-on-tap as the dialog is enabled
 * and disabled.
 */
#include "game/ui/alert_message.h"

#include "engine/core/runtime.h"

namespace game {

thread_local engine::Ref<AlertMessage> AlertMessage::Instance;

void AlertMessage::OnCreated() {
  if (!Instance) {
    Instance = this;
    return;
  }
  // The other hooks test this flag, so a duplicate neither touches the panel's tap receiver nor
  // adds button listeners while it waits to be removed.
  duplicate_ = true;
  GetRuntime().Destroy(Object());
}

void AlertMessage::OnEnabled() {
  if (!duplicate_) RegisterCloseOnTap();
}

void AlertMessage::OnDisabled() {
  if (!duplicate_) UnregisterCloseOnTap();
}

void AlertMessage::OnFirstFrame() {
  if (duplicate_) return;
  // The listeners are held by the buttons, not by this component, so each one checks that the
  // dialog still exists before calling into it.
  const engine::Ref<AlertMessage> self(this);
  yesButton->onClick.AddListener([self] {
    if (self) self->OnClick_YesButton();
  });
  noButton->onClick.AddListener([self] {
    if (self) self->OnClick_NoButton();
  });
  okayButton->onClick.AddListener([self] {
    if (self) self->HideAlert();
  });
}

void AlertMessage::ShowAlert_Ok(const std::string& title, const std::string& message) {
  showAlertCalled = true;
  UnregisterCloseOnTap();
  Fill(title, message, /*ok=*/true, /*yesNo=*/false);
  ShowAlertPanel();
}

void AlertMessage::ShowAlert_YesNo(const std::string& title, const std::string& message, std::function<void()> yes,
                                   std::function<void()> no) {
  showAlertCalled = true;
  UnregisterCloseOnTap();
  Fill(title, message, /*ok=*/false, /*yesNo=*/true);
  Yes = std::move(yes);
  No = std::move(no);
  ShowAlertPanel();
}

void AlertMessage::ShowAlert_AutoHide(const std::string& title, const std::string& message, float maxDisplayTime) {
  showAlertCalled = false;
  RegisterCloseOnTap();
  Fill(title, message, /*ok=*/false, /*yesNo=*/false);
  // A second transient alert starts its time again from 0.
  if (alertRoutine) StopRoutine(alertRoutine);
  // The panel is not shown here: the routine does that itself as its first step, so Fill has to
  // come before the start.
  alertRoutine = StartRoutine(ShowAndHideAlert(maxDisplayTime), "ShowAndHideAlert");
}

void AlertMessage::HideAlert() {
  // A running countdown is left to end on its own: it sees the panel hidden or taken.
  showAlertCalled = false;
  alertPanel->SetActive(false);
}

void AlertMessage::OnClick_YesButton() {
  // The callback runs while the panel is still up. Calling an empty std::function throws, hence
  // the test.
  if (Yes) Yes();
  HideAlert();
}

void AlertMessage::OnClick_NoButton() {
  if (No) No();
  HideAlert();
}

void AlertMessage::Fill(const std::string& title, const std::string& message, bool ok, bool yesNo) {
  titleText->text = title;
  messageText->text = message;
  okayButton->Object().SetActive(ok);
  yesButton->Object().SetActive(yesNo);
  noButton->Object().SetActive(yesNo);
  // The box is found as the text's parent rather than through titleBoxRect. The buttons and texts
  // have already been changed when a missing parent throws.
  engine::SceneObject* titleBox = titleText->Object().Parent();
  if (!titleBox) throw engine::MissingReferenceError("AlertMessage.titleText has no parent object to serve as its box");
  titleBox->SetActive(!title.empty());
}

void AlertMessage::RegisterCloseOnTap() {
  engine::SceneObject& panel = *alertPanel;
  engine::ui::PointerClickReceiver* receiver = PanelReceiver();
  if (!receiver) receiver = &panel.AddComponent<engine::ui::PointerClickReceiver>();
  receiver->AddEntry([self = engine::Ref<AlertMessage>(this)] {
    if (self) self->HideAlert();
  });
}

void AlertMessage::UnregisterCloseOnTap() {
  engine::ui::PointerClickReceiver* receiver = PanelReceiver();
  if (!receiver) return;
  // Destruction waits for the end of the frame, so the entries are cleared now; otherwise a tap in
  // the meantime could still close an alert meant to wait for its buttons.
  receiver->ClearEntries();
  GetRuntime().Destroy(*receiver);
  releasedReceiver_ = receiver;
}

engine::ui::PointerClickReceiver* AlertMessage::PanelReceiver() const {
  // A panel already gone (the scene is being torn down) has nothing left to unregister.
  if (!alertPanel) return nullptr;
  // When an OK alert is followed by a transient one in the same frame, the old receiver is still
  // listed on the panel. Skipping it makes RegisterCloseOnTap add a fresh one that outlasts the
  // frame.
  for (engine::ui::PointerClickReceiver* receiver : alertPanel->GetComponents<engine::ui::PointerClickReceiver>())
    if (releasedReceiver_ != receiver) return receiver;
  return nullptr;
}

// The height is measured from the message text, so Fill must have set it before this runs.
void AlertMessage::ShowAlertPanel() {
  alertPanel->SetActive(true);
  messageText->wordWrap = true;
  messageText->horizontalOverflow = engine::ui::HorizontalWrapMode::Wrap;
  messageText->verticalOverflow = engine::ui::VerticalWrapMode::Overflow;
  // Twice: the first pass sets the width, so only the second measures the message wrapped at it.
  for (int pass = 0; pass < 2; ++pass) dialogueBoxRect->SetSize({GetCanvasMaxWidth(), messageText->PreferredHeight()});
}

float AlertMessage::GetCanvasMaxWidth() const {
  const float width = canvasRect->GetRect().width;
  // With a canvas 1000 wide and a padding of 20, the factor is -0.2 and the result 1000 - 200 =
  // 800. Paddings from 0 to 100 keep the width between the full canvas and nothing.
  return width + width * (static_cast<float>(paddingPercentageHorizontal) / -100.0f);
}

engine::Routine AlertMessage::ShowAndHideAlert(float displayTime) {
  ShowAlertPanel();
  float elapsed = 0.0f;
  while (true) {
    // The time is tested before it is advanced: with 0.05 s to show and frames of 0.02 s, the
    // passes see 0, 0.02, 0.04 and 0.06, and the fourth hides the panel.
    if (elapsed >= displayTime) {
      // A lasting alert may have come up just as the time ran out, and this branch returns before
      // the check below.
      if (!showAlertCalled) HideAlert();
      co_return;
    }
    // An OK or Yes/No alert took the panel: it is theirs to close now.
    if (showAlertCalled) co_return;
    elapsed += GetTime().deltaTime;
    co_await engine::NextFrame{};
  }
}

}  // namespace game
