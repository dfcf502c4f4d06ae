#pragma once
// Text from files (names, keys, paths) on its way into messages: control characters are shown as
// escapes, so that a hostile file cannot move the cursor, recolour or rewrite a terminal's lines.

#include <string>
#include <string_view>

namespace engine {

/// `text` with every control character (U+0000 to U+001F, U+007F, U+0080 to U+009F) written as
/// "\u00XX", and every byte that is not part of well-formed UTF-8 as "\xXX"; other text is kept
/// as it is. Applying it again changes nothing.
std::string EscapeControlCharacters(std::string_view text);

}  // namespace engine
