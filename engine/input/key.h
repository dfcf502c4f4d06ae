#pragma once
// Keyboard keys the game and its scripts can name.

#include <optional>
#include <string_view>

namespace engine::input {

// clang-format off
enum class Key {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Escape, Return, Tab, Backspace, LeftShift, RightShift, LeftControl, RightControl, LeftAlt,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  Count
};
// clang-format on

/// "A".."Z" (either case), "0".."9", "Space", "Escape", "Return", "Tab", "Backspace", "LeftShift",
/// "RightShift", "LeftControl", "RightControl", "LeftAlt", "Up", "Down", "Left", "Right"; nothing else.
std::optional<Key> KeyFromName(std::string_view name);
/// The name KeyFromName takes for `key`.
std::string_view KeyName(Key key);

}  // namespace engine::input
