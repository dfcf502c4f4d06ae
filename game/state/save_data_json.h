#pragma once
// A readable form of the save record, for logs, debugging tools and tests.

#include <string>

#include "game/state/save_data.h"

namespace game {

/// `data` as one JSON object on one line, members in file order as keys; arrays are JSON arrays
/// of true/false and absent arrays are null.
std::string SaveDataToJson(const SaveData& data);

}  // namespace game
