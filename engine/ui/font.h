#pragma once
// Font: measures and wraps text the way the window draws it. The window rasterises the same TrueType
// file with Dear ImGui, which lays a line out by summing each glyph's advance scaled to the pixel
// height, with no kerning and no pixel snapping, one font size per line; measuring the same way keeps
// headless layout and the picture on screen in agreement. Text is UTF-8.

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

/// One laid-out line: its text (UTF-8, without the break) and its width in canvas units.
struct TextLine {
  std::string text;
  float width = 0.0f;

  friend bool operator==(const TextLine&, const TextLine&) = default;
};

class Font {
 public:
  /// Without a loaded file every code point advances kFallbackAdvance × size.
  static constexpr float kFallbackAdvance = 0.5f;
  /// No wrapping: every explicit line stays whole.
  static constexpr float kNoWrap = std::numeric_limits<float>::infinity();

  Font();
  ~Font();
  Font(Font&&) noexcept;
  Font& operator=(Font&&) noexcept;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// Reads a TrueType file, replacing what was loaded. Returns an empty string, or what went wrong
  /// (then the font is left as it was).
  std::string Load(const std::filesystem::path& path);
  /// Whether a font file is loaded; if not, measurement uses the fixed fallback advance.
  bool Loaded() const;

  /// The horizontal advance of one code point at `size` (line height, canvas units). '\r' advances 0,
  /// '\t' four spaces; a code point the font lacks advances like U+FFFD (or the font's missing glyph).
  float Advance(char32_t codePoint, float size) const;
  /// The width of `text` as one line at `size`: the sum of the advances, in order. '\n' is not
  /// treated specially here; see Layout for line breaks.
  float Measure(std::string_view text, float size) const;
  /// Splits `text` at each '\n', then wraps each line at `maxWidth` canvas units: breaks at spaces
  /// (the space at a break is dropped), and a word wider than a line breaks between characters (at
  /// least one character per line). kNoWrap keeps the explicit lines whole. An empty text has no lines;
  /// a trailing '\n' ends with an empty line.
  std::vector<TextLine> Layout(std::string_view text, float size, float maxWidth = kNoWrap) const;

  /// The font every Text measures with. It is shared by every game session in the process: glyph data
  /// that never changes once loaded. Not loaded until LoadDefault succeeds.
  static const Font& Default();
  /// Loads Default() from `path` (normally "<content>/fonts/DejaVuSans.ttf") unless it is loaded
  /// already (the first font loaded stays: sessions running side by side may be reading it). Safe to
  /// call from several threads. Returns an empty string or what went wrong.
  static std::string LoadDefault(const std::filesystem::path& path);

 private:
  struct Face;
  std::unique_ptr<Face> face_;
};

}  // namespace engine::ui
