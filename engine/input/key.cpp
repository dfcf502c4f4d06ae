/*
 * Translates between keys and the names written for them. Letters and digits are computed from the
 * order of the enum, while the other keys go through one table that is searched in both
 * directions. Neither direction throws for an unknown input: one returns an empty optional, the
 * other an empty view.
 */
#include "engine/input/key.h"

#include <array>
#include <cctype>

namespace engine::input {
namespace {

// Both lookups work by offset, so A to Z must stay first in Key, and each of the two runs must
// stay contiguous and in order.
constexpr int kLetters = 26;
constexpr int kDigits = 10;

struct Named {
  Key key;
  std::string_view name;
};

constexpr std::array<Named, 15> kNamed = {{{Key::Space, "Space"},
                                           {Key::Escape, "Escape"},
                                           {Key::Return, "Return"},
                                           {Key::Tab, "Tab"},
                                           {Key::Backspace, "Backspace"},
                                           {Key::LeftShift, "LeftShift"},
                                           {Key::RightShift, "RightShift"},
                                           {Key::LeftControl, "LeftControl"},
                                           {Key::RightControl, "RightControl"},
                                           {Key::LeftAlt, "LeftAlt"},
                                           {Key::UpArrow, "Up"},
                                           {Key::DownArrow, "Down"},
                                           {Key::LeftArrow, "Left"},
                                           {Key::RightArrow, "Right"},
                                           {Key::Count, ""}}};

// KeyName returns views into these literals, which last for the whole program, so callers may keep
// them.
constexpr std::string_view kLetterNames = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kDigitNames = "0123456789";

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
  if (name.size() == 1) {
    // toupper is undefined for negative values, hence the cast to unsigned char first. Only
    // one-character names ignore case; table names must match exactly.
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (c >= 'A' && c <= 'Z') return static_cast<Key>(c - 'A');
    // '7' gives Alpha0 + 7, which is Alpha7.
    if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Alpha0) + (c - '0'));
    return std::nullopt;
  }
  for (const Named& named : kNamed)
    if (!named.name.empty() && named.name == name) return named.key;
  return std::nullopt;
}

std::string_view KeyName(Key key) {
  const int index = static_cast<int>(key);
  if (index >= 0 && index < kLetters) return kLetterNames.substr(static_cast<std::size_t>(index), 1);
  const int digit = index - static_cast<int>(Key::Alpha0);
  if (digit >= 0 && digit < kDigits) return kDigitNames.substr(static_cast<std::size_t>(digit), 1);
  for (const Named& named : kNamed)
    if (named.key == key) return named.name;
  return "";
}

}  // namespace engine::input
