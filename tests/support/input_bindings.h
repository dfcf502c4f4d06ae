#pragma once
// Input bindings for tests that build an Input (or a window's router) of their own: the game's shipped
// ones (assets/data/input.json), or bindings read from JSON text, both read as content reads them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/content/read_context.h"
#include "engine/content/registry.h"
#include "engine/input/input_bindings.h"
#include "engine/input/input_types.h"

namespace arena_test {

/// `json` read as an InputBindings data asset; each problem found fails the calling test.
inline engine::input::InputBindings ReadBindings(const nlohmann::json& json) {
  engine::content::Registry registry;
  engine::input::RegisterInputBindingTypes(registry);
  engine::content::ReadContext context(engine::content::ReadContext::Mode::Check, registry, nullptr, "input.json");
  engine::input::InputBindings bindings;
  context.ReadFields(*registry.FindAsset("InputBindings"), &bindings, json, {"type"});
  for (const engine::content::ContentError& error : context.Errors()) ADD_FAILURE() << error.ToString();
  return bindings;
}

/// The bindings the game ships with.
inline const engine::input::InputBindings& ShippedBindings() {
  static const engine::input::InputBindings shipped = [] {
    std::ifstream in(std::filesystem::path(ARENA_SOURCE_DIR) / "assets" / engine::input::kBindingsFile);
    std::stringstream text;
    text << in.rdbuf();
    return ReadBindings(nlohmann::json::parse(text.str()));
  }();
  return shipped;
}

}  // namespace arena_test
