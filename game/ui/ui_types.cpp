#include "game/ui/ui_types.h"

#include "engine/content/registry.h"
#include "game/player/player_controller.h"
#include "game/ui/alert_message.h"
#include "game/ui/fps_display.h"
#include "game/ui/hud.h"
#include "game/ui/level_button.h"
#include "game/ui/main_menu_updater.h"
#include "game/ui/player_equip_button.h"
#include "game/ui/player_purchase_ui.h"
#include "game/ui/player_select_screen.h"

namespace game {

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

  registry.AddComponent<PlayerEquipButton>("PlayerEquipButton")
      .Field("buttonIdx", &PlayerEquipButton::buttonIdx)
      .Method("Click", &PlayerEquipButton::Click);

  using Row = PlayerPurchaseUI;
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
  registry.AddComponent<HUD>("HUD")
      .Field("playerController", &HUD::playerController)
      .Field("levelNumber", &HUD::levelNumber)
      .Field("coinCountText", &HUD::coinCountText)
      .Field("gemCountText", &HUD::gemCountText)
      .Field("healthSlider", &HUD::healthSlider)
      .Method("UpdateSlider", &HUD::UpdateSlider)
      .Method("TestUI", &HUD::TestUI)
      .Routine("UiUpdate", &HUD::UiUpdate);
}

}  // namespace game
