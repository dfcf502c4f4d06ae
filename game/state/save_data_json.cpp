/*
 * Copies the record into a JSON object member by member. The list is kept by hand, so a member
 * added to SaveData shows up only once it has a line here.
 */
#include "game/state/save_data_json.h"

#include <nlohmann/json.hpp>

namespace game {
namespace {

nlohmann::ordered_json ArrayJson(const std::optional<std::vector<bool>>& values) {
  if (!values) return nullptr;
  // Made an array explicitly: a default-constructed value is null, so a present but empty list
  // would print like an absent one.
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (bool value : *values) array.push_back(value);
  return array;
}

}  // namespace

std::string SaveDataToJson(const SaveData& data) {
  // ordered_json keeps the keys in the order they are added, which is the file's order.
  nlohmann::ordered_json json;
  json["policyAccepted"] = data.policyAccepted;
  json["saveStateBool"] = ArrayJson(data.saveStateBool);
  json["completeBool"] = ArrayJson(data.completeBool);
  json["gemsCount"] = data.gemsCount;
  json["coinCount"] = data.coinCount;
  json["selectedPlayer"] = data.selectedPlayer;
  json["purchased"] = ArrayJson(data.purchased);
  json["firstTime"] = data.firstTime;
  json["tutorialComplete"] = data.tutorialComplete;
  json["actUnlockBool"] = ArrayJson(data.actUnlockBool);
  json["removeAds"] = data.removeAds;
  return json.dump();
}

}  // namespace game
