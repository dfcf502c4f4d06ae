/*
 * Keeps the host's script commands in a map by name, for the parser and the runner to look up.
 */
#include "engine/automation/script_extensions.h"

namespace engine::automation {

void ScriptExtensions::Add(std::string name, Check check, Handler run) {
  commands_[std::move(name)] = Command{std::move(check), std::move(run)};
}

const ScriptExtensions::Command* ScriptExtensions::Find(std::string_view name) const {
  auto it = commands_.find(name);
  // Points into the map, whose entries stay put as others are added.
  return it == commands_.end() ? nullptr : &it->second;
}

std::vector<std::string> ScriptExtensions::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, command] : commands_) names.push_back(name);
  return names;
}

}  // namespace engine::automation
