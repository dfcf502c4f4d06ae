/*
 * Tells the content registry which UI components, records and enums exist, and under which string
 * names their fields and methods are reached. RegisterGameUiTypes is the entry point: it registers
 * the menu, shop, alert and readout types itself, then hands over to RegisterSettingsTypes for the
 * settings, controls list and sub-screen. CheckVolume and CheckControlsRows are attached to their
 * types there and report unsuitable values through the ReadContext.
 */
#include "game/ui/ui_types.h"

#include "engine/content/read_context.h"
#include "engine/content/registry.h"
#include "engine/core/scene_object.h"
#include "game/player/player_controller.h"
#include "game/ui/alert_message.h"
#include "game/ui/controls_list.h"
#include "game/ui/fps_display.h"
#include "game/ui/game_settings.h"
#include "game/ui/hud.h"
#include "game/ui/level_button.h"
#include "game/ui/main_menu_updater.h"
#include "game/ui/player_equip_button.h"
#include "game/ui/player_purchase_ui.h"
#include "game/ui/player_select_screen.h"
#include "game/ui/settings_panel.h"
#include "game/ui/sub_screen.h"

namespace game {
namespace {

using engine::content::ReadContext;

// Both ends are allowed, so 0 (silent) and 1 (full) pass, while 1.1 is reported under the name
// given in field.
void CheckVolume(float volume, const char* field, ReadContext& context) {
  // Phrased as a test for the good range so that NaN, which fails both comparisons, is reported
  // too.
  if (volume >= 0.0f && volume <= 1.0f) return;
  // Held in a named local so that it is still alive when Error is called; a bare temporary would
  // be gone by then.
  auto atField = context.At(field);
  context.Error("a volume is from 0 to 1");
}

/// A Move row names its two axes; a Buttons row at least one button; Look and Pause rows none.
void CheckControlsRows(const ControlsList& list, ReadContext& context) {
  auto inList = context.At("rows");
  // The loop carries on after a bad row, so one pass covers the whole list.
  for (std::size_t i = 0; i < list.rows.size(); ++i) {
    const ControlsRow& row = list.rows[i];
    const std::size_t count = row.bindings.size();
    // Stays null for a good row. A row has a single kind, so at most one of the three tests below
    // can set it.
    const char* problem = nullptr;
    // Exactly two: a Move row with one or three bindings is refused, as is an empty one.
    if (row.kind == ControlsRowKind::Move && count != 2)
      problem = "a Move row names two axes, horizontal then vertical";
    if (row.kind == ControlsRowKind::Buttons && count == 0) problem = "a Buttons row names at least one button";
    if ((row.kind == ControlsRowKind::Look || row.kind == ControlsRowKind::Pause) && count != 0)
      problem = "a Look or Pause row names no bindings";
    if (!problem) continue;
    // Together with inList this leads from the list to the row and then to its bindings. For a bad
    // third row that is "rows", 2, "bindings". Both locals end with the iteration, so the next row
    // starts again from the list.
    auto atEntry = context.At(i);
    auto atField = context.At("bindings");
    context.Error(problem);
  }
}

// Kept apart from the main function but called from it, so callers outside need only
// RegisterGameUiTypes.
void RegisterSettingsTypes(engine::content::Registry& registry) {
  registry.AddComponent<GameSettings>("GameSettings")
      .Field("musicVolume", &GameSettings::musicVolume)
      .Field("effectsVolume", &GameSettings::effectsVolume)
      .Field("onScreenControls", &GameSettings::onScreenControls)
      .Method("ChangeMusicVolume", &GameSettings::ChangeMusicVolume)
      .Method("ChangeEffectsVolume", &GameSettings::ChangeEffectsVolume)
      .Method("NextOnScreenControls", &GameSettings::NextOnScreenControls)
      .Method("Reload", &GameSettings::Reload)
      .Check([](const GameSettings& settings, ReadContext& context) {
        // Each volume is checked on its own, so a bad music volume does not keep the effects
        // volume from being looked at.
        CheckVolume(settings.musicVolume, "musicVolume", context);
        CheckVolume(settings.effectsVolume, "effectsVolume", context);
      });
  // The volume and mode methods share their names with those of GameSettings, but these versions
  // also refresh the labels. A button that targets GameSettings directly leaves the panel's text
  // as it was.
  registry.AddComponent<SettingsPanel>("SettingsPanel")
      .Field("musicVolumeText", &SettingsPanel::musicVolumeText)
      .Field("effectsVolumeText", &SettingsPanel::effectsVolumeText)
      .Field("onScreenControlsText", &SettingsPanel::onScreenControlsText)
      .Method("ChangeMusicVolume", &SettingsPanel::ChangeMusicVolume)
      .Method("ChangeEffectsVolume", &SettingsPanel::ChangeEffectsVolume)
      .Method("NextOnScreenControls", &SettingsPanel::NextOnScreenControls)
      .Method("UpdateUI", &SettingsPanel::UpdateUI);
  // The enum, the record and the component are registered in the order they build on each other: a
  // row holds a kind, and the list holds rows. A new kind needs a name here and, if it limits its
  // bindings, a test in CheckControlsRows.
  registry.AddEnum<ControlsRowKind>("ControlsRowKind", {{"Buttons", ControlsRowKind::Buttons},
                                                        {"Move", ControlsRowKind::Move},
                                                        {"Look", ControlsRowKind::Look},
                                                        {"Pause", ControlsRowKind::Pause}});
  registry.AddRecord<ControlsRow>("ControlsRow")
      .Field("kind", &ControlsRow::kind)
      .Field("bindings", &ControlsRow::bindings)
      .Field("keyboardText", &ControlsRow::keyboardText)
      .Field("controllerText", &ControlsRow::controllerText);
  registry.AddComponent<ControlsList>("ControlsList")
      .Field("rows", &ControlsList::rows)
      .Method("UpdateUI", &ControlsList::UpdateUI)
      .Check(CheckControlsRows);
  // It has no fields, because the opener is set at run time by OpenFrom; LiveState is what makes
  // it visible from outside.
  registry.AddComponent<SubScreen>("SubScreen")
      .Method("OpenFrom", &SubScreen::OpenFrom)
      .Method("Close", &SubScreen::Close)
      .LiveState([](const SubScreen& screen, nlohmann::json& out) {
        // Gives the opener's name, or JSON null when there is none, so the key is present either
        // way.
        out["openedFrom"] = screen.OpenedFrom() ? nlohmann::json(screen.OpenedFrom()->name) : nlohmann::json();
      });
}

}  // namespace

// The strings are names used outside the C++ types, so renaming a member does not rename its
// entry, and changing a string breaks whatever refers to it.
void RegisterGameUiTypes(engine::content::Registry& registry) {
  registry.AddComponent<MainMenuUpdater>("MainMenuUpdater")
      .Field("coinTexts", &MainMenuUpdater::coinTexts)
      .Field("gemTexts", &MainMenuUpdater::gemTexts)
      .Field("versionText", &MainMenuUpdater::versionText)
      .Field("policyWindow", &MainMenuUpdater::policyWindow)
      .Method("UpdateUI", &MainMenuUpdater::UpdateUI)
      .Method("OpenURL", &MainMenuUpdater::OpenURL);

  registry.AddComponent<LevelButton>("LevelButton")
      .Field("levelID", &LevelButton::levelID)
      .Field("loadingScreen", &LevelButton::loadingScreen)
      .Field("thisButton", &LevelButton::thisButton)
      .Field("buttonText", &LevelButton::buttonText)
      .Field("levelsData", &LevelButton::levelsData)
      .Field("buttonImg", &LevelButton::buttonImg)
      .Method("OnClick", &LevelButton::OnClick)
      .Method("UpdateButtonUI", &LevelButton::UpdateButtonUI);

  using Carousel = PlayerSelectScreen;
  // equipButtonScript is registered like the other references, but OnFirstFrame overwrites it with
  // the script found on equipButton's object.
  registry.AddComponent<Carousel>("PlayerSelectScreen")
      .Field("playerNumber", &Carousel::playerNumber)
      .Field("equipButton", &Carousel::equipButton)
      .Field("equipButtonText", &Carousel::equipButtonText)
      .Field("priceText", &Carousel::priceText)
      .Field("equipButtonScript", &Carousel::equipButtonScript)
      .Field("playersList", &Carousel::playersList)
      .Field("nextButton", &Carousel::nextButton)
      .Field("previousButton", &Carousel::previousButton)
      .Method("NextPlayer", &Carousel::NextPlayer)
      .Method("PreviousPlayer", &Carousel::PreviousPlayer)
      .Method("UpdateUI", &Carousel::UpdateUI)
      .Method("UpdateEquipButton", &Carousel::UpdateEquipButton);

  // A carousel that refers to this script overwrites buttonIdx in UpdateEquipButton, so a value
  // set here lasts only where no carousel drives the button.
  registry.AddComponent<PlayerEquipButton>("PlayerEquipButton")
      .Field("buttonIdx", &PlayerEquipButton::buttonIdx)
      .Method("Click", &PlayerEquipButton::Click);

  using Row = PlayerPurchaseUI;
  // playerData can be set here, but the row swaps it for GameManager's catalogue on its first
  // frame. playerIdx is what tells one row from another.
  registry.AddComponent<Row>("PlayerPurchaseUI")
      .Field("playerIdx", &Row::playerIdx)
      .Field("playerData", &Row::playerData)
      .Field("priceText", &Row::priceText)
      .Field("purchaseButton", &Row::purchaseButton)
      .Field("equipButton", &Row::equipButton)
      .Field("equipedButton", &Row::equipedButton)
      .Method("PurchaseThisButton", &Row::PurchaseThisButton)
      .Method("EquipThisButton", &Row::EquipThisButton)
      // Called by name 0.05 s after the row is enabled.
      .Method("UpdateEquipUI", &Row::UpdateEquipUI)
      .Method("UnEquipOthers", &Row::UnEquipOthers);

  registry.AddComponent<AlertMessage>("AlertMessage")
      .Field("alertPanel", &AlertMessage::alertPanel)
      .Field("titleBoxRect", &AlertMessage::titleBoxRect)
      .Field("titleText", &AlertMessage::titleText)
      .Field("dialogueBoxRect", &AlertMessage::dialogueBoxRect)
      .Field("messageText", &AlertMessage::messageText)
      .Field("paddingPercentageHorizontal", &AlertMessage::paddingPercentageHorizontal)
      .Field("yesButton", &AlertMessage::yesButton)
      .Field("noButton", &AlertMessage::noButton)
      .Field("okayButton", &AlertMessage::okayButton)
      .Field("canvasRect", &AlertMessage::canvasRect)
      .Method("HideAlert", &AlertMessage::HideAlert)
      .Method("OnClick_YesButton", &AlertMessage::OnClick_YesButton)
      .Method("OnClick_NoButton", &AlertMessage::OnClick_NoButton);

  registry.AddComponent<FPSDisplay>("FPSDisplay")
      .Field("showFps", &FPSDisplay::showFps)
      .Field("fpsText", &FPSDisplay::fpsText);
  // UiUpdate is added as a Routine, unlike the plain methods beside it.
  registry.AddComponent<HUD>("HUD")
      .Field("playerController", &HUD::playerController)
      .Field("levelNumber", &HUD::levelNumber)
      .Field("coinCountText", &HUD::coinCountText)
      .Field("gemCountText", &HUD::gemCountText)
      .Field("healthSlider", &HUD::healthSlider)
      .Method("UpdateSlider", &HUD::UpdateSlider)
      .Method("TestUI", &HUD::TestUI)
      .Routine("UiUpdate", &HUD::UiUpdate);
  RegisterSettingsTypes(registry);
}

}  // namespace game
