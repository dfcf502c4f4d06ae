/*
 * Registers two script commands, each as a name, a check of its words and an action. The actions
 * read words[0] untested and take anything but the first choice as the second, so they rely on the
 * check having accepted exactly one known word.
 */
#include "app/ads_commands.h"

namespace app {

void AddAdsCommands(engine::automation::ScriptExtensions& extensions, sdk::mobile_ads::SimulatedMobileAds& ads) {
  using Words = engine::automation::ScriptExtensions::Words;
  extensions.Add(
      "ad",
      [](const Words& words) -> std::string {
        if (words.size() != 1 || (words[0] != "close" && words[0] != "reward")) return "usage: ad close|reward";
        return {};
      },
      [&ads](const Words& words) { return words[0] == "close" ? ads.CloseAdOnScreen() : ads.WatchAdToTheEnd(); });
  extensions.Add(
      "consent",
      [](const Words& words) -> std::string {
        if (words.size() != 1 || (words[0] != "accept" && words[0] != "decline"))
          return "usage: consent accept|decline";
        return {};
      },
      [&ads](const Words& words) { return ads.AnswerConsentForm(words[0] == "accept"); });
}

}  // namespace app
