// The difficulty chart is well-formed SVG (every element closed in order, attributes quoted) with one
// line per skill in each of its two charts, at the heights of the figures; rsvg-convert, when there,
// draws it.

#include "app/balance_chart.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/command.h"
#include "support/temp_dir.h"

namespace app {
namespace {

/// Empty when `xml` is well-formed: one root, tags closed in order, attribute values quoted, no stray
/// `<` or `&`; otherwise what is wrong.
std::string XmlProblem(const std::string& xml) {
  std::vector<std::string> open;
  int roots = 0;
  std::size_t i = 0;
  // The XML declaration is stepped over here because its tag begins with a question mark, which
  // the element pattern below would refuse.
  if (xml.rfind("<?xml", 0) == 0) i = xml.find("?>") + 2;
  while (i < xml.size()) {
    if (xml[i] == '&') {
      // The reference is taken up to the next semicolon, however far off, so a bare ampersand
      // drags other text into the match and fails it. Only the five named entities and decimal
      // references pass; a hexadecimal one is reported as stray.
      const std::size_t end = xml.find(';', i);
      static const std::regex entity("&(amp|lt|gt|quot|apos|#[0-9]+);");
      if (end == std::string::npos || !std::regex_match(xml.substr(i, end - i + 1), entity)) return "a stray &";
      i = end + 1;
      continue;
    }
    if (xml[i] != '<') {
      if (open.empty() && !std::isspace(static_cast<unsigned char>(xml[i]))) return "text outside the root";
      ++i;
      continue;
    }
    const std::size_t end = xml.find('>', i);
    if (end == std::string::npos) return "an unclosed tag";
    const std::string tag = xml.substr(i + 1, end - i - 1);
    i = end + 1;
    // Group 1 is the element's name and group 4 the slash of a self-closing tag. The whole tag
    // must match, so an unquoted value, or a comment or doctype, is malformed.
    static const std::regex element(R"(^([A-Za-z][\w:.-]*)(\s+[\w:.-]+\s*=\s*("[^"<]*"|'[^'<]*'))*\s*(/?)$)");
    std::smatch m;
    if (!tag.empty() && tag[0] == '/') {
      // Only the innermost open element may close, and the name must match to the character.
      if (open.empty() || open.back() != tag.substr(1)) return "</" + tag.substr(1) + "> closes nothing open";
      open.pop_back();
    } else if (std::regex_match(tag, m, element)) {
      // The count rises only while nothing is open, so nested elements never add to it.
      if (open.empty() && ++roots > 1) return "two roots";
      // A self-closing element is not pushed, since no closing tag will follow to pop it.
      if (m[4].str().empty()) open.push_back(m[1]);
    } else {
      return "a malformed tag <" + tag + ">";
    }
  }
  if (!open.empty()) return "<" + open.back() + "> never closed";
  return roots == 1 ? "" : "no root";
}

BalanceTable Table() {
  BalanceTable table;
  table.levels = 3;
  table.skills = {0.3, 0.6, 1.0};
  for (int level = 1; level <= 3; ++level)
    for (int s = 0; s < 3; ++s) {
      BalanceCell cell;
      cell.level = level;
      cell.skillIndex = s;
      cell.skill = table.skills[static_cast<std::size_t>(s)];
      // The rate varies with level and skill: at level 1 the three skills get 0.7, 0.8 and 0.9, at
      // level 3 they get 0.1, 0.4 and 0.7. Health depends on level alone, so the test can tell the
      // two charts' lines apart.
      cell.winRate = 1.0 - 0.1 * level * (3 - s);
      cell.healthLeft = 0.9 - 0.2 * level;
      table.cells.push_back(cell);
    }
  return table;
}

TEST(BalanceChart, IsWellFormedSvgWithOneLinePerSkillInEachChart) {
  const std::string svg = BalanceChartSvg(Table());
  EXPECT_EQ(XmlProblem(svg), "");
  EXPECT_NE(XmlProblem("<svg><g></svg></g>"), "") << "the checker catches tags closed out of order";
  EXPECT_NE(XmlProblem("<svg a=1/>"), "") << "and unquoted attributes";

  std::map<std::string, std::vector<std::string>> lines;  // skill: the points of each of its lines
  // The attributes must come in exactly this order to be found. The raw string needs its own
  // delimiter because the pattern itself holds a bracket followed by a quote.
  static const std::regex line(R"re(<polyline class="skill-line" data-skill="([^"]+)" points="([^"]+)")re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), line); it != std::sregex_iterator(); ++it)
    lines[(*it)[1]].push_back((*it)[2]);
  ASSERT_EQ(lines.size(), 3u);
  for (const auto& [skill, points] : lines) {
    SCOPED_TRACE(skill);
    ASSERT_EQ(points.size(), 2u) << "one in the win-rate chart, one in the health chart";
    // Each point is written x,y, so three levels give three commas.
    EXPECT_EQ(std::count(points[0].begin(), points[0].end(), ','), 3) << "a point per level";
  }
  EXPECT_NE(lines["0.3"][0], lines["1"][0]) << "the skills' win rates differ";
  EXPECT_EQ(lines["0.3"][1], lines["1"][1]) << "their health left does not";
  for (const char* label : {"Win rate", "Health left", "Level", "skill 0.3", "skill 0.6", "skill 1", "100%"})
    EXPECT_THAT(svg, testing::HasSubstr(label));
}

TEST(BalanceChart, DrawsWithRsvgConvertWhenItIsThere) {
  if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "no rsvg-convert";
  arena_test::TempDir dir;
  ASSERT_EQ(WriteBalanceChart(Table(), dir.Path()), "");
  const auto drawn = arena_test::RunCommand(
      {"rsvg-convert", (dir / "balance.svg").string(), "-o", (dir / "balance.png").string()}, dir.Path());
  EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
  std::ifstream png(dir / "balance.png", std::ios::binary);
  // A PNG file starts with one non-text byte and then the letters PNG, so the comparison skips the
  // first. The zeroed buffer makes a missing or empty file fail it.
  char magic[4] = {};
  png.read(magic, 4);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

}  // namespace
}  // namespace app
