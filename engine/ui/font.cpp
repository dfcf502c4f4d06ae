#include "engine/ui/font.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

// The rectangle packer comes first so that stb_truetype's font packing uses it rather than its own
// stand-in: the window's Dear ImGui packs its font atlas through these same functions.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace engine::ui {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr int kTabSpaces = 4;

/// Decodes the code point at `at` and moves `at` past it. A malformed sequence reads as U+FFFD and
/// moves one byte, so any byte string lays out.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  int length = 0;
  char32_t code = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07;
  } else {
    ++at;
    return kReplacement;
  }
  if (at + static_cast<std::size_t>(length) > text.size()) {
    ++at;
    return kReplacement;
  }
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(at + static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) {
      ++at;
      return kReplacement;
    }
    code = (code << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not text.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
    ++at;
    return kReplacement;
  }
  at += static_cast<std::size_t>(length);
  return code;
}

}  // namespace

struct Font::Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int missingGlyph = 0;  // drawn for code points the font lacks
};

Font::Font() = default;
Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

std::string Font::Load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot open the font file " + path.string();
  auto face = std::make_unique<Face>();
  face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return "cannot read the font file " + path.string();
  // Shorter than a font's table directory: stb_truetype would read past the end.
  constexpr std::size_t kSmallestFont = 12;
  const int offset = face->data.size() < kSmallestFont ? -1 : stbtt_GetFontOffsetForIndex(face->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset))
    return "not a TrueType font: " + path.string();
  face->missingGlyph = stbtt_FindGlyphIndex(&face->info, static_cast<int>(kReplacement));
  face_ = std::move(face);
  return {};
}

bool Font::Loaded() const { return face_ != nullptr; }

float Font::Advance(char32_t codePoint, float size) const {
  if (codePoint == U'\r') return 0.0f;
  if (codePoint == U'\t') return kTabSpaces * Advance(U' ', size);
  if (!face_) return kFallbackAdvance * size;
  int glyph = stbtt_FindGlyphIndex(&face_->info, static_cast<int>(codePoint));
  if (glyph == 0) glyph = face_->missingGlyph;
  int advance = 0;
  int leftBearing = 0;
  stbtt_GetGlyphHMetrics(&face_->info, glyph, &advance, &leftBearing);
  return static_cast<float>(advance) * stbtt_ScaleForPixelHeight(&face_->info, size);
}

float Font::Measure(std::string_view text, float size) const {
  float width = 0.0f;
  for (std::size_t at = 0; at < text.size();) width += Advance(NextCodePoint(text, at), size);
  return width;
}

std::vector<TextLine> Font::Layout(std::string_view text, float size, float maxWidth) const {
  std::vector<TextLine> lines;
  if (text.empty()) return lines;
  const float space = Advance(U' ', size);
  std::size_t paragraphStart = 0;
  while (true) {
    const std::size_t newline = text.find('\n', paragraphStart);
    const std::string_view paragraph = text.substr(
        paragraphStart, newline == std::string_view::npos ? std::string_view::npos : newline - paragraphStart);

    // Widths are running sums in reading order, so a line measures exactly as Measure (and the window)
    // would measure it alone.
    std::size_t lineStart = 0;
    std::size_t lineEnd = 0;
    float lineWidth = 0.0f;
    bool lineStarted = false;
    std::size_t word = 0;
    while (true) {
      std::size_t wordEnd = paragraph.find(' ', word);
      if (wordEnd == std::string_view::npos) wordEnd = paragraph.size();
      float candidate = lineStarted ? lineWidth + space : 0.0f;
      for (std::size_t at = word; at < wordEnd;) candidate += Advance(NextCodePoint(paragraph, at), size);

      if (candidate <= maxWidth || (!lineStarted && word == wordEnd)) {
        lineEnd = wordEnd;
        lineWidth = candidate;
        lineStarted = true;
        if (wordEnd == paragraph.size()) break;
        word = wordEnd + 1;
      } else if (lineStarted && lineEnd > lineStart) {
        // The word goes to the next line; the space before it is the break.
        lines.push_back({std::string(paragraph.substr(lineStart, lineEnd - lineStart)), lineWidth});
        lineStart = word;
        lineWidth = 0.0f;
        lineStarted = false;
      } else {
        // A word wider than a whole line (leading spaces before it are dropped): as many characters as
        // fit, at least one.
        std::size_t at = word;
        float width = 0.0f;
        while (at < wordEnd) {
          std::size_t next = at;
          const float advance = Advance(NextCodePoint(paragraph, next), size);
          if (at > word && width + advance > maxWidth) break;
          width += advance;
          at = next;
        }
        if (at == wordEnd) {
          lineStart = word;
          lineEnd = at;
          lineWidth = width;
          lineStarted = true;
          if (wordEnd == paragraph.size()) break;
          word = wordEnd + 1;
        } else {
          lines.push_back({std::string(paragraph.substr(word, at - word)), width});
          word = at;
          lineStart = at;
          lineWidth = 0.0f;
          lineStarted = false;
        }
      }
    }
    lines.push_back({std::string(paragraph.substr(lineStart, lineEnd - lineStart)), lineWidth});

    if (newline == std::string_view::npos) break;
    paragraphStart = newline + 1;
  }
  return lines;
}

namespace {

Font& SharedFont() {
  static Font font;
  return font;
}

}  // namespace

const Font& Font::Default() { return SharedFont(); }

std::string Font::LoadDefault(const std::filesystem::path& path) {
  static std::mutex loading;
  std::lock_guard<std::mutex> lock(loading);
  if (SharedFont().Loaded()) return {};
  return SharedFont().Load(path);
}

}  // namespace engine::ui
