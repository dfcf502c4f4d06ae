/*
 * Drives the alert dialog through a small menu scene and checks what the player would see of it.
 * The fixture loads a font, boots a game world, builds the canvas, panel, title, message and
 * buttons in code and keeps a reference to the dialog. The tests show alerts in their OK, yes/no
 * and self-hiding forms, then click, tap or let frames pass, and read the outcome from active
 * flags, texts and the box size. Game time moves with the frames a test runs, so calls with no
 * frames between them fall in the same frame.
 */
#include "game/ui/alert_message.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/hit_test.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_click_receiver.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/support/game_world.h"
#include "game/support/ui_scene.h"

namespace game {
namespace {

using testing::GameWorld;
using testing::MakeObject;

// Long enough to need more than one line even at the full canvas width of 1080 units; the fitting
// test asserts this before it trusts its line count.
constexpr const char* kLongMessage =
    "The connection to the server was lost while your progress was being sent. Check that the device "
    "is online, then try again; nothing you earned in this run will be lost.";

/// An alert on a canvas 1080 units wide, laid out as the dialog expects: a panel covering the screen,
/// the title alone in its box, the message stretched over the dialog box, the three buttons in it.
/// The dialog sits on the canvas object, so hiding the panel leaves it enabled.
class Alert : public ::testing::Test {
 protected:
  // The font comes first because fitting the dialog box measures text; LoadDefault returns an
  // error text, empty on success. The scene builder must be added before LoadScene asks for
  // "Menu", and the frames after the load let the scene come up, which the last assertion confirms
  // through the reference Build sets.
  void SetUp() override {
    ASSERT_EQ(engine::ui::Font::LoadDefault(ARENA_SOURCE_DIR "/assets/fonts/DejaVuSans.ttf"), "");
    world.scenes.Add("Menu", [this](engine::Runtime& runtime, engine::Scene& scene) { Build(runtime, scene); });
    world.Boot();
    world.Frames(1);
    world.runtime.LoadScene("Menu");
    world.Frames(2);
    ASSERT_TRUE(alert);
  }

  void Build(engine::Runtime& runtime, engine::Scene& scene) {
    // Anchors at the parent's corners with a zero sizeDelta make the rectangle exactly as large as
    // its parent, so the message takes whatever width the dialog box is given.
    auto stretched = [](engine::SceneObject& object) -> engine::ui::RectTransform& {
      auto& rect = object.AddComponent<engine::ui::RectTransform>();
      rect.anchorMin = {0.0f, 0.0f};
      rect.anchorMax = {1.0f, 1.0f};
      rect.sizeDelta = {0.0f, 0.0f};
      return rect;
    };
    engine::SceneObject& canvasObject = MakeObject(runtime, scene, "Canvas");
    canvasObject.AddComponent<engine::ui::Canvas>().referenceResolution = {1080.0f, 1920.0f};
    auto& canvasRect = canvasObject.AddComponent<engine::ui::RectTransform>();

    engine::SceneObject& panel = MakeObject(runtime, scene, "AlertPanel", &canvasObject);
    stretched(panel);
    panel.AddComponent<engine::ui::Image>();
    // The panel starts hidden, so a test that finds it shown knows that a ShowAlert call did it.
    panel.SetActive(false);

    // The title sits in a box of its own because an empty title hides the text's parent object;
    // were the title directly under the panel, that would hide the whole alert.
    engine::SceneObject& titleBox = MakeObject(runtime, scene, "TitleBox", &panel);
    auto& titleBoxRect = titleBox.AddComponent<engine::ui::RectTransform>();
    titleBoxRect.anchoredPosition = {0.0f, 600.0f};
    titleBoxRect.sizeDelta = {600.0f, 80.0f};
    engine::SceneObject& title = MakeObject(runtime, scene, "Title", &titleBox);
    stretched(title);
    auto& titleText = title.AddComponent<engine::ui::Text>();

    engine::SceneObject& box = MakeObject(runtime, scene, "DialogueBox", &panel);
    auto& boxRect = box.AddComponent<engine::ui::RectTransform>();  // 100 × 100 until fitted
    box.AddComponent<engine::ui::Image>();
    engine::SceneObject& message = MakeObject(runtime, scene, "Message", &box);
    stretched(message);
    auto& messageText = message.AddComponent<engine::ui::Text>();
    messageText.fontSize = 40.0f;
    // Truncate is the opposite of what the dialog needs: the fitting test expects a show to switch
    // it to Overflow, which would prove nothing if the scene already had it.
    messageText.verticalOverflow = engine::ui::VerticalWrapMode::Truncate;

    auto& dialog = canvasObject.AddComponent<AlertMessage>();
    dialog.alertPanel = panel;
    dialog.titleBoxRect = titleBoxRect;
    dialog.titleText = titleText;
    dialog.dialogueBoxRect = boxRect;
    dialog.messageText = messageText;
    dialog.canvasRect = canvasRect;
    dialog.paddingPercentageHorizontal = padding;
    // Pairs an object name with a pointer to the dialog's button field, so that one loop body
    // makes the three buttons and stores each in its own field.
    for (auto [name, field] : {std::pair{"Yes", &AlertMessage::yesButton}, std::pair{"No", &AlertMessage::noButton},
                               std::pair{"OK", &AlertMessage::okayButton}}) {
      engine::SceneObject& button = MakeObject(runtime, scene, name, &box);
      button.AddComponent<engine::ui::RectTransform>().sizeDelta = {200.0f, 80.0f};
      dialog.*field = button.AddComponent<engine::ui::Button>();
    }
    alert = dialog;
  }

  bool PanelShown() const { return alert->alertPanel->ActiveSelf(); }
  static bool Shown(const engine::Ref<engine::ui::Button>& button) { return button->Object().ActiveSelf(); }
  bool TitleBoxShown() const { return alert->titleText->Object().Parent()->ActiveSelf(); }
  /// A tap on the panel away from the dialog box (canvas units; the screen is the canvas here).
  bool TapPanel() { return engine::ui::ClickAt(world.runtime, {40.0f, 40.0f}); }
  // Counts the tap handlers on the panel. A panel without a receiver counts as 0, the same as a
  // receiver with no entries, so tests don't depend on which of the two unregistering leaves
  // behind.
  std::size_t TapEntries() const {
    const auto* receiver = alert->alertPanel->GetComponent<engine::ui::PointerClickReceiver>();
    return receiver ? receiver->entries.size() : 0;
  }
  /// Runs frames until `seconds` of game time passed at the world's 1/60 s frames.
  void Seconds(double seconds) { world.Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

  GameWorld world;
  // Percent of the canvas width the dialog box leaves free: 20 gives 1080 × 0.8 = 864 units. Build
  // copies it into the dialog, so a change after SetUp has to go to the dialog's own field.
  int padding = 20;
  engine::Ref<AlertMessage> alert;
};

// The second dialog has to go together with its object, and before it registers for taps: its
// panel is still without a click receiver a frame later.
TEST_F(Alert, TheFirstDialogRegistersAndASecondRemovesItself) {
  EXPECT_EQ(AlertMessage::Instance.Get(), alert.Get());
  engine::SceneObject& other = world.runtime.CreateObject("SecondAlert");
  engine::SceneObject& otherPanel = world.runtime.CreateObject("SecondPanel");
  other.AddComponent<AlertMessage>().alertPanel = otherPanel;
  world.Frames(1);
  EXPECT_EQ(world.runtime.Find("SecondAlert"), nullptr);
  EXPECT_EQ(otherPanel.GetComponent<engine::ui::PointerClickReceiver>(), nullptr) << "the duplicate does nothing more";
  EXPECT_EQ(AlertMessage::Instance.Get(), alert.Get());
}

// Runs six shows, three modes with and without a title. An empty title has to hide the title's box
// as well, and the 10 s of the transient alert are far more than the test runs, so HideAlert is
// what closes it.
TEST_F(Alert, EachShowFillsThePanelForItsMode) {
  struct Case {
    const char* mode;
    bool ok, yes, no;
  };
  for (const Case& c :
       {Case{"ok", true, false, false}, Case{"yesno", false, true, true}, Case{"auto", false, false, false}}) {
    for (const char* title : {"Connection lost", ""}) {
      const std::string mode = c.mode;
      if (mode == "ok") alert->ShowAlert_Ok(title, "Try again later.");
      if (mode == "yesno") alert->ShowAlert_YesNo(title, "Try again later.", nullptr, nullptr);
      if (mode == "auto") alert->ShowAlert_AutoHide(title, "Try again later.", 10.0f);
      EXPECT_TRUE(PanelShown()) << mode;
      EXPECT_EQ(alert->titleText->text, title);
      EXPECT_EQ(alert->messageText->text, "Try again later.");
      EXPECT_EQ(Shown(alert->okayButton), c.ok) << mode;
      EXPECT_EQ(Shown(alert->yesButton), c.yes) << mode;
      EXPECT_EQ(Shown(alert->noButton), c.no) << mode;
      EXPECT_EQ(TitleBoxShown(), *title != '\0') << mode << " with title '" << title << "'";
      alert->HideAlert();
      EXPECT_FALSE(PanelShown());
      world.Frames(1);
    }
  }
}

// The width is the canvas width less the padding percentage, and the height is the number of
// wrapped lines times the font size; three lines at size 40 would give 120 units.
TEST_F(Alert, TheDialogBoxTakesItsShareOfTheCanvasAndTheWrappedMessagesHeight) {
  struct Case {
    int padding;
    float width;
  };
  const float fontSize = alert->messageText->fontSize;
  for (const Case& c : {Case{20, 864.0f}, Case{0, 1080.0f}, Case{50, 540.0f}}) {
    alert->paddingPercentageHorizontal = c.padding;
    // Back to a narrow box before each show: a height measured at 100 units would count many more
    // lines than the final width needs, so a wrong order of measuring and resizing shows up.
    alert->dialogueBoxRect->sizeDelta = {100.0f, 100.0f};
    alert->ShowAlert_Ok("", kLongMessage);
    const glm::vec2 size = alert->dialogueBoxRect->GetRect().Size();
    EXPECT_FLOAT_EQ(size.x, c.width) << "padding " << c.padding;
    // Lays the text out independently at the expected width, which gives the line count the dialog
    // must arrive at.
    const auto lines = engine::ui::Font::Default().Layout(kLongMessage, fontSize, c.width);
    ASSERT_GT(lines.size(), 1u) << "the message wraps";
    EXPECT_FLOAT_EQ(size.y, static_cast<float>(lines.size()) * fontSize)
        << "measured again at the new width, not the 100 units the box had before";
    EXPECT_TRUE(alert->messageText->wordWrap);
    EXPECT_EQ(alert->messageText->verticalOverflow, engine::ui::VerticalWrapMode::Overflow);
    EXPECT_EQ(alert->messageText->Lines().size(), lines.size()) << "every line drawn";
  }
}

// The callbacks append to a local list, so the order and number of calls can be checked. They hold
// it by reference and must not run after the test returns; the last question replaces them with
// null ones.
TEST_F(Alert, ButtonsCallTheirCallbacksThenHide) {
  std::vector<std::string> calls;
  alert->ShowAlert_YesNo(
      "Quit?", "Leave the level?", [&] { calls.push_back("yes"); }, [&] { calls.push_back("no"); });
  ASSERT_TRUE(alert->yesButton->Click());
  EXPECT_EQ(calls, std::vector<std::string>{"yes"});
  EXPECT_FALSE(PanelShown());

  alert->ShowAlert_YesNo(
      "Quit?", "Leave the level?", [&] { calls.push_back("yes 2"); }, [&] { calls.push_back("no 2"); });
  ASSERT_TRUE(alert->noButton->Click());
  EXPECT_EQ(calls, (std::vector<std::string>{"yes", "no 2"})) << "the newer callbacks replace the older";
  EXPECT_FALSE(PanelShown());

  alert->ShowAlert_Ok("", "Saved.");
  // Calls the handler directly because the yes button is hidden in an OK alert. The callback of
  // the last question still runs, although that question was answered with No and another alert
  // has been shown since.
  alert->OnClick_YesButton();
  EXPECT_EQ(calls.back(), "yes 2") << "kept until the next question";

  alert->ShowAlert_YesNo("", "No callbacks", nullptr, nullptr);
  ASSERT_TRUE(alert->yesButton->Click());
  EXPECT_FALSE(PanelShown()) << "without a callback it only hides";
  alert->ShowAlert_Ok("", "Saved.");
  ASSERT_TRUE(alert->okayButton->Click());
  EXPECT_FALSE(PanelShown());
  // Still "yes", "no 2" and "yes 2": the null callbacks replaced the stored ones, and the OK
  // button added no call.
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(Alert, ATapClosesOnlyATransientAlert) {
  alert->ShowAlert_Ok("", "Tap does nothing here.");
  world.Frames(1);
  // The result of the tap is ignored here, as what matters is that the panel stays, whether or not
  // something took the click.
  TapPanel();
  EXPECT_TRUE(PanelShown()) << "an OK alert waits for its button";
  alert->ShowAlert_YesNo("", "Nor here.", nullptr, nullptr);
  world.Frames(1);
  TapPanel();
  EXPECT_TRUE(PanelShown());

  alert->ShowAlert_AutoHide("", "Tap to close.", 10.0f);
  world.Frames(1);
  EXPECT_TRUE(TapPanel());
  EXPECT_FALSE(PanelShown()) << "at once";
}

// The OK alert drops the tap handler and the transient one adds it again with no frame between.
// The removal must not take the new entry with it when the frame runs.
TEST_F(Alert, ATransientAlertRegisteredInTheFrameOfAnUnregisterStillClosesOnATap) {
  alert->ShowAlert_Ok("", "First.");
  alert->ShowAlert_AutoHide("", "Then this.", 10.0f);
  world.Frames(1);
  EXPECT_TRUE(TapPanel());
  EXPECT_FALSE(PanelShown());
}

// Entries add up: one from enabling and one more from each transient show, until disabling clears
// them. A tap can therefore run the hide twice, so hiding an already hidden panel has to be
// harmless.
TEST_F(Alert, EveryRegistrationAddsATapEntry) {
  EXPECT_EQ(TapEntries(), 1u) << "registered when the dialog was enabled";
  alert->ShowAlert_AutoHide("", "One.", 10.0f);
  EXPECT_EQ(TapEntries(), 2u);
  alert->SetEnabled(false);
  world.Frames(1);
  EXPECT_EQ(TapEntries(), 0u) << "disabling unregisters";
  alert->SetEnabled(true);
  alert->ShowAlert_AutoHide("", "Two.", 10.0f);
  EXPECT_EQ(TapEntries(), 2u);
  world.Frames(1);
  EXPECT_TRUE(TapPanel());
  EXPECT_FALSE(PanelShown()) << "each entry hides, with the same result";
}

// A time of 0.5 s is 30 frames: the panel is still up after 18 and gone after 36. With the time
// scale at 0 the 180 frames still run but add no game time, while taps don't depend on the clock.
TEST_F(Alert, ATransientAlertHidesAfterItsTimeInGameTime) {
  alert->ShowAlert_AutoHide("", "Saved.", 0.5f);
  Seconds(0.3);
  EXPECT_TRUE(PanelShown());
  Seconds(0.3);
  EXPECT_FALSE(PanelShown());

  alert->ShowAlert_AutoHide("", "Paused.", 0.5f);
  world.runtime.SetTimeScale(0.0f);
  Seconds(3.0);
  EXPECT_TRUE(PanelShown()) << "no time-out while the time scale is 0";
  EXPECT_TRUE(TapPanel());
  EXPECT_FALSE(PanelShown()) << "but a tap still closes it";
}

// No frame runs between the call and the checks, so hiding can't be left to a countdown. The box
// is narrowed first because its new width is the remaining sign that the alert was shown at all.
TEST_F(Alert, ATransientAlertWithNoTimeShowsAndHidesWithinTheCall) {
  for (float time : {0.0f, -1.0f}) {
    alert->dialogueBoxRect->sizeDelta = {100.0f, 100.0f};
    alert->ShowAlert_AutoHide("", "Gone.", time);
    EXPECT_FALSE(PanelShown()) << time;
    EXPECT_FLOAT_EQ(alert->dialogueBoxRect->GetRect().width, 864.0f) << "it was shown and fitted first";
  }
}

// The second show comes at frame 21 and the check at frame 42, past the first alert's 30 frames
// but 21 into the second's. Another 18 frames bring the second to 39, past its own time.
TEST_F(Alert, ASecondTransientAlertStartsItsTimeAgain) {
  alert->ShowAlert_AutoHide("", "First.", 0.5f);
  Seconds(0.35);
  alert->ShowAlert_AutoHide("", "Second.", 0.5f);
  Seconds(0.35);
  EXPECT_TRUE(PanelShown()) << "0.7 s after the first, 0.35 s after the second";
  EXPECT_EQ(alert->messageText->text, "Second.");
  Seconds(0.3);
  EXPECT_FALSE(PanelShown());
}

// Covers three moments of takeover: well into the countdown, after a single frame, and in the same
// frame in which it started.
TEST_F(Alert, AButtonedAlertTakesThePanelFromARunningCountdown) {
  alert->ShowAlert_AutoHide("", "Counting.", 0.5f);
  Seconds(0.2);
  alert->ShowAlert_YesNo("", "Keep this?", nullptr, nullptr);
  Seconds(1.0);
  EXPECT_TRUE(PanelShown()) << "the countdown ended without hiding";
  EXPECT_EQ(alert->messageText->text, "Keep this?");

  alert->ShowAlert_AutoHide("", "Counting.", 0.5f);
  world.Frames(1);
  alert->ShowAlert_Ok("", "Taken.");
  // Gives the countdown a frame to notice that the OK alert has taken the panel, before the button
  // closes it.
  world.Frames(1);
  ASSERT_TRUE(alert->okayButton->Click());
  // Bypasses the dialog, so no new alert protects the panel here: a countdown that was still
  // running would hide it after its 0.5 s.
  alert->alertPanel->SetActive(true);  // shown again by other means, a menu toggle say
  Seconds(1.0);
  EXPECT_TRUE(PanelShown()) << "the countdown had ended: nothing hides the panel at its old time-out";

  alert->HideAlert();
  alert->ShowAlert_AutoHide("", "Again.", 0.5f);
  alert->ShowAlert_Ok("", "Stays.");
  Seconds(1.0);
  EXPECT_TRUE(PanelShown());
  ASSERT_TRUE(alert->okayButton->Click());
  EXPECT_FALSE(PanelShown());
}

}  // namespace
}  // namespace game
